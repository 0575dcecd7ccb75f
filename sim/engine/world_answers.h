// The world's answers to the plug-in's natives: World::answer, inline for its one caller, the
// simulation's host, where it is on every frame's path.
#pragma once

#include "world.h"

[[gnu::always_inline]] inline hookkit::Answer World::answer(const hookkit::Call& call)
{
    using hookkit::Answer;
    using hookkit::Native;
    // Each native reads its arguments by position from the call and answers from, or acts on, the
    // world's own state.
    switch (call.id()) {
    case Native::HashString:
        // Hashing also records the name in names_, so names() can later turn the hash back into
        // the name.
        return Answer::of(names_.hash(call.text(0)));
    case Native::RequestModel:
        // A model takes 0 to 2 polls to load.
        modelPolls_.request(static_cast<int>(random_() % 3));
        return Answer::none();
    case Native::IsModelLoaded: return Answer::ofFlag(modelPolls_.poll());
    case Native::CreatePed:
        // Argument 0 is the model and arguments 1 to 3 the position; the answer is the new handle.
        return Answer::of(createPed(call.u32(0), {call.f32(1), call.f32(2), call.f32(3)}).handle);
    case Native::SetPedRelationshipGroup:
        if (SimPed* ped = editPed(call.u32(0)))
            ped->relationshipGroup = call.u32(1);
        return Answer::none();
    case Native::AddBlipForEntity:
        // Here the entity is argument 1 and the blip style argument 0.
        if (SimPed* ped = editPed(call.u32(1)))
            ped->blipStyle = call.u32(0);
        return Answer::none();
    case Native::GiveWeaponToPed:
        if (SimPed* ped = editPed(call.u32(0))) {
            ped->weapon = call.u32(1);
            // The ammo count is argument 2 and the ammo type argument 9.
            ped->ammoCount = call.i32(2);
            ped->ammoType = call.u32(9);
        }
        return Answer::none();
    case Native::StartPedCombat:
        if (SimPed* ped = editPed(call.u32(0)))
            ped->fighting = call.u32(1) == kPlayerPed;
        return Answer::none();
    case Native::GetPlayerPed: return Answer::of(kPlayerPed);
    case Native::GetPlayerId: return Answer::of(kPlayerId);
    case Native::IsPlayerDead: return Answer::ofFlag(playerDead_);
    case Native::IsGameOnHold: return Answer::ofFlag(onHold_);
    case Native::GetClockHours: return Answer::ofInt(clock_.hour);
    case Native::GetClockMinutes: return Answer::ofInt(clock_.minute);
    case Native::GetEntityPosition: {
        // An unknown or deleted ped answers the origin.
        Vec3 at{};
        if (call.u32(0) == kPlayerPed)
            at = player_;
        else if (const SimPed* ped = findPed(call.u32(0)); ped != nullptr && !ped->deleted)
            at = ped->position;
        return Answer::at(at.x, at.y, at.z);
    }
    case Native::DistanceBetween: return answerDistance(call);
    case Native::IsPedDead: {
        const SimPed* ped = findPed(call.u32(0));
        // Deleted peds are still found, so a member that died and was deleted still answers dead.
        // An unknown handle answers not dead.
        return Answer::ofFlag(ped != nullptr && ped->dead);
    }
    case Native::GetEntityModel: {
        const SimPed* ped = findPed(call.u32(0));
        return Answer::of(ped != nullptr ? ped->model : 0);
    }
    case Native::DeletePed:
        // An unknown ped is the host's fault to report; a deleted one the kit's.
        if (SimPed* ped = editPed(*call.handlePointer(0)); ped != nullptr && !ped->deleted)
            removePed(*ped);
        return Answer::none();
    case Native::RandomIntInRange:
        return Answer::ofInt(randomInRange(call.i32(0), call.i32(1)));
    case Native::PlayPedSpeech: {
        const hookkit::SpeechRequestView request = call.speech(1);
        // A null line is passed on as an empty string, so listeners always get text.
        const char* line = request.line != nullptr ? request.line : "";
        const auto variation = static_cast<std::uint32_t>(request.variation);
        tell([&](WorldListener& l) { l.onSpeech(*this, call.u32(0), line, variation); });
        return Answer::none();
    }
    default:
        return Answer::none();  // the settings natives change nothing the simulation models
    }
}
