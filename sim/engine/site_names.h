// Names for the plug-in's site groups and rows, as scenarios, the timeline and the map write them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/types.h"

const char* siteGroupName(SiteGroup group);
// A site as the timeline and the map name it: "Duster 3".
std::string siteName(SiteGroup group, std::size_t row);
// The group of a name, in any case: "swamp" is Swamp.
std::optional<SiteGroup> siteGroupByName(const std::string& name);
std::string siteGroupNameList();  // "Duster, Exconfed, ..."
