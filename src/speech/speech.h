// Speech requests: the host's request record, one line said by the player or by a given ped,
// and the runner for fixed line sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The host's speech request: eight 8-byte slots, the same on every target. The two names are
// addresses, zero-extended to their slots where pointers are narrower (WebAssembly); 32-bit values
// sit zero-extended in the low 4 bytes of their slot; the record has no padding, so the host sees
// no stray bytes.
struct SpeechRequest {
    std::uint64_t lineName;   // the address of the line identifier
    std::uint64_t voiceName;  // the address of the empty string, never null
    std::uint64_t variation;
    std::uint64_t extra1;
    std::uint64_t extra2;
    std::uint64_t extra3;
    std::uint64_t extra4;
    std::uint64_t extra5;
};
static_assert(sizeof(SpeechRequest) == 64);
static_assert(offsetof(SpeechRequest, lineName) == 0);
static_assert(offsetof(SpeechRequest, voiceName) == 8);
static_assert(offsetof(SpeechRequest, variation) == 16);
static_assert(offsetof(SpeechRequest, extra1) == 24);
static_assert(offsetof(SpeechRequest, extra2) == 32);
static_assert(offsetof(SpeechRequest, extra3) == 40);
static_assert(offsetof(SpeechRequest, extra4) == 48);
static_assert(offsetof(SpeechRequest, extra5) == 56);

// One step of a fixed line sequence.
struct SpeechStep {
    const char* lineName;
    std::int32_t minVariation;  // bounds of the variation, passed to randomIntInRange
    std::int32_t maxVariation;
    std::uint32_t waitAfterMs;  // pause after the line; the last step of a sequence has none
};

// The wait of a sequence's last step, which the runner never waits: it waits after every step
// but the last.
constexpr std::uint32_t kNoWait = 0;

using SpeechSequence = std::span<const SpeechStep>;

// The player character says one line with a variation drawn from the range.
void sayLine(const char* lineName, std::int32_t minVariation, std::int32_t maxVariation);
// `speaker` says one line with a variation drawn from the range.
void speakLine(std::uint32_t speaker, const char* lineName, std::int32_t minVariation, std::int32_t maxVariation);
// The player character says every line of the sequence, waiting after each but the last, and
// returns in the frame of the last request. Nothing is tested between lines.
void sayLines(SpeechSequence sequence);
