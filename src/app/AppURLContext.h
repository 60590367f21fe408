#pragma once
// The endpoint-set choice's view of the game information, the SDK and the constant dictionary.
#include "network/URLMgr.h"

namespace qx {

class AppURLContext final : public IURLContext {
  public:
    static constexpr int32_t VerifyingURLMapId = 500011;
    static constexpr int32_t URLMapId = 500006;

    bool IsVerifingSoftware() const override;
    std::shared_ptr<com::tolvo::messages::QXURLItem> PublisherURL() const override;
    std::shared_ptr<com::tolvo::messages::QXURLItem> PublisherVerifingURL() const override;
    std::optional<int32_t> PublisherURLID(bool verifying) const override;
    int32_t DictionaryURLID(bool verifying) const override;
};

}  // namespace qx
