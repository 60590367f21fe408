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

    // What the end-of-frame hook does: while a page watches, reads the tree and publishes what
    // changed (the whole when a page asks for it). Main thread.
    void Publish();

    ViewServer& server() { return server_; }
    uint64_t version() const;

    struct Core;

  private:
    ViewServer server_;
    std::shared_ptr<Core> core_;
    uint64_t hook_ = 0;
};

}  // namespace webdisplay
