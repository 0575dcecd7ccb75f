// Recording the player's track and the clock's changes.
#include "track.h"

#include <cmath>

TrackRecorder::TrackRecorder(const World& world) : last_(world.player())
{
    track_.push_back({world.frame(), world.player()});
    clockChanges_.push_back({world.frame(), world.clockMinutes()});
}

// A track point where the player's movement from one frame to the next changes; a jump is
// drawn as two points of one frame. The clock's minutes are noted as they change.
void TrackRecorder::onStep(const World& world)
{
    const long long frame = world.frame();
    const Vec3 before = last_;
    const Vec3 player = world.player();
    last_ = player;
    if (world.clockMinutes() != clockChanges_.back().minutes)
        clockChanges_.push_back({frame, world.clockMinutes()});
    const std::array<double, 3> step = {double(player.x) - before.x, double(player.y) - before.y,
                                        double(player.z) - before.z};
    if (jumped_) {
        jumped_ = false;
        add(frame - 1, before);
        add(frame, before);
        add(frame, player);
        lastStep_ = {};
        return;
    }
    // Positions are floats, so the steps of one leg differ in their last bits.
    constexpr double kSameStep = 1e-3;
    for (std::size_t i = 0; i < step.size(); ++i) {
        if (std::abs(step[i] - lastStep_[i]) > kSameStep) {
            add(frame - 1, before);
            break;
        }
    }
    lastStep_ = step;
}

void TrackRecorder::add(long long frame, const Vec3& position)
{
    const TrackPoint& last = track_.back();
    if (last.frame == frame && last.position == position)
        return;
    track_.push_back({frame, position});
}

std::vector<TrackPoint> TrackRecorder::track(const World& world) const
{
    std::vector<TrackPoint> track = track_;
    if (track.back().frame != world.frame() || !(track.back().position == world.player()))
        track.push_back({world.frame(), world.player()});
    return track;
}
