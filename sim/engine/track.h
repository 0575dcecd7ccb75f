// The player's track and the clock's changes, recorded from the world's steps: enough to place
// the player and read the clock at any moment of a run without running it again (the replay page
// draws the run from them).
#pragma once

#include <array>
#include <vector>

#include "world.h"

// A point of the player's track: where he is at the end of a frame at which his motion changes
// (he sets off, turns, stops, is moved). Between two points he moves in a straight line at an even
// pace; two points of the same frame mark a jump from the first place to the second.
struct TrackPoint {
    long long frame;
    Vec3 position;
};

// A change of the in-game clock: from the end of `frame` on it reads `minutes` since day 1 0:00.
struct ClockPoint {
    long long frame;
    long long minutes;
};

class TrackRecorder final : public WorldListener {
public:
    // Starts the track and the clock where `world` stands; add it to the world's listeners.
    explicit TrackRecorder(const World& world);

    void onPlayerPlaced(const World&) override { jumped_ = true; }
    void onStep(const World& world) override;

    // The track up to where `world` stands now.
    std::vector<TrackPoint> track(const World& world) const;
    const std::vector<ClockPoint>& clockChanges() const { return clockChanges_; }

private:
    void add(long long frame, const Vec3& position);

    std::vector<TrackPoint> track_;
    std::vector<ClockPoint> clockChanges_;
    Vec3 last_{};                       // where the player was at the end of the frame before
    std::array<double, 3> lastStep_{};  // the player's movement in the frame before
    bool jumped_ = false;               // a respawn moved the player in this frame
};
