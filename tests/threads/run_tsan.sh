#!/bin/sh
# tests/threads/run_tsan.sh: builds the library, the thread test and the document tests with
# ThreadSanitizer (TOLV_TSAN, clang) in build-tsan/ and runs the tests that use threads; any
# data race fails the run.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build="$source_dir/build-tsan"
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLV_TSAN=ON -DTOLV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j6 --target tolv_tests_threads tolv_tests_document
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$build/tests/threads/tolv_tests_threads"
# The document's sync map and statistics, claimed and published from eight threads at once.
"$build/tests/document/tolv_tests_document" --gtest_filter='SyncMapTest.*:*Thread*'
