#include "app/UserDataFolder.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "app/QXLConst.h"
#include "base/OwnedPaths.h"
#include "engine/Application.h"
#include "framework/XLogger.h"

namespace qx {

std::vector<std::string> PrepareUserDataAtStart() {
    namespace fs = std::filesystem;
    std::vector<std::string> notes;
    try {
        const fs::path data =
            fs::path(engine::Application::persistentDataPath()).lexically_normal();
        if (!data.empty()) {
            // The start-up library's folder, where its record goes.
            notes = EnsureOwnedFolder(data.string(), (data / kBootstrapFolder).string());
            const fs::path root = fs::path(QXLConst::DownloadRootPath()).lexically_normal();
            const fs::path inside = root.lexically_relative(data);
            // The user data folder is the platform's: only what lies below it is the client's.
            if (!inside.empty() && inside != "." && *inside.begin() != "..")
                for (auto& note : EnsureOwnedFolder(data.string(), root.string()))
                    notes.push_back(std::move(note));
        }
    } catch (const std::exception& e) {
        notes.push_back(std::string("the download root is not known: ") + e.what());
    }
    for (const auto& note : notes) XLogger::LogWarning("User data: " + note);
    return notes;
}

}  // namespace qx
