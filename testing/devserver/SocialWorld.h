#pragma once
// The social feature's part of the dev game server: the channel chat. Every connection that
// entered hears the channels; a line sent with chat 63 comes back to all of them as a 131 batch
// (the sender's echo too), and a scripted second player (Scout) greets the captain on entering.
// Lines the server would refuse (below level 15, empty, longer than 50 UTF-16 units, the
// read-only channel, private lines, which this world does not serve) are answered with a
// warning and reach nobody.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class ChatResponse;
}

namespace qx::devserver {

class SocialWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kChatRequest = 63;
    static constexpr int16_t kChatBatch = 131;
    static constexpr int32_t kScoutId = 90002;
    static constexpr const char* kScoutName = "Scout";
    static constexpr const char* kNotServed = "That chat is not served here.";
    static constexpr const char* kRefused = "That line cannot be sent.";

    std::string Name() const override { return "social"; }
    std::vector<int16_t> RequestTypes() const override { return {kChatRequest}; }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    void OnEntered(const std::string& role, const Reply& reply) override;

    // The scripted player (or anyone) says a line on a channel: every connection hears it.
    void Say(int32_t userId, const std::string& name, int8_t channel, const std::string& text);
    // The lines every connection heard, oldest first.
    std::vector<std::shared_ptr<com::tolvo::messages::ChatResponse>> Heard() const;
    int Connections() const;

  private:
    void Push(const std::shared_ptr<com::tolvo::messages::ChatResponse>& line);

    mutable std::mutex lock_;
    std::vector<std::pair<std::string, Reply>> connections_;
    std::vector<std::shared_ptr<com::tolvo::messages::ChatResponse>> heard_;
    int64_t nextId_ = 1;
};

}  // namespace qx::devserver
