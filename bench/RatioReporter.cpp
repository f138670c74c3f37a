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
// Where the engine should end up against its floor.
constexpr Targets targets[] = { { "ProductSetting", 0.5 }, { "AllStages", 0.6 } };

std::string groupOf (const benchmark::BenchmarkReporter::Run& run)
{
    const auto& name = run.run_name.function_name;
    return name.substr (0, name.find ('/'));
}

double targetFor (const std::string& group)
{
    for (const auto& t : targets)
        if (group == t.group)
            return t.ratio;
    return 0.0;
}

double counterOr0 (const benchmark::BenchmarkReporter::Run& run, const char* name)
{
    const auto it = run.counters.find (name);
    return it != run.counters.end() ? it->second.value : 0.0;
}
} // namespace

void RatioReporter::ReportRuns (const std::vector<Run>& reports)
{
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
        auto& group = groups[{ groupOf (run), run.run_type == Run::RT_Aggregate ? run.aggregate_name : "" }];
        const double time = run.GetAdjustedCPUTime();
        if (isFloor)
        {
            group.floorTime = time;
            group.floorRealtime = counterOr0 (run, realtimeCounter);
            run.counters[ratioCounter] = benchmark::Counter (1.0);
        }
        else if (group.floorTime > 0.0)
        {
            group.engineTime = time;
            group.engineRealtime = counterOr0 (run, realtimeCounter);
            run.counters[ratioCounter] = benchmark::Counter (time / group.floorTime);
        }
    }
    ConsoleReporter::ReportRuns (annotated);
}

void RatioReporter::Finalize()
{
    auto& out = GetOutputStream();
    out << "\nEngine CPU time as a fraction of its plain chain (x_realtime = audio seconds per CPU second):\n";
    for (const auto& [key, group] : groups)
    {
        const auto& [name, aggregate] = key;
        if (group.floorTime <= 0.0 || group.engineTime <= 0.0)
            continue;
        out << "  " << name << (aggregate.empty() ? "" : " (" + aggregate + ")") << ": " << group.engineTime / group.floorTime << " x plain chain"
            << " (engine " << group.engineRealtime << "x real time, plain chain " << group.floorRealtime << "x)";
        if (const double target = targetFor (name); target > 0.0)
            out << ", target <= " << target;
        out << '\n';
    }
    ConsoleReporter::Finalize();
}
