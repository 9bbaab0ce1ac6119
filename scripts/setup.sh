#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what this machine lacks to build Vestrolo (Debian packages only),
# then configures the build folder given and builds the targets given (every
# target when none is named).
#
#   bash scripts/setup.sh BUILD_FOLDER [TARGET...]
#
# VESTROLO_WERROR=1 turns warnings into errors; VESTROLO_CMAKE_ARGS adds
# configure options. Each folder keeps its own settings, so that the
# program's build and the tests' build never rebuild each other.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: setup.sh BUILD_FOLDER [TARGET...]}"
shift

# To build: the compiler, Qt 6 (with PrintSupport, in qt6-base-dev, and
# Charts), SQLite, libsodium and libxlsxwriter, which links zlib (its
# pkg-config file names -lz, but libxlsxwriter-dev does not bring zlib1g-dev).
build_packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-charts-dev libsqlite3-dev
                libsodium-dev libxlsxwriter-dev zlib1g-dev libpq-dev)
# To run: the screens' Chinese font, the font printed documents embed
# (WenQuanYi Micro Hei: its text reads back from a PDF as written), Qt's
# platform plugins, its SQLite driver and Chinese texts for its own print and
# file dialogs, and the libraries for charts and XLSX files.
runtime_packages=(qt6-qpa-plugins libqt6sql6-sqlite libqt6printsupport6 libqt6charts6 libxlsxwriter4
                  qt6-translations-l10n fonts-noto-cjk fonts-wqy-microhei)
# To test: reading printed PDFs back as text and pictures, and XLSX files.
test_packages=(poppler-utils unzip)
packages=("${build_packages[@]}" "${runtime_packages[@]}" "${test_packages[@]}")
# A house on a database server: Qt's PostgreSQL driver, and the server
# itself for the tests' throw-away cluster.
packages+=(libqt6sql6-psql postgresql)
# The certificates of the tests' cluster reached over TLS.
packages+=(openssl)
# The benchmarks count instructions under callgrind (its header and the tool)
packages+=(valgrind)
# Making the Debian package (dpkg-shlibdeps names the libraries' packages)
# and checking its desktop menu entry and its AppStream metadata.
packages+=(dpkg-dev file desktop-file-utils appstream)
# One query for every package: a second's worth of single queries adds up.
# dpkg-query fails when it knows a package not at all, as on a new machine.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null | awk '$1 == "ii" {print $2}' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -n "${VESTROLO_WERROR:-}" ] && options+=(-DVESTROLO_WERROR="$([ "$VESTROLO_WERROR" = 1 ] && echo ON || echo OFF)")
# shellcheck disable=SC2206
[ -n "${VESTROLO_CMAKE_ARGS:-}" ] && options+=($VESTROLO_CMAKE_ARGS)
# Configuring takes seconds: it runs when the folder has no cache yet or an
# option differs from what its cache holds. Changes to the CMake files are
# picked up by the build itself, which configures again when they changed.
configured() {
  local cache="$build/CMakeCache.txt" option name
  local -A wanted # an option given twice counts as cmake counts it: the last one
  [ -f "$cache" ] || return 1
  # A first configure that failed leaves a cache but nothing to build with.
  [ -f "$build/Makefile" ] || [ -f "$build/build.ninja" ] || return 1
  for option in "${options[@]}"; do
    [[ $option =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || return 1
    wanted[${BASH_REMATCH[1]}]=${BASH_REMATCH[3]}
  done
  for name in "${!wanted[@]}"; do
    grep -qxF "${wanted[$name]}" <<<"$(sed -n "s/^$name:[A-Z]*=//p" "$cache")" || return 1
  done
}
configured || cmake -S . -B "$build" "${options[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
