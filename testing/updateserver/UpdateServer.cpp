/*
 * Runs an HTTP server on the loopback address that serves files from a folder, answers byte
 * ranges, checks posted client logs and misbehaves on request. A GET takes at most one fault,
 * finds its file or document under the root, and goes to Serve, which settles status and range and
 * then streams the body in chunks. A POST is judged as a client log and stored as a report.
 * Library threads run the handlers while the owner changes settings and reads records, so that
 * shared state sits behind one mutex. Stop has to release waiting handlers before it joins the
 * server's thread.
 */
#include "testing/updateserver/UpdateServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "testing/updateserver/Files.h"

namespace qx::updateserver {

namespace fs = std::filesystem;

namespace {

// Serves both as the address to bind and as the host text put into documents, so the two always
// agree.
constexpr const char* kLoopback = "127.0.0.1";
// The largest piece sent per provider call: a body of 150000 bytes goes out as 65536, 65536 and
// 18928.
constexpr size_t kChunk = 64 * 1024;
// How long a connection of a server that keeps none alive waits for its request (the library's
// read time-out).
constexpr time_t kFirstRequestWaitSeconds = 5;

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again. `from` must not be empty: an empty text is found at every position and the
// loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string ContentType(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return "application/json; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// The file under root that a request path names; none when the path leads out of the root (a
// ".." step or a link) or names no regular file.
std::optional<fs::path> Resolve(const fs::path& root, const std::string& urlPath) {
    // The shortest path accepted is a slash and one character. A zero byte is refused because
    // system calls would end the path there.
    if (urlPath.size() < 2 || urlPath[0] != '/' || urlPath.find('\0') != std::string::npos)
        return std::nullopt;
    // Inner steps are folded, so "a/../b.txt" becomes "b.txt", while "../x" keeps its leading ".."
    // and is caught by the loop below. "//etc/x" leaves an absolute path here and is refused as
    // well.
    const fs::path rel = fs::path(urlPath.substr(1)).lexically_normal();
    if (rel.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // This follows links and fails for a missing file. The base went through the same step, so two
    // link-free paths are compared.
    const fs::path file = fs::canonical(base / rel, ec);
    if (ec) return std::nullopt;
    // The comparison goes step by step: "/srv/rel2/x" does not count as below "/srv/rel", though
    // the text begins alike. Reaching the end of the base means every step of it matched.
    auto [b, f] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (b != base.end() || !fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// Both ends are inclusive and have a meaning only for Part.
struct RangeAsk {
    enum class Kind { Whole, Part, Unsatisfiable } kind = Kind::Whole;
    uint64_t first = 0, last = 0;
};

// One "bytes=" range of a body of `size` bytes. Several ranges, or one that does not parse, are
// answered with the whole body, as a server may.
RangeAsk ParseRange(const std::string& header, uint64_t size) {
    RangeAsk ask;
    const std::string prefix = "bytes=";
    if (header.compare(0, prefix.size(), prefix) != 0) return ask;
    const std::string asked = header.substr(prefix.size());
    const size_t dash = asked.find('-');
    if (dash == std::string::npos || asked.find(',') != std::string::npos) return ask;
    auto number = [](const std::string& s, uint64_t& out) {
        // The empty text needs its own test because all_of accepts it. The limit of 18 digits
        // keeps stoull from overflowing and throwing; a longer number counts as not parsed.
        if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), ::isdigit)) return false;
        out = std::stoull(s);
        return true;
    };
    const std::string a = asked.substr(0, dash), b = asked.substr(dash + 1);
    uint64_t first = 0, last = 0;
    if (a.empty()) {
        if (!number(b, last)) return ask;
        if (last == 0 || size == 0) return {RangeAsk::Kind::Unsatisfiable};
        // A suffix range asks for the last bytes: with size 1000, "bytes=-200" gives 800 to 999,
        // and "bytes=-5000" is capped to 0 to 999.
        return {RangeAsk::Kind::Part, size - std::min(last, size), size - 1};
    }
    if (!number(a, first)) return ask;
    if (b.empty())
        last = size ? size - 1 : 0;
    else if (!number(b, last) || last < first)
        return ask;
    // This also covers an empty body, where size - 1 in the next line would wrap around.
    if (first >= size) return {RangeAsk::Kind::Unsatisfiable};
    // With size 1000, "bytes=900-2000" is cut to 900 to 999.
    return {RangeAsk::Kind::Part, first, std::min(last, size - 1)};
}

// What a body is served from: a file, or bytes in memory.
struct Source {
    // When this is set it is used instead of the file. Sharing it keeps the bytes alive while a
    // response is still being streamed.
    std::shared_ptr<const std::string> memory;
    fs::path file;
    uint64_t size = 0;
};

}  // namespace

Fault Fault::StatusCode(int code) {
    Fault f;
    f.kind = Kind::Status;
    f.status = code;
    return f;
}

Fault Fault::Stall(std::chrono::milliseconds hold, bool afterHeaders, bool thenFinish) {
    Fault f;
    f.kind = Kind::Stall;
    f.hold = hold;
    f.afterHeaders = afterHeaders;
    f.thenFinish = thenFinish;
    return f;
}

// A negative count stands for half of the body being sent; Serve works that out once the length is
// known.
Fault Fault::DropMidBody(int64_t after) {
    Fault f;
    f.kind = Kind::DropMidBody;
    f.dropAfter = after;
    return f;
}

Fault Fault::IgnoreRange() {
    Fault f;
    f.kind = Kind::IgnoreRange;
    return f;
}

Fault Fault::WrongMD5() {
    Fault f;
    f.kind = Kind::WrongMD5;
    return f;
}

// Copies of the fault share this one buffer, so taking the fault for a request does not copy the
// pack.
Fault Fault::HostilePack(std::string bytes) {
    Fault f;
    f.kind = Kind::HostilePack;
    f.body = std::make_shared<const std::string>(std::move(bytes));
    return f;
}

// Works on a copy, so it can be chained: StatusCode(500).Times(2) set on a path fails two
// requests, after which the path answers normally. A count of zero or less does not run out.
Fault Fault::Times(int n) const {
    Fault f = *this;
    f.count = n;
    return f;
}

// This text goes into the request record, where a request without a fault has an empty one.
std::string Fault::Name() const {
    switch (kind) {
        case Kind::Status:
            return "status " + std::to_string(status);
        case Kind::Stall:
            return "stall";
        case Kind::DropMidBody:
            return "drop";
        case Kind::IgnoreRange:
            return "ignore range";
        case Kind::WrongMD5:
            return "wrong md5";
        case Kind::HostilePack:
            return "hostile pack";
    }
    return "";
}

// The mutex guards the root, patch, faults, records and hold counters. The options are read
// without it because handlers do not change them, and the port because it is set before the
// listening thread starts.
struct UpdateServer::Impl {
    explicit Impl(UpdateServerOptions o) : options(std::move(o)), root(options.contentRoot) {}

