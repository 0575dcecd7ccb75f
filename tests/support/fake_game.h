// A tiny game behind the script hook's native protocol, for tests and stand-in hosts.
//
// It answers the plug-in's natives from a small world (the player, the clock, the peds it
// creates), records every native and wait as one transcript line, and is hostile where a real
// host may be: the unread high bytes of every 32-bit result and of every position slot hold
// garbage, so a reader of the wrong width or offset is caught. Protocol faults (a 32-bit slot
// with high bytes set, a wrong slot count, a null voice name, a ped used after its deletion) are
// collected in `faults`.
//
// Portable C++ with no dependencies, so the Windows stand-in hook can share it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct FakePed {
    std::uint32_t handle = 0;
    std::uint32_t model = 0;
    float x = 0, y = 0, z = 0;
    bool dead = false;
    bool deleted = false;
    int deleteCount = 0;
};

// One native as the hook received it, with the bytes its pointer slots pointed to at the call.
struct RecordedCall {
    std::uint64_t hash = 0;
    std::vector<std::uint64_t> slots;
    std::string text;                       // the transcript line
    std::vector<unsigned char> speechBytes; // the 64 request bytes, for playPedSpeech
    bool onScriptFiber = true;
};

struct FakeGame {
    // ---- The world, set freely by tests ----
    std::uint32_t playerPed = 1000;
    std::uint32_t playerId = 7;
    float playerX = 0, playerY = 0, playerZ = 0;  // far from every site
    bool playerDead = false;
    bool onHold = false;
    std::int32_t hour = 12;
    std::int32_t minute = 0;
    int pollsBeforeLoaded = 0;  // isModelLoaded answers 0 this many times after each request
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
    bool onScriptFiber = true;            // set by the hook around the script's runs

    // The hook's protocol.
    void nativeInit(std::uint64_t hash);
    void nativePush64(std::uint64_t value);
    unsigned long long* nativeCall();
    void recordWait(unsigned long milliseconds);

    // The host's hash of a name (case-insensitive), and the name behind a hash it issued.
    static std::uint32_t hashOf(const std::string& name);
    std::string nameOfHash(std::uint32_t hash) const;

    FakePed* findPed(std::uint32_t handle);
    // The ped `native` names: the live one with that handle, or else a deleted one, which is a
    // fault (the host may have given the handle to something else by now).
    FakePed* pedFor(std::uint32_t handle, const char* native);
    // Takes the transcript recorded so far and starts a new one.
    std::vector<std::string> takeTranscript();

private:
    std::uint64_t pendingHash_ = 0;
    std::vector<std::uint64_t> pendingSlots_;
    bool pending_ = false;
    int pollsLeft_ = 0;
    std::map<std::uint32_t, std::string> hashNames_;
    unsigned long long result_[4] = {};
};

// Name of a native by hash, or "" for a hash the catalogue does not know.
std::string nativeName(std::uint64_t hash);
// A float as the shortest decimal that reads back to it, always with a point ("1.0", "-2.5").
std::string formatFloat(float value);
