/*
 * Serves the web display over HTTP on the loopback address: a pre-routing check admits or refuses
 * each request, and the routes answer from data held in memory. Start reads the page and fonts,
 * registers the routes and binds the port before it starts the thread, so what the routes read
 * without a lock is settled by then. What changes while serving sits behind one mutex in Shared.
 * Publish stores the newest state and wakes the open streams; each stream sends the change or the
 * whole, or raises wantFull and waits for a later Publish.
 */
#include "webdisplay/ViewServer.h"

#include <httplib.h>
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "webdisplay/PageFonts.h"

namespace webdisplay {

namespace {

// Reached through a pointer to const once published, so a stream can keep reading one while
// Publish puts a newer one in its place.
struct Published {
    uint64_t version = 0;
    std::string delta, full;
};

struct PageFile {
    std::string content, type;
};

// Null for any other extension, which makes Start leave the file out. The comparison is
// case-sensitive: ".JS" is left out.
const char* TypeOf(const std::filesystem::path& p) {
    const auto ext = p.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".css") return "text/css; charset=utf-8";
    return nullptr;
}

// rfind from position 0 can match only at the start, so the leading bytes are tested without
// searching the whole image. Null makes the texture route answer 404.
const char* ImageType(const std::string& bytes) {
    if (bytes.rfind("\x89PNG", 0) == 0) return "image/png";
    if (bytes.rfind("\xFF\xD8", 0) == 0) return "image/jpeg";
    return nullptr;
}

}  // namespace

struct ViewServer::Shared {
    httplib::Server server;
    std::string token, host, origin;
    std::map<std::string, PageFile> files;
    std::map<std::string, std::string> fonts;

    // Guards the fields below it. The strings and maps above are filled in Start while no
    // listening thread runs, and the routes only read them.
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<const Published> published;
    bool wantFull = false;
    bool stopping = false;
    int viewers = 0;
    std::function<void(const PointerEvent&)> handler;
    Images images;

    // The token as the first path segment, the page's own host, and its origin when the
    // browser names one (a write must name it).
    bool Allowed(const httplib::Request& req) const {
        const std::string& path = req.path;
        // The shortest accepted path is a slash, the token and a slash: 34 characters for a token
        // of 32, the second slash at index 33. The length is tested first because the indexing
        // after it relies on it.
        if (path.size() < token.size() + 2 || path[0] != '/' || path[token.size() + 1] != '/')
            return false;
        if (!SameSecret(std::string_view(path).substr(1, token.size()), token)) return false;
        if (req.get_header_value("Host") != host) return false;
        if (req.has_header("Origin")) return req.get_header_value("Origin") == origin;
        return req.method == "GET" || req.method == "HEAD";
    }

    // Registers the stream and returns; the events are written later by the provider, which the
    // library calls again and again. Each call writes one event or one keep-alive and returns
    // whether the write worked; false ends the stream.
    void Stream(httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            ++viewers;
            wantFull = true;
        }
        // The version this stream sent last, 0 for none yet. It is shared because the provider
        // outlives this call.
        auto sent = std::make_shared<uint64_t>(0);
        res.set_header("X-Accel-Buffering", "no");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, sent](size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex);
                // Fixed once per call, so wake-ups that bring nothing to send do not push the
                // keep-alive back.
                const auto until =
                    std::chrono::steady_clock::now() + std::chrono::seconds(kKeepAliveSeconds);
                while (!stopping) {
                    auto p = published;
                    if (p && p->version != *sent) {
                        const std::string* text = nullptr;
                        // Only the newest state is kept, so a change fits only a stream exactly
                        // one version behind. With 7 sent, version 8 goes out as its delta;
                        // version 9 needs the whole, as the step to 8 is gone.
                        if (*sent != 0 && p->version == *sent + 1 && !p->delta.empty())
                            text = &p->delta;
                        else if (!p->full.empty())
                            text = &p->full;
                        if (text) {
                            const std::string event = "data: " + *text + "\n\n";
                            *sent = p->version;
                            // The write may block on a slow reader, so it runs without the mutex;
                            // the event is a copy of its own.
                            lock.unlock();
                            return sink.write(event.data(), event.size());
                        }
                        // Neither text fits: the stream asks for a whole and waits for a Publish
                        // that carries one.
                        wantFull = true;
                    }
                    if (changed.wait_until(lock, until) == std::cv_status::timeout) {
                        lock.unlock();
                        static constexpr char kAlive[] = ": keep-alive\n\n";
                        return sink.write(kAlive, sizeof kAlive - 1);
                    }
                }
                return false;
            },
            [this](bool) {
                // Undoes the count taken at the start of Stream when the response is released,
                // however the stream ended.
                std::lock_guard lock(mutex);
                --viewers;
            });
    }
};

