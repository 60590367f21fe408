#pragma once
// The one way battle roles and avatars are made: by role id, by role record or by a composite
// template of up to three stacked models. Loads are asynchronous (at once when the resource front
// has a pooled instance); a model that fails to load ends the load silently.
#include <cstdint>
#include <memory>

#include "base/Callback.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battlerecords/QXFRole.h"
#include "engine/Transform.h"
#include "protocol/FightFriendDataResponse.h"
#include "staterecords/QXFRoleGenerateTemplete.h"

namespace qx::battle::presentation::field {

struct QXRoleLoader {
    using OnFinish = Callback<void(engine::Ref<QXFAIRole>)>;
    using Response = std::shared_ptr<msg::FightFriendDataResponse>;
    using Role = std::shared_ptr<msg::QXFRole>;
    using Templete = std::shared_ptr<msg::QXFRoleGenerateTemplete>;

    static constexpr int32_t kPrority = 50;

    // `isFight` has no effect.
    static void Load(int32_t roleId, engine::Transform* parent, OnFinish onFinish,
                     bool isFight = false);
    // The role table's record of roleId; without one, the model of that id without a record.
    static void Load(int32_t roleId, OnFinish onFinish, Response response = nullptr,
                     engine::Transform* parent = nullptr, bool isFight = false);
    static void Load(Role data, OnFinish onFinish, Response response = nullptr,
                     engine::Transform* parent = nullptr, bool isFight = false);
    // Item 0 is the body (a role id); items 1 and 2, when their id is above 0, are models stacked
    // on the mount point `childPosId` of the item below. onFinish receives the body.
    static void Load(Templete templete, OnFinish onFinish, Response response = nullptr,
                     engine::Transform* parent = nullptr, bool isFight = false);

  private:
    static void load(int32_t modelId, OnFinish onFinish, Role data, Response response,
                     bool handleBuffer, engine::Transform* parent);
    static void Stack(Templete templete, size_t index, engine::Ref<QXFAIRole> body,
                      engine::Ref<QXFAIRole> below, OnFinish onFinish);
};

}  // namespace qx::battle::presentation::field
