// The golden rows. One row per line, as the design lays them out.
#include "golden_data.h"

#include <array>
#include <stdexcept>

namespace golden {
namespace {

// Every site, with the model its members get: for Duster, the lower-case model east of
// x = -1000 and the upper-case one at or west of it.
constexpr auto kSites = std::to_array<SiteRow>({
    // Duster: 38 rows
    {SiteGroup::Duster,      0,   -1840.841f,    1860.41f,  246.471f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      1,   -1337.414f,   2107.562f,  312.057f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      2,   -1340.106f,   1580.597f,  283.238f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      3,    -857.478f,    1402.56f,  230.655f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      4,   -1362.225f,   1480.672f,  245.064f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      5,     -837.96f,   2748.164f,  340.959f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      6,   -1688.595f,    1451.62f,    253.6f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      7,    -1629.98f,   2270.906f,   300.12f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      8,    -1257.79f,   2904.882f,  390.304f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      9,   -1438.047f,   1835.458f,  299.092f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      10,  -1587.453f,   1106.599f,   269.21f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      11,  -1149.682f,      632.0f,     97.0f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      12,  -1857.885f,    602.439f,  115.573f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      13,  -2165.911f,    468.057f,  118.746f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      14,  -1916.701f,    -631.92f,  128.113f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      15,  -2050.033f,   -777.219f,   86.267f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      16,   -853.783f,   -441.318f,   43.317f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      17,   -832.081f,    -167.57f,   77.411f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      18,    803.297f,   1258.706f,  154.136f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      19,   1241.363f,    -51.599f,   99.033f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      20,   1064.912f,    -62.256f,   88.774f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      21,    205.494f,   -482.709f,   74.434f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      22,  -1383.333f,    -38.524f,   83.495f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      23,  -1610.792f,    266.408f,  109.233f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      24,  -2217.001f,    731.234f,  123.076f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      25,  -2249.294f,     480.75f,  122.279f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      26,   -389.344f,    403.767f,   56.386f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      27,   -612.941f,   1206.259f,  170.601f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      28,   -750.071f,    186.316f,   45.737f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      29,  -1410.085f,    149.464f,   86.213f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      30,  -2215.261f,    421.137f,  164.236f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      31,  -1343.147f,   -733.294f,   92.183f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      32,   -987.438f,   -359.334f,   63.764f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      33,  -1772.202f,   -764.784f,  114.923f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      34,  -1955.822f,   -849.268f,  101.807f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      35,  -2171.958f,   -477.158f,  155.475f, "G_M_M_UNIDUSTER_02"},
    {SiteGroup::Duster,      36,     77.756f,    536.076f,  144.382f, "g_m_m_uniduster_01"},
    {SiteGroup::Duster,      37,    427.683f,    930.808f,   165.08f, "g_m_m_uniduster_01"},
    // Exconfed: 9 rows
    {SiteGroup::Exconfed,    0,    1260.913f,  -2210.287f,   48.807f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    1,    1108.246f,  -2096.653f,   54.608f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    2,    1004.841f,   -891.085f,    72.47f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    3,    1777.244f,   -469.331f,    45.59f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    4,    1656.198f,   -203.761f,   79.066f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    5,     1347.96f,  -1484.008f,   77.385f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    6,     1347.96f,  -1484.008f,   77.385f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    7,    1526.321f,  -1996.032f,   45.196f, "g_m_y_uniexconfeds_01"},
    {SiteGroup::Exconfed,    8,    1470.891f,   -995.301f,   52.821f, "g_m_y_uniexconfeds_01"},
    // Swamp: 2 rows
    {SiteGroup::Swamp,       0,    1638.147f,   -993.645f,   41.726f, "g_m_m_uniswamp_01"},
    {SiteGroup::Swamp,       1,    1756.714f,    -1128.9f,   41.876f, "g_m_m_uniswamp_01"},
    // Inbred: 12 rows
    {SiteGroup::Inbred,      0,    2100.324f,   1544.223f,  128.014f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      1,    2290.619f,   1903.957f,  150.976f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      2,    2455.348f,    1863.36f,  104.828f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      3,    2572.421f,   2241.268f,   164.54f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      4,    2928.576f,   1802.026f,  104.041f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      5,    3098.893f,   1622.462f,   61.035f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      6,    2605.001f,    1336.65f,  115.062f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      7,    2704.161f,   1611.882f,  149.309f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      8,    2308.317f,    716.067f,   80.452f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      9,    2029.139f,   -151.436f,   48.742f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      10,   1877.049f,     57.485f,   84.809f, "g_m_m_uniinbred_01"},
    {SiteGroup::Inbred,      11,   2443.332f,   2240.647f,   180.22f, "g_m_m_uniinbred_01"},
    // Mountainman: 17 rows
    {SiteGroup::Mountainman, 0,    -2112.35f,  -1279.513f,   122.97f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 1,   -2138.685f,   -905.848f,  108.225f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 2,   -2148.211f,   -822.639f,  108.118f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 3,   -2313.491f,  -1750.137f,  116.107f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 4,   -2790.392f,  -1426.471f,  168.381f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 5,   -2370.864f,  -1662.484f,  130.082f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 6,   -2343.923f,  -1805.742f,  107.818f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 7,   -2295.392f,  -1844.404f,  109.223f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 8,   -2181.905f,  -1948.405f,   90.684f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 9,   -1779.273f,  -1999.516f,   51.811f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 10,  -1386.338f,  -1963.417f,   45.142f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 11,  -1363.963f,  -1760.147f,    84.66f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 12,   -1353.54f,   -971.645f,   73.082f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 13,  -1618.309f,  -1117.866f,   72.521f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 14,  -1951.378f,  -1053.918f,    77.27f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 15,  -1997.929f,  -1735.594f,  122.473f, "g_m_m_unimountainmen_01"},
    {SiteGroup::Mountainman, 16,  -2024.924f,  -1711.507f,  128.987f, "g_m_m_unimountainmen_01"},
    // Bandito: 9 rows
    {SiteGroup::Bandito,     0,   -1661.555f,  -2627.415f,   62.975f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     1,   -2147.946f,   -2137.19f,   69.212f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     2,   -2331.363f,  -2181.099f,   72.525f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     3,   -1925.529f,  -2772.433f,   72.543f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     4,   -4367.069f,  -3075.383f,   -9.929f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     5,   -5340.373f,  -2919.099f,    9.125f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     6,   -2079.603f,  -2334.677f,   61.573f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     7,   -2041.824f,  -2202.811f,   44.971f, "g_m_m_unibanditos_01"},
    {SiteGroup::Bandito,     8,   -2951.648f,  -2518.837f,   67.373f, "g_m_m_unibanditos_01"},
});

// One row per group, in the same order as the blocks of site rows. Five groups have one model;
// Duster alone has a second, upper-case model, which the site rows use at or west of x = -1000.
// The fifth column always names a group with a row in kKits. Every group names itself there except
// Bandito, which has no kit row and names Mountainman. The last flag is set only for Exconfed.
constexpr auto kGroups = std::to_array<GroupRow>({
    {SiteGroup::Duster,      "Duster",      "g_m_m_uniduster_01",      "G_M_M_UNIDUSTER_02", SiteGroup::Duster,      false},
    {SiteGroup::Exconfed,    "Exconfed",    "g_m_y_uniexconfeds_01",   nullptr,              SiteGroup::Exconfed,    true},
    {SiteGroup::Swamp,       "Swamp",       "g_m_m_uniswamp_01",       nullptr,              SiteGroup::Swamp,       false},
    {SiteGroup::Inbred,      "Inbred",      "g_m_m_uniinbred_01",      nullptr,              SiteGroup::Inbred,      false},
    {SiteGroup::Mountainman, "Mountainman", "g_m_m_unimountainmen_01", nullptr,              SiteGroup::Mountainman, false},
    {SiteGroup::Bandito,     "Bandito",     "g_m_m_unibanditos_01",    nullptr,              SiteGroup::Mountainman, false},
});

// kit, relationship group, weapon, ammo type, ammo count, wait, line, variation, player speaks
constexpr auto kKits = std::to_array<KitRow>({
    {SiteGroup::Duster,      "REL_GANG_ODRISCOLL",        nullptr,                     nullptr,         0,   500, "SPOTTED_MALE",            2, 4, false},
    {SiteGroup::Exconfed,    "REL_GANG_ODRISCOLL",        "WEAPON_REVOLVER_CATTLEMAN", "AMMO_RIFLE",    100, 500, "SPOTTED_MALE",            1, 4, false},
    {SiteGroup::Swamp,       "REL_GANG_ODRISCOLL",        "WEAPON_BOW",                "AMMO_ARROW",    20, 1000, "RE_WILD_UNI_HEARD_HOWLA", 1, 2, true},
    {SiteGroup::Inbred,      "REL_GANG_MURFREE_BROOD",    "WEAPON_REVOLVER_CATTLEMAN", "AMMO_REVOLVER", 100, 500, "SPOTTED_MALE",            1, 4, false},
    {SiteGroup::Mountainman, "REL_GANG_SKINNER_BROTHERS", "WEAPON_REVOLVER_CATTLEMAN", "AMMO_REVOLVER", 100, 500, "SPOTTED_MALE",            1, 4, false},
});

// Five rows, matching the five members a scripted ambush spawns. Every z offset is 0 and no two
// rows are equal. Measured from (0, 0, 0), the four diagonal rows lie sqrt(8) ≈ 2.83 away, for
// example (2, 2), and the fifth row (4, 0) lies 4 away.
constexpr auto kFormation = std::to_array<Offset>({
    { 2,  2, 0},
    {-2, -2, 0},
    { 2, -2, 0},
    {-2,  2, 0},
    { 4,  0, 0},
});

// Order matters: the expected model lookup hashes these names one by one and stops at the first
// equal one. For g_m_m_uniswamp_01 that takes four hashes (banditos, inbred, exconfeds, swamp),
// and for g_m_m_unimountainmen_01 all five. Neither Duster model is listed, so a Duster member's
// model is compared with all five and matches none. Each model maps to its own group, so Bandito
// is told apart here even though kGroups points its fifth column at Mountainman.
constexpr auto kComparedModels = std::to_array<ModelGroup>({
    {"g_m_m_unibanditos_01",    SiteGroup::Bandito},
    {"g_m_m_uniinbred_01",      SiteGroup::Inbred},
    {"g_m_y_uniexconfeds_01",   SiteGroup::Exconfed},
    {"g_m_m_uniswamp_01",       SiteGroup::Swamp},
    {"g_m_m_unimountainmen_01", SiteGroup::Mountainman},
});

// kind, group, step, line, variation range, wait after (ms)
constexpr auto kSteps = std::to_array<StepRow>({
    // Approach, Duster
    {Kind::Approach,  SiteGroup::Duster,      1, "ORR_V2_ILO_NEG",                               1,  2,  4000},
    {Kind::Approach,  SiteGroup::Duster,      2, "RE_KT_NBX_V2_POST_SHIT",                       1,  2,  4000},
    {Kind::Approach,  SiteGroup::Duster,      3, "RE_PCA_RKR_V1_AGGRO_CALLOUT",                  1,  2,  4000},
    {Kind::Approach,  SiteGroup::Duster,      4, "RE_KD_UNI_V1_ILO_ANTAGONIZE",                  1,  5,  4000},
    {Kind::Approach,  SiteGroup::Duster,      5, "HIDEOUT_TL_V1_ILO_PLAYER_NEG_A",               1,  2,  4000},
    {Kind::Approach,  SiteGroup::Duster,      6, "RE_TA_MTN_V1_PL_PLAYER_ILO_ANT_FEUD",          1,  2,  4000},
    {Kind::Approach,  SiteGroup::Duster,      7, "RE_DIB_NBX_V1_ILO_CAUGHT_NEG",                 1,  2, kNone},
    // Approach, Exconfed
    {Kind::Approach,  SiteGroup::Exconfed,    1, "RE_PAR_RHD_V2_REVEAL_DN_FEUD",                 1,  2,  4000},
    {Kind::Approach,  SiteGroup::Exconfed,    2, "RE_PAR_RHD_V3_ILO_NEG",                        1,  2,  4000},
    {Kind::Approach,  SiteGroup::Exconfed,    3, "RE_KT_NBX_V1_NEGATIVE",                        1,  2,  4000},
    {Kind::Approach,  SiteGroup::Exconfed,    4, "RE_HAT_RKR_V1_KILL_B",                         1,  2,  4000},
    {Kind::Approach,  SiteGroup::Exconfed,    5, "RE_HAT_RKR_V1_KILL_D",                         1,  2,  4000},
    {Kind::Approach,  SiteGroup::Exconfed,    6, "PNK1_V3_ILO_ANTAGONIZE",                       1,  2,  4000},
    {Kind::Approach,  SiteGroup::Exconfed,    7, "RE_DLP_V3_NEG_PLAYER_A",                       1,  2,  4000},
    {Kind::Approach,  SiteGroup::Exconfed,    8, "RE_DLP_V5_WARNING_ANTAGONIZE",                 1,  2, kNone},
    // Approach, Swamp
    {Kind::Approach,  SiteGroup::Swamp,       1, "RESSH_PLYFINAL",                               1,  2,  4000},
    {Kind::Approach,  SiteGroup::Swamp,       2, "RE_VC_LWL_V1_REVEAL",                          1,  2,  4000},
    {Kind::Approach,  SiteGroup::Swamp,       3, "RE_TC_RKR_V1_NEGATIVE_PLAYER_A1",              1,  2,  4000},
    {Kind::Approach,  SiteGroup::Swamp,       4, "RE_DAA_NBX_V2_PLY_CONFRONT_B",                 1,  2,  4000},
    {Kind::Approach,  SiteGroup::Swamp,       5, "RE_DAA_NBX_V2_PLY_SHIT",                       1,  2,  3000},
    {Kind::Approach,  SiteGroup::Swamp,       6, "RE_TA_MTN_V1_PL_PLAYER_ILO_ANT_FEUD",          1,  2, kNone},
    // Approach, Inbred
    {Kind::Approach,  SiteGroup::Inbred,      1, "RE_BOT_FTH_V1_THREATEN_B",                     1,  2,  3000},
    {Kind::Approach,  SiteGroup::Inbred,      2, "RE_HOSR_LWL_V1_PL_THUG_ANTAGONIZE",            1,  2,  3000},
    {Kind::Approach,  SiteGroup::Inbred,      3, "RE_DAA_NBX_V2_PLY_CONFRONT_B",                 1,  2,  3000},
    {Kind::Approach,  SiteGroup::Inbred,      4, "RE_HAT_RKR_V1_KILL_D",                         1,  2,  3000},
    {Kind::Approach,  SiteGroup::Inbred,      5, "PNK1_V2_ILO_ANTAGONIZE",                       1,  2,  3000},
    {Kind::Approach,  SiteGroup::Inbred,      6, "RE_KD_UNI_V1_ILO_ANTAGONIZE",                  1,  5, kNone},
    // Approach, Mountainman
    {Kind::Approach,  SiteGroup::Mountainman, 1, "RE_HAT_RKR_V1_GODDAMNWAGON",                   1,  2,  4000},
    {Kind::Approach,  SiteGroup::Mountainman, 2, "PLAYER_MELEE_MULTIPLE_NEG",                    1, 11,  4000},
    {Kind::Approach,  SiteGroup::Mountainman, 3, "PLAYER_MELEE_MULTIPLE_POS",                    1, 11,  4000},
    {Kind::Approach,  SiteGroup::Mountainman, 4, "PLAYER_TAUNT_MULTIPLE_ENEMIES_NEG_FAR",        1, 11,  4000},
    {Kind::Approach,  SiteGroup::Mountainman, 5, "RE_PCA_RKR_V1_AGGRO_CALLOUT",                  1,  2,  4000},
    {Kind::Approach,  SiteGroup::Mountainman, 6, "RE_HAT_RKR_V1_KILL_D",                         1,  2,  4000},
    {Kind::Approach,  SiteGroup::Mountainman, 7, "RE_DIB_NBX_V1_ILO_CAUGHT_NEG",                 1,  2, kNone},
    // Approach, Bandito
    {Kind::Approach,  SiteGroup::Bandito,     1, "RE_DAA_NBX_V2_PLY_SHIT",                       1,  2,  4000},
    {Kind::Approach,  SiteGroup::Bandito,     2, "RE_ETE_STD_V4_ANTAGONIZE",                     1,  2,  4000},
    {Kind::Approach,  SiteGroup::Bandito,     3, "RE_BOT_GUA_V1_SHIT",                           1,  2,  4000},
    {Kind::Approach,  SiteGroup::Bandito,     4, "RE_BOT_FTH_V1_THREATEN_B",                     1,  2,  4000},
    {Kind::Approach,  SiteGroup::Bandito,     5, "RE_BTE_STD_V2_ANTAGONIZE",                     1,  2,  4000},
    {Kind::Approach,  SiteGroup::Bandito,     6, "RE_DAA_NBX_V2_PLY_CONFRONT_B",                 1,  2,  4000},
    {Kind::Approach,  SiteGroup::Bandito,     7, "RE_BA_RKR_V1_PLAYER_B_ANTAGONIZE",             1,  2,  4000},
    {Kind::Approach,  SiteGroup::Bandito,     8, "AMBUSH_NR1_ANTAGONIZE",                        1,  2, kNone},
    // Victory, Duster
    {Kind::Victory,   SiteGroup::Duster,      1, "RE_ODT_VAL_V2_ANTAGONIZE",                     1,  2,  5000},
    {Kind::Victory,   SiteGroup::Duster,      2, "HIDEOUT_TL_V1_PLYFINAL",                       1,  2,  5000},
    {Kind::Victory,   SiteGroup::Duster,      3, "RE_ODT_VAL_V2_PLYFINAL_FEUD",                  1,  2,  5000},
    {Kind::Victory,   SiteGroup::Duster,      4, "HIDEOUT_TL_V3_PLYFINAL",                       1,  2,  5000},
    {Kind::Victory,   SiteGroup::Duster,      5, "COUGH_SICK_MEDIUM",                            1, 11, kNone},
    // Victory, Exconfed
    {Kind::Victory,   SiteGroup::Exconfed,    1, "AMBUSH_ROR_V1_PLYFINAL",                       1,  2,  5000},
    {Kind::Victory,   SiteGroup::Exconfed,    2, "RE_HAT_RKR_V1_PLYFINAL_FEUD",                  1,  2,  5000},
    {Kind::Victory,   SiteGroup::Exconfed,    3, "COUGH_SICK_MEDIUM",                            1, 11,  5000},
    {Kind::Victory,   SiteGroup::Exconfed,    4, "HIDEOUT_TL_V3_PLYFINAL_FIRST",                 1,  2, kNone},
    // Victory, Swamp
    {Kind::Victory,   SiteGroup::Swamp,       1, "RE_VC_LWL_V1_PLYFINAL",                        1,  2,  4000},
    {Kind::Victory,   SiteGroup::Swamp,       2, "COUGH_SICK_SMALL",                             1,  1, kNone},
    // Victory, Inbred
    {Kind::Victory,   SiteGroup::Inbred,      1, "RE_SH_BYN_V1_PLYFINAL_KNOWN",                  1,  2,  4000},
    {Kind::Victory,   SiteGroup::Inbred,      2, "WON_FIGHT_INBRED",                             1,  6,  4000},
    {Kind::Victory,   SiteGroup::Inbred,      3, "RE_KT_NBX_V2_POST_SHIT",                       1,  2, kNone},
    // Victory, Mountainman
    {Kind::Victory,   SiteGroup::Mountainman, 1, "RE_HAT_RKR_V1_PLYFINAL_FEUD",                  1,  2,  4000},
    {Kind::Victory,   SiteGroup::Mountainman, 2, "RE_HAT_RKR_V1_PLYFINAL_KILL",                  1,  2,  4000},
    {Kind::Victory,   SiteGroup::Mountainman, 3, "RE_ETE_STD_V2_PLYFINAL_FEUD",                  1,  2, kNone},
    // Victory, Bandito
    {Kind::Victory,   SiteGroup::Bandito,     1, "RE_BOT_GUA_V1_PLYFINAL",                       1,  2,  5000},
    {Kind::Victory,   SiteGroup::Bandito,     2, "GEAC_COMBATOVER_KNOWN",                        1,  2,  5000},
    {Kind::Victory,   SiteGroup::Bandito,     3, "HIDEOUT_TL_V1_PLYFINAL",                       1,  2, kNone},
    // Departure, Duster
    {Kind::Departure, SiteGroup::Duster,      1, "RE_KT_NBX_V2_POST_SHIT",                       1,  2,  5000},
    {Kind::Departure, SiteGroup::Duster,      2, "HIDEOUT_TL_V2_PLYFINAL_FIRST",                 1,  2,  6000},
    {Kind::Departure, SiteGroup::Duster,      3, "RE_PBR_UNI_V1_PLYFINAL_HELP_HIGH",             1,  2,  6000},
    {Kind::Departure, SiteGroup::Duster,      4, "COUGH_SICK_MEDIUM",                            1, 11, kNone},
    // Departure, Exconfed
    {Kind::Departure, SiteGroup::Exconfed,    1, "AMBUSH_BRP_V4_POST_FINAL",                     1,  2,  5000},
    {Kind::Departure, SiteGroup::Exconfed,    2, "AMBUSH_BRT_COMBATOVER",                        1,  2,  5000},
    {Kind::Departure, SiteGroup::Exconfed,    3, "COUGH_SICK_MEDIUM",                            1, 11, kNone},
    // Departure, Swamp
    {Kind::Departure, SiteGroup::Swamp,       1, "RE_ETE_STD_V1_PLYFINAL",                       1,  2,  5000},
    {Kind::Departure, SiteGroup::Swamp,       2, "RE_ETE_STD_V4_PLYFINAL_FEUD",                  1,  2,  5000},
    {Kind::Departure, SiteGroup::Swamp,       3, "MINIGAME_PLAYER_CAMP_CHAT_SHADY_BELLE_CUSTOM", 2,  5, kNone},
    // Departure, Inbred
    {Kind::Departure, SiteGroup::Inbred,      1, "WON_FIGHT_INBRED_DOM",                         1,  5,  5000},
    {Kind::Departure, SiteGroup::Inbred,      2, "RE_HAT_RKR_V1_PLYFINAL_RUN",                   1,  2, kNone},
    // Departure, Mountainman
    {Kind::Departure, SiteGroup::Mountainman, 1, "RE_KV_MTN_V2_PLYFINAL_HIGH",                   1,  2,  4000},
    {Kind::Departure, SiteGroup::Mountainman, 2, "RE_KV_LWL_V1_PLYFINAL_LOW",                    1,  2,  4000},
    {Kind::Departure, SiteGroup::Mountainman, 3, "RE_DJ_VAL_V1_PLYFINAL_STOP_LOW",               1,  2, kNone},
    // Departure, Bandito
    {Kind::Departure, SiteGroup::Bandito,     1, "WON_FIGHT_BANDITOS_LOWH",                      1,  5,  5000},
    {Kind::Departure, SiteGroup::Bandito,     2, "HIDEOUT_TL_V3_PLYFINAL_FIRST",                 1,  2, kNone},
});

}  // namespace

// The span views a static constexpr array, so it stays valid for the whole run. Rows come in table
// order: 38 Duster, 9 Exconfed, 2 Swamp, 12 Inbred, 17 Mountainman and 9 Bandito, 87 in all.
std::span<const SiteRow> sites() { return kSites; }

// Copies one group's rows in table order, which is also ascending row number, because each group's
// rows form one block numbered from 0. Swamp gives two rows and Duster 38.
std::vector<SiteRow> sitesOf(SiteGroup group)
{
    std::vector<SiteRow> rows;
    // Scans all 87 rows without stopping early, so the result would still be right if a group's
    // rows were split.
    for (const SiteRow& row : kSites) {
        if (row.group == group)
            rows.push_back(row);
    }
    // A group with no rows yields an empty vector rather than an exception, unlike site() and
    // group().
    return rows;
}

// Finds a row by group and row number, not by position in the table: site(Exconfed, 2) is index 40
// overall, after Duster's 38 rows and Exconfed rows 0 and 1. Exconfed rows 5 and 6 share
// coordinates and model but stay separate, each found by its own number. Duster row 3 at x =
// -857.478 lies east of -1000, so it has the lower-case model.
const SiteRow& site(SiteGroup group, int row)
{
    for (const SiteRow& candidate : kSites) {
        // Both fields must match, because row numbers repeat across groups: row 0 exists six
        // times.
        if (candidate.group == group && candidate.row == row)
            return candidate;
    }
    // Any row past a group's last one throws, such as site(SiteGroup::Swamp, 2). The message names
    // only the row number, not the group.
    throw std::out_of_range("no golden site row " + std::to_string(row));
}

// Six rows, one for each group that has site rows.
std::span<const GroupRow> groups() { return kGroups; }

// Linear search. Each group appears once in kGroups, so the first match is the only one.
const GroupRow& group(SiteGroup group)
{
    for (const GroupRow& row : kGroups) {
        if (row.group == group)
            return row;
    }
    // Reached only for a value that none of the six rows carries.
    throw std::out_of_range("no golden group");
}

// Five rows; Bandito has none of its own. Duster's row has no weapon or ammo type and 0 ammo. Its
// variation range is 2 to 4, so under the fake game's low-bound draws Duster's variation is 2
// while the other kits get 1. Only the Swamp row has the player speak, and its wait is 1000
// against 500 for the rest.
std::span<const KitRow> kits() { return kKits; }

// The parameter is a SiteGroup matched against each row's kit column. kit(SiteGroup::Bandito)
// reaches the throw. Following kGroups' fifth column first gives Mountainman, which has a row.
const KitRow& kit(SiteGroup kit)
{
    for (const KitRow& row : kKits) {
        // Each kit column value appears once, so the first match is the only one.
        if (row.kit == kit)
            return row;
    }
    // As in group(), the message does not say which value was missing.
    throw std::out_of_range("no golden kit");
}

// The span is over static storage and keeps the declared row order.
std::span<const Offset> formation() { return kFormation; }

// The expected lookup in the ambush script walks this span front to back, so its order is part of
// the expectation.
std::span<const ModelGroup> comparedModels() { return kComparedModels; }

const char* kindName(Kind kind)
{
    // Each of the three kinds maps to a lower-case word. There is no default label, so the
    // fallback below handles every other value.
    switch (kind) {
    case Kind::Approach: return "approach";
    case Kind::Victory: return "victory";
    case Kind::Departure: return "departure";
    }
    // Reached only for a value outside the three enumerators, such as a cast integer.
    return "?";
}

// All step rows across 18 sequences: each of the six groups has one approach, one victory and one
// departure sequence.
std::span<const StepRow> steps() { return kSteps; }

// Filters by kind and group and keeps table order. Each sequence is one block listed by ascending
// step, so the result runs from step 1 to n. In every sequence only the last row waits kNone,
// which fits the player waiting after each step but the last. Example: sequence(Kind::Victory,
// SiteGroup::Swamp) gives RE_VC_LWL_V1_PLYFINAL waiting 4000, then COUGH_SICK_SMALL with kNone. A
// pair with no rows gives an empty vector.
std::vector<StepRow> sequence(Kind kind, SiteGroup group)
{
    std::vector<StepRow> rows;
    for (const StepRow& row : kSteps) {
        // The third step of the Swamp departure is the only row whose variation range starts at 2.
        // Under low-bound draws, it is the only step not spoken with variation 1.
        if (row.kind == kind && row.group == group)
            rows.push_back(row);
    }
    return rows;
}

}  // namespace golden
