#include "utility/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "utility/UtilityLog.h"

namespace qx::utility {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long Download_Buffer_Bytes = 256L << 10;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

void GlobalInit() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!done) throw InvalidOperationException("The HTTP library could not be initialised.");
}

// Owners of libcurl's handles: each is released on every way out, in the order libcurl needs.
struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ShareCleanup {
    void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};
using EasyPtr = std::unique_ptr<CURL, EasyCleanup>;
using MultiPtr = std::unique_ptr<CURLM, MultiCleanup>;
using SharePtr = std::unique_ptr<CURLSH, ShareCleanup>;
using SlistPtr = std::unique_ptr<curl_slist, SlistFree>;
using MimePtr = std::unique_ptr<curl_mime, MimeFree>;
using UrlPtr = std::unique_ptr<CURLU, UrlCleanup>;
using CurlText = std::unique_ptr<char, CurlFree>;

// Appends one header line; a failed append leaves the list as it was.
void Append(SlistPtr& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) throw std::bad_alloc();
    (void)list.release();  // the head stays the same, or is the new first node
    list.reset(grown);
}

// The form-encoded text of one field name or value.
std::string Escaped(CURL* easy, const std::string& text) {
    CurlText escaped(curl_easy_escape(easy, text.data(), static_cast<int>(text.size())));
    if (!escaped) throw std::bad_alloc();
    return escaped.get();
}

HttpClientDefaults& DefaultsStorage() {
    static HttpClientDefaults defaults;
    static StaticResetRegistration reset([] { defaults = HttpClientDefaults(); });
    return defaults;
}

}  // namespace

std::optional<std::string> HttpResponse::GetFirstHeaderValue(const std::string& name) const {
    const std::string key = Lower(name);
    for (const auto& [k, v] : Headers)
        if (k == key) return v;
    return std::nullopt;
}

std::optional<int64_t> HttpResponse::GetContentRangeTotal() const {
    const auto range = GetFirstHeaderValue("content-range");
    if (!range) return std::nullopt;
    const size_t slash = range->rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string total = Trim(range->substr(slash + 1));
    int64_t v = 0;
    const auto r = std::from_chars(total.data(), total.data() + total.size(), v);
    if (r.ec != std::errc() || r.ptr != total.data() + total.size()) return std::nullopt;
    return v;
}

HttpRequestPtr HttpRequest::Create(std::string uri, HttpMethod method, bool keepAlive,
                                   bool disableCache, FinishedCallback onFinished) {
    GlobalInit();
    UrlPtr u(curl_url());
    if (!u) throw std::bad_alloc();
    bool schemeOk = false;
    if (curl_url_set(u.get(), CURLUPART_URL, uri.c_str(), 0) == CURLUE_OK) {
        char* raw = nullptr;
        const CURLUcode got = curl_url_get(u.get(), CURLUPART_SCHEME, &raw, 0);
        const CurlText scheme(raw);
        schemeOk = got == CURLUE_OK && scheme &&
                   (std::string(scheme.get()) == "http" || std::string(scheme.get()) == "https");
    }
    if (!schemeOk)
        throw ArgumentException("Invalid URI: '" + uri + "' is not an absolute http(s) address.",
                                "uri");
    auto r = std::shared_ptr<HttpRequest>(new HttpRequest());
    r->CurrentUri = std::move(uri);
    r->MethodType = method;
    r->IsKeepAlive = keepAlive;
    r->DisableCache = disableCache;
    r->OnFinished = std::move(onFinished);
    r->ConnectTimeout = HttpClient::Defaults().ConnectTimeout;
    r->Timeout = HttpClient::Defaults().RequestTimeout;
    r->IsCookiesEnabled = HttpClient::Defaults().IsCookiesEnabled;
    return r;
}

void HttpRequest::SetHeader(const std::string& name, const std::string& value) {
    for (auto& h : headers_)
        if (Lower(h.first) == Lower(name)) {
            h.second = value;
            return;
        }
    headers_.emplace_back(name, value);
}

void HttpRequest::AddField(const std::string& name, const std::string& value) {
    fields_.emplace_back(name, value);
}

void HttpRequest::Send() { HttpClient::Instance().Send(shared_from_this()); }

void HttpRequest::Abort() { HttpClient::Instance().Abort(this); }

