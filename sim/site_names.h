// Names for the plug-in's site groups and rows, for scenarios, the timeline and the map.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/types.h"

const char* siteGroupName(SiteGroup group);
// A site as the timeline and the map name it: "Duster 3".
std::string siteName(SiteGroup group, std::size_t row);
std::optional<SiteGroup> siteGroupByName(const std::string& name);
std::string siteGroupNameList();  // "Duster, Exconfed, ..."

// Every site of one group, or of all six in scan order, as a table with a header line: group,
// row, x, y, z and the model its members get.
std::string siteListing(std::optional<SiteGroup> only);

struct SiteRef {
    SiteGroup group;
    std::size_t row;
    Vec3 site;
    float distance;  // from the point looked up
};
// The site table row nearest to `point`, over all groups; the lower group and row win a tie.
SiteRef nearestSite(const Vec3& point);

// A coordinate with at most three decimals and no trailing zeros: "-857.478", "30".
std::string formatCoordinate(double value);
// A point as "(x, y, z)" with formatCoordinate.
std::string place(const Vec3& p);
