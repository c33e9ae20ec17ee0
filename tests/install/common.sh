# Used by install_test.sh: checks an installed Fit Check tree
# and starts the installed game from another directory on the current X display.
# Sourced; expects SOURCE_DIR, XTOOL, FITCHECK_APP_ID and SCRATCH to be set.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }

game_pid=
alive() {
    local _pid _comm state
    [[ -n $game_pid ]] && read -r _pid _comm state _ 2>/dev/null <"/proc/$game_pid/stat" && [[ $state != Z ]]
}
stop_game() {
    if alive; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    game_pid=
}

# Bounded wait: until_ok SECONDS DESCRIPTION COMMAND...
seen=
until_ok() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    seen=
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out after ${limit} s waiting for $what${seen:+ (last seen: $seen)}"
        [[ -z $game_pid ]] || alive || fail "the game exited while waiting for $what (output: $(tr '\n' ' ' <"$SCRATCH/game.log"))"
        sleep 0.2
    done
}

# cmake --install rewrites the build's install_manifest.txt, which
# may list a real install; keep_manifest saves it and restore_manifest puts it back.
manifest_saved=
keep_manifest() {
    manifest=$BUILD_DIR/install_manifest.txt
    manifest_saved=$SCRATCH/install_manifest.txt.saved
    if [[ -f $manifest ]]; then cp -p "$manifest" "$manifest_saved"; else rm -f "$manifest_saved"; fi
}
restore_manifest() {
    [[ -n $manifest_saved ]] || return 0
    if [[ -f $manifest_saved ]]; then cp -p "$manifest_saved" "$manifest"; else rm -f "$manifest"; fi
}

# Width and height of a PNG, from its IHDR chunk.
png_size() {
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x${h}"
}

