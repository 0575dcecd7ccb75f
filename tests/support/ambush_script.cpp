// The scripted ambush and the expected transcripts it checks against.
#include "ambush_script.h"

#include <array>
#include <span>

#include "data/sites.h"

namespace {

std::string f(float value) { return formatFloat(value); }
std::string u(std::uint32_t value) { return std::to_string(value); }

std::string distanceLine(const FakeGame& game, float x, float y, float z)
{
    return "distanceBetween(" + f(game.playerX) + ", " + f(game.playerY) + ", " + f(game.playerZ) + ", " + f(x) +
           ", " + f(y) + ", " + f(z) + ", 1)";
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines)
{
    to.insert(to.end(), lines.begin(), lines.end());
}

std::string playerPosition(const FakeGame& game) { return "getEntityPosition(" + u(game.playerPed) + ", 1, 0)"; }

// Corpse clearance, clock, player state and far purge of a tick with nobody registered and the
// player alive: the opening every tick with an empty registry shares.
std::vector<std::string> emptyRegistryOpening(const FakeGame& game)
{
    return {"isGameOnHold()",  "getPlayerPed()",  playerPosition(game), "getClockHours()",
            "getClockMinutes()", "getPlayerId()", "isPlayerDead(" + u(game.playerId) + ")",
            "getPlayerPed()", playerPosition(game)};
}

// The opening of a tick while members 101.. are registered, none farther than 100 if dead.
std::vector<std::string> registeredOpening(const FakeGame& game, const std::vector<std::uint32_t>& members)
{
    std::vector<std::string> lines = {"isGameOnHold()", "getPlayerPed()", playerPosition(game)};
    for (const std::uint32_t ped : members) {
        lines.push_back("isPedDead(" + u(ped) + ")");
        for (const FakePed& p : game.peds) {
            if (p.handle == ped && p.dead) {
                lines.push_back("getEntityPosition(" + u(ped) + ", 1, 0)");
                lines.push_back(distanceLine(game, p.x, p.y, p.z));
            }
        }
    }
    append(lines, {"getClockHours()", "getClockMinutes()", "getPlayerId()", "isPlayerDead(" + u(game.playerId) + ")",
                   "getPlayerPed()", playerPosition(game)});
    for (const std::uint32_t ped : members) {
        for (const FakePed& p : game.peds) {
            if (p.handle == ped) {
                lines.push_back("getEntityPosition(" + u(ped) + ", 1, 0)");
                lines.push_back(distanceLine(game, p.x, p.y, p.z));
            }
        }
    }
    return lines;
}

}  // namespace

const std::vector<ExpectedLine> kExpectedDusterApproach = {
    {"ORR_V2_ILO_NEG", 1, 2, 4000},
    {"RE_KT_NBX_V2_POST_SHIT", 1, 2, 4000},
    {"RE_PCA_RKR_V1_AGGRO_CALLOUT", 1, 2, 4000},
    {"RE_KD_UNI_V1_ILO_ANTAGONIZE", 1, 5, 4000},
    {"HIDEOUT_TL_V1_ILO_PLAYER_NEG_A", 1, 2, 4000},
    {"RE_TA_MTN_V1_PL_PLAYER_ILO_ANT_FEUD", 1, 2, 4000},
    {"RE_DIB_NBX_V1_ILO_CAUGHT_NEG", 1, 2, 0},
};
const std::vector<ExpectedLine> kExpectedDusterVictory = {
    {"RE_ODT_VAL_V2_ANTAGONIZE", 1, 2, 5000},
    {"HIDEOUT_TL_V1_PLYFINAL", 1, 2, 5000},
    {"RE_ODT_VAL_V2_PLYFINAL_FEUD", 1, 2, 5000},
    {"HIDEOUT_TL_V3_PLYFINAL", 1, 2, 5000},
    {"COUGH_SICK_MEDIUM", 1, 11, 0},
};
const std::vector<ExpectedLine> kExpectedDusterDeparture = {
    {"RE_KT_NBX_V2_POST_SHIT", 1, 2, 5000},
    {"HIDEOUT_TL_V2_PLYFINAL_FIRST", 1, 2, 6000},
    {"RE_PBR_UNI_V1_PLYFINAL_HELP_HIGH", 1, 2, 6000},
    {"COUGH_SICK_MEDIUM", 1, 11, 0},
};

