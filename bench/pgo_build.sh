#!/bin/sh
# bench/pgo_build.sh BUILD_DIR [cmake options...]
# Builds the converter with profile-guided and link-time optimisation in BUILD_DIR: first an
# instrumented build, which converts the documents of the repository's tests, fuzz seeds and
# notes (never the benchmark corpus of compare.py, which holds examples/ and /usr/share/doc) in
# the main formats, then the build that uses the profile. Both in one folder: GCC finds the
# profile of an object by its path.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$1
shift
profile="$build/pgo-profile"
rm -rf "$profile"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLV_BUILD_TESTS=OFF \
    -DTOLV_PGO=generate -DTOLV_PGO_DIR="$profile" "$@" >/dev/null
cmake --build "$build" -j6 --target tolv_converter
find "$source_dir/tests" "$source_dir/fuzz/corpus/markdown" "$source_dir/docs" "$source_dir/README.md" \
    -type f \( -name '*.md' -o -name '*.txt' -o -path '*/fuzz/corpus/markdown/*' \) | sort |
while read -r document; do
    for options in "" "-t text" "-t opml" "--compatibility" "--no-smart"; do
        # shellcheck disable=SC2086
        "$build/bin/tolv" $options "$document" >/dev/null 2>&1 || true
    done
done
cmake -S "$source_dir" -B "$build" -DTOLV_PGO=use "$@" >/dev/null
cmake --build "$build" -j6 --target tolv_converter tolv_pathological_input
