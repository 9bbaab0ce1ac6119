#!/usr/bin/env bash
# Installs what this machine lacks to build Vestrolo (Debian packages only),
# then configures and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# To build: the compiler, Qt 6 (with PrintSupport, in qt6-base-dev, and
# Charts), SQLite, libsodium and libxlsxwriter.
build_packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-charts-dev libsqlite3-dev
                libsodium-dev libxlsxwriter-dev)
# To run: the screens' Chinese font, the font printed documents embed
# (WenQuanYi Micro Hei: its text reads back from a PDF as written), Qt's
# platform plugins, its SQLite driver and Chinese texts for its own print and
# file dialogs, and the libraries for charts and XLSX files.
runtime_packages=(qt6-qpa-plugins libqt6sql6-sqlite libqt6printsupport6 libqt6charts6 libxlsxwriter4
                  qt6-translations-l10n fonts-noto-cjk fonts-wqy-microhei)
# To test: reading printed PDFs back as text and pictures, and XLSX files.
test_packages=(poppler-utils unzip)
packages=("${build_packages[@]}" "${runtime_packages[@]}" "${test_packages[@]}")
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

werror=OFF
[ "${VESTROLO_WERROR:-0}" = 1 ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTROLO_WERROR="$werror" >/dev/null
cmake --build build -j"$(nproc)"
