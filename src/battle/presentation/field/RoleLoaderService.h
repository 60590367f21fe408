#pragma once
// The role loader as the UI reaches it (IQXRoleLoader): roles made outside a fight, over
// QXRoleLoader.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/toolkit/QXRoleSeams.h"

namespace qx::battle::presentation::field {

class RoleLoaderService final : public IQXRoleLoader {
  public:
    void Load(int32_t roleId, engine::Transform* parent, OnLoaded onLoaded) override;
    void LoadRecord(const std::string& roleJson, engine::Transform* parent,
                    OnLoaded onLoaded) override;
    void Load(std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> templete,
              engine::Transform* parent, OnLoaded onLoaded) override;
};

// Registers the service unless one is registered.
void RegisterRoleLoaderService();

}  // namespace qx::battle::presentation::field
