// The fake game's catalogue of natives, transcript formatting and world answers.
#include "fake_game.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The natives the plug-in may call. Slot kinds: h hash, e entity or id, i 32-bit integer,
// f 32-bit float, s string pointer, p pointer to a ped handle, r pointer to a speech request.
struct NativeInfo {
    std::uint64_t hash;
    const char* name;
    const char* slots;
};

constexpr NativeInfo kNatives[] = {
    {0xFD340785ADF8CFB7, "hashString", "s"},
    {0xFA28FE3A6246FC30, "requestModel", "hi"},
    {0x1283B8B89DD5D1B6, "isModelLoaded", "h"},
    {0x4AD96EF928BD4F9A, "releaseModel", "h"},
    {0xD49F9B0955C367DE, "createPed", "hfffiiiii"},
    {0xC8A9481A01E63C28, "pedSettingA", "ei"},
    {0xC80A74AC829DDD92, "setPedRelationshipGroup", "eh"},
    {0x23F74C2FDA6E7C61, "addBlipForEntity", "he"},
    {0x1913FE4CBF41C463, "pedSettingB", "eii"},
    {0x9F7794730795E019, "pedKeyedSetting", "eii"},
    {0x5E3BDDBCB83F3D84, "giveWeaponToPed", "ehiiiiiffhiii"},
    {0xF166E48407BAC484, "startPedCombat", "eeii"},
    {0x096275889B8E0EE0, "getPlayerPed", ""},
    {0x217E9DC48139933D, "getPlayerId", ""},
    {0x2E9C3FCB6798F397, "isPlayerDead", "e"},
    {0xB15CD1CF58771DE1, "isGameOnHold", ""},
    {0xC82CF208C2B19199, "getClockHours", ""},
    {0x4E162231B823DBBF, "getClockMinutes", ""},
    {0xA86D5F069399F44D, "getEntityPosition", "eii"},
    {0x0BE7F4E3CDBAFB28, "distanceBetween", "ffffffi"},
    {0x7D5B1F88E7504BBA, "isPedDead", "e"},
    {0xDA76A9F39210D365, "getEntityModel", "e"},
    {0x4CD38C78BD19A497, "deletePed", "p"},
    {0xD53343AA4FB7DD28, "randomIntInRange", "ii"},
    {0x8E04FEDD28D42462, "playPedSpeech", "er"},
};

const NativeInfo* findNative(std::uint64_t hash)
{
    for (const NativeInfo& info : kNatives) {
        if (info.hash == hash)
            return &info;
    }
    return nullptr;
}

// Garbage for the bytes of a result that no correct reader looks at.
constexpr std::uint64_t kGarbageHigh = 0xDEADBEEFull << 32;

