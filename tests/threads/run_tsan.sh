#!/bin/sh
# tests/threads/run_tsan.sh: builds the library and the thread test with ThreadSanitizer
# (TOLV_TSAN, clang) in build-tsan/ and runs it; any data race fails the run.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build="$source_dir/build-tsan"
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLV_TSAN=ON -DTOLV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j6 --target tolv_tests_threads
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/tests/threads/tolv_tests_threads"