struct HttpClient::Impl {
    struct Transfer {
        HttpRequestPtr request;
        // The lists outlive the easy handle that uses them (members end in reverse order).
        SlistPtr headers;
        MimePtr mime;
        EasyPtr easy;
        CURLM* addedTo = nullptr;  // the multi handle running this transfer, once added
        HttpResponsePtr building;
        bool headersDone = false;
        bool bodyTooLong = false;
        std::string sinkError;  // why the chunk callback refused the body
        int64_t received = 0;
        int64_t total = -1;  // the content length once read from the headers
        Clock::time_point start, lastActivity;
        Impl* owner = nullptr;

        Transfer() = default;
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;
        ~Transfer() {
            if (addedTo) curl_multi_remove_handle(addedTo, easy.get());
        }
    };

    // The transfers end before the multi and share handles they use.
    MultiPtr multi;
    SharePtr share;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::vector<std::function<void()>> events;
    bool shutDown = false;
    std::optional<bool> quitAnswer;

    // Ends a request that could not be started in the error state; its owner hears of it
    // through completion, as of any other failure.
    void FailAtStart(const HttpRequestPtr& request, const std::exception& e) {
        log::Exception(e);
        request->State = HttpState::Error;
        request->ErrorMessage = e.what();
        request->Response.reset();
        events.push_back([request] {
            if (request->OnFinished) request->OnFinished(request, request->Response);
        });
    }

    static size_t OnHeader(char* buffer, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::string line(buffer, size * n);
        if (line.rfind("HTTP/", 0) == 0) {
            t->building = std::make_shared<HttpResponse>();
            const size_t sp = line.find(' ');
            if (sp != std::string::npos) t->building->StatusCode = std::atoi(line.c_str() + sp + 1);
            t->headersDone = false;
            t->total = -1;
        } else if (line == "\r\n" || line == "\n") {
            if (!t->building) return size * n;
            const int code = t->building->StatusCode;
            const bool redirect = code >= 300 && code < 400 && code != 304 &&
                                  t->building->GetFirstHeaderValue("location");
            if (code >= 100 && code < 200) return size * n;
            if (redirect) return size * n;
            t->headersDone = true;
            t->lastActivity = Clock::now();
            t->request->Response = t->building;
            auto request = t->request;
            auto response = t->building;
            t->owner->events.push_back([request, response] {
                if (request->OnHeadersReceived) request->OnHeadersReceived(request, response);
            });
        } else if (t->building) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                t->building->Headers.emplace_back(Lower(Trim(line.substr(0, colon))),
                                                  Trim(line.substr(colon + 1)));
        }
        return size * n;
    }

    static size_t OnData(char* buffer, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * n;
        t->received += static_cast<int64_t>(bytes);
        t->lastActivity = Clock::now();
        auto& request = t->request;
        const auto response = t->building ? t->building : std::make_shared<HttpResponse>();
        if (t->total < 0) {
            t->total = 0;
            if (auto length = response->GetFirstHeaderValue("content-length"))
                std::from_chars(length->data(), length->data() + length->size(), t->total);
        }
        if (request->OnBodyChunk) {
            try {
                if (!request->OnBodyChunk(*response, reinterpret_cast<const uint8_t*>(buffer),
                                          bytes)) {
                    t->sinkError = "the response body could not be kept";
                    return 0;  // the library ends the transfer with a write error
                }
            } catch (const std::exception& e) {
                t->sinkError = e.what();
                return 0;
            }
        } else if (request->OnStreamingData) {
            auto copy = std::make_shared<std::vector<uint8_t>>(buffer, buffer + bytes);
            t->owner->events.push_back([request, response, copy] {
                if (request->OnStreamingData)
                    request->OnStreamingData(request, response, copy->data(), copy->size());
            });
        } else {
            // A kept body is bounded: a peer cannot make the client hold what it sends without end.
            if (response->Data.size() + bytes > request->MaxBodyBytes) {
                t->bodyTooLong = true;
                return 0;  // the library ends the transfer with a write error
            }
            response->Data.append(buffer, bytes);
        }
        const int64_t received = t->received, total = t->total;
        t->owner->events.push_back([request, received, total] {
            if (request->OnDownloadProgress) request->OnDownloadProgress(request, received, total);
        });
        return bytes;
    }

    void Finish(CURL* easy, HttpState state, std::string error) {
        auto it = transfers.find(easy);
        if (it == transfers.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);  // its end releases the handles
        transfers.erase(it);
        auto request = t->request;
        request->State = state;
        request->ErrorMessage = std::move(error);
        if (!request->Response && t->building) request->Response = t->building;
        events.push_back([request] {
            if (request->OnFinished) request->OnFinished(request, request->Response);
        });
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi.reset(curl_multi_init());
    impl_->share.reset(curl_share_init());
    if (!impl_->multi || !impl_->share)
        throw InvalidOperationException("The HTTP client could not be created.");
    curl_share_setopt(impl_->share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

HttpClient::~HttpClient() = default;

namespace {
std::vector<HttpClient::BeforeQuitHandler>& BeforeQuitHandlers() {
    static std::vector<HttpClient::BeforeQuitHandler> handlers;
    static StaticResetRegistration reset([] { handlers.clear(); });
    return handlers;
}

// Tells the client of the application's quit, which reaches behaviours only.
class HttpQuitWatcher : public engine::Behaviour {
  public:
    void OnApplicationQuit() override {
        if (HttpClient::HasInstance()) HttpClient::Instance().OnApplicationQuit();
    }
};
}  // namespace

void HttpClient::AddBeforeQuit(BeforeQuitHandler handler) {
    if (handler) BeforeQuitHandlers().push_back(handler);
}

void HttpClient::RemoveBeforeQuit(BeforeQuitHandler handler) {
    auto& list = BeforeQuitHandlers();
    auto it = std::find(list.begin(), list.end(), handler);
    if (it != list.end()) list.erase(it);
}

std::size_t HttpClient::BeforeQuitCount(BeforeQuitHandler handler) {
    const auto& list = BeforeQuitHandlers();
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), handler));
}

