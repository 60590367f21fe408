/*
 * Collects log messages in memory and appends them to one text file per subject. HandleMessage
 * only queues under the lock; OnUpdate takes the whole queue at once and does the file work with
 * the lock released, so logging threads do not wait for the disk. When a write fails, the
 * unwritten messages return to the queue and the error goes on to the caller.
 */
#include "framework/XFileRuntimeLogger.h"

#include <filesystem>
#include <fstream>

#include "base/Exception.h"
#include "framework/EngineConsole.h"
#include "framework/QXPath.h"
#include "utility/QXUtility.h"

namespace qx {

void XFileRuntimeLogger::Regist() { XLogger::Regist(InstancePtr()); }

void XFileRuntimeLogger::Unregist() {
    if (HasInstance()) XLogger::Unregist(InstancePtr());
}

void XFileRuntimeLogger::OnSingletonRelease() {
    QXSingleton<XFileRuntimeLogger>::OnSingletonRelease();
    // Unsubscribes before the last write, so that messages do not keep arriving in a queue that is
    // about to be written for the final time.
    if (HasInstance() && &Instance() == this) XLogger::Unregist(InstancePtr());
    try {
        OnUpdate();
    } catch (const std::exception& e) {
        // The release walk goes on; what could not be written is reported on the console.
        console::Write(LogLevel::Error, std::string("Log write failed on release: ") + e.what());
    }
}

bool XFileRuntimeLogger::HandleMessage(XLogger::Message message) {
    std::lock_guard lock(sync_);
    list_.push_back(std::move(message));
    return false;
}

const std::string& XFileRuntimeLogger::Root() {
    if (root_.empty()) {
        root_ = QXUtility::CombinePath(QXPath::DownloadRootPath(), "log");
        console::Write(LogLevel::Log, "LogRootPath=[" + root_ + "]");
    }
    return root_;
}

std::string XFileRuntimeLogger::GetFilePath(const std::string& subject) {
    auto it = cachePaths_.find(subject);
    if (it != cachePaths_.end()) return it->second;
    // Subject "Net" gives "Log_Net.txt", an empty one "Log.txt".
    const std::string name = subject.empty() ? "Log.txt" : "Log_" + subject + ".txt";
    std::string path = QXUtility::CombinePath(Root(), name);
    cachePaths_.insert_or_assign(subject, path);
    return path;
}

void XFileRuntimeLogger::OnUpdate() {
    std::vector<XLogger::Message> taken;
    {
        std::lock_guard lock(sync_);
        if (list_.empty()) return;
        taken.swap(list_);
    }
    // Subjects in order of first appearance, arrival order within each.
    OrderedMap<std::string, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const auto& m = taken[i];
        // Untagged messages are grouped under the name of their level.
        groups[m.tag.empty() ? std::string(LogLevelName(m.type)) : m.tag].push_back(i);
    }
    std::vector<bool> written(taken.size(), false);
    try {
        for (const auto& [subject, indices] : groups) {
            const std::filesystem::path path(GetFilePath(subject));
            if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
            const bool fresh = !std::filesystem::exists(path);
            std::ofstream out(path, std::ios::binary | std::ios::app);
            if (!out) throw IOException("Cannot open log file " + path.string());
            // The UTF-8 byte order mark belongs only at the start of a file, so it is skipped when
            // appending to an existing one.
            if (fresh) out << "\xEF\xBB\xBF";
            for (std::size_t i : indices) out << taken[i].text << '\n';
            out.flush();
            if (!out) throw IOException("Cannot write log file " + path.string());
            // Marked only after the flush has succeeded. If subjects A, B and C are due and B
            // fails, A counts as written while B and C are kept.
            for (std::size_t i : indices) written[i] = true;
        }
    } catch (...) {
        // Keep what was not written, ahead of what arrived meanwhile, for the next write.
        std::vector<XLogger::Message> kept;
        // Walks taken rather than the groups, so the kept messages stay in arrival order across
        // subjects.
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (!written[i]) kept.push_back(std::move(taken[i]));
        }
        std::lock_guard lock(sync_);
        kept.insert(kept.end(), std::make_move_iterator(list_.begin()),
                    std::make_move_iterator(list_.end()));
        list_.swap(kept);
        throw;
    }
}

}  // namespace qx
