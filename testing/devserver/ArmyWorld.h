#pragma once
// The army feature's part of the dev game server: each role's formations, seeded from the
// entry's formations. Request 110 kind 0 lists them (answer 251, as the entry always did), kind 1
// saves one formation and answers it back (251 with the saved formation); other kinds are
// refused with a warning and change nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class NewPlayerEmbattleSequenceResponse;
}

namespace qx::devserver {

class ArmyWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kEmbattleRequest = 110;
    static constexpr int16_t kEmbattleResponse = 251;
    static constexpr int8_t kList = 0, kSave = 1;
    static constexpr const char* kNotServed = "That formation request is not served here.";

    std::string Name() const override { return "army"; }
    std::vector<int16_t> RequestTypes() const override { return {kEmbattleRequest}; }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    using Formation = std::shared_ptr<com::tolvo::messages::NewPlayerEmbattleSequenceResponse>;
    // The role's formation of a type as the world holds it now; null when it has none.
    Formation Held(const std::string& role, int32_t type);
    // How many saves the world took.
    int32_t Saves() const;

  private:
    using Formations = std::map<int32_t, Formation>;
    Formations& Of(const std::string& role);

    mutable std::mutex lock_;
    std::map<std::string, Formations> roles_;
    int32_t saves_ = 0;
};

}  // namespace qx::devserver
