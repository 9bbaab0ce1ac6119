#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program alone (no tests, no
# benchmarks) into build/, and starts Vestrolo. Without a graphical display
# (over ssh, say) it builds all the same, then says so and ends with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build vestrolo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built ./build/vestrolo. Vestrolo needs a graphical display to run (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  exit 1
fi
exec ./build/vestrolo
