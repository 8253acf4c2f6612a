#!/usr/bin/env bash
# Installs the dependencies, builds, starts the Firebird server and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The tests hand database folders to the server's user and start the server: they run as root.
if [[ $(id -u) -ne 0 ]]; then
    exec sudo --preserve-env=KOMPENDO_SYSDBA_PASSWORD,BUILD_DIR "$0" "$@"
fi
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/start-firebird.sh"
cd "${BUILD_DIR:-$root/build}"
# The Firebird 3.0 server from Debian now and then crashes inside ICU while opening a collation;
# its guardian restarts it, and a test caught by that is run once more.
ctest --output-on-failure -j2 --repeat until-pass:2