void HttpClient::OnSingletonInit() {
    if (parent && !parent->GetComponent<HttpQuitWatcher>()) parent->AddComponent<HttpQuitWatcher>();
}

void HttpClient::OnSingletonRelease() {
    if (engine::Application::isQuitting()) OnApplicationQuit();
}

bool HttpClient::OnApplicationQuit() {
    // One answer per quit: the quit notice and the helper's release both reach the client.
    if (impl_->quitAnswer) return *impl_->quitAnswer;
    // A copy: a handler may take itself off.
    const auto handlers = BeforeQuitHandlers();
    for (auto handler : handlers)
        if (!handler()) {
            impl_->quitAnswer = false;
            return false;
        }
    impl_->quitAnswer = true;
    impl_->shutDown = true;
    while (!impl_->transfers.empty())
        impl_->Finish(impl_->transfers.begin()->first, HttpState::Aborted, "aborted");
    impl_->events.clear();
    return true;
}

bool HttpClient::IsShutDown() const { return impl_->shutDown; }

HttpClientDefaults& HttpClient::Defaults() { return DefaultsStorage(); }

void HttpClient::Send(const HttpRequestPtr& request) {
    if (impl_->shutDown) {
        request->State = HttpState::Aborted;
        request->ErrorMessage = "aborted";
        return;
    }
    // A failing before-send hook (a download file that cannot be opened) or a transfer the library
    // cannot set up ends the request in the error state rather than raising.
    try {
        if (request->OnBeforeSend) request->OnBeforeSend(request);
        Start(request);
    } catch (const std::exception& e) {
        impl_->FailAtStart(request, e);
    }
}

