#!/usr/bin/env bash
# The settings kept between runs, on the real game with XDG_CONFIG_HOME in a folder of the
# test's own, keys typed through XTEST as a player types them:
#   - fullscreen kept: F11 in the first run, the file says so; the second run opens
#     fullscreen, F11 out; the third opens windowed;
#   - mute and volume: M, +, - each written to the file at once;
#   - bad files (empty, binary garbage, a 10 MB line, unknown settings, values out of
#     range, a folder in the file's place, no permission to read): the game starts, shows
#     the opening, plays to the dressing scene by a click, says one line on standard error,
#     leaves the file as it was and ends with status 0 when closed;
#   - a config folder that cannot be written: the same, the one line coming with the first
#     change (M), which cannot be saved.
# One Xvfb screen of the test's own, 2560x1440, no window manager: the game covers the
# monitor itself in fullscreen, and its 1920x1080 window fits at its usual place.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH.
export E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

config=$E2E_SCRATCH/config
file=$config/fitcheck/settings.ini
export XDG_CONFIG_HOME=$config
# Nothing of the test's reaches a real home.
export HOME=$E2E_SCRATCH/home
mkdir -p "$HOME"

opening_over=("$img/Scene1_UI_Hand.png" "$img/Scene1_UI_Thumb.png" "$img/UI_GetDressed_Button.png" "742,77,508,906")
read -r bx by < <("$XTOOL" opaque-point "$img/UI_GetDressed_Button.png")

# setting NAME: the value the settings file gives NAME, or nothing.
setting() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*\([^[:space:]]*\)[[:space:]]*$/\1/p" "$file" 2>/dev/null | tail -n 1; }
# file_says NAME VALUE: the file holds that value for NAME (a save is made at once, but
# the key takes a frame or two to arrive).
file_says() {
    seen="$1 = '$(setting "$1")' in $file"
    [[ $(setting "$1") == "$2" ]]
}
# The whole file as the game writes it.
file_is() { # file_is FULLSCREEN MUTED VOLUME
    file_says fullscreen "$1" && file_says muted "$2" && file_says volume "$3" ||
        fail "the settings file is not fullscreen=$1 muted=$2 volume=$3: $(tr '\n' '|' <"$file" 2>/dev/null)"
}

opening() { fitted opening 97 "$img/Scene1_UI_BGR.png" "${opening_over[@]}"; }
dressing() { fitted dressing 90 "$img/Scene2_UI_BGR.png" "${over_dressing[@]}" "1340,390,580,690"; }
# windowed: at the usual place and size, not covering the screen.
windowed_usual() {
    find_window && placed || return 1
    seen="${win_w}x$win_h at ($abs_x, $abs_y)"
    [[ "$abs_x $abs_y $win_w $win_h" == "500 200 1920 1080" ]]
}
key() { # key KEYSYM: one key typed into the game
    focus_game
    xdotool key "$1"
}
close_and_check() {
    "$XTOOL" close "$window"
    ends_with_status_0 "${1:-the close request}"
}

start_xvfb 2560x1440
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# --- fullscreen kept across three starts -------------------------------------------------------
step "=== first start: no settings file"
start_game
until_ok 60 "the game's window" find_window
until_ok 60 "the opening, windowed" opening
windowed_usual || fail "the first start is not windowed at its usual place ($seen)"
[[ ! -e $file ]] || fail "the game wrote $file at start, before any change"
key F11
until_ok 15 "fullscreen after F11" fullscreen_on
until_ok 10 "the file to say fullscreen = true" file_says fullscreen true
file_is true false 10
close_and_check
# What the game prints on a run with good settings: the lines of later runs that are not
# among these are what the settings made it say.
cp "$log" "$E2E_SCRATCH/good-run.log"
! grep -qi 'settings' "$log" || fail "a run with no settings file said something about them: $(grep -i settings "$log")"
step "first start: F11, the file says fullscreen = true"

