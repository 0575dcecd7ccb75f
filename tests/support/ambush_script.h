// One scripted ambush, played through any hook that runs the plug-in's script, with the exact
// natives expected at every tick. Shared by the Linux tests and the Windows stand-in host so
// both hold the plug-in to one set of expectations.
//
// Portable C++ with no dependencies beyond the fake game.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fake_game.h"

// Runs the script to its next scriptWait(0) and returns the transcript of that run.
using TickFunction = std::function<std::vector<std::string>()>;

// Compares one tick's transcript with the expected lines; returns "" when they agree, else a
// message naming the step, the first differing line and both versions of it.
std::string compareTick(const std::string& step, const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual);

// ---- Expected transcripts ----

// The natives of a tick with the player alive, far from every site and nothing registered.
std::vector<std::string> expectedIdleTick(const FakeGame& game);
// The spawn of one member of the Duster kit (handle `ped`, model by name) at x, y, z.
std::vector<std::string> expectedDusterMember(std::uint32_t ped, const std::string& model, float x, float y,
                                              float z, std::uint32_t playerPed);
// A line sequence said by the player: {line, min, max, waitAfter}, no wait after the last.
struct ExpectedLine {
    const char* line;
    int minVariation;
    int maxVariation;
    int waitAfterMs;
};
std::vector<std::string> expectedPlayerLines(const std::vector<ExpectedLine>& lines, std::uint32_t playerPed);

// The Duster sequences, written out independently of the plug-in's tables.
extern const std::vector<ExpectedLine> kExpectedDusterApproach;
extern const std::vector<ExpectedLine> kExpectedDusterVictory;
extern const std::vector<ExpectedLine> kExpectedDusterDeparture;

// Walks up to Duster site 3, lets five members spawn, kills them, walks away; checks every
// tick's natives and the world after it. Returns the mismatches; empty means the plug-in did
// exactly what was expected. Leaves the five bodies deleted and the player 120 from the site.
std::vector<std::string> playScriptedAmbush(FakeGame& game, const TickFunction& tick);
