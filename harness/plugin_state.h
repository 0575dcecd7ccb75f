// For programs that link the plug-in logic in (the tests, the fuzzer, the soak): puts its
// globals back into their state at load, so one program can run many independent cases.
#pragma once

void resetPluginState();