void HttpClient::Start(const HttpRequestPtr& request) {
    auto t = std::make_unique<Impl::Transfer>();
    t->request = request;
    t->owner = impl_.get();
    t->start = t->lastActivity = Clock::now();
    t->easy.reset(curl_easy_init());
    if (!t->easy) throw InvalidOperationException("The HTTP library could not start a transfer.");
    CURL* easy = t->easy.get();
    curl_easy_setopt(easy, CURLOPT_URL, request->CurrentUri.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, request->IsKeepAlive ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request->ConnectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    // A streamed body (a download) is read in large pieces: a sixteenth of the reads and
    // callbacks of the library's default; other answers are small and keep the default.
    if (request->OnBodyChunk) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, Download_Buffer_Bytes);
    if (request->IsCookiesEnabled) {
        curl_easy_setopt(easy, CURLOPT_SHARE, impl_->share.get());
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    if (request->DisableCache) Append(t->headers, "Cache-Control: no-cache");
    for (const auto& [name, value] : request->headers_) Append(t->headers, name + ": " + value);

    if (request->MethodType == HttpMethod::Head) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request->MethodType == HttpMethod::Post) {
        switch (request->FormUsage) {
            case HttpFormUsage::RawJSon: {
                nlohmann::ordered_json body = nlohmann::ordered_json::object();
                for (const auto& [name, value] : request->fields_) body[name] = value;
                const std::string text = body.dump();
                Append(t->headers, "Content-Type: application/json");
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
                curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, text.c_str());
                break;
            }
            case HttpFormUsage::Multipart: {
                t->mime.reset(curl_mime_init(easy));
                if (!t->mime) throw std::bad_alloc();
                for (const auto& [name, value] : request->fields_) {
                    curl_mimepart* part = curl_mime_addpart(t->mime.get());
                    if (!part) throw std::bad_alloc();
                    curl_mime_name(part, name.c_str());
                    curl_mime_data(part, value.data(), value.size());
                    curl_mime_type(part, "text/plain; charset=utf-8");
                }
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, t->mime.get());
                break;
            }
            default: {
                std::string text;
                for (const auto& [name, value] : request->fields_) {
                    if (!text.empty()) text += '&';
                    text += Escaped(easy, name) + "=" + Escaped(easy, value);
                }
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
                curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, text.c_str());
            }
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers.get());
    const CURLMcode added = curl_multi_add_handle(impl_->multi.get(), easy);
    if (added != CURLM_OK)
        throw InvalidOperationException(std::string("The HTTP library refused the transfer: ") +
                                        curl_multi_strerror(added));
    t->addedTo = impl_->multi.get();
    impl_->transfers.emplace(easy, std::move(t));
    request->State = HttpState::Processing;
    request->Response.reset();
}

void HttpClient::Abort(const HttpRequest* request) {
    for (auto& [easy, t] : impl_->transfers)
        if (t->request.get() == request) {
            impl_->Finish(easy, HttpState::Aborted, "aborted");
            return;
        }
}

bool HttpClient::HasPending() const { return !impl_->transfers.empty() || !impl_->events.empty(); }

void HttpClient::Pump() {
    int running = 0;
    curl_multi_perform(impl_->multi.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi.get(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        auto it = impl_->transfers.find(easy);
        if (it == impl_->transfers.end()) continue;
        if (code == CURLE_OK) {
            impl_->Finish(easy, HttpState::Finished, {});
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            impl_->Finish(
                easy, it->second->building ? HttpState::TimedOut : HttpState::ConnectionTimedOut,
                curl_easy_strerror(code));
        } else if (code == CURLE_WRITE_ERROR && it->second->bodyTooLong) {
            impl_->Finish(easy, HttpState::Error,
                          "the response body exceeds " +
                              std::to_string(it->second->request->MaxBodyBytes) + " bytes");
        } else if (code == CURLE_WRITE_ERROR && !it->second->sinkError.empty()) {
            impl_->Finish(easy, HttpState::Error, it->second->sinkError);
        } else {
            impl_->Finish(easy, HttpState::Error, curl_easy_strerror(code));
        }
    }
    // Time-outs: a download times out when no byte came for its time-out, any other request when
    // the whole exchange takes longer.
    const auto now = Clock::now();
    std::vector<std::pair<CURL*, HttpState>> expired;
    for (auto& [easy, t] : impl_->transfers) {
        const auto& r = *t->request;
        const auto since = r.UseTimeoutForStreaming ? t->lastActivity : t->start;
        if (now - since > r.Timeout)
            expired.emplace_back(easy,
                                 t->building ? HttpState::TimedOut : HttpState::ConnectionTimedOut);
    }
    for (auto& [easy, state] : expired) impl_->Finish(easy, state, "timed out");

    std::vector<std::function<void()>> due;
    due.swap(impl_->events);
    for (auto& e : due) {
        try {
            e();
        } catch (...) {
            log::CurrentException();  // one failing callback does not stop the others
        }
    }
}

}  // namespace qx::utility
