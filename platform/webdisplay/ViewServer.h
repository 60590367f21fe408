#pragma once
// The web display's HTTP side: serves the page's static files and a live event stream on
// 127.0.0.1 only, and takes the page's pointer and key input. Every request carries a random
// token as the first segment of its path and comes with the page's own Host (and Origin, when the
// browser sends one); anything else is refused with 403. Requests are served on the server's
// threads: input goes to the handler there, and the stream sends what the main thread published.
// The images the widgets show are served as /TOKEN/texture/KEY, the keys the main thread named.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace webdisplay {

// One input event of the page, in UI space (one unit a pixel, origin at the screen centre, y up).
struct PointerEvent {
    enum class Kind { Down, Move, Up, Hold, Text, Key };
    Kind kind = Kind::Move;
    float x = 0, y = 0;
    std::string text;  // Text: what was typed; Key: "Backspace", "Enter" or "Escape"
};

// Reads one event as the page posts it: {"kind": "down", "x": 1, "y": 2}, {"kind": "text",
// "text": "a"}, {"kind": "key", "key": "Enter"}. None for anything malformed.
std::optional<PointerEvent> ParsePointerEvent(std::string_view body);

// Equal strings, in a time that does not depend on where they first differ.
bool SameSecret(std::string_view a, std::string_view b);

// 32 hex digits from the system's random source.
std::string NewToken();

class ViewServer {
  public:
    // The page's files: every .html, .js and .css file directly in `pageDir`, read at Start.
    explicit ViewServer(std::string pageDir);
    ~ViewServer();
    ViewServer(const ViewServer&) = delete;
    ViewServer& operator=(const ViewServer&) = delete;

    // Binds 127.0.0.1 (port 0: any free one) and serves from a thread. Throws std::runtime_error
    // when the page cannot be read or the port cannot be bound.
    void Start(uint16_t port = 0);
    // Ends every stream and the server. Safe to call again.
    void Stop();

    uint16_t port() const { return port_; }
    const std::string& token() const { return token_; }
    // Before Start: the token of an earlier run to keep (a client that restarts itself keeps the
    // address the open page uses). Lower-case hex digits.
    void set_token(std::string token) { token_ = std::move(token); }
    // http://127.0.0.1:PORT/TOKEN/ : the page's address.
    std::string address() const;

    // Called on a server thread for each input event the page sends.
    void SetInputHandler(std::function<void(const PointerEvent&)> handler);

    // ---- the main thread's side of the stream
    // How many event streams are open.
    int viewers() const;
    // Whether a stream waits for the whole state (it is new, or fell behind).
    bool fullWanted() const;
    // Publishes `version`: the changes since version - 1 (empty when not known) and, when not
    // empty, the whole state.
    void Publish(uint64_t version, std::string delta, std::string full);
    // Forgets what was published (nobody watched meanwhile): the next stream waits for a whole.
    void Forget();
    // The encoded PNG or JPEG images served from now on, by key (any others are forgotten).
    using Images = std::map<std::string, std::shared_ptr<const std::string>>;
    void ServeImages(Images images);

    // How long a quiet stream waits before it sends a keep-alive comment.
    static constexpr int kKeepAliveSeconds = 5;

    struct Shared;

  private:
    std::string pageDir_;
    std::string token_;
    uint16_t port_ = 0;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace webdisplay
