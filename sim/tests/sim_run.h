// Runs campspawn-sim as a subprocess for the sim's tests: a fixture with a scratch directory per
// test, the run's status, output, errors and --json events, and checks shared by the suites.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;


struct SimRun {
    int status = -1;
    std::string output;       // stdout
    std::string errors;       // stderr
    std::vector<json> events;  // the --json log, if one was written
};

inline std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}


// Starts the sim with `args` after it, its standard streams as `actions` set them; returns its
// process id, or 0 if it could not be started.
inline pid_t spawnSim(const std::vector<std::string>& args, const posix_spawn_file_actions_t& actions)
{
    std::vector<std::string> argv = {CAMPSPAWN_SIM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& arg : argv)
        cargv.push_back(arg.data());
    cargv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ) == 0 ? pid : 0;
}
class SimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("campspawn-sim-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }

    fs::path writeScenario(const std::string& name, const std::string& text) const
    {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }

    // Runs the sim with `args`; keeps stdout, stderr and the --json log (if a regular file).
    SimRun runSim(const std::vector<std::string>& args) const
    {
        const fs::path outPath = file("stdout.txt");
        const fs::path errPath = file("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        SimRun result;
        if (const pid_t pid = spawnSim(args, actions); pid != 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.output = readFile(outPath);
        result.errors = readFile(errPath);
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "--json" && fs::is_regular_file(args[i + 1])) {
                std::istringstream lines(readFile(args[i + 1]));
                for (std::string line; std::getline(lines, line);)
                    result.events.push_back(json::parse(line));
            }
        }
        return result;
    }

    // Plays a scenario (or the built-in default for "") and returns its events.
    SimRun play(const std::string& scenario) const
    {
        std::vector<std::string> args;
        if (!scenario.empty())
            args.push_back(scenario);
        args.insert(args.end(), {"--json", file("events.jsonl").string()});
        return runSim(args);
    }

    fs::path dir_;
};

inline std::vector<json> ofKind(const std::vector<json>& events, const std::string& kind)
{
    std::vector<json> found;
    for (const json& event : events) {
        if (event["event"] == kind)
            found.push_back(event);
    }
    return found;
}

// Every ped created once, then deleted once or reported left in the world; no protocol faults.
inline void expectPedsAccountedFor(const std::vector<json>& events)
{
    std::map<std::uint32_t, int> created, deleted, left;
    for (const json& e : ofKind(events, "created"))
        ++created[e["ped"].get<std::uint32_t>()];
    for (const json& e : ofKind(events, "deleted"))
        ++deleted[e["ped"].get<std::uint32_t>()];
    for (const json& e : ofKind(events, "left"))
        ++left[e["ped"].get<std::uint32_t>()];
    for (const auto& [ped, count] : created) {
        EXPECT_EQ(count, 1) << "ped " << ped;
        EXPECT_EQ(deleted[ped] + left[ped], 1) << "ped " << ped << " deleted " << deleted[ped] << ", left " << left[ped];
    }
    for (const auto& [ped, count] : deleted)
        EXPECT_TRUE(created.contains(ped)) << "deleted ped " << ped << " was never created";
    EXPECT_TRUE(ofKind(events, "fault").empty()) << ofKind(events, "fault").front().dump();
    const std::vector<json> summary = ofKind(events, "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]["faults"], 0);
    EXPECT_EQ(summary[0]["pedsCreated"].get<std::size_t>(), created.size());
}
