// What the plug-in may never do, whatever the host answers: the fuzz run's checks, in one place.
// A broken rule aborts the run with one line naming it, so libFuzzer keeps the input. The host
// kit's protocol faults (a native or wait off the script fiber, a broken init-push-call sequence,
// a bad slot or pointer, a ped used after its deletion) end the run through failRun too.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "hookkit/protocol.h"
#include "state/ambush_state.h"

namespace fuzz {

[[noreturn]] void failRun(const std::string& what);

class Invariants {
public:
    // A native answered, before the host acts on it.
    void native(const hookkit::Call& call, const hookkit::Answer& answer);
    // A scriptWait; the one at a tick's end is no part of the tick.
    void waited(bool atTickEnd);
    // From now on every model loads at once, so a tick that keeps waiting or calling is hung.
    void budgetSpent() { budgetSpent_ = true; }
    // The tick has ended with this registry.
    void tickEnded(const std::vector<SpawnRecord>& registry);

    long created() const { return created_; }
    long deleted() const { return deleted_; }

private:
    std::unordered_map<std::uint32_t, long> outstanding_;  // handle -> created minus deleted
    long created_ = 0;
    long deleted_ = 0;
    bool budgetSpent_ = false;
    // The current tick.
    int tickCreated_ = 0;
    bool tickPlayerDead_ = false;
    long tickNatives_ = 0;
    long tickWaitsAfterBudget_ = 0;
};

}  // namespace fuzz
