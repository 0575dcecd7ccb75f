// The soak's checks, native by native and frame by frame.
#include "soak_checker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/sites.h"
#include "hookkit/geometry.h"
#include "state/ambush_state.h"

using hookkit::Native;

namespace {

// Thresholds measured with hostDistance from the player: a living registered member may only be
// deleted beyond 150 and a body only cleared beyond 100, and endTick fails any member or body
// still registered past the same distances.
constexpr float kFarPurgeDistance = 150.0f;
constexpr float kBodyClearDistance = 100.0f;
// Only the first 20 failures keep their text; failureCount_ still counts every failure.
constexpr std::size_t kFailuresShown = 20;

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The isGameOnHold native opens a tick, so every native after it until the next one is counted
// against that tick.
void SoakChecker::onNative(const World& world, const hookkit::Call& call, const hookkit::Answer& answer)
{
    ++natives_;
    // Between beforeUnload and afterUnload any native at all is a failure.
    if (unloading_) {
        fail(world, "the unload called a native");
        return;
    }
    const Native native = call.id();
    if (native == Native::IsGameOnHold)
        beginTick(world, answer.word != 0);
    ++tick_.natives;
    // Reassigned on every native, so only an isModelLoaded answering zero as the very last native
    // before a wait(0) keeps that wait inside the tick.
    modelPollPending_ = native == Native::IsModelLoaded && answer.word == 0;
    switch (native) {
    case Native::IsPlayerDead:
        // What the plug-in acts on: the player may have died or risen while an earlier step waited.
        tick_.playerDead = answer.word != 0;
        // Only a death seen while the scan is blocked after a spawn lets the next scan resume
        // without a cooldown reset.
        if (tick_.playerDead && scanBlocked_)
            deathSeenSinceSpawn_ = true;
        break;
    case Native::GetClockHours:
        // Held until the minutes reading; for example 13 and then 5 give minute of day 13*60+5 =
        // 785.
        clockHour_ = static_cast<std::int32_t>(answer.word);
        break;
    case Native::GetClockMinutes:
        onClockReading(world, clockHour_ * 60 + static_cast<std::int32_t>(answer.word));
        break;
    case Native::CreatePed:
        ++figures_.created;
        tick_.created = true;
        lastCreated_ = answer.word;
        // The plug-in must scan in a tick before it creates a ped in it.
        if (!tick_.scanned)
            fail(world, "a ped was created in a tick that scanned no site");
        break;
    case Native::DistanceBetween:
        // Every scan measures the first Duster site first; a later measure of it in the same
        // tick is its approach lines asking how near the player is.
        if (!tick_.scanned && sameBits(call.f32(3), kDusterSites[0].x) && sameBits(call.f32(4), kDusterSites[0].y) &&
            sameBits(call.f32(5), kDusterSites[0].z))
            onScan(world);
        break;
    case Native::DeletePed:
        // The pointer handed to deletePed is checked against the registry's own storage, not only
        // its value.
        onDelete(world, call.handlePointer(0));
        break;
    default:
        break;
    }
}

// Any non-zero wait makes the tick span frames; a wait(0) otherwise ends the open tick.
void SoakChecker::onWait(const World& world, unsigned long milliseconds)
{
    // A wait(0) after a model poll that answered "not yet" is the poll's, within the tick.
    if (milliseconds != 0 || modelPollPending_)
        tick_.waited = true;
    else if (tick_.open)
        endTick(world);
}

void SoakChecker::afterFrame(const World& world)
{
    // Counts the frame the player goes from alive to dead, so a death lasting many frames counts
    // once.
    if (world.playerDead() && !playerWasDead_)
        ++figures_.playerDeaths;
    playerWasDead_ = world.playerDead();
    checkRegistry(world);
}

void SoakChecker::beforeUnload(const World& world)
{
    // Snapshot taken before unload so afterUnload can tell whether the unload deleted or removed
    // any ped.
    figures_.days = world.stamp().day;
    figures_.leftAtUnload = static_cast<long long>(world.pedsInWorld().size());
    deletedBeforeUnload_ = figures_.deleted;
    unloading_ = true;
}

void SoakChecker::afterUnload(const World& world)
{
    unloading_ = false;
    if (figures_.deleted != deletedBeforeUnload_ ||
        static_cast<long long>(world.pedsInWorld().size()) != figures_.leftAtUnload)
        fail(world, "the unload deleted a ped");
}

void SoakChecker::fail(const World& world, const std::string& what)
{
    ++failureCount_;
    if (failures_.size() < kFailuresShown) {
        const Stamp s = world.stamp();
        char when[64];
        // Prefix such as "frame 42 (day 3 07:05): " placed before the message.
        std::snprintf(when, sizeof when, "frame %lld (day %d %02d:%02d): ", world.frame(), s.day, s.hour, s.minute);
        failures_.push_back(when + what);
    }
}

void SoakChecker::beginTick(const World& world, bool hold)
{
    if (tick_.open)
        fail(world, "a tick began before the last one yielded with scriptWait(0)");
    // Clears every per-tick flag and the native count before the new tick's values are set.
    tick_ = Tick{};
    tick_.open = true;
    tick_.hold = hold;
    // The plug-in's flag as it stood at tick start, which endTick needs to work out what the flag
    // should be at tick end.
    tick_.resetFlagBefore = g_cycleResetSinceSpawn;
    ++figures_.ticks;
}

void SoakChecker::onClockReading(const World& world, std::int32_t minuteOfDay)
{
    // A reading in the tick that created a ped restarts the checker's count at that minute and
    // blocks the scan until a death or a reset.
    if (tick_.created) {
        ++figures_.ambushes;
        cooldown_.start(minuteOfDay);
        scanBlocked_ = true;
        deathSeenSinceSpawn_ = false;
        return;
    }
    // A true answer from read marks this tick as the one where the count ran out.
    if (cooldown_.read(minuteOfDay, kCooldownMinutes)) {
        tick_.reset = true;
        ++figures_.resets;
    }
    (void)world;
}

void SoakChecker::onScan(const World& world)
{
    tick_.scanned = true;
    if (tick_.playerDead)
        fail(world, "the sites were scanned in a tick that found the player dead");
    // Only the first scan after a spawn is judged; later scans return here.
    if (!scanBlocked_)
        return;
    scanBlocked_ = false;
    // The first scan after a spawn is accepted if the player died since the spawn, or if the
    // cooldown ran out in this same tick.
    if (deathSeenSinceSpawn_) {
        ++figures_.scansAfterDeath;
    } else if (!tick_.reset) {
        fail(world, "the scan resumed after a spawn with the player alive throughout, at " +
                        std::to_string(cooldown_.counted()) + " counted minutes of " + std::to_string(kCooldownMinutes));
    }
}

void SoakChecker::onDelete(const World& world, const std::uint32_t* handle)
{
    ++figures_.deleted;
    const SpawnRecord* first = g_spawned.data();
    const auto* address = reinterpret_cast<const SpawnRecord*>(handle);
    // The pointer must lie inside g_spawned's array and point at the ped field of one record, not
    // elsewhere inside it.
    if (g_spawned.empty() || address < first || address >= first + g_spawned.size() ||
        handle != &address->ped) {
        fail(world, "deletePed was not handed the address of a handle in the registry");
        return;
    }
    // The host has cleared the handle; the world knows which ped went.
    const SimPed* ped = world.findPed(world.lastRemoved());
    if (ped == nullptr || !ped->deleted) {
        fail(world, "deletePed did not take a ped out of the world");
        return;
    }
    // Deletes are sorted: any delete in a tick that found the player dead is a death purge,
    // otherwise a dead ped is a body clear and a living one a far purge.
    if (tick_.playerDead) {
        ++figures_.deathPurged;
    } else if (ped->dead) {
        ++figures_.bodiesCleared;
        // Until a departure sequence has waited, the pass's player position is the current one.
        if (!tick_.waited && !(hookkit::hostDistance(world.player(), ped->position) > kBodyClearDistance))
            fail(world, "a body within 100 of the player was cleared");
    } else {
        ++figures_.farPurged;
        // No wait exemption here: a living member must be beyond 150 of the current player
        // position.
        if (!(hookkit::hostDistance(world.player(), ped->position) > kFarPurgeDistance))
            fail(world, "a living member within 150 of the player was deleted");
    }
}

void SoakChecker::endTick(const World& world)
{
    tick_.open = false;
    if (tick_.hold) {
        // A tick on hold must stop right after its isGameOnHold call.
        if (tick_.natives != 1)
            fail(world, "a tick on hold called more than isGameOnHold");
    } else if (tick_.playerDead) {
        if (!g_spawned.empty() || g_ambushActive)
            fail(world, "a tick with the player dead left members registered or the ambush active");
        if (tick_.created)
            fail(world, "members were created with the player dead");
    } else {
        if (tick_.reset && !tick_.scanned)
            fail(world, "the cooldown ran out with the player alive but the sites were not scanned");
        // Registered distances are only judged for a tick that never yielded, since after a wait
        // the player may have moved.
        if (!tick_.waited) {
            for (const SpawnRecord& record : g_spawned) {
                const SimPed* ped = world.findPed(record.ped);
                if (ped == nullptr)
                    continue;  // reported by the registry check
                const float d = hookkit::hostDistance(world.player(), ped->position);
                if (d > kFarPurgeDistance)
                    fail(world, "member " + std::to_string(record.ped) + " left registered farther than 150");
                else if (ped->dead && d > kBodyClearDistance)
                    fail(world, "body " + std::to_string(record.ped) + " left registered farther than 100");
            }
        }
    }
    // The plug-in's own count agrees with the checker's.
    if (g_cooldownRunning != cooldown_.counting() || (cooldown_.counting() && g_cooldownCounted != cooldown_.counted()))
        fail(world, "the plug-in counts " + std::to_string(g_cooldownCounted) + " cooldown minutes (" +
                        (g_cooldownRunning ? "running" : "stopped") + "), the checker " + std::to_string(cooldown_.counted()) +
                        " (" + (cooldown_.counting() ? "running" : "stopped") + ")");
    // Expected flag: a spawn in this tick clears it; otherwise it is set if it was already set or
    // the count ran out now, e.g. false before plus a reset with no creation gives true.
    const bool resetFlag = !tick_.created && (tick_.resetFlagBefore || tick_.reset);
    if (g_cycleResetSinceSpawn != resetFlag)
        fail(world, tick_.reset ? "the cooldown ran out but the plug-in did not reset"
                                : "the plug-in reset the cycle before its count ran out");
}

void SoakChecker::checkRegistry(const World& world)
{
    const std::vector<std::uint32_t>& inWorld = world.pedsInWorld();
    for (std::size_t i = 0; i < g_spawned.size(); ++i) {
        const std::uint32_t handle = g_spawned[i].ped;
        const SimPed* ped = world.findPed(handle);
        if (ped == nullptr || ped->deleted)
            fail(world, "the registry holds " + std::to_string(handle) + ", which is not in the world");
        // Each duplicate pair is reported once, at the later index.
        for (std::size_t j = 0; j < i; ++j) {
            if (g_spawned[j].ped == handle)
                fail(world, "the registry holds " + std::to_string(handle) + " twice");
        }
    }
    // World peds beyond the registry's size, zero when the registry is the larger.
    const std::size_t unregistered = inWorld.size() - std::min(inWorld.size(), g_spawned.size());
    bool lastCreatedRegistered = false;
    for (const SpawnRecord& record : g_spawned)
        lastCreatedRegistered = lastCreatedRegistered || record.ped == lastCreated_;
    // One unregistered ped is allowed only mid-tick and only while the last created ped is not yet
    // registered; e.g. 5 in the world, 4 registered, tick open, lastCreated absent passes.
    if (inWorld.size() < g_spawned.size() || unregistered > 1 || (unregistered == 1 && !tick_.open) ||
        (unregistered == 1 && lastCreatedRegistered))
        fail(world, std::to_string(inWorld.size()) + " peds in the world, " + std::to_string(g_spawned.size()) +
                        " registered" + (tick_.open ? " (mid-tick)" : ""));
}
