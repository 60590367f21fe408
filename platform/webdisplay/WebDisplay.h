#pragma once
// The widget tree on a web page: the server, the main thread's reading of the tree at the end
// of every frame while a page watches (only what changed goes out), and the page's input posted
// to the main thread and played through the toolkit's touch path.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "webdisplay/ViewServer.h"

namespace webdisplay {

class WebDisplay {
  public:
    using Log = std::function<void(const std::string& line)>;
    // Presses (down) and releases a key of the game's keyboard: the page's Escape is the back key.
    using KeyHook = std::function<void(int32_t keyCode, bool down)>;
    static constexpr int32_t kBackKey = 27;
    // The page's static files lie in `pageDir`; `log` hears what the releases, long presses and
    // keys of the page did (main thread).
    explicit WebDisplay(std::string pageDir, Log log = nullptr);
    ~WebDisplay();
    WebDisplay(const WebDisplay&) = delete;
    WebDisplay& operator=(const WebDisplay&) = delete;

    // Serves the page (see ViewServer::Start) and reads the tree at every end of frame from now
    // on. Answers the page's address.
    std::string Start(uint16_t port = 0);
    void Stop();
    // Where the page's Escape goes: pressed in the frame it arrives, released in the next one, as
    // a key is tapped. Without a hook Escape does nothing. Main thread.
    void SetKeyHook(KeyHook hook);

    // What the end-of-frame hook does: while a page watches, reads the tree and publishes what
    // changed (the whole when a page asks for it). Main thread.
    void Publish();

    ViewServer& server() { return server_; }
    uint64_t version() const;

    struct Core;

  private:
    // Releases the back key the page pressed once the frame after its press has run.
    void ReleaseKeys();

    ViewServer server_;
    std::shared_ptr<Core> core_;
    uint64_t hook_ = 0;
};

}  // namespace webdisplay
