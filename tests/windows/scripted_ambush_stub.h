// PLACEHOLDER until the shared scripted ambush of tests/support lands: the same shape, a
// minimal set of checks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fake_game.h"

// Plays one ambush at a Duster site: walk up, members spawn, all die, walk away. `tick` runs the
// script to its next scriptWait(0) and returns the transcript of that run. Returns one line per
// mismatch; empty means pass.
std::vector<std::string> playScriptedAmbush(FakeGame& game, const std::function<std::vector<std::string>()>& tick);
