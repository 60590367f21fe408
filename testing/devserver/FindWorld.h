#pragma once
// Where an item is found, for the loopback game server: request 155 (kind 0) for an item id
// answers 316 with the world's sources (world/finds.json, the same for every item) under the id
// the request named. Another kind is refused with a warning.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_FindResponse;
}

namespace qx::devserver {

class FindWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kFindRequest = 155, kFindAnswer = 316;
    static constexpr int8_t kFindSources = 0;
    static constexpr const char* kFindRefused = "That search is not served here.";

    FindWorld();
    std::string Name() const override { return "finds"; }
    std::vector<int16_t> RequestTypes() const override { return {kFindRequest}; }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

  private:
    using Sources = std::vector<std::shared_ptr<com::tolvo::messages::QX8_FindResponse>>;
    // Read once; only read afterwards, so no lock.
    Sources sources_;
};

}  // namespace qx::devserver
