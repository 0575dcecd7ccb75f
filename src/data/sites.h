// The world knowledge of the plug-in: the six site tables, the site groups that bind each table
// to its member model and kit, and the five-point spawn formation. All of it is constant.
#pragma once

#include <array>
#include <span>

#include "data/types.h"

// Site tables. Row order matters: a scan stops at the first row of a table within reach.
extern const std::array<Vec3, 38> kDusterSites;
extern const std::array<Vec3, 9> kExconfedSites;  // rows 5 and 6 are the same point
extern const std::array<Vec3, 2> kSwampSites;
extern const std::array<Vec3, 12> kInbredSites;
extern const std::array<Vec3, 17> kMountainmanSites;
extern const std::array<Vec3, 9> kBanditoSites;

// One site group: its table, the model of its members, the kit they are spawned with and
// whether the tick releases the model once more after the fifth member.
struct SiteGroupRow {
    SiteGroup group;
    std::span<const Vec3> sites;
    const char* modelName;          // the members' model, passed to the host exactly as written
    const char* westModelName;      // if set, the model for sites with x <= kWestModelMaxX
    SiteGroup kit;                  // the group whose kit (data/kits.h) the members get
    bool releaseModelAfterAmbush;   // one more releaseModel after the fifth member
};

// Sites at or west of this x get the group's westModelName, where it has one.
constexpr float kWestModelMaxX = -1000.0f;

// The groups in scan order: the one table that pairs a group with its sites. It and the site
// tables are data alone, so tools can read the sites without linking the plug-in logic.
extern const std::array<SiteGroupRow, kSiteGroupCount> kSiteGroups;
// One group's site table.
std::span<const Vec3> sitesOf(SiteGroup group);

// Offsets from the site at which the five members of an ambush are created, in member order.
extern const std::array<Vec3, 5> kSpawnFormation;

// The members' model name for an ambush of `row` at `site`.
const char* memberModelName(const SiteGroupRow& row, const Vec3& site);
