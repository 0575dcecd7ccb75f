// The sites in trigger reach of the player, found from the range of sites near his x, against a
// measurement of every site.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "data/radii.h"
#include "data/sites.h"
#include "hookkit/geometry.h"
#include "engine/site_lookup.h"

namespace {

std::vector<std::size_t> measuredInReach(const Vec3& player)
{
    std::vector<std::size_t> inReach;
    std::size_t index = 0;
    for (const SiteGroupRow& table : kSiteGroups) {
        for (const Vec3& site : table.sites) {
            if (hookkit::hostDistance(player, site) < kTriggerRadius)
                inReach.push_back(index);
            ++index;
        }
    }
    return inReach;
}

// One finder follows the player frame by frame, as the narrator's does: across each site's reach
// along x, y and z in small steps, through the radius's edge to the last float, and in jumps
// about the map, standing a frame at each place. Where it says no site is in reach without
// looking, none is.
TEST(SitesInReach, FindsWhatMeasuringEverySiteFinds)
{
    std::vector<Vec3> walk;
    for (const SiteGroupRow& table : kSiteGroups) {
        for (const Vec3& site : table.sites) {
            for (const float dy : {0.0f, 30.0f}) {
                for (float dx = -70; dx <= 70; dx += 0.73f)
                    walk.push_back({site.x + dx, site.y + dy, site.z});
            }
            for (float d = -70; d <= 70; d += 0.73f) {
                walk.push_back({site.x, site.y + d, site.z});
                walk.push_back({site.x, site.y, site.z + d});
            }
            for (const float edge : {site.x - kTriggerRadius, site.x + kTriggerRadius}) {
                walk.push_back({std::nextafter(edge, -INFINITY), site.y, site.z});
                walk.push_back({edge, site.y, site.z});
                walk.push_back({std::nextafter(edge, INFINITY), site.y, site.z});
            }
        }
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-3500, 3500), y(-3500, 3500);
    for (int jump = 0; jump < 2000; ++jump)
        walk.push_back({x(random), y(random), 100});

    SitesInReach finder;
    for (const Vec3& player : walk) {
        const std::vector<std::size_t> expected = measuredInReach(player);
        for (int frame = 0; frame < 2; ++frame) {  // arriving there, then standing still
            if (finder.noneInReach(player)) {
                EXPECT_TRUE(expected.empty()) << "at " << player.x << ", " << player.y;
            }
            EXPECT_EQ(finder.find(player), expected) << "at " << player.x << ", " << player.y;
        }
    }
}

}  // namespace
