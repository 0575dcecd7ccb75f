// Figures and the summary.
#include "stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>

// Each resumption adds one run and its CPU time to the total, and raises the maximums of natives
// and CPU time if it exceeds them. Summarize divides the CPU total by the run count for the mean,
// while the mean of natives comes from the host's own count.
void Stats::addScriptRun(long long natives, double cpuMicroseconds)
{
    ++scriptRuns_;
    cpuTotalUs_ += cpuMicroseconds;
    cpuMaxUs_ = std::max(cpuMaxUs_, cpuMicroseconds);
    maxNatives_ = std::max(maxNatives_, natives);
}

// Reads this thread's CPU clock and joins its two fields in microseconds: 2 s and 500000 ns give
// 2000000 + 500 = 2000500 us.
double threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void Stats::summarize(const World& world, SimHost& host, Timeline& timeline) const
{
    Narrator& narrator = host.narrator();
    narrator.flushMember();
    nlohmann::json left = nlohmann::json::array();
    // Counts every ped the world still holds, deleted ones included, while only those not deleted
    // go into the list of peds left.
    long long created = 0;
    for (const SimPed& ped : world.peds()) {
        ++created;
        if (ped.deleted)
            continue;
        left.push_back({{"ped", ped.handle}, {"alive", !ped.dead}, {"pos", point(ped.position)}, {"ambush", ped.ambush}});
        narrator.emit("left", {{"ped", ped.handle}, {"alive", !ped.dead}, {"pos", point(ped.position)}},
                      "member " + std::to_string(ped.handle) + " left in the world, " + (ped.dead ? "dead" : "standing") +
                          ", at " + place(ped.position));
    }
    // With no script runs both means are 0 rather than a division by zero; 1200 natives over 400
    // runs give 3.0.
    const double meanNatives = scriptRuns_ > 0 ? static_cast<double>(host.natives()) / scriptRuns_ : 0;
    const double meanCpu = scriptRuns_ > 0 ? cpuTotalUs_ / scriptRuns_ : 0;
    nlohmann::json ambushSites = nlohmann::json::array();
    for (const Ambush& ambush : narrator.ambushes()) {
        // An ambush without a site is still listed, with a null group, so the list keeps one entry
        // per ambush in the narrator's order.
        if (ambush.site)
            ambushSites.push_back({{"group", siteGroupName(ambush.site->group)}, {"row", ambush.site->row},
                                   {"site", point(ambush.site->site)}, {"members", ambush.members}});
        else
            ambushSites.push_back({{"group", nullptr}, {"members", ambush.members}});
    }
    // CPU time varies from run to run, so the logged event leaves it out.
    narrator.emit("summary",
                  {{"ambushes", ambushSites}, {"pedsCreated", created}, {"pedsDeleted", narrator.deleted()},
                   {"pedsLeft", left}, {"playerLines", narrator.playerLines()}, {"memberLines", narrator.memberLines()},
                   {"frames", world.frame()}, {"scriptRuns", scriptRuns_},
                   {"nativesPerRunMean", std::round(meanNatives * 10) / 10}, {"nativesPerRunMax", maxNatives_},
                   {"faults", host.faultCount()}},
                  "end of scenario");
    // The text is cut at 511 characters if the figures make it longer, since snprintf writes no
    // further than the buffer.
    char text[512];
    std::snprintf(text, sizeof text,
                  "\nSummary\n"
                  "  ambushes:           %zu\n"
                  "  peds created:       %lld, deleted %lld, left in the world %zu\n"
                  "  lines spoken:       %lld by the player, %lld by members\n"
                  "  frames:             %lld (%s of game time), script ran in %lld\n"
                  "  natives per frame:  mean %.1f, max %lld\n"
                  "  plug-in CPU/frame:  mean %.1f us, max %.0f us (its natives answered by this host included)\n"
                  "  protocol faults:    %zu",
                  narrator.ambushes().size(), created, narrator.deleted(), left.size(), narrator.playerLines(),
                  narrator.memberLines(), world.frame(), formatGameTime(world.seconds()).c_str(), scriptRuns_,
                  meanNatives, maxNatives_, meanCpu, cpuMaxUs_, host.faultCount());
    // The same figures go into the timeline as a note, now with the CPU times that the event
    // leaves out.
    timeline.note(text);
}
