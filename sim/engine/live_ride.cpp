// A live ride: inputs written as the scenario's waypoints and events.
#include "live_ride.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scenario_file.h"

namespace {

// A standing waypoint's pause: it lasts until the waypoint's until ends it.
constexpr double kStandSeconds = static_cast<double>(kMaxFrames) / kFramesPerSecond;
// How far ahead the waypoint a player heads for lies: this long at his gait.
constexpr double kWayAheadSeconds = 60;
// Positions stay within the scenario reader's bounds.
constexpr double kFarthest = 100000;

// The scenario of the start: its waypoint stands until the first steering, and the run has no
// end of its own but the limit.
nlohmann::ordered_json startDocument(const std::string& start)
{
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(start, nullptr, false);
    if (document.is_object() && document.contains("route") && document["route"].is_array() &&
        document["route"].size() == 1 && document["route"][0].is_object())
        document["route"][0]["pause"] = kStandSeconds;
    return document;
}

Scenario startScenario(const nlohmann::ordered_json& document, const std::string& start)
{
    Scenario scenario = parseScenario(document.is_discarded() ? start : document.dump(), "live ride");
    if (scenario.route.size() != 1 || !scenario.events.empty() || scenario.endSeconds)
        throw ScenarioError("live ride: the start must have one waypoint, no events and no end");
    scenario.endSeconds = kStandSeconds;
    return scenario;
}

// The scenario file's text: two spaces an indent, a list of numbers on one line.
void write(std::string& text, const nlohmann::ordered_json& value, int indent)
{
    const std::string in(indent + 2, ' ');
    if (value.is_object() && !value.empty()) {
        text += "{\n";
        std::size_t left = value.size();
        for (const auto& [key, field] : value.items()) {
            text += in + nlohmann::ordered_json(key).dump() + ": ";
            write(text, field, indent + 2);
            text += --left > 0 ? ",\n" : "\n";
        }
        text += std::string(indent, ' ') + "}";
    } else if (value.is_array() && std::any_of(value.begin(), value.end(), [](const auto& v) { return v.is_structured(); })) {
        text += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            text += in;
            write(text, value[i], indent + 2);
            text += i + 1 < value.size() ? ",\n" : "\n";
        }
        text += std::string(indent, ' ') + "]";
    } else if (value.is_array()) {
        text += "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i > 0 ? ", " : "") + value[i].dump();
        text += "]";
    } else {
        text += value.dump();
    }
}

// A point as the scenario file writes it: each coordinate the shortest decimal that reads back as
// the same float.
nlohmann::ordered_json place(const Vec3& p)
{
    return nlohmann::ordered_json::parse(shortPositions({{"pos", point(p)}})["pos"].dump());
}

}  // namespace

LiveRide::LiveRide(const std::string& start, const SimOptions& options, Timeline& timeline)
    : scenario_(startScenario(startDocument(start), start)), document_(startDocument(start)),
      simulation_(scenario_, options, timeline)
{
    simulation_.world().addListener(this);
}

double LiveRide::nextFrameTime() const
{
    const long long frame = world().frame() + 1;
    double seconds = static_cast<double>(frame) / kFramesPerSecond;
    while (!dueBy(seconds, frame))
        seconds = std::nextafter(seconds, 0.0);
    return seconds;
}

void LiveRide::steer(double headingDegrees, Gait gait)
{
    if (world().playerDead() || (headingDegrees == heading_ && gait == gait_))
        return;
    heading_ = headingDegrees;
    gait_ = gait;
    steered_ = true;
}

std::string LiveRide::happen(nlohmann::json event)
{
    // The player's life and the hold as they will be in the next frame, after the events already
    // given for it.
    const World& world = this->world();
    bool dead = world.playerDead(), held = world.onHold();
    for (const ScenarioEvent& given : scenario_.events) {
        if (dueBy(given.atSeconds, world.frame()))
            continue;
        dead = given.kind == EventKind::KillPlayer || (dead && given.kind != EventKind::RespawnPlayer);
        held = given.kind == EventKind::HoldOn || (held && given.kind != EventKind::HoldOff);
    }
    const std::string kind = event.value("event", "");
    if (kind == "kill-player" && dead)
        return "the player is already dead";
    if (kind == "respawn-player" && !dead)
        return "the player is alive";
    if (kind == "hold-on" && held)
        return "the game is already on hold";
    if (kind == "hold-off" && !held)
        return "the game is not on hold";
    event["at"] = nextFrameTime();
    appendEvent(scenario_, event);
    document_["events"].push_back(nlohmann::ordered_json::parse(event.dump()));
    // A player who dies stays where he falls; one who is back stands where he is put.
    if (kind == "kill-player" || kind == "respawn-player") {
        const ScenarioEvent& appended = scenario_.events.back();
        standAt_ = appended.position.value_or(world.player());
        gait_ = Gait::Stand;
        steered_ = true;
    }
    return "";
}

void LiveRide::addWaypoint(nlohmann::ordered_json waypoint)
{
    appendWaypoint(scenario_, nlohmann::json::parse(waypoint.dump()));
    document_["route"].push_back(std::move(waypoint));
}

void LiveRide::endWay()
{
    const double until = nextFrameTime();
    scenario_.route.back().untilSeconds = until;
    document_["route"].back()["until"] = until;
}

void LiveRide::addWay()
{
    const Vec3 from = standAt_.value_or(world().player());
    standAt_.reset();
    if (gait_ == Gait::Stand) {
        addWaypoint(nlohmann::ordered_json{{"pos", place(from)}, {"pause", kStandSeconds}});
        return;
    }
    const double speed = gait_ == Gait::Walk ? kWalkSpeed : kRideSpeed;
    const double radians = heading_ * std::numbers::pi / 180;
    const auto ahead = [&](double at, double direction) {
        return static_cast<float>(std::clamp(at + direction * speed * kWayAheadSeconds, -kFarthest, kFarthest));
    };
    const Vec3 to{ahead(from.x, std::sin(radians)), ahead(from.y, std::cos(radians)), from.z};
    addWaypoint(nlohmann::ordered_json{{"pos", place(to)}, {"speed", gait_ == Gait::Walk ? "walk" : "ride"}});
}

void LiveRide::onWaypoint(const World&, std::size_t index)
{
    wayEnded_ = index + 1 == scenario_.route.size() && gait_ != Gait::Stand;
}

SimStatus LiveRide::step()
{
    if (steered_) {
        endWay();
        addWay();
    } else if (wayEnded_) {
        addWay();  // on from the waypoint reached, in the same heading
    }
    steered_ = wayEnded_ = false;
    return simulation_.step();
}

SimStatus LiveRide::stop() { return simulation_.stop(); }

std::string LiveRide::scenarioText() const
{
    nlohmann::ordered_json document = document_;
    const long long frames = world().frame();
    double end = static_cast<double>(frames) / kFramesPerSecond;
    while (frameAt(end) > frames)
        end = std::nextafter(end, 0.0);
    while (frameAt(end) < frames)
        end = std::nextafter(end, INFINITY);
    document["end"] = end;
    // The way under way ends with the ride, so the route asks no more time than the ride had.
    nlohmann::ordered_json& last = document["route"].back();
    if (!last.contains("until"))
        last["until"] = end;
    std::string text;
    write(text, document, 0);
    return text + "\n";
}