    UpdateServerOptions options;
    mutable std::mutex m;
    mutable std::condition_variable cv;
    bool stopping = false;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    uint16_t port = 0;
    fs::path root;
    nlohmann::json patch;
    std::map<std::string, Fault> pathFaults;
    std::deque<Fault> nextFaults;
    std::vector<ServedRequest> requests;
    std::vector<ClientLogReport> reports;

    int holding = 0;
    // A counter instead of a flag, so that ending holds frees those waiting now and leaves later
    // ones to wait their full time.
    uint64_t holdsEnded = 0;

    // Waits `hold`; false when the server stops or the holds are ended first.
    bool Hold(std::chrono::milliseconds hold) {
        std::unique_lock lock(m);
        // The count at entry is remembered: if it is 2, EndHolds makes it 3 and this wait ends,
        // while a hold begun afterwards starts from 3.
        const uint64_t ends = holdsEnded;
        ++holding;
        // The mutex is released during the wait, so other requests go on. The predicate sends a
        // thread woken for another reason, such as a new report, back to waiting.
        const bool cut = cv.wait_for(lock, hold, [&] { return stopping || holdsEnded != ends; });
        --holding;
        return !cut;
    }

    // Queued faults come first, whatever the path, and each serves one request regardless of its
    // count. The path's own fault is not used up by such a request.
    std::optional<Fault> TakeFault(const std::string& path) {
        std::lock_guard lock(m);
        if (!nextFaults.empty()) {
            Fault f = nextFaults.front();
            nextFaults.pop_front();
            return f;
        }
        auto it = pathFaults.find(path);
        if (it == pathFaults.end()) return std::nullopt;
        Fault f = it->second;
        // The copy above is taken before the entry may be erased. A count of 2 drops to 1 and
        // stays; the next request brings it to 0 and removes it.
        if (it->second.count > 0 && --it->second.count == 0) pathFaults.erase(it);
        return f;
    }

