# The game's scenes as the web tests' drivers see them (cdp.mjs, bidi.mjs, webdriver.mjs take
# the same commands), sourced by play.sh and engines.sh: the pictures each check compares and
# the steps from the opening to either ending. The page is played in embed.html's frame, 1920
# wide, where the canvas fills it at 16:9: the scene's pixels one to one. open_game needs
# $game, the site's address, and takes the frame's page from $game_page (default index.html).

frame='document.getElementById("game").getBoundingClientRect()'
in_game='document.getElementById("game").contentWindow'
opening_over="over=img/UI_GetDressed_Button.png,img/Scene1_UI_Hand.png,img/Scene1_UI_Thumb.png"
selectors=img/UI_Wardrobe_ShoesNext.png,img/UI_Wardrobe_ShoesPrev.png,img/UI_Wardrobe_PantsNext.png,img/UI_Wardrobe_PantsPrev.png,img/UI_Wardrobe_ShirtNext.png,img/UI_Wardrobe_ShirtPrev.png
dressing_over="over=img/UI_Wardrobe_Glow.png,img/UI_Wardrobe_Lines.png,img/Scene2_UI_Shoes1.png,img/Scene2_UI_Pants1.png,img/Scene2_UI_Shirt1.png,img/UI_Ready_Button.png,$selectors"
feed=img/UI_Post1.png+img/UI_Post2.png+img/UI_Post3.png
# The feed at S: the phone's screen shows the posts from S on (as tests/e2e/keys.sh).
feed_at() { echo "expect 100 15000 $feed x=750 y=85 w=490 h=392 rx=8 ry=$(($1 + 8))"; }

# open_game: the embed page with a 1920-wide frame, the scene mapped onto it, the opening.
open_game() {
    cat <<EOF
open ${game}embed.html?width=1920${game_page:+&game=$game_page}
scene 1920 1080 $frame
expect 60 90000 img/Scene1_UI_BGR.png $opening_over
EOF
}
# good_by CLICK: from the opening to the good ending by CLICK (clickon or tapon).
good_by() {
    cat <<EOF
$1 img/UI_GetDressed_Button.png
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
$1 img/UI_Wardrobe_ShirtNext.png
$1 img/UI_Wardrobe_PantsNext.png
$1 img/UI_Wardrobe_ShoesNext.png
$1 img/UI_Ready_Button.png over=$selectors
expect 95 60000 img/Good_End.png
unlike 95 img/Bad_End.png
EOF
}
# bad_by_mouse: from the opening straight to Ready, the outfit as it comes: the bad ending.
bad_by_mouse() {
    cat <<EOF
clickon img/UI_GetDressed_Button.png
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
clickon img/UI_Ready_Button.png over=$selectors
expect 95 60000 img/Bad_End.png
unlike 95 img/Good_End.png
EOF
}
# good_by_keys, bad_by_keys [ACCEPT]: from the opening by keys alone, the frame focused by a
# click in its corner first; ACCEPT (default "key Enter") steps into the wardrobe.
good_by_keys() {
    cat <<EOF
click 10 10
key Enter
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
key ArrowRight
key ArrowDown
key ArrowRight
key ArrowDown
key ArrowRight
key ArrowDown
key Enter
expect 95 60000 img/Good_End.png
EOF
}
bad_by_keys() {
    cat <<EOF
click 10 10
${1:-key Enter}
expect 60 60000 img/Scene2_UI_BGR.png $dressing_over
key ArrowDown
key ArrowDown
key ArrowDown
key Enter
expect 95 60000 img/Bad_End.png
EOF
}

# pictures_as_decoded SUMS: the page's picture worker asked for every picture's whole canvas
# in turn, as the game asks for one; each answer must be the library's RGBA bytes. Then one
# only to be checked, as the game checks an ending: its canvas's size back, none of its pixels.
# SUMS has a line "SHA-256 NAME" for each picture (web_test.sh makes it natively, from `xtool
# rgba`).
# Fails, printing nothing, when SUMS holds none: pictures_part calls it.
pictures_as_decoded() {
    local expected
    expected=$(awk '{ printf "%s\"%s\":\"%s\"", (NR > 1 ? "," : ""), $2, $1 }' "$1")
    [[ -n $expected ]] || {
        echo "error: no pictures in $1" >&2
        return 1
    }
    cat <<EOF
eval void (async (expected) => { const worker = new Worker("picture-worker.js"); const differ = []; for (const [name, sum] of Object.entries(expected)) { const answer = await new Promise((done) => { worker.onmessage = (e) => done(e.data); worker.postMessage({ url: "assets/img/" + name, whole: true }); }); if (!answer.pixels) { differ.push(name + " (no pixels)"); continue; } const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", answer.pixels)); const hex = Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join(""); if (hex !== sum) differ.push(name); } const checked = await new Promise((done) => { worker.onmessage = (e) => done(e.data); worker.postMessage({ url: "assets/img/Good_End.png", whole: false, check: true }); }); if (!checked.pixels || checked.pixels.byteLength !== 0 || checked.width !== 1920 || checked.height !== 1080) differ.push("Good_End.png only checked (" + (checked.pixels ? checked.pixels.byteLength + " bytes back, " + checked.width + "x" + checked.height : "no canvas") + ")"); worker.terminate(); return differ.length ? "differ: " + differ.join(" ") : "same, " + Object.keys(expected).length + " pictures"; })({$expected}).then((r) => { window.__pictures = r; }, (e) => { window.__pictures = "failed: " + e; })
waitfor typeof window.__pictures === "string" 120000
eval window.__pictures
waitfor window.__pictures.startsWith("same") 1000
EOF
}

# pictures_part PAGE [PART OPTIONS...]: the part "pictures" on the site's PAGE, with the sums
# that WEB_PICTURE_SUMS names (needs the calling script's part, step and failures).
pictures_part() {
    local page=$1 check
    shift
    if ! check=$(pictures_as_decoded "$WEB_PICTURE_SUMS"); then
        failures=$((failures + 1))
        step "FAIL: pictures: no sums in $WEB_PICTURE_SUMS"
        return 0
    fi
    part pictures "$@" <<EOF
open ${game}$page
$check
clean
EOF
}