step "=== second start: fullscreen kept"
start_game
until_ok 60 "the game's window" find_window
until_ok 30 "the window to open fullscreen" fullscreen_on
until_ok 60 "the opening, fullscreen" opening
((pic_w == screen_w || pic_h == screen_h)) || fail "the opening does not fill the screen (${pic_w}x$pic_h)"
key F11
until_ok 15 "the window at its usual place after F11" windowed_usual
until_ok 10 "the file to say fullscreen = false" file_says fullscreen false
file_is false false 10
close_and_check
step "second start: opened fullscreen, F11 out, the file says fullscreen = false"

step "=== third start: windowed, mute and volume"
start_game
until_ok 60 "the game's window" find_window
until_ok 60 "the opening, windowed" opening
windowed_usual || fail "the third start is not windowed at its usual place ($seen)"
# No late switch to fullscreen either.
sleep 1
windowed_usual || fail "the third start left its usual place ($seen)"
# The keypad's - and + are left to the unit tests: xdotool types them with Alt held under
# Xvfb's keymap, and the game leaves Alt's keys to the desktop.
for press in "plus false 12" "plus false 14" "minus false 12" "minus false 10" \
    "plus false 12" "m true 12" "m false 12" "equal false 14"; do
    read -r keysym muted volume <<<"$press"
    key "$keysym"
    until_ok 10 "the file after $keysym to say muted = $muted, volume = $volume" \
        eval 'file_says muted "$muted" && file_says volume "$volume"'
    file_is false "$muted" "$volume"
    step "$keysym: muted = $muted, volume = $volume"
done
close_and_check
cp "$file" "$E2E_SCRATCH/kept.ini"
step "=== fourth start: mute and volume kept, nothing written at start"
start_game
until_ok 60 "the game's window" find_window
until_ok 60 "the opening, windowed" opening
close_and_check
cmp -s "$file" "$E2E_SCRATCH/kept.ini" || fail "a start without a change rewrote the settings file"
! grep -qi 'settings' "$log" || fail "a run with good settings said something about them: $(grep -i settings "$log")"

# --- bad files and places ----------------------------------------------------------------------

# Runs the game as a user that permission bits stop (for the no-permission cases when the
# test runs as root, who reads and writes anything).
as_user=()
if (($(id -u) == 0)); then
    if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
        as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
    else
        as_user=(none)
    fi
fi
real_bin=$FITCHECK_BIN
wrapper=$E2E_SCRATCH/as-user
# That user reaches the scratch folder, and keeps Mesa's shader cache and the sound
# library's temporary folder in one it may write.
mkdir -p "$E2E_SCRATCH/tmp"
chmod 1777 "$E2E_SCRATCH/tmp"
chmod 755 "$E2E_SCRATCH"
printf '#!/bin/sh\nexec env XDG_CACHE_HOME="%s" TMPDIR="%s" %s "%s"\n' "$E2E_SCRATCH/tmp" "$E2E_SCRATCH/tmp" \
    "${as_user[*]}" "$real_bin" >"$wrapper"
chmod 755 "$wrapper"

# new_lines: the lines of this run's output that a run with good settings did not print,
# but for the sound library's own: it keeps a folder in the config home too, and says so
# when it cannot make it there.
# (libpulse's line may run on after miniaudio's own, on one line.)
new_lines() {
    grep -vxF -f "$E2E_SCRATCH/good-run.log" "$log" |
        grep -vE 'Failed to create secure directory \(.*/pulse\)' || true
}

