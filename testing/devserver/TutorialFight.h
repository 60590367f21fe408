#pragma once
// The tutorial's first fight as the loopback game server plays it: the dungeon request that opens
// it (158, kind 2, a fight at a point of the dungeon) is answered with the fight script (231), and
// the client's settlement of that fight (98, kind 11) with its result record (231, respType 11).
// The script is the Thrift binary of one fight record, as the client's content holds it; without
// one, both requests go unanswered. Safe to use from the server's threads.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "testing/devserver/DevServer.h"

namespace com::tolvo::messages {
class RpgFightResponse;
}

namespace qx::devserver {

class TutorialFight {
  public:
    static constexpr int16_t kDungeonRequest = 158;
    static constexpr int16_t kFightRequest = 98;
    static constexpr int16_t kFightResponse = 231;
    static constexpr int8_t kFightAtPoint = 2;
    static constexpr int8_t kSettle = 11;
    static constexpr int8_t kResultRespType = 11;

    // The script as the content build writes it under a built content folder; empty (no fight)
    // when it is not built.
    static std::string BuiltScript(const std::filesystem::path& contentDir);
    // False when the bytes do not read as a fight record; the fight then stays unset.
    bool SetScript(const std::string& record);
    bool HasScript() const;
    // The general id by which the tutorial knows the fight (the dungeon request names it).
    int32_t GeneralId() const;

    // The answer to a request of type 158 or 98: a response frame, or none for a request that is
    // not about this fight. `readable` turns false for a body that does not read.
    std::optional<std::vector<uint8_t>> OnRequest(const ParsedRequest& request, bool& readable);

    // Fights opened and settled, for tests.
    int Opened() const;
    int Settled() const;

  private:
    mutable std::mutex lock_;
    std::string script_;
    std::shared_ptr<com::tolvo::messages::RpgFightResponse> record_;
    int opened_ = 0;
    int settled_ = 0;
};

}  // namespace qx::devserver
