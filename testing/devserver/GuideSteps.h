#pragma once
// The tutorial progress the loopback game server keeps per account: the step of the latest save
// (operation request 48, sub-command 2) comes back as the latest guide id of the next entry.
// Safe to use from the server's threads.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "testing/devserver/DevServer.h"

namespace qx::devserver {

class GuideSteps {
  public:
    // The sub-command of request 48 that saves a tutorial step.
    static constexpr int8_t kSaveStep = 2;
    static constexpr int16_t kRequestType = 48;

    // Takes a request 48 of the account: a step save is kept, other sub-commands are not about
    // the tutorial. False when the body does not read as the request.
    bool OnRequest(const std::string& account, const ParsedRequest& request);
    // The account starts from this saved step (an account that played before this run).
    void Preset(const std::string& account, int32_t step);
    // The step of the account's latest save; 0 for an account that saved none.
    int32_t Latest(const std::string& account) const;
    // How many saves arrived, for tests that wait for one.
    int Saves() const;

  private:
    mutable std::mutex lock_;
    std::map<std::string, int32_t> latest_;
    int saves_ = 0;
};

}  // namespace qx::devserver
