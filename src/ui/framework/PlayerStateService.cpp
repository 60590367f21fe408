/*
 * Serves the views' player reads by passing each call straight to the PlayerMgr singleton; the
 * service holds no fields, so what it answers is whatever the mirror has at that moment. The free
 * functions build the player's figure through the role loader seam and sync the role's buffers
 * from the same mirror. Loading ends in a callback, so both load functions can return before the
 * figure exists, and a load that cannot go ahead ends without calling onLoaded.
 */
#include "ui/framework/PlayerStateService.h"

#include "app/AppSeams.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "state/player/PlayerMgr.h"

namespace qx {

int32_t PlayerStateService::GetAttributeI32(int32_t type) {
    return PlayerMgr::Instance().GetAttributeI32(type);
}

int64_t PlayerStateService::GetAttributeI64(int32_t type) {
    return PlayerMgr::Instance().GetAttributeI64(type);
}

std::string PlayerStateService::GetAttributeString(int32_t type) {
    // An absent string reads as an empty one, so callers cannot tell the two apart.
    return PlayerMgr::Instance().GetAttributeString(type).value_or(std::string());
}

void PlayerStateService::Regist(IPlayerUpdateListener* listener, int32_t type, bool getValueNow) {
    PlayerMgr::Instance().Regist(listener, type, getValueNow);
}

void PlayerStateService::Unregist(IPlayerUpdateListener* listener, int32_t type) {
    PlayerMgr::Instance().Unregist(listener, type);
}

int32_t PlayerStateService::GetAttributeType(int32_t id) {
    return PlayerMgr::Instance().GetAttributeType(id);
}

namespace ui {
void LoadPlayer(engine::Transform* parent, OnPlayerLoaded onLoaded) {
    auto loader = app::Seam<IQXRoleLoader>("player figure load");
    if (!loader) return;
    std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> templete;
    try {
        templete = PlayerMgr::Instance().GetGenerateData();
    } catch (const std::exception& e) {
        // No avatar table: no figure.
        XLogger::LogException(e);
        return;
    }
    // The role is passed on unchecked here, unlike in LoadPlayerNoMount, so onLoaded has to cope
    // with an empty one.
    loader->Load(std::move(templete), parent,
                 IQXRoleLoader::OnLoaded(
                     [onLoaded](engine::Ref<IQXFAIRole> role) { InvokeGuarded(onLoaded, role); }));
}

void LoadPlayerNoMount(engine::Transform* parent, OnPlayerLoaded onLoaded) {
    auto loader = app::Seam<IQXRoleLoader>("player figure load");
    if (!loader) return;
    const int32_t roleId =
        PlayerMgr::Instance().GetAttributeI32(static_cast<int32_t>(PlayerAttribute::player_image));
    // Kept apart from holder, which is empty both when no parent was given and when the parent has
    // since been destroyed; only the second case drops the figure.
    const bool hasParent = parent != nullptr;
    engine::Ref<engine::Transform> holder(parent);
    loader->Load(
        roleId, nullptr,
        IQXRoleLoader::OnLoaded([hasParent, holder, onLoaded](engine::Ref<IQXFAIRole> role) {
            auto obj = RoleObject(role);
            if (!obj) return;
            // The parent went away while the role loaded: nobody is there to hold it.
            if (hasParent && !holder) {
                role->PoolPush();
                return;
            }
            // Placement comes before the callback, so onLoaded sees the figure already under its
            // parent.
            TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()), holder,
                                        true);
            InvokeGuarded(onLoaded, role);
        }));
}

void UpdateBuffer(IQXFAIRole& role) {
    auto& mgr = PlayerMgr::Instance();
    const int32_t equipBuffer = static_cast<int32_t>(PlayerAttribute::equipBuffer);
    // A missing attribute leaves the role's buffers untouched, while a held attribute without a
    // list goes on to HandleBuffer as an empty list.
    if (!mgr.Get(equipBuffer)) return;
    auto ids = mgr.GetAttributeI32List(equipBuffer);
    role.HandleBuffer(ids ? *ids : std::vector<int32_t>(), QXFBufferType::Normal);
}

void RegisterPlayerStateService() {
    auto service = std::make_shared<PlayerStateService>();
    // Each through its own base: the service holds two IService bases.
    QXServices::Instance().Regist<IUIPlayerState>(
        std::static_pointer_cast<IUIPlayerState>(service));
    QXServices::Instance().Regist<IItemCellPlayer>(
        std::static_pointer_cast<IItemCellPlayer>(service));
}
}  // namespace ui

}  // namespace qx
