/*
 * Moves things that stand in the way aside by renaming them, and builds a chain of folders below
 * an owner folder. EnsureOwnedFolder walks down from the owner one path part at a time, calls
 * SetAside for a part that exists but is no folder, then creates the folder in its place. The
 * filesystem queries and changes report through error codes, which end up as notes or an empty
 * result.
 */
#include "base/OwnedPaths.h"

#include <filesystem>
#include <system_error>

namespace qx {
namespace {
namespace fs = std::filesystem;
}  // namespace

std::optional<std::string> SetAside(const std::string& path, std::string* why) {
    std::error_code ec;
    // The link itself is looked at, so a link whose target is gone still counts as present and can
    // be moved.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        if (why) *why = "nothing is there";
        return std::nullopt;
    }
    const std::string aside = path + ".bad";
    // An earlier one goes: a rename does not replace a folder that holds something, nor a folder
    // with a file or a file with a folder.
    fs::remove_all(aside, ec);
    // The rename sets or clears ec afresh, so a failed removal shows only if it makes the rename
    // fail.
    fs::rename(path, aside, ec);
    if (ec) {
        if (why) *why = ec.message();
        return std::nullopt;
    }
    return aside;
}

std::vector<std::string> EnsureOwnedFolder(const std::string& owner, const std::string& folder) {
    std::vector<std::string> notes;
    std::error_code ec;
    const fs::path top = fs::path(owner).lexically_normal();
    const fs::path target = fs::path(folder).lexically_normal();
    // Worked out on the text alone: /d/user and /d/user/a/b give a/b, while /d/other gives
    // ../other and is refused below.
    const fs::path inside = target.lexically_relative(top);
    if (inside.empty() || *inside.begin() == "..") {
        notes.push_back("not set up: " + target.string() + " is not inside " + top.string());
        return notes;
    }
    fs::path at = top;
    for (const auto& part : inside) {
        // Both paths are normalized, so this part turns up when folder and owner are the same, and
        // nothing is made.
        if (part == ".") continue;
        at /= part;
        const auto status = fs::status(at, ec);  // a link to a folder is a folder
        if (fs::is_directory(status)) continue;
        // A dangling link has no status of its target but does exist itself; it must go before the
        // folder can be made.
        if (fs::exists(fs::symlink_status(at, ec))) {
            std::string why;
            if (auto aside = SetAside(at.string(), &why)) {
                notes.push_back("set aside " + at.string() + " (not a folder) as " + *aside);
            } else {
                notes.push_back("cannot set aside " + at.string() + " (not a folder): " + why);
                return notes;
            }
        }
        std::error_code made;
        fs::create_directory(at, made);
        // An error is forgiven when a folder stands there anyway, for example one made by another
        // process in between.
        if (made && !fs::is_directory(at, ec)) {
            notes.push_back("cannot make the folder " + at.string() + ": " + made.message());
            return notes;
        }
    }
    return notes;
}

}  // namespace qx
