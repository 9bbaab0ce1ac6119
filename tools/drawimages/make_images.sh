#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the picture generator and draws all of Vestrolo's pictures into
# images/ at the repository root.
#
# Needs: cmake, a C++20 compiler, qt6-base-dev, fonts-noto-cjk and
# ImageMagick (convert) for the one GIF.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${DRAWIMAGES_BUILD_DIR:-/tmp/drawimages-build}"
out="$repo/images"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel >/dev/null

mkdir -p "$out"
gif_src="Bgfl031.tmp.png"
"$build/drawimages" "$out" --gif-source "$gif_src" -platform offscreen

# Qt cannot write GIF: convert the drawn PNG with ImageMagick.
if command -v magick >/dev/null 2>&1; then
    im=(magick)
else
    im=(convert)
fi
"${im[@]}" "$out/$gif_src" "$out/Bgfl031.gif"
"${im[@]}" "$out/Bgfl031.tmp@2x.png" "$out/Bgfl031@2x.gif"
rm -f "$out/$gif_src" "$out/Bgfl031.tmp@2x.png"

echo "pictures in $out:"
ls -1 "$out"
ls -1 "$out"/hicolor/*/apps/*
