// A live ride for a page.
#include "live_session.h"

#include <cstdlib>

#include "cli/replay.h"
#include "engine/format.h"
#include "engine/scenario_file.h"

namespace {

// The status words of the state JSON. The final "" is reached only for a value outside the enum.
const char* statusName(SimStatus status)
{
    switch (status) {
    case SimStatus::Running: return "running";
    case SimStatus::Done: return "done";
    case SimStatus::Cut: return "cut";
    case SimStatus::BadScenario: return "bad-scenario";
    case SimStatus::CannotRun: return "cannot-run";
    }
    return "";
}

// Stand, and any value outside the enum, both give "stand".
const char* gaitName(LiveRide::Gait gait)
{
    switch (gait) {
    case LiveRide::Gait::Walk: return "walk";
    case LiveRide::Gait::Ride: return "ride";
    case LiveRide::Gait::Stand: break;
    }
    return "stand";
}

}  // namespace

// open_memstream gives a FILE that writes into a growing buffer reported through textBuffer_ and
// textSize_. The timeline prints into it, the ride writes into the timeline, and the track records
// the ride's world. Each is built after the thing it uses.
LiveSession::LiveSession(const std::string& start, const SimOptions& options)
    : text_(open_memstream(&textBuffer_, &textSize_)), timeline_(std::make_unique<Timeline>(text_)),
      ride_(std::make_unique<LiveRide>(start, options, *timeline_)),
      track_(std::make_unique<TrackRecorder>(ride_->world()))
{
    ride_->listen(*track_);
}

// The ride and the timeline go before fclose, because the timeline writes into text_. After
// fclose, the buffer the stream grew belongs to the caller and is freed here.
LiveSession::~LiveSession()
{
    ride_.reset();
    timeline_.reset();
    std::fclose(text_);
    std::free(textBuffer_);
}

SimStatus LiveSession::start() { return ride_->start(); }

// Stops at the first status other than Running. A frame count of zero or less steps nothing and
// reports the state as running.
std::string LiveSession::play(int frames)
{
    SimStatus status = SimStatus::Running;
    for (int i = 0; i < frames && status == SimStatus::Running; ++i)
        status = ride_->step();
    return state(status);
}

std::string LiveSession::stop() { return state(ride_->stop()); }

// Hands over only what is new since the last call: events from told_ on, and timeline bytes from
// toldText_ on. Each call then moves both marks to the end.
std::string LiveSession::state(SimStatus status)
{
    const World& world = ride_->world();
    const Stamp stamp = world.stamp();
    char clock[8];
    // "HH:MM" plus its terminating NUL fits in 8 bytes.
    std::snprintf(clock, sizeof clock, "%02d:%02d", stamp.hour, stamp.minute);
    nlohmann::json members = nlohmann::json::array();
    for (const std::uint32_t handle : world.pedsInWorld()) {
        const SimPed& ped = *world.findPed(handle);
        members.push_back({{"ped", handle}, {"pos", {ped.position.x, ped.position.y}}, {"dead", ped.dead},
                           {"ambush", ride_->narrator().ambushOf(handle)}});
    }
    nlohmann::json events = nlohmann::json::array();
    const auto& logged = timeline_->events();
    for (; told_ < logged.size(); ++told_) {
        nlohmann::json event = shortPositions(logged[told_]);
        event["text"] = timeline_->lines()[told_];
        events.push_back(std::move(event));
    }
    // The memstream updates textBuffer_ and textSize_ on flush. Without this flush, the newest
    // timeline lines could be missing from the slice below.
    std::fflush(text_);
    const std::string printed(textBuffer_ + toldText_, textSize_ - toldText_);
    toldText_ = textSize_;
    const nlohmann::json state = {
        {"status", statusName(status)}, {"error", ride_->error()}, {"frame", world.frame()},
        {"t", world.seconds()}, {"time", formatGameTime(world.seconds())}, {"day", stamp.day}, {"clock", clock},
        {"player", point(world.player())}, {"timeline", printed},
        {"heading", ride_->headingDegrees()}, {"gait", gaitName(ride_->gait())}, {"members", members},
        {"cycle", cycleChangeJson(ride_->narrator().cycle().back())}, {"events", events}};
    // shortPositions is applied to the whole state, as it is to each event above.
    return shortPositions(state).dump();
}

std::string LiveSession::timelineText()
{
    std::fflush(text_);
    return std::string(textBuffer_, textSize_);
}

// The replay is built from the recorded track, the clock changes, the cycle and the logged events.
// The scenario is parsed again from the ride's own text, so the page's map plans that file's
// route.
std::string LiveSession::replayPage() const
{
    ReplayRun run;
    run.track = track_->track(ride_->world());
    run.clock = track_->clockChanges();
    run.frames = ride_->world().frame();
    run.cycle = ride_->narrator().cycle();
    run.events = timeline_->events();
    run.lines = timeline_->lines();
    // The map plans the route of the ride's file, whose last way ends with the ride.
    return replayHtml(parseScenario(ride_->scenarioText(), ride_->scenario().name), run);
}
