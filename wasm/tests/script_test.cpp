// The script fibers of the WebAssembly build (hookkit/script_wasm.cpp), run by
// run_module.js: `keeps`, what scripts keep across their waits; `missed`, a wait reached through
// a function the build does not transform, which must stop the run instead of letting it run on.
#include <cstdio>
#include <cstring>
#include <string>

#include "hookkit/script.h"

using hookkit::Script;

namespace {

int g_failures = 0;

void expect(bool holds, const char* what)
{
    if (!holds) {
        ++g_failures;
        std::printf("FAIL %s\n", what);
    }
}

void wait(unsigned long milliseconds) { Script::current()->yield(milliseconds); }

// Waits at the bottom of `depth` calls, each with a frame of its own on the script's stack.
int deep(int depth)
{
    char frame[64];
    std::snprintf(frame, sizeof frame, "%d", depth);
    if (depth == 0)
        wait(7);
    else
        deep(depth - 1);
    return std::atoi(frame);
}

// Two scripts taking turns: each keeps its locals, the buffers on its own stack and its place,
// through waits at the top of its body and 40 calls down, and each resume returns its wait.
void keeps()
{
    std::string results[2];
    auto body = [&results](int which) {
        return [&results, which] {
            std::string text(1, which == 0 ? 'a' : 'b');
            char buffer[256];
            std::memset(buffer, which, sizeof buffer);
            double sum = 0.5;
            for (int i = 1; i <= 3; ++i) {
                text += std::to_string(i);
                sum += i;
                wait(100 * i + which);
                expect(deep(40) == 40, "a value from a frame 40 calls down");
                expect(buffer[255] == which, "a buffer on the script's stack");
            }
            results[which] = text + ":" + std::to_string(sum);
        };
    };
    Script first(body(0)), second(body(1));
    for (int i = 1; i <= 3; ++i) {
        expect(first.resume() == 100 * i, "the first script's wait");
        expect(second.resume() == 100 * i + 1, "the second script's wait");
        expect(first.resume() == 7, "the first script's deep wait");
        expect(second.resume() == 7, "the second script's deep wait");
    }
    expect(first.resume() == -1 && first.ended(), "the first script ended");
    expect(second.resume() == -1 && second.ended(), "the second script ended");
    expect(results[0] == "a123:6.500000", "what the first script kept");
    expect(results[1] == "b123:6.500000", "what the second script kept");
    expect(Script::current() == nullptr, "no script current on the host's side");
}

// A function making an indirect call on the way to the wait, which the build's list leaves out;
// kept apart from the callers the list names (not inlined, and exported, which the optimiser
// leaves alone).
void (*volatile g_waitThrough)(unsigned long) = wait;
int g_returned = 0;
extern "C" __attribute__((noinline, used, export_name("campspawn_test_wait_through_pointer"))) void waitThroughPointer()
{
    g_waitThrough(5);
    ++g_returned;
}

// The script is suspended in its first wait after the first resume: nothing after that wait can
// have run.
void missed()
{
    Script script([] { waitThroughPointer(); });
    script.resume();
    if (g_returned != 0)
        std::printf("ran on past the wait\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string check = argc > 1 ? argv[1] : "";
    if (check == "keeps")
        keeps();
    else if (check == "missed")
        missed();
    else
        return 2;
    return g_failures == 0 ? 0 : 1;
}
