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

// The fail-over shared by the four families. `attempt` builds and sends one request to an address
// and calls back with (ok, request, response); `report` gets the last outcome once.
using Outcome = std::function<void(bool ok, const HttpRequestPtr&, const HttpResponsePtr&)>;
using Attempt = std::function<void(const std::string& url, Outcome done)>;
using IndexedOutcome =
    std::function<void(bool ok, const HttpRequestPtr&, const HttpResponsePtr&, size_t urlIndex)>;

// One request for urls[urlIndex], its outcome tagged with that index.
void Wrap2(const std::vector<std::string>& urls, size_t urlIndex, const Attempt& attempt,
           IndexedOutcome onOutcome) {
    attempt(urls[urlIndex], [urlIndex, onOutcome = std::move(onOutcome)](
                                bool ok, const HttpRequestPtr& req, const HttpResponsePtr& resp) {
        onOutcome(ok, req, resp, urlIndex);
    });
}

// Owns the fail-over: a failed address moves on to the next one, the caller hears only the last
// outcome. `lastRequest` and `lastResponse` are those of the attempt before this one, if any.
void Wrap1(std::shared_ptr<const std::vector<std::string>> urls, size_t urlIndex,
           std::shared_ptr<Attempt> attempt, std::shared_ptr<Outcome> report,
           HttpRequestPtr lastRequest = nullptr, HttpResponsePtr lastResponse = nullptr) {
    if (urls->empty()) throw ArgumentException("The URL list is empty.", "urls");
    auto next = [urls, attempt, report](bool ok, const HttpRequestPtr& req,
                                        const HttpResponsePtr& resp, size_t index) {
        if (ok || index + 1 >= urls->size()) {
            (*report)(ok, req, resp);
            return;
        }
        Wrap1(urls, index + 1, attempt, report, req, resp);
    };
    if (urlIndex == 0) {
        Wrap2(*urls, urlIndex, *attempt, next);  // a bad first address reaches the caller
        return;
    }
    try {
        Wrap2(*urls, urlIndex, *attempt, next);
    } catch (const std::exception& e) {
        // A bad later address counts as a failed attempt, so the caller still hears an outcome,
        // with the last request that was really made.
        log::Exception(e);
        next(false, lastRequest, lastResponse, urlIndex);
    }
}

