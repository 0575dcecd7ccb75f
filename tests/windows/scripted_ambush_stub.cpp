// PLACEHOLDER until the shared scripted ambush of tests/support lands.
#include "scripted_ambush_stub.h"

#include <algorithm>

namespace {

int countStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    // rfind with position 0 only matches at the start, so this counts the lines beginning with
    // prefix.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

}  // namespace

std::vector<std::string> playScriptedAmbush(FakeGame& game, const std::function<std::vector<std::string>()>& tick)
{
    std::vector<std::string> mismatches;
    auto expectCount = [&](const std::vector<std::string>& lines, const std::string& prefix, int expected,
                           const std::string& when) {
        const int actual = countStarting(lines, prefix);
        if (actual != expected)
            mismatches.push_back(when + ": " + std::to_string(actual) + " x " + prefix + "...), expected " +
                                 std::to_string(expected));
    };
    auto expectSome = [&](const std::vector<std::string>& lines, const std::string& prefix, const std::string& when) {
        // This only requires at least one matching line, whatever the count.
        if (countStarting(lines, prefix) == 0)
            mismatches.push_back(when + ": no " + prefix + "...)");
    };

    // Duster site 3.
    game.playerX = -857.478f;
    game.playerY = 1402.56f;
    game.playerZ = 230.655f;
    // The first tick at the site must create all five members and play a line.
    std::vector<std::string> frame = tick();
    expectCount(frame, "createPed(", 5, "walking up to the site");
    expectSome(frame, "playPedSpeech(", "walking up to the site");

    // With every member dead, a line is still expected, but no member may be deleted yet.
    for (FakePed& ped : game.peds)
        ped.dead = true;
    frame = tick();
    expectSome(frame, "playPedSpeech(", "after all members died");
    expectCount(frame, "deletePed(", 0, "after all members died");

    // Moving 500 along x takes the player away from the site, so this tick must delete all five
    // members.
    game.playerX += 500.0f;
    frame = tick();
    expectCount(frame, "deletePed(", 5, "walking away");
    expectSome(frame, "playPedSpeech(", "walking away");

    // An extra tick checks that neither the departure line nor the deletes repeat.
    frame = tick();
    expectCount(frame, "playPedSpeech(", 0, "the frame after");
    expectCount(frame, "deletePed(", 0, "the frame after");

    // Across the whole run, each ped the game created must have been deleted exactly once.
    for (const FakePed& ped : game.peds) {
        if (ped.deleteCount != 1)
            mismatches.push_back("ped " + std::to_string(ped.handle) + " deleted " + std::to_string(ped.deleteCount) +
                                 " times");
    }
    return mismatches;
}
