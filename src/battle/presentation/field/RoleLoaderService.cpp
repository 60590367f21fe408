/*
 * Adapts the static QXRoleLoader to the IQXRoleLoader service interface. Each method wraps the
 * caller's callback with Forward and passes no fight response.
 */
#include "battle/presentation/field/RoleLoaderService.h"

#include <utility>

#include "battle/presentation/field/QXRoleLoader.h"
#include "battlerecords/QXFRole.h"
#include "framework/QXServices.h"
#include "state/tables/JsonRecord.h"

namespace qx::battle::presentation::field {

namespace {
namespace msg = com::tolvo::messages;

// The loader's answer as the interface's.
QXRoleLoader::OnFinish Forward(IQXRoleLoader::OnLoaded onLoaded) {
    // The callback is moved into the closure because loading may finish long after the calling
    // method has returned.
    return QXRoleLoader::OnFinish([onLoaded = std::move(onLoaded)](engine::Ref<QXFAIRole> role) {
        // The caller gets the role by its interface type; a null role is dropped without a call.
        if (role) InvokeGuarded(onLoaded, engine::Ref<IQXFAIRole>(role.Get()));
    });
}
}  // namespace

void RoleLoaderService::Load(int32_t roleId, engine::Transform* parent, OnLoaded onLoaded) {
    QXRoleLoader::Load(roleId, Forward(std::move(onLoaded)), nullptr, parent, false);
}

void RoleLoaderService::LoadRecord(const std::string& roleJson, engine::Transform* parent,
                                   OnLoaded onLoaded) {
    auto record = state::RecordFromJson<msg::QXFRole>(roleJson);
    // Without a record nothing is loaded and onLoaded is not called.
    if (!record) return;
    // The record is used as given, with no look into the role table.
    QXRoleLoader::Load(std::move(record), Forward(std::move(onLoaded)), nullptr, parent, false);
}

void RoleLoaderService::Load(std::shared_ptr<msg::QXFRoleGenerateTemplete> templete,
                             engine::Transform* parent, OnLoaded onLoaded) {
    QXRoleLoader::Load(std::move(templete), Forward(std::move(onLoaded)), nullptr, parent, false);
}

void RegisterRoleLoaderService() {
    auto& services = QXServices::Instance();
    // Keeps a service that was registered earlier, which also makes repeated calls harmless.
    if (!services.GetService<IQXRoleLoader>())
        services.Regist<IQXRoleLoader>(std::make_shared<RoleLoaderService>());
}

}  // namespace qx::battle::presentation::field