    void Record(ServedRequest r) {
        std::lock_guard lock(m);
        requests.push_back(std::move(r));
    }

    void OnGet(const httplib::Request& req, httplib::Response& res);
    void OnPost(const httplib::Request& req, httplib::Response& res);
    void Serve(const httplib::Request& req, httplib::Response& res, const Source& source,
               const std::string& type, std::optional<Fault> fault);
};

void UpdateServer::Impl::OnGet(const httplib::Request& req, httplib::Response& res) {
    // The fault is taken before the file is looked up, so a request that ends as 404 uses one up
    // too.
    std::optional<Fault> fault = TakeFault(req.path);
    fs::path base;
    nlohmann::json docPatch;
    {
        // Root and patch are copied together, so a change made meanwhile affects later requests
        // only and the lock is not held during file work.
        std::lock_guard lock(m);
        base = root;
        docPatch = patch;
    }
    Source source;
    std::string type;
    auto doc = options.documents.find(req.path);
    if (doc != options.documents.end()) {
        // Resolve expects the form of a request path, hence the added slash.
        auto file = Resolve(base, "/" + doc->second);
        if (file) {
            const auto bytes = ReadFileBytes(*file);
            std::string text(bytes.begin(), bytes.end());
            // Filled in per request, because the port is known only once the server is bound. This
            // happens before the patch is merged, so a placeholder inside a patch value stays as
            // it is.
            ReplaceAll(text, "{{host}}", std::string(kLoopback) + ":" + std::to_string(port));
            ReplaceAll(text, "{{port}}", std::to_string(port));
            type = ContentType(*file);
            if (!docPatch.is_null() && file->extension() == ".json") {
                // The last argument makes a parse error give a discarded value instead of an
                // exception.
                auto json = nlohmann::json::parse(text, nullptr, false);
                // A document that does not parse is served as it is: tests may mean it broken.
                if (!json.is_discarded()) {
                    // In a merge patch a null removes the member and nested objects are merged.
                    // The text is then written anew, so its spacing and member order may differ
                    // from the file's.
                    json.merge_patch(docPatch);
                    text = json.dump(2);
                }
            }
            source.size = text.size();
            source.memory = std::make_shared<const std::string>(std::move(text));
        }
    } else if (auto file = Resolve(base, req.path)) {
        source.file = *file;
        std::error_code ec;
        source.size = fs::file_size(*file, ec);
        // A file whose size cannot be read is treated as missing.
        if (ec) source.file.clear();
        type = ContentType(*file);
    }
    const bool found = source.memory || !source.file.empty();
    // Only a status or a hostile pack (which needs no real file) answers for a missing one.
    if (!found && !(fault && (fault->kind == Fault::Kind::HostilePack ||
                              fault->kind == Fault::Kind::Status))) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        Record({req.method, req.path, req.target, req.get_header_value("Range"), 404, ""});
        return;
    }
    Serve(req, res, source, type.empty() ? "application/octet-stream" : type, fault);
}

