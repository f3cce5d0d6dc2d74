#!/bin/sh
# fuzz/run.sh TARGET|all SECONDS [libFuzzer options]
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs tolv_fuzz_TARGET (markdown, metadata, input_reader, text_ranges, lsp_messages ...),
# or each target in turn for "all", for SECONDS seconds, starting from the committed seeds.
# New inputs go to build-fuzz/corpus-TARGET, faults to build-fuzz/artifacts/; copy an input
# that found a fault into fuzz/regressions/TARGET/ once the fault is fixed.
# A run fails when the target finds a fault, and also when it reports no coverage: a target
# whose code was built without the fuzzer's instrumentation learns nothing and proves nothing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build="$source_dir/build-fuzz"
usage="usage: $0 TARGET|all SECONDS [libFuzzer options]"
target=${1:?$usage}
seconds=${2:?$usage}
shift 2
# Every target named in fuzz/CMakeLists.txt's TOLV_FUZZ_TARGETS list.
targets=$(awk '/^set\(TOLV_FUZZ_TARGETS/ { on = 1; sub(/^set\(TOLV_FUZZ_TARGETS/, "") }
    on { line = $0; if (sub(/\).*/, "", line)) { print line; exit } print line }' "$here/CMakeLists.txt")
[ "$target" = all ] || targets=$target
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLV_FUZZ=ON -DTOLV_BUILD_BENCH=OFF -DTOLV_BUILD_TESTS=OFF >/dev/null
mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one target, its output shown and kept in build-fuzz/logs/TARGET.log; answers its status.
run_target() {
    name=$1
    shift
    log="$build/logs/$name.log"
    mkdir -p "$build/corpus-$name"
    regressions="$here/regressions/$name"
    [ -d "$regressions" ] || regressions=""
    set +e
    { "$build/fuzz/tolv_fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=8192 -artifact_prefix="$build/artifacts/$name-" "$@" \
        "$build/corpus-$name" "$here/corpus/$name" ${regressions:+"$regressions"} 2>&1
      echo $? >"$log.status"; } | tee "$log"
    status=$(cat "$log.status")
    set -e
    # libFuzzer's status lines read "#N <event> cov: C ft: F ..."; the last one holds the most.
    coverage=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$log" | tail -n 1)
    features=$(sed -n 's/.* ft: \([0-9]*\) .*/\1/p' "$log" | tail -n 1)
    if [ -z "$coverage" ] || [ "$coverage" -eq 0 ] || grep -q "no interesting inputs" "$log"; then
        echo "run.sh: $name reported no coverage: its code is not instrumented (see $log)"
        return 1
    fi
    if [ "$status" -ne 0 ]; then
        echo "run.sh: $name failed with status $status (see $log)"
        return 1
    fi
    echo "run.sh: $name reached cov: $coverage ft: ${features:-0} in $seconds s"
}

failed=""
for name in $targets; do
    cmake --build "$build" -j6 --target "tolv_fuzz_$name"
    run_target "$name" "$@" || failed="$failed $name"
done
if [ -n "$failed" ]; then
    echo "run.sh: failed:$failed"
    exit 1
fi
