/*
 * Makes bsdiff patches between two files or two byte buffers. The two methods hand work to each
 * other: MakeFile passes a pair with an empty side to Make, and Make writes any other pair to
 * scratch files for MakeFile. Both test for emptiness alike, so a call crosses over at most once;
 * changing one test alone could make them call each other without end.
 */
#include "testing/updateserver/BinaryDiff.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "testing/updateserver/Files.h"
#include "utility/QXPatcher.h"

extern char** environ;

namespace qx::updateserver {

void BinaryDiff::MakeFile(const std::filesystem::path& oldFile,
                          const std::filesystem::path& newFile,
                          const std::filesystem::path& patchFile) {
    if (std::filesystem::file_size(oldFile) == 0 || std::filesystem::file_size(newFile) == 0) {
        WriteFileBytes(patchFile, Make(ReadFileBytes(oldFile), ReadFileBytes(newFile)));
        return;
    }
    if (patchFile.has_parent_path()) std::filesystem::create_directories(patchFile.parent_path());
    // argv takes mutable char pointers, so each argument gets its own string, which has to stay
    // alive through the spawn.
    std::string tool = "bsdiff", a = oldFile.string(), b = newFile.string(), c = patchFile.string();
    char* argv[] = {tool.data(), a.data(), b.data(), c.data(), nullptr};
    pid_t pid = 0;
    // No shell between us and the tool, so no file name is ever read as a command.
    const int spawned = ::posix_spawnp(&pid, "bsdiff", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number instead of setting errno, so the message is built from
    // the result.
    if (spawned != 0)
        throw std::runtime_error(std::string("cannot run bsdiff: ") + std::strerror(spawned));
    int status = 0;
    // A signal can interrupt the wait; EINTR therefore tries again, or the exit status would be
    // lost.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for bsdiff");
    }
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is
    // caught first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("bsdiff failed for " + b);
}

std::vector<uint8_t> BinaryDiff::Make(const std::vector<uint8_t>& oldData,
                                      const std::vector<uint8_t>& newData) {
    if (oldData.empty() || newData.empty()) {
        // The tool maps both files and cannot map an empty one; our writer makes the same format.
        std::ostringstream out(std::ios::binary);
        utility::Patcher::Patcher_Create(oldData, newData, out);
        const std::string patch = out.str();
        return std::vector<uint8_t>(patch.begin(), patch.end());
    }
    ScratchDir scratch;
    WriteFileBytes(scratch.path() / "old", oldData);
    WriteFileBytes(scratch.path() / "new", newData);
    MakeFile(scratch.path() / "old", scratch.path() / "new", scratch.path() / "patch");
    return ReadFileBytes(scratch.path() / "patch");
}

}  // namespace qx::updateserver
