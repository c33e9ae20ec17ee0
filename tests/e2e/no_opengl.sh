#!/usr/bin/env bash
# The game where it cannot start, as a player meets it:
#  - on an X display without OpenGL (an X server without its GLX extension, as over ssh -X,
#    some remote desktops, VNC servers and containers): one line on standard error that says
#    so and what to do, status 1, no signal, no core file, no window, within 5 s;
#  - started from the desktop menu (the desktop entry sets FITCHECK_FROM_MENU=1), the same
#    line also shows in the first dialog tool the desktop has: zenity, else kdialog, else
#    notify-send; the next one when a tool cannot show it; with none, standard error alone.
#    The tools here are stand-ins on PATH that note how the game called them, so that no
#    test ever waits on a dialog;
#  - on a display with GLX where no context can be made (indirect rendering, which X servers
#    refuse by default, as a player's LIBGL_ALWAYS_INDIRECT=1 for ssh -X asks for): the
#    same, in the game's one line about OpenGL, not the X library's protocol error;
#  - from the menu with a picture missing: the dialog quotes the library's lines, which
#    name the file, and the game's own line.
#
# Environment (set by CTest): FITCHECK_BIN, XTOOL, FITCHECK_ASSETS, E2E_SCRATCH, and
# FITCHECK_DESKTOP_ENTRY, the desktop entry whose Exec= line is started too. Optional:
# NO_OPENGL_RELEASE=1 when FITCHECK_BIN is the release's launcher script (the missing
# picture case, which copies the build's tree, is left out).
E2E_OWN_X=1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
: "${FITCHECK_DESKTOP_ENTRY:?path to the desktop entry}"
release=${NO_OPENGL_RELEASE:-}
# The cases start from folders of their own, with PATH in the scratch folder.
E2E_SCRATCH=$(cd "$E2E_SCRATCH" && pwd -P)

start_xvfb 1366x768 -extension GLX
no_glx=$DISPLAY
xdpyinfo -display "$no_glx" 2>/dev/null | grep -qw GLX && fail "the display $no_glx offers GLX after all"
glx_line="fitcheck: the X display \"$no_glx\" offers no OpenGL (GLX), which the game needs to draw: start the game on the computer's own screen rather than over a remote desktop or ssh -X, or update the graphics driver"
failures=0

# What a case's PATH holds: the commands the release's launcher script uses, and "env" for
# the desktop entry's Exec=; the dialog tools only as the case puts them there.
base_tools=(readlink dirname env)

# tool_double DIR NAME STATUS: a stand-in for a dialog tool that writes its name and its
# arguments, one a line, to $DIALOG_LOG and ends with STATUS.
tool_double() {
    printf '#!/bin/sh\n{ echo "${0##*/}"; for a; do printf "%%s\\n" "$a"; done; } >>"$DIALOG_LOG"\nexit %d\n' \
        "$3" >"$1/$2"
    chmod 755 "$1/$2"
}

