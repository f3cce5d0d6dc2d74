#!/usr/bin/env bash
# bench/lsp/run.sh [BUILD_DIR]: the language server while a writer types, beside VS Code's
# Markdown server (npm vscode-markdown-languageserver) in the same run.
# Documents: a book of 100 KB and of 1 MB, and 1 MB of prose referencing one note throughout
# (bench/lsp/book_document.py). For each, both servers take bursts of 50 keystrokes at 30 ms
# (bench/lsp/lsp_bench.mjs); the figures are milliseconds from a keystroke to its answer.
# Set LSP_BENCH_KEYSTROKES / LSP_BENCH_INTERVAL to change the burst, and LSP_BENCH_BEFORE to
# an earlier build folder to time its tolv-doc in the same run ("tolv before").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
peers=${TOLV_LSP_PEERS:-/opt/tolv-mdls}
keystrokes=${LSP_BENCH_KEYSTROKES:-50}
interval=${LSP_BENCH_INTERVAL:-30}

command -v node >/dev/null || { echo "lsp bench: needs node (apt-get install nodejs npm)"; exit 2; }
if [ ! -d "$peers/node_modules/vscode-markdown-languageserver" ] || [ ! -d "$peers/node_modules/markdown-it" ]; then
  mkdir -p "$peers"
  (cd "$peers" && npm install --silent --no-audit --no-fund \
     vscode-markdown-languageserver@0.5.0 markdown-it@14)
fi
[ -x "$build/bin/tolv-doc" ] || { echo "lsp bench: no $build/bin/tolv-doc (build first)"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/book_document.py" book 100000 > "$work/book-100kb.md"
python3 "$here/book_document.py" book 1000000 > "$work/book-1mb.md"
python3 "$here/book_document.py" note-references 1000000 > "$work/note-references-1mb.md"

before=${LSP_BENCH_BEFORE:-}
for doc in book-100kb book-1mb note-references-1mb; do
  node "$here/lsp_bench.mjs" --server tolv --file "$work/$doc.md" \
    --tolv-doc "$build/bin/tolv-doc" --keystrokes "$keystrokes" --interval "$interval"
  if [ -n "$before" ]; then
    node "$here/lsp_bench.mjs" --server tolv --label "tolv before" --file "$work/$doc.md" \
      --tolv-doc "$before/bin/tolv-doc" --keystrokes "$keystrokes" --interval "$interval"
  fi
  TOLV_LSP_PEERS=$peers node "$here/lsp_bench.mjs" --server vscode --file "$work/$doc.md" \
    --keystrokes "$keystrokes" --interval "$interval"
done | python3 "$here/lsp_table.py"
