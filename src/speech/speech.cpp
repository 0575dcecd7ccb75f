// Speech requests and the sequence runner.
#include "speech/speech.h"

#include <cstring>

#include "host/game_ops.h"
#include "host/script_hook.h"

namespace {

constexpr char kNoVoice[] = "";

// A request for one line; the variation is drawn here, one draw per line even for equal bounds.
SpeechRequest makeRequest(const char* lineName, std::int32_t minVariation, std::int32_t maxVariation)
{
    SpeechRequest request;
    std::memset(&request, 0, sizeof request);
    request.lineName = reinterpret_cast<std::uintptr_t>(lineName);
    request.voiceName = reinterpret_cast<std::uintptr_t>(kNoVoice);
    request.variation = static_cast<std::uint32_t>(randomIntInRange(minVariation, maxVariation));
    return request;
}

}  // namespace

void sayLine(const char* lineName, std::int32_t minVariation, std::int32_t maxVariation)
{
    SpeechRequest request = makeRequest(lineName, minVariation, maxVariation);
    // The player's ped is fetched for every line: it can change while a sequence waits.
    playPedSpeech(getPlayerPed(), &request);
}

void speakLine(std::uint32_t speaker, const char* lineName, std::int32_t minVariation, std::int32_t maxVariation)
{
    SpeechRequest request = makeRequest(lineName, minVariation, maxVariation);
    playPedSpeech(speaker, &request);
}

void sayLines(SpeechSequence sequence)
{
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const SpeechStep& step = sequence[i];
        sayLine(step.lineName, step.minVariation, step.maxVariation);
        if (i + 1 < sequence.size())
            scriptWait(step.waitAfterMs);
    }
}
