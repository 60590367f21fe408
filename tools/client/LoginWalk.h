#pragma once
// The player's hand on the login screen's components: whichever component shows, the walk acts on
// it as a player would, through the prompt's commands (simulated touches and typing): the entry
// component's account button, the account form (user name, password, log in), the server
// component's server list, the first server of the list and "enter", a role when the server has
// several. Each step runs at most once a login; what it does is printed, never the password.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/client/ClientConsole.h"

namespace qx::client {

class LoginWalk {
  public:
    struct Step {
        std::string name;   // as printed
        std::string shows;  // the element whose showing starts the step ("#id", or a prefix
                            // ending in "*": the first active widget whose id starts so)
        std::vector<std::string> commands;  // console lines; "{shown}" is the element found
        std::vector<bool> secret = {};      // per command: printed without its text
        // Besides the element showing, what the step waits for (none: nothing).
        std::function<bool()> ready = nullptr;
    };

    // The login screen's own-account road with this account.
    static std::vector<Step> OwnAccountSteps(const std::string& user, const std::string& password);

    LoginWalk(std::vector<Step> steps, ClientConsole& console, Print print);

    // Between frames: the first step not yet run whose element shows runs. Answers its name, or
    // empty when none ran.
    std::string OnFrame();
    // The steps run so far, in order.
    const std::vector<std::string>& Done() const { return done_; }

    // The element id of the first active widget matching `shows` (see Step), or empty.
    static std::string Shown(const std::string& shows);

  private:
    // Empties the input named "#id" before a walk types into it.
    static void ClearInput(const std::string& target);
    std::vector<Step> steps_;
    std::vector<bool> ran_;
    std::vector<int> seen_;  // frames in a row each step's element has shown
    ClientConsole& console_;
    Print print_;
    std::vector<std::string> done_;
};

}  // namespace qx::client
