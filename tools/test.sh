#!/usr/bin/env bash
# Builds and runs every test twice: a normal build in build/ and an address plus
# undefined-behaviour sanitizer build in build-sanitize/. BW_JOBS overrides the parallelism
# (default: the machine's core count).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=${BW_JOBS:-$(nproc)}
for variant in normal sanitize; do
  if [ "$variant" = normal ]; then
    dir=build sanitize=OFF
  else
    dir=build-sanitize sanitize=ON
  fi
  echo "== $variant build ($dir) =="
  cmake -S . -B "$dir" -DBW_SANITIZE=$sanitize -DBW_TESTS=ON
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
done
echo "All tests passed (normal and sanitizer builds)."
