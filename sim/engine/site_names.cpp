// Site group names.
#include "site_names.h"

#include <algorithm>
#include <array>

namespace {

// The array is indexed by a SiteGroup's underlying value, so its order must follow the enum's:
// siteGroupName and siteGroupByName both take position i as group i.
constexpr std::array<const char*, kSiteGroupCount> kGroupNames = {
    "Duster", "Exconfed", "Swamp", "Inbred", "Mountainman", "Bandito"};

// An ASCII-only lowering that needs no locale, so "SWAMP", "Swamp" and "swamp" compare equal.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const char* siteGroupName(SiteGroup group) { return kGroupNames[static_cast<std::size_t>(group)]; }

std::string siteName(SiteGroup group, std::size_t row) { return std::string(siteGroupName(group)) + " " + std::to_string(row); }

std::optional<SiteGroup> siteGroupByName(const std::string& name)
{
    for (std::size_t i = 0; i < kGroupNames.size(); ++i) {
        const std::string known = kGroupNames[i];
        // std::equal over two full ranges also compares lengths, so a prefix such as "Swa" matches
        // no group and gets nullopt.
        if (std::equal(name.begin(), name.end(), known.begin(), known.end(),
                       [](char a, char b) { return lower(a) == lower(b); }))
            return static_cast<SiteGroup>(i);
    }
    return std::nullopt;
}

std::string siteGroupNameList()
{
    std::string list;
    for (const char* name : kGroupNames)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}
