#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses the installation as others would: a C
# program built with pkg-config, one built with CMake's find_package, the installed tolv and
# the installed tolv-preview (which must find its libraries and the bundle by itself).
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libtolv.so' -print -quit)")
[ -n "$libdir" ] || { echo "FAIL: no libtolv.so installed"; exit 1; }

echo "== pkg-config consumers (the prefixed interface; the older names of tolv/compat.h)"
export PKG_CONFIG_PATH=$libdir/pkgconfig
for consumer in convert convert_compat; do
  cc -std=c11 -Wall -Wextra -Wpedantic -Werror "$source/tests/install/consumer/$consumer.c" \
    -o "$work/$consumer-pc" $(pkg-config --cflags --libs tolv) \
    -Wl,-rpath,"$(pkg-config --variable=libdir tolv)"
  "$work/$consumer-pc" | grep -q '<em>world</em>'
done

echo "== find_package consumers"
cmake -S "$source/tests/install/consumer" -B "$work/consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/convert" | grep -q '<em>world</em>'
"$work/consumer/convert_compat" | grep -q '<em>world</em>'

echo "== installed tolv"
printf '# Title\n\nSome *text*.\n' > "$work/doc.md"
"$prefix/bin/tolv" "$work/doc.md" | grep -q '<em>text</em>'
if ldd "$prefix/bin/tolv" | grep -Eq 'libicu|libxml2|libxslt|libzip|libtolv-services'; then
  echo "FAIL: tolv loads libraries a conversion does not use"; ldd "$prefix/bin/tolv"; exit 1
fi
# A book needs the services library, which the installed tolv finds in its private folder; the
# archive starts with the stored "mimetype" entry (its name and text at offset 30).
"$prefix/bin/tolv" -t epub -o "$work/doc.epub" "$work/doc.md"
[ "$(head -c 58 "$work/doc.epub" | tail -c 28)" = "mimetypeapplication/epub+zip" ] ||
  { echo "FAIL: the installed tolv made no book"; exit 1; }
# --embed-css reads the preview's style sheet from the installed bundle's resources.
"$prefix/bin/tolv" --embed-css "$work/doc.md" | grep -q -- '--tolv-text' ||
  { echo "FAIL: the installed tolv embeds no style sheet"; exit 1; }

echo "== installed tolv-preview"
"$prefix/bin/tolv-preview" "$source/examples/every-feature.md" -o "$work/page.html"
grep -q '</html>' "$work/page.html"
grep -q 'Resources/tolv.css\|<style' "$work/page.html"

echo "== man pages"
# Each installed program has its page, and the page names every option and subcommand the
# program's own help lists, so that a new option cannot go undocumented.
for program in tolv tolv-preview tolv-doc; do
  page=$(find "$prefix" -name "$program.1" -print -quit)
  [ -s "$page" ] || { echo "FAIL: no $program.1"; exit 1; }
  roff=$(sed 's/\\f[BIRP]//g; s/\\//g' "$page")
  help=$("$prefix/bin/$program" --help)
  names=$(printf '%s\n' "$help" | grep -oE '(^|[ ,])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u)
  if [ "$program" = tolv-doc ]; then
    names="$names $(printf '%s\n' "$help" | sed -n '/^Subcommands:/,/^Options:/p' |
      grep -E '^  [a-z]' | awk '{print $1}')"
  fi
  for name in $names; do
    grep -qE -- "(^|[^a-z-])$name([^a-z-]|$)" <<<"$roff" ||
      { echo "FAIL: $program.1 does not name $name"; exit 1; }
  done
done
page=$(find "$prefix" -path '*/man7/tolv-syntax.7' -print -quit)
[ -s "$page" ] || { echo "FAIL: no tolv-syntax.7 in man7"; exit 1; }
echo "install test passed"
