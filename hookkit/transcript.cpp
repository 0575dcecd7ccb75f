// Transcript lines.
#include "transcript.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hookkit {

// Tries precisions 1 to 9 with %g and keeps the first text that strtof reads back as the same
// float; nine significant digits are always enough for a float, so the last pass always
// round-trips. Example: 0.1f prints "0.1" at precision 1, which reads back equal, so the loop
// stops there.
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
    // %g drops the point from whole values, so 3.0f prints "3" and becomes "3.0"; a text with an
    // exponent, such as "1e+10", already shows it is a float and is left as it is.
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string formatCall(const Call& call, const NameBook& names)
{
    if (call.info == nullptr) {
        char text[48];
        std::snprintf(text, sizeof text, "unknown native 0x%016llX", static_cast<unsigned long long>(call.hash));
        return text;
    }
    std::string line = std::string(call.info->name) + "(";
    // The catalogue gives one kind character per slot; a kind not listed prints nothing but still
    // gets its comma.
    for (std::size_t i = 0; i < call.info->slots.size(); ++i) {
        if (i > 0)
            line += ", ";
        const char kind = call.info->slots[i];
        // Only the pointer kinds s, p and r look at this, so a zero pointer prints "null" instead
        // of being read.
        const bool null = call.slots[i] == 0;
        switch (kind) {
        case 'h': {
            const std::string name = names.nameOf(call.u32(i));
            // A hash the book cannot name prints as its plain decimal value, without the '#'.
            line += name.empty() ? std::to_string(call.u32(i)) : "#" + name;
            break;
        }
        case 'e': line += std::to_string(call.u32(i)); break;
        case 'i': line += std::to_string(call.i32(i)); break;
        case 'f': line += formatFloat(call.f32(i)); break;
        case 's': line += null ? "null" : "\"" + std::string(call.text(i)) + "\""; break;
        case 'p': line += null ? "null" : "&" + std::to_string(*call.handlePointer(i)); break;
        case 'r': {
            const SpeechRequestView request = call.speech(i);
            // A speech request prints null both when its pointer is zero and when the line inside
            // it is null.
            line += null || request.line == nullptr
                        ? "null"
                        : "\"" + std::string(request.line) + "\"/" + std::to_string(request.variation);
            break;
        }
        default: break;
        }
    }
    return line + ")";
}

std::string formatAnswer(const Call& call, const Answer& answer)
{
    // The catalogue's result kind picks the format, not the answer's own kind; Int reads the word
    // as signed, so 0xFFFFFFFF prints " -> -1".
    switch (call.info->result) {
    case Result::None: return "";
    case Result::Int: return " -> " + std::to_string(static_cast<std::int32_t>(answer.word));
    case Result::Float: return " -> " + formatFloat(std::bit_cast<float>(answer.word));
    case Result::Position:
        return " -> (" + formatFloat(answer.x()) + ", " + formatFloat(answer.y) + ", " + formatFloat(answer.z) + ")";
    // Any other result kind prints the word unsigned.
    default: return " -> " + std::to_string(answer.word);
    }
}

}  // namespace hookkit
