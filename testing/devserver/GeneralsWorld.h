#pragma once
// The roster's part of the loopback game server: the captain's generals (world/generals.json),
// listed on the entry's general request and recruited when their soul is complete. Other roles
// get the entry's list as it was.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/QX8_GeneralListResponse.h"
#include "testing/devserver/FeatureWorld.h"

namespace qx::devserver {

class GeneralsWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kGeneralRequest = 107;
    static constexpr int8_t kList = 0, kRecruit = 1;
    static constexpr int32_t kSoulComplete = 2;
    static constexpr const char* kNotRecruitable = "That general cannot be recruited yet.";

    GeneralsWorld();
    std::string Name() const override { return "generals"; }
    std::vector<int16_t> RequestTypes() const override { return {kGeneralRequest}; }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    // The captain's general as the world holds it now; null when it has none of that id.
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> General(int32_t generalId);

  private:
    std::mutex lock_;
    com::tolvo::messages::QX8_GeneralListResponse captain_;
};

}  // namespace qx::devserver
