#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and every suite with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every suite there,
# on SQLite and then on a throw-away PostgreSQL cluster, as scripts/test.sh
# does. A leak, an invalid access or undefined behaviour ends the test that
# met it with the sanitizer's report.
#
#   bash scripts/sanitize.sh [CTEST_ARGS...]     e.g. -R desk
set -euo pipefail
cd "$(dirname "$0")/.."
VESTROLO_CMAKE_ARGS="-DVESTROLO_SANITIZE=address,undefined -DVESTROLO_BENCH=OFF" bash scripts/setup.sh build-sanitize
root=$(pwd)
cd build-sanitize

# Every leak is reported, the libraries' included: none is known.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
echo "== every suite on SQLite, sanitized"
env -u VESTROLO_TEST_POSTGRES ctest --output-on-failure -j"$(nproc)" --timeout 1800 "$@" || status=1

echo "== every suite on PostgreSQL, sanitized"
cluster=$(bash "$root/scripts/pgcluster.sh" start)
folder=$(sed -n 1p <<<"$cluster")
trap 'bash "$root/scripts/pgcluster.sh" stop "$folder"' EXIT
VESTROLO_TEST_POSTGRES=$(sed -n 2p <<<"$cluster") \
  ctest --output-on-failure -j"$(nproc)" --timeout 1800 --exclude-regex '^(layering|filesize|licence|desktopentry)$' "$@" || status=1
exit "$status"