std::uint32_t low32(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
std::int32_t slotInt(std::uint64_t slot) { return static_cast<std::int32_t>(low32(slot)); }
float slotFloat(std::uint64_t slot)
{
    const std::uint32_t bits = low32(slot);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
template <class T>
const T* slotPointer(std::uint64_t slot)
{
    return reinterpret_cast<const T*>(static_cast<std::uintptr_t>(slot));
}

std::uint64_t slotOfFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

std::string nativeName(std::uint64_t hash)
{
    const NativeInfo* info = findNative(hash);
    return info != nullptr ? info->name : "";
}

std::string formatFloat(float value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char text[64];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    std::string result = text;
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::uint32_t FakeGame::hashOf(const std::string& name)
{
    std::uint32_t hash = 2166136261u;  // 32-bit FNV-1a over the lower-cased name
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 16777619u;
    }
    return hash;
}

std::string FakeGame::nameOfHash(std::uint32_t hash) const
{
    const auto found = hashNames_.find(hash);
    return found != hashNames_.end() ? found->second : "";
}

FakePed* FakeGame::findPed(std::uint32_t handle)
{
    for (FakePed& ped : peds) {
        if (ped.handle == handle)
            return &ped;
    }
    return nullptr;
}

FakePed* FakeGame::pedFor(std::uint32_t handle, const char* native)
{
    FakePed* deleted = nullptr;
    for (FakePed& ped : peds) {
        if (ped.handle != handle)
            continue;
        if (!ped.deleted)
            return &ped;
        deleted = &ped;
    }
    if (deleted != nullptr)
        faults.push_back(std::string(native) + ": ped " + std::to_string(handle) + " was deleted");
    return deleted;
}

std::vector<std::string> FakeGame::takeTranscript()
{
    std::vector<std::string> taken;
    taken.swap(transcript);
    return taken;
}

void FakeGame::nativeInit(std::uint64_t hash)
{
    if (pending_)
        faults.push_back("nativeInit before the previous native was called: " + nativeName(pendingHash_));
    pending_ = true;
    pendingHash_ = hash;
    pendingSlots_.clear();
}

void FakeGame::nativePush64(std::uint64_t value)
{
    if (!pending_)
        faults.push_back("nativePush64 outside a native call");
    pendingSlots_.push_back(value);
}

void FakeGame::recordWait(unsigned long milliseconds)
{
    if (pending_)
        faults.push_back("scriptWait inside a native call");
    transcript.push_back("wait(" + std::to_string(milliseconds) + ")");
}

unsigned long long* FakeGame::nativeCall()
{
    RecordedCall call;
    call.hash = pendingHash_;
    call.slots = pendingSlots_;
    call.onScriptFiber = onScriptFiber;
    pending_ = false;
    if (!onScriptFiber)
        faults.push_back("native called outside the script fiber");

    const NativeInfo* info = findNative(call.hash);
    if (info == nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "unknown native 0x%016llX", static_cast<unsigned long long>(call.hash));
        faults.push_back(text);
        call.text = text;
        calls.push_back(call);
        transcript.push_back(call.text);
        result_[0] = result_[1] = result_[2] = result_[3] = ~0ull;
        return result_;
    }
    const std::string name = info->name;
    const std::size_t slotCount = std::strlen(info->slots);
    if (call.slots.size() != slotCount) {
        faults.push_back(name + ": " + std::to_string(call.slots.size()) + " slots pushed, " +
                         std::to_string(slotCount) + " expected");
        call.slots.resize(slotCount);
    }

    // Decode and format the slots.
    const std::vector<std::uint64_t>& s = call.slots;
    std::string text = name + "(";
    for (std::size_t i = 0; i < slotCount; ++i) {
        const char kind = info->slots[i];
        if (i > 0)
            text += ", ";
        if (std::strchr("heif", kind) != nullptr && (s[i] >> 32) != 0)
            faults.push_back(name + ": slot " + std::to_string(i) + " has its high 4 bytes set");
        switch (kind) {
        case 'h': {
            const std::string known = nameOfHash(low32(s[i]));
            text += known.empty() ? std::to_string(low32(s[i])) : "#" + known;
            break;
        }
        case 'e': text += std::to_string(low32(s[i])); break;
        case 'i': text += std::to_string(slotInt(s[i])); break;
        case 'f': text += formatFloat(slotFloat(s[i])); break;
        case 's': text += "\"" + std::string(slotPointer<char>(s[i])) + "\""; break;
        case 'p': text += "&" + std::to_string(*slotPointer<std::uint32_t>(s[i])); break;
        case 'r': {
            const unsigned char* bytes = slotPointer<unsigned char>(s[i]);
            call.speechBytes.assign(bytes, bytes + 64);
            const char* line;
            const char* voice;
            std::memcpy(&line, bytes, sizeof line);
            std::memcpy(&voice, bytes + 8, sizeof voice);
            std::int32_t variation;
            std::memcpy(&variation, bytes + 16, sizeof variation);
            if (voice == nullptr || voice[0] != '\0')
                faults.push_back("playPedSpeech: the voice name is not an empty string");
            for (int offset = 20; offset < 64; ++offset) {
                if (bytes[offset] != 0) {
                    faults.push_back("playPedSpeech: request byte " + std::to_string(offset) + " is not zero");
                    break;
                }
            }
            text += "\"" + std::string(line) + "\"/" + std::to_string(variation);
            break;
        }
        default: break;
        }
    }
    text += ")";

    // Answer from the world. 32-bit results carry garbage in their high bytes.
    auto answer32 = [this](std::uint32_t value) { result_[0] = kGarbageHigh | value; };
    auto answerPosition = [this](float x, float y, float z) {
        result_[0] = kGarbageHigh | slotOfFloat(x);
        result_[1] = kGarbageHigh | slotOfFloat(y);
        result_[2] = kGarbageHigh | slotOfFloat(z);
    };
    result_[0] = result_[1] = result_[2] = result_[3] = 0xA5A5A5A5A5A5A5A5ull;

    if (name == "hashString") {
        const std::string key = slotPointer<char>(s[0]);
        const std::uint32_t hash = hashOf(key);
        hashNames_.emplace(hash, key);
        answer32(hash);
    } else if (name == "requestModel") {
        pollsLeft_ = pollsBeforeLoaded;
    } else if (name == "isModelLoaded") {
        answer32(pollsLeft_ > 0 ? 0u : 1u);
        if (pollsLeft_ > 0)
            --pollsLeft_;
    } else if (name == "createPed") {
        FakePed ped;
        ped.handle = nextPedHandle++;
        ped.model = low32(s[0]);
        ped.x = slotFloat(s[1]);
        ped.y = slotFloat(s[2]);
        ped.z = slotFloat(s[3]);
        peds.push_back(ped);
        answer32(ped.handle);
    } else if (name == "getPlayerPed") {
        answer32(playerPed);
    } else if (name == "getPlayerId") {
        answer32(playerId);
    } else if (name == "isPlayerDead") {
        answer32(playerDead ? 1u : 0u);
    } else if (name == "isGameOnHold") {
        answer32(onHold ? 1u : 0u);
    } else if (name == "getClockHours") {
        answer32(static_cast<std::uint32_t>(hour));
    } else if (name == "getClockMinutes") {
        answer32(static_cast<std::uint32_t>(minute));
    } else if (name == "getEntityPosition") {
        const std::uint32_t entity = low32(s[0]);
        if (entity == playerPed) {
            answerPosition(playerX, playerY, playerZ);
        } else if (const FakePed* ped = pedFor(entity, "getEntityPosition")) {
            answerPosition(ped->x, ped->y, ped->z);
        } else {
            answerPosition(0, 0, 0);
        }
    } else if (name == "distanceBetween") {
        const float x1 = slotFloat(s[0]), y1 = slotFloat(s[1]), z1 = slotFloat(s[2]);
        const float x2 = slotFloat(s[3]), y2 = slotFloat(s[4]), z2 = slotFloat(s[5]);
        float d;
        if (distance) {
            d = distance(x1, y1, z1, x2, y2, z2);
        } else {
            const double dx = double(x1) - x2, dy = double(y1) - y2, dz = double(z1) - z2;
            d = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        answer32(low32(slotOfFloat(d)));
    } else if (name == "isPedDead") {
        const FakePed* ped = pedFor(low32(s[0]), "isPedDead");
        answer32(ped != nullptr && ped->dead ? 1u : 0u);
    } else if (name == "getEntityModel") {
        const FakePed* ped = pedFor(low32(s[0]), "getEntityModel");
        answer32(ped != nullptr ? ped->model : 0u);
    } else if (name == "deletePed") {
        if (FakePed* ped = pedFor(*slotPointer<std::uint32_t>(s[0]), "deletePed")) {
            ped->deleted = true;
            ++ped->deleteCount;
        }
    } else if (name == "randomIntInRange") {
        const std::int32_t low = slotInt(s[0]), high = slotInt(s[1]);
        answer32(static_cast<std::uint32_t>(random ? random(low, high) : low));
    }

    call.text = text;
    transcript.push_back(text);
    calls.push_back(std::move(call));
    return result_;
}
