// The scripted ambushes and the expected transcripts they check against.
#include "ambush_script.h"

namespace {

// Short formatters that keep the expected transcript lines compact.
std::string f(float value) { return formatFloat(value); }
std::string u(std::uint32_t value) { return std::to_string(value); }

// Player position first, then the point, then the trailing 1, in the order the plug-in's
// distanceBetween lines show.
std::string distanceLine(const FakeGame& game, float x, float y, float z)
{
    return "distanceBetween(" + f(game.playerX) + ", " + f(game.playerY) + ", " + f(game.playerZ) + ", " + f(x) +
           ", " + f(y) + ", " + f(z) + ", 1)";
}

std::string distanceLine(const FakeGame& game, const golden::SiteRow& site)
{
    return distanceLine(game, site.x, site.y, site.z);
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines)
{
    to.insert(to.end(), lines.begin(), lines.end());
}

// Queries the player's position by the fake's current player ped handle, with the fixed arguments
// 1 and 0.
std::string playerPosition(const FakeGame& game) { return "getEntityPosition(" + u(game.playerPed) + ", 1, 0)"; }

// Corpse clearance, clock, player state and far purge of a tick with nobody registered and the
// player alive: the opening every tick with an empty registry shares.
std::vector<std::string> emptyRegistryOpening(const FakeGame& game)
{
    // The order matters: hold check, player position, clock, player id and death check, then the
    // player position again.
    return {"isGameOnHold()",  "getPlayerPed()",  playerPosition(game), "getClockHours()",
            "getClockMinutes()", "getPlayerId()", "isPlayerDead(" + u(game.playerId) + ")",
            "getPlayerPed()", playerPosition(game)};
}

// The opening of a tick while `members` are registered, none of the dead farther than 100.
std::vector<std::string> registeredOpening(const FakeGame& game, const std::vector<std::uint32_t>& members)
{
    // Each member gets an isPedDead check, and only a dead member gets a position and distance
    // check. After the clock and player lines, every member present in game.peds is measured
    // again; a handle missing from game.peds yields only its isPedDead line.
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

// One row per group: where its scripted ambush plays. Some rows are chosen for what they show:
// Exconfed 5 is the point its row 6 repeats, Mountainman 15 stands within reach of row 16.
struct ScriptedSite {
    SiteGroup group;
    int row;
};
// Each entry picks the golden row that golden::site returns for the group.
constexpr ScriptedSite kScriptedSites[] = {
    {SiteGroup::Duster, 3}, {SiteGroup::Exconfed, 5},     {SiteGroup::Swamp, 1},
    {SiteGroup::Inbred, 11}, {SiteGroup::Mountainman, 15}, {SiteGroup::Bandito, 8},
};

}  // namespace

// Returns an empty string when the lists match. Otherwise it reports the first differing line,
// numbered from 1; for example, with 3 lines expected and an equal 2-line prefix it gives "step: 2
// lines, want 3; first missing" plus the third expected line.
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

// With nobody near, every golden site is measured in golden order, nothing spawns, and the tick
// ends with wait(0).
std::vector<std::string> expectedIdleTick(const FakeGame& game)
{
    std::vector<std::string> lines = emptyRegistryOpening(game);
    append(lines, {"getPlayerPed()", playerPosition(game)});
    for (const golden::SiteRow& site : golden::sites())
        lines.push_back(distanceLine(game, site));
    lines.push_back("wait(0)");
    return lines;
}

std::vector<std::string> expectedMember(const golden::KitRow& kit, std::uint32_t ped, const std::string& model,
                                        float x, float y, float z, std::uint32_t playerPed)
{
    const std::string p = u(ped);
    const std::string group = kit.relationshipGroup;
    std::vector<std::string> lines = {
        "createPed(#" + model + ", " + f(x) + ", " + f(y) + ", " + f(z) + ", 0, 1, 1, 0, 0)",
        "pedSettingA(" + p + ", 0)",
        "hashString(\"" + group + "\")",
        "setPedRelationshipGroup(" + p + ", #" + group + ")",
        "hashString(\"BLIP_STYLE_ENEMY\")",
        "addBlipForEntity(#BLIP_STYLE_ENEMY, " + p + ")",
        "pedSettingB(" + p + ", 600, 0)",
        "pedKeyedSetting(" + p + ", 27, 0)",
        "pedKeyedSetting(" + p + ", 113, 0)",
    };
    // Only armed kits add lines, and the ammo name is hashed before the weapon name.
    if (kit.weapon != nullptr) {
        const std::string weapon = kit.weapon, ammo = kit.ammoType;
        append(lines, {"hashString(\"" + ammo + "\")", "hashString(\"" + weapon + "\")",
                       "giveWeaponToPed(" + p + ", #" + weapon + ", " + std::to_string(kit.ammoCount) +
                           ", 1, 1, 1, 1, 1.0, 1.0, #" + ammo + ", 0, 0, 1)"});
    }
    append(lines, {"wait(" + std::to_string(kit.waitMs) + ")",
                   "randomIntInRange(" + std::to_string(kit.minVariation) + ", " + std::to_string(kit.maxVariation) +
                       ")"});
    // The extra getPlayerPed appears only when the player speaks, and the player ped is then the
    // speaker.
    if (kit.playerSpeaks)
        lines.push_back("getPlayerPed()");
    // Each member ends with combat against the player ped and its own releaseModel.
    append(lines, {"playPedSpeech(" + (kit.playerSpeaks ? u(playerPed) : p) + ", \"" + kit.line + "\"/" +
                       std::to_string(kit.minVariation) + ")",
                   "getPlayerPed()", "startPedCombat(" + p + ", " + u(playerPed) + ", 0, 16)",
                   "releaseModel(#" + model + ")"});
    return lines;
}

// Each step gives a draw, a player fetch and a speech line. A wait follows every step except the
// last, as in the speech test.
std::vector<std::string> expectedPlayerLines(const std::vector<golden::StepRow>& steps, std::uint32_t playerPed)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const golden::StepRow& step = steps[i];
        append(out, {"randomIntInRange(" + std::to_string(step.minVariation) + ", " +
                         std::to_string(step.maxVariation) + ")",
                     "getPlayerPed()",
                     "playPedSpeech(" + u(playerPed) + ", \"" + step.line + "\"/" +
                         std::to_string(step.minVariation) + ")"});
        if (i + 1 < steps.size())
            out.push_back("wait(" + std::to_string(step.waitAfterMs) + ")");
    }
    return out;
}

