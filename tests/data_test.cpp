// Tests the plug-in's constant data against the golden rows (support/golden_data.h), which are
// typed in from the design and not derived from src/: every site row, the member model of every
// row, the group table, the five kits, the spawn formation and every step of the eighteen line
// sequences. A failure names the plug-in's table, the row and the field.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>

#include "data/kits.h"
#include "data/sites.h"
#include "fake_game.h"
#include "golden_data.h"
#include "speech/lines.h"

namespace {

// Looks up the group's name in the golden table, not in the plug-in. Every message and every group
// comparison below therefore uses the golden spelling.
std::string name(SiteGroup group) { return golden::group(group).name; }
// Maps a null C string to the text "(none)", so two null fields compare equal. A null on only one
// side shows in the message instead of reaching the std::string constructor.
std::string str(const char* text) { return text == nullptr ? "(none)" : text; }

// Floats compare by their bit patterns, so a value that merely rounds alike still differs.
void expectSameFloat(float actual, float golden, const std::string& where)
{
    // Comparing the 32-bit patterns makes -0.0 differ from +0.0 and lets a NaN equal itself, which
    // a plain float comparison would not do.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(golden))
        << where << " is " << formatFloat(actual) << ", golden " << formatFloat(golden);
}

// Scans kSiteGroups in order and returns the first row for `group`, or null when no row has it.
const SiteGroupRow* pluginGroup(SiteGroup group)
{
    for (const SiteGroupRow& row : kSiteGroups) {
        if (row.group == group)
            return &row;
    }
    return nullptr;
}

// Each golden site must sit at the same index of its group's plug-in table, with bit-identical
// coordinates. Each plug-in table must also hold exactly as many rows as the golden data gives its
// group, so an extra row fails too.
TEST(SiteData, EverySiteRowMatchesItsGoldenRow)
{
    // operator[] inserts zero for a group the golden rows never name, so the second loop compares
    // that group's table against 0 rows.
    std::map<SiteGroup, int> goldenRows;
    for (const golden::SiteRow& g : golden::sites()) {
        ++goldenRows[g.group];
        const std::string where = "k" + name(g.group) + "Sites row " + std::to_string(g.row);
        const std::span<const Vec3> table = sitesOf(g.group);
        // Fatal, so the test stops before indexing past the end of the span.
        ASSERT_LT(static_cast<std::size_t>(g.row), table.size()) << where << " is missing";
        const Vec3& site = table[static_cast<std::size_t>(g.row)];
        expectSameFloat(site.x, g.x, where + " x");
        expectSameFloat(site.y, g.y, where + " y");
        expectSameFloat(site.z, g.z, where + " z");
    }
    for (const SiteGroupRow& row : kSiteGroups)
        EXPECT_EQ(row.sites.size(), static_cast<std::size_t>(goldenRows[row.group]))
            << "k" << name(row.group) << "Sites rows";
}

// memberModelName gets the plug-in's group row and the golden coordinates, and it must return the
// golden model text. EXPECT_STREQ compares contents, not pointers.
TEST(SiteData, EveryRowSpawnsItsGoldenModel)
{
    for (const golden::SiteRow& g : golden::sites()) {
        const SiteGroupRow* row = pluginGroup(g.group);
        ASSERT_NE(row, nullptr) << "kSiteGroups has no " << name(g.group) << " row";
        const Vec3 site{g.x, g.y, g.z};
        EXPECT_STREQ(memberModelName(*row, site), g.model) << name(g.group) << " row " << g.row << " model";
    }
    // The Duster rule at its boundary: x exactly -1000 is west. A group with one model has it
    // everywhere.
    const golden::GroupRow& duster = golden::group(SiteGroup::Duster);
    // -1000 must pick westModel and -999.999 the ordinary model, so the boundary value itself
    // belongs to the west side.
    EXPECT_STREQ(memberModelName(*pluginGroup(SiteGroup::Duster), {-1000.0f, 0, 0}), duster.westModel);
    EXPECT_STREQ(memberModelName(*pluginGroup(SiteGroup::Duster), {-999.999f, 0, 0}), duster.model);
    EXPECT_STREQ(memberModelName(*pluginGroup(SiteGroup::Bandito), {-5000.0f, 0, 0}),
                 golden::group(SiteGroup::Bandito).model);
}

// The comparison is by position, so the plug-in's table must list the groups in the golden order,
// not merely contain them.
TEST(SiteData, GroupTableMatchesTheGoldenGroupsInScanOrder)
{
    const std::span<const golden::GroupRow> groups = golden::groups();
    // Fatal size check, so the indexed loop stays inside both tables.
    ASSERT_EQ(kSiteGroups.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const golden::GroupRow& g = groups[i];
        const SiteGroupRow& row = kSiteGroups[i];
        const std::string where = "kSiteGroups[" + std::to_string(i) + "] (golden " + g.name + ")";
        EXPECT_EQ(name(row.group), g.name) << where << " group";
        EXPECT_EQ(str(row.modelName), str(g.model)) << where << " modelName";
        EXPECT_EQ(str(row.westModelName), str(g.westModel)) << where << " westModelName";
        EXPECT_EQ(name(row.kit), name(g.kit)) << where << " kit";
        // kitOf's answer must carry the kit that was asked for. A different kit is reported as a
        // missing row.
        EXPECT_EQ(name(kitOf(row.kit).group), name(g.kit)) << where << " kit has no row in kMemberKits";
        // The golden extraRelease flag maps to releaseModelAfterAmbush. The scripted ambush
        // expects one more releaseModel after the five members when it is set.
        EXPECT_EQ(row.releaseModelAfterAmbush, g.extraRelease) << where << " releaseModelAfterAmbush";
    }
}

// The sizes are compared first, then each golden kit is fetched through kitOf. Together these mean
// kMemberKits holds exactly the golden kits.
TEST(SpawnData, EveryKitMatchesItsGoldenRow)
{
    ASSERT_EQ(kMemberKits.size(), golden::kits().size());
    for (const golden::KitRow& g : golden::kits()) {
        const std::string where = "kMemberKits row " + name(g.kit);
        const MemberKit& kit = kitOf(g.kit);
        // Fatal, so the field checks never run against another kit's row.
        ASSERT_EQ(name(kit.group), name(g.kit)) << where << " is missing";
        EXPECT_EQ(str(kit.relationshipGroup), str(g.relationshipGroup)) << where << " relationshipGroup";
        EXPECT_EQ(str(kit.weaponName), str(g.weapon)) << where << " weaponName";
        EXPECT_EQ(str(kit.ammoTypeName), str(g.ammoType)) << where << " ammoTypeName";
        EXPECT_EQ(kit.ammoCount, g.ammoCount) << where << " ammoCount";
        EXPECT_EQ(kit.waitMs, static_cast<std::uint32_t>(g.waitMs)) << where << " waitMs";
        EXPECT_EQ(str(kit.lineName), str(g.line)) << where << " lineName";
        EXPECT_EQ(kit.minVariation, g.minVariation) << where << " minVariation";
        EXPECT_EQ(kit.maxVariation, g.maxVariation) << where << " maxVariation";
        // The golden row stores a bool. Only equality with Speaker::Player is checked, so any
        // other speaker value counts as "the member speaks".
        EXPECT_EQ(kit.speaker == Speaker::Player, g.playerSpeaks) << where << " speaker";
    }
}

// Offsets are compared in order and by bit pattern. The scripted ambush adds them to the site to
// get each member's createPed position.
TEST(SpawnData, FormationMatchesTheGoldenOffsets)
{
    const std::span<const golden::Offset> offsets = golden::formation();
    // Fatal, so both spans can be indexed by the same i.
    ASSERT_EQ(kSpawnFormation.size(), offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::string where = "kSpawnFormation[" + std::to_string(i) + "]";
        expectSameFloat(kSpawnFormation[i].x, offsets[i].dx, where + " x");
        expectSameFloat(kSpawnFormation[i].y, offsets[i].dy, where + " y");
        expectSameFloat(kSpawnFormation[i].z, offsets[i].dz, where + " z");
    }
}

// For each golden group, the plug-in's three sequences from linesOf are checked step by step
// against golden::sequence for the same kind.
TEST(LineData, EveryStepOfEverySequenceMatchesItsGoldenRow)
{
    for (const golden::GroupRow& group : golden::groups()) {
        const GroupLines& lines = linesOf(group.group);
        EXPECT_EQ(name(lines.group), group.name) << "kGroupLines row of " << group.name;
        // Pairs each golden kind with the plug-in's sequence, so one loop covers approach, victory
        // and departure.
        const std::pair<golden::Kind, SpeechSequence> kinds[] = {
            {golden::Kind::Approach, lines.approach},
            {golden::Kind::Victory, lines.victory},
            {golden::Kind::Departure, lines.departure},
        };
        for (const auto& [kind, sequence] : kinds) {
            const std::string where = std::string("kGroupLines[") + group.name + "]." + golden::kindName(kind);
            const std::vector<golden::StepRow> steps = golden::sequence(kind, group.group);
            // Non-fatal, so the steps are still compared up to the shorter length. A missing step
            // then reports both the count and any earlier differences.
            EXPECT_EQ(sequence.size(), steps.size()) << where << " steps";
            for (std::size_t i = 0; i < std::min(sequence.size(), steps.size()); ++i) {
                const std::string step = where + " step " + std::to_string(steps[i].step);
                EXPECT_EQ(str(sequence[i].lineName), str(steps[i].line)) << step << " line";
                EXPECT_EQ(sequence[i].minVariation, steps[i].minVariation) << step << " minVariation";
                EXPECT_EQ(sequence[i].maxVariation, steps[i].maxVariation) << step << " maxVariation";
                // The golden waits are ints and are cast to the plug-in's uint32 type before
                // comparing.
                EXPECT_EQ(sequence[i].waitAfterMs, static_cast<std::uint32_t>(steps[i].waitAfterMs))
                    << step << " waitAfterMs";
            }
        }
    }
}

// Across every group and sequence, the first step seen for a line name fixes its variation range,
// and every later step with that name must repeat it.
TEST(LineData, ALineSharedBetweenSequencesKeepsItsRange)
{
    std::map<std::string, std::pair<int, int>> ranges;
    for (const GroupLines& lines : kGroupLines) {
        for (const SpeechSequence sequence : {lines.approach, lines.victory, lines.departure}) {
            for (const SpeechStep& step : sequence) {
                // emplace never overwrites, so `it` holds the first range recorded for this name.
                // On the first occurrence the comparison below passes trivially.
                const auto [it, inserted] = ranges.emplace(step.lineName, std::pair{step.minVariation, step.maxVariation});
                EXPECT_EQ(it->second, (std::pair{step.minVariation, step.maxVariation})) << step.lineName;
                // A range must also be non-empty, with min at most max; for example (2, 2) passes
                // and (3, 2) fails.
                EXPECT_LE(step.minVariation, step.maxVariation) << step.lineName;
            }
        }
    }
}

}  // namespace
