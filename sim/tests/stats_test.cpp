// The sample of script runs whose CPU time the summary gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/stats.h"

namespace {

// All of the first runs, then one in kOneIn at drawn gaps: a pattern in the runs, such as the
// clock's minute turning every 60 frames, is timed at the same rate as the rest, where a fixed
// stride of 16 would time it at a quarter of its runs or none.
TEST(CpuSample, TimesTheFirstRunsThenOneInSixteenWhateverThePhase)
{
    CpuSample sample;
    for (long long run = 0; run < CpuSample::kTimedInFull; ++run)
        ASSERT_TRUE(sample.due()) << "run " << run;

    constexpr long long kPeriod = 60;
    constexpr long long kRuns = kPeriod * 32'000;
    std::array<long long, kPeriod> byPhase{};
    long long chosen = 0, gap = 0, longestGap = 0;
    for (long long run = 0; run < kRuns; ++run) {
        ++gap;
        if (!sample.due())
            continue;
        ++chosen;
        ++byPhase[run % kPeriod];
        longestGap = std::max(longestGap, gap);
        gap = 0;
    }
    const double oneIn = 1.0 / CpuSample::kOneIn;
    EXPECT_NEAR(static_cast<double>(chosen) / kRuns, oneIn, 0.001);
    EXPECT_LE(longestGap, 2 * CpuSample::kOneIn - 1);
    for (long long phase = 0; phase < kPeriod; ++phase)
        EXPECT_NEAR(static_cast<double>(byPhase[phase]) / (kRuns / kPeriod), oneIn, 0.01) << "phase " << phase;
}

// Each timed run counts for the untimed ones before it, so the runs timed in full do not
// outweigh the rest: a tenth of the runs cheap, then all dear, gives the percentiles of all of them.
TEST(CpuSample, PercentilesAreThoseOfAllTheRuns)
{
    CpuSample sample;
    const long long runs = 10 * CpuSample::kTimedInFull;
    for (long long run = 0; run < runs; ++run) {
        if (sample.due())
            sample.add(run < CpuSample::kTimedInFull ? 0.4 : 1.5);
    }
    EXPECT_NEAR(sample.percentile(0.05), 0.4, 0.1);
    EXPECT_NEAR(sample.percentile(0.15), 1.5, 0.1);
    EXPECT_NEAR(sample.percentile(0.5), 1.5, 0.1);
    EXPECT_LT(sample.timed(), CpuSample::kTimedInFull + runs / 8);
}

}  // namespace
