#!/bin/sh
# Installs what is needed, builds (warnings are errors), and runs every test on both database engines; then
# runs the logic and database tests again in a second build with the address and undefined-behaviour
# sanitizers (skip that part with VORNIK_SKIP_SANITIZERS=1).
set -e
cd "$(dirname "$0")"
scripts/deps.sh
VORNIK_CMAKE_ARGS="-DVORNIK_WERROR=ON" scripts/build.sh
scripts/pg-test-cluster.sh ctest --test-dir build --output-on-failure -j2
[ "${VORNIK_SKIP_SANITIZERS:-0}" = 1 ] && exit 0
BUILD_DIR=build-sanitize VORNIK_CMAKE_ARGS="-DVORNIK_WERROR=ON -DVORNIK_SANITIZE=ON" scripts/build.sh
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    exec scripts/pg-test-cluster.sh ctest --test-dir build-sanitize -L "logic|db" --output-on-failure -j2
