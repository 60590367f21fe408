#pragma once
// The client's --view: its live screens on a web page on the loopback address, where a person
// walks the client with the mouse and keys (the login road is theirs to walk: the run does not log
// in by itself). The page's files lie in the folder "webdisplay" beside the program.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace webdisplay {
class WebDisplay;
}

namespace qx::client {

class LoginRoadRun;
using Print = std::function<void(const std::string& line)>;

class ClientView {
  public:
    explicit ClientView(Print print);
    ~ClientView();
    ClientView(const ClientView&) = delete;
    ClientView& operator=(const ClientView&) = delete;

    // Serves the page and prints its address (the only line that holds the token). Throws
    // std::runtime_error when the page's folder is missing or no port can be bound.
    void Start();
    // Frames until an interrupt or termination signal: once the road enters the game, its summary
    // and the main city are printed. Answers whether the game was entered.
    bool Run(LoginRoadRun& road, const std::function<void()>& frame);

    // <folder of the running program>/webdisplay.
    static std::string PageDir();

  private:
    // The page's own lines ("view: click ...") said through `print_`, counted: what the person did
    // there makes the page's next settling worth saying even when it changed nothing.
    void Log(const std::string& line);
    Print print_;
    std::atomic<int> told_{0};
    std::unique_ptr<webdisplay::WebDisplay> display_;
};

}  // namespace qx::client
