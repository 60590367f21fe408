#pragma once
// A cpp-httplib server of a test on a free loopback port, served on its own thread while the
// listener lives. Header only: the tests that include it link cpp-httplib.
#include <httplib.h>

#include <string>
#include <thread>

#include "testing/Waits.h"

namespace qx::testing {

// Serves `server`, its routes already set, until destroyed. The owner declares it after what the
// routes use, so that it stops before those go.
template <class Server = httplib::Server>
class LoopbackListener {
  public:
    explicit LoopbackListener(Server& server) : server_(server) {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        WaitUntil([this] { return server_.is_running(); });
    }
    ~LoopbackListener() {
        server_.stop();
        thread_.join();
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    Server& server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace qx::testing
