#!/usr/bin/env bash
# The identity check: plays recorded matches again and compares them with their recordings,
# frame by frame through bwhost's hash trace (host/bwhost/tests/identity/NAME.trace keeps every
# 500th line of the trace and the last one; each line's digest covers every frame before it).
# A change that is only meant to be faster must leave every recording identical.
#
#   tools/identity.sh [--build DIR] [--record] [--keep DIR] NAME... | short | long | courses | all
#
# NAME is a match of the table below; `short` is every match but the Crossing mirror (CTest
# runs each short one), `long` the mirror to frame 20000 (a few minutes; by hand). --record
# writes the recordings instead of checking them: only from a tree whose matches are known good.
# --keep DIR keeps the full per-frame traces there (DIR/NAME.trace), to compare two trees line by
# line. `courses` (course-tarnwheel-bramix, course-ostrevan-bramix; by hand, about an hour)
# plays the whole Terran matches of Crossing in fifteen ways that must not change their course
# (plain; two snapshots; a hash trace; --hash-every 1; 4 KiB more environment; the libraries
# and game folders under longer paths; a 200-character --json path; bwhost under setarch -R;
# --memory-limit 0, 1000 and 10000; other --time-limits; without --quiet; an empty
# --keep-caches folder; the hash trace and a snapshot under longer paths) and compares them
# with each other: the JSON apart from the times and the library paths, and the hash traces.
# Exit code 0 when every match is identical, 1 when one differs, 2 on a usage error.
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
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
    courses) expanded+=(course-tarnwheel-bramix course-ostrevan-bramix) ;;
    all) expanded+=("${short[@]}" crossing-mirror course-tarnwheel-bramix course-ostrevan-bramix) ;;
    *) expanded+=("$n") ;;
  esac
done
if [ ${#expanded[@]} -eq 0 ]; then
  echo "identity.sh: name the matches (NAME..., short, long, courses or all); --help tells more" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The result without what no two runs share: the measured times and the libraries' paths.
course_json() {
  grep -v -E '^ *"(mean|p99|max|start_time_ms|frames_over_55ms|frames_over_1s|frames_over_10s|module)": ' "$1"
}

# A whole Terran match in every way that must leave its course alone, compared with its first.
course() {
  local first=$1 dir=$work/$2 libs way
  mkdir -p "$dir"
  libs=$dir/libraries  # 100 characters longer than build/modules
  while [ ${#libs} -lt $((${#build} + 8 + 100)) ]; do libs+=l; done
  mkdir -p "$libs"
  cp "$build/modules/${first#*:}" "$build/modules/BramixModule.so" "$libs/"
  local common=(--map "$maps/Crossing.map" --player "${first%%:*}:$build/modules/${first#*:}"
    --player "terran:$build/modules/BramixModule.so" --frames 60000 --seed 1 --quiet
    --time-limits 3600000:10000000)
  local long=$dir/$(printf 'j%.0s' $(seq $((200 - ${#dir} - 6)))).json
  local ways=(plain snapshots traced every environment paths json unrandomised
    memory-0 memory-1000 memory-10000 time-limits loud caches long-outputs)
  local start ms
  start=$(date +%s%N)
  for way in "${ways[@]}"; do
    local args=("${common[@]}") json=$dir/$way.json pre=() trace=$dir/$way.trace
    [ "$way" = long-outputs ] && trace=$libs.trace
    [ "$way" = plain ] || [ "$way" = snapshots ] || args+=(--hash-trace "$trace")
    case $way in
      snapshots) args+=(--snapshot "10000:$dir/a.png" --snapshot "20000:$dir/b.png") ;;
      every) args+=(--hash-every 1) ;;
      environment) pre=(env "BWHOST_DUMMY=$(printf 'e%.0s' $(seq 4096))") ;;
      paths)
        args=("${args[@]/$build\/modules/$libs}")
        args+=(--game-dir "$dir/games-elsewhere") ;;
      json) json=$long ;;
      memory-*) args+=(--memory-limit "${way#memory-}") ;;
      time-limits) args=("${args[@]/3600000:10000000/100000:1,200000:22}") ;;
      loud)
        local kept=() a
        for a in "${args[@]}"; do [ "$a" = --quiet ] || kept+=("$a"); done
        args=("${kept[@]}") ;;
      caches) mkdir -p "$dir/caches"; args+=(--keep-caches "$dir/caches") ;;
      long-outputs) args+=(--snapshot "10000:$libs.a.png") ;;
      unrandomised)
        if ! setarch -R true 2> "$dir/setarch.err"; then
          echo "$2: bwhost under setarch -R skipped: $(cat "$dir/setarch.err")"
          continue
        fi
        pre=(setarch -R) ;;
    esac
    if ! "${pre[@]}" "$build/bin/bwhost" "${args[@]}" --json "$json" > "$dir/$way.out" 2>&1; then
      echo "$2 ($way): bwhost failed:"
      cat "$dir/$way.out"
      failed=1
      continue
    fi
    course_json "$json" > "$dir/$way.norm"
    if ! cmp -s "$dir/plain.norm" "$dir/$way.norm"; then
      echo "$2: DIFFERS $way from plain:"
      diff "$dir/plain.norm" "$dir/$way.norm" | head -n 12 | sed 's/^/  /'
      failed=1
    fi
    if [ -f "$trace" ] && [ "$way" != traced ] && ! cmp -s "$dir/traced.trace" "$trace"; then
      echo "$2: DIFFERS $way from traced: $(cmp "$dir/traced.trace" "$trace" | head -n1)"
      failed=1
    fi
  done
  ms=$((($(date +%s%N) - start) / 1000000))
  printf '%s: %s frames, %s ways compared (%s s)\n' "$2" "$(sed -n 's/^  "frames": \([0-9]*\),/\1/p' "$dir/plain.norm")" \
    "${#ways[@]}" "$((ms / 1000))"
}

for name in "${expanded[@]}"; do
  case $name in
    course-tarnwheel-bramix) course zerg:Tarnwheel.so "$name"; continue ;;
    course-ostrevan-bramix) course terran:OstrevanModule.so "$name"; continue ;;
  esac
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