# check NAME MENU TOOLS WANT [COMMAND...]: starts COMMAND (default the game) on $on_display
# from a folder of its own, with FITCHECK_FROM_MENU=1 when MENU is "menu", and on PATH the
# dialog stand-ins TOOLS ("zenity:255" gives zenity status 255). WANT is the tool expected
# to show the line, or "none". Standard error must end with $want_line, and hold
# $want_lines lines (any number when empty), within $limit_ms; the dialog's text must end
# with that line and hold each of "${dialog_holds[@]}" too. "${case_env[@]}" is added to the
# environment.
on_display= want_line= want_lines=1 limit_ms=5000 dialog_holds=() case_env=()
check() {
    local name=$1 menu=$2 tools=$3 want=$4
    shift 4
    local dir=$E2E_SCRATCH/$name
    mkdir -p "$dir/bin" "$dir/cwd"
    local t
    for t in "${base_tools[@]}"; do ln -s "$(command -v "$t")" "$dir/bin/$t"; done
    for t in $tools; do tool_double "$dir/bin" "${t%:*}" "$([[ $t == *:* ]] && echo "${t#*:}" || echo 0)"; done
    ln -s "$FITCHECK_BIN" "$dir/bin/fitcheck"
    (($#)) || set -- "$FITCHECK_BIN"
    local vars=(PATH="$dir/bin" DISPLAY="$on_display" HOME="$dir/cwd" DIALOG_LOG="$dir/dialog" "${case_env[@]}")
    [[ $menu != menu ]] || vars+=(FITCHECK_FROM_MENU=1)

    local status=0 t0 ms problems=()
    t0=$(date +%s%N)
    (cd "$dir/cwd" && exec env -i "${vars[@]}" "$(command -v timeout)" -s KILL 20 "$@") \
        >"$dir/out" 2>"$dir/err" || status=$?
    ms=$((($(date +%s%N) - t0) / 1000000))

    ((status == 1)) || problems+=("status $status, expected 1")
    ((status < 128)) || problems+=("ended by signal $((status - 128))")
    ((ms < limit_ms)) || problems+=("took $ms ms, $((limit_ms / 1000)) s at most")
    [[ ! -s $dir/out ]] || problems+=("something on standard output")
    [[ $(tail -n 1 "$dir/err") == "$want_line" ]] || problems+=("standard error does not end with the line expected")
    [[ -z $want_lines || $(grep -c '' "$dir/err") == "$want_lines" ]] ||
        problems+=("standard error has $(grep -c '' "$dir/err") lines, expected $want_lines")
    [[ -z $(find "$dir/cwd" -name 'core*') ]] || problems+=("a core file was left")
    [[ -z $(DISPLAY=$on_display xdotool search --name '.' 2>/dev/null) ]] || problems+=("a window was left open")
    if [[ $want == none ]]; then
        [[ ! -e $dir/dialog ]] || problems+=("a dialog tool was called: $(head -n 1 "$dir/dialog")")
    elif [[ ! -e $dir/dialog ]]; then
        problems+=("no dialog tool was called, expected $want")
    else
        # The tools tried, in order; the last one showed the text.
        local last
        last=$(grep -xE 'zenity|kdialog|notify-send' "$dir/dialog" | tail -n 1)
        [[ $last == "$want" ]] || problems+=("the text went to $last, expected $want")
        # zenity takes the text as --text=..., the others as an argument of its own.
        local text
        text=$(sed -n "/^$want\$/,\$p" "$dir/dialog" | sed 's/^--text=//')
        [[ $(tail -n 1 <<<"$text") == "$want_line" ]] || problems+=("the dialog's text does not end with the line")
        for t in "${dialog_holds[@]}"; do
            grep -qF -- "$t" <<<"$text" || problems+=("the dialog's text does not hold '$t'")
        done
        grep -qE -- '^(--title=)?Fit Check$' <<<"$text" || problems+=("the dialog is not titled Fit Check")
    fi
    if ((${#problems[@]})); then
        failures=$((failures + 1))
        echo "FAIL: $name: $(IFS=';'; echo "${problems[*]}")"
        sed 's/^/  stderr | /' "$dir/err"
        [[ ! -e $dir/dialog ]] || sed 's/^/  dialog | /' "$dir/dialog"
    elif [[ $want == none ]]; then
        step "ok: $name: status 1 in $ms ms, no dialog"
    else
        step "ok: $name: status 1 in $ms ms, shown by $want"
    fi
}

on_display=$no_glx want_line=$glx_line want_lines=1 dialog_holds=()
#     name                    menu     tools on PATH                      expected dialog
check from-a-terminal         -        "zenity kdialog notify-send"       none
check menu-zenity             menu     "zenity kdialog notify-send"       zenity
check menu-kdialog            menu     "kdialog notify-send"              kdialog
check menu-zenity-cannot      menu     "zenity:255 kdialog notify-send"   kdialog
check menu-notify-send        menu     "notify-send"                      notify-send
check menu-no-tool            menu     ""                                 none
# The desktop entry's own command line, as a desktop environment runs it.
read -r -a entry_command < <(sed -n 's/^Exec=//p' "$FITCHECK_DESKTOP_ENTRY")
step "the desktop entry starts: ${entry_command[*]}"
check desktop-entry           -        "zenity"                           zenity "${entry_command[@]}"
step "the line: $glx_line"

start_xvfb 1920x1080
on_display=$DISPLAY
case_env=(LIBGL_ALWAYS_INDIRECT=1)
want_line="fitcheck: this display offers no working OpenGL, which the game needs to draw: update the graphics driver, or start the game on the computer's own screen rather than over a remote desktop"
check no-context-indirect     -        "zenity"                           none
check no-context-menu         menu     "zenity"                           zenity
case_env=()
step "the line: $want_line"

if [[ -z $release ]]; then
    # A picture missing, on a display with OpenGL: the game's copy of its tree without it.
    tree=$E2E_SCRATCH/tree
    mkdir -p "$tree/build/bin"
    cp -a "$FITCHECK_ASSETS" "$tree/assets"
    cp -a "$FITCHECK_BIN" "$tree/build/bin/fitcheck"
    rm "$tree/assets/img/Scene1_UI_BGR.png"
    want_line="fitcheck: Failed to open image from file (a file of the game is missing or damaged: unpack or install the game again)"
    dialog_holds=("Provided path: ../../assets/img/Scene1_UI_BGR.png")
    # The library's lines come before the game's own; loading takes longer than 5 s on a
    # busy machine.
    want_lines= limit_ms=30000
    FITCHECK_BIN=$tree/build/bin/fitcheck
    check missing-picture-menu menu   "zenity"                           zenity
fi

((failures == 0)) || fail "$failures case(s) failed"
echo "no OpenGL: every case ended with status 1 and its line"
