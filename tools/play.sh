#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and plays a match on the shipped
# default map. Until the host exists it prints what the game API layer has instead.
# BW_JOBS overrides the parallelism (default: the machine's core count).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=${BW_JOBS:-$(nproc)}
cmake -S . -B build
cmake --build build -j "$jobs"

if [ -x build/bin/bwhost ]; then
  exec build/bin/bwhost "$@"
fi
echo "The match host is not built yet; the game API layer has:"
build/bin/bwinfo
for type in Zerg_Lurker Terran_Siege_Tank_Siege_Mode Protoss_Carrier; do
  echo
  build/bin/bwinfo "$type"
done
