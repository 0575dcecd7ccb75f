// Answering the plug-in's natives from the world.
#include "answers.h"

#include <algorithm>

#include "simulation.h"
#include "hookkit/geometry.h"

using hookkit::Answer;
using hookkit::Native;

namespace {

// Only the first this many faults are narrated; later ones still reach the observer and are still
// counted in faults_.
constexpr std::size_t kFaultsShown = 10;

}  // namespace

// The narrator gets the scenario's variantHours as minutes and this host's NameBook; names_ is
// declared before narrator_, so it is constructed first.
SimHost::SimHost(World& world, Timeline& timeline, SimObserver* observer)
    : world_(world), observer_(observer), narrator_(world, timeline, names_, world.scenario().variantHours * 60)
{
}

// Returns the natives answered since the previous call and moves the baseline up: with natives_ at
// 500 and 320 before, it returns 180, and the next call counts from 500.
long long SimHost::takeNativesThisRun()
{
    const long long count = natives_ - nativesBeforeRun_;
    nativesBeforeRun_ = natives_;
    return count;
}

// The observer hears of every fault, the narrator of the first kFaultsShown only, and faults_
// counts them all, so faultCount() can exceed ten.
void SimHost::fault(const std::string& what)
{
    if (observer_ != nullptr)
        observer_->onFault(world_, what);
    if (faults_ < kFaultsShown)
        narrator_.emit("fault", {{"what", what}}, "PROTOCOL FAULT: " + what);
    ++faults_;
}

// An unknown handle answers false; only a ped the world still holds and has marked deleted answers
// true.
bool SimHost::isDeletedPed(std::uint32_t handle) const
{
    const SimPed* ped = world_.findPed(handle);
    return ped != nullptr && ped->deleted;
}

// The first registration is only counted; every later one is a fault.
void SimHost::onRegister(HINSTANCE__*)
{
    if (++registrations_ > 1)
        fault("a second scriptRegister; this host runs one script");
}

// The narrator and the observer are told of the wait before the wake frame is set.
void SimHost::onWait(unsigned long milliseconds)
{
    narrator_.onWait(milliseconds);
    if (observer_ != nullptr)
        observer_->onWait(world_, milliseconds);
    // The script runs again on the first frame at least `milliseconds` of game time later; after
    // a wait of 0, on the next frame.
    const long long frames =
        std::max<long long>(1, (static_cast<long long>(milliseconds) * World::kFramesPerSecond + 999) / 1000);
    // The frame count is measured from the current frame: the +999 rounds it up so a wait never
    // ends early, and max lifts a wait of 0 to one frame.
    wakeFrame_ = world_.frame() + frames;
}

// Every native is counted here, whether or not an observer is attached.
Answer SimHost::answer(const hookkit::Call& call)
{
    ++natives_;
    if (observer_ != nullptr) [[unlikely]]
        return answerObserved(call);
    return answerUnobserved(call);
}

Answer SimHost::answerUnobserved(const hookkit::Call& call)
{
    // The distance native is 87 of an idle tick's 98 natives: answered apart from the rest.
    return call.id() == Native::DistanceBetween ? answerDistance(call) : answerNative(call);
}

// The answer is computed first, so the observer sees exactly what the plug-in receives.
Answer SimHost::answerObserved(const hookkit::Call& call)
{
    const Answer answer = answerUnobserved(call);
    observer_->onNative(world_, call, answer);
    return answer;
}

// Float slots 0 to 2 hold the first point and slots 3 to 5 the second; the narrator gets a lambda
// for the second point, so it reads it only if it needs it.
Answer SimHost::answerDistance(const hookkit::Call& call)
{
    const auto point = [&call](std::size_t slot) { return Vec3{call.f32(slot), call.f32(slot + 1), call.f32(slot + 2)}; };
    narrator_.onDistanceTo([&] { return point(3); });
    return Answer::ofFloat(hookkit::hostDistance(point(0), point(3)));
}

