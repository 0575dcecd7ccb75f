// Statistics of a simulation and its closing output: the figures of every script run, the
// peds left in the world, each ambush's course, and the summary event and text.
#pragma once

#include <cstdint>
#include <vector>

#include "answers.h"
#include "timeline.h"
#include "world.h"

class Stats {
public:
    Stats();
    // One resumption of the script: its natives and the CPU time it took, host included.
    void addScriptRun(long long natives, double cpuMicroseconds);
    // Reports the peds left in the world, each ambush, then the summary, as events and as text;
    // `cut` says the run was cut at the limit of game time.
    void summarize(const World& world, SimHost& host, Timeline& timeline, bool cut) const;

private:
    // The CPU time below which `fraction` of the script runs fall, in microseconds.
    double cpuPercentile(double fraction) const;

    long long scriptRuns_ = 0;
    long long maxNatives_ = 0;
    // Script runs by CPU time in steps of kCpuStepUs; the last bucket holds everything longer.
    std::vector<std::uint32_t> cpuHistogram_;
};

// CPU time this thread has used, in microseconds.
double threadCpuMicroseconds();
