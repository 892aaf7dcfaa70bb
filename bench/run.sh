#!/usr/bin/env bash
# Builds the game and its bench in release mode and prints one table: the game beside a bare
# Qt window and xlogo, each on a private Xvfb, inside a session bus of its own as on a desktop
# (without one, Qt's accessibility bridge would try to start a bus and hide everything else).
#   ./bench/run.sh           the full run, about seven minutes
#   ./bench/run.sh --smoke   every part briefly, to see that the bench works
#   ./bench/run.sh --sounds  the sounds alone: a cell's sound handed over, the bell's onset and
#                            each cell's at a sound server's output, PulseAudio's, or PipeWire's
#                            with BRINDEL_BENCH_SOUND_SERVER=pipewire
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
if [ "${BRINDEL_BENCH_SOUND_SERVER:-}" = pipewire ]; then
    ensure_packages pipewire pipewire-pulse wireplumber
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBRINDEL_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target brindel_bench
exec dbus-run-session -- build-bench/bench/brindel_bench "$@"
