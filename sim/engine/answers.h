// The world's answers: the simulated host as the hook kit's Host. Each native is answered
// from the World, the peds the plug-in creates and sets up are kept there, and what the
// narrator needs to tell is handed to it.
#pragma once

#include <cstdint>
#include <string>

#include "hookkit/model_polls.h"
#include "hookkit/names.h"
#include "hookkit/protocol.h"
#include "narrator.h"
#include "world.h"

struct HINSTANCE__;
class SimObserver;

class SimHost final : public hookkit::AnsweringHost<SimHost> {
public:
    SimHost(World& world, Timeline& timeline, SimObserver* observer);

    hookkit::Answer answer(const hookkit::Call& call) override;
    void onWait(unsigned long milliseconds) override;
    void fault(const std::string& what) override;
    bool isDeletedPed(std::uint32_t handle) const override;
    void onRegister(HINSTANCE__* module) override;

    Narrator& narrator() { return narrator_; }
    const Narrator& narrator() const { return narrator_; }
    // The frame on which the script's wait has run out.
    long long wakeFrame() const { return wakeFrame_; }
    std::size_t faultCount() const { return faults_; }
    // Natives answered, in all and since the last call of takeNativesThisRun().
    long long natives() const { return natives_; }
    long long takeNativesThisRun();

private:
    hookkit::Answer answerNative(const hookkit::Call& call);
    hookkit::Answer answerDistance(const hookkit::Call& call);
    // answer() with the observer told, and without.
    hookkit::Answer answerObserved(const hookkit::Call& call);
    hookkit::Answer answerUnobserved(const hookkit::Call& call);

    World& world_;
    SimObserver* observer_;
    hookkit::NameBook names_;
    Narrator narrator_;
    hookkit::ModelPolls modelPolls_;
    long long wakeFrame_ = 0;
    int registrations_ = 0;
    std::size_t faults_ = 0;
    long long natives_ = 0;
    long long nativesBeforeRun_ = 0;  // natives_ when the run began
};
