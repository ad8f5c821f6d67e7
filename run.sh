#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the simulated unit. Without a display
# it renders the editor to a screenshot instead and says where.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j2 --target zeltra zeltra-cli zeltra-sim

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/zeltra --device sim
fi
shot="$PWD/zeltra-screenshot.png"
QT_QPA_PLATFORM=offscreen build/app/zeltra --device sim --screenshot "$shot"
echo "No display: the editor, connected to the simulated unit, is rendered to $shot"
