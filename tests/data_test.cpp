// Tests the constant data against the figures it was written from: table sizes, the Duster
// model rule, and the line sequences' lengths, waits and shared ranges.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/sites.h"
#include "speech/lines.h"

namespace {

TEST(SiteData, TablesHold87RowsAnd86DistinctPoints)
{
    std::size_t rows = 0;
    std::set<std::tuple<float, float, float>> points;
    const std::size_t expected[] = {38, 9, 2, 12, 17, 9};
    for (std::size_t g = 0; g < kSiteGroups.size(); ++g) {
        EXPECT_EQ(kSiteGroups[g].sites.size(), expected[g]);
        EXPECT_EQ(static_cast<std::size_t>(kSiteGroups[g].group), g);
        for (const Vec3& site : kSiteGroups[g].sites) {
            ++rows;
            points.insert({site.x, site.y, site.z});
        }
    }
    EXPECT_EQ(rows, 87u);
    EXPECT_EQ(points.size(), 86u);
}

TEST(SiteData, DusterModelDependsOnTheSitesX)
{
    std::set<std::size_t> lowerCase;
    for (std::size_t row = 0; row < kDusterSites.size(); ++row) {
        const std::string model = memberModelName(kSiteGroups[0], kDusterSites[row]);
        if (model == "g_m_m_uniduster_01")
            lowerCase.insert(row);
        else
            EXPECT_EQ(model, "G_M_M_UNIDUSTER_02");
    }
    EXPECT_EQ(lowerCase, (std::set<std::size_t>{3, 5, 16, 17, 18, 19, 20, 21, 26, 27, 28, 32, 36, 37}));
    EXPECT_STREQ(memberModelName(kSiteGroups[0], {-1000.0f, 0, 0}), "G_M_M_UNIDUSTER_02");
    EXPECT_STREQ(memberModelName(kSiteGroups[0], {-999.999f, 0, 0}), "g_m_m_uniduster_01");
    EXPECT_STREQ(memberModelName(kSiteGroups[5], {-5000.0f, 0, 0}), "g_m_m_unibanditos_01");
}

TEST(LineData, SequencesHaveTheirLengthsAndWaitTotals)
{
    struct Expected {
        std::size_t lines;
        std::uint32_t waitMs;
    };
    // Duster, Exconfed, Swamp, Inbred, Mountainman, Bandito.
    const std::pair<const char*, std::array<Expected, 6>> kinds[] = {
        {"approach", {{{7, 24000}, {8, 28000}, {6, 19000}, {6, 15000}, {7, 24000}, {8, 28000}}}},
        {"victory", {{{5, 20000}, {4, 15000}, {2, 4000}, {3, 8000}, {3, 8000}, {3, 10000}}}},
        {"departure", {{{4, 17000}, {3, 10000}, {3, 10000}, {2, 5000}, {3, 8000}, {2, 5000}}}},
    };
    const std::array<SpeechSequence, 6>* sequences[] = {&kApproachSequences, &kVictorySequences,
                                                        &kDepartureSequences};
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t g = 0; g < 6; ++g) {
            SCOPED_TRACE(std::string(kinds[k].first) + " of group " + std::to_string(g));
            const SpeechSequence sequence = (*sequences[k])[g];
            ASSERT_EQ(sequence.size(), kinds[k].second[g].lines);
            std::uint32_t total = 0;
            for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
                EXPECT_GE(sequence[i].waitAfterMs, 3000u);
                total += sequence[i].waitAfterMs;
            }
            EXPECT_EQ(total, kinds[k].second[g].waitMs);
            EXPECT_EQ(sequence.back().waitAfterMs, kNoWait);
        }
    }
}

TEST(LineData, ALineSharedBetweenSequencesKeepsItsRange)
{
    std::map<std::string, std::pair<int, int>> ranges;
    for (const auto* kind : {&kApproachSequences, &kVictorySequences, &kDepartureSequences}) {
        for (const SpeechSequence sequence : *kind) {
            for (const SpeechStep& step : sequence) {
                const auto [it, inserted] = ranges.emplace(step.lineName, std::pair{step.minVariation, step.maxVariation});
                EXPECT_EQ(it->second, (std::pair{step.minVariation, step.maxVariation})) << step.lineName;
                EXPECT_LE(step.minVariation, step.maxVariation) << step.lineName;
            }
        }
    }
    EXPECT_EQ(ranges.at("COUGH_SICK_SMALL"), (std::pair{1, 1}));
    EXPECT_EQ(ranges.at("MINIGAME_PLAYER_CAMP_CHAT_SHADY_BELLE_CUSTOM"), (std::pair{2, 5}));
    EXPECT_EQ(ranges.at("WON_FIGHT_INBRED"), (std::pair{1, 6}));
}

}  // namespace
