#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test through CTest (under the offscreen platform, which CTest sets).
set -euo pipefail
cd "$(dirname "$0")/.."
VESTROLO_WERROR=1 bash scripts/setup.sh build-tests
cd build-tests
ctest --output-on-failure -j"$(nproc)" --timeout 900
