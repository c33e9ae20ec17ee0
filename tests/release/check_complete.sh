#!/usr/bin/env bash
# Checks that an unpacked release folder is complete: every shared object that any ELF
# file in it names (DT_NEEDED) is carried in its lib/ (the dynamic loader beside the
# game), and none of the libraries that must come from the player's system is carried.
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

loaders=("$top"/bin/*/ld-linux*.so*)
[[ -f ${loaders[0]} ]] || fault "no dynamic loader in $top/bin/<arch>/"
loader=$(basename "${loaders[0]}")

elves=0 names=0
while IFS= read -r -d '' f; do
    [[ $(head -c 4 "$f" | od -An -c | tr -d ' ') == 177ELF ]] || continue
    elves=$((elves + 1))
    rel=${f#"$top"/}
    [[ $(basename "$f") =~ $system_only ]] && fault "$rel is carried, but must come from the player's system"
    dyn=$(readelf -d "$f" 2>/dev/null) || { fault "readelf cannot read $rel"; continue; }
    while read -r needed; do
        names=$((names + 1))
        [[ $needed =~ $system_only ]] && fault "$rel links $needed, which must come from the player's system"
        if [[ $needed == "$loader" ]]; then
            [[ -f $top/bin/$(basename "$(dirname "${loaders[0]}")")/$needed ]] || fault "$rel needs the loader $needed"
        elif [[ ! -f $top/lib/$needed ]]; then
            fault "$rel needs $needed, which the release does not carry"
        fi
    done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$dyn")
done < <(find "$top" -type f -print0)

((elves >= 3)) || fault "only $elves ELF files in $top"
((faults == 0)) || exit 1
echo "check_complete: $elves ELF files, $names needed names, all carried"