std::optional<PointerEvent> ParsePointerEvent(std::string_view body) {
    // With exceptions off, malformed text gives a discarded value, which is no object and fails
    // the next test.
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string()) return std::nullopt;
    const std::string kind = j["kind"];
    PointerEvent e;
    using K = PointerEvent::Kind;
    if (kind == "text" || kind == "key") {
        const char* field = kind == "text" ? "text" : "key";
        if (!j.contains(field) || !j[field].is_string()) return std::nullopt;
        e.kind = kind == "text" ? K::Text : K::Key;
        e.text = j[field];
        // The limit counts bytes, not characters: 256 pass, 257 do not.
        if (e.kind == K::Text && (e.text.empty() || e.text.size() > 256)) return std::nullopt;
        if (e.kind == K::Key && e.text != "Backspace" && e.text != "Enter" && e.text != "Escape")
            return std::nullopt;
        return e;
    }
    if (kind == "down")
        e.kind = K::Down;
    else if (kind == "move")
        e.kind = K::Move;
    else if (kind == "up")
        e.kind = K::Up;
    else if (kind == "hold")
        e.kind = K::Hold;
    else
        return std::nullopt;
    if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
        return std::nullopt;
    const double x = j["x"], y = j["y"];
    // Far outside any screen is no pointer of a page.
    constexpr double kFar = 1e6;
    // Written as what must hold, so a value that compares false with everything is refused too.
    // The bounds are exclusive: 1000000 is refused, 999999 passes.
    if (!(x > -kFar && x < kFar && y > -kFar && y < kFar)) return std::nullopt;
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    return e;
}

bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Collects the differing bits of all bytes instead of leaving at the first difference;
    // volatile keeps the compiler from cutting the loop short. Only a differing length returns
    // early.
    volatile unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string NewToken() {
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what it has until all 16 are there.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no random source for the page token");
        }
        got += static_cast<size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7". The digits must be lower case, as the
        // routes match only 0-9 and a-f.
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

ViewServer::ViewServer(std::string pageDir)
    : pageDir_(std::move(pageDir)), token_(NewToken()), shared_(std::make_shared<Shared>()) {}

ViewServer::~ViewServer() { Stop(); }

