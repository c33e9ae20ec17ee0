#!/usr/bin/env bash
# Installs the Debian package the way a player would, into a fresh Debian testing root:
# mmdebstrap makes the root and apt installs the package with its dependencies (and an
# X server and xdotool for the test). Inside that root the game must be on the
# player's PATH as /usr/games/fitcheck, report its version, and play to an ending under
# real clicks, checked by pixel (tests/e2e/playthrough.sh). Then 'dpkg --purge' must
# leave none of the package's files behind. The root lives in a temporary directory
# under BUILD_DIR and is removed afterwards.
#
# Runs on the host (mmdebstrap cannot run inside the build root), after 'make deb':
#   tests/deb/deb_test.sh [BUILD_DIR]    default build; takes BUILD_DIR/fitcheck_<version>_<arch>.deb
#                                        and the screenshot helper BUILD_DIR/bin/xtool
# Needs the Debian package mirror, mmdebstrap and bubblewrap (scripts/in-root installs them).
set -euo pipefail

fail() {
    echo "deb_test: FAIL: $*" >&2
    exit 1
}
step() { printf -- "--- [%3d s] %s\n" "$SECONDS" "$*"; }

[[ $# -le 1 ]] || fail "usage: tests/deb/deb_test.sh [BUILD_DIR]"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
build=$(cd "$repo" && cd "${1:-build}" && pwd -P) || fail "no build directory ${1:-build}"
version=$(sed -n 's/^project(FitCheck VERSION \([0-9.]*\) .*/\1/p' "$repo/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb=$build/fitcheck_${version}_${arch}.deb
xtool=$build/bin/xtool
[[ -f $deb ]] || fail "no package at $deb: run 'make deb' first"
[[ -x $xtool ]] || fail "no $xtool: build first ('make build')"
for tool in mmdebstrap bwrap; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed: install it, or skip this test with DEB_TEST=0"
done
hooks=/usr/share/mmdebstrap/hooks/file-mirror-automount
[[ -d $hooks ]] || fail "mmdebstrap has no $hooks: it is too old to install a local package"

work=$(mktemp -d "$build/deb-test.XXXXXX")
root=$work/root
scratch=$work/scratch
mkdir -p "$root" "$scratch"
kept=$build/deb-test-failed
# mmdebstrap may leave the root's /proc mounted when its unmount finds it busy: unmount
# whatever is still mounted under the work directory, deepest first.
unmount_all() {
    local mnt
    while read -r mnt; do
        umount -l "$mnt" 2>/dev/null || true
    done < <(awk -v dir="$work/" 'index($5, dir) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
}
cleanup() {
    local status=$?
    if ((status != 0)) && [[ -d $scratch ]]; then
        rm -rf "$kept"
        mv "$scratch" "$kept" 2>/dev/null && echo "deb_test: logs and screenshots kept in $kept" >&2
    fi
    unmount_all
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# --- a fresh root with the package --------------------------------------------------
# shellcheck disable=SC2054 # the commas separate apt's package names
opts=(--variant=apt --aptopt='Acquire::Check-Valid-Until "false"'
    --include="$deb" --include=xvfb,xauth,xdotool --hook-dir="$hooks")
if [[ -e /usr/share/keyrings/debian-archive-keyring.gpg ]] &&
    ! ls /etc/apt/trusted.gpg.d/debian-archive-* >/dev/null 2>&1; then
    opts+=(--keyring=/usr/share/keyrings/debian-archive-keyring.gpg)
fi
step "mmdebstrap forky with $(basename "$deb"), xvfb, xauth and xdotool (log: $scratch/mmdebstrap.log)"
start=$SECONDS
if [[ $(id -u) == 0 ]]; then
    mmdebstrap --mode=root "${opts[@]}" forky "$root" </dev/null >"$scratch/mmdebstrap.log" 2>&1 ||
        fail "mmdebstrap could not make the root (see $scratch/mmdebstrap.log)"
    # Inside, we are root already.
    userns=()
else
    # Without root the tree is unpacked as ourselves; a user namespace maps us to root
    # inside, so dpkg may remove what it installed.
    { mmdebstrap --mode=unshare --format=tar "${opts[@]}" forky - </dev/null 2>"$scratch/mmdebstrap.log" |
        tar -x -C "$root" --exclude='./dev/*' 2>>"$scratch/mmdebstrap.log"; } ||
        fail "mmdebstrap could not make the root (see $scratch/mmdebstrap.log)"
    userns=(--unshare-user --uid 0 --gid 0)
fi
unmount_all
step "root ready in $((SECONDS - start)) s: $(du -sxh "$root" | cut -f1)"

# What a player's login shell has on PATH (/usr/games included): the root's own
# /etc/profile sets it for every user but root.
player_path=$(sed -n '/^else/,/^fi/s/^ *PATH="\(.*\)"$/\1/p' "$root/etc/profile")
[[ $player_path == /* ]] || fail "cannot read the users' PATH from the root's /etc/profile"

in_root() {
    bwrap --bind "$root" / --proc /proc --dev /dev --tmpfs /tmp \
        --ro-bind "$repo" "$repo" --bind "$scratch" "$scratch" \
        "${userns[@]}" --unshare-net --unshare-pid --die-with-parent --clearenv \
        --setenv PATH "$player_path:/usr/sbin:/sbin" --setenv HOME /tmp --setenv LANG C.UTF-8 \
        --chdir / "$@"
}

# --- installed --------------------------------------------------------------------------
status=$(in_root dpkg-query -W -f '${Status} ${Version}' fitcheck) || fail "dpkg does not know fitcheck"
[[ $status == "install ok installed $version" ]] || fail "fitcheck is '$status', not installed at $version"
in_root dpkg-query -L fitcheck >"$scratch/files.txt"
step "fitcheck $version installed by apt: $(grep -c '' "$scratch/files.txt") paths"

step "in the root: command -v fitcheck, fitcheck --version, then the playthrough under Xvfb"
start=$SECONDS
in_root env PLAYER_PATH="$player_path" FITCHECK_VERSION="$version" XTOOL="$xtool" \
    FITCHECK_ASSETS="$repo/assets" E2E_SCRATCH="$scratch/e2e" \
    bash "$repo/tests/deb/in_fresh_root.sh" || fail "the installed game did not play through"
step "played through in $((SECONDS - start)) s"

# --- purged -------------------------------------------------------------------------
in_root dpkg --purge fitcheck >"$scratch/purge.log" 2>&1 ||
    { cat "$scratch/purge.log" >&2; fail "dpkg --purge fitcheck failed"; }
status=$(in_root dpkg-query -W -f '${db:Status-Status}' fitcheck 2>/dev/null || true)
[[ -z $status || $status == not-installed ]] || fail "after the purge dpkg still has fitcheck as '$status'"
left=()
while read -r path; do
    [[ -e $root$path || -L $root$path ]] || continue
    # A directory stays while other packages own it or have files in it.
    if [[ -d $root$path && ! -L $root$path ]]; then
        [[ -n $(ls -A "$root$path") ]] && continue
        in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
    fi
    left+=("$path")
done <"$scratch/files.txt"
for dir in /usr/lib/games/fitcheck /usr/share/games/fitcheck /usr/share/doc/fitcheck; do
    [[ ! -e $root$dir ]] || left+=("$dir")
done
while read -r path; do
    left+=("${path#"$root"}")
done < <(find "$root" -xdev \( -path "$root/var/log" -o -path "$root$repo" \) -prune -o -name '*fitcheck*' -print)
((${#left[@]} == 0)) || fail "left behind after dpkg --purge: ${left[*]}"
step "dpkg --purge fitcheck left none of its $(grep -c '' "$scratch/files.txt") paths behind"
echo "deb test passed"
