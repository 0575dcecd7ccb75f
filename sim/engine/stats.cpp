// Figures, each ambush's course and the summary.
#include "stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "format.h"
#include "site_names.h"

namespace {

// Bucket width of the CPU histogram: a run of 1.23 us lands in bucket 24, and percentile() reports
// that bucket's upper edge, 1.25 us.
constexpr double kCpuStepUs = 0.05;
constexpr std::size_t kCpuBuckets = 40000;  // up to 2 ms in steps; longer runs share the last bucket

// An ambush with no site began away from every site row, so it is named by that phrase instead of
// a row.
std::string siteText(const Ambush& ambush)
{
    if (!ambush.site)
        return "away from the sites";
    return siteName(ambush.site->group, ambush.site->row);
}

// One ambush's course: how it ended, when, and who is left.
struct Course {
    std::string outcome;
    double seconds = 0;
    int standing = 0, dead = 0;
};

// The checks run in a fixed order and the first that holds wins: victory, the player's death,
// members still standing, stragglers despawned, otherwise over. The end is the victory stamp or
// the last deletion; an ambush still under way runs to the world's current stamp.
Course courseOf(const Ambush& ambush, int index, const World& world, const Narrator& narrator)
{
    Course course;
    for (const SimPed& ped : world.peds()) {
        // Peds of other ambushes and deleted ones are skipped, so the counts cover only this
        // ambush's members still in the world.
        if (narrator.ambushOf(ped.handle) != index || ped.deleted)
            continue;
        // The conditional picks which counter to increment: a dead member adds to dead, a living
        // one to standing.
        ++(ped.dead ? course.dead : course.standing);
    }
    Stamp end = world.stamp();
    if (ambush.victory) {
        course.outcome = "won";
        end = *ambush.victory;
    } else if (ambush.endedByDeath) {
        course.outcome = "ended by the player's death";
        end = ambush.lastDeleted.value_or(end);
    } else if (course.standing > 0) {
        course.outcome = "under way at the end";
    } else if (ambush.stragglersRemoved > 0) {
        course.outcome = "left behind: " + std::to_string(ambush.stragglersRemoved) +
                         " living members despawned far from the player";
        end = ambush.lastDeleted.value_or(end);
    } else {
        course.outcome = "over, without victory lines this cycle";
        end = ambush.lastDeleted.value_or(end);
    }
    course.seconds = end.seconds - ambush.start.seconds;
    return course;
}

}  // namespace

CpuSample::CpuSample() : histogram_(kCpuBuckets + 1, 0) {}

// A 64-bit linear congruential step. Only the high 32 bits are used, because the low bits of such
// a generator repeat with short periods. With kOneIn 16 the gap is 1 + (value % 31), from 1 to 31,
// 16 on average.
long long CpuSample::nextGap()
{
    random_ = random_ * 6364136223846793005u + 1442695040888963407u;
    return 1 + static_cast<long long>((random_ >> 32) % (2 * kOneIn - 1));
}

void CpuSample::add(double microseconds)
{
    // timed_ counts real measurements; total_ and the histogram count weighted runs, so a run
    // timed after a gap of 16 stands for 16 runs.
    ++timed_;
    total_ += weight_;
    // Negative times fall into bucket 0, and anything past 2 ms goes into the last bucket, index
    // kCpuBuckets.
    const auto bucket = static_cast<std::size_t>(std::max(0.0, microseconds) / kCpuStepUs);
    histogram_[std::min(bucket, kCpuBuckets)] += weight_;
}

double CpuSample::percentile(double fraction) const
{
    // The weighted rank to reach: with a total of 200 and fraction 0.99, wanted is 198, and the
    // walk stops at the first bucket whose running sum reaches it.
    const auto wanted = static_cast<long long>(std::ceil(fraction * static_cast<double>(total_)));
    long long seen = 0;
    for (std::size_t bucket = 0; bucket < histogram_.size(); ++bucket) {
        seen += histogram_[bucket];
        // Requiring seen > 0 stops a fraction of 0 from stopping on empty leading buckets; an
        // empty histogram falls through to 0.
        if (seen >= wanted && seen > 0)
            return static_cast<double>(bucket + 1) * kCpuStepUs;
    }
    return 0;
}

void Stats::addScriptRun(long long natives)
{
    // The runs and natives feed the mean; the max keeps the busiest single run.
    ++scriptRuns_;
    natives_ += natives;
    maxNatives_ = std::max(maxNatives_, natives);
}

