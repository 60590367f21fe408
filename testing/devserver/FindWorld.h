#pragma once
// Where a resource is found, for the loopback game server: request 155 for an item (kind 0) or a
// currency (its type, id 0) answers 316 with the world's sources (world/finds.json, the same for
// every resource) under the kind and id the request named.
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
