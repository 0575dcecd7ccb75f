// Statistics of a simulation and its closing output: the figures of every script run, the
// peds left in the world, and the summary event and text.
#pragma once

#include "answers.h"
#include "timeline.h"
#include "world.h"

class Stats {
public:
    // One resumption of the script: its natives and the CPU time it took, host included.
    void addScriptRun(long long natives, double cpuMicroseconds);
    // Reports the peds left in the world, then the summary, as events and as text.
    void summarize(const World& world, SimHost& host, Timeline& timeline) const;

private:
    long long scriptRuns_ = 0;
    long long maxNatives_ = 0;
    double cpuTotalUs_ = 0;
    double cpuMaxUs_ = 0;
};

// CPU time this thread has used, in microseconds.
double threadCpuMicroseconds();
