// Site group names and the nearest-site lookup.
#include "site_names.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "data/sites.h"
#include "hostkit/geometry.h"

namespace {

// The order must follow SiteGroup's values: siteGroupName indexes this array by the cast enum, and
// siteGroupByName casts an index back to the enum.
constexpr std::array<const char*, kSiteGroupCount> kGroupNames = {
    "Duster", "Exconfed", "Swamp", "Inbred", "Mountainman", "Bandito"};

}  // namespace

const char* siteGroupName(SiteGroup group) { return kGroupNames[static_cast<std::size_t>(group)]; }

std::string siteName(SiteGroup group, std::size_t row) { return std::string(siteGroupName(group)) + " " + std::to_string(row); }

std::optional<SiteGroup> siteGroupByName(const std::string& name)
{
    // An exact, case-sensitive match; "duster" or a name with spaces finds nothing and gives
    // nullopt.
    for (std::size_t i = 0; i < kGroupNames.size(); ++i) {
        if (name == kGroupNames[i])
            return static_cast<SiteGroup>(i);
    }
    return std::nullopt;
}

std::string siteGroupNameList()
{
    std::string list;
    // The separator goes only before the second and later names, giving "Duster, Exconfed, ..."
    // with no leading comma.
    for (const char* name : kGroupNames)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

std::string siteListing(std::optional<SiteGroup> only)
{
    // The header and every row share one format so the columns line up; the row number is passed
    // as a string so "row" fits the same %3s field.
    constexpr const char* kRowFormat = "%-12s %3s %10s %10s %10s  %s\n";
    char line[160];
    std::snprintf(line, sizeof line, kRowFormat, "group", "row", "x", "y", "z", "member model");
    std::string table = line;
    for (const SiteGroupRow& group : kSiteGroups) {
        // With no group given, every group is listed in table order.
        if (only && group.group != *only)
            continue;
        for (std::size_t row = 0; row < group.sites.size(); ++row) {
            const Vec3& site = group.sites[row];
            std::snprintf(line, sizeof line, kRowFormat, siteGroupName(group.group), std::to_string(row).c_str(),
                          formatCoordinate(site.x).c_str(), formatCoordinate(site.y).c_str(),
                          formatCoordinate(site.z).c_str(), memberModelName(group, site));
            table += line;
        }
    }
    return table;
}

SiteRef nearestSite(const Vec3& point)
{
    // Same search as the simhost lookup: INFINITY start, strict < so the lower group and row win
    // ties.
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

std::string formatCoordinate(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    // Trailing zeros go first, then a bare point: 30 prints "30.000", becomes "30.", then "30";
    // -857.478 keeps all its digits.
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    // A small negative such as -0.0001 prints "-0.000" and strips to "-0", shown as "0" instead.
    if (result == "-0")
        result = "0";
    return result;
}

std::string place(const Vec3& p)
{
    return "(" + formatCoordinate(p.x) + ", " + formatCoordinate(p.y) + ", " + formatCoordinate(p.z) + ")";
}

