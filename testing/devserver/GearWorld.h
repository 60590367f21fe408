#pragma once
// The gear feature's part of the dev game server: each role's equipment bag and techniques,
// seeded from world/gear_bag.json and world/gear_techniques.json. Request 164 kind 7 lists the
// bag (answer 325), request 208 kind 0 the techniques (answer 372); operations it does not model
// are refused with a warning and change nothing.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_ArtificeResponse;
class QX8_WuQiAllResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class GearWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kEquipRequest = 164;
    static constexpr int16_t kEquipResponse = 325;
    static constexpr int16_t kTechniqueRequest = 208;
    static constexpr int16_t kTechniqueResponse = 372;
    static constexpr const char* kNotServed = "That is not available yet.";

    GearWorld();
    std::string Name() const override { return "gear"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kEquipRequest, kTechniqueRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

  private:
    struct Role {
        std::shared_ptr<com::tolvo::messages::QX8_WuQiAllResponse> bag;
        std::shared_ptr<com::tolvo::messages::QX8_ArtificeResponse> techniques;
    };
    Role& Of(const std::string& role);

    std::mutex lock_;
    std::shared_ptr<com::tolvo::messages::QX8_WuQiAllResponse> seedBag_;
    std::shared_ptr<com::tolvo::messages::QX8_ArtificeResponse> seedTechniques_;
    std::map<std::string, Role> roles_;
};

}  // namespace qx::devserver
