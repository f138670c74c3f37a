/*
 * Adds to every run its CPU time as a fraction of the floor of its group (the run whose name holds
 * "/plain_chain"), and keeps these timings per group so Finalize can print a summary. A ratio
 * appears only once the floor has been reported, so the floor must run first in its group; cases
 * reported earlier get no ratio and no summary line.
 */
#include "bench/RatioReporter.h"

#include <ostream>

namespace
{
constexpr const char* floorMarker = "/plain_chain";

struct Targets
{
    const char* group;
    double ratio;
};
// The case the targets are for.
constexpr const char* engineCase = "engine";

// Where the engine should end up against its floor.
constexpr Targets targets[] = { { "ProductSetting", 0.5 }, { "AllStages", 0.6 } };

std::string groupOf (const benchmark::BenchmarkReporter::Run& run)
{
    const auto& name = run.run_name.function_name;
    // A name with no slash gives npos, and substr then returns the whole name.
    return name.substr (0, name.find ('/'));
}

std::string caseOf (const benchmark::BenchmarkReporter::Run& run)
{
    const auto& name = run.run_name.function_name;
    // With no slash, npos + 1 wraps to 0, so the case is the whole name.
    return name.substr (name.find ('/') + 1);
}

double targetFor (const std::string& group)
{
    for (const auto& t : targets)
        if (group == t.group)
            return t.ratio;
    // Zero means no target; Finalize prints a target only above zero.
    return 0.0;
}

double counterOr0 (const benchmark::BenchmarkReporter::Run& run, const char* name)
{
    const auto it = run.counters.find (name);
    // A missing counter reads as zero.
    return it != run.counters.end() ? it->second.value : 0.0;
}
} // namespace

void RatioReporter::ReportRuns (const std::vector<Run>& reports)
{
    // Copied, because the counters are edited and reports is const.
    auto annotated = reports;
    for (auto& run : annotated)
    {
        // A factor, not a rate per second: shown without the "/s".
        if (auto it = run.counters.find (realtimeCounter); it != run.counters.end())
            it->second.flags = benchmark::Counter::kDefaults;

        // Spreads say nothing as a ratio.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean" && run.aggregate_name != "median")
            continue;

        const bool isFloor = run.run_name.function_name.find (floorMarker) != std::string::npos;
        // Single runs get an empty aggregate name, so they never mix with their mean or median,
        // which have keys of their own such as ("AllStages", "median").
        auto& group = groups[{ groupOf (run), run.run_type == Run::RT_Aggregate ? run.aggregate_name : "" }];
        const Timing timing { run.GetAdjustedCPUTime(), counterOr0 (run, realtimeCounter) };
        if (isFloor)
        {
            group.floor = timing;
            run.counters[ratioCounter] = benchmark::Counter (1.0);
        }
        else if (group.floor.cpuTime > 0.0)
        {
            group.cases[caseOf (run)] = timing;
            // A floor of 10 µs and an engine of 5 µs give 0.5.
            run.counters[ratioCounter] = benchmark::Counter (timing.cpuTime / group.floor.cpuTime);
        }
    }
    ConsoleReporter::ReportRuns (annotated);
}

void RatioReporter::Finalize()
{
    auto& out = GetOutputStream();
    out << "\nCPU time as a fraction of the group's plain chain (x_realtime = audio seconds per CPU second):\n";
    for (const auto& [key, group] : groups)
    {
        const auto& [name, aggregate] = key;
        // A group whose floor never arrived has no usable timings.
        if (group.floor.cpuTime <= 0.0)
            continue;
        out << "  " << name << (aggregate.empty() ? "" : " (" + aggregate + ")") << ", plain chain "
            << group.floor.realtime << "x real time:\n";
        for (const auto& [caseName, timing] : group.cases)
        {
            out << "    " << caseName << ": " << timing.cpuTime / group.floor.cpuTime << " x plain chain, "
                << timing.realtime << "x real time";
            if (const double target = targetFor (name); target > 0.0 && caseName == engineCase)
                out << ", target <= " << target;
            out << '\n';
        }
    }
    ConsoleReporter::Finalize();
}
