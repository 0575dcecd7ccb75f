// Finding site table rows by place: the row nearest a point, the rows near a spot of the map,
// rows that share one point (one site, as the plug-in keys its sites by point), and the sites in
// trigger reach of the player.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "data/radii.h"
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

// The sites in trigger reach of the player, found each frame without measuring every site: the
// sites sorted by x, and the range of them whose x is within the radius of the player's, kept for
// as long as it holds; for a player standing still, what was found last. In reach is as the host
// measures it for the plug-in: closer than the trigger radius. A site is its index in scan order:
// the rows of kSiteGroups, group after group.
class SitesInReach {
public:
    SitesInReach();
    // The sites in reach of `player`, in scan order.
    const std::vector<std::size_t>& find(const Vec3& player);
    // What find() found last.
    const std::vector<std::size_t>& found() const { return found_; }
    // No site is in reach of `player`, as the last find() tells without a search or a
    // measurement: so for most frames, the player standing or riding away from the sites.
    bool noneInReach(const Vec3& player) const
    {
        if (searched_ && player == last_)
            return found_.empty();
        return begin_ == end_ && holds(player.x);
    }

private:
    // The range last found is the one for `x`: the sites on either side of it are out of reach
    // in x, its own first and last are not.
    bool holds(float x) const
    {
        const double px = x;
        return searched_ && (begin_ == 0 || px - byX_[begin_ - 1].x >= kTriggerRadius) &&
               (end_ == byX_.size() || px - byX_[end_].x <= -kTriggerRadius) &&
               (begin_ == end_ || (px - byX_[begin_].x < kTriggerRadius && px - byX_[end_ - 1].x > -kTriggerRadius));
    }

    struct SiteByX {
        float x;
        std::size_t site;
        Vec3 point;
    };
    std::vector<SiteByX> byX_;
    std::size_t begin_ = 0, end_ = 0;
    bool searched_ = false;
    Vec3 last_{};  // the player find() was asked about last, and what it found
    std::vector<std::size_t> found_;
};
