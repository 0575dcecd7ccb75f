// Counting a run's events.
#include "tally.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace fuzz {

using hookkit::Native;

void Tally::answered(const hookkit::Call& call, const hookkit::Answer& answer)
{
    switch (call.id()) {
    case Native::CreatePed:
        // Only the first CreatePed of a tick records an origin. Slots 1 to 3 are the floats of the
        // catalogue's "hfffiiiii" row. A respawn counts when the same exact float triple was seen
        // before.
        if (tickCreated_++ == 0) {
            const std::array<float, 3> origin = {call.f32(1), call.f32(2), call.f32(3)};
            respawnsAtSite += std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
            origins_.push_back(origin);
        }
        ++created;
        break;
    case Native::DeletePed:
        ++tickDeleted_;
        ++deleted;
        // dead_ holds only handles reported dead earlier in this tick, so a deletion counts as a
        // body cleared only after its ped's death report in the same tick.
        bodyDeleted_ = bodyDeleted_ || dead_.contains(*call.handlePointer(0));
        break;
    case Native::IsPlayerDead:
        playerDead_ = playerDead_ || answer.word != 0;
        break;
    case Native::IsPedDead:
        if (answer.word != 0)
            dead_.insert(call.u32(0));
        else
            pedAlive_ = true;
        break;
    case Native::IsModelLoaded:
        // Counts consecutive refusals. Any "loaded" answer resets the run of refusals to 0, while
        // the longest run is kept.
        refusal_ = answer.word == 0 ? refusal_ + 1 : 0;
        longestRefusal = std::max(longestRefusal, refusal_);
        break;
    case Native::DistanceBetween:
        ++distances_;
        // The answer's word is read back as the float's bits.
        nanDistances_ += std::isnan(std::bit_cast<float>(answer.word));
        break;
    case Native::PlayPedSpeech:
        ++speeches;
        // While the player is reported dead this tick, no line counts as victory or departure.
        if (playerDead_)
            break;
        // A victory line needs at least one ped reported dead, none reported alive, and nothing
        // created or deleted so far this tick.
        victorySpeeches += !dead_.empty() && !pedAlive_ && tickCreated_ == 0 && tickDeleted_ == 0;
        departureSpeeches += bodyDeleted_;
        break;
    default:
        break;
    }
}

void Tally::tickEnded(int tick)
{
    ticks = tick;
    // An ambush is a tick that created exactly five peds.
    ambushes += tickCreated_ == 5;
    // A purge is a tick with the player dead that deleted something, and after which every ped
    // ever created has been deleted.
    deathPurges += playerDead_ && tickDeleted_ > 0 && created == deleted;
    // A tick that asked no distance is not a NaN tick.
    if (distances_ > 0 && nanDistances_ == distances_) {
        ++nanTicks;
        nanTicksWithPeds += created > deleted;
    }
    // Only the per-tick state is cleared. refusal_ and origins_ carry across ticks, so refusals
    // and origins count over the whole run.
    tickCreated_ = tickDeleted_ = 0;
    playerDead_ = pedAlive_ = bodyDeleted_ = false;
    dead_.clear();
    distances_ = nanDistances_ = 0;
}

std::string Tally::report() const
{
    std::string text;
    const auto line = [&text](const char* name, long value) { text += std::string(name) + " " + std::to_string(value) + "\n"; };
    line("ticks", ticks);
    line("created", created);
    line("deleted", deleted);
    line("speeches", speeches);
    line("ambushes", ambushes);
    line("respawns at a site", respawnsAtSite);
    line("death purges", deathPurges);
    line("victory speeches", victorySpeeches);
    line("departure speeches", departureSpeeches);
    line("longest model refusal", longestRefusal);
    line("NaN ticks", nanTicks);
    line("NaN ticks with peds", nanTicksWithPeds);
    return text;
}

}  // namespace fuzz
