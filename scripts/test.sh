#!/usr/bin/env bash
# Configures, builds and runs every test: a normal build with warnings as errors (g++), the
# same under AddressSanitizer and UndefinedBehaviorSanitizer, and a clang build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh chromium

echo "== house style (clang-format, .clang-format)"
# Every C and C++ file the repository holds, as committed; a file out of style is named with
# the lines clang-format would change.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
  echo "not a git checkout: the style check needs the list of committed files; skipped"
fi

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DTOLV_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

echo "== g++ build and tests"
run_suite build -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
echo "== sanitizer build and tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
# AddressSanitizer makes every stack frame several times larger (redzones around each local),
# so the nesting tests, which go to the engine's depth bound on the main thread's stack, get a
# stack that many times the usual 8 MiB.
ulimit -s 65536 2>/dev/null || ulimit -s unlimited 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-sanitize -DTOLV_SANITIZE=ON -DTOLV_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
echo "== clang build and tests"
run_suite build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTOLV_BUILD_BENCH=OFF
