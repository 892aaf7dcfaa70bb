#!/usr/bin/env bash
# Builds the game and its bench in release mode and prints one table: the game beside a bare
# Qt window and xlogo, each on a private Xvfb, inside a session bus of its own as on a desktop
# (without one, Qt's accessibility bridge would try to start a bus and hide everything else).
#   ./bench/run.sh           the full run, about seven minutes
#   ./bench/run.sh --smoke   every part briefly, to see that the bench works
#   ./bench/run.sh --sounds  the sounds alone: a cell's sound handed over, the bell's onset and
#                            each cell's at a sound server's output, PulseAudio's, or PipeWire's
#                            with BRINDEL_BENCH_SOUND_SERVER=pipewire
#   ./bench/run.sh --hide-race [ROUNDS [HIDES]]  a window hidden as it draws, over and over, on
#                            a headless Weston beside two CPU hogs: the game's way and Qt's own
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
if [ "${BRINDEL_BENCH_SOUND_SERVER:-}" = pipewire ]; then
    ensure_packages pipewire pipewire-pulse wireplumber
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBRINDEL_BENCH=ON >/dev/null
if [ "${1:-}" = --hide-race ]; then
    cmake --build build-bench -j "$(nproc)" --target hide_race_bench
    exec bench/hide_race.sh build-bench/bench/hide_race_bench "${@:2}"
fi
cmake --build build-bench -j "$(nproc)" --target brindel_bench
exec dbus-run-session -- build-bench/bench/brindel_bench "$@"
