#pragma once
// A loopback HTTP update server. It serves a release folder (see ReleaseBuilder.h): the
// application information document at its endpoints, every other file at "/" + its path, with
// single byte ranges (206) and HEAD; it takes the client-log reports and checks their signatures;
// and it breaks chosen answers on demand (status, stall, drop mid-body, ranges ignored, corrupted
// body, a hostile pack). Binds 127.0.0.1 only; every wait it makes ends when it stops.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/updateserver/ClientLog.h"

namespace qx::updateserver {

struct UpdateServerOptions {
    std::filesystem::path contentRoot;
    uint16_t port = 0;  // 0: a free one
    // Endpoint path -> file in the content root, served as a template: "{{host}}" becomes
    // "127.0.0.1:<port>" and "{{port}}" the port. The document patch applies to ".json" files.
    std::map<std::string, std::string> documents = {{"/appInfo", "appinfo.json"},
                                                    {"/appInfoV2", "appinfo.json"},
                                                    {"/appInfoV3", "appinfo.json"},
                                                    {"/md5Info", "md5info.txt"}};
    std::string clientLogPath = "/api/gamelog/GameReportServlet";
    std::string clientLogKey = kDefaultClientLogKey;
    std::string clientLogAppId = kClientLogAppId;  // empty: any
    // How long an idle kept-alive connection stays open; also bounds how long Stop waits for one.
    // 0 keeps none: each connection carries one request (awaited as usual) and closes.
    std::chrono::seconds keepAlive{1};
};

// One way to break an answer. Faults apply to GET and HEAD; a HEAD only feels Status and the
// first hold of Stall.
struct Fault {
    enum class Kind { Status, Stall, DropMidBody, IgnoreRange, WrongMD5, HostilePack };
    Kind kind = Kind::Status;
    int status = 404;
    std::chrono::milliseconds hold{0};
    bool afterHeaders = false;  // Stall: hold after the headers went out instead of before
    bool thenFinish = false;    // Stall: send the body after the hold instead of closing
    int64_t dropAfter = -1;     // DropMidBody: body bytes sent before closing; -1: half
    std::shared_ptr<const std::string> body;  // HostilePack: served instead of the file
    int count = 0;                            // per path: requests it applies to, 0 until cleared

    static Fault NotFound() { return StatusCode(404); }
    static Fault StatusCode(int code);
    // Holds, then ends the connection without the rest of the answer.
    static Fault Stall(std::chrono::milliseconds hold, bool afterHeaders = false,
                       bool thenFinish = false);
    static Fault DropMidBody(int64_t after = -1);
    // 200 with the whole body whatever Range asks.
    static Fault IgnoreRange();
    // The body's last byte flipped: same length, another MD5.
    static Fault WrongMD5();
    // The prepared bytes instead of the file (ranges still apply to them).
    static Fault HostilePack(std::string bytes);
    Fault Times(int n) const;
    std::string Name() const;
};

struct ServedRequest {
    std::string method;
    std::string path;
    std::string target;  // path and query as asked
    std::string range;   // the Range header, "" without one
    int status = 0;
    std::string fault;  // the fault applied, "" for none
};

struct ClientLogReport {
    ClientLogFields fields;
    bool accepted = false;
    std::string reason;
};

class UpdateServer {
  public:
    explicit UpdateServer(UpdateServerOptions options);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // Binds 127.0.0.1 and starts serving; answers the port. Raises std::runtime_error when the
    // port cannot be bound.
    uint16_t Start();
    void Stop();
    uint16_t Port() const;
    std::string Host() const;     // "127.0.0.1:<port>"
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>"

    // Publishes another release; requests from now on are served from it.
    void SetContentRoot(const std::filesystem::path& root);
    // A JSON merge patch applied to the ".json" documents as they are served (null: none).
    void SetDocumentPatch(nlohmann::json patch);

    // Breaks the answers for this request path (without query) until cleared, or `count` times.
    void SetFault(const std::string& path, Fault fault);
    // Breaks the next request, whatever its path; several queue up in order. These come first.
    void FaultNextRequest(Fault fault);
    void ClearFaults();

    std::vector<ServedRequest> Requests() const;
    std::vector<ClientLogReport> Reports() const;
    // Waits until at least `n` reports arrived, at most `limit`.
    bool WaitForReports(size_t n, std::chrono::milliseconds limit) const;
    // The answers held by a Stall right now. EndHolds ends them as a stop would (each held
    // connection closes); a test holds an answer for as long as it needs and then lets it go.
    int Holding() const;
    void EndHolds();

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace qx::updateserver
