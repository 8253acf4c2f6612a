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
# its guardian restarts it, and a test caught by that is run once more. Every test that needed
# the second run is named at the end, so that a test that is flaky for another reason shows.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j2 --repeat until-pass:2 2>&1 | tee "$log" || status=$?
failed_once=$(sed -nE 's/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: ([^ ]+) .*\*\*\*.*/\2/p' "$log" | sort -u)
failed_twice=$(sed -n '/^The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) .*/\1/p' | sort -u)
rerun=$(comm -23 <(printf '%s\n' $failed_once) <(printf '%s\n' $failed_twice) | sed '/^$/d')
echo
if [[ -n $rerun ]]; then
    echo "Passed only when run a second time:"
    printf '  %s\n' $rerun
else
    echo "No test needed a second run."
fi
exit "$status"
