#!/usr/bin/env bash
# Checks that an unpacked release folder is complete: every shared object that any ELF
# file in it names (DT_NEEDED) is carried in its lib/ (the dynamic loader in bin/<arch>/,
# whatever its file is called), and none of the libraries that must come from the
# player's system is carried.
#
#   check_complete.sh FOLDER     one line per fault on stderr, status 1 if any
set -euo pipefail

[[ $# == 1 && -d $1 ]] || { echo "usage: check_complete.sh RELEASE_FOLDER" >&2; exit 2; }
top=$1
system_only='^lib(GL|GLX|GLU|EGL|GLESv[0-9]|OpenGL|GLdispatch|gbm|drm|vulkan|pulse|asound|jack|pipewire)[^/]*\.so'

faults=0
fault() {
    echo "check_complete: $*" >&2
    faults=$((faults + 1))
}

# The loader runs as a program from bin/<arch>/ and answers to its SONAME there.
in_bin=" "
elves=0 names=0 needs=()
while IFS= read -r -d '' f; do
    [[ $(head -c 4 "$f" | od -An -c | tr -d ' ') == 177ELF ]] || continue
    elves=$((elves + 1))
    rel=${f#"$top"/}
    [[ $(basename "$f") =~ $system_only ]] && fault "$rel is carried, but must come from the player's system"
    dyn=$(readelf -d "$f" 2>/dev/null) || { fault "readelf cannot read $rel"; continue; }
    if [[ $rel == bin/*/* ]]; then
        in_bin+="$(sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p' <<<"$dyn") "
    fi
    while read -r needed; do
        names=$((names + 1))
        needs+=("$rel|$needed")
    done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$dyn")
done < <(find "$top" -type f -print0)

for need in "${needs[@]}"; do
    rel=${need%%|*} needed=${need#*|}
    [[ $needed =~ $system_only ]] && fault "$rel links $needed, which must come from the player's system"
    [[ -f $top/lib/$needed || $in_bin == *" $needed "* ]] ||
        fault "$rel needs $needed, which the release does not carry"
done
[[ $in_bin == *" ld-linux"* ]] || fault "no dynamic loader in bin/<arch>/"

((elves >= 3)) || fault "only $elves ELF files in $top"
((faults == 0)) || exit 1
echo "check_complete: $elves ELF files, $names needed names, all carried"
