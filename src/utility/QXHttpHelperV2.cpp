#include "utility/QXHttpHelperV2.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "utility/QXDigests.h"
#include "utility/UtilityLog.h"

namespace qx::utility {

namespace {

struct Options {
    int maxRetries;
    bool keepAlive;
    bool disableCache;
    bool enableCookie;
};

Options ShortForm() {
    const auto& d = HttpClient::Defaults();
    return {QXHttpHelperV2::MaxRetries(), d.KeepAliveDefaultValue, d.IsCachingDisabled,
            d.IsCookiesEnabled};
}

bool IsOk(const HttpRequestPtr& request, const HttpResponsePtr& response) {
    return request->State == HttpState::Finished && response && response->IsSuccess();
}

// Tries urls[index] and, on failure, the next ones; `attempt` builds and sends one request and
// calls back with (ok, request, response); `report` gets the last outcome once.
using Outcome = std::function<void(bool ok, const HttpRequestPtr&, const HttpResponsePtr&)>;
using Attempt = std::function<void(const std::string& url, Outcome done)>;

// `lastRequest` and `lastResponse` are those of the attempt before this one, if any.
void FailOver(std::shared_ptr<const std::vector<std::string>> urls, size_t index,
              std::shared_ptr<Attempt> attempt, std::shared_ptr<Outcome> report,
              HttpRequestPtr lastRequest = nullptr, HttpResponsePtr lastResponse = nullptr) {
    if (urls->empty()) throw ArgumentException("The URL list is empty.", "urls");
    auto next = [urls, index, attempt, report](bool ok, const HttpRequestPtr& req,
                                               const HttpResponsePtr& resp) {
        if (ok || index + 1 >= urls->size()) {
            (*report)(ok, req, resp);
            return;
        }
        FailOver(urls, index + 1, attempt, report, req, resp);
    };
    if (index == 0) {
        (*attempt)((*urls)[index], next);  // a bad first address reaches the caller
        return;
    }
    try {
        (*attempt)((*urls)[index], next);
    } catch (const std::exception& e) {
        // A bad later address counts as a failed attempt, so the caller still hears an outcome,
        // with the last request that was really made.
        log::Exception(e);
        next(false, lastRequest, lastResponse);
    }
}

void Start(const std::vector<std::string>& urls, Attempt attempt, Outcome report) {
    FailOver(std::make_shared<const std::vector<std::string>>(urls), 0,
             std::make_shared<Attempt>(std::move(attempt)),
             std::make_shared<Outcome>(std::move(report)));
}

void Configure(const HttpRequestPtr& r, const Options& o) {
    r->MaxRetries = o.maxRetries;
    r->IsCookiesEnabled = o.enableCookie;
}

// One download attempt and its restarts after time-outs.
struct DownloadArgs {
    std::string path;
    QXHttpHelperV2::DownloadProgress onProgress;
    Options options;
    QXHttpHelperV2::BeforeSend onBeforeSend;
    QXHttpHelperV2::HeadersReceived onHeadersReceived;
    bool hash = false;
    std::string md5;  // of the file, once an attempt has made it whole
};

// A resumed request past the end of a complete file gets 416 with the total length: the file
// is whole (its digest is the caller's to check).
template <class FileState>
bool IsWholeAlready(const DownloadArgs& args, const FileState& file, const HttpResponsePtr& resp) {
    if (!file.resumed || !resp || resp->StatusCode != 416) return false;
    const auto total = resp->GetContentRangeTotal();
    std::error_code ec;
    const auto size = std::filesystem::file_size(args.path, ec);
    return total && !ec && static_cast<int64_t>(size) == *total;
}

void DoDownloadWithRetry(const std::string& uri, std::shared_ptr<DownloadArgs> args, int retries,
                         Outcome done) {
    // The file is written inside the transfer as the chunks come, and hashed on the way: a
    // resumed attempt hashes the part it keeps first, so the digest is the whole file's.
    struct FileState {
        std::unique_ptr<std::ofstream> stream;
        std::vector<char> buffer;  // the stream's: the chunks reach the file in large writes
        // Opens the file (the stream before goes first, so its buffer is free again).
        void Open(const std::string& path, std::ios::openmode mode) {
            stream.reset();
            buffer.resize(256 << 10);
            stream = std::make_unique<std::ofstream>();
            stream->rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            stream->open(path, std::ios::binary | mode);
        }
        Digests::Security::MD5::Incremental md5;
        bool resumed = false;
        bool started = false;  // the first chunk of the body came
        bool failed = false;   // a write did not go through: the file is not what came
    };
    auto file = std::make_shared<FileState>();
    auto closeFile = [file] {
        if (file->stream) {
            file->stream->flush();
            if (!*file->stream) file->failed = true;
            file->stream.reset();
        }
    };
    args->md5.clear();
    auto request = HttpRequest::Create(
        uri, HttpMethod::Get, args->options.keepAlive, args->options.disableCache,
        [uri, args, retries, done, closeFile, file](const HttpRequestPtr& req,
                                                    const HttpResponsePtr& resp) {
            closeFile();
            // A range ignored with an empty body: the file is empty now too.
            if (file->resumed && !file->started && req->State == HttpState::Finished && resp &&
                resp->StatusCode == 200) {
                std::ofstream emptied(args->path, std::ios::binary | std::ios::trunc);
                if (!emptied) file->failed = true;
                file->md5 = Digests::Security::MD5::Incremental();
            }
            if (file->failed) {
                log::Error("Could not write '" + args->path + "'.");
                done(false, req, resp);
                return;
            }
            switch (req->State) {
                case HttpState::ConnectionTimedOut:
                case HttpState::TimedOut:
                    if (retries < req->MaxRetries) {
                        DoDownloadWithRetry(uri, args, retries + 1, done);
                        return;
                    }
                    done(false, req, resp);
                    return;
                case HttpState::Finished: {
                    const bool ok = IsOk(req, resp) || IsWholeAlready(*args, *file, resp);
                    if (ok && args->hash) args->md5 = file->md5.Finish();
                    done(ok, req, resp);
                    return;
                }
                case HttpState::Error:
                case HttpState::Aborted:
                    done(false, req, resp);
                    return;
                default:
                    return;
            }
        });
    Configure(request, args->options);
    request->UseTimeoutForStreaming = true;
    request->OnDownloadProgress = [args](const HttpRequestPtr&, int64_t downloaded, int64_t total) {
        if (args->onProgress) args->onProgress(downloaded, total);
    };
    request->OnHeadersReceived = [args](const HttpRequestPtr& req, const HttpResponsePtr& resp) {
        if (args->onHeadersReceived)
            args->onHeadersReceived(QXHttpHelperV2::ContentLength(*resp), req, resp);
    };
    request->OnBodyChunk = [args, file](const HttpResponse& resp, const uint8_t* data, size_t n) {
        // An error page's body is not part of the file.
        if (resp.StatusCode < 200 || resp.StatusCode > 299 || !file->stream) return true;
        if (!file->started) {
            file->started = true;
            // A server that ignores the range sends the whole body: start the file again.
            if (file->resumed && resp.StatusCode == 200) {
                file->Open(args->path, std::ios::trunc);
                file->md5 = Digests::Security::MD5::Incremental();
            }
        }
        file->stream->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
        if (!*file->stream) {
            file->failed = true;
            return false;
        }
        if (args->hash) file->md5.Add(data, n);
        return true;
    };
    request->OnBeforeSend = [args, file](const HttpRequestPtr& req) {
        std::error_code ec;
        const auto size = std::filesystem::exists(args->path, ec)
                              ? std::filesystem::file_size(args->path, ec)
                              : 0;
        if (!ec && size > 0) {
            req->SetHeader("Range", "bytes=" + std::to_string(size) + "-");
            file->resumed = true;
            if (args->hash) file->md5.AddFile(args->path, size);
        }
        if (!file->stream) {
            const bool exists = std::filesystem::exists(args->path, ec);
            file->Open(args->path, exists ? std::ios::app : std::ios::trunc);
            if (!*file->stream)
                throw IOException("Could not open '" + args->path + "' for writing.");
        }
        if (args->onBeforeSend) args->onBeforeSend(req);
    };
    request->Send();
}

int& MaxRetriesStorage() {
    static int value = 3;
    static StaticResetRegistration reset([] { value = 3; });
    return value;
}

// One download over the addresses in turn, each address with its retries; `hashed` also takes
// the file's digest as it arrives, which the outcome receives (empty on failure).
using Downloaded = std::function<void(bool ok, const std::string& md5, const HttpRequestPtr&,
                                      const HttpResponsePtr&)>;
void StartDownload(const std::vector<std::string>& urls, const std::string& path,
                   QXHttpHelperV2::DownloadProgress onProgress, const Options& options,
                   QXHttpHelperV2::BeforeSend onBeforeSend,
                   QXHttpHelperV2::HeadersReceived onHeadersReceived, bool hashed,
                   Downloaded report) {
    auto args = std::make_shared<DownloadArgs>(DownloadArgs{path,
                                                            std::move(onProgress),
                                                            options,
                                                            std::move(onBeforeSend),
                                                            std::move(onHeadersReceived),
                                                            hashed,
                                                            {}});
    Start(
        urls,
        [args](const std::string& url, Outcome done) {
            DoDownloadWithRetry(url, args, 0, std::move(done));
        },
        [args, report = std::move(report)](bool ok, const HttpRequestPtr& req,
                                           const HttpResponsePtr& resp) {
            if (report) report(ok, ok ? args->md5 : std::string(), req, resp);
        });
}

}  // namespace

int& QXHttpHelperV2::MaxRetries() { return MaxRetriesStorage(); }

void QXHttpHelperV2::SetDefaultOptions() {
    MaxRetries() = 3;
    auto& d = HttpClient::Defaults();
    d.KeepAliveDefaultValue = true;
    d.IsCachingDisabled = true;
    d.IsCookiesEnabled = true;
    d.ConnectTimeout = std::chrono::milliseconds(3000);
    d.RequestTimeout = std::chrono::milliseconds(5000);
}

int64_t QXHttpHelperV2::ContentLength(const HttpResponse& response) {
    if (auto total = response.GetContentRangeTotal()) return *total;
    if (auto length = response.GetFirstHeaderValue("content-length")) {
        int64_t v = 0;
        const auto r = std::from_chars(length->data(), length->data() + length->size(), v);
        if (r.ec == std::errc() && r.ptr == length->data() + length->size()) return v;
    }
    return 0;
}

void QXHttpHelperV2::DoHead(const std::vector<std::string>& urls, HeadCallback callback) {
    const Options o = ShortForm();
    DoHead(urls, std::move(callback), o.maxRetries, o.keepAlive, o.disableCache, o.enableCookie,
           nullptr);
}

void QXHttpHelperV2::DoHead(const std::vector<std::string>& urls, HeadCallback callback,
                            int maxRetries, bool keepAlive, bool disableCache, bool enableCookie,
                            BeforeSend onBeforeSend) {
    const Options o{maxRetries, keepAlive, disableCache, enableCookie};
    Start(
        urls,
        [o, onBeforeSend](const std::string& url, Outcome done) {
            // The outcome is taken when the exchange ends, so a HEAD that never gets headers
            // (refused, timed out) still moves on to the next address.
            auto r =
                HttpRequest::Create(url, HttpMethod::Head, o.keepAlive, o.disableCache,
                                    [done](const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                                        done(IsOk(req, resp), req, resp);
                                    });
            Configure(r, o);
            r->OnBeforeSend = [onBeforeSend](const HttpRequestPtr& req) {
                if (onBeforeSend) onBeforeSend(req);
            };
            r->Send();
        },
        [callback](bool ok, const HttpRequestPtr& req, const HttpResponsePtr& resp) {
            if (callback) callback(ok && resp ? ContentLength(*resp) : -1, req, resp);
        });
}

void QXHttpHelperV2::DoGet(const std::vector<std::string>& urls, GetCallback callback) {
    const Options o = ShortForm();
    DoGet(urls, std::move(callback), o.maxRetries, o.keepAlive, o.disableCache, o.enableCookie,
          nullptr, nullptr);
}

void QXHttpHelperV2::DoGet(const std::vector<std::string>& urls, GetCallback callback,
                           int maxRetries, bool keepAlive, bool disableCache, bool enableCookie,
                           BeforeSend onBeforeSend, HeadersReceived onHeadersReceived) {
    const Options o{maxRetries, keepAlive, disableCache, enableCookie};
    Start(
        urls,
        [o, onBeforeSend, onHeadersReceived](const std::string& url, Outcome done) {
            auto r =
                HttpRequest::Create(url, HttpMethod::Get, o.keepAlive, o.disableCache,
                                    [done](const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                                        done(IsOk(req, resp), req, resp);
                                    });
            Configure(r, o);
            if (onHeadersReceived)
                r->OnHeadersReceived = [onHeadersReceived](const HttpRequestPtr& req,
                                                           const HttpResponsePtr& resp) {
                    onHeadersReceived(ContentLength(*resp), req, resp);
                };
            r->OnBeforeSend = [onBeforeSend](const HttpRequestPtr& req) {
                if (onBeforeSend) onBeforeSend(req);
            };
            r->Send();
        },
        [callback](bool ok, const HttpRequestPtr& req, const HttpResponsePtr& resp) {
            if (callback) callback(ok, req, resp);
        });
}

void QXHttpHelperV2::DoPost(const std::vector<std::string>& urls, const PostData& postData,
                            GetCallback onFinish) {
    DoPost(urls, postData, std::move(onFinish), nullptr);
}

void QXHttpHelperV2::DoPost(const std::vector<std::string>& urls, const PostData& postData,
                            GetCallback onFinish, BeforeSend onBeforeSend) {
    const Options o = ShortForm();
    DoPost(urls, postData, std::move(onFinish), std::move(onBeforeSend), HttpFormUsage::RawJSon,
           o.maxRetries, o.keepAlive, o.disableCache, o.enableCookie);
}

void QXHttpHelperV2::DoPost(const std::vector<std::string>& urls, const PostData& postData,
                            GetCallback onFinish, BeforeSend onBeforeSend, HttpFormUsage formUsage,
                            int maxRetries, bool keepAlive, bool disableCache, bool enableCookie) {
    const Options o{maxRetries, keepAlive, disableCache, enableCookie};
    Start(
        urls,
        [o, postData, onBeforeSend, formUsage](const std::string& url, Outcome done) {
            auto r =
                HttpRequest::Create(url, HttpMethod::Post, o.keepAlive, o.disableCache,
                                    [done](const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                                        done(IsOk(req, resp), req, resp);
                                    });
            Configure(r, o);
            r->OnBeforeSend = [onBeforeSend](const HttpRequestPtr& req) {
                if (onBeforeSend) onBeforeSend(req);
            };
            for (const auto& [name, value] : postData)
                r->AddField(name, value.value_or(std::string()));
            r->FormUsage = formUsage;
            r->Send();
        },
        [onFinish](bool ok, const HttpRequestPtr& req, const HttpResponsePtr& resp) {
            if (onFinish) onFinish(ok, req, resp);
        });
}

void QXHttpHelperV2::DoDownload(const std::vector<std::string>& urls, const std::string& path,
                                DownloadCallback onFinish, DownloadProgress onProgress) {
    const Options o = ShortForm();
    DoDownload(urls, path, std::move(onFinish), std::move(onProgress), o.maxRetries, o.keepAlive,
               o.disableCache, o.enableCookie, nullptr, nullptr);
}

void QXHttpHelperV2::DoDownload(const std::vector<std::string>& urls, const std::string& path,
                                DownloadCallback onFinish, DownloadProgress onProgress,
                                int maxRetries, bool keepAlive, bool disableCache,
                                bool enableCookie, BeforeSend onBeforeSend,
                                HeadersReceived onHeadersReceived) {
    StartDownload(urls, path, std::move(onProgress),
                  Options{maxRetries, keepAlive, disableCache, enableCookie},
                  std::move(onBeforeSend), std::move(onHeadersReceived), false,
                  [onFinish, path](bool ok, const std::string&, const HttpRequestPtr& req,
                                   const HttpResponsePtr& resp) {
                      if (onFinish) onFinish(ok, path, req, resp);
                  });
}

void QXHttpHelperV2::DoHashedDownload(const std::vector<std::string>& urls, const std::string& path,
                                      HashedDownloadCallback onFinish, DownloadProgress onProgress,
                                      int maxRetries, bool keepAlive, bool disableCache,
                                      bool enableCookie, BeforeSend onBeforeSend,
                                      HeadersReceived onHeadersReceived) {
    StartDownload(urls, path, std::move(onProgress),
                  Options{maxRetries, keepAlive, disableCache, enableCookie},
                  std::move(onBeforeSend), std::move(onHeadersReceived), true,
                  [onFinish, path](bool ok, const std::string& md5, const HttpRequestPtr& req,
                                   const HttpResponsePtr& resp) {
                      if (onFinish) onFinish(ok, path, md5, req, resp);
                  });
}

}  // namespace qx::utility
