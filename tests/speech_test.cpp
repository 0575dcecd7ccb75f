// Tests speech requests as the host receives them and the sequence runner's pacing.
#include <gtest/gtest.h>

#include <cstring>

#include "hook_double.h"
#include "speech/speech.h"

namespace {
}  // namespace