void ViewServer::Start(uint16_t port) {
    // Already serving: a second call changes nothing, whatever port it names.
    if (thread_.joinable()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(pageDir_, ec)) {
        const char* type = TypeOf(entry.path());
        if (!type || !entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        shared_->files[entry.path().filename().string()] = {text.str(), type};
    }
    // A folder that cannot be opened sets ec and leaves the loop without entries.
    if (ec || !shared_->files.count("index.html"))
        throw std::runtime_error("the page's files are not in '" + pageDir_ + "'");
    // The fonts the page draws with, so that it draws the same wherever it is opened.
    for (const PageFont& font : PageFonts()) {
        std::ifstream in(font.path, std::ios::binary);
        // A font that cannot be opened is left out, and its route answers 404.
        if (!in) continue;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        shared_->fonts[font.name] = bytes.str();
    }

    auto& s = *shared_;
    s.token = token_;
    s.server.set_default_headers({
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy",
         "default-src 'self'; style-src 'self'; script-src 'self'; frame-ancestors 'none'"},
    });
    // A plain pointer, because Shared owns the server that keeps these handlers: a shared_ptr in
    // them would keep Shared alive through itself.
    Shared* raw = &s;
    s.server.set_pre_routing_handler([raw](const httplib::Request& req, httplib::Response& res) {
        if (raw->Allowed(req)) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 403;
        res.set_content("refused\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Routes are tried in the order they are added. "events" would also match the file route at
    // the end, so this one must come before it.
    s.server.Get(R"(/[0-9a-f]+/events)",
                 [raw](const httplib::Request&, httplib::Response& res) { raw->Stream(res); });
    s.server.Post(R"(/[0-9a-f]+/input)",
                  [raw](const httplib::Request& req, httplib::Response& res) {
                      auto event = ParsePointerEvent(req.body);
                      if (!event) {
                          res.status = 400;
                          return;
                      }
                      // Copied under the lock and called outside it, so a handler may call methods
                      // of this class that take the same mutex.
                      std::function<void(const PointerEvent&)> handler;
                      {
                          std::lock_guard lock(raw->mutex);
                          handler = raw->handler;
                      }
                      if (handler) handler(*event);
                      res.status = 204;
                  });
    s.server.Get(R"(/[0-9a-f]+/texture/([A-Za-z0-9_-]+))",
                 [raw](const httplib::Request& req, httplib::Response& res) {
                     // The copied pointer keeps the bytes alive if ServeImages replaces the map
                     // during the answer.
                     std::shared_ptr<const std::string> bytes;
                     {
                         std::lock_guard lock(raw->mutex);
                         auto it = raw->images.find(req.matches[1]);
                         if (it != raw->images.end()) bytes = it->second;
                     }
                     const char* type = bytes ? ImageType(*bytes) : nullptr;
                     if (!type) {
                         res.status = 404;
                         return;
                     }
                     res.set_content(*bytes, type);
                 });
    s.server.Get(R"(/[0-9a-f]+/font/([A-Za-z0-9_.-]+))",
                 [raw](const httplib::Request& req, httplib::Response& res) {
                     auto it = raw->fonts.find(req.matches[1]);
                     if (it == raw->fonts.end()) {
                         res.status = 404;
                         return;
                     }
                     res.set_content(it->second, "font/ttf");
                 });
    s.server.Get(R"(/[0-9a-f]+/([A-Za-z0-9_.-]*))",
                 [raw](const httplib::Request& req, httplib::Response& res) {
                     std::string name = req.matches[1];
                     // The bare address, "/TOKEN/", opens the page. Names are looked up among the
                     // files read at Start, never on disk.
                     if (name.empty()) name = "index.html";
                     auto it = raw->files.find(name);
                     if (it == raw->files.end()) {
                         res.status = 404;
                         return;
                     }
                     res.set_content(it->second.content, it->second.type.c_str());
                 });
    int bound = port == 0 ? s.server.bind_to_any_port("127.0.0.1")
                          : (s.server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    port_ = static_cast<uint16_t>(bound);
    // The port is known only after binding, and Allowed compares with these strings, so they are
    // set before the thread starts.
    s.host = "127.0.0.1:" + std::to_string(port_);
    s.origin = "http://" + s.host;
    thread_ = std::thread([raw] { raw->server.listen_after_bind(); });
    // A stop before the listener runs would not reach it.
    for (int i = 0; i < 10000 && !s.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set under the mutex so that a stream between its test and its wait cannot miss the
// wake-up. The streams have to return for the join to finish.
void ViewServer::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->changed.notify_all();
    shared_->server.stop();
    thread_.join();
}

std::string ViewServer::address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + token_ + "/";
}

// An empty function turns input off. A request that copied the old handler just before may still
// call it after this returns.
void ViewServer::SetInputHandler(std::function<void(const PointerEvent&)> handler) {
    std::lock_guard lock(shared_->mutex);
    shared_->handler = std::move(handler);
}

int ViewServer::viewers() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->viewers;
}

bool ViewServer::fullWanted() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->wantFull;
}

// A stream takes the delta only if `version` is one above what it sent last, so versions must rise
// by one. A non-empty whole answers the streams' request and clears wantFull.
void ViewServer::Publish(uint64_t version, std::string delta, std::string full) {
    auto p = std::make_shared<Published>();
    p->version = version;
    p->delta = std::move(delta);
    p->full = std::move(full);
    {
        std::lock_guard lock(shared_->mutex);
        // Tested before the next line moves p away.
        if (!p->full.empty()) shared_->wantFull = false;
        shared_->published = std::move(p);
    }
    shared_->changed.notify_all();
}

void ViewServer::ServeImages(Images images) {
    std::lock_guard lock(shared_->mutex);
    shared_->images = std::move(images);
}

// Otherwise a new stream would at once be sent the old whole. Nothing is woken, as there is
// nothing to send.
void ViewServer::Forget() {
    std::lock_guard lock(shared_->mutex);
    shared_->published.reset();
}

}  // namespace webdisplay
