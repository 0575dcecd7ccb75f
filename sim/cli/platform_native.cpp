// The command line natively: the variant libraries beside the program, the system's terminals.
#include "platform.h"

#include <unistd.h>

#include <filesystem>

namespace {

std::string programDirectory()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

}  // namespace

bool choosePlugin(int variantHours, SimOptions& options, std::string* /*error*/)
{
    options.pluginPath = programDirectory() + "/campspawn-" + std::to_string(variantHours) + "h.so";
    return true;
}

bool isTerminal(int fd) { return isatty(fd) != 0; }
