// Statistics of a simulation and its closing output: the figures of every script run, the
// peds left in the world, each ambush's course, and the summary event and text.
#pragma once

#include <cstdint>
#include <vector>

#include "narrator.h"
#include "timeline.h"
#include "world.h"

// The CPU time of the script's runs, taken for a sample of them: timing a run costs two system
// calls, a tenth of an idle frame. Every run is timed until kTimedInFull have been (about an hour
// of game time, so short scenarios are timed whole); after that one in kOneIn on average, at gaps
// drawn from 1 to 2 * kOneIn - 1 runs, which still times millions of a 30-day run's 77.76 million.
// The gaps are drawn (from a fixed seed, so the same runs are timed each time) because the runs
// have regular patterns, such as the clock's minute turning every 60 frames, and a fixed stride
// sharing a factor with one would time its runs too often or never. A timed run counts for itself
// and the untimed runs just before it, so that the percentiles stay those of all the runs: the
// first runs, timed in full, would otherwise outweigh the rest sixteenfold.
class CpuSample {
public:
    static constexpr long long kTimedInFull = 100'000;
    static constexpr unsigned kOneIn = 16;

    CpuSample();
    // Whether to time the run about to start; call once per run.
    bool due()
    {
        if (--untilNext_ > 0)
            return false;
        weight_ = gap_;
        gap_ = ++chosen_ < kTimedInFull ? 1 : nextGap();
        untilNext_ = gap_;
        return true;
    }
    // The CPU time of a run due() chose, in microseconds.
    void add(double microseconds);
    long long timed() const { return timed_; }
    // The CPU time below which `fraction` of the runs fall, as the timed ones tell it, in
    // microseconds.
    double percentile(double fraction) const;

private:
    long long nextGap();

    long long chosen_ = 0;     // runs due() has chosen
    long long timed_ = 0;      // runs add() has been given
    long long gap_ = 1;        // from the run last chosen to the next
    long long untilNext_ = 1;  // calls of due() to the next run chosen
    long long weight_ = 1;     // the runs the one chosen last stands for
    long long total_ = 0;      // the weights in the histogram
    std::uint64_t random_ = 0x9e3779b97f4a7c15u;
    // Runs by CPU time in steps of kCpuStepUs, each timed one by its weight; the last bucket
    // holds everything longer.
    std::vector<long long> histogram_;
};

class Stats {
public:
    // One resumption of the script, and the natives it called.
    void addScriptRun(long long natives);
    CpuSample& cpu() { return cpu_; }
    // Reports the peds left in the world, each ambush, then the summary, through the narrator and
    // as text; `cut` says the run was cut at the limit of game time.
    void summarize(const World& world, Narrator& narrator, Timeline& timeline, bool cut) const;

private:
    long long scriptRuns_ = 0;
    long long natives_ = 0;
    long long maxNatives_ = 0;
    CpuSample cpu_;
};

// CPU time this thread has used, in microseconds.
double threadCpuMicroseconds();
