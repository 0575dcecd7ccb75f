// The recording script hook for the tests and the Windows stand-in host: the hook kit's hook
// serving one FakeGame, and the test's side of the script's fiber. Every scriptWait switches
// back to the test, which then decides when the script runs on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fake_game.h"

struct HINSTANCE__;

namespace hook {

// The world and the recording; reset() gives a new one and drops every script.
FakeGame& game();
void reset();

// The script the plug-in registered, if any and not stopped.
bool scriptRegistered();
HINSTANCE__* registeredModule();
int registerCount();
int unregisterCount();

// Starts `body` as the script, as if a plug-in had registered it (for unit tests).
void startScript(std::function<void()> body);

// Runs the script until its next scriptWait and returns that wait's milliseconds, or -1 when
// the script has ended or none is registered.
long resume();
// Runs the script to the next scriptWait(0): the end of a tick, unless a model is still loading.
// Returns the transcript of that run, the final "wait(0)" included.
std::vector<std::string> tick();
// Resumes until the script's next wait, `waits` times.
void resumeWaits(int waits);

// The transcript so far, joined one line per call, and cleared.
std::string takeText();

}  // namespace hook
