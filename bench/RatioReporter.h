#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

// Counter names shown beside each case.
inline constexpr const char* realtimeCounter = "x_realtime";
inline constexpr const char* ratioCounter = "x_plain_chain";

// Console output with one more column on every engine case: its CPU time as a
// fraction of the plain chain registered before it in the same group (the
// part of the name before the slash), and a summary of the groups at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns (const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    struct Group
    {
        double floorTime = 0.0;
        double engineTime = 0.0;
        double floorRealtime = 0.0;
        double engineRealtime = 0.0;
    };

    std::map<std::pair<std::string, std::string>, Group> groups; // by group, then aggregate
};
