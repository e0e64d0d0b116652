#!/usr/bin/env bash
# The identity check: plays recorded matches again and compares them with their recordings,
# frame by frame through bwhost's hash trace (host/bwhost/tests/identity/NAME.trace keeps every
# 500th line of the trace and the last one; each line's digest covers every frame before it).
# A change that is only meant to be faster must leave every recording identical.
#
#   tools/identity.sh [--build DIR] [--record] [--keep DIR] NAME... | short | long | all
#
# NAME is a match of the table below; `short` is every match but the Crossing mirror (CTest
# runs each short one), `long` the mirror to frame 20000 (a few minutes; by hand). --record
# writes the recordings instead of checking them: only from a tree whose matches are known good.
# --keep DIR keeps the full per-frame traces there (DIR/NAME.trace), to compare two trees line by
# line. Exit code 0 when every match is identical, 1 when one differs, 2 on a usage error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
record=0
keep=
names=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --record) record=1; shift ;;
    --keep) mkdir -p "$2"; keep=$(cd "$2" && pwd); shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "identity.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

recordings=$root/host/bwhost/tests/identity
maps=$root/maps
tarnwheel=$build/modules/Tarnwheel.so
example=$build/modules/ExampleModule.so
every=500

# NAME: the bwhost arguments after the common ones. No time limits: a slow build (sanitizers)
# must play the same match as a fast one.
match_args() {
  case $1 in
    crossing-mirror) echo "--player zerg:$tarnwheel --player zerg:$tarnwheel --map $maps/Crossing.map --frames 20000" ;;
    crossing-zerg) echo "--player zerg:$tarnwheel --player terran:idle --map $maps/Crossing.map --frames 6000" ;;
    quadrant-zerg) echo "--player zerg:$tarnwheel --player protoss:idle --map $maps/Quadrant.map --frames 6000" ;;
    alliance-zerg) echo "--player zerg:$tarnwheel --player zerg:idle --map $maps/Alliance.map --frames 6000" ;;
    outpost-zerg) echo "--player zerg:$tarnwheel --player protoss:idle --map $maps/Outpost.map --frames 6000" ;;
    minefield) echo "--player zerg:$tarnwheel --player terran:idle --player protoss:idle --map $maps/Quadrant.map --scenario $recordings/minefield.scenario --frames 6000" ;;
    fight-*)
      local file=$recordings/$1.scenario
      local races
      races=$(sed -n 's/^unit \([01]\) \([A-Z][a-z]*\)_.*/\1 \2/p' "$file" | sort -u | awk '{print tolower($2)}')
      set -- $races
      echo "--player $1:idle --player $2:idle --map $maps/fixtures/open-duel.map --scenario $file --frames 2000" ;;
    *-terran|*-protoss)
      local map=${1%-*} race=${1##*-}
      echo "--player $race:$example --player zerg:idle --map $maps/${map^}.map --frames 6000" ;;
    *) return 1 ;;
  esac
}

short=(crossing-zerg quadrant-zerg alliance-zerg outpost-zerg
  crossing-terran quadrant-terran alliance-terran outpost-terran
  crossing-protoss quadrant-protoss alliance-protoss outpost-protoss
  fight-zerg-terran fight-protoss-zerg minefield)
expanded=()
for n in "${names[@]}"; do
  case $n in
    short) expanded+=("${short[@]}") ;;
    long) expanded+=(crossing-mirror) ;;
    all) expanded+=("${short[@]}" crossing-mirror) ;;
    *) expanded+=("$n") ;;
  esac
done
if [ ${#expanded[@]} -eq 0 ]; then
  echo "identity.sh: name the matches (NAME..., short, long or all); --help tells more" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for name in "${expanded[@]}"; do
  if ! args=$(match_args "$name"); then
    echo "identity.sh: no match named $name" >&2
    exit 2
  fi
  trace=$work/$name.trace
  [ -n "$keep" ] && trace=$keep/$name.trace
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  if ! "$build/bin/bwhost" $args --seed 1 --quiet --hash-every 1 --time-limits 3600000:10000000 --hash-trace "$trace" \
    > "$work/$name.out" 2>&1; then
    echo "$name: bwhost failed:"
    cat "$work/$name.out"
    failed=1
    continue
  fi
  ms=$((($(date +%s%N) - start) / 1000000))
  seconds=$((ms / 1000)).$((ms % 1000 / 100))
  sparse=$work/$name.sparse
  awk -v every=$every '{ if ($1 % every == 0) print; last = $0; f = $1 } END { if (f % every != 0) print last }' \
    "$trace" > "$sparse"
  wanted=$recordings/$name.trace
  if [ $record = 1 ]; then
    cp "$sparse" "$wanted"
    printf '%s: recorded %s frames (%s s)\n' "$name" "$(tail -n1 "$sparse" | cut -d' ' -f1)" "$seconds"
    continue
  fi
  if [ ! -f "$wanted" ]; then
    echo "$name: no recording $wanted"
    failed=1
    continue
  fi
  if cmp -s "$sparse" "$wanted"; then
    printf '%s: identical, %s frames (%s s)\n' "$name" "$(tail -n1 "$sparse" | cut -d' ' -f1)" "$seconds"
    continue
  fi
  failed=1
  # The first line that differs: every frame before the line above it was the same.
  first=$(paste -d'|' "$wanted" "$sparse" | awk -F'|' '$1 != $2 { print NR; exit }')
  same=$(sed -n "$((first - 1))p" "$wanted" | cut -d' ' -f1)
  echo "$name: DIFFERS: identical through frame ${same:-none}; the recording, then this run, from there:"
  sed -n "${first},$((first + 1))p" "$wanted" | sed 's/^/  recorded /'
  sed -n "${first},$((first + 1))p" "$sparse" | sed 's/^/  now      /'
  [ -n "$keep" ] && echo "  the full trace: $trace"
done
exit $failed