# A symlink whose target is relative and resolves to the expected path.
relative_link() { # relative_link LINK EXPECTED_TARGET
    [[ -L $1 ]] || fail "$1 is not a symlink"
    local target
    target=$(readlink "$1")
    [[ $target != /* ]] || fail "$1 points at the absolute path $target; the tree would not move"
    [[ $(realpath "$1") == $(realpath "$2") ]] || fail "$1 -> $target resolves to $(realpath "$1"), not $2"
}

# check_tree ROOT: the layout, the files and their validation.
check_tree() {
    local root=$1 id=$FITCHECK_APP_ID
    step "checking the layout under $root"
    relative_link "$root/bin/fitcheck" "$(ls -d "$root"/lib*/fitcheck/bin/*/fitcheck)"
    local exe
    exe=$(realpath "$root/bin/fitcheck")
    [[ -f $exe && -x $exe ]] || fail "the launcher's target $exe is not an executable file"
    [[ $(head -c 4 "$exe" | od -An -c | tr -d ' ') == 177ELF ]] || fail "$exe is not an ELF executable"
    local pkg
    pkg=$(dirname "$(dirname "$(dirname "$exe")")")
    relative_link "$pkg/assets" "$root/share/fitcheck/assets"
    # The relation the game relies on: ../../assets from the executable's directory.
    [[ $(realpath "$(dirname "$exe")/../../assets") == $(realpath "$root/share/fitcheck/assets") ]] ||
        fail "../../assets from $(dirname "$exe") is not the installed asset tree"
    step "executable $exe, assets reached through $pkg/assets"

    local n=0 f name
    for f in "$SOURCE_DIR"/assets/img/*.png "$SOURCE_DIR"/assets/ui/*.png "$SOURCE_DIR"/assets/music/*.wav "$SOURCE_DIR"/assets/sfx/*.wav; do
        name=${f#"$SOURCE_DIR"/assets/}
        cmp -s "$f" "$root/share/fitcheck/assets/$name" || fail "installed asset $name is missing or differs from the repo's"
        n=$((n + 1))
    done
    local installed
    installed=$(find "$root/share/fitcheck/assets" -type f | wc -l)
    ((n > 36 && installed == n)) || fail "expected the 32 pictures, the interface's and 4 tunes; the repo has $n, the install $installed"
    step "the $n asset files are installed unchanged, and nothing else beside them"

    local desktop=$root/share/applications/$id.desktop metainfo=$root/share/metainfo/$id.metainfo.xml
    [[ -f $desktop ]] || fail "no desktop entry at $desktop"
    [[ -f $metainfo ]] || fail "no metainfo at $metainfo"
    grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's Icon= is not $id"
    # --from-menu: errors also show in a dialog, as nobody reads the menu's output.
    grep -qx "Exec=fitcheck --from-menu" "$desktop" ||
        fail "the desktop entry does not start the fitcheck launcher, telling it that the menu starts it"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not name the desktop entry $id.desktop"
    local size
    for size in 16 32 48 64 128 256 512; do
        f=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
        [[ -f $f ]] || fail "no ${size}px icon at $f"
        [[ $(png_size "$f") == "${size}x${size}" ]] || fail "$f is $(png_size "$f"), not ${size}x${size}"
    done
    f=$root/share/icons/hicolor/scalable/apps/$id.svg
    [[ -f $f ]] && grep -q '<svg' "$f" || fail "no scalable icon at $f"
    step "desktop entry, metainfo and icons (16 to 512 px and scalable) in place"

    step "desktop-file-validate $desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
    step "appstreamcli validate --no-net --pedantic $metainfo"
    appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects the metainfo"
    # Every screenshot the metainfo names is one of the repo's own.
    local shot
    while read -r shot; do
        [[ -f $SOURCE_DIR/docs/screenshots/$shot ]] || fail "the metainfo names screenshot $shot, which docs/screenshots lacks"
    done < <(sed -n 's#.*<image>.*/\([^/<]*\)</image>.*#\1#p' "$metainfo")
}

# start_installed ROOT: starts the game as the desktop entry does (Exec= through
# PATH) from the root directory, checks the opening scene on screen, closes the
# window and checks the exit status.
start_installed() {
    local root=$1 img=$1/share/fitcheck/assets/img
    [[ -n ${DISPLAY:-} ]] || fail "no X display (run the tests with 'make test', which starts Xvfb)"
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$root/share/applications/$FITCHECK_APP_ID.desktop")
    step "starting '$exec_line' from / with $root/bin on PATH, on display $DISPLAY"
    (cd / && PATH="$root/bin:$PATH" exec $exec_line) >"$SCRATCH/game.log" 2>&1 &
    game_pid=$!

    local window=
    find_window() {
        window=$(xdotool search --name '^SFML works!$' 2>/dev/null | head -n 1) || true
        [[ -n $window ]]
    }
    until_ok 40 "the game's window" find_window
    step "window $window"
    # The desktop entry's StartupWMClass is the window's class name (WM_CLASS), so
    # docks and task bars put the window under the game's icon.
    local wm_class
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/share/applications/$FITCHECK_APP_ID.desktop")
    xdotool search --classname "^${wm_class}\$" 2>/dev/null | grep -qx "$window" ||
        fail "the window's class name is not '$wm_class', the desktop entry's StartupWMClass"

    local shot=$SCRATCH/opening.png share=0
    opening_on_screen() {
        "$XTOOL" shot "$window" "$shot" || return 1
        read -r share _ < <("$XTOOL" match "$shot" "$img/Scene1_UI_BGR.png" "$img/UI_GetDressed_Button.png") || return 1
        seen="${share}% of Scene1_UI_BGR.png"
        echo "$SECONDS s: $seen" >>"$SCRATCH/opening-tries.txt"
        ((share >= 60))
    }
    until_ok 90 "the opening scene" opening_on_screen
    local other
    read -r other _ < <("$XTOOL" match "$shot" "$img/Scene2_UI_BGR.png")
    ((other < 60)) || fail "the screen looks like the dressing scene's background too (${other}%)"
    step "opening scene on screen: ${share}% of its background matches ($shot)"

    "$XTOOL" close "$window"
    local deadline=$((SECONDS + 10))
    while alive; do
        ((SECONDS < deadline)) || fail "the game did not exit within 10 s of the close request"
        sleep 0.1
    done
    local status=0
    wait "$game_pid" || status=$?
    game_pid=
    ((status == 0)) || fail "the game exited with status $status after the close request"
    step "the game exited with status 0"
}

# A fresh, empty scratch directory with the build's install manifest saved; on exit the
# game is stopped, the manifest put back, and a failure shows the game's output.
fresh_scratch() {
    rm -rf "$SCRATCH"
    mkdir -p "$SCRATCH"
    keep_manifest
    trap on_exit EXIT
}
on_exit() {
    local status=$?
    stop_game
    restore_manifest
    if ((status != 0)); then
        echo "game output:" >&2
        sed 's/^/  | /' "$SCRATCH/game.log" >&2 2>/dev/null || true
        echo "files kept in $SCRATCH" >&2
    fi
}
