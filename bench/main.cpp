#include "ratio.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Ratio
{
    std::string label, numerator, denominator;
};

std::vector<Ratio> &ratios()
{
    static std::vector<Ratio> r;
    return r;
}

// Keeps each benchmark's time per iteration so the ratios can be printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

} // namespace

void addRatio(const std::string &label, const std::string &numerator,
              const std::string &denominator)
{
    ratios().push_back({label, numerator, denominator});
}

int main(int argc, char **argv)
{
    // The pages are measured as widgets; without a display they draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Wall time counts the disk and whatever else the machine runs; processor time of the
    // measuring thread shows the work itself.
    std::printf("\nRatios %54s %8s %8s\n", "", "wall", "cpu");
    for (const Ratio &r : ratios()) {
        const auto n = reporter.times.find(r.numerator);
        const auto d = reporter.times.find(r.denominator);
        if (n == reporter.times.end() || d == reporter.times.end() || d->second <= 0)
            continue;
        const double cpuN = reporter.cpuTimes[r.numerator];
        const double cpuD = reporter.cpuTimes[r.denominator];
        std::printf("  %-60s %8.2f %8.2f\n", r.label.c_str(), n->second / d->second,
                    cpuD > 0 ? cpuN / cpuD : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
