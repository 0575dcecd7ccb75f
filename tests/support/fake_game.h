// A tiny game behind the script hook, for the tests and the Windows stand-in host: the host
// kit's Host with the answers of a small world (the player, the clock, the peds it creates),
// recording every native and wait as one transcript line.
//
// It is hostile where a real host may be: the kit fills the unread bytes of every result with
// garbage, so a reader of the wrong width or offset is caught, and protocol faults (a 32-bit
// slot with high bytes set, a wrong slot count, a null voice name, a ped used after its
// deletion, ...) are collected in `faults`.
//
// Portable C++ with no dependencies beyond the kit, so the Windows stand-in shares it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hookkit/model_polls.h"
#include "hookkit/names.h"
#include "hookkit/protocol.h"
#include "hookkit/transcript.h"

using hookkit::formatFloat;

struct FakePed {
    std::uint32_t handle = 0;
    std::uint32_t model = 0;
    float x = 0, y = 0, z = 0;
    bool dead = false;
    bool deleted = false;
    int deleteCount = 0;
};

// One native as the host received it, with the bytes its speech request held at the call.
struct RecordedCall {
    std::uint64_t hash = 0;
    std::vector<std::uint64_t> slots;
    std::string text;                        // the transcript line
    std::vector<unsigned char> speechBytes;  // the request's bytes, for playPedSpeech
};

struct FakeGame : hookkit::Host {
    // ---- The world, set freely by tests ----
    std::uint32_t playerPed = 1000;
    std::uint32_t playerId = 7;
    float playerX = 0, playerY = 0, playerZ = 0;  // far from every site
    bool playerDead = false;
    bool onHold = false;
    std::int32_t hour = 12;
    std::int32_t minute = 0;
    int pollsBeforeLoaded = 0;  // isModelLoaded answers 0 this many times after each request (< 0: always)
    std::uint32_t nextPedHandle = 101;
    std::vector<FakePed> peds;
    // Answers randomIntInRange; the low bound by default.
    std::function<std::int32_t(std::int32_t, std::int32_t)> random;
    // Answers distanceBetween; the Euclidean distance by default.
    std::function<float(float, float, float, float, float, float)> distance;

    // ---- What the plug-in did ----
    std::vector<std::string> transcript;  // natives and waits, one line each, in order
    std::vector<RecordedCall> calls;      // natives only
    std::vector<std::string> faults;      // protocol violations

    // ---- The hook kit's Host ----
    hookkit::Answer answer(const hookkit::Call& call) override;
    hookkit::Answer unknown(const hookkit::Call& call) override;
    void onWait(unsigned long milliseconds) override;
    void fault(const std::string& what) override { faults.push_back(what); }
    bool isDeletedPed(std::uint32_t handle) const override;

    // The host's hash of a name, and the name behind a hash it issued ("" for others).
    static std::uint32_t hashOf(const std::string& name) { return hookkit::hashName(name); }
    std::string nameOfHash(std::uint32_t hash) const { return names_.nameOf(hash); }

    // The living ped with that handle, else a deleted one, else nullptr.
    FakePed* findPed(std::uint32_t handle);
    // Takes the transcript recorded so far and starts a new one.
    std::vector<std::string> takeTranscript();

private:
    RecordedCall& record(const hookkit::Call& call);

    hookkit::NameBook names_;
    hookkit::ModelPolls modelPolls_;
};
