#!/usr/bin/env bash
# Runs in the build root (no network there): scripts/windows-deps must stop with one clear
# line and leave nothing in its cache when SFML's sources are a corrupt bundle, a bundle
# without the wanted tag, or missing altogether (no vendor folder and no network). Each
# case fails at fetching, within seconds; the cache is a scratch folder of its own.
#
#   deps_failures.sh SCRATCH
set -euo pipefail

[[ $# == 1 ]] || { echo "usage: deps_failures.sh SCRATCH" >&2; exit 2; }
scratch=$1
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
say() { echo "--- $*"; }
rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd -P)

# Where the build takes SFML from, as its FetchContent declaration names it: a vendor folder
# holds that address's host as a folder, and the repository's path below it.
url=$(sed -n 's/^ *GIT_REPOSITORY *\(https:[^ ]*\)$/\1/p' "$repo/cmake/windows-deps/CMakeLists.txt")
tag=$(sed -n 's/^ *GIT_TAG *\([^ ]*\)$/\1/p' "$repo/cmake/windows-deps/CMakeLists.txt")
[[ $url =~ ^https://([^/]+)/(.+)$ && -n $tag ]] || fail "cmake/windows-deps/CMakeLists.txt names no SFML address and tag"
host=${BASH_REMATCH[1]} path=${BASH_REMATCH[2]}

# deps CASE PATTERN [VENDOR]: windows-deps fails, its last line on standard error matches
# the glob PATTERN, and its cache keeps no build.
deps() {
    local name=$1 expected=$2 vendor=${3:-} cache=$scratch/$1/cache code=0
    mkdir -p "$cache"
    env -u FITCHECK_VENDOR ${vendor:+FITCHECK_VENDOR=$vendor} FITCHECK_WINDOWS_DEPS_CACHE="$cache" \
        timeout 300 "$repo/scripts/windows-deps" >"$scratch/$name/out" 2>"$scratch/$name/err" || code=$?
    ((code != 0 && code != 124)) || fail "$name: windows-deps exited with status $code"
    [[ ! -s $scratch/$name/out ]] || fail "$name: windows-deps printed an SFML_DIR: $(cat "$scratch/$name/out")"
    local last
    last=$(tail -n 1 "$scratch/$name/err")
    # shellcheck disable=SC2053 # a glob on purpose
    [[ $last == "windows-deps: "$expected ]] ||
        fail "$name: the last line on standard error does not match '$expected': $last"
    local left
    left=$(find "$cache" -mindepth 1 -maxdepth 1 -name 'windows-deps-*' | head -n 1)
    [[ -z $left ]] || fail "$name: the cache keeps $left"
    say "$name: status $code, '$last', nothing left in the cache"
}

mkdir -p "$scratch/corrupt/vendor/$host/$(dirname "$path")"
head -c 4096 /dev/urandom >"$scratch/corrupt/vendor/$host/$path"
deps corrupt "a source bundle is corrupt: *$path*" "$scratch/corrupt/vendor"

# A bundle of a repository whose only tag is another.
other=$scratch/no-tag/other
git init -q "$other"
echo "not SFML" >"$other/README"
git -C "$other" add README
git -C "$other" -c user.name=test -c user.email=test@invalid commit -q -m "not SFML"
git -C "$other" tag 0.0.1
mkdir -p "$scratch/no-tag/vendor/$host/$(dirname "$path")"
git -C "$other" bundle create -q "$scratch/no-tag/vendor/$host/$path" --all
deps no-tag "the sources lack a tag the build asks for: *$tag*" "$scratch/no-tag/vendor"

deps no-sources "cannot fetch SFML's sources: no vendor folder*and no network*"
echo "deps_failures: passed"
