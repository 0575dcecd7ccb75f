// The event narrator: the one that words the timeline and the JSON log. It listens to the world's
// facts (a waypoint reached, a member fallen, a ped created, a line spoken, ...) and to every
// native the plug-in calls with the world's answer, and says what the plug-in did, read off those
// natives and answers, never off the world alone. An ambush is a run of createPed calls at a
// site; a sequence of player lines is an approach, a victory or a departure by what happened
// just before it. What the plug-in knows is kept here, from its answers, and nowhere else: the
// hold and the player's death as its last tick saw them, which ambush each ped belongs to, the
// ambush that blocks its scan, the sites it has triggered, and its cooldown count from the clock
// readings it made. It writes nothing into the world.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "cooldown_count.h"
#include "hookkit/protocol.h"
#include "site_lookup.h"
#include "timeline.h"
#include "world.h"

// An ambush as the host reads it off the createPed calls, and what followed.
struct Ambush {
    std::optional<SiteRef> site;  // none if the peds appeared away from every site
    std::string model;
    std::size_t members = 0;
    std::size_t inWorld = 0;          // its members not yet deleted
    long long clockMinutes = 0;   // in-game minutes since day 1 0:00 when it spawned
    Stamp start;
    std::optional<Stamp> victory;     // when its victory lines began
    std::optional<Stamp> lastDeleted; // when the last of its members was deleted
    bool endedByDeath = false;        // its members were removed because the player died
    int bodiesCleared = 0, stragglersRemoved = 0;
    int approachLines = 0, victoryLines = 0, departureLines = 0;
};

// The plug-in's cycle as the narrator knows it, from one change to the next: an ambush under way
// (spawning, or active and blocking every site's scan); after the player's death purge, no ambush
// but the sites triggered this cycle quiet until the cooldown resets; or every site live (before
// the first ambush and after each reset).
struct CycleChange {
    enum class State { Live, Active, AfterDeath };
    double seconds = 0;         // game time of the change
    std::size_t firstEvent = 0; // the index of the first event logged in the new state
    State state = State::Live;
    int ambush = -1;            // Active: which ambush, from 0,
    std::string site;           // ... its site ("" when away from every site)
    Stamp since;                // ... and when it spawned
    std::vector<std::string> triggered;  // AfterDeath: the sites triggered this cycle, in scan order
    // AfterDeath: the in-game time from which the plug-in's cooldown count runs out at its next
    // clock reading; none when no count runs.
    std::optional<Stamp> liveAgain;
};

class Narrator final : public WorldListener {
public:
    // `cooldownMinutes`: the variant's, at which the plug-in's count runs out.
    Narrator(const World& world, Timeline& timeline, int cooldownMinutes);

    void emit(const std::string& kind, nlohmann::json fields, const std::string& line);

    // ---- The world's facts ----
    void onWaypoint(const World&, std::size_t index) override;
    void onPlayerDead(const World&) override;
    void onPlayerRespawned(const World&) override;
    void onHold(const World&, bool on) override;
    void onSleep(const World&, const ScenarioEvent& event, long long minutes, const Stamp& before) override;
    void onWake(const World&, long long minutes) override;
    void onClockSetBack(const World&, const ScenarioEvent& event, long long minutes, const Stamp& before) override;
    void onMemberDead(const World&, const SimPed& ped, const char* cause, int standing) override;
    void onPedCreated(const World&, const SimPed& ped) override;
    void onPedRemoved(const World&, const SimPed& ped) override;
    void onSpeech(const World&, std::uint32_t speaker, const char* line, std::uint32_t variation) override;

    // ---- The plug-in's natives, waits and faults ----
    // A native and the world's answer. Inline: most natives tell nothing.
    void onNative(const hookkit::Call& call, const hookkit::Answer& answer)
    {
        using hookkit::Native;
        switch (call.id()) {
        case Native::DistanceBetween: onDistance(call); break;
        case Native::IsGameOnHold:
            // The hold test begins every tick.
            sawHold_ = answer.word != 0;
            tickSawDead_ = false;
            break;
        case Native::IsPlayerDead: onPlayerDeadAnswer(answer.word != 0); break;
        case Native::GetClockHours: clockHour_ = static_cast<std::int32_t>(answer.word); break;
        case Native::GetClockMinutes: onClockMinutesAnswer(static_cast<std::int32_t>(answer.word)); break;
        case Native::IsPedDead:
        case Native::GetEntityModel:
            // The plug-in looked at one of its members. Victory lines follow a look at every
            // member and the oldest one's model; departure lines follow the deletion of a body
            // directly.
            bodyClearedAmbush_ = -2;
            break;
        default: break;
        }
    }
    // A distanceBetween, whose answer tells nothing. Inline: it comes 87 times an idle tick, and
    // its point is worked out only while a death has stopped the scan, since only the first scan
    // after one has anything to tell.
    void onDistance(const hookkit::Call& call)
    {
        if (stoppedByDeath_) [[unlikely]]
            tellScanResumed({call.f32(3), call.f32(4), call.f32(5)});
    }
    void onWait(unsigned long milliseconds);
    // A protocol fault of the plug-in: the first kFaultsShown are told, every one counted.
    static constexpr std::size_t kFaultsShown = 10;
    void onFault(const std::string& what);

