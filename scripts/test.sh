#!/usr/bin/env bash
# Installs the dependencies, builds, starts the Firebird server and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/start-firebird.sh"
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j2
