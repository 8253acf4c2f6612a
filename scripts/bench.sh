#!/usr/bin/env bash
# Builds bench/ in Release mode (folder build-bench, or BENCH_BUILD_DIR), runs every benchmark
# against its floor with data generated in a temporary folder, prints one table and saves it as
# bench/RESULTS.md. Every database is as delivered, forced writes on. BENCH_1M=1 adds the tiers of
# 1,000,000 documents and events. Ours and the floor run in turn, A B A B; the ratio is the median of the
# ratios of each pair. Set CMAKE_CXX_COMPILER_LAUNCHER=ccache to build through ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${BENCH_BUILD_DIR:-$source_dir/build-bench}
pairs=${BENCH_STARTUP_PAIRS:-15}

configure=(-S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release)
if [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER")
fi
# A build folder given in BENCH_BUILD_DIR that is configured already is used as it is.
if [ -z "${BENCH_BUILD_DIR:-}" ] || [ ! -f "$build/CMakeCache.txt" ]; then
    cmake "${configure[@]}" >/dev/null
fi
targets=(kompendo_fulltextengine shell_bench_installation shell_bench_firstpaint shell_bench_startup_floor planner_bench_weekswitch planner_bench_monthswitch planner_bench_weekoutput catalogue_bench_catalogue catalogue_bench_import
         register_bench_registerlists register_bench_reportpdf fulltext_bench_fulltext data_bench_livechanges
         exchange_bench_calendar)
cmake --build "$build" -j2 --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The full-text engine plugin lies beside the programs.
export TMPDIR=$work QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$build/bin
rows=$work/rows
: >"$rows"

# Start-up: whole processes, each from exec until it ends right after its first paint, on an
# installation of empty databases as delivered and (BENCH_1M=1) on one of 1,000,000 documents and
# 1,000,000 events.
startup() { # FOLDER LABEL
    echo "start-up, $2: $pairs pairs of whole processes" >&2
    python3 - "$pairs" "$build/bench/shell_bench_firstpaint" "$build/bench/shell_bench_startup_floor" "$1" "$2" \
        >>"$rows" <<'PY'
import os, statistics, subprocess, sys, time
pairs, ours, floor, folder, label = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
def run(program):  # wall seconds and peak resident KiB of one whole process
    start = time.monotonic()
    child = subprocess.Popen([program, folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit(f"{program} ended with status {status}")
    return time.monotonic() - start, usage.ru_maxrss
run(ours), run(floor)
runs = [(run(ours), run(floor)) for _ in range(pairs)]
def row(name, index, unit, scale):
    a = [r[0][index] for r in runs]
    b = [r[1][index] for r in runs]
    ratio = statistics.median(x / y for x, y in zip(a, b))
    print(f"TABLE|{name}|{statistics.median(a) * scale:.0f} {unit}|{statistics.median(b) * scale:.0f} {unit}|{ratio:.2f}")
row(f"start-up, exec to the main window first painted (whole process), {label}", 0, "ms", 1000)
row(f"peak memory of that process, {label}", 1, "MB", 1 / 1024)
PY
}
"$build/bench/shell_bench_installation" "$work/installation"
startup "$work/installation" "empty databases"
if [ -n "${BENCH_1M:-}" ]; then
    echo "installation of 1,000,000 documents and 1,000,000 events" >&2
    "$build/bench/shell_bench_installation" "$work/installation-1m" 1000000 1000000
    startup "$work/installation-1m" "1,000,000 documents and 1,000,000 events"
    rm -rf "$work/installation-1m"
fi

# In-process benchmarks: each prints its own paired rows.
# Week and month switch (each with 1,000 recurring events beside the single ones) and catalogue at
# 10,000 and 100,000 rows; BENCH_1M=1 adds 1,000,000.
tiers=(10000 100000)
if [ -n "${BENCH_1M:-}" ]; then
    tiers+=(1000000)
fi
for tier in "${tiers[@]}"; do
    echo "week switch at $tier events" >&2
    "$build/bench/planner_bench_weekswitch" "$tier" --table | grep '^TABLE' >>"$rows"
    echo "month switch at $tier events" >&2
    "$build/bench/planner_bench_monthswitch" "$tier" --table | grep '^TABLE' >>"$rows"
done
for tier in "${tiers[@]}"; do
    echo "search and browsing at $tier documents" >&2
    "$build/bench/catalogue_bench_catalogue" "$tier" | grep '^TABLE' >>"$rows"
done
echo "register lists: opening, moving through 1,000 employees" >&2
"$build/bench/register_bench_registerlists" | grep '^TABLE' >>"$rows"
echo "planner week of 2,000 events exported as HTML" >&2
"$build/bench/planner_bench_weekoutput" 2000 | grep '^TABLE' >>"$rows"
echo "register list printed to PDF" >&2
"$build/bench/register_bench_reportpdf" | grep '^TABLE' >>"$rows"
echo "folder-tree import of 10,000 files" >&2
"$build/bench/catalogue_bench_import" | grep '^TABLE' >>"$rows"
# Other desktops' changes on a private server: latency with 1, 4 and 8 desktops watching, idle
# CPU, the server during an import watched by 50 desktops, the periodic check (some minutes).
echo "others' changes on one server" >&2
"$build/bench/data_bench_livechanges" | grep '^TABLE' >>"$rows"
# The full-text index: 10,000 generated documents (some minutes); BENCH_FULLTEXT_100K=1 adds the
# tier of 100,000 documents (500 MB of text; about an hour on two cores).
echo "full-text index of 10,000 documents" >&2
"$build/bench/fulltext_bench_fulltext" 10000 | grep '^TABLE' >>"$rows"
if [ -n "${BENCH_FULLTEXT_100K:-}" ]; then
    echo "full-text index of 100,000 documents" >&2
    "$build/bench/fulltext_bench_fulltext" 100000 | grep '^TABLE' >>"$rows"
fi
echo "planner export and import of 10,000 events in iCalendar" >&2
"$build/bench/exchange_bench_calendar" | grep '^TABLE' >>"$rows"

table=$work/table.md
{
    echo "| Benchmark | Ours (median) | Floor (median) | Ratio (median of pairs) |"
    echo "|---|---|---|---|"
    awk -F'|' '{ printf "| %s | %s | %s | %s |\n", $2, $3, $4, $5 }' "$rows"
} >"$table"
cat "$table"
{
    echo "# Benchmark results"
    echo
    echo "Made by \`bash scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt") build."
    echo "Ours and the floor ran in turn, A B A B; the ratio is the median of the pairs' ratios."
    echo "Every database as delivered: forced writes on. Tiers of 1,000,000 rows: ${BENCH_1M:+run}${BENCH_1M:-not run (BENCH_1M=1)}."
    echo
    cat "$table"
} >"$source_dir/bench/RESULTS.md"
