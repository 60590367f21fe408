#pragma once
// The front through which the client makes its HTTP requests. Every operation takes an ordered
// list of alternative URLs for one resource, tries them one after another and reports once, with
// the outcome of the last request it made.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "utility/HttpClient.h"

namespace qx::utility {

class QXHttpHelperV2 {
  public:
    using HeadCallback =
        std::function<void(int64_t length, const HttpRequestPtr&, const HttpResponsePtr&)>;
    using GetCallback = std::function<void(bool ok, const HttpRequestPtr&, const HttpResponsePtr&)>;
    using DownloadCallback = std::function<void(bool ok, const std::string& path,
                                                const HttpRequestPtr&, const HttpResponsePtr&)>;
    // As DownloadCallback, with the file's MD5 (lower-case hex) when ok, else empty.
    using HashedDownloadCallback =
        std::function<void(bool ok, const std::string& path, const std::string& md5,
                           const HttpRequestPtr&, const HttpResponsePtr&)>;
    // The bytes of a download that came whole in one attempt, as they came; none for a resumed
    // file, one longer than the bound asked for, or a failure.
    using KeptBytes = std::shared_ptr<const std::vector<uint8_t>>;
    // As HashedDownloadCallback, with the kept bytes.
    using KeptDownloadCallback =
        std::function<void(bool ok, const std::string& path, const std::string& md5,
                           const KeptBytes& bytes, const HttpRequestPtr&, const HttpResponsePtr&)>;
    using DownloadProgress = std::function<void(int64_t downloaded, int64_t total)>;
    using BeforeSend = std::function<void(const HttpRequestPtr&)>;
    using HeadersReceived =
        std::function<void(int64_t length, const HttpRequestPtr&, const HttpResponsePtr&)>;
    using PostData = OrderedMap<std::string, std::optional<std::string>>;

    static int& MaxRetries();
    // Process-wide defaults: 3 restarts, keep-alive, no cache, cookies, 3 s to connect, 5 s per
    // request (for downloads: 5 s without a byte).
    static void SetDefaultOptions();

    static void DoHead(const std::vector<std::string>& urls, HeadCallback callback);
    static void DoHead(const std::vector<std::string>& urls, HeadCallback callback, int maxRetries,
                       bool keepAlive, bool disableCache, bool enableCookie,
                       BeforeSend onBeforeSend);
    static void DoGet(const std::vector<std::string>& urls, GetCallback callback);
    static void DoGet(const std::vector<std::string>& urls, GetCallback callback, int maxRetries,
                      bool keepAlive, bool disableCache, bool enableCookie, BeforeSend onBeforeSend,
                      HeadersReceived onHeadersReceived);
    static void DoPost(const std::vector<std::string>& urls, const PostData& postData,
                       GetCallback onFinish);
    static void DoPost(const std::vector<std::string>& urls, const PostData& postData,
                       GetCallback onFinish, BeforeSend onBeforeSend);
    static void DoPost(const std::vector<std::string>& urls, const PostData& postData,
                       GetCallback onFinish, BeforeSend onBeforeSend, HttpFormUsage formUsage,
                       int maxRetries, bool keepAlive, bool disableCache, bool enableCookie);
    static void DoDownload(const std::vector<std::string>& urls, const std::string& path,
                           DownloadCallback onFinish, DownloadProgress onProgress);
    static void DoDownload(const std::vector<std::string>& urls, const std::string& path,
                           DownloadCallback onFinish, DownloadProgress onProgress, int maxRetries,
                           bool keepAlive, bool disableCache, bool enableCookie,
                           BeforeSend onBeforeSend, HeadersReceived onHeadersReceived);
    // A download that hashes the file while it arrives, so the caller need not read it back: a
    // resumed download hashes the part it keeps before it sends, and the digest given is always
    // the whole file's.
    static void DoHashedDownload(const std::vector<std::string>& urls, const std::string& path,
                                 HashedDownloadCallback onFinish, DownloadProgress onProgress,
                                 int maxRetries, bool keepAlive, bool disableCache,
                                 bool enableCookie, BeforeSend onBeforeSend,
                                 HeadersReceived onHeadersReceived);
    // A hashed download that also keeps the bytes of a file up to `keepUpTo` long, so the caller
    // need not read back the file it has just received.
    static void DoKeptDownload(const std::vector<std::string>& urls, const std::string& path,
                               KeptDownloadCallback onFinish, DownloadProgress onProgress,
                               int maxRetries, bool keepAlive, bool disableCache, bool enableCookie,
                               BeforeSend onBeforeSend, HeadersReceived onHeadersReceived,
                               size_t keepUpTo);

    // The length the helper reports: the total of "content-range", else "content-length", else 0.
    static int64_t ContentLength(const HttpResponse& response);
};

}  // namespace qx::utility
