#include "tools/client/LoginWalk.h"

#include "app/QXGameInfo.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace qx::client {

std::vector<LoginWalk::Step> LoginWalk::OwnAccountSteps(const std::string& user,
                                                        const std::string& password) {
    return {
        {"the platform entry: its game-account button", "#102902", {"press {shown}"}},
        {"the entry component: its account button", "#102002", {"press {shown}"}},
        {"the account form: the user name, the password, log in",
         "#102301",
         {"type #102301 \"" + user + "\"", "type #102302 \"" + password + "\"", "press #102303"},
         {false, true, false}},
        // A remembered account logs in as the server component starts: its list waits for the
        // account's answer.
        {"the server component: its server list",
         "#102103",
         {"press {shown}"},
         {},
         [] { return QXGameInfo::IsLogined().load(); }},
        {"the server list: the first server, enter",
         "#server-*",
         {"press {shown}", "press #102701"}},
        {"the role list: the first role, confirm", "#role-*", {"press {shown}", "press #5012401"}},
    };
}

LoginWalk::LoginWalk(std::vector<Step> steps, ClientConsole& console, Print print)
    : steps_(std::move(steps)),
      ran_(steps_.size(), false),
      seen_(steps_.size(), 0),
      console_(console),
      print_(std::move(print)) {}

std::string LoginWalk::Shown(const std::string& shows) {
    if (shows.empty() || shows.front() != '#') return {};
    const bool prefix = shows.back() == '*';
    const std::string id = shows.substr(1, shows.size() - 1 - (prefix ? 1 : 0));
    for (auto& w : engine::FindObjectsOfType<widgets::Widget>()) {
        if (!w->gameObject().activeInHierarchy()) continue;
        const std::string& own = w->elementId();
        if (prefix ? own.rfind(id, 0) == 0 && own.size() > id.size() : own == id) return "#" + own;
    }
    return {};
}

void LoginWalk::ClearInput(const std::string& target) {
    for (auto& input : engine::FindObjectsOfType<widgets::Input>()) {
        auto& go = input->gameObject();
        auto widget = go.GetComponent<widgets::Widget>();
        if (go.activeInHierarchy() && widget && "#" + widget->elementId() == target)
            input->set_value("");
    }
}

std::string LoginWalk::OnFrame() {
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (ran_[i]) continue;
        const Step& step = steps_[i];
        const std::string shown = Shown(step.shows);
        if (shown.empty() || (step.ready && !step.ready())) {
            seen_[i] = 0;
            continue;
        }
        // A component that just came has not started yet (its start fills its fields): it is
        // acted on once it showed on an earlier frame too and the screen settled.
        if (++seen_[i] < 2) continue;
        console_.Settle();
        ran_[i] = true;
        if (print_) print_("login walk: " + step.name);
        for (size_t c = 0; c < step.commands.size(); ++c) {
            std::string line = step.commands[c];
            if (auto at = line.find("{shown}"); at != std::string::npos) line.replace(at, 7, shown);
            const bool secret = c < step.secret.size() && step.secret[c];
            if (print_) {
                // The text typed stays off the output when it is a secret.
                print_("> " + (secret ? line.substr(0, line.find('"')) + "(hidden)" : line));
            }
            // Typing replaces the field's text, as a player clearing it first would: a form
            // that filled in a remembered value must not get it twice.
            if (line.rfind("type #", 0) == 0) ClearInput(line.substr(5, line.find(' ', 5) - 5));
            console_.RunLine(line);
        }
        done_.push_back(step.name);
        return step.name;
    }
    return {};
}

}  // namespace qx::client
