// The six site tables. Every value is the 32-bit float nearest to the decimal written here.
// Kept apart from the group table so that tools can read the sites without the plug-in logic.
// Each table's row count is written in its type here and in sites.h: std::to_array makes a row
// added or removed without changing both a compile error, not a silent zero row.
#include "data/sites.h"

// Duster camps; members east of x = -1000 wear the lower-case model.
constexpr std::array<Vec3, 38> kDusterSites = std::to_array<Vec3>({
    {-1840.841f,  1860.41f, 246.471f},  // 0
    {-1337.414f, 2107.562f, 312.057f},  // 1
    {-1340.106f, 1580.597f, 283.238f},  // 2
    { -857.478f,  1402.56f, 230.655f},  // 3
    {-1362.225f, 1480.672f, 245.064f},  // 4
    {  -837.96f, 2748.164f, 340.959f},  // 5
    {-1688.595f,  1451.62f,   253.6f},  // 6
    { -1629.98f, 2270.906f,  300.12f},  // 7
    { -1257.79f, 2904.882f, 390.304f},  // 8
    {-1438.047f, 1835.458f, 299.092f},  // 9
    {-1587.453f, 1106.599f,  269.21f},  // 10
    {-1149.682f,      632.0f,      97.0f},  // 11
    {-1857.885f,  602.439f, 115.573f},  // 12
    {-2165.911f,  468.057f, 118.746f},  // 13
    {-1916.701f,  -631.92f, 128.113f},  // 14
    {-2050.033f, -777.219f,  86.267f},  // 15
    { -853.783f, -441.318f,  43.317f},  // 16
    { -832.081f,  -167.57f,  77.411f},  // 17
    {  803.297f, 1258.706f, 154.136f},  // 18
    { 1241.363f,  -51.599f,  99.033f},  // 19
    { 1064.912f,  -62.256f,  88.774f},  // 20
    {  205.494f, -482.709f,  74.434f},  // 21
    {-1383.333f,  -38.524f,  83.495f},  // 22
    {-1610.792f,  266.408f, 109.233f},  // 23
    {-2217.001f,  731.234f, 123.076f},  // 24
    {-2249.294f,   480.75f, 122.279f},  // 25
    { -389.344f,  403.767f,  56.386f},  // 26
    { -612.941f, 1206.259f, 170.601f},  // 27
    { -750.071f,  186.316f,  45.737f},  // 28
    {-1410.085f,  149.464f,  86.213f},  // 29
    {-2215.261f,  421.137f, 164.236f},  // 30
    {-1343.147f, -733.294f,  92.183f},  // 31
    { -987.438f, -359.334f,  63.764f},  // 32
    {-1772.202f, -764.784f, 114.923f},  // 33
    {-1955.822f, -849.268f, 101.807f},  // 34
    {-2171.958f, -477.158f, 155.475f},  // 35
    {   77.756f,  536.076f, 144.382f},  // 36
    {  427.683f,  930.808f,  165.08f},  // 37
});

// Former soldiers; rows 5 and 6 are the same point and one site.
constexpr std::array<Vec3, 9> kExconfedSites = std::to_array<Vec3>({
    {1260.913f, -2210.287f, 48.807f},  // 0
    {1108.246f, -2096.653f, 54.608f},  // 1
    {1004.841f,  -891.085f,  72.47f},  // 2
    {1777.244f,  -469.331f,  45.59f},  // 3
    {1656.198f,  -203.761f, 79.066f},  // 4
    { 1347.96f, -1484.008f, 77.385f},  // 5
    { 1347.96f, -1484.008f, 77.385f},  // 6
    {1526.321f, -1996.032f, 45.196f},  // 7
    {1470.891f,  -995.301f, 52.821f},  // 8
});

// Swamp camps.
constexpr std::array<Vec3, 2> kSwampSites = std::to_array<Vec3>({
    {1638.147f, -993.645f, 41.726f},  // 0
    {1756.714f,  -1128.9f, 41.876f},  // 1
});

// Inbred camps.
constexpr std::array<Vec3, 12> kInbredSites = std::to_array<Vec3>({
    {2100.324f, 1544.223f, 128.014f},  // 0
    {2290.619f, 1903.957f, 150.976f},  // 1
    {2455.348f,  1863.36f, 104.828f},  // 2
    {2572.421f, 2241.268f,  164.54f},  // 3
    {2928.576f, 1802.026f, 104.041f},  // 4
    {3098.893f, 1622.462f,  61.035f},  // 5
    {2605.001f,  1336.65f, 115.062f},  // 6
    {2704.161f, 1611.882f, 149.309f},  // 7
    {2308.317f,  716.067f,  80.452f},  // 8
    {2029.139f, -151.436f,  48.742f},  // 9
    {1877.049f,   57.485f,  84.809f},  // 10
    {2443.332f, 2240.647f,  180.22f},  // 11
});

// Mountain men; rows 15 and 16 lie about 37 apart.
constexpr std::array<Vec3, 17> kMountainmanSites = std::to_array<Vec3>({
    { -2112.35f, -1279.513f,  122.97f},  // 0
    {-2138.685f,  -905.848f, 108.225f},  // 1
    {-2148.211f,  -822.639f, 108.118f},  // 2
    {-2313.491f, -1750.137f, 116.107f},  // 3
    {-2790.392f, -1426.471f, 168.381f},  // 4
    {-2370.864f, -1662.484f, 130.082f},  // 5
    {-2343.923f, -1805.742f, 107.818f},  // 6
    {-2295.392f, -1844.404f, 109.223f},  // 7
    {-2181.905f, -1948.405f,  90.684f},  // 8
    {-1779.273f, -1999.516f,  51.811f},  // 9
    {-1386.338f, -1963.417f,  45.142f},  // 10
    {-1363.963f, -1760.147f,   84.66f},  // 11
    { -1353.54f,  -971.645f,  73.082f},  // 12
    {-1618.309f, -1117.866f,  72.521f},  // 13
    {-1951.378f, -1053.918f,   77.27f},  // 14
    {-1997.929f, -1735.594f, 122.473f},  // 15
    {-2024.924f, -1711.507f, 128.987f},  // 16
});

// Bandito camps; they use the mountain men's kit.
constexpr std::array<Vec3, 9> kBanditoSites = std::to_array<Vec3>({
    {-1661.555f, -2627.415f, 62.975f},  // 0
    {-2147.946f,  -2137.19f, 69.212f},  // 1
    {-2331.363f, -2181.099f, 72.525f},  // 2
    {-1925.529f, -2772.433f, 72.543f},  // 3
    {-4367.069f, -3075.383f, -9.929f},  // 4
    {-5340.373f, -2919.099f,  9.125f},  // 5
    {-2079.603f, -2334.677f, 61.573f},  // 6
    {-2041.824f, -2202.811f, 44.971f},  // 7
    {-2951.648f, -2518.837f, 67.373f},  // 8
});

constexpr std::array<SiteTable, kSiteGroupCount> kSiteTables = std::to_array<SiteTable>({
    {SiteGroup::Duster,      kDusterSites},
    {SiteGroup::Exconfed,    kExconfedSites},
    {SiteGroup::Swamp,       kSwampSites},
    {SiteGroup::Inbred,      kInbredSites},
    {SiteGroup::Mountainman, kMountainmanSites},
    {SiteGroup::Bandito,     kBanditoSites},
});

std::span<const Vec3> sitesOf(SiteGroup group)
{
    for (const SiteTable& table : kSiteTables) {
        if (table.group == group)
            return table.sites;
    }
    return {};
}