std::string compareTick(const std::string& step, const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual)
{
    const std::size_t common = expected.size() < actual.size() ? expected.size() : actual.size();
    for (std::size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i])
            return step + ": line " + std::to_string(i + 1) + ": want " + expected[i] + ", got " + actual[i];
    }
    if (expected.size() != actual.size()) {
        const std::string extra = expected.size() > actual.size() ? "missing " + expected[common]
                                                                  : "unexpected " + actual[common];
        return step + ": " + std::to_string(actual.size()) + " lines, want " + std::to_string(expected.size()) +
               "; first " + extra;
    }
    return "";
}

std::vector<std::string> expectedIdleTick(const FakeGame& game)
{
    std::vector<std::string> lines = emptyRegistryOpening(game);
    append(lines, {"getPlayerPed()", playerPosition(game)});
    for (const auto& table : kSiteTables) {
        for (const Vec3& site : table)
            lines.push_back(distanceLine(game, site.x, site.y, site.z));
    }
    lines.push_back("wait(0)");
    return lines;
}

std::vector<std::string> expectedDusterMember(std::uint32_t ped, const std::string& model, float x, float y,
                                              float z, std::uint32_t playerPed)
{
    const std::string p = u(ped);
    return {
        "createPed(#" + model + ", " + f(x) + ", " + f(y) + ", " + f(z) + ", 0, 1, 1, 0, 0)",
        "pedSettingA(" + p + ", 0)",
        "hashString(\"REL_GANG_ODRISCOLL\")",
        "setPedRelationshipGroup(" + p + ", #REL_GANG_ODRISCOLL)",
        "hashString(\"BLIP_STYLE_ENEMY\")",
        "addBlipForEntity(#BLIP_STYLE_ENEMY, " + p + ")",
        "pedSettingB(" + p + ", 600, 0)",
        "pedKeyedSetting(" + p + ", 27, 0)",
        "pedKeyedSetting(" + p + ", 113, 0)",
        "wait(500)",
        "randomIntInRange(2, 4)",
        "playPedSpeech(" + p + ", \"SPOTTED_MALE\"/2)",
        "getPlayerPed()",
        "startPedCombat(" + p + ", " + u(playerPed) + ", 0, 16)",
        "releaseModel(#" + model + ")",
    };
}

std::vector<std::string> expectedPlayerLines(const std::vector<ExpectedLine>& lines, std::uint32_t playerPed)
{
    // The fake game answers every draw with the low bound.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ExpectedLine& line = lines[i];
        append(out, {"randomIntInRange(" + std::to_string(line.minVariation) + ", " +
                         std::to_string(line.maxVariation) + ")",
                     "getPlayerPed()",
                     "playPedSpeech(" + u(playerPed) + ", \"" + line.line + "\"/" +
                         std::to_string(line.minVariation) + ")"});
        if (i + 1 < lines.size())
            out.push_back("wait(" + std::to_string(line.waitAfterMs) + ")");
    }
    return out;
}

