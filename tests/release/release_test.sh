#!/usr/bin/env bash
# Checks the player release that make release wrote: one folder, at most 30 MB packed,
# the 36 assets unchanged, a game without debug information, every library it links
# carried (and a copy with one library taken out, or a GL library put in, rejected), the
# launcher's exit status from a folder with an awkward path, through a symlink, and the
# desktop menu entry that add-to-menu writes (desktop-file-validate, its Exec= decoded
# and started: its window's class is the entry's StartupWMClass, and a close request
# ends it with status 0). Playing it on older systems is tests/release/old_distros.sh.
#
# Environment (set by CTest): BUILD_DIR, SOURCE_DIR, VERSION, FITCHECK_APP_ID, SCRATCH, XTOOL.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}" "${VERSION:?}" "${FITCHECK_APP_ID:?}" "${SCRATCH:?}" "${XTOOL:?}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }

tarball=$BUILD_DIR/release/fitcheck-$VERSION-linux-x86_64.tar.gz
[[ -f $tarball ]] || fail "no $tarball: make the release first (make release; make test does)"
[[ $tarball -nt $BUILD_DIR/bin/fitcheck ]] || fail "$tarball is older than the game: run make release again"
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"

size=$(stat -c %s "$tarball")
step "$(basename "$tarball"): $size bytes"
((size <= 30 * 1000 * 1000)) || fail "the release is $size bytes, over 30 MB"
tops=$(tar -tzf "$tarball" | cut -d/ -f1 | sort -u)
[[ $tops == "fitcheck-$VERSION" ]] || fail "the tarball should unpack into fitcheck-$VERSION/ alone, not: $(tr '\n' ' ' <<<"$tops")"

# A folder whose path holds a space, quotes, a dollar sign, a percent sign and a backslash.
folder="$SCRATCH/Fit Check's \"games\" \$HOME 100% \\ here"
mkdir -p "$folder"
tar -xzf "$tarball" -C "$folder"
top=$folder/fitcheck-$VERSION

