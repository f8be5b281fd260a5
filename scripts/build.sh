#!/bin/sh
# Configures and builds into build/ (or $BUILD_DIR). Extra CMake options come from $VORNIK_CMAKE_ARGS, for
# example "-DVORNIK_WERROR=ON" or "-DVORNIK_SANITIZE=ON".
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ -n "$VORNIK_CMAKE_ARGS" ]; then
    # shellcheck disable=SC2086
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $VORNIK_CMAKE_ARGS
fi
cmake --build "$BUILD_DIR" -j2
