// The fake game's answers and its recording.
#include "fake_game.h"

#include "data/types.h"
#include "hookkit/geometry.h"

using hookkit::Answer;
using hookkit::Native;

// Scans every ped so that a living match wins over any deleted one with the same handle. If only
// deleted peds match, the last of them is returned, and nullptr when none match. Handles repeat
// only when tests push peds by hand, as the fault table does with its deleted ped 5.
FakePed* FakeGame::findPed(std::uint32_t handle)
{
    FakePed* deleted = nullptr;
    for (FakePed& ped : peds) {
        if (ped.handle != handle)
            continue;
        if (!ped.deleted)
            return &ped;
        deleted = &ped;
    }
    return deleted;
}

bool FakeGame::isDeletedPed(std::uint32_t handle) const
{
    // findPed changes nothing, so the cast only lets this const override reuse it. A handle that
    // also has a living ped answers false, even when a deleted twin exists.
    const FakePed* ped = const_cast<FakeGame*>(this)->findPed(handle);
    return ped != nullptr && ped->deleted;
}

std::vector<std::string> FakeGame::takeTranscript()
{
    std::vector<std::string> taken;
    // The swap leaves the transcript empty for the next tick, while `calls` keeps every native
    // recorded so far.
    taken.swap(transcript);
    return taken;
}

void FakeGame::onWait(unsigned long milliseconds) { transcript.push_back("wait(" + std::to_string(milliseconds) + ")"); }

RecordedCall& FakeGame::record(const hookkit::Call& call)
{
    RecordedCall recorded;
    recorded.hash = call.hash;
    // A known native is recorded with its declared slot count and an unknown one with the count
    // pushed, never past the slots the call holds.
    const std::size_t count = call.info != nullptr ? call.info->slots.size() : call.pushed;
    recorded.slots.assign(call.slots.begin(), call.slots.begin() + std::min(count, call.slots.size()));
    recorded.text = hookkit::formatCall(call, names_);
    // Slot 1 of playPedSpeech points at the request. Its bytes are copied at the call, so the
    // record keeps them as they were then.
    if (call.info != nullptr && call.id() == Native::PlayPedSpeech && call.slots[1] != 0) {
        const auto* bytes = call.pointer<const unsigned char>(1);
        recorded.speechBytes.assign(bytes, bytes + hookkit::kSpeechRequestBytes);
    }
    transcript.push_back(recorded.text);
    calls.push_back(std::move(recorded));
    // The returned reference lasts only until the next record, which may grow `calls`.
    return calls.back();
}

Answer FakeGame::unknown(const hookkit::Call& call)
{
    record(call);
    return Answer::none();
}

Answer FakeGame::answer(const hookkit::Call& call)
{
    // Every native is recorded before it is answered, so the transcript keeps call order whether
    // or not an answer follows.
    record(call);
    switch (call.id()) {
    case Native::HashString:
        return Answer::of(names_.hash(call.text(0)));
    case Native::RequestModel:
        modelPolls_.request(pollsBeforeLoaded);
        return Answer::none();
    case Native::IsModelLoaded: return Answer::ofFlag(modelPolls_.poll());
    case Native::CreatePed: {
        FakePed ped;
        // Handles count up from nextPedHandle. With the default of 101, the first ped created is
        // 101 and the next is 102.
        ped.handle = nextPedHandle++;
        ped.model = call.u32(0);
        ped.x = call.f32(1);
        ped.y = call.f32(2);
        ped.z = call.f32(3);
        peds.push_back(ped);
        return Answer::of(ped.handle);
    }
    case Native::GetPlayerPed: return Answer::of(playerPed);
    case Native::GetPlayerId: return Answer::of(playerId);
    case Native::IsPlayerDead: return Answer::ofFlag(playerDead);
    case Native::IsGameOnHold: return Answer::ofFlag(onHold);
    case Native::GetClockHours: return Answer::ofInt(hour);
    case Native::GetClockMinutes: return Answer::ofInt(minute);
    case Native::GetEntityPosition: {
        const std::uint32_t entity = call.u32(0);
        // The player is matched first, so a ped sharing the player's handle never answers here.
        // Any other unknown entity sits at the origin.
        if (entity == playerPed)
            return Answer::at(playerX, playerY, playerZ);
        if (const FakePed* ped = findPed(entity))
            return Answer::at(ped->x, ped->y, ped->z);
        return Answer::at(0, 0, 0);
    }
    case Native::DistanceBetween: {
        const Vec3 a{call.f32(0), call.f32(1), call.f32(2)};
        const Vec3 b{call.f32(3), call.f32(4), call.f32(5)};
        return Answer::ofFloat(distance ? distance(a.x, a.y, a.z, b.x, b.y, b.z) : hookkit::hostDistance(a, b));
    }
    case Native::IsPedDead: {
        const FakePed* ped = findPed(call.u32(0));
        // findPed also returns deleted peds, so a deleted ped still reports its dead flag.
        return Answer::ofFlag(ped != nullptr && ped->dead);
    }
    case Native::GetEntityModel: {
        const FakePed* ped = findPed(call.u32(0));
        return Answer::of(ped != nullptr ? ped->model : 0u);
    }
    case Native::DeletePed:
        // The handle arrives through a pointer. Deleting the same ped again bumps deleteCount, so
        // repeated deletes stay visible.
        if (FakePed* ped = findPed(*call.handlePointer(0))) {
            ped->deleted = true;
            ++ped->deleteCount;
        }
        return Answer::none();
    case Native::RandomIntInRange: {
        const std::int32_t low = call.i32(0), high = call.i32(1);
        // Without an override, a range of (1, 4) answers 1.
        return Answer::ofInt(random ? random(low, high) : low);
    }
    default:
        return Answer::none();  // the settings natives change nothing this world keeps
    }
}
