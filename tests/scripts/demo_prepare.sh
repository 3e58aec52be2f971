#!/usr/bin/env bash
# scripts/demo --prepare in a copy of the tree whose setup and build only record what they were
# asked: the demo builds the programs it starts, not the tests and benchmarks, and makes run/.
set -euo pipefail
src=$1
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scripts" "$tmp/build/tools"
cp "$src/scripts/demo" "$tmp/scripts/"
cp -r "$src/demo" "$src/db" "$tmp/"
printf '#!/bin/sh\nexit 0\n' > "$tmp/scripts/setup"
printf '#!/bin/sh\necho "$*" > "%s/asked"\n' "$tmp" > "$tmp/scripts/build"
printf '#!/bin/sh\n: > "$1"\n' > "$tmp/build/tools/jetwrite"
chmod +x "$tmp/scripts/"* "$tmp/build/tools/jetwrite"

(cd "$tmp" && scripts/demo --prepare >/dev/null)

asked=$(cat "$tmp/asked")
[ "$asked" = "kelvora jetwrite" ] || { echo "the demo asked the build for: '${asked:-everything}'"; exit 1; }
for f in run/DM_01.db run/Sirket.MDB run/Kelvora.INI run/Adisyon.frf; do
  [ -e "$tmp/$f" ] || { echo "no $f after --prepare"; exit 1; }
done
echo "the demo builds: $asked"