    // The frame is over: for each site the player is in reach of where no ambush spawned, says
    // why, once for as long as the reason holds. The frames, most of them, where no site is in
    // reach, as the finder tells without measuring, and no told reason is to forget, end here.
    void explainQuietSites()
    {
        if (!timeline_.active())
            return;
        const Vec3 player = world_.player();
        if (told_.empty() && reach_.noneInReach(player))
            return;
        explainQuietSitesNear(player);
    }
    // Reports the member whose set-up is under way.
    void flushMember();

    const std::vector<Ambush>& ambushes() const { return ambushes_; }
    // The ambush the plug-in created the ped for, from 0; -1 for a ped it never created.
    int ambushOf(std::uint32_t ped) const
    {
        const SimPed* found = world_.findPed(ped);
        const std::size_t index = found != nullptr ? static_cast<std::size_t>(found - world_.peds().data()) : SIZE_MAX;
        return index < ambushOfPed_.size() ? ambushOfPed_[index] : -1;
    }
    std::size_t faults() const { return faults_; }
    // The plug-in's cycle, change by change, the first every site live at the start.
    const std::vector<CycleChange>& cycle() const { return cycle_; }
    long long playerLines() const { return playerLines_; }
    long long memberLines() const { return memberLines_; }
    // The player's lines said as members appear, counted among playerLines().
    long long spawnLines() const { return spawnLines_; }
    long long deleted() const { return deleted_; }

private:
    // Call: the player's line as a member appears (the kit gives the spawn line to the player).
    enum class Sequence { None, Call, Approach, Victory, Departure };

    // Why a site in reach spawns nothing now; None when no reason is known (the plug-in may not
    // have ticked yet).
    enum class Quiet : std::uint8_t { None, Hold, Dead, Active, Triggered, EarlierSite };
    struct QuietReason {
        Quiet why = Quiet::None;
        std::size_t earlier = 0;  // EarlierSite: the site in reach that comes first in its table
    };

    static const char* sequenceName(Sequence sequence);
    void onPlayerDeadAnswer(bool dead);
    void onClockMinutesAnswer(int minute);
    // Why `site`, in reach with the sites reach_ found, spawns nothing now. Cheap: it runs every
    // frame a site is in reach, and only a changed reason is told.
    QuietReason whyQuiet(std::size_t site) const;
    // The reason's code and text, as the no-ambush event gives them.
    std::pair<const char*, std::string> describe(const QuietReason& reason) const;
    void explainQuietSitesNear(const Vec3& player);
    void countLine(int ambush);
    std::string nameOf(std::uint32_t hash) const;
    long long clockMinutesTotal() const;
    std::string groupOfAmbush(int index) const;
    void onCooldownReset();
    // Records the plug-in's cycle state if it has changed; the next event logged is its first.
    void noteCycle();
    // A distance measured while the death purge stopped the scan: a site's is the scan back.
    void tellScanResumed(const Vec3& point);

    const World& world_;
    Timeline& timeline_;
    struct PointHash {
        std::size_t operator()(const std::array<std::uint32_t, 3>& bits) const noexcept;
    };
    std::unordered_set<std::array<std::uint32_t, 3>, PointHash> sitePoints_;  // every site, by its bits

    std::vector<Ambush> ambushes_;
    std::vector<int> ambushOfPed_;  // the ambush each ped was created for, in the world's order of peds
    bool ambushOpen_ = false;          // createPeds of this tick join the last ambush
    std::uint32_t pendingMember_ = 0;  // created, reported once its set-up is done
    bool memberSetupOpen_ = false;     // a member was created and no line said since
    Sequence sequence_ = Sequence::None;
    bool waitedSinceLine_ = false;     // lines of one sequence have a wait between them
    int bodyClearedAmbush_ = -2;       // the ambush of the body cleared since the last break; -2 none
    int ambushOfSequence_ = -1;        // whose lines the sequence under way is

    // The plug-in's side, as its answers tell it.
    int cooldownMinutes_;
    bool sawHold_ = false;         // its last tick found the game on hold
    bool sawDead_ = false;         // its last death test found the player dead
    bool tickSawDead_ = false;     // ... in the tick under way: what it deletes now is the purge
    bool spawnClockDue_ = false;   // members created; the clock reading that ends the spawn is next
    bool active_ = false;          // its ambush blocks the scan
    bool stoppedByDeath_ = false;  // the death purge ended the block; the scan has not come back yet
    int clockHour_ = 0;            // the first half of a clock reading
    CooldownCount cooldown_;       // its cooldown count: from the spawn's reading to the cooldown
    long long countStart_ = 0;     // the clock, in minutes since day 1 0:00, at the count's start
    std::vector<CycleChange> cycle_;

    // Every site in scan order, what the player's reach of each has been told, and the sites
    // the plug-in has triggered since its last cooldown reset.
    struct SiteEntry {
        SiteGroup group;
        std::size_t row;
        Vec3 point;
    };
    std::vector<SiteEntry> sites_;
    std::vector<Quiet> toldWhy_;
    std::vector<std::size_t> told_;  // the sites whose toldWhy_ is not None
    std::unordered_set<std::array<std::uint32_t, 3>, PointHash> triggered_;
    SitesInReach reach_;

    long long playerLines_ = 0;
    long long memberLines_ = 0;
    long long spawnLines_ = 0;
    long long deleted_ = 0;
    std::size_t faults_ = 0;
};