double threadCpuMicroseconds()
{
    timespec now{};
    // Where there is no clock of a thread's CPU time (WebAssembly), the time passed, which for
    // the one thread comes closest.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds are folded into one microsecond count as a double.
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void Stats::summarize(const World& world, Narrator& narrator, Timeline& timeline, bool cut) const
{
    narrator.flushMember();
    nlohmann::json left = nlohmann::json::array();
    // world.peds() still lists deleted peds, which are skipped below, so this counts every ped
    // created in the run.
    long long created = 0;
    for (const SimPed& ped : world.peds()) {
        ++created;
        if (ped.deleted)
            continue;
        // Each ped still in the world goes into the summary's pedsLeft with its ambush index, and
        // is also emitted as its own "left" event.
        left.push_back({{"ped", ped.handle}, {"alive", !ped.dead}, {"pos", point(ped.position)}, {"ambush", narrator.ambushOf(ped.handle)}});
        narrator.emit("left", {{"ped", ped.handle}, {"alive", !ped.dead}, {"pos", point(ped.position)}},
                      "member " + std::to_string(ped.handle) + " left in the world, " + (ped.dead ? "dead" : "standing") +
                          ", at " + place(ped.position));
    }

    std::string ambushText;
    nlohmann::json ambushes = nlohmann::json::array();
    for (std::size_t i = 0; i < narrator.ambushes().size(); ++i) {
        const Ambush& ambush = narrator.ambushes()[i];
        const Course course = courseOf(ambush, static_cast<int>(i), world, narrator);
        // group stays null for an ambush with no site; otherwise the group name, row and point are
        // filled in below. seconds is rounded to a tenth: 12.34 becomes 12.3.
        nlohmann::json entry = {{"group", nullptr}, {"members", ambush.members}, {"start", formatClock(ambush.start)},
                                {"outcome", course.outcome}, {"seconds", std::round(course.seconds * 10) / 10},
                                {"lines", {{"approach", ambush.approachLines}, {"victory", ambush.victoryLines},
                                           {"departure", ambush.departureLines}}},
                                {"left", {{"standing", course.standing}, {"dead", course.dead}}}};
        if (ambush.site) {
            entry["group"] = siteGroupName(ambush.site->group);
            entry["row"] = ambush.site->row;
            entry["site"] = point(ambush.site->site);
        }
        ambushes.push_back(std::move(entry));
        // Builds the members-left phrase: 2 standing and 1 dead give "2 standing, 1 dead"; no
        // members left gives "none".
        std::string leftText = course.standing + course.dead == 0 ? "none" : "";
        if (course.standing > 0)
            leftText += std::to_string(course.standing) + " standing";
        if (course.dead > 0)
            leftText += (leftText.empty() ? "" : ", ") + std::to_string(course.dead) + " dead";
        // Each ambush adds one text line, numbered from 1, which is noted under the Ambushes
        // heading after the summary.
        ambushText += "\n  #" + std::to_string(i + 1) + " " + siteText(ambush) + " at " + formatClock(ambush.start) + ": " +
                      course.outcome + " after " + formatGameTime(course.seconds) + "; lines: " +
                      std::to_string(ambush.approachLines) + " approach, " + std::to_string(ambush.victoryLines) +
                      " victory, " + std::to_string(ambush.departureLines) + " departure; left in the world: " +
                      leftText;
    }

    // With no script runs the mean is 0 rather than a division by zero.
    const double meanNatives = scriptRuns_ > 0 ? static_cast<double>(natives_) / scriptRuns_ : 0;
    // CPU time varies from run to run, so the logged event leaves it out.
    nlohmann::json summary = {{"ambushes", ambushes}, {"pedsCreated", created}, {"pedsDeleted", narrator.deleted()},
                              {"pedsLeft", left}, {"playerLines", narrator.playerLines()},
                              {"memberLines", narrator.memberLines()}, {"frames", world.frame()},
                              {"scriptRuns", scriptRuns_}, {"nativesPerRunMean", std::round(meanNatives * 10) / 10},
                              {"nativesPerRunMax", maxNatives_}, {"faults", narrator.faults()}};
    // The cut key appears only on cut runs, so a finished run's summary has no such key.
    if (cut)
        summary["cut"] = true;
    narrator.emit("summary", std::move(summary), cut ? "end of run, cut at the limit" : "end of scenario");
    // Where the kit gives the spawn line to the player, those lines are the player's.
    const std::string spawnLines = narrator.spawnLines() == 0
                                       ? ""
                                       : " (" + std::to_string(narrator.spawnLines()) + " of them as members appeared)";
    // Which runs the CPU figures come from: all of them in a short run, a sample in a long one.
    char timed[384];
    // The counts are equal only when every script run was timed, as in a run no longer than
    // kTimedInFull runs; otherwise the text states the sampling.
    if (cpu_.timed() == scriptRuns_)
        std::snprintf(timed, sizeof timed, "frames the script ran in,\n"
                                           "                      its natives answered by this host included; this machine's timing)");
    else
        std::snprintf(timed, sizeof timed,
                      "%lld of the frames the script\n"
                      "                      ran in: the first %lld, then one in %u at random, each counted\n"
                      "                      for itself and the frames since the last one timed; its natives\n"
                      "                      answered by this host included; this machine's timing)",
                      cpu_.timed(), CpuSample::kTimedInFull, CpuSample::kOneIn);
    char text[1024];
    // The continuation lines in `timed` are indented to this table's value column, so the CPU note
    // wraps under its own row.
    std::snprintf(text, sizeof text,
                  "\nSummary\n"
                  "  ambushes:           %zu\n"
                  "  peds created:       %lld, deleted %lld, left in the world %zu\n"
                  "  lines spoken:       %lld by the player%s, %lld by members\n"
                  "  frames:             %lld (%s of game time), script ran in %lld\n"
                  "  natives per run:    mean %.1f, max %lld (a run: the script's turn in a frame)\n"
                  "  plug-in CPU/frame:  median %.2f us, 99th percentile %.2f us (%s\n"
                  "  protocol faults:    %zu",
                  narrator.ambushes().size(), created, narrator.deleted(), left.size(), narrator.playerLines(),
                  spawnLines.c_str(), narrator.memberLines(), world.frame(), formatGameTime(world.seconds()).c_str(), scriptRuns_,
                  meanNatives, maxNatives_, cpu_.percentile(0.5), cpu_.percentile(0.99), timed, narrator.faults());
    // A cut run gets one more row saying the scenario did not finish.
    timeline.note(cut ? std::string(text) + "\n  cut:                at the limit of game time, before the scenario finished"
                      : std::string(text));
    // The Ambushes section is written only when at least one ambush was recorded.
    if (!ambushText.empty())
        timeline.note("\nAmbushes" + ambushText);
}