void UpdateServer::Impl::Serve(const httplib::Request& req, httplib::Response& res,
                               const Source& original, const std::string& type,
                               std::optional<Fault> fault) {
    // The status stays 0 until the branch that decides it fills it in, just before recording.
    ServedRequest record{req.method, req.path,
                         req.target, req.get_header_value("Range"),
                         0,          fault ? fault->Name() : ""};
    // Without a fault this value is only a filler, so every test of `kind` must be paired with
    // `has`.
    auto kind = fault ? fault->kind : Fault::Kind::IgnoreRange;
    const bool has = fault.has_value();

    if (has && kind == Fault::Kind::Status) {
        res.status = fault->status;
        res.set_content("fault " + std::to_string(fault->status), "text/plain");
        record.status = res.status;
        Record(std::move(record));
        return;
    }

    bool closeAtStart = false;
    if (has && kind == Fault::Kind::Stall && !fault->afterHeaders) {
        // The handler blocks here, before the library sends any header. A hold that is cut short,
        // or one that is not meant to finish, makes the body provider fail on its first call. The
        // request is recorded only after the hold; until then only Holding shows it.
        if (!Hold(fault->hold) || !fault->thenFinish) closeAtStart = true;
    }

    Source source = original;
    // The body is swapped before ranges are handled, so lengths and Content-Range refer to the
    // replacement bytes.
    if (has && kind == Fault::Kind::HostilePack) {
        source.memory = fault->body;
        source.file.clear();
        source.size = fault->body->size();
    }

    // The library would cut the body by the parsed ranges once more; ranges are answered here.
    const_cast<httplib::Request&>(req).ranges.clear();
    res.set_header("Accept-Ranges", "bytes");
    uint64_t start = 0, length = source.size;
    res.status = 200;
    // Under an IgnoreRange fault the header is passed over and the whole body goes out with status
    // 200.
    if (req.has_header("Range") && !(has && kind == Fault::Kind::IgnoreRange)) {
        const RangeAsk ask = ParseRange(req.get_header_value("Range"), source.size);
        if (ask.kind == RangeAsk::Kind::Unsatisfiable) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(source.size));
            res.set_content("", "text/plain");
            record.status = res.status;
            Record(std::move(record));
            return;
        }
        if (ask.kind == RangeAsk::Kind::Part) {
            res.status = 206;
            start = ask.first;
            // Both ends are inclusive: 100 to 199 is 100 bytes.
            length = ask.last - ask.first + 1;
            res.set_header("Content-Range", "bytes " + std::to_string(ask.first) + "-" +
                                                std::to_string(ask.last) + "/" +
                                                std::to_string(source.size));
        }
    }
    // Recorded before the body is sent, so a body that is later cut off still shows as 200 or 206.
    record.status = res.status;
    Record(std::move(record));

    // Past this point at least one byte is sent, so the provider may compute source.size - 1
    // without wrapping.
    if (length == 0) {
        res.set_content("", type);
        return;
    }

    // The provider runs after Serve has returned and is called many times, so its state is shared
    // with the callback and does not live on the stack.
    struct Stream {
        Source source;
        uint64_t start = 0;
        std::optional<Fault> fault;
        bool closeAtStart = false;
        bool held = false;
        int64_t dropAt = -1;
        std::ifstream in;
        std::vector<char> buffer;
    };
    auto st = std::make_shared<Stream>();
    st->source = source;
    st->start = start;
    st->fault = fault;
    st->closeAtStart = closeAtStart;
    // Counted in bytes of this response, not of the file: a negative value with a length of 1000
    // cuts after 500.
    if (has && kind == Fault::Kind::DropMidBody)
        st->dropAt = fault->dropAfter >= 0 ? fault->dropAfter : static_cast<int64_t>(length / 2);

    // The full length is announced up front, so returning false closes the connection with the
    // client still short of bytes.
    res.set_content_provider(
        length, type, [this, st](size_t offset, size_t remaining, httplib::DataSink& sink) {
            if (st->closeAtStart) return false;
            const auto& f = st->fault;
            // `held` limits the wait to the first call; without it every chunk would be held
            // again.
            if (f && f->kind == Fault::Kind::Stall && f->afterHeaders && !st->held) {
                st->held = true;
                if (!Hold(f->hold) || !f->thenFinish) return false;
            }
            size_t n = std::min(remaining, kChunk);
            if (st->dropAt >= 0) {
                // The chunk is trimmed so that exactly dropAt bytes go out first: for 100000 the
                // calls send 65536, then 34464, then fail.
                if (offset >= static_cast<uint64_t>(st->dropAt)) return false;
                n = std::min<size_t>(n, st->dropAt - offset);
            }
            // `offset` counts within the response and `at` within the source: a range starting at
            // 500 reads its first chunk from 500.
            const uint64_t at = st->start + offset;
            st->buffer.resize(n);
            if (st->source.memory) {
                std::copy_n(st->source.memory->data() + at, n, st->buffer.data());
            } else {
                if (!st->in.is_open()) st->in.open(st->source.file, std::ios::binary);
                st->in.seekg(static_cast<std::streamoff>(at));
                // A short read, as when the file shrank after its size was taken, ends the
                // response instead of sending stale buffer content.
                if (!st->in.read(st->buffer.data(), static_cast<std::streamsize>(n))) return false;
            }
            if (f && f->kind == Fault::Kind::WrongMD5) {
                // Only the last byte of the whole source is inverted, so length and headers stay
                // right and a part that ends earlier is unchanged. With size 100000 the second
                // chunk starts at 65536 and the byte at index 34463 is flipped.
                const uint64_t last = st->source.size - 1;
                if (at <= last && last < at + n) st->buffer[last - at] ^= static_cast<char>(0xFF);
            }
            return sink.write(st->buffer.data(), n);
        });
}

