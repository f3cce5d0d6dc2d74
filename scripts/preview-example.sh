#!/usr/bin/env bash
# Builds Tolv and previews a document the way the preview service does: the preview host loads
# the Tolv.qlgenerator bundle, asks its generator for the page of the document and writes it.
# Usage: scripts/preview-example.sh [DOCUMENT]   (default: the shipped examples/every-feature.md)
# DOCUMENT is taken relative to the folder the script is called from; the page is written to
# out/ in that folder.
set -euo pipefail

caller=$(pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if (($# > 1)); then
  echo "usage: $0 [DOCUMENT]" >&2
  exit 2
fi
if (($# == 1)); then
  case $1 in
    /*) document=$1 ;;
    *) document=$caller/$1 ;;
  esac
else
  document=$source_dir/examples/every-feature.md
fi
if [[ ! -f $document || ! -r $document ]]; then
  echo "preview-example: cannot read the document $document" >&2
  exit 1
fi

bash "$source_dir/scripts/install-deps.sh"
cmake -S "$source_dir" -B "$source_dir/build" -G Ninja >/dev/null
cmake --build "$source_dir/build" -j "$(nproc)" --target tolv_preview tolv_converter

mkdir -p "$caller/out"
name=$(basename "$document")
page="$caller/out/${name%.*}.html"
"$source_dir/build/bin/tolv-preview" "$document" -o "$page"
if [[ ! -s $page ]]; then
  echo "preview-example: the preview of $document is empty ($page)" >&2
  exit 1
fi
echo "Preview of $document written to $page"

# How to look at it with what this machine has.
for browser in xdg-open chromium chromium-browser firefox google-chrome; do
  if command -v "$browser" >/dev/null 2>&1; then
    echo "Open it with: $browser '$page'"
    if [[ $browser == chromium* ]]; then
      echo "(without a display: $browser --headless --screenshot=\"$caller/out/preview.png\" '$page')"
    fi
    exit 0
  fi
done
echo "No browser is installed here; open file://$page in a browser on this machine, or install"
echo "one with: apt-get install chromium"
