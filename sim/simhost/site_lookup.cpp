// Site rows by place.
#include "site_lookup.h"

#include <algorithm>
#include <cmath>

#include "data/sites.h"
#include "hostkit/geometry.h"

SiteRef nearestSite(const Vec3& point)
{
    // Starting at INFINITY lets the first finite distance replace this placeholder; the strict <
    // below keeps the earlier row on a tie, so scan order over groups and rows settles it.
    SiteRef best{SiteGroup::Duster, 0, {}, INFINITY};
    for (const SiteGroupRow& table : kSiteGroups) {
        for (std::size_t i = 0; i < table.sites.size(); ++i) {
            const float d = hostkit::hostDistance(table.sites[i], point);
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
            // Only x and y count, so sites stacked at different heights at one spot measure the
            // same ground distance.
            const double d = std::hypot(site.x - x, site.y - y);
            if (d <= radius)
                near.push_back({table.group, i, site, static_cast<float>(d)});
        }
    }
    // A stable sort keeps rows at equal distance in the scan order they were found in.
    std::stable_sort(near.begin(), near.end(), [](const SiteRef& a, const SiteRef& b) { return a.distance < b.distance; });
    return near;
}

std::optional<SiteRow> earlierRowAtSamePoint(SiteGroup group, std::size_t row)
{
    const Vec3 point = sitesOf(group)[row];
    for (const SiteGroupRow& table : kSiteGroups) {
        for (std::size_t i = 0; i < table.sites.size(); ++i) {
            // Reaching the asked row ends the search, so only earlier rows count and the first row
            // of a shared point gets nullopt.
            if (table.group == group && i == row)
                return std::nullopt;
            const Vec3& other = table.sites[i];
            // An exact float match on all three coordinates; rows a hair apart are different
            // points.
            if (other.x == point.x && other.y == point.y && other.z == point.z)
                return SiteRow{table.group, i};
        }
    }
    return std::nullopt;
}
