// The player's fixed line sequences: approach, victory and departure, one of each per group.
#pragma once

#include <array>

#include "data/types.h"
#include "speech/speech.h"

// The approach sequence plays only when the player is at most this far from the site.
constexpr float kApproachRadius = 50.0f;

// The sequences of each kind, indexed by SiteGroup.
extern const std::array<SpeechSequence, kSiteGroupCount> kApproachSequences;
extern const std::array<SpeechSequence, kSiteGroupCount> kVictorySequences;
extern const std::array<SpeechSequence, kSiteGroupCount> kDepartureSequences;

// Plays the group's approach sequence if the player is within kApproachRadius of `site` and no
// approach sequence has played this cycle; then marks the cycle's approach lines as said.
void approachLines(SiteGroup group, Vec3 site);
// Plays the group's victory sequence; no test, no flag.
void victoryLines(SiteGroup group);
// Plays the group's departure sequence; no test, no flag.
void departureLines(SiteGroup group);