# --- contents ---------------------------------------------------------------------
[[ -f $top/fitcheck && -x $top/fitcheck ]] || fail "no executable fitcheck at the folder's top"
game=$top/bin/x86_64/fitcheck-game
[[ -x $game && -x $top/bin/x86_64/fitcheck ]] || fail "no game and loader in bin/x86_64/"
readelf -d "$top/bin/x86_64/fitcheck" | grep -q 'SONAME.*\[ld-linux' || fail "bin/x86_64/fitcheck is not glibc's loader"
! readelf -S "$game" | grep -q '\.debug_' || fail "the game still carries debug information"
n=0
for f in "$SOURCE_DIR"/assets/img/*.png "$SOURCE_DIR"/assets/ui/*.png "$SOURCE_DIR"/assets/music/*.wav \
    "$SOURCE_DIR"/assets/sfx/*.wav; do
    cmp -s "$f" "$top/assets/${f#"$SOURCE_DIR"/assets/}" || fail "asset ${f#"$SOURCE_DIR"/} is missing or differs"
    n=$((n + 1))
done
carried=$(find "$top/assets" -type f | wc -l)
((n > 46 && carried == n)) || fail "expected the 32 pictures, the interface's, 4 tunes and 10 effects; the repo has $n, the release $carried"
step "one folder; the launcher, a stripped game and the loader; the $n assets unchanged"

# --- every library carried ----------------------------------------------------------
bash "$here/check_complete.sh" "$top" || fail "the release is not complete"
cp -a "$top" "$SCRATCH/without-ogg"
rm "$SCRATCH/without-ogg/lib/libogg.so.0"
if bash "$here/check_complete.sh" "$SCRATCH/without-ogg" 2>"$SCRATCH/without-ogg.txt"; then
    fail "check_complete.sh passed a release without libogg.so.0"
fi
grep -q 'needs libogg.so.0' "$SCRATCH/without-ogg.txt" || fail "check_complete.sh did not name the missing libogg.so.0"
cp -a "$top" "$SCRATCH/with-gl"
cp "$top/lib/libz.so.1" "$SCRATCH/with-gl/lib/libGL.so.1"
if bash "$here/check_complete.sh" "$SCRATCH/with-gl" 2>"$SCRATCH/with-gl.txt"; then
    fail "check_complete.sh passed a release that carries libGL.so.1"
fi
step "the completeness check rejects a copy without libogg.so.0 and one carrying libGL.so.1"
rm -rf "$SCRATCH/without-ogg" "$SCRATCH/with-gl"

# --- the launcher: exit status through a symlink, from / ----------------------------
mkdir -p "$SCRATCH/home/bin"
ln -s "$top/fitcheck" "$SCRATCH/home/bin/fitcheck"
link=$SCRATCH/home/bin/fitcheck
out=$(cd / && "$link" --version) || fail "fitcheck --version through a symlink failed"
[[ $out == "fitcheck $VERSION" ]] || fail "fitcheck --version printed '$out'"
status=0
(cd / && "$link" --no-such-option) >/dev/null 2>"$SCRATCH/stderr.txt" || status=$?
((status == 2)) || fail "an unknown argument ended with status $status, not 2"
grep -q -- '--no-such-option' "$SCRATCH/stderr.txt" || fail "the unknown argument is not named: $(cat "$SCRATCH/stderr.txt")"
status=0
(cd / && env -u DISPLAY "$link") >/dev/null 2>&1 || status=$?
((status == 1)) || fail "without an X display the game ended with status $status, not 1"
step "through a symlink, from /: --version, status 2 for a bad argument, 1 with no display"

# --- the desktop menu entry ---------------------------------------------------------
export HOME=$SCRATCH/home
unset XDG_DATA_HOME
"$top/add-to-menu" >/dev/null || fail "add-to-menu failed"
entry=$HOME/.local/share/applications/$FITCHECK_APP_ID.desktop
[[ -f $entry ]] || fail "add-to-menu wrote no $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry add-to-menu wrote"
grep -qx "Icon=$FITCHECK_APP_ID" "$entry" || fail "the entry's Icon= is not $FITCHECK_APP_ID"
for icon in 48x48/apps/$FITCHECK_APP_ID.png 256x256/apps/$FITCHECK_APP_ID.png scalable/apps/$FITCHECK_APP_ID.svg; do
    [[ -f $HOME/.local/share/icons/hicolor/$icon ]] || fail "add-to-menu put no icon at $icon"
done

# Exec= read back as a desktop environment does: first the string escapes, then the
# quoting of the one argument, then %% for %.
# It ends with the game's mark that the menu started it.
exec_value=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_value == *" --from-menu" ]] ||
    fail "Exec= does not end with ' --from-menu': $exec_value"
exec_value=${exec_value% --from-menu}
s='' i=0
while ((i < ${#exec_value})); do
    c=${exec_value:i:1}
    if [[ $c == '\' ]]; then
        i=$((i + 1))
        case ${exec_value:i:1} in
        '\') s+='\' ;;
        s) s+=' ' ;;
        *) fail "Exec= holds an unexpected escape: $exec_value" ;;
        esac
    else
        s+=$c
    fi
    i=$((i + 1))
done
[[ ${#s} -ge 2 && ${s:0:1} == '"' && ${s: -1} == '"' ]] || fail "Exec= is not one quoted argument: $exec_value"
s=${s:1:${#s}-2}
arg='' i=0
while ((i < ${#s})); do
    c=${s:i:1}
    case $c in
    '\')
        i=$((i + 1))
        c=${s:i:1}
        [[ $c == [\"\`\$\\] ]] || fail "Exec= escapes '$c', which quoting never escapes: $exec_value"
        arg+=$c
        ;;
    '"' | '`' | '$') fail "Exec= holds an unescaped $c inside its quotes: $exec_value" ;;
    '%')
        i=$((i + 1))
        [[ ${s:i:1} == % ]] || fail "Exec= holds a field code: $exec_value"
        arg+=%
        ;;
    *) arg+=$c ;;
    esac
    i=$((i + 1))
done
[[ $arg == "$top/fitcheck" ]] || fail "Exec= starts '$arg', not the launcher '$top/fitcheck'"
out=$(cd / && "$arg" --version) || fail "the entry's Exec= command does not start"
[[ $out == "fitcheck $VERSION" ]] || fail "the entry's Exec= command printed '$out'"
step "add-to-menu: a valid entry whose Exec= starts the launcher in '$folder'"

# The game started by that command: task bars match its window to the entry by class.
[[ -n ${DISPLAY:-} ]] || fail "no X display (make test runs CTest under xvfb-run)"
(cd / && exec "$arg") >"$SCRATCH/game.log" 2>&1 &
game_pid=$!
trap 'kill -KILL "$game_pid" 2>/dev/null || true' EXIT
window='' deadline=$((SECONDS + 60))
until window=$(xdotool search --name '^SFML works!$' 2>/dev/null | head -n 1) && [[ -n $window ]]; do
    ((SECONDS < deadline)) || fail "no game window within 60 s: $(cat "$SCRATCH/game.log")"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended at once: $(cat "$SCRATCH/game.log")"
    sleep 0.2
done
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
xdotool search --classname "^$wm_class\$" 2>/dev/null | grep -qx "$window" ||
    fail "the window's class name is not '$wm_class', the entry's StartupWMClass"
"$XTOOL" close "$window"
deadline=$((SECONDS + 15))
while kill -0 "$game_pid" 2>/dev/null && [[ $(cut -d' ' -f3 "/proc/$game_pid/stat" 2>/dev/null) != Z ]]; do
    ((SECONDS < deadline)) || fail "the game did not end within 15 s of the close request"
    sleep 0.1
done
status=0
wait "$game_pid" || status=$?
((status == 0)) || fail "the game ended with status $status after the close request"
step "started by the entry: window class '$wm_class', closed with status 0"

"$top/add-to-menu" --remove >/dev/null || fail "add-to-menu --remove failed"
left=$(find "$HOME/.local/share" -type f)
[[ -z $left ]] || fail "add-to-menu --remove left: $left"
step "add-to-menu --remove takes the entry and the icons out"
echo "release test passed"
