#!/bin/sh
# bench/run.sh [compare|pathological|all] [options for the script]
# Installs the peer converters when they are missing, builds tolv optimised in build-bench/
# (with profile-guided and link-time optimisation, bench/pgo_build.sh)
# and runs the side-by-side comparison (compare.py), the pathological suite (pathological.py)
# or both.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build="$source_dir/build-bench"
what=${1:-all}
[ $# -gt 0 ] && shift

missing=""
command -v cmark >/dev/null || missing="$missing cmark"
command -v markdown >/dev/null || missing="$missing discount"
[ -x /usr/bin/time ] || missing="$missing time"
pkg-config --exists md4c-html 2>/dev/null || missing="$missing libmd4c-dev libmd4c-html0-dev"
if [ -n "$missing" ]; then
    if [ "$(id -u)" = 0 ]; then apt-get install -y $missing; else sudo apt-get install -y $missing; fi
fi

# The release build: profile-guided and link-time optimised (TOLV_BENCH_PGO=0 for a plain one).
if [ "${TOLV_BENCH_PGO:-1}" = 1 ]; then
    sh "$here/pgo_build.sh" "$build"
else
    cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLV_BUILD_TESTS=OFF \
        -DTOLV_PGO= >/dev/null
fi
cmake --build "$build" -j6 --target tolv_converter tolv_bench_md4c tolv_pathological_input

case "$what" in
    compare) python3 "$here/compare.py" --tolv "$build/bin/tolv" --md4c "$build/bench/tolv_bench_md4c" "$@" ;;
    pathological) python3 "$here/pathological.py" --build "$build" --cmark "$(command -v cmark)" "$@" ;;
    all)
        python3 "$here/compare.py" --tolv "$build/bin/tolv" --md4c "$build/bench/tolv_bench_md4c"
        python3 "$here/pathological.py" --build "$build" --cmark "$(command -v cmark)" ;;
    *) echo "usage: $0 [compare|pathological|all] [options]" >&2; exit 2 ;;
esac
