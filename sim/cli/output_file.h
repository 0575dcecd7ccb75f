// The sim's output files: checked before a run, written whole after it.
#pragma once

#include <string>

// The name that stands for standard output where an output file is asked for.
inline constexpr const char* kStandardOutput = "-";

// Empty if `path` can take an output: not a directory, in a writable directory, and writable
// itself if it exists. Otherwise what is wrong with it.
std::string outputPathProblem(const std::string& path);

// Writes `text` to `path`, all of it. A regular file, or a new one, is written beside the target
// under a temporary name and renamed over it, so a failed write leaves the old file as it was.
// Anything else (a symbolic link, a terminal, a pipe, a device), and standard output for "-", is
// written in place. False if the text did not all arrive.
bool writeWholeFile(const std::string& path, const std::string& text);
