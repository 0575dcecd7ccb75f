// The shortest decimal of a float that reads back as the same float, as std::to_chars writes it
// when given no format, made from printf and strtof, which every C library does exactly: for C++
// libraries that lack the floating-point std::to_chars (library_gaps.h). The native test holds it
// to std::to_chars over millions of floats.
//
// std::to_chars writes the fewest characters that read back as the value, plain ("123.25") or in
// scientific notation ("1.5e-07"), plain when both are as short; of several such, the one closest
// to the value. Here each precision of each notation offers printf's decimal at that precision,
// which is the closest one, or when that does not read back (the value's float neighbours are
// nearer on one side than the other) the decimal of as many digits next to it on the other side,
// which then is the closest that does.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace campspawn {

namespace shortest_float_detail {

// One added to, or taken from, a string of decimal digits ("099" + 1 is "100").
inline void stepDigits(std::string& digits, int step)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (step > 0 ? *digit != '9' : *digit != '0') {
            *digit = static_cast<char>(*digit + step);
            return;
        }
        *digit = step > 0 ? '0' : '9';
    }
    if (step > 0)
        digits.insert(digits.begin(), '1');
}

// printf's decimal of `value` at `precision` in the notation ('f' or 'e'); with `step` -1 or 1,
// the next decimal of that many digits below or above it.
inline std::string decimal(double value, char notation, int precision, int step)
{
    char text[192];
    const char format[] = {'%', '.', '*', notation, '\0'};
    std::snprintf(text, sizeof text, format, precision, value);
    std::string result = text;
    if (step == 0)
        return result;
    const std::string sign = result[0] == '-' ? "-" : "";
    if (!sign.empty())
        result.erase(0, 1);
    if (sign == "-")
        step = -step;  // the magnitude moves the other way
    if (notation == 'f') {
        // The digits without the point; the last `precision` of them are the fraction.
        std::string digits = result;
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        if (step < 0 && digits.find_first_not_of('0') == std::string::npos)
            return {};  // nothing below zero in this magnitude
        stepDigits(digits, step);
        const std::size_t whole = digits.size() - static_cast<std::size_t>(precision);
        std::string integer = digits.substr(0, whole), fraction = digits.substr(whole);
        integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
        return sign + integer + (precision > 0 ? "." + fraction : "");
    }
    // Scientific: `precision` + 1 digits, one before the point, and the exponent.
    const std::size_t e = result.find('e');
    int exponent = std::atoi(result.c_str() + e + 1);
    std::string digits = result.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const std::size_t count = digits.size();
    stepDigits(digits, step);
    if (digits.size() > count) {  // 9.99 up to 10.0: 1.00 with the exponent one higher
        digits.pop_back();
        ++exponent;
    } else if (digits[0] == '0') {  // 1.00 down to 0.99: 9.99 with the exponent one lower
        digits = std::string(count, '9');
        --exponent;
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return sign + digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + tail;
}

inline bool readsBack(const std::string& text, float value)
{
    return !text.empty() && std::strtof(text.c_str(), nullptr) == value;
}

}  // namespace shortest_float_detail

inline std::to_chars_result shortestFloatChars(char* first, char* last, float value)
{
    using namespace shortest_float_detail;
    std::string best;
    if (std::isnan(value)) {
        best = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        best = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        best = std::signbit(value) ? "-0" : "0";
    } else {
        // The shortest in scientific notation (at most 9 digits), then plain, which wins ties
        // and needs at least precision + 2 characters ("0.", then the digits).
        for (const char notation : {'e', 'f'}) {
            for (int precision = 0; notation == 'e' ? precision <= 8 : (best.empty() || precision + 2 <= static_cast<int>(best.size()));
                 ++precision) {
                std::string found;
                for (const int step : {0, -1, 1}) {
                    found = decimal(value, notation, precision, step);
                    if (readsBack(found, value))
                        break;
                    found.clear();
                }
                if (found.empty())
                    continue;
                if (best.empty() || found.size() < best.size() || (found.size() == best.size() && notation == 'f'))
                    best = found;
                break;  // more digits are only longer
            }
        }
    }
    if (static_cast<std::size_t>(last - first) < best.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, best.data(), best.size());
    return {first + best.size(), std::errc()};
}

}  // namespace campspawn
