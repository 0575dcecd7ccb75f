// Checking, decoding and answering one native.
#include "protocol.h"

#include <cstdio>
#include <cstring>

namespace hookkit {

namespace {

constexpr std::size_t kVariationEnd = 20;  // the request's bytes from here on are all zero

// A fault's text is built out of line, so the checks on every native's path stay small.
[[gnu::noinline, gnu::cold]] void report(Host& host, const char* what, const char* native = nullptr)
{
    host.fault(native != nullptr ? std::string(what) + native : std::string(what));
}

std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

SpeechRequestView Call::speech(std::size_t slot) const
{
    SpeechRequestView view;
    const auto* bytes = pointer<const unsigned char>(slot);
    if (bytes == nullptr)
        return view;
    std::memcpy(&view.line, bytes, sizeof view.line);
    std::memcpy(&view.voice, bytes + 8, sizeof view.voice);
    std::memcpy(&view.variation, bytes + 16, sizeof view.variation);
    return view;
}

void Protocol::checkedInit(Host& host, std::uint64_t hash, bool onScriptFiber)
{
    if (!onScriptFiber)
        report(host, "nativeInit outside the script fiber");
    if (open_) {
        const NativeInfo* const begun = findNative(call_.hash);
        report(host, "nativeInit before the previous native was called: ",
               begun != nullptr ? begun->name : "unknown native");
    }
    extra_ = 0;
    begin(hash);
}

void Protocol::pushPastTheSlots(Host& host)
{
    if (!open_)
        report(host, "nativePush64 outside a native call");
    else
        ++extra_;  // counted for the call's check, not kept
}

bool Protocol::check(Host& host)
{
    const NativeInfo& info = *call_.info;
    // Every native passes through here: the common case is a few mask tests, and a fault's text
    // is built only when there is a fault.
    const char* const name = info.name;
    const std::size_t expected = info.slots.size();
    if (call_.pushed != expected)
        host.fault(std::string(name) + ": " + std::to_string(call_.pushed) + " slots pushed, " +
                   std::to_string(expected) + " expected");
    for (std::size_t i = call_.pushed; i < expected; ++i)
        call_.slots[i] = 0;
    const SlotMasks& masks = kSlotMasks[static_cast<std::size_t>(info.id)];
    for (std::size_t i = 0; i < expected; ++i) {
        if ((masks.wide >> i & 1u) != 0 && (call_.slots[i] >> 32) != 0)
            host.fault(std::string(name) + ": slot " + std::to_string(i) + " has its high 4 bytes set");
    }
    bool decodable = true;
    for (std::size_t i = 0; masks.special >> i != 0; ++i) {
        if ((masks.special >> i & 1u) == 0)
            continue;
        const char kind = info.slots[i];
        if (kind == 'e') {
            if (host.isDeletedPed(call_.u32(i)))
                host.fault(std::string(name) + ": ped " + std::to_string(call_.u32(i)) + " was deleted");
            continue;
        }
        if (call_.slots[i] == 0) {
            if (i < call_.pushed)
                host.fault(std::string(name) + ": slot " + std::to_string(i) + " is a null pointer");
            decodable = false;
            continue;
        }
        if (kind == 's') {
            textBytesRead_ += std::strlen(call_.text(i));  // the host reads every name it is given
        } else if (kind == 'p') {
            const std::uint32_t ped = *call_.handlePointer(i);
            if (host.isDeletedPed(ped))
                host.fault(std::string(name) + ": ped " + std::to_string(ped) + " was deleted");
        } else if (kind == 'r') {
            checkRequest(host, i);
        }
    }
    return decodable;
}

void Protocol::checkRequest(Host& host, std::size_t slot)
{
    const char* const name = call_.info->name;
    const auto* bytes = call_.pointer<const unsigned char>(slot);
    const SpeechRequestView request = call_.speech(slot);
    if (request.line == nullptr)
        host.fault(std::string(name) + ": the line name is a null pointer");
    else
        textBytesRead_ += std::strlen(request.line);
    if (request.voice == nullptr || request.voice[0] != '\0')
        host.fault(std::string(name) + ": the voice name is not an empty string");
    for (std::size_t offset = kVariationEnd; offset < kSpeechRequestBytes; ++offset) {
        if (bytes[offset] != 0) {
            host.fault(std::string(name) + ": request byte " + std::to_string(offset) + " is not zero");
            break;
        }
    }
}

void Protocol::reset()
{
    call_ = Call();
    end_ = call_.slots.data() + kMaxSlots;
    close();
    extra_ = 0;
    freshResults_ = false;
    result_ = {};
    fresh_.reset();
}

unsigned long long* Protocol::freshResult()
{
    fresh_.reset(new unsigned long long[result_.size()]);
    return fresh_.get();
}

unsigned long long* Protocol::respondFresh(Host& host) { return host.respond(call_, freshResult()); }

unsigned long long* Protocol::checkedCall(Host& host, bool onScriptFiber)
{
    // Without a native begun there is nothing to answer; the last native is not called again.
    if (!open_) {
        report(host, "nativeCall without nativeInit");
        return writeAnswer(Answer::none(), resultBuffer());
    }
    call_.pushed = pushedSlots();
    call_.info = findNative(call_.hash);
    extra_ = 0;
    close();
    if (!onScriptFiber)
        report(host, "native called outside the script fiber: ", call_.name());
    if (call_.info == nullptr) {
        host.fault("unknown native " + hex(call_.hash));
        return writeAnswer(host.unknown(call_), resultBuffer(), ~0ull);
    }
    // A call with a null pointer where the host must read is not handed to the host.
    if (!check(host))
        return writeAnswer(Answer::none(), resultBuffer());
    unsigned long long* const result = host.respond(call_, resultBuffer());
    // As the game does, the host clears a handle it is handed the address of (deletePed's).
    const std::uint32_t cleared = kSlotMasks[static_cast<std::size_t>(call_.info->id)].cleared;
    if (cleared != 0) [[unlikely]] {
        for (std::size_t i = 0; cleared >> i != 0; ++i) {
            if ((cleared >> i & 1u) != 0)
                *call_.handlePointer(i) = 0;
        }
    }
    return result;
}

void Protocol::wait(Host& host, unsigned long milliseconds, bool onScriptFiber)
{
    if (!onScriptFiber)
        host.fault("scriptWait outside the script fiber");
    if (open_)
        host.fault("scriptWait inside a native call");
    fresh_.reset();
    host.onWait(milliseconds);
}

}  // namespace hookkit
