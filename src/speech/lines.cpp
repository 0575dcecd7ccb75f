// The eighteen fixed line sequences, one under another, and the calls that play them.
// Every line is said by the player character; the waits are the only pacing.
#include "speech/lines.h"

namespace {

// ---- Approach: said when the player reaches a site ----

// Duster: 7 lines, 24 s of waits.
constexpr SpeechStep kDusterApproachLines[] = {
    {"ORR_V2_ILO_NEG",                       1,  2,    4000},
    {"RE_KT_NBX_V2_POST_SHIT",               1,  2,    4000},
    {"RE_PCA_RKR_V1_AGGRO_CALLOUT",          1,  2,    4000},
    {"RE_KD_UNI_V1_ILO_ANTAGONIZE",          1,  5,    4000},
    {"HIDEOUT_TL_V1_ILO_PLAYER_NEG_A",       1,  2,    4000},
    {"RE_TA_MTN_V1_PL_PLAYER_ILO_ANT_FEUD",  1,  2,    4000},
    {"RE_DIB_NBX_V1_ILO_CAUGHT_NEG",         1,  2, kNoWait},
};
// Exconfed: 8 lines, 28 s of waits.
constexpr SpeechStep kExconfedApproachLines[] = {
    {"RE_PAR_RHD_V2_REVEAL_DN_FEUD",  1,  2,    4000},
    {"RE_PAR_RHD_V3_ILO_NEG",         1,  2,    4000},
    {"RE_KT_NBX_V1_NEGATIVE",         1,  2,    4000},
    {"RE_HAT_RKR_V1_KILL_B",          1,  2,    4000},
    {"RE_HAT_RKR_V1_KILL_D",          1,  2,    4000},
    {"PNK1_V3_ILO_ANTAGONIZE",        1,  2,    4000},
    {"RE_DLP_V3_NEG_PLAYER_A",        1,  2,    4000},
    {"RE_DLP_V5_WARNING_ANTAGONIZE",  1,  2, kNoWait},
};
// Swamp: 6 lines, 19 s of waits.
constexpr SpeechStep kSwampApproachLines[] = {
    {"RESSH_PLYFINAL",                       1,  2,    4000},
    {"RE_VC_LWL_V1_REVEAL",                  1,  2,    4000},
    {"RE_TC_RKR_V1_NEGATIVE_PLAYER_A1",      1,  2,    4000},
    {"RE_DAA_NBX_V2_PLY_CONFRONT_B",         1,  2,    4000},
    {"RE_DAA_NBX_V2_PLY_SHIT",               1,  2,    3000},
    {"RE_TA_MTN_V1_PL_PLAYER_ILO_ANT_FEUD",  1,  2, kNoWait},
};
// Inbred: 6 lines, 15 s of waits.
constexpr SpeechStep kInbredApproachLines[] = {
    {"RE_BOT_FTH_V1_THREATEN_B",           1,  2,    3000},
    {"RE_HOSR_LWL_V1_PL_THUG_ANTAGONIZE",  1,  2,    3000},
    {"RE_DAA_NBX_V2_PLY_CONFRONT_B",       1,  2,    3000},
    {"RE_HAT_RKR_V1_KILL_D",               1,  2,    3000},
    {"PNK1_V2_ILO_ANTAGONIZE",             1,  2,    3000},
    {"RE_KD_UNI_V1_ILO_ANTAGONIZE",        1,  5, kNoWait},
};
// Mountainman: 7 lines, 24 s of waits.
constexpr SpeechStep kMountainmanApproachLines[] = {
    {"RE_HAT_RKR_V1_GODDAMNWAGON",             1,  2,    4000},
    {"PLAYER_MELEE_MULTIPLE_NEG",              1, 11,    4000},
    {"PLAYER_MELEE_MULTIPLE_POS",              1, 11,    4000},
    {"PLAYER_TAUNT_MULTIPLE_ENEMIES_NEG_FAR",  1, 11,    4000},
    {"RE_PCA_RKR_V1_AGGRO_CALLOUT",            1,  2,    4000},
    {"RE_HAT_RKR_V1_KILL_D",                   1,  2,    4000},
    {"RE_DIB_NBX_V1_ILO_CAUGHT_NEG",           1,  2, kNoWait},
};
// Bandito: 8 lines, 28 s of waits.
constexpr SpeechStep kBanditoApproachLines[] = {
    {"RE_DAA_NBX_V2_PLY_SHIT",            1,  2,    4000},
    {"RE_ETE_STD_V4_ANTAGONIZE",          1,  2,    4000},
    {"RE_BOT_GUA_V1_SHIT",                1,  2,    4000},
    {"RE_BOT_FTH_V1_THREATEN_B",          1,  2,    4000},
    {"RE_BTE_STD_V2_ANTAGONIZE",          1,  2,    4000},
    {"RE_DAA_NBX_V2_PLY_CONFRONT_B",      1,  2,    4000},
    {"RE_BA_RKR_V1_PLAYER_B_ANTAGONIZE",  1,  2,    4000},
    {"AMBUSH_NR1_ANTAGONIZE",             1,  2, kNoWait},
};

// ---- Victory: said when every member is dead ----

// Duster: 5 lines, 20 s of waits.
constexpr SpeechStep kDusterVictoryLines[] = {
    {"RE_ODT_VAL_V2_ANTAGONIZE",     1,  2,    5000},
    {"HIDEOUT_TL_V1_PLYFINAL",       1,  2,    5000},
    {"RE_ODT_VAL_V2_PLYFINAL_FEUD",  1,  2,    5000},
    {"HIDEOUT_TL_V3_PLYFINAL",       1,  2,    5000},
    {"COUGH_SICK_MEDIUM",            1, 11, kNoWait},
};
// Exconfed: 4 lines, 15 s of waits.
constexpr SpeechStep kExconfedVictoryLines[] = {
    {"AMBUSH_ROR_V1_PLYFINAL",        1,  2,    5000},
    {"RE_HAT_RKR_V1_PLYFINAL_FEUD",   1,  2,    5000},
    {"COUGH_SICK_MEDIUM",             1, 11,    5000},
    {"HIDEOUT_TL_V3_PLYFINAL_FIRST",  1,  2, kNoWait},
};
// Swamp: 2 lines, 4 s of waits.
constexpr SpeechStep kSwampVictoryLines[] = {
    {"RE_VC_LWL_V1_PLYFINAL",  1,  2,    4000},
    {"COUGH_SICK_SMALL",       1,  1, kNoWait},
};
// Inbred: 3 lines, 8 s of waits.
constexpr SpeechStep kInbredVictoryLines[] = {
    {"RE_SH_BYN_V1_PLYFINAL_KNOWN",  1,  2,    4000},
    {"WON_FIGHT_INBRED",             1,  6,    4000},
    {"RE_KT_NBX_V2_POST_SHIT",       1,  2, kNoWait},
};
// Mountainman: 3 lines, 8 s of waits.
constexpr SpeechStep kMountainmanVictoryLines[] = {
    {"RE_HAT_RKR_V1_PLYFINAL_FEUD",  1,  2,    4000},
    {"RE_HAT_RKR_V1_PLYFINAL_KILL",  1,  2,    4000},
    {"RE_ETE_STD_V2_PLYFINAL_FEUD",  1,  2, kNoWait},
};
// Bandito: 3 lines, 10 s of waits.
constexpr SpeechStep kBanditoVictoryLines[] = {
    {"RE_BOT_GUA_V1_PLYFINAL",  1,  2,    5000},
    {"GEAC_COMBATOVER_KNOWN",   1,  2,    5000},
    {"HIDEOUT_TL_V1_PLYFINAL",  1,  2, kNoWait},
};

// ---- Departure: said when the first body left behind is cleared ----

// Duster: 4 lines, 17 s of waits.
constexpr SpeechStep kDusterDepartureLines[] = {
    {"RE_KT_NBX_V2_POST_SHIT",            1,  2,    5000},
    {"HIDEOUT_TL_V2_PLYFINAL_FIRST",      1,  2,    6000},
    {"RE_PBR_UNI_V1_PLYFINAL_HELP_HIGH",  1,  2,    6000},
    {"COUGH_SICK_MEDIUM",                 1, 11, kNoWait},
};
// Exconfed: 3 lines, 10 s of waits.
constexpr SpeechStep kExconfedDepartureLines[] = {
    {"AMBUSH_BRP_V4_POST_FINAL",  1,  2,    5000},
    {"AMBUSH_BRT_COMBATOVER",     1,  2,    5000},
    {"COUGH_SICK_MEDIUM",         1, 11, kNoWait},
};
// Swamp: 3 lines, 10 s of waits.
constexpr SpeechStep kSwampDepartureLines[] = {
    {"RE_ETE_STD_V1_PLYFINAL",                        1,  2,    5000},
    {"RE_ETE_STD_V4_PLYFINAL_FEUD",                   1,  2,    5000},
    {"MINIGAME_PLAYER_CAMP_CHAT_SHADY_BELLE_CUSTOM",  2,  5, kNoWait},
};
// Inbred: 2 lines, 5 s of waits.
constexpr SpeechStep kInbredDepartureLines[] = {
    {"WON_FIGHT_INBRED_DOM",        1,  5,    5000},
    {"RE_HAT_RKR_V1_PLYFINAL_RUN",  1,  2, kNoWait},
};
// Mountainman: 3 lines, 8 s of waits.
constexpr SpeechStep kMountainmanDepartureLines[] = {
    {"RE_KV_MTN_V2_PLYFINAL_HIGH",      1,  2,    4000},
    {"RE_KV_LWL_V1_PLYFINAL_LOW",       1,  2,    4000},
    {"RE_DJ_VAL_V1_PLYFINAL_STOP_LOW",  1,  2, kNoWait},
};
// Bandito: 2 lines, 5 s of waits.
constexpr SpeechStep kBanditoDepartureLines[] = {
    {"WON_FIGHT_BANDITOS_LOWH",       1,  5,    5000},
    {"HIDEOUT_TL_V3_PLYFINAL_FIRST",  1,  2, kNoWait},
};

}  // namespace

