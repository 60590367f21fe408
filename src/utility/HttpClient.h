#pragma once
// The HTTP client under the HTTP helper: requests run concurrently inside libcurl's multi
// interface, and every event (before-send, headers, progress, data, completion) is delivered on
// the thread that pumps the client, the main thread, once per frame.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXSingleton.h"

namespace qx::utility {

enum class HttpMethod { Head, Get, Post };
enum class HttpState {
    Initial,
    Processing,
    Finished,
    Error,
    Aborted,
    ConnectionTimedOut,
    TimedOut
};
// How POST fields are sent.
enum class HttpFormUsage { Automatic = 0, UrlEncoded = 1, Multipart = 2, RawJSon = 3 };

class HttpResponse {
  public:
    int StatusCode = 0;
    std::vector<std::pair<std::string, std::string>> Headers;  // names in lower case, in order
    std::string Data;                                          // the body, unless streamed

    // First value of a header, by case-insensitive name.
    std::optional<std::string> GetFirstHeaderValue(const std::string& name) const;
    // The total length after the slash of "content-range", when present and numeric.
    std::optional<int64_t> GetContentRangeTotal() const;
    bool IsSuccess() const { return (StatusCode >= 200 && StatusCode <= 299) || StatusCode == 304; }
};

class HttpRequest;
using HttpRequestPtr = std::shared_ptr<HttpRequest>;
using HttpResponsePtr = std::shared_ptr<HttpResponse>;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
  public:
    using FinishedCallback = std::function<void(const HttpRequestPtr&, const HttpResponsePtr&)>;
    using BeforeSendCallback = std::function<void(const HttpRequestPtr&)>;
    using HeadersCallback = std::function<void(const HttpRequestPtr&, const HttpResponsePtr&)>;
    using ProgressCallback =
        std::function<void(const HttpRequestPtr&, int64_t downloaded, int64_t total)>;
    using DataCallback =
        std::function<void(const HttpRequestPtr&, const HttpResponsePtr&, const uint8_t*, size_t)>;
    using ChunkCallback = std::function<bool(const HttpResponse&, const uint8_t*, size_t)>;

    static HttpRequestPtr Create(std::string uri, HttpMethod method, bool keepAlive,
                                 bool disableCache, FinishedCallback onFinished);

    std::string CurrentUri;
    HttpMethod MethodType = HttpMethod::Get;
    bool IsKeepAlive = true;
    bool DisableCache = true;
    bool IsCookiesEnabled = true;
    int MaxRetries = 0;
    // Downloads time out when no byte arrives for Timeout, not when the whole body takes longer.
    bool UseTimeoutForStreaming = false;
    std::chrono::milliseconds ConnectTimeout{3000};
    std::chrono::milliseconds Timeout{5000};
    HttpFormUsage FormUsage = HttpFormUsage::Automatic;
    // A body kept in Data (not streamed) longer than this ends the request in the error state.
    static constexpr size_t DefaultMaxBodyBytes = 32u << 20;
    size_t MaxBodyBytes = DefaultMaxBodyBytes;

    BeforeSendCallback OnBeforeSend;
    HeadersCallback OnHeadersReceived;
    ProgressCallback OnDownloadProgress;
    DataCallback OnStreamingData;  // when set, the body is handed out here and not kept in Data
    // When set, each chunk of the body comes here as it arrives, inside the transfer (on the
    // pumping thread, before that pump's events; headers complete), without a copy and not kept
    // in Data. False, or an exception, ends the request in the error state.
    ChunkCallback OnBodyChunk;
    FinishedCallback OnFinished;

    HttpState State = HttpState::Initial;
    HttpResponsePtr Response;  // from the headers on
    std::string ErrorMessage;  // for the error state

    void SetHeader(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const {
        return headers_;
    }
    void AddField(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }

    // Starts the request; its events come with the next pumps of the client.
    void Send();
    void Abort();

  private:
    friend class HttpClient;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::vector<std::pair<std::string, std::string>> fields_;
};

struct HttpClientDefaults {
    bool KeepAliveDefaultValue = true;
    bool IsCachingDisabled = true;
    bool IsCookiesEnabled = true;
    std::chrono::milliseconds ConnectTimeout{20000};
    std::chrono::milliseconds RequestTimeout{60000};
};

class HttpClient : public QXSingletonUpdate<HttpClient> {
  public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClientDefaults& Defaults();

    void Send(const HttpRequestPtr& request);
    void Abort(const HttpRequest* request);
    // Moves every transfer on and delivers the events that are due; main thread.
    void Pump();
    bool HasPending() const;
    void OnSingletonUpdate(float) override { Pump(); }
    // Watches for the application's quit from the singleton helper's object.
    void OnSingletonInit() override;
    // Released for the application's quit (the helper's quit reaction): shuts down first.
    void OnSingletonRelease() override;

    // Asked, in registration order, before the client shuts down for the application's quit;
    // one that answers false keeps the transfers running. Main thread.
    using BeforeQuitHandler = bool (*)();
    static void AddBeforeQuit(BeforeQuitHandler handler);
    static void RemoveBeforeQuit(BeforeQuitHandler handler);  // one registration
    static std::size_t BeforeQuitCount(BeforeQuitHandler handler);
    // The application quits: unless a before-quit handler refuses, every transfer is aborted and
    // no further event is delivered (its callbacks would reach views that are being torn down);
    // a request sent afterwards ends aborted at once. Returns whether the client shut down.
    bool OnApplicationQuit();
    bool IsShutDown() const;

  private:
    // Sets the transfer up and hands it to the library; raises when it cannot.
    void Start(const HttpRequestPtr& request);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx::utility
