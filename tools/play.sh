#!/usr/bin/env bash
# Installs what is missing, builds in build/ only what a match needs (the CMake target `play`:
# bwhost and the module libraries, no tests) and plays a match on the shipped default map:
# BramixModule (Terran) against Tarnwheel (Zerg), to its end. Arguments, when given, go to
# bwhost instead of the default match. BW_JOBS overrides the parallelism (default: the
# machine's core count).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=${BW_JOBS:-$(nproc)}
cmake -S . -B build
cmake --build build -j "$jobs" --target play

if [ $# -gt 0 ]; then
  exec build/bin/bwhost "$@"
fi

mkdir -p build/match
build/bin/bwhost --player terran:build/modules/BramixModule.so --player zerg:build/modules/Tarnwheel.so \
  --seed 1 --json build/match/result.json --snapshot 9000:build/match/snapshot.png \
  --game-dir build/match/game
echo
echo "Result: build/match/result.json"
echo "Snapshot at frame 9000: build/match/snapshot.png"
echo "Players' game folders: build/match/game/player-0, player-1"
