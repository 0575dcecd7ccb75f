// The fuzz run's checks.
#include "invariants.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

using hookkit::Native;

namespace {

// The sixth createPed in one tick fails the run.
constexpr int kPedsPerAmbush = 5;
// Past the wait budget every model loads at once; a tick that still neither ends nor stops
// calling natives or waiting is hung.
constexpr long kHungTickNatives = 200000;
// Only waits inside a tick, after the budget is spent, count toward this limit.
constexpr long kHungTickWaitsAfterBudget = 400;

std::string handleText(std::uint32_t handle) { return "handle " + std::to_string(handle); }

}  // namespace

// failRun never returns, so code after a failed check, such as the decrement in DeletePed, runs
// only when the check passed.
void failRun(const std::string& what)
{
    std::fprintf(stderr, "campspawn_fuzz: %s\n", what.c_str());
    std::abort();
}

void Invariants::native(const hookkit::Call& call, const hookkit::Answer& answer)
{
    if (++tickNatives_ > kHungTickNatives)
        failRun("a tick made " + std::to_string(tickNatives_) + " natives without ending");
    switch (call.id()) {
    case Native::CreatePed:
        if (++tickCreated_ > kPedsPerAmbush)
            failRun("createPed called " + std::to_string(tickCreated_) + " times in one tick");
        // Counts are kept per answered handle, so duplicate answers add up: two createPeds
        // answered 7 leave outstanding_[7] at 2.
        ++outstanding_[answer.word];
        ++created_;
        break;
    case Native::IsPlayerDead:
        // This stays set for the rest of the tick, and any nonzero word, 0x100 included, counts as
        // dead.
        tickPlayerDead_ = tickPlayerDead_ || answer.word != 0;
        break;
    case Native::DeletePed: {
        const std::uint32_t ped = *call.handlePointer(0);
        const auto found = outstanding_.find(ped);
        if (found == outstanding_.end())
            failRun("deletePed of " + handleText(ped) + ", which no createPed returned");
        if (found->second == 0)
            failRun("deletePed of " + handleText(ped) + " more often than createPed returned it");
        --found->second;
        ++deleted_;
        break;
    }
    default:
        break;
    }
}

void Invariants::waited(bool atTickEnd)
{
    if (budgetSpent_ && !atTickEnd && ++tickWaitsAfterBudget_ > kHungTickWaitsAfterBudget)
        failRun("a tick still waits " + std::to_string(tickWaitsAfterBudget_) + " times after its model has loaded");
}

void Invariants::tickEnded(const std::vector<SpawnRecord>& registry)
{
    // Every created ped not yet deleted is still registered, as often as it was created, and
    // nothing else is.
    std::unordered_map<std::uint32_t, long> registered;
    for (const SpawnRecord& record : registry)
        ++registered[record.ped];
    // An entry counted down to 0 stays in outstanding_, so a ped that was deleted but is still
    // registered fails here, with 0 against its registry count.
    for (const auto& [ped, count] : outstanding_) {
        const auto found = registered.find(ped);
        const long inRegistry = found == registered.end() ? 0 : found->second;
        if (inRegistry != count)
            failRun(handleText(ped) + ": created and not deleted " + std::to_string(count) + " times, registered " +
                    std::to_string(inRegistry) + " times");
    }
    // This second pass catches registry entries for handles that no createPed ever answered.
    for (const auto& [ped, count] : registered) {
        if (!outstanding_.contains(ped))
            failRun(handleText(ped) + " is registered " + std::to_string(count) + " times but was never created");
    }
    // created_ and deleted_ are run totals, so every ped created so far must be deleted; 5 created
    // and 3 deleted reports 2 of 5.
    if (tickPlayerDead_ && created_ != deleted_)
        failRun("the player was dead in this tick, yet " + std::to_string(created_ - deleted_) + " of " +
                std::to_string(created_) + " created peds are not deleted");
    // Only per-tick counters reset here; outstanding_ and the totals carry over to the next tick.
    tickCreated_ = 0;
    tickPlayerDead_ = false;
    tickNatives_ = 0;
    tickWaitsAfterBudget_ = 0;
}

}  // namespace fuzz
