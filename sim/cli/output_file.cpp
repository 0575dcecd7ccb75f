// Output files, checked and written with POSIX calls: the temporary file and the rename need them.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A bare file name has an empty parent, so "run.json" gives "." and "out/run.json" gives "out".
// Both the check and the temporary file use this, so the temporary file is made in the target's
// own directory.
std::string directoryOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    // A write may take only part of the text, so the loop goes on from where the last one stopped.
    // EINTR is retried, and a return of zero counts as failure so the loop cannot spin forever.
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

std::string outputPathProblem(const std::string& path)
{
    if (path == kStandardOutput)
        return {};
    std::error_code ignored;
    // Errors are dropped, so a path that cannot be queried reads as not a directory.
    if (fs::is_directory(path, ignored))
        return "is a directory";
    const std::string dir = directoryOf(path);
    if (!fs::is_directory(dir, ignored) || access(dir.c_str(), W_OK) != 0)
        return "no writable directory " + dir;
    // symlink_status counts a dangling link as existing, while access follows the link to its
    // target.
    if (fs::exists(fs::symlink_status(path, ignored)) && access(path.c_str(), W_OK) != 0)
        return "is not writable";
    return {};
}

bool writeWholeFile(const std::string& path, const std::string& text)
{
    // Flushing first makes text already buffered in stdout come before the raw write.
    if (path == kStandardOutput)
        return std::fflush(stdout) == 0 && writeAll(STDOUT_FILENO, text);
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(path, ignored);
    // An existing entry that is not a regular file is written through in place, because a rename
    // would replace the entry itself.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool wrote = writeAll(fd, text);
        return close(fd) == 0 && wrote;
    }

    // For example, "out/run.json" gives "out/.run.json.XXXXXX".
    std::string pattern = directoryOf(path) + "/." + fs::path(path).filename().string() + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; give it the mode a newly created file would have.
    const mode_t mask = umask(0);
    umask(mask);
    bool written = fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, text);
    // A failing close also fails the write, since write errors can surface only at close.
    written = close(fd) == 0 && written;
    if (written && rename(temporary.data(), path.c_str()) == 0)
        return true;
    // On any failure the temporary file is removed, and the target is left untouched.
    unlink(temporary.data());
    return false;
}
