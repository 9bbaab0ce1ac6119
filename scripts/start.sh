#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no
# benchmarks) into build/, and starts Vestrolo.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vestrolo needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  exit 1
fi
bash scripts/setup.sh build vestrolo
exec ./build/vestrolo
