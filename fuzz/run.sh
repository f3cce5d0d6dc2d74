#!/bin/sh
# fuzz/run.sh TARGET SECONDS [libFuzzer options]
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs tolv_fuzz_TARGET (markdown, metadata, input_reader, text_ranges, lsp_messages ...) for SECONDS seconds, starting from
# the committed seeds. New inputs go to build-fuzz/corpus-TARGET, faults to build-fuzz/artifacts/;
# copy an input that found a fault into fuzz/regressions/TARGET/ once the fault is fixed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build="$source_dir/build-fuzz"
target=${1:?usage: $0 markdown|metadata|input_reader|text_ranges SECONDS}
seconds=${2:?usage: $0 markdown|metadata|input_reader|text_ranges SECONDS}
shift 2
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLV_FUZZ=ON -DTOLV_BUILD_BENCH=OFF -DTOLV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j6 --target "tolv_fuzz_$target"
mkdir -p "$build/corpus-$target" "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$build/fuzz/tolv_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=8192 -artifact_prefix="$build/artifacts/$target-" "$@" \
    "$build/corpus-$target" "$here/corpus/$target" "$here/regressions/$target"