constexpr std::array<GroupLines, kSiteGroupCount> kGroupLines = std::to_array<GroupLines>({
    {SiteGroup::Duster,      kDusterApproachLines,      kDusterVictoryLines,      kDusterDepartureLines},
    {SiteGroup::Exconfed,    kExconfedApproachLines,    kExconfedVictoryLines,    kExconfedDepartureLines},
    {SiteGroup::Swamp,       kSwampApproachLines,       kSwampVictoryLines,       kSwampDepartureLines},
    {SiteGroup::Inbred,      kInbredApproachLines,      kInbredVictoryLines,      kInbredDepartureLines},
    {SiteGroup::Mountainman, kMountainmanApproachLines, kMountainmanVictoryLines, kMountainmanDepartureLines},
    {SiteGroup::Bandito,     kBanditoApproachLines,     kBanditoVictoryLines,     kBanditoDepartureLines},
});

static_assert(everyGroupHasARow(kGroupLines), "kGroupLines needs a row for every site group");

const GroupLines& linesOf(SiteGroup group)
{
    for (const GroupLines& row : kGroupLines) {
        if (row.group == group)
            return row;
    }
    return kGroupLines.front();  // not reached: every group has a row
}

void victoryLines(SiteGroup group)
{
    sayLines(linesOf(group).victory);
}

void departureLines(SiteGroup group)
{
    sayLines(linesOf(group).departure);
}
