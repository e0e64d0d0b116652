#!/usr/bin/env bash
# Plays a set of matches with the Zerg module in one process each and writes one trace a match
# (frame, state hash, commands hash per frame) into OUT. Two builds whose traces are equal made
# the same decisions in the same frames:
#   bash tools/zerg-traces.sh build /tmp/before     # before a change
#   bash tools/zerg-traces.sh build /tmp/after      # after it
#   diff -r /tmp/before /tmp/after && echo identical
# QUICK=1 plays the mirror to 3000 frames and leaves out the full-length match. Relative
# BUILD_DIR and OUT_DIR are taken from the folder the script is run in. BUILD_DIR must hold
# bin/tarnwheel_match_trace beside the module libraries; tools/play.sh builds the libraries but
# not the trace program (a build with BW_TESTS, the default, has its target):
#   cmake --build build --target tarnwheel_match_trace Tarnwheel ExampleModule
set -euo pipefail
usage="usage: zerg-traces.sh BUILD_DIR OUT_DIR"
build=${1:?$usage}
out=${2:?$usage}
build=$(cd "$build" && pwd)
trace=$build/bin/tarnwheel_match_trace
zerg=$build/modules/Tarnwheel.so
example=$build/modules/ExampleModule.so
for file in "$trace" "$zerg" "$example"; do
  if [ ! -f "$file" ]; then
    echo "zerg-traces.sh: $file is missing; build it first:" >&2
    echo "  cmake --build $build --target tarnwheel_match_trace Tarnwheel ExampleModule" >&2
    exit 2
  fi
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$(dirname "$0")/.."
maps=$(pwd)/maps
# Each match runs in a folder of its own with a fresh copy of the shipped bwapi-data/, as
# bwhost's players do: the module writes its caches there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mirror_frames=20000
[ "${QUICK:-0}" = 1 ] && mirror_frames=3000

jobs=()
run() { # NAME MAP FRAMES PLAYERS...
  local name=$1 map=$2 frames=$3
  shift 3
  mkdir -p "$work/$name"
  cp -r bwapi-data "$work/$name/"
  (cd "$work/$name" && "$trace" "$maps/$map.map" "$frames" 1 "$@" > "$out/$name.trace") &
  jobs+=($!)
  if [ ${#jobs[@]} -ge "${BW_JOBS:-4}" ]; then
    wait "${jobs[0]}"
    jobs=("${jobs[@]:1}")
  fi
}

run mirror-Crossing Crossing "$mirror_frames" "zerg:$zerg" "zerg:$zerg"
for map in Crossing Quadrant Outpost Alliance; do
  for race in terran protoss zerg; do
    run "example-$map-$race" "$map" 86400 "zerg:$zerg" "$race:$example"
    run "idle-$map-$race" "$map" 6000 "zerg:$zerg" "$race:idle"
  done
done
if [ "${QUICK:-0}" != 1 ]; then
  # The benchmark's match: the module grows to the unit cap against an opponent it cannot end,
  # and goes on there for a while.
  run cap-Alliance Alliance 50400 "zerg:$zerg" "zerg:idle:1" "zerg:idle:1:bare"
fi
for job in "${jobs[@]}"; do
  wait "$job"
done
wc -l "$out"/*.trace | tail -1
