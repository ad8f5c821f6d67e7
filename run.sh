#!/usr/bin/env bash
# Installs what is missing, builds, and shows the link at work against the simulated unit.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j2 --target zeltra-cli zeltra-sim

cli=build/cli/zeltra-cli
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT

step() { printf '\n$ zeltra-cli %s\n' "$*"; "$cli" --device sim "$@"; }
step info
step set 100=1234 101=4321
step save "$demo/demo.vor"
ls -l "$demo/demo.vor"
step load "$demo/demo.vor"
step modes