// Takes no faults. Fields come from a form, a multipart body or, for any other content type, JSON;
// every post to the log path leaves both a request record and a report, accepted or not.
void UpdateServer::Impl::OnPost(const httplib::Request& req, httplib::Response& res) {
    if (req.path != options.clientLogPath) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }
    std::string reason;
    std::optional<ClientLogFields> fields;
    // Only the start is compared, so a charset after the type does not matter.
    if (req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0) {
        fields.emplace();
        // When a key is repeated, the last value stays.
        for (const auto& [k, v] : req.params) (*fields)[k] = v;
    } else if (req.is_multipart_form_data()) {
        fields.emplace();
        for (const auto& [k, part] : req.files) (*fields)[k] = part.content;
    } else {
        // If the body cannot be read, `fields` holds nothing, the status stays 400 and `reason`
        // goes into the report.
        fields = ClientLogFieldsFromJson(req.body, reason);
    }
    ClientLogReport report;
    int status = 400;
    if (fields) {
        ClientLogVerdict verdict =
            CheckClientLog(*fields, options.clientLogKey, options.clientLogAppId);
        report.fields = std::move(verdict.fields);
        report.accepted = verdict.accepted;
        report.reason = verdict.reason;
        // A wrong signature or application id answers 403, any other refusal 400. The choice
        // depends on the exact reason texts of CheckClientLog, so both places must change
        // together.
        status = verdict.accepted                                                         ? 200
                 : (verdict.reason == "bad signature" || verdict.reason == "wrong appid") ? 403
                                                                                          : 400;
    } else {
        report.reason = reason;
    }
    nlohmann::json answer = {{"code", report.accepted ? 0 : 1},
                             {"msg", report.accepted ? "ok" : report.reason}};
    {
        // Both records are added under one lock, so whoever sees the report also finds its
        // request.
        std::lock_guard lock(m);
        requests.push_back({req.method, req.path, req.target, "", status, ""});
        reports.push_back(std::move(report));
    }
    cv.notify_all();
    res.status = status;
    res.set_content(answer.dump(), "application/json");
}

UpdateServer::UpdateServer(UpdateServerOptions options)
    : impl_(std::make_shared<Impl>(std::move(options))) {}

// Handlers refer to the Impl directly, so the server has to be stopped before it can go.
UpdateServer::~UpdateServer() { Stop(); }

