// The player's fixed line sequences: approach, victory and departure, one of each per group.
#pragma once

#include <array>

#include "data/types.h"
#include "speech/speech.h"

// One group's three sequences.
struct GroupLines {
    SiteGroup group;
    SpeechSequence approach;   // when the player reaches the site
    SpeechSequence victory;    // when every member is dead
    SpeechSequence departure;  // when the first body left behind is cleared
};

// One row per group, in scan order.
extern const std::array<GroupLines, kSiteGroupCount> kGroupLines;

// The group's row of kGroupLines.
const GroupLines& linesOf(SiteGroup group);

// Plays the group's victory sequence; no test, no flag.
void victoryLines(SiteGroup group);
// Plays the group's departure sequence; no test, no flag.
void departureLines(SiteGroup group);