# plays NAME SAYS [KEY]: the game starts (fullscreen when opens_fullscreen=true), shows the
# opening, (takes KEY,) goes to the dressing scene by a click, and ends with status 0 when
# closed, having said exactly one new line, one that matches SAYS.
plays() {
    local name=$1 says=$2 press=${3:-}
    start_game
    until_ok 60 "the game's window ($name)" find_window
    if [[ ${opens_fullscreen:-} == true ]]; then
        until_ok 30 "the window to open fullscreen, from the good value in the file ($name)" fullscreen_on
    fi
    until_ok 60 "the opening ($name)" opening
    if [[ -n $press ]]; then
        key "$press"
        sleep 1
    fi
    click_scene "$bx" "$by"
    until_ok 30 "the dressing scene ($name)" dressing
    close_and_check "the close request ($name)"
    local said
    said=$(new_lines)
    [[ -n $said && $(wc -l <<<"$said") == 1 ]] ||
        fail "$name: not one line on standard error but: ${said:-nothing}"
    grep -qiE "$says" <<<"$said" || fail "$name: the line does not say /$says/: $said"
    step "$name: played to the dressing scene; said: $said"
}

# bad_file NAME SAYS FULLSCREEN: plays with the bad file the caller made, opening fullscreen
# when the good values it holds say so, and leaves the file as it was: a bad file stays
# until the player changes something.
bad_file() {
    local name=$1 says=$2 before=$E2E_SCRATCH/before
    cp "$file" "$before"
    opens_fullscreen=$3 plays "$name" "$says"
    cmp -s "$file" "$before" || fail "$name: the game changed the bad file without a change by the player"
}

reset_config() {
    chmod -R u+rwX "$config" 2>/dev/null || true
    rm -rf "$config"
    mkdir -p "$config/fitcheck"
}
long_line() { head -c $((10 * 1024 * 1024)) /dev/zero | tr '\0' 'x'; }

step "=== bad settings files"
# name | how the file is made | what the line says | whether the game opens fullscreen (from
# a good value the bad file holds)
bad_cases=(
    "empty|:|empty|false"
    "binary garbage|head -c 4096 /dev/urandom|line|false"
    "a 10 MB line|long_line|larger than|false"
    "unknown settings|printf '[fitcheck]\\nfullscreen = true\\ncolour = red\\nvolume = 4\\n'|unknown setting|true"
    "volume out of range|printf '[fitcheck]\\nvolume = 40\\n'|volume|false"
    "fullscreen neither true nor false|printf 'fullscreen = maybe\\n'|fullscreen|false"
)
for c in "${bad_cases[@]}"; do
    IFS='|' read -r name make says fullscreen <<<"$c"
    step "--- $name"
    reset_config
    eval "$make" >"$file"
    bad_file "$name" "settings.*$says" "$fullscreen"
done

step "--- a folder where the file should be"
reset_config
mkdir -p "$file/inside"
plays "a folder where the file should be" "settings.*folder"
[[ -d $file/inside ]] || fail "the folder in the file's place changed"

step "--- no permission to read the file"
reset_config
printf '[fitcheck]\nfullscreen = true\n' >"$file"
chmod 000 "$file"
if [[ ${as_user[*]:-} == none ]]; then
    step "skipped: running as root without setpriv or a user 'nobody' to run the game as"
else
    # The unprivileged user reaches the folder (and may write in it) but not the file.
    chmod 1777 "$config" "$config/fitcheck"
    FITCHECK_BIN=$wrapper plays "no permission to read" "settings.*(cannot be read|permission)"
    chmod 600 "$file"
    [[ $(setting fullscreen) == true ]] || fail "the unreadable file changed"
fi

step "=== a config folder that cannot be written"
reset_config
rm -rf "$config"
echo "a file, not a folder" >"$config"
plays "XDG_CONFIG_HOME is a file" "cannot save the settings" m
rm -f "$config"
if [[ ${as_user[*]:-} == none ]]; then
    step "skipped the read-only folder: running as root without setpriv or a user 'nobody'"
else
    mkdir -p "$config"
    chmod 555 "$config"
    FITCHECK_BIN=$wrapper plays "XDG_CONFIG_HOME without write permission" "cannot save the settings" m
    [[ ! -e $file ]] || fail "a settings file appeared in a folder without write permission"
fi

echo "settings passed"
