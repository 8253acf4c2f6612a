#!/usr/bin/env bash
# Configures and builds Kompendo into BUILD_DIR (default: build/ in the project): the targets
# named, or everything (tests and benchmarks included).
#
#   scripts/build.sh [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
targets=()
if [[ $# -gt 0 ]]; then
    targets=(--target "$@")
fi
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
