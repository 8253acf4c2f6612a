#pragma once

// Ours against its floor in the same process: the two run in turn, A B A B, and each pair gives
// one ratio, so a drift of the machine's speed during the run does not bias the ratio.
// Each result is printed as one line "TABLE|benchmark|ours ms|floor ms|ratio" that
// scripts/bench.sh gathers into its table, and as a readable line.

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

struct PairedFigures
{
    double ours = 0; // median, ms
    double floor = 0; // median, ms
    double ratio = 0; // median of the pair ratios
};

inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double timedMs(const std::function<void()> &operation)
{
    QElapsedTimer clock;
    clock.start();
    operation();
    return clock.nsecsElapsed() / 1e6;
}

inline void printTableRow(const QString &benchmark, const PairedFigures &figures, const char *unit = "ms")
{
    std::printf("TABLE|%s|%.2f %s|%.2f %s|%.2f\n", qPrintable(benchmark), figures.ours, unit, figures.floor, unit,
                figures.ratio);
    std::fflush(stdout);
}

// One warm-up of each, then pairs runs of both; prints the table line.
inline PairedFigures comparePaired(const QString &benchmark, int pairs, const std::function<void()> &ours,
                                   const std::function<void()> &floor)
{
    ours();
    floor();
    std::vector<double> oursMs, floorMs, ratios;
    for (int i = 0; i < pairs; ++i) {
        oursMs.push_back(timedMs(ours));
        floorMs.push_back(timedMs(floor));
        ratios.push_back(floorMs.back() > 0 ? oursMs.back() / floorMs.back() : 0);
    }
    const PairedFigures figures{medianOf(oursMs), medianOf(floorMs), medianOf(ratios)};
    printTableRow(benchmark, figures);
    return figures;
}
