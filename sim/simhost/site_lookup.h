// Finding site table rows by place: the row nearest a point, the rows near a spot of the map,
// and rows that share one point (one site, as the plug-in keys its sites by point).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "data/types.h"

struct SiteRef {
    SiteGroup group;
    std::size_t row;
    Vec3 site;
    float distance;  // from the point looked up
};
// The site table row nearest to `point`, over all groups; the lower group and row win a tie.
SiteRef nearestSite(const Vec3& point);

// Every row within `radius` of (x, y) on the ground plane, nearest first (ties in scan order);
// `distance` is the ground distance.
std::vector<SiteRef> sitesNear(double x, double y, double radius);

struct SiteRow {
    SiteGroup group;
    std::size_t row;
};
// The first row, in scan order, at exactly the point of `group`'s row `row`, if it is another one.
std::optional<SiteRow> earlierRowAtSamePoint(SiteGroup group, std::size_t row);
