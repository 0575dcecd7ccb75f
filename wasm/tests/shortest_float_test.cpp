// The shortest float decimals of the fallback for the module's C++ library, against the native
// library's std::to_chars, character for character.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../shortest_float.h"

namespace {

std::string standard(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string fallback(float value)
{
    char text[64];
    const auto result = campspawn::shortestFloatChars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Fails with the first few values written differently, and how many there were.
void expectSame(const std::vector<float>& values)
{
    int differ = 0;
    for (const float value : values) {
        const std::string expected = standard(value), got = fallback(value);
        if (expected != got && ++differ <= 5)
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value) << ": std::to_chars "
                          << expected << ", fallback " << got;
    }
    EXPECT_EQ(differ, 0) << "of " << values.size() << " values";
}

// `count` values and their neighbours, from `from` to `to` by equal steps of their bits.
std::vector<float> spread(std::uint32_t from, std::uint32_t to, std::uint32_t count)
{
    std::vector<float> values;
    const std::uint32_t step = std::max<std::uint32_t>(1, (to - from) / count);
    for (std::uint64_t bits = from; bits <= to; bits += step)
        for (const std::int64_t near : {-1, 0, 1})
            values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits + near)));
    return values;
}

TEST(ShortestFloat, EveryKindOfFloatInSteps)
{
    expectSame(spread(1, 0x7f7fffff, 20'000));            // positive: subnormal to the largest
    expectSame(spread(0x80000001u, 0xff7fffffu, 4'000));  // negative
}

TEST(ShortestFloat, CoordinatesOfTheMap)
{
    expectSame(spread(std::bit_cast<std::uint32_t>(0.001f), std::bit_cast<std::uint32_t>(100000.0f), 30'000));
}

// Powers of ten and of two, and their float neighbours: where the decimal carries into a new
// digit, and where a float's neighbours are nearer on one side.
TEST(ShortestFloat, PowersAndTheirNeighbours)
{
    std::vector<float> values;
    for (int exponent = -45; exponent <= 38; ++exponent) {
        for (const float power : {std::pow(10.0f, static_cast<float>(exponent)), std::ldexp(1.0f, exponent * 3)}) {
            float below = power, above = power;
            for (int i = 0; i < 40; ++i) {
                values.push_back(below);
                values.push_back(above);
                below = std::nextafter(below, 0.0f);
                above = std::nextafter(above, std::numeric_limits<float>::infinity());
            }
        }
    }
    expectSame(values);
}

TEST(ShortestFloat, Limits)
{
    expectSame({0.0f, -0.0f, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()});
}

}  // namespace
