#!/usr/bin/env bash
# Installs what the game needs, builds it (without its tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on: start it from a desktop session, or headless with 'xvfb-run -a ./run.sh'." >&2
    exit 1
fi

. scripts/packages.sh
ensure_packages "${GAME_PACKAGES[@]}"

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release --target brindel
echo "Starting ./build-release/ui/brindel (run it again from there, without this script)."
exec ./build-release/ui/brindel
