#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages that are missing; does nothing (and
# needs no network) when all are there. When the package lists cannot be fetched it says so
# first, then shows apt-get's own messages.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while read -r package; do
  [ -n "$package" ] || continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done < tools/debian-packages

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "Missing Debian packages (${missing[*]}); run this as root to install them." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# apt-get update ends with 0 even when no list could be fetched: its warnings tell.
update_log=$(mktemp)
trap 'rm -f "$update_log"' EXIT
if ! "${sudo[@]}" apt-get update -q >"$update_log" 2>&1 ||
  grep -Eq '^(W|E): (Failed to fetch|Some index files failed to download)' "$update_log"; then
  echo "install-deps.sh: the package lists cannot be fetched: no network, or the package" \
    "mirrors (/etc/apt/sources.list*) cannot be reached. Without them these packages may not" \
    "install: ${missing[*]}. apt-get said:" >&2
fi
cat "$update_log"
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
