// The site group table, the spawn formation and the member model rule.
#include "data/sites.h"

// Bandito members get the Mountainman kit; only the Exconfed ambush releases its model once more.
constexpr std::array<SiteGroupRow, kSiteGroupCount> kSiteGroups = std::to_array<SiteGroupRow>({
    // group                 sites              model                      west model            kit                     extra release
    {SiteGroup::Duster,      kDusterSites,      "g_m_m_uniduster_01",      "G_M_M_UNIDUSTER_02", SiteGroup::Duster,      false},
    {SiteGroup::Exconfed,    kExconfedSites,    "g_m_y_uniexconfeds_01",   nullptr,              SiteGroup::Exconfed,    true},
    {SiteGroup::Swamp,       kSwampSites,       "g_m_m_uniswamp_01",       nullptr,              SiteGroup::Swamp,       false},
    {SiteGroup::Inbred,      kInbredSites,      "g_m_m_uniinbred_01",      nullptr,              SiteGroup::Inbred,      false},
    {SiteGroup::Mountainman, kMountainmanSites, "g_m_m_unimountainmen_01", nullptr,              SiteGroup::Mountainman, false},
    {SiteGroup::Bandito,     kBanditoSites,     "g_m_m_unibanditos_01",    nullptr,              SiteGroup::Mountainman, false},
});

static_assert(everyGroupHasARow(kSiteGroups), "kSiteGroups needs a row for every site group");

std::span<const Vec3> sitesOf(SiteGroup group)
{
    for (const SiteGroupRow& row : kSiteGroups) {
        if (row.group == group)
            return row.sites;
    }
    return {};
}

constexpr std::array<Vec3, 5> kSpawnFormation = std::to_array<Vec3>({
    { 2.0f,  2.0f, 0.0f},
    {-2.0f, -2.0f, 0.0f},
    { 2.0f, -2.0f, 0.0f},
    {-2.0f,  2.0f, 0.0f},
    { 4.0f,  0.0f, 0.0f},
});

const char* memberModelName(const SiteGroupRow& row, const Vec3& site)
{
    if (row.westModelName != nullptr && !(site.x > kWestModelMaxX))
        return row.westModelName;
    return row.modelName;
}
