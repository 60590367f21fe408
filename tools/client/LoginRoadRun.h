#pragma once
// The login road of the client's run, after the start-up has shown the login screen: where the
// login screen serves its components, the player's hand walks them (the account form with the
// default account, the server list's first server, a role); otherwise the run stands in for them
// (the login screen's connection and login request, the first server of the list). Then the game
// server the login answer names, all through the real response parser, request builders and
// socket client, with frames run by the caller. Each routed response, each screen and dialog and
// the exchange on the wire are printed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx::client {

class ClientConsole;
using Print = std::function<void(const std::string& line)>;

class LoginRoadRun {
  public:
    enum class Outcome {
        Running,
        Entered,      // the game manager reached its game phase (and the follow-ups came back)
        Refused,      // the login server answered with a warning
        Unreachable,  // the transport gave up and asked for a relogin
    };

    // The console runs the walk's touches; without one the run stands in for the components.
    LoginRoadRun(std::string user, std::string password, Print print,
                 ClientConsole* console = nullptr);
    // Leaves the parser, the socket client and the dialog queue without this run's observers.
    ~LoginRoadRun();
    LoginRoadRun(const LoginRoadRun&) = delete;
    LoginRoadRun& operator=(const LoginRoadRun&) = delete;

    // The account the walk signs in with, in place of the one it was made with; before Start().
    // It is the one signed in even where the user data folder remembers another (which the login
    // screen would sign in by itself): it replaces the remembered one as the login screen opens.
    void SetAccount(std::string user, std::string password);
    // Before the login screen opens (it connects as it opens): the remembered account squared
    // with the walk's (above; without SetAccount the remembered one is signed in and the login
    // line says so), the transport's account host and the observers that print the exchange.
    void Attach();
    // With the login screen's components: starts the walk over them. Without: connects to the
    // login endpoint in use and sends the login request.
    void Start();
    // A person walks the login screen (the browser's view): the run only watches and prints, and
    // stands in for no component.
    void WatchOnly();
    // Between frames: the walk's next step, when its component shows.
    void OnFrame();
    // The components are walked by hand (the login screen serves them).
    bool Walking() const;
    Outcome State() const;
    // What ended the road, as printed (the warning's text, or the transport's failure).
    const std::string& Reason() const;
    // What to say when the road is still running at its deadline.
    std::string TimeoutReason() const;
    // Whether the frames sent and read are printed (on until turned off; the prompt turns it
    // off, "trace on" back on).
    void SetFrameTrace(bool on);
    // A request that opens a fight (a dungeon point, 158) went out since the entry.
    bool FightAsked() const;
    // What the mirrors hold once entered, one line each.
    std::vector<std::string> Summary() const;

    struct Impl;

  private:
    void TakeRememberedAccount();
    std::shared_ptr<Impl> impl_;
};

}  // namespace qx::client
