#!/usr/bin/env bash
# The names libtolv exports are those debian/libtolv4.symbols lists, no more and no fewer: the
# package build fails on any difference (dpkg-gensymbols -c4), and this says so in the suite,
# before anyone builds a package. A name added to the library goes into the symbols file with
# the version that first has it.
# Usage: debian_symbols_test.sh LIBRARY SYMBOLS_FILE
set -euo pipefail
library=$1 symbols=$2
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
listed=$(sed -n 's/^ \([A-Za-z_][A-Za-z0-9_]*\)@Base .*/\1/p' "$symbols" | sort)
if [ "$exported" != "$listed" ]; then
  echo "FAIL: $library exports other names than $symbols lists (< exported, > listed):"
  diff <(echo "$exported") <(echo "$listed") | grep '^[<>]'
  exit 1
fi
echo "$(wc -l <<<"$exported") exported names, all in the symbols file"