// Returns once connections are accepted; a call on a running server just gives its port. The
// server pointer is not guarded by the mutex, so Start and Stop must not run at the same time.
uint16_t UpdateServer::Start() {
    Impl& d = *impl_;
    if (d.server) return d.port;
    {
        std::lock_guard lock(d.m);
        // Cleared so that holds work again when the server is started after a Stop.
        d.stopping = false;
    }
    auto server = std::make_unique<httplib::Server>();
    // Eight workers handle connections, and a held request occupies one until its hold ends.
    server->new_task_queue = [] { return new httplib::ThreadPool(8); };
    if (d.options.keepAlive.count() > 0) {
        server->set_keep_alive_timeout(d.options.keepAlive.count());
    } else {
        // The library's keep-alive time-out also bounds the wait for a connection's first
        // request: at 0 a client that connects in one frame and writes a frame later would find
        // the connection closed unanswered. One request per connection, awaited as long as a
        // read may take.
        server->set_keep_alive_max_count(1);
        server->set_keep_alive_timeout(kFirstRequestWaitSeconds);
    }
    // The library's default also sets SO_REUSEPORT, with which a second server on a port in use
    // starts without error and takes a share of its connections.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->Get(R"(/.*)",
                [&d](const httplib::Request& req, httplib::Response& res) { d.OnGet(req, res); });
    server->Post(R"(/.*)",
                 [&d](const httplib::Request& req, httplib::Response& res) { d.OnPost(req, res); });
    int port = d.options.port;
    if (port == 0)
        port = server->bind_to_any_port(kLoopback);
    else if (!server->bind_to_port(kLoopback, port))
        port = -1;
    // Thrown before the server is stored, so a failed Start can be tried again.
    if (port <= 0)
        throw std::runtime_error("cannot bind " + std::string(kLoopback) + ":" +
                                 std::to_string(d.options.port));
    d.port = static_cast<uint16_t>(port);
    // Moving the unique_ptr leaves the object where it is, and Stop joins the thread before
    // destroying it, so the raw pointer stays valid in the thread.
    httplib::Server* s = server.get();
    d.server = std::move(server);
    // Tells the loop below that listening ended without ever running; otherwise it would spin
    // forever.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    d.thread = std::thread([s, ended] {
        s->listen_after_bind();
        *ended = true;
    });
    // A stop before the accept loop runs would be lost, and the join would never end.
    while (!s->is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return d.port;
}

// The order matters: waiting handlers are released first, since the listening thread does not
// finish while a worker is still in one, and the server is destroyed only after the join. A second
// call does nothing.
void UpdateServer::Stop() {
    Impl& d = *impl_;
    if (!d.server) return;
    {
        std::lock_guard lock(d.m);
        d.stopping = true;
    }
    d.cv.notify_all();
    d.server->stop();
    if (d.thread.joinable()) d.thread.join();
    d.server.reset();
}

// 0 before the first Start; after a Stop it keeps the last port.
uint16_t UpdateServer::Port() const { return impl_->port; }

std::string UpdateServer::Host() const {
    return std::string(kLoopback) + ":" + std::to_string(impl_->port);
}

std::string UpdateServer::BaseUrl() const { return "http://" + Host(); }

void UpdateServer::SetContentRoot(const fs::path& root) {
    std::lock_guard lock(impl_->m);
    impl_->root = root;
}

// A null value turns patching off.
void UpdateServer::SetDocumentPatch(nlohmann::json patch) {
    std::lock_guard lock(impl_->m);
    impl_->patch = std::move(patch);
}

// Replaces an earlier fault on the same path, its remaining count included. The path is matched
// exactly, without the query.
void UpdateServer::SetFault(const std::string& path, Fault fault) {
    std::lock_guard lock(impl_->m);
    impl_->pathFaults[path] = std::move(fault);
}

void UpdateServer::FaultNextRequest(Fault fault) {
    std::lock_guard lock(impl_->m);
    impl_->nextFaults.push_back(std::move(fault));
}

// Requests that already took a fault keep their copy; a hold in progress is ended by EndHolds or
// Stop.
void UpdateServer::ClearFaults() {
    std::lock_guard lock(impl_->m);
    impl_->pathFaults.clear();
    impl_->nextFaults.clear();
}

// Answers a copy, so the caller can go through it while the server keeps adding.
std::vector<ServedRequest> UpdateServer::Requests() const {
    std::lock_guard lock(impl_->m);
    return impl_->requests;
}

std::vector<ClientLogReport> UpdateServer::Reports() const {
    std::lock_guard lock(impl_->m);
    return impl_->reports;
}

int UpdateServer::Holding() const {
    std::lock_guard lock(impl_->m);
    return impl_->holding;
}

void UpdateServer::EndHolds() {
    std::lock_guard lock(impl_->m);
    ++impl_->holdsEnded;
    impl_->cv.notify_all();
}

// `n` is the total since the object was created, refused reports included, not the number of new
// ones. False means the limit passed first.
bool UpdateServer::WaitForReports(size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->m);
    return impl_->cv.wait_for(lock, limit, [&] { return impl_->reports.size() >= n; });
}

}  // namespace qx::updateserver
