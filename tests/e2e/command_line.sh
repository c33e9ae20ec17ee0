#!/usr/bin/env bash
# The command line of the real executable: --help and --version answer on standard output
# and exit 0; an unknown argument and a missing or silent X display each give one line on
# standard error and their own status, before any window is made (and never a core dump).
#
# Environment (set by CTest): FITCHECK_BIN, E2E_SCRATCH.
set -euo pipefail
: "${FITCHECK_BIN:?}" "${E2E_SCRATCH:?}"
rm -rf "$E2E_SCRATCH"
mkdir -p "$E2E_SCRATCH"
out=$E2E_SCRATCH/out err=$E2E_SCRATCH/err
failures=0

# A display number that nothing listens on in this test's network namespace.
silent_display=:$((100 + RANDOM % 400))
while [[ -e /tmp/.X11-unix/X${silent_display#:} ]]; do silent_display=:$((100 + RANDOM % 400)); done

whole() { # whole FILE PATTERN: the file is PATTERN and one final newline
    [[ $(tail -c 1 "$1") == "" ]] && [[ $(<"$1") =~ ^($2)$ ]]
}

# check NAME EXPECTED_STATUS STDOUT_PATTERN STDERR_PATTERN DISPLAY_VALUE ARGS...
# The patterns are extended regular expressions for the whole output less its final
# newline, which must be there ("" means the output is empty);
# DISPLAY_VALUE "-" leaves DISPLAY unset.
check() {
    local name=$1 want=$2 want_out=$3 want_err=$4 display=$5
    shift 5
    local status=0
    if [[ $display == - ]]; then
        (cd / && env -u DISPLAY timeout 20 "$FITCHECK_BIN" "$@") >"$out" 2>"$err" || status=$?
    else
        (cd / && DISPLAY=$display timeout 20 "$FITCHECK_BIN" "$@") >"$out" 2>"$err" || status=$?
    fi
    local problems=()
    ((status == want)) || problems+=("status $status, expected $want")
    if [[ -z $want_out ]]; then
        [[ ! -s $out ]] || problems+=("unexpected standard output")
    else
        whole "$out" "$want_out" || problems+=("standard output does not match /$want_out/")
    fi
    if [[ -z $want_err ]]; then
        [[ ! -s $err ]] || problems+=("unexpected standard error")
    else
        [[ $(grep -c '' "$err") == 1 ]] || problems+=("standard error has $(grep -c '' "$err") lines, expected one")
        whole "$err" "$want_err" || problems+=("standard error does not match /$want_err/")
    fi
    if ((${#problems[@]})); then
        failures=$((failures + 1))
        echo "FAIL: $name: $(IFS=';'; echo "${problems[*]}")"
        sed 's/^/  stdout | /' "$out"
        sed 's/^/  stderr | /' "$err"
    else
        echo "ok: $name"
    fi
}

version=$(sed -n 's/^project(FitCheck VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[[ -n $version ]] || { echo "FAIL: no project version in CMakeLists.txt"; exit 1; }
usage='Usage: fitcheck \[--help \| --version\]'$'\n''.*--help.*--version.*'

check "--help" 0 "$usage" "" "$DISPLAY" --help
check "--help without a display" 0 "$usage" "" - --help
check "--version" 0 "fitcheck ${version//./\\.}" "" "$DISPLAY" --version
check "--version with a silent display" 0 "fitcheck ${version//./\\.}" "" "$silent_display" --version
check "unknown option" 2 "" 'fitcheck: unknown argument "--fullscreen".*' "$DISPLAY" --fullscreen
check "a plain word" 2 "" 'fitcheck: unknown argument "hello".*' "$DISPLAY" hello
check "an empty argument" 2 "" 'fitcheck: unknown argument "".*' "$DISPLAY" ""
check "--help with more after it" 2 "" 'fitcheck: unknown argument "--version".*' "$DISPLAY" --help --version
check "-h is not --help" 2 "" 'fitcheck: unknown argument "-h".*' "$DISPLAY" -h
check "unknown argument without a display" 2 "" 'fitcheck: unknown argument "-x".*' - -x
check "DISPLAY unset" 1 "" 'fitcheck: no X display: DISPLAY is not set' -
check "DISPLAY empty" 1 "" 'fitcheck: no X display: DISPLAY is not set' ""
check "DISPLAY names a silent display" 1 "" "fitcheck: cannot open the X display \"$silent_display\"" "$silent_display"

if ((failures)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "command line test passed"
