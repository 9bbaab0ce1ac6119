#!/usr/bin/env bash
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

packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite
          libsqlite3-dev libsodium-dev fonts-noto-cjk)
# A house on a database server: Qt's PostgreSQL driver, and the server
# itself for the tests' throw-away cluster.
packages+=(libqt6sql6-psql postgresql)
# Making the Debian package (dpkg-shlibdeps names the libraries' packages)
# and checking its desktop menu entry.
packages+=(dpkg-dev file desktop-file-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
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
cmake -S . -B "$build" "${options[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
