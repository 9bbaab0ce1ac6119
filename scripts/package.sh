#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program for release into
# build-package/ (no tests, no benchmarks) and makes the Debian package
# build-package/vestrolo_<version>-1_<arch>.deb, which installs with
# `sudo apt install ./build-package/vestrolo_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
VESTROLO_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DVESTROLO_TESTS=OFF -DVESTROLO_BENCH=OFF" \
  bash scripts/setup.sh build-package vestrolo
cd build-package
cpack
