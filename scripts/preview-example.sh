#!/usr/bin/env bash
# Builds Tolv and previews the shipped example the way the preview service does: the preview
# host loads the Tolv.qlgenerator bundle, asks its generator for the page of the document and
# writes it out.
# Usage: scripts/preview-example.sh [DOCUMENT]   (default examples/every-feature.md)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
document=${1:-examples/every-feature.md}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target tolv_preview tolv_converter
mkdir -p out
page="out/$(basename "${document%.*}").html"
./build/bin/tolv-preview "$document" -o "$page"
echo "Preview of $document written to $(pwd)/$page"
echo "Open it in a browser, e.g.: chromium $(pwd)/$page"
