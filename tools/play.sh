#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and plays a match on the shipped
# default map: the project's best module (Tarnwheel once it is built, else the example module)
# against the example module. Arguments, when given, go to bwhost instead of the default match.
# BW_JOBS overrides the parallelism (default: the machine's core count).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=${BW_JOBS:-$(nproc)}
cmake -S . -B build
cmake --build build -j "$jobs"

if [ ! -x build/bin/bwhost ]; then
  echo "The match host is not built yet; the game API layer has:"
  build/bin/bwinfo
  exit 0
fi
if [ $# -gt 0 ]; then
  exec build/bin/bwhost "$@"
fi

best="zerg:build/modules/ExampleModule.so"
if [ -f build/modules/Tarnwheel.so ]; then
  best="zerg:build/modules/Tarnwheel.so"
fi
mkdir -p build/match
build/bin/bwhost --player "$best" --player terran:build/modules/ExampleModule.so \
  --frames 24000 --seed 1 --json build/match/result.json --snapshot 2400:build/match/snapshot.png \
  --game-dir build/match/game
echo
echo "Result: build/match/result.json"
echo "Snapshot at frame 2400: build/match/snapshot.png"
echo "Players' game folders: build/match/game/player-0, player-1"
