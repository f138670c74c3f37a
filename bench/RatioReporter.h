#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

// Counter names shown beside each case.
inline constexpr const char* realtimeCounter = "x_realtime";
inline constexpr const char* ratioCounter = "x_plain_chain";

// Console output with one more column on every case after a group's plain
// chain (the group is the part of the name before the slash): its CPU time as
// a fraction of that chain's, and a summary of the groups at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns (const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    struct Timing
    {
        double cpuTime = 0.0;
        double realtime = 0.0;
    };

    struct Group
    {
        Timing floor;
        std::map<std::string, Timing> cases; // by the name after the slash
    };

    std::map<std::pair<std::string, std::string>, Group> groups; // by group, then aggregate
};
