// The libFuzzer entry: one run per input (runner.h says what a run does and checks).
#include <cstddef>
#include <cstdint>

#include "choices.h"
#include "runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputChoices choices(data, size);
    fuzz::runInput(choices);
    return 0;
}
