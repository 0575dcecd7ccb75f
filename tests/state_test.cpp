// Tests the ambush state: the visited-site map's hash and keys.
#include <gtest/gtest.h>

#include "hook_double.h"
#include "state/visited_sites.h"

namespace {
}  // namespace
