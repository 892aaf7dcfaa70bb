#!/usr/bin/env bash
# Installs what the game needs, builds it (without its tests) and starts it.
#   ./run.sh --headless   the same on a virtual X server (Xvfb), for a machine with no display
set -euo pipefail
cd "$(dirname "$0")"

. scripts/packages.sh

# Headless: a virtual X server of its own, installed like everything else.
if [ "${1:-}" = --headless ]; then
    ensure_packages xvfb xauth
    exec xvfb-run -a "$PWD/run.sh"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on: start it from a desktop session, or headless with './run.sh --headless'." >&2
    exit 1
fi

ensure_packages "${GAME_PACKAGES[@]}"

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release --target brindel
echo "Starting ./build-release/ui/brindel (run it again from there, without this script)."
exec ./build-release/ui/brindel
