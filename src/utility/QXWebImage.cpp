#include "utility/QXWebImage.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "base/Exception.h"
#include "base/OrderedMap.h"
#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "framework/QXPath.h"
#include "utility/QXDigests.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXUtility.h"
#include "utility/UtilityLog.h"

namespace qx::utility {

namespace {

// The callers waiting for one download, in request order.
struct TaskEvent {
    std::vector<WebImage::TextureCallback> Events;
    void Add(WebImage::TextureCallback action) { Events.push_back(std::move(action)); }
    void OnEvent(const engine::Ref<engine::Texture2D>& t) const {
        for (const auto& e : Events)
            if (e) e(t);
    }
};

OrderedMap<std::string, std::shared_ptr<TaskEvent>>& Tasks() {
    static OrderedMap<std::string, std::shared_ptr<TaskEvent>> tasks;
    static StaticResetRegistration reset([] { tasks.clear(); });
    return tasks;
}

std::shared_ptr<TaskEvent> TakeWaiters(const std::string& key) {
    std::shared_ptr<TaskEvent> waiting;
    if (!Tasks().TryGetValue(key, waiting)) return nullptr;
    Tasks().erase(key);
    return waiting;
}

void StartDownload(const std::string& key, const std::vector<std::string>& urls,
                   const std::string& path, const std::string& partial);

engine::Ref<engine::Texture2D> Decode(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open image '" + path + "'.");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto texture = engine::Texture2D::Create(2, 2);
    if (!texture->LoadImage(bytes, true)) {
        engine::DestroyImmediate(texture);
        throw FormatException("Could not decode image '" + path + "'.");
    }
    return texture;
}

}  // namespace

std::string WebImage::CachePath(const std::string& url) {
    return QXUtility::CombinePath(QXPath::DownloadRootPath(), "img",
                                  Digests::Security::Hash::Get(url));
}

void WebImage::LoadLocalImage(const std::string& path, TextureCallback onLoaded, int index) {
    for (;; ++index) {
        engine::Ref<engine::Texture2D> texture;
        try {
            texture = Decode(path);
        } catch (...) {
            if (index > 49) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (onLoaded) onLoaded(texture);
        return;
    }
}

void WebImage::LoadWebImage(const std::string& url, TextureCallback onLoaded, int maxRetries) {
    const std::string key = Digests::Security::Hash::Get(url);
    const std::string path = CachePath(url);
    QXUtility::EnsureDirectory(path);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        LoadLocalImage(path, std::move(onLoaded), 0);
        return;
    }
    std::shared_ptr<TaskEvent> waiting;
    if (Tasks().TryGetValue(key, waiting)) {
        waiting->Add(std::move(onLoaded));
        return;
    }
    waiting = std::make_shared<TaskEvent>();
    waiting->Add(std::move(onLoaded));
    Tasks().insert_or_assign(key, waiting);

    // The download goes to a side file that takes the cache name only once it is complete, so a
    // failed or refused download never leaves a broken image under the cache name.
    const std::string partial = path + ".part";
    const std::vector<std::string> urls(static_cast<size_t>(std::max(1, maxRetries)), url);
    try {
        StartDownload(key, urls, path, partial);
    } catch (...) {
        // A request that cannot even start (a bad address) leaves no waiting list behind that
        // later requests would join and never hear from.
        TakeWaiters(key);
        throw;
    }
}

namespace {
void StartDownload(const std::string& key, const std::vector<std::string>& urls,
                   const std::string& path, const std::string& partial) {
    QXHttpHelperV2::DoDownload(
        urls, partial,
        [key, path, partial](bool ok, const std::string&, const HttpRequestPtr&,
                             const HttpResponsePtr&) {
            std::error_code ec2;
            engine::Ref<engine::Texture2D> texture;
            if (ok) {
                std::filesystem::rename(partial, path, ec2);
                try {
                    if (!ec2) texture = Decode(path);
                } catch (const std::exception& e) {
                    log::Exception(e);
                }
                if (!texture)
                    std::filesystem::remove(path, ec2);  // not an image: fetch again next time
            } else {
                std::filesystem::remove(partial, ec2);
            }
            // Every waiter hears the outcome, also a failure, and a later request starts afresh.
            if (auto waiters = TakeWaiters(key)) waiters->OnEvent(texture);
        },
        nullptr);
}
}  // namespace

}  // namespace qx::utility
