// The functions the playground's page calls in the simulator's WebAssembly module for a live
// ride: one ride per instance, on an instance given the ride's variant (its cooldown), with the
// plug-in linked in. Each returns text that stays valid until the next call.
#include <emscripten.h>

#include <memory>
#include <string>

#include "cli/svg_map.h"
#include "live_session.h"
#include "state/ambush_state.h"

extern "C" int DllMain(HINSTANCE__* module, std::uint32_t reason, void* reserved);

namespace {

SimOptions g_options;                     // the ride's options: the plug-in linked in
std::unique_ptr<LiveSession> g_session;   // the ride, once begun
std::string g_text;                       // what the last call returned

const char* hand(std::string text)
{
    g_text = std::move(text);
    return g_text.c_str();
}

}  // namespace

extern "C" {

// Begins the ride from `start` (as LiveRide takes it): "" once it runs, else why it cannot.
EMSCRIPTEN_KEEPALIVE const char* live_begin(const char* start)
{
    if (g_session)
        return hand("a ride is under way on this instance already");
    try {
        g_options.dllMain = &DllMain;
        auto session = std::make_unique<LiveSession>(start, g_options);
        const int variantHours = session->ride().scenario().variantHours;
        if (variantHours * 60 != kCooldownMinutes)
            return hand("this instance runs the " + std::to_string(kCooldownMinutes / 60) + "h variant, not the " +
                        std::to_string(variantHours) + "h");
        if (session->start() != SimStatus::Running)
            return hand(session->ride().error());
        g_session = std::move(session);
        return hand("");
    } catch (const ScenarioError& error) {
        return hand(error.what());
    }
}

// The map the ride is drawn on, as JSON: {"svg": the whole map for a page, "map": its transform
// {minX, maxY, scale, top}}.
EMSCRIPTEN_KEEPALIVE const char* live_map()
{
    if (!g_session)
        return hand("{}");
    const Scenario& scenario = g_session->ride().scenario();
    const MapTransform t = mapTransform(scenario, {}, MapUse::Live);
    const nlohmann::json map = {{"svg", mapSvg(scenario, {}, MapUse::Live)},
                                {"map", {{"minX", t.minX}, {"maxY", t.maxY}, {"scale", t.scale}, {"top", t.top}}}};
    return hand(map.dump());
}

// From the next frame on, the player heads `heading` degrees at `gait`: 0 stand, 1 walk, 2 ride.
EMSCRIPTEN_KEEPALIVE void live_steer(double heading, int gait)
{
    if (g_session)
        g_session->ride().steer(heading, gait == 1 ? LiveRide::Gait::Walk
                                         : gait == 2 ? LiveRide::Gait::Ride
                                                     : LiveRide::Gait::Stand);
}

// A scenario event from the next frame on, as JSON without its "at": "" once given, else why not.
EMSCRIPTEN_KEEPALIVE const char* live_happen(const char* event)
{
    if (!g_session)
        return hand("no ride is under way");
    try {
        return hand(g_session->ride().happen(nlohmann::json::parse(event)));
    } catch (const nlohmann::json::exception& error) {
        return hand(std::string("not JSON: ") + error.what());
    } catch (const ScenarioError& error) {
        return hand(error.what());
    }
}

// Plays up to `frames` frames: the state after them (LiveSession::play).
EMSCRIPTEN_KEEPALIVE const char* live_play(int frames)
{
    return hand(g_session ? g_session->play(frames) : "{}");
}

// Ends the ride: its last state.
EMSCRIPTEN_KEEPALIVE const char* live_stop()
{
    return hand(g_session ? g_session->stop() : "{}");
}

// One output of the ride: "scenario", "timeline", "log" or "replay" (the page).
EMSCRIPTEN_KEEPALIVE const char* live_output(const char* which)
{
    if (!g_session)
        return hand("");
    const std::string kind = which;
    if (kind == "scenario")
        return hand(g_session->scenarioText());
    if (kind == "timeline")
        return hand(g_session->timelineText());
    if (kind == "log")
        return hand(g_session->eventLog());
    if (kind == "replay")
        return hand(g_session->replayPage());
    return hand("");
}

}  // extern "C"
