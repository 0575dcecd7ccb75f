// The --list-sites tables.
#include "site_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/sites.h"
#include "engine/site_lookup.h"
#include "engine/site_names.h"
#include "engine/format.h"

namespace {

// The distance column, when there is one, comes in as " %9s".
constexpr const char* kRowFormat = "%-12s %3s %10s %10s %10s%s  %s%s\n";

// The distance column comes in already formatted, or empty. The group must appear in kSiteGroups,
// because the find_if result is dereferenced without a check.
std::string row(SiteGroup group, std::size_t index, const std::string& distance)
{
    const Vec3& site = sitesOf(group)[index];
    std::string shared;
    if (const std::optional<SiteRow> earlier = earlierRowAtSamePoint(group, index))
        shared = "  (one site with " + siteName(earlier->group, earlier->row) + ": the same point)";
    const SiteGroupRow& groupRow = *std::find_if(kSiteGroups.begin(), kSiteGroups.end(),
                                                 [&](const SiteGroupRow& g) { return g.group == group; });
    // snprintf cuts a longer row at 255 characters.
    char line[256];
    std::snprintf(line, sizeof line, kRowFormat, siteGroupName(group), std::to_string(index).c_str(),
                  formatNumber(site.x).c_str(), formatNumber(site.y).c_str(), formatNumber(site.z).c_str(),
                  distance.c_str(), memberModelName(groupRow, site), shared.c_str());
    return line;
}

// The header uses the row format, so its titles line up over the row columns.
std::string header(const std::string& distance)
{
    char line[160];
    std::snprintf(line, sizeof line, kRowFormat, "group", "row", "x", "y", "z", distance.c_str(), "member model", "");
    return line;
}

// Rounds to one decimal, for example 12.345 gives "12.3".
std::string tenths(double value) { return formatNumber(std::round(value * 10) / 10); }

}  // namespace

std::string siteListing(const std::vector<SiteGroup>& groups)
{
    std::string table = header("");
    for (const SiteGroupRow& sites : kSiteGroups) {
        // An empty filter lists every group, and rows always follow kSiteGroups' order, not the
        // order given.
        if (!groups.empty() && std::find(groups.begin(), groups.end(), sites.group) == groups.end())
            continue;
        for (std::size_t index = 0; index < sites.sites.size(); ++index)
            table += row(sites.group, index, "");
    }
    return table;
}

std::string siteListingNear(double x, double y, double radius)
{
    const std::vector<SiteRef> near = sitesNear(x, y, radius);
    const std::string where = "(" + formatNumber(x) + ", " + formatNumber(y) + ")";
    if (near.empty()) {
        // With no radius limit the nearest site is taken from the front; this needs at least one
        // site to exist.
        const SiteRef nearest = sitesNear(x, y, INFINITY).front();
        return "no site within " + formatNumber(radius) + " of " + where + "; the nearest is " +
               siteName(nearest.group, nearest.row) + ", " + tenths(nearest.distance) + " away\n";
    }
    std::string table = header("  distance");
    for (const SiteRef& site : near) {
        char distance[32];
        // " %9s" makes ten characters, as wide as the "  distance" header, with the number
        // right-aligned.
        std::snprintf(distance, sizeof distance, " %9s", tenths(site.distance).c_str());
        table += row(site.group, site.row, distance);
    }
    return table;
}
