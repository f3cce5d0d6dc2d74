#!/usr/bin/env bash
# Builds Tolv and converts the shipped example to a complete HTML page.
# Usage: scripts/preview-example.sh [DOCUMENT]   (default examples/every-feature.md)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
document=${1:-examples/every-feature.md}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target tolv_converter
mkdir -p out
page="out/$(basename "${document%.*}").html"
./build/bin/tolv --full -o "$page" "$document"
echo "Converted $document to $(pwd)/$page"
