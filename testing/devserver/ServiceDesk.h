#pragma once
// The customer-service desk of the loopback game server: request 56 lists each account's
// questions with their replies (answer 56), or files a new one (then listed, unanswered). The
// desk starts from the world file's questions for every account. Safe to use from the server's
// threads.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/devserver/DevServer.h"

namespace com::tolvo::messages {
class ServiceProblemResponse;
}

namespace qx::devserver {

class ServiceDesk {
  public:
    static constexpr int16_t kRequestType = 56;
    static constexpr int16_t kListResponse = 56;
    static constexpr int8_t kAsk = 0;
    static constexpr int8_t kList = 1;
    // The warnings the desk answers with (response 27).
    static constexpr const char* kEmptyQuestion = "Type your question first.";
    static constexpr const char* kLongQuestion = "The question is too long.";
    // A question longer than this (bytes) is refused, as the form's own limit would have stopped
    // it.
    static constexpr size_t kMaxQuestion = 600;

    // Reads the world file (a ServiceProblemListResponse as record JSON); throws when it does
    // not read.
    explicit ServiceDesk(const std::string& worldFile);

    struct Answer {
        int16_t type = 0;
        std::string body;
    };
    // The answer to one request 56 of `account`; none for a body that does not read.
    std::optional<Answer> OnRequest(const std::string& account, const ParsedRequest& request);
    // The questions the account has filed or was seeded with, oldest first.
    std::vector<std::shared_ptr<com::tolvo::messages::ServiceProblemResponse>> Questions(
        const std::string& account) const;

  private:
    using List = std::vector<std::shared_ptr<com::tolvo::messages::ServiceProblemResponse>>;
    List& Of(const std::string& account);

    mutable std::mutex lock_;
    List seed_;
    std::map<std::string, List> byAccount_;
};

// The world file of the desk that the dev servers use.
std::string ServiceWorldFile();

}  // namespace qx::devserver
