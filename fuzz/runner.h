// One fuzz run: the plug-in's script on the kit's fiber, answered by choices and checked throughout.
// The script runs one ambushTick per loop, as in the plug-in.
//
// A run is bounded: it stops at the end of a tick once kMaxTicks ticks have run, the choices are
// used up, or the run has waited kMaxWaits times; from that wait on every model loads at its
// next poll, so a model that never loads ends the run instead of hanging it.
//
// CAMPSPAWN_FUZZ_TRACE=1 in the environment prints every native with its answer, every wait and
// every tick's end to stderr.
#pragma once

#include "choices.h"
#include "hookkit/protocol.h"

namespace fuzz {

inline constexpr int kMaxTicks = 48;
inline constexpr long kMaxWaits = 600;

// Hears a run as the host sees it.
class Watcher {
public:
    virtual ~Watcher() = default;
    // A native answered, before the host acts on it.
    virtual void answered(const hookkit::Call& call, const hookkit::Answer& answer) = 0;
    // Tick `tick` (from 1) has ended.
    virtual void tickEnded(int tick) = 0;
};

void runInput(Choices& choices, Watcher* watcher = nullptr);

}  // namespace fuzz