Answer SimHost::answerNative(const hookkit::Call& call)
{
    switch (call.id()) {
    case Native::HashString:
        return Answer::of(names_.hash(call.text(0)));
    case Native::RequestModel:
        // IsModelLoaded answers from modelPolls_, which each RequestModel resets with the world's
        // modelLoadPolls count.
        modelPolls_.request(world_.modelLoadPolls());
        return Answer::none();
    case Native::IsModelLoaded: return Answer::ofFlag(modelPolls_.poll());
    case Native::CreatePed: {
        // The model is in slot 0 and the position in float slots 1 to 3; the narrator learns of
        // the ped after the world has made it.
        SimPed& ped = world_.createPed(call.u32(0), {call.f32(1), call.f32(2), call.f32(3)});
        narrator_.onCreatePed(ped);
        return Answer::of(ped.handle);
    }
    case Native::SetPedRelationshipGroup:
        if (SimPed* ped = world_.findPed(call.u32(0)))
            ped->relationshipGroup = call.u32(1);
        return Answer::none();
    case Native::AddBlipForEntity:
        // Unlike the other ped natives, this one takes the blip style in slot 0 and the ped in
        // slot 1.
        if (SimPed* ped = world_.findPed(call.u32(1)))
            ped->blipStyle = call.u32(0);
        return Answer::none();
    case Native::GiveWeaponToPed:
        if (SimPed* ped = world_.findPed(call.u32(0))) {
            ped->weapon = call.u32(1);
            ped->ammoCount = call.i32(2);
            ped->ammoType = call.u32(9);
        }
        return Answer::none();
    case Native::StartPedCombat:
        // A combat order against any target but the player clears fighting rather than setting it.
        if (SimPed* ped = world_.findPed(call.u32(0)))
            ped->fighting = call.u32(1) == World::kPlayerPed;
        return Answer::none();
    case Native::GetPlayerPed: return Answer::of(World::kPlayerPed);
    case Native::GetPlayerId: return Answer::of(World::kPlayerId);
    case Native::IsPlayerDead:
        // For each of these state natives the narrator is told the value it is about to receive,
        // then the same value is answered.
        narrator_.onPlayerDeadAnswer(world_.playerDead());
        return Answer::ofFlag(world_.playerDead());
    case Native::IsGameOnHold:
        narrator_.onHoldAnswer(world_.onHold());
        return Answer::ofFlag(world_.onHold());
    case Native::GetClockHours:
        narrator_.onClockHoursAnswer(world_.clockHour());
        return Answer::ofInt(world_.clockHour());
    case Native::GetClockMinutes:
        narrator_.onClockMinutesAnswer(world_.clockMinute());
        return Answer::ofInt(world_.clockMinute());
    case Native::GetEntityPosition: {
        Vec3 at{};
        // The player's position comes from the world; an unknown or deleted ped leaves the
        // position at zero.
        if (call.u32(0) == World::kPlayerPed)
            at = world_.player();
        else if (const SimPed* ped = world_.findPed(call.u32(0)); ped != nullptr && !ped->deleted)
            at = ped->position;
        return Answer::at(at.x, at.y, at.z);
    }
    case Native::DistanceBetween: return answerDistance(call);
    case Native::IsPedDead: {
        narrator_.onMemberLookedAt();
        const SimPed* ped = world_.findPed(call.u32(0));
        // An unknown handle answers not dead.
        return Answer::ofFlag(ped != nullptr && ped->dead);
    }
    case Native::GetEntityModel: {
        narrator_.onMemberLookedAt();
        const SimPed* ped = world_.findPed(call.u32(0));
        // An unknown handle answers model 0.
        return Answer::of(ped != nullptr ? ped->model : 0);
    }
    case Native::DeletePed: {
        // The handle arrives through a pointer in slot 0; the world removes the ped before the
        // narrator is told of it.
        const std::uint32_t handle = *call.handlePointer(0);
        SimPed* ped = world_.findPed(handle);
        if (ped == nullptr) {
            fault("deletePed of an unknown ped " + std::to_string(handle));
        } else if (!ped->deleted) {  // a deleted one is the kit's fault to report
            world_.removePed(*ped);
            narrator_.onDeletePed(*ped);
        }
        return Answer::none();
    }
    case Native::RandomIntInRange:
        return Answer::ofInt(world_.randomInRange(call.i32(0), call.i32(1)));
    case Native::PlayPedSpeech: {
        const hookkit::SpeechRequestView request = call.speech(1);
        // A null speech line is passed on as an empty string, and the variation is cast to an
        // unsigned number.
        narrator_.onSpeech(call.u32(0), request.line != nullptr ? request.line : "",
                           static_cast<std::uint32_t>(request.variation));
        return Answer::none();
    }
    default:
        return Answer::none();  // the settings natives change nothing the simulation models
    }
}
