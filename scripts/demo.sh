#!/usr/bin/env bash
# Runs the client on the demo client folder <build>/demo-data.
# Usage: scripts/demo.sh [build-dir]
# With a display the client opens its window and runs until it is closed;
# without one it runs headless for a few seconds and saves its last frame.
set -euo pipefail

build="${1:-build}"
client="$build/quorvane"
data="$build/demo-data"

if [[ ! -x "$client" ]]; then
  echo "demo: $client is missing; build first (make build)" >&2
  exit 1
fi
mkdir -p "$data"

# The demo world: written by the generator when missing or older than it.
generator="$build/tools/demodata/quorvane-demodata"
if [[ -x "$generator" && ( ! -f "$data/INIT/Graficos.ind" || "$generator" -nt "$data/INIT/Graficos.ind" ) ]]; then
  "$generator" "$data"
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$client" --data-dir "$data"
fi

shot="$build/demo.png"
echo "demo: no display; running headless, last frame in $shot"
"$client" --headless --frames 300 --data-dir "$data" --screenshot "$shot"