// Hashes each compared model in golden order and stops at the first whose hash equals the member's
// model, so the matching hash is the last line. If none matches, *group stays Duster.
std::vector<std::string> expectedModelLookup(const std::string& model, SiteGroup* group)
{
    std::vector<std::string> lines;
    *group = SiteGroup::Duster;
    for (const golden::ModelGroup& compared : golden::comparedModels()) {
        lines.push_back("hashString(\"" + std::string(compared.model) + "\")");
        if (FakeGame::hashOf(compared.model) == FakeGame::hashOf(model)) {
            *group = compared.group;
            break;
        }
    }
    return lines;
}

// Falls back to Duster row 3 when the group has no entry in kScriptedSites.
const golden::SiteRow& scriptedSite(SiteGroup group)
{
    for (const ScriptedSite& scripted : kScriptedSites) {
        if (scripted.group == group)
            return golden::site(group, scripted.row);
    }
    return golden::site(SiteGroup::Duster, 3);
}

// Plays one whole ambush tick by tick and collects mismatches as text instead of failing. The
// caller decides how to report them.
std::vector<std::string> playScriptedAmbush(FakeGame& game, const TickFunction& tick, SiteGroup group)
{
    std::vector<std::string> mismatches;
    const golden::GroupRow& groupRow = golden::group(group);
    auto check = [&](const std::string& step, const std::vector<std::string>& expected) {
        const std::string mismatch = compareTick(std::string(groupRow.name) + " " + step, expected, tick());
        if (!mismatch.empty())
            mismatches.push_back(mismatch);
    };
    const golden::SiteRow& site = scriptedSite(group);
    const golden::KitRow& kit = golden::kit(groupRow.kit);
    // Handles 101 to 105 come from setting nextPedHandle to 101. The peds-in-world check after the
    // spawn expects five of them.
    const std::vector<std::uint32_t> members = {101, 102, 103, 104, 105};
    const std::string model = site.model;
    game.nextPedHandle = 101;
    // Clearing both hooks leaves the draw and the distances to the fake's own behaviour, which the
    // expected lines are written for.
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
        std::vector<std::string> laterGroups;
        // Sites are measured in group then row order. The scan stops at the triggering row, so
        // later rows of the same group are never measured. Rows of later groups are measured only
        // after the approach lines.
        for (const golden::SiteRow& other : golden::sites()) {
            if (other.group == group && other.row <= site.row)
                want.push_back(distanceLine(game, other));
            else if (static_cast<int>(other.group) < static_cast<int>(group))
                want.push_back(distanceLine(game, other));
            else if (static_cast<int>(other.group) > static_cast<int>(group))
                laterGroups.push_back(distanceLine(game, other));
        }
        // The model is hashed, requested and found loaded on the first poll.
        append(want, {"hashString(\"" + model + "\")", "requestModel(#" + model + ", 0)", "isModelLoaded(#" + model + ")"});
        std::uint32_t ped = members.front();
        for (const golden::Offset& offset : golden::formation())
            append(want, expectedMember(kit, ped++, model, site.x + offset.dx, site.y + offset.dy, site.z + offset.dz,
                                        game.playerPed));
        // When the golden flag is set, one more releaseModel follows after all the members.
        if (groupRow.extraRelease)
            want.push_back("releaseModel(#" + model + ")");
        // After the spawn the clock is read, then the player's distance to the site is measured
        // again before the approach lines.
        append(want, {"getClockHours()", "getClockMinutes()", "getPlayerPed()", playerPosition(game),
                      distanceLine(game, site)});
        append(want, expectedPlayerLines(golden::sequence(golden::Kind::Approach, group), game.playerPed));
        append(want, laterGroups);
        // The tick closes with a single isPedDead on the first member.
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
    SiteGroup found = SiteGroup::Duster;
    const std::vector<std::string> lookup = expectedModelLookup(model, &found);
    // Checks the golden data itself: the lookup must map the model back to its own group, or the
    // victory and departure lines below would belong to another group.
    if (found != group)
        mismatches.push_back("golden rows: the model " + model + " is not told as its own group's");
    {
        std::vector<std::string> want = registeredOpening(game, members);
        // Once every member is dead, each is checked again, and only 101's model is read to choose
        // the victory lines.
        for (const std::uint32_t ped : members)
            want.push_back("isPedDead(" + u(ped) + ")");
        want.push_back("getEntityModel(101)");
        append(want, lookup);
        append(want, expectedPlayerLines(golden::sequence(golden::Kind::Victory, group), game.playerPed));
        want.push_back("wait(0)");
        check("victory tick", want);
    }
    {
        // A second tick with everyone dead adds no victory lines, so the victory plays once.
        std::vector<std::string> want = registeredOpening(game, members);
        want.push_back("wait(0)");
        check("tick after the victory", want);
    }

    // 120 east of the site: every body is farther than 100 and is deleted, the first with the
    // departure lines.
    game.playerX = site.x + 120;
    {
        // Each body is checked, measured farther than 100, its model read and deleted. The
        // departure lines follow only the first deletion, and no far purge lines follow the player
        // check.
        std::vector<std::string> want = {"isGameOnHold()", "getPlayerPed()", playerPosition(game)};
        for (std::size_t i = 0; i < members.size(); ++i) {
            const FakePed& p = game.peds[i];
            const std::string ped = u(p.handle);
            append(want, {"isPedDead(" + ped + ")", "getEntityPosition(" + ped + ", 1, 0)",
                          distanceLine(game, p.x, p.y, p.z), "getEntityModel(" + ped + ")", "deletePed(&" + ped + ")"});
            // The departure lookup and lines are expected once, right after the first member's
            // deletion.
            if (i == 0) {
                append(want, lookup);
                append(want, expectedPlayerLines(golden::sequence(golden::Kind::Departure, group), game.playerPed));
            }
        }
        append(want, {"getClockHours()", "getClockMinutes()", "getPlayerId()",
                      "isPlayerDead(" + u(game.playerId) + ")", "getPlayerPed()", playerPosition(game), "wait(0)"});
        check("departure tick", want);
    }
    // Across the whole ambush, each ped must have been deleted exactly once.
    for (const FakePed& ped : game.peds) {
        if (ped.deleteCount != 1)
            mismatches.push_back("ped " + u(ped.handle) + " deleted " + std::to_string(ped.deleteCount) +
                                 " times, want once");
    }
    // Only the first protocol fault is reported.
    if (!game.faults.empty())
        mismatches.push_back("protocol fault: " + game.faults.front());
    return mismatches;
}
