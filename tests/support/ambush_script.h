// One scripted ambush per site group, played through any hook that runs the plug-in's script,
// with the exact natives expected at every tick. The expectations are built from the golden
// rows (golden_data.h), never from the plug-in's own tables. Shared by the Linux tests and the
// Windows stand-in host so both hold the plug-in to one set of expectations.
//
// Portable C++ with no dependencies beyond the fake game and the golden rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fake_game.h"
#include "golden_data.h"

// Runs the script to its next scriptWait(0) and returns the transcript of that run.
using TickFunction = std::function<std::vector<std::string>()>;

// Compares one tick's transcript with the expected lines; returns "" when they agree, else a
// message naming the step, the first differing line and both versions of it.
std::string compareTick(const std::string& step, const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual);

// ---- Expected transcripts ----
// The fake game answers every variation draw with the low bound of its range.

// A tick with the player alive, far from every site and nothing registered: one distance per
// golden site, in scan order.
std::vector<std::string> expectedIdleTick(const FakeGame& game);
// One member of `kit` created with handle `ped` from the model named `model` at (x, y, z): from
// createPed to releaseModel.
std::vector<std::string> expectedMember(const golden::KitRow& kit, std::uint32_t ped, const std::string& model,
                                        float x, float y, float z, std::uint32_t playerPed);
// The player says the steps of one sequence, waiting after each but the last.
std::vector<std::string> expectedPlayerLines(const std::vector<golden::StepRow>& steps, std::uint32_t playerPed);
// How the plug-in tells a member's group from its model (named as the host hashes it): the
// compared models hashed in order up to the first equal one. Sets *group to the group found.
std::vector<std::string> expectedModelLookup(const std::string& model, SiteGroup* group);

// The site of each group's scripted ambush.
const golden::SiteRow& scriptedSite(SiteGroup group);

// Walks up to the group's scripted site, lets five members spawn and the approach lines play,
// kills them (victory lines), walks 120 away (bodies cleared, departure lines); checks every
// tick's natives and the world after it. Needs a freshly loaded plug-in. Returns the
// mismatches; empty means the plug-in did exactly what was expected.
std::vector<std::string> playScriptedAmbush(FakeGame& game, const TickFunction& tick,
                                            SiteGroup group = SiteGroup::Duster);
