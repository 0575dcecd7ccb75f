// The tables --list-sites prints.
#pragma once

#include <string>
#include <vector>

#include "data/types.h"

// Every site of `groups` (all six when empty) in scan order, as a table with a header line:
// group, row, x, y, z and the model its members get. A row at the point of an earlier one says
// so: the plug-in keys its sites by point, so the two are one site.
std::string siteListing(const std::vector<SiteGroup>& groups);

// The sites within `radius` of (x, y) on the ground plane, nearest first, with the same columns
// and the ground distance; or one line naming the nearest site when none is that close.
std::string siteListingNear(double x, double y, double radius);