void Start(const std::vector<std::string>& urls, Attempt attempt, Outcome report) {
    Wrap1(std::make_shared<const std::vector<std::string>>(urls), 0,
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
    size_t keepUpTo = 0;  // the longest file whose bytes are kept for the caller
    std::string md5;      // of the file, once an attempt has made it whole
    QXHttpHelperV2::KeptBytes bytes;
};

// The chunks reach the file in writes of this size, not one write per chunk.
constexpr size_t Write_Batch = 256u << 10;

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
        // What came and is not in the file yet; while `keeping`, every byte of the file from its
        // start (the first `written` of them in the file already).
        std::vector<uint8_t> data;
        size_t written = 0;
        bool keeping = false;
        bool probed = false;  // a write was made since the file was opened
        // Opens the file (the stream before goes first); `keep`: its bytes are kept from here.
        void Open(const std::string& path, std::ios::openmode mode, bool keep) {
            stream.reset();
            data.clear();
            written = 0;
            keeping = keep;
            probed = false;
            stream = std::make_unique<std::ofstream>();
            stream->open(path, std::ios::binary | mode);
        }
        // False when the write fails.
        bool WritePending() {
            if (data.size() > written)
                stream->write(reinterpret_cast<const char*>(data.data() + written),
                              static_cast<std::streamsize>(data.size() - written));
            if (keeping) {
                written = data.size();
            } else {
                data.clear();
                written = 0;
            }
            return static_cast<bool>(*stream);
        }
        bool Add(const uint8_t* bytes, size_t n, size_t keepUpTo) {
            if (keeping && data.size() + n > keepUpTo) {
                // Too long to keep: written as it comes, in batches.
                if (!WritePending()) return false;
                keeping = false;
                data = std::vector<uint8_t>();
                written = 0;
            }
            if (!keeping && data.capacity() < Write_Batch) data.reserve(Write_Batch);
            data.insert(data.end(), bytes, bytes + n);
            // The first chunk goes to the file at once: a file that cannot be written fails the
            // transfer before the rest comes.
            if (probed && data.size() - written < Write_Batch) return true;
            probed = true;
            return WritePending();
        }
        // A transfer dropped without its end (the client disposed) still leaves what came.
        ~FileState() {
            if (stream) WritePending();
        }
        Digests::Security::MD5::Incremental md5;
        bool resumed = false;
        bool started = false;  // the first chunk of the body came
        bool failed = false;   // a write did not go through: the file is not what came
    };
    auto file = std::make_shared<FileState>();
    auto closeFile = [file] {
        if (file->stream) {
            if (!file->WritePending()) file->failed = true;
            file->stream->flush();
            if (!*file->stream) file->failed = true;
            file->stream.reset();
        }
    };
    args->md5.clear();
    args->bytes.reset();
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
                    if (ok && file->keeping)
                        args->bytes =
                            std::make_shared<const std::vector<uint8_t>>(std::move(file->data));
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
                file->Open(args->path, std::ios::trunc, args->keepUpTo > 0);
                file->md5 = Digests::Security::MD5::Incremental();
            }
            // Room for the whole body at once, when it is to be kept.
            const auto length = QXHttpHelperV2::ContentLength(resp);
            if (file->keeping && length > 0) {
                if (static_cast<uint64_t>(length) <= args->keepUpTo)
                    file->data.reserve(static_cast<size_t>(length));
                else
                    file->keeping = false;  // too long to keep: written in batches
            }
        }
        if (!file->Add(data, n, args->keepUpTo)) {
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
            // The bytes are kept only of a file this attempt makes from its start.
            file->Open(args->path, exists ? std::ios::app : std::ios::trunc,
                       args->keepUpTo > 0 && !file->resumed);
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
using Downloaded =
    std::function<void(bool ok, const std::string& md5, const QXHttpHelperV2::KeptBytes& bytes,
                       const HttpRequestPtr&, const HttpResponsePtr&)>;
void StartDownload(const std::vector<std::string>& urls, const std::string& path,
                   QXHttpHelperV2::DownloadProgress onProgress, const Options& options,
                   QXHttpHelperV2::BeforeSend onBeforeSend,
                   QXHttpHelperV2::HeadersReceived onHeadersReceived, bool hashed, size_t keepUpTo,
                   Downloaded report) {
    auto args = std::make_shared<DownloadArgs>(DownloadArgs{path,
                                                            std::move(onProgress),
                                                            options,
                                                            std::move(onBeforeSend),
                                                            std::move(onHeadersReceived),
                                                            hashed,
                                                            keepUpTo,
                                                            {},
                                                            {}});
    Start(
        urls,
        [args](const std::string& url, Outcome done) {
            DoDownloadWithRetry(url, args, 0, std::move(done));
        },
        [args, report = std::move(report)](bool ok, const HttpRequestPtr& req,
                                           const HttpResponsePtr& resp) {
            // The bytes go to the caller alone, so they are freed when it lets them go.
            auto bytes = std::move(args->bytes);
            if (report)
                report(ok, ok ? args->md5 : std::string(),
                       ok ? std::move(bytes) : QXHttpHelperV2::KeptBytes(), req, resp);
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
                  std::move(onBeforeSend), std::move(onHeadersReceived), false, 0,
                  [onFinish, path](bool ok, const std::string&, const KeptBytes&,
                                   const HttpRequestPtr& req, const HttpResponsePtr& resp) {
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
                  std::move(onBeforeSend), std::move(onHeadersReceived), true, 0,
                  [onFinish, path](bool ok, const std::string& md5, const KeptBytes&,
                                   const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                      if (onFinish) onFinish(ok, path, md5, req, resp);
                  });
}

void QXHttpHelperV2::DoKeptDownload(const std::vector<std::string>& urls, const std::string& path,
                                    KeptDownloadCallback onFinish, DownloadProgress onProgress,
                                    int maxRetries, bool keepAlive, bool disableCache,
                                    bool enableCookie, BeforeSend onBeforeSend,
                                    HeadersReceived onHeadersReceived, size_t keepUpTo) {
    StartDownload(urls, path, std::move(onProgress),
                  Options{maxRetries, keepAlive, disableCache, enableCookie},
                  std::move(onBeforeSend), std::move(onHeadersReceived), true, keepUpTo,
                  [onFinish, path](bool ok, const std::string& md5, const KeptBytes& bytes,
                                   const HttpRequestPtr& req, const HttpResponsePtr& resp) {
                      if (onFinish) onFinish(ok, path, md5, bytes, req, resp);
                  });
}

}  // namespace qx::utility
