// Site rows by place.
#include "site_lookup.h"

#include <algorithm>
#include <cmath>

#include "data/sites.h"
#include "hookkit/geometry.h"

SiteRef nearestSite(const Vec3& point)
{
    SiteRef best{SiteGroup::Duster, 0, {}, INFINITY};
    for (const SiteGroupRow& table : kSiteGroups) {
        for (std::size_t i = 0; i < table.sites.size(); ++i) {
            const float d = hookkit::hostDistance(table.sites[i], point);
            if (d < best.distance)
                best = {table.group, i, table.sites[i], d};
        }
    }
    return best;
}

std::vector<SiteRef> sitesNear(double x, double y, double radius)
{
    std::vector<SiteRef> near;
    for (const SiteGroupRow& table : kSiteGroups) {
        for (std::size_t i = 0; i < table.sites.size(); ++i) {
            const Vec3& site = table.sites[i];
            const double d = std::hypot(site.x - x, site.y - y);
            if (d <= radius)
                near.push_back({table.group, i, site, static_cast<float>(d)});
        }
    }
    std::stable_sort(near.begin(), near.end(), [](const SiteRef& a, const SiteRef& b) { return a.distance < b.distance; });
    return near;
}

std::optional<SiteRow> earlierRowAtSamePoint(SiteGroup group, std::size_t row)
{
    const Vec3 point = sitesOf(group)[row];
    for (const SiteGroupRow& table : kSiteGroups) {
        for (std::size_t i = 0; i < table.sites.size(); ++i) {
            if (table.group == group && i == row)
                return std::nullopt;
            const Vec3& other = table.sites[i];
            if (other.x == point.x && other.y == point.y && other.z == point.z)
                return SiteRow{table.group, i};
        }
    }
    return std::nullopt;
}

namespace {

// Whether `site` is closer to the player than the trigger radius, as the host measures it for
// the plug-in. A coordinate apart by the radius or more settles it without the square root.
bool inTriggerReach(const Vec3& player, const Vec3& site)
{
    if (std::fabs(double(player.x) - site.x) >= kTriggerRadius || std::fabs(double(player.y) - site.y) >= kTriggerRadius ||
        std::fabs(double(player.z) - site.z) >= kTriggerRadius)
        return false;
    return hookkit::hostDistance(player, site) < kTriggerRadius;
}

}  // namespace

SitesInReach::SitesInReach()
{
    for (const SiteGroupRow& table : kSiteGroups) {
        for (const Vec3& site : table.sites)
            byX_.push_back({site.x, byX_.size(), site});
    }
    std::sort(byX_.begin(), byX_.end(), [](const SiteByX& a, const SiteByX& b) { return a.x < b.x; });
    found_.reserve(byX_.size());
}

const std::vector<std::size_t>& SitesInReach::find(const Vec3& player)
{
    if (searched_ && player == last_)
        return found_;
    // The sites whose x is less than the radius from the player's, as inTriggerReach tells it:
    // the difference falls as the site's x grows, so they are one range of byX_.
    if (!holds(player.x)) {
        const double x = player.x;
        const auto first = std::partition_point(byX_.begin(), byX_.end(),
                                                [x](const SiteByX& s) { return x - s.x >= kTriggerRadius; });
        const auto last = std::partition_point(first, byX_.end(),
                                               [x](const SiteByX& s) { return x - s.x > -kTriggerRadius; });
        begin_ = static_cast<std::size_t>(first - byX_.begin());
        end_ = static_cast<std::size_t>(last - byX_.begin());
        searched_ = true;
    }
    found_.clear();
    for (std::size_t i = begin_; i < end_; ++i) {
        if (inTriggerReach(player, byX_[i].point))
            found_.push_back(byX_[i].site);
    }
    if (found_.size() > 1)
        std::sort(found_.begin(), found_.end());
    last_ = player;
    return found_;
}
