#!/usr/bin/env bash
# Builds the Debian packages (debian/) from a copy of the checkout, checks them with lintian
# (no error allowed; the warnings are shown), unpacks them into a scratch root (dpkg -x, no
# container, nothing installed on the machine) and uses what they hold: the installed tolv
# converts a document, makes a book through its private helper, tolv-doc and tolv-preview run,
# the man pages are there, and C programs build against the -dev package (pkg-config and
# CMake's find_package).
# Kept out of the ctest suite because it builds the project once more (about three minutes on
# two cores); .ci/run runs it after scripts/test.sh.
# Usage: scripts/test-debian-package.sh   (skips, status 0, without dpkg-dev and debhelper)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

for tool in dpkg-buildpackage dh lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (scripts/install-deps.sh installs it): package test skipped"
    exit 0
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== copy of the sources"
# The files git knows (committed or not), so that no build folder comes along.
mkdir "$work/tolv"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && tar --null -T - -cf -) | tar -x -C "$work/tolv"
else
  tar -C "$source_dir" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -x -C "$work/tolv"
fi

echo "== dpkg-buildpackage -us -uc -b"
(cd "$work/tolv" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; echo "FAIL: the package build"; exit 1; }
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for package in libtolv4 libtolv-dev tolv; do
  [ -f "$work/${package}_${version}_${arch}.deb" ] || { echo "FAIL: no $package package"; exit 1; }
done

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$work/tolv_${version}_${arch}.changes" |
  tee "$work/lintian.log" || { echo "FAIL: lintian reports errors"; exit 1; }

echo "== the packages' relations"
depends=$(dpkg-deb -f "$work/tolv_${version}_${arch}.deb" Depends)
grep -q 'libtolv4 (>= ' <<<"$depends" || { echo "FAIL: tolv depends on: $depends"; exit 1; }
dev_depends=$(dpkg-deb -f "$work/libtolv-dev_${version}_${arch}.deb" Depends)
grep -q "libtolv4 (= $version)" <<<"$dev_depends" ||
  { echo "FAIL: libtolv-dev depends on: $dev_depends"; exit 1; }

echo "== unpacked into a scratch root"
root=$work/root
for package in libtolv4 libtolv-dev tolv; do
  dpkg -x "$work/${package}_${version}_${arch}.deb" "$root"
done
libdir=$root/usr/lib/$multiarch
for file in "$libdir/libtolv.so.4" "$libdir/libtolv.so" "$root/usr/include/tolv/tolv.h" \
  "$libdir/pkgconfig/tolv.pc" "$libdir/cmake/Tolv/TolvConfig.cmake" \
  "$root/usr/share/man/man1/tolv.1.gz" "$root/usr/share/man/man1/tolv-doc.1.gz" \
  "$root/usr/share/man/man1/tolv-preview.1.gz" "$root/usr/share/man/man7/tolv-syntax.7.gz" \
  "$libdir/tolv/tolv-services-export" "$libdir/tolv/Tolv.qlgenerator/Contents/Resources/tolv.css"; do
  [ -e "$file" ] || { echo "FAIL: the packages hold no ${file#"$root"}"; exit 1; }
done

# The library is looked for where the system keeps it; in the scratch root the loader is told.
export LD_LIBRARY_PATH=$libdir
printf 'Title: Packaged\n\n# A heading\n\nSome *text*[^n].\n\n[^n]: A note.\n' >"$work/doc.md"
"$root/usr/bin/tolv" "$work/doc.md" -o "$work/doc.html"
grep -q '<em>text</em>' "$work/doc.html" && grep -q '<title>Packaged</title>' "$work/doc.html" ||
  { echo "FAIL: the installed tolv converted wrongly"; cat "$work/doc.html"; exit 1; }
"$root/usr/bin/tolv" -t epub -o "$work/doc.epub" "$work/doc.md"
[ "$(head -c 58 "$work/doc.epub" | tail -c 28)" = "mimetypeapplication/epub+zip" ] ||
  { echo "FAIL: the installed tolv made no book"; exit 1; }
"$root/usr/bin/tolv-doc" --version >/dev/null
"$root/usr/bin/tolv-preview" "$work/doc.md" -o "$work/page.html"
grep -q '</html>' "$work/page.html" || { echo "FAIL: the installed tolv-preview"; exit 1; }

echo "== C programs built against libtolv-dev (pkg-config, find_package)"
export PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root
cc -std=c11 -Wall -Wextra -Werror "$source_dir/tests/install/consumer/convert.c" -o "$work/convert" \
  $(pkg-config --cflags --libs tolv)
"$work/convert" | grep -q '<em>world</em>' || { echo "FAIL: the pkg-config consumer"; exit 1; }
# The CMake package finds its prefix from its own folder, so the scratch root serves as one.
cmake -S "$source_dir/tests/install/consumer" -B "$work/consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/convert" | grep -q '<em>world</em>' || { echo "FAIL: the find_package consumer"; exit 1; }

warnings=$(grep -c '^W: ' "$work/lintian.log" || true)
echo "package test passed in ${SECONDS} s ($warnings lintian warnings)"
