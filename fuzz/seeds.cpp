// The seed corpus: each seed's scripted world and promise, and the tool that writes and checks them.
//   campspawn_fuzz_seeds write DIR   writes every seed into DIR, each checked first
//   campspawn_fuzz_seeds check FILE  replays FILE, named after its seed, and prints what happened
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "answers.h"
#include "seed_writer.h"
#include "tally.h"

namespace {

using fuzz::Beat;
using fuzz::Tally;
using Distance = Beat::Distance;

// beats drive the SeedWriter that records the input; kept judges the tally of replaying those
// bytes; promise is the text printed when kept fails.
struct Seed {
    const char* name;
    std::vector<Beat> beats;
    const char* promise;
    // A plain function pointer; the captureless lambdas in kSeeds convert to it.
    bool (*kept)(const Tally& tally);
};

// Near is inside every site's trigger radius, so the first site scanned triggers.
const std::vector<Seed> kSeeds = {
    {"quiet", {{.ticks = 4}},
     "four ticks far from every site: nothing created, nothing said",
     [](const Tally& t) { return t.ticks == 4 && t.created == 0 && t.speeches == 0; }},
    {"ambush-then-player-dies",
     {{.ticks = 2, .distance = Distance::Near}, {.distance = Distance::Near, .playerDead = true}},
     "an ambush, then a tick with the player dead deletes every member",
     [](const Tally& t) { return t.ambushes == 1 && t.deathPurges == 1; }},
    {"ambush-victory-departure",
     {{.distance = Distance::Near},
      {.distance = Distance::Near, .membersDead = true},
      {.distance = Distance::Far, .membersDead = true}},
     "an ambush, victory lines once every member is dead, departure lines as the bodies are cleared",
     [](const Tally& t) { return t.ambushes == 1 && t.victorySpeeches > 0 && t.departureSpeeches > 0; }},
    {"cooldown-reset-respawn",
     {{.distance = Distance::Near}, {.distance = Distance::Near, .hoursForward = 6}},
     "an ambush, then six in-game hours later another at the same site",
     [](const Tally& t) { return t.ambushes == 2 && t.respawnsAtSite == 1; }},
    {"model-never-loads", {{.distance = Distance::Near, .modelNeverLoads = true}},
     "a model refused at more polls in a row than any finite poll count gives, until the wait budget ends it",
     [](const Tally& t) { return t.longestRefusal > fuzz::kMostPolls; }},
    {"nan-distances",
     {{.distance = Distance::NaN},
      {.distance = Distance::Near},
      {.ticks = 2, .distance = Distance::NaN, .membersDead = true}},
     "every distance NaN: a whole scan, then two ticks with an ambush's dead members",
     [](const Tally& t) { return t.ambushes == 1 && t.nanTicks == 3 && t.nanTicksWithPeds == 2; }},
};

// Returns the first seed with that exact name, or nullptr.
const Seed* findSeed(const std::string& name)
{
    for (const Seed& seed : kSeeds) {
        if (name == seed.name)
            return &seed;
    }
    return nullptr;
}

// Replays through InputChoices, the same reader the libFuzzer entry uses, with a Tally watching. A
// seed is therefore judged on the bytes the fuzzer will read, not on the steered run that wrote
// them.
Tally replay(const std::vector<std::uint8_t>& input)
{
    fuzz::InputChoices choices(input.data(), input.size());
    Tally tally;
    fuzz::runInput(choices, &tally);
    return tally;
}

// Stops at the first seed that breaks its promise or cannot be written, and returns 1. Files
// written for earlier seeds stay in DIR.
int write(const std::filesystem::path& dir)
{
    for (const Seed& seed : kSeeds) {
        fuzz::SeedWriter writer(seed.beats);
        fuzz::runInput(writer, &writer);
        const std::vector<std::uint8_t> input = writer.input();
        const Tally tally = replay(input);
        // The promise is checked against the replay, so a seed whose recorded bytes do not
        // reproduce the steered run is caught before it is written.
        if (!seed.kept(tally)) {
            std::fprintf(stderr, "%s: the written seed does not keep its promise: %s\n%s", seed.name, seed.promise,
                         tally.report().c_str());
            return 1;
        }
        // Each file is named after its seed; check relies on this to find the promise again.
        std::ofstream out(dir / seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        // flush leaves the stream failed if opening or writing failed.
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", (dir / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}

int check(const std::filesystem::path& file)
{
    // Only the file name is looked up, so the seed file may sit in any directory.
    const Seed* seed = findSeed(file.filename().string());
    if (seed == nullptr) {
        std::fprintf(stderr, "%s: no seed of that name\n", file.c_str());
        return 1;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", file.c_str());
        return 1;
    }
    // Reads the whole file as raw bytes. An empty file gives an empty input, whose every choice
    // answers as exhausted.
    const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Tally tally = replay(input);
    std::printf("%s", tally.report().c_str());
    if (!seed->kept(tally)) {
        std::fprintf(stderr, "%s does not keep its promise: %s\n", file.c_str(), seed->promise);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Needs exactly two arguments. Otherwise the command is empty, usage is printed and the exit
    // code is 2, which sets misuse apart from a failed seed (1).
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "write")
        return write(argv[2]);
    if (command == "check")
        return check(argv[2]);
    std::fprintf(stderr, "usage: campspawn_fuzz_seeds write DIR | check FILE\n");
    return 2;
}
