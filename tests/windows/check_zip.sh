#!/usr/bin/env bash
# Checks the Windows release zip where it was built (the build root, which has MinGW-w64):
# one folder fitcheck-<version>/ with the launcher fitcheck.exe at its top, the game in
# bin/x86_64, and the 36 assets as in the repo; at most 30 MB; both programs GUI programs
# carrying the icon and version information, importing only DLLs that Windows has; and the
# import check itself refuses a program that needs MinGW's runtime DLLs.
#
#   check_zip.sh ZIP SCRATCH
set -euo pipefail

[[ $# == 2 ]] || { echo "usage: check_zip.sh ZIP SCRATCH" >&2; exit 2; }
zip=$1 scratch=$2
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
say() { echo "--- $*"; }
[[ -f $zip ]] || fail "no zip at $zip (make windows makes it)"
triple=x86_64-w64-mingw32

size=$(stat -c %s "$zip")
((size <= 30 * 1024 * 1024)) || fail "the zip has $size bytes, more than 30 MB"
say "size: $((size / 1024)) KiB"

rm -rf "$scratch"
mkdir -p "$scratch/unpacked"
unzip -q "$zip" -d "$scratch/unpacked"
tops=("$scratch"/unpacked/*)
[[ ${#tops[@]} == 1 && -d ${tops[0]} ]] || fail "the zip does not hold exactly one folder"
top=${tops[0]}
name=${top##*/}
version=$(sed -n 's/^project(FitCheck VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[[ $name == "fitcheck-$version" ]] || fail "the zip's folder is $name, not fitcheck-$version"
[[ $(basename "$zip") == "fitcheck-$version-windows-x86_64.zip" ]] || fail "the zip is named $(basename "$zip")"

# Every file, and nothing else: the two programs and the assets, byte for byte.
expected=$( (
    echo fitcheck.exe
    echo bin/x86_64/fitcheck-game.exe
    cd "$repo" && ls assets/img/*.png assets/ui/*.png assets/music/*.wav assets/sfx/*.wav
) | sort)
actual=$(cd "$top" && find . -type f | sed 's#^\./##' | sort)
[[ $actual == "$expected" ]] || fail "the folder's files differ from what is expected:
$(diff <(echo "$expected") <(echo "$actual") || true)"
for asset in "$repo"/assets/img/*.png "$repo"/assets/ui/*.png "$repo"/assets/music/*.wav "$repo"/assets/sfx/*.wav; do
    cmp -s "$asset" "$top/assets/${asset#"$repo"/assets/}" || fail "assets/${asset#"$repo"/assets/} differs from the repo's"
done
say "files: fitcheck.exe, bin/x86_64/fitcheck-game.exe and $(find "$top/assets" -type f | wc -l) assets"

for exe in "$top/fitcheck.exe" "$top/bin/x86_64/fitcheck-game.exe"; do
    header=$($triple-objdump -p "$exe")
    grep -q 'PE32+' <<<"$header" || grep -q 'pei-x86-64' <<<"$header" || fail "$exe is not a 64-bit Windows program"
    grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$header" ||
        fail "$exe is not a GUI program (it would open a console window): $(grep '^Subsystem' <<<"$header")"
    # The version information is UTF-16 text in the resources; the icon is the PNG pictures.
    strings=$($triple-strings -el "$exe")
    if ! grep -qx "$version" <<<"$strings" || ! grep -qx 'Fit Check' <<<"$strings"; then
        fail "$exe carries no version information naming Fit Check $version"
    fi
    icon=$(od -An -tx1 -v "$repo/assets/src/icon/png/fitcheck-32.png" | tr -d ' \n')
    od -An -tx1 -v "$exe" | tr -d ' \n' | grep -q "$icon" || fail "$exe does not carry the 32-pixel icon"
    ! $triple-objdump -h "$exe" | grep -q '\.debug_' || fail "$exe has debug information"
done
say "both are GUI programs with the icon and version $version, without debug information"

"$repo/packaging/windows/check-imports" "$top/fitcheck.exe" "$top/bin/x86_64/fitcheck-game.exe" ||
    fail "a program imports a DLL that Windows does not have"

# The check catches a program linked against MinGW's C++ runtime DLLs.
printf '#include <iostream>\nint main() { std::cout << "hi\\n"; }\n' >"$scratch/dynamic.cpp"
$triple-g++-posix -o "$scratch/dynamic.exe" "$scratch/dynamic.cpp"
if "$repo/packaging/windows/check-imports" "$scratch/dynamic.exe" >"$scratch/dynamic.out" 2>&1; then
    fail "the import check passed a program that needs libstdc++'s DLL: $(cat "$scratch/dynamic.out")"
fi
grep -q 'libstdc++-6.dll' "$scratch/dynamic.out" || fail "the import check did not name libstdc++-6.dll: $(cat "$scratch/dynamic.out")"
say "the import check refuses a program that needs libstdc++-6.dll"
echo "check_zip: passed"