std::vector<std::string> playScriptedAmbush(FakeGame& game, const TickFunction& tick)
{
    std::vector<std::string> mismatches;
    auto check = [&](const std::string& step, const std::vector<std::string>& expected) {
        const std::string mismatch = compareTick(step, expected, tick());
        if (!mismatch.empty())
            mismatches.push_back(mismatch);
    };
    const Vec3 site = kDusterSites[3];
    const std::vector<std::uint32_t> members = {101, 102, 103, 104, 105};
    const std::string model = "g_m_m_uniduster_01";
    game.nextPedHandle = 101;
    game.random = nullptr;
    game.distance = nullptr;

    // Far from every site: one distance per site, in group and table order.
    game.playerX = 0;
    game.playerY = 0;
    game.playerZ = 0;
    check("idle tick", expectedIdleTick(game));

    // Ten units east of the site: five members spawn in formation, then the approach lines.
    game.playerX = site.x + 10;
    game.playerY = site.y;
    game.playerZ = site.z;
    {
        std::vector<std::string> want = emptyRegistryOpening(game);
        append(want, {"getPlayerPed()", playerPosition(game)});
        for (int row = 0; row <= 3; ++row)
            want.push_back(distanceLine(game, kDusterSites[row].x, kDusterSites[row].y, kDusterSites[row].z));
        append(want, {"hashString(\"" + model + "\")", "requestModel(#" + model + ", 0)", "isModelLoaded(#" + model + ")"});
        const float offsets[5][2] = {{2, 2}, {-2, -2}, {2, -2}, {-2, 2}, {4, 0}};
        for (int i = 0; i < 5; ++i)
            append(want, expectedDusterMember(members[i], model, site.x + offsets[i][0], site.y + offsets[i][1],
                                              site.z, game.playerPed));
        append(want, {"getClockHours()", "getClockMinutes()", "getPlayerPed()", playerPosition(game),
                      distanceLine(game, site.x, site.y, site.z)});
        append(want, expectedPlayerLines(kExpectedDusterApproach, game.playerPed));
        for (std::size_t group = 1; group < kSiteTables.size(); ++group) {
            for (const Vec3& other : kSiteTables[group])
                want.push_back(distanceLine(game, other.x, other.y, other.z));
        }
        append(want, {"isPedDead(101)", "wait(0)"});
        check("spawn tick", want);
    }
    if (game.peds.size() != 5)
        mismatches.push_back("after the spawn: " + std::to_string(game.peds.size()) + " peds in the world, want 5");

    // The fight: members alive, then all dead.
    {
        std::vector<std::string> want = registeredOpening(game, members);
        append(want, {"isPedDead(101)", "wait(0)"});
        check("fight tick", want);
    }
    for (FakePed& ped : game.peds)
        ped.dead = true;
    {
        std::vector<std::string> want = registeredOpening(game, members);
        for (const std::uint32_t ped : members)
            want.push_back("isPedDead(" + u(ped) + ")");
        want.push_back("getEntityModel(101)");
        for (const char* name : {"g_m_m_unibanditos_01", "g_m_m_uniinbred_01", "g_m_y_uniexconfeds_01",
                                 "g_m_m_uniswamp_01", "g_m_m_unimountainmen_01"})
            want.push_back("hashString(\"" + std::string(name) + "\")");
        append(want, expectedPlayerLines(kExpectedDusterVictory, game.playerPed));
        want.push_back("wait(0)");
        check("victory tick", want);
    }
    {
        std::vector<std::string> want = registeredOpening(game, members);
        want.push_back("wait(0)");
        check("tick after the victory", want);
    }

    // 120 east of the site: every body is farther than 100 and is deleted, the first with the
    // departure lines.
    game.playerX = site.x + 120;
    {
        std::vector<std::string> want = {"isGameOnHold()", "getPlayerPed()", playerPosition(game)};
        for (std::size_t i = 0; i < members.size(); ++i) {
            const FakePed& p = game.peds[i];
            const std::string ped = u(p.handle);
            append(want, {"isPedDead(" + ped + ")", "getEntityPosition(" + ped + ", 1, 0)",
                          distanceLine(game, p.x, p.y, p.z), "getEntityModel(" + ped + ")", "deletePed(&" + ped + ")"});
            if (i == 0) {
                for (const char* name : {"g_m_m_unibanditos_01", "g_m_m_uniinbred_01", "g_m_y_uniexconfeds_01",
                                         "g_m_m_uniswamp_01", "g_m_m_unimountainmen_01"})
                    want.push_back("hashString(\"" + std::string(name) + "\")");
                append(want, expectedPlayerLines(kExpectedDusterDeparture, game.playerPed));
            }
        }
        append(want, {"getClockHours()", "getClockMinutes()", "getPlayerId()",
                      "isPlayerDead(" + u(game.playerId) + ")", "getPlayerPed()", playerPosition(game), "wait(0)"});
        check("departure tick", want);
    }
    for (const FakePed& ped : game.peds) {
        if (ped.deleteCount != 1)
            mismatches.push_back("ped " + u(ped.handle) + " deleted " + std::to_string(ped.deleteCount) +
                                 " times, want once");
    }
    if (!game.faults.empty())
        mismatches.push_back("protocol fault: " + game.faults.front());
    return mismatches;
}
