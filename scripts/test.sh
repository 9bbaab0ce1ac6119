#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with warnings as errors, and runs every
# test through CTest (under the offscreen platform, which CTest sets): once
# on SQLite, then once more on a throw-away PostgreSQL cluster of its own,
# which is stopped and removed afterwards; on that cluster the suites that
# save run once more with the desks logged in as the desk role that
# vestrolo --setup-server makes (all but those that make indexes and
# triggers of their own, and the failover round, which has its own pair);
# then the suites of the store's connections and of a desk once more on a
# cluster reached over TCP with TLS.
set -euo pipefail
cd "$(dirname "$0")/.."
VESTROLO_WERROR=1 bash scripts/setup.sh build-tests
root=$(pwd)
cd build-tests

status=0
echo "== every suite on SQLite"
env -u VESTROLO_TEST_POSTGRES ctest --output-on-failure -j"$(nproc)" --timeout 900 || status=1

echo "== every suite on PostgreSQL"
cluster=$(bash "$root/scripts/pgcluster.sh" start)
folder=$(sed -n 1p <<<"$cluster")
trap 'bash "$root/scripts/pgcluster.sh" stop "$folder"' EXIT
VESTROLO_TEST_POSTGRES=$(sed -n 2p <<<"$cluster") \
  ctest --output-on-failure -j"$(nproc)" --timeout 900 --exclude-regex '^(layering|filesize|licence|desktopentry)$' || status=1

echo "== the saving suites on PostgreSQL as the desk role"
VESTROLO_TEST_DESK_ROLE=1 VESTROLO_TEST_POSTGRES=$(sed -n 2p <<<"$cluster") \
  ctest --output-on-failure -j"$(nproc)" --timeout 900 \
  --exclude-regex '^(layering|filesize|licence|desktopentry|desk\.tst_checkout|desk\.tst_serverrestart|store\.tst_store|store\.tst_failover|store\.tst_serverlinks|widgets\..*|help\..*|output\..*)$' ||
  status=1
bash "$root/scripts/pgcluster.sh" stop "$folder"

echo "== the server's connections, the store and the desk over TLS"
cluster=$(bash "$root/scripts/pgcluster.sh" start --tls)
folder=$(sed -n 1p <<<"$cluster")
VESTROLO_TEST_POSTGRES=$(sed -n 2p <<<"$cluster") \
  ctest --output-on-failure -j"$(nproc)" --timeout 900 \
  --tests-regex '^(store\.tst_(store|serverlinks)|desk\.tst_(checkin|checkout|serverrestart)|shell\.tst_program)$' || status=1
exit "$status"
