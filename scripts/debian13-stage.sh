#!/usr/bin/env bash
# The Debug build and its tests on a brand-new Debian 13 (trixie) root, whatever release this
# machine runs: what a new user of today's stable meets, with nothing an earlier build left.
# As root, from a clone (it tests the committed HEAD):
#   scripts/debian13-stage.sh            the Debug build and every test of it (SANITIZERS=0 PLAIN=0)
#   scripts/debian13-stage.sh ./run.sh --headless     any other command in the root instead
# Needs debootstrap and zstd (installed if missing) and Debian's archive. The minimal root is
# made once and kept in /var/cache/brindel-debian13; each run unpacks a new copy and deletes it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "debian13-stage: run as root (it builds a root file system)" >&2; exit 2; }
. scripts/packages.sh
ensure_packages debootstrap zstd

suite=trixie
cache=/var/cache/brindel-debian13
tarball=$cache/$suite-minbase.tar.zst
command=${*:-env SANITIZERS=0 PLAIN=0 ./test.sh}
host_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# This machine's own Debian sources, for the other release.
apt_sources() {
    mkdir -p "$1/etc/apt/sources.list.d"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] && cp -a "$f" "$1/etc/apt/sources.list.d/$(basename "$f" | sed 's/^sources.list$/host.list/')"
    done
    [ -z "$host_suite" ] || [ "$host_suite" = "$suite" ] || sed -i "s/\\b$host_suite\\b/$suite/g" "$1"/etc/apt/sources.list.d/*
    cp -L /etc/resolv.conf "$1/etc/resolv.conf"
}

# Runs $2 in root $1 as root, with a clean environment; mounts and processes end with it.
in_root() {
    unshare --mount --pid --ipc --fork --kill-child --propagation private /bin/bash -ec '
        r=$1
        mount -t proc proc "$r/proc"; mount --bind /sys "$r/sys"
        mount --bind /dev "$r/dev"; mount --bind /dev/pts "$r/dev/pts"; mount -t tmpfs shm "$r/dev/shm"
        chroot "$r" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -lc "$2"' in_root "$1" "$2"
}

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ ! -s "$tarball" ]; then
    # This machine's Debian mirror (whichever of its source files exist), else Debian's own.
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v '^ *#' | grep -oE 'https?://[^ ]*debian/?( |$)' | grep -v security | head -n1 | tr -d ' ' || true)
    made=$(mktemp -d "$cache/root.XXXXXX")
    echo "debian13-stage: making a minimal $suite root from ${mirror:-http://deb.debian.org/debian}"
    debootstrap --variant=minbase "$suite" "$made" "${mirror:-http://deb.debian.org/debian}" >"$cache/debootstrap.log" 2>&1 ||
        { echo "debian13-stage: debootstrap failed, see $cache/debootstrap.log" >&2; rm -rf --one-file-system "$made"; exit 2; }
    rm -f "$made/etc/apt/sources.list"
    apt_sources "$made"
    in_root "$made" "apt-get update -qq && apt-get install -y -qq --no-install-recommends git ca-certificates >/dev/null && apt-get clean"
    tar -C "$made" --numeric-owner -cf - . | zstd -q -T0 -o "$tarball.tmp" && mv "$tarball.tmp" "$tarball"
    rm -rf --one-file-system "$made"
fi
exec 9>&-

root=$(mktemp -d /var/tmp/brindel-debian13.XXXXXX)
trap 'rm -rf --one-file-system "$root"' EXIT
zstd -dcq "$tarball" | tar -C "$root" --numeric-owner -xpf -
chmod 755 "$root"
apt_sources "$root"
git clone -q --no-hardlinks . "$root/root/brindel"
echo "debian13-stage: $(git rev-parse --short HEAD) on Debian $(cat "$root/etc/debian_version"): $command"
started=$SECONDS
status=0
in_root "$root" "cd /root/brindel && $command" </dev/null || status=$?
echo "debian13-stage: exit $status after $((SECONDS - started)) s"
exit "$status"
