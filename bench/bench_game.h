// The benchmarks' host: the hook kit's Host with trivial answers, installed into the kit's hook.
// Every native is checked and decoded by the kit's protocol, as in any host, then answered from
// a few fields and counted. While a recording is set, each call is also copied into it, so the
// natives of two scripts' ticks can be compared. Nothing is allocated while not recording.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hookkit/protocol.h"

namespace bench {

struct BenchGame final : hookkit::AnsweringHost<BenchGame> {
    // ---- The answers ----
    bool onHold = false;
    float distance = 1000.0f;  // every distanceBetween; the default is far from every site
    bool pedsDead = false;     // every isPedDead
    std::int32_t hour = 12;
    std::int32_t minute = 0;
    std::uint32_t nextPed = 101;  // createPed's next handle

    // ---- What the scripts did ----
    std::uint64_t natives = 0;
    std::uint64_t faults = 0;
    std::string firstFault;
    std::vector<hookkit::Call>* recording = nullptr;

    hookkit::Answer answer(const hookkit::Call& call) override;
    void fault(const std::string& what) override;

private:
    // Out of line: the answers, on every native's path, stay small enough to inline.
    [[gnu::noinline, gnu::cold]] void record(const hookkit::Call& call);
};

// The host installed into the kit's hook, made and installed on first use.
BenchGame& host();

}  // namespace bench
