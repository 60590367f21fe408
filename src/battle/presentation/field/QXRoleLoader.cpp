/*
 * Turns a role id, a role record or a template of stacked models into live roles. The id and
 * record overloads narrow down to the private load, which requests the model and fills in the
 * role's runtime data before calling onFinish. The template overload loads its body by role id,
 * then Stack calls itself from each load's callback, so the models arrive strictly one after
 * another.
 */
#include "battle/presentation/field/QXRoleLoader.h"

#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "staterecords/QXFModelItem.h"

namespace qx::battle::presentation::field {

void QXRoleLoader::Load(int32_t roleId, engine::Transform* parent, OnFinish onFinish,
                        bool isFight) {
    Load(roleId, std::move(onFinish), nullptr, parent, isFight);
}

void QXRoleLoader::Load(int32_t roleId, OnFinish onFinish, Response response,
                        engine::Transform* parent, bool isFight) {
    if (auto data = QXFRoleMgr::Instance().GetItem(roleId)) {
        Load(std::move(data), std::move(onFinish), std::move(response), parent, isFight);
        return;
    }
    // Without a record the role id itself serves as the model id, and the role is set up with null
    // data.
    load(roleId, std::move(onFinish), nullptr, std::move(response), true, parent);
}

void QXRoleLoader::Load(Role data, OnFinish onFinish, Response response, engine::Transform* parent,
                        bool) {
    if (!data) return;
    // Read before the call below, since arguments are evaluated in no fixed order and data may
    // already be moved from.
    const int32_t model = data->get_ModelId();
    load(model, std::move(onFinish), std::move(data), std::move(response), true, parent);
}

void QXRoleLoader::load(int32_t modelId, OnFinish onFinish, Role data, Response response,
                        bool handleBuffer, engine::Transform* parent) {
    // The resource front takes a pooled instance of the template first.
    QXLoader::Load<engine::GameObject>(
        modelId, QXLResType::TemplateRole, engine::Vector3::zero(), engine::Quaternion::identity(),
        parent,
        QXLoader::OnLoaded<engine::GameObject>(
            [onFinish, data, response, handleBuffer](const engine::Ref<engine::GameObject>& go,
                                                     bool error) {
                // A failed load, or an object without a QXFAIRole, ends here and onFinish is not
                // called.
                if (error || !go) return;
                auto role = go->GetComponent<QXFAIRole>();
                if (!role) return;
                auto runtime = role->Data();
                runtime->Host = role;
                runtime->SetData(data);
                runtime->SetResponse(response);
                // Runs after SetData and before onFinish, so the callback sees a role whose buffer
                // is already handled. Stacked models pass handleBuffer as false: they share the
                // body's record, and its buffer would otherwise be handled again for each of them.
                if (handleBuffer && data && data->__isset.buffer && data->get_Buffer())
                    role->HandleBuffer(*data->get_Buffer(), QXFBufferType::Self);
                InvokeGuarded(onFinish, role);
            }),
        {}, kPrority, true, false);
}

void QXRoleLoader::Load(Templete templete, OnFinish onFinish, Response response,
                        engine::Transform* parent, bool isFight) {
    if (!templete || !templete->get_Items() || templete->get_Items()->empty()) return;
    const auto& body = (*templete->get_Items())[0];
    if (!body) return;
    // The body starts as its own "below", because item 1 mounts on it.
    Load(body->get_Id(), OnFinish([templete, onFinish](engine::Ref<QXFAIRole> role) {
             Stack(templete, 1, role, role, onFinish);
         }),
         std::move(response), parent, isFight);
}

void QXRoleLoader::Stack(Templete templete, size_t index, engine::Ref<QXFAIRole> body,
                         engine::Ref<QXFAIRole> below, OnFinish onFinish) {
    const auto& items = *templete->get_Items();
    if (!body || !below) return;
    // The first gap ends the stack: if item 1 has id 0, item 2 is not looked at. With ids 10, 20
    // and 30, model 20 mounts on role 10 and model 30 on model 20; index 3 then ends it and
    // onFinish receives role 10.
    if (index >= items.size() || index > 2 || !items[index] || items[index]->get_Id() <= 0 ||
        !items[index - 1]) {
        InvokeGuarded(onFinish, body);
        return;
    }
    auto mount = below->GetSafePosition(items[index - 1]->get_ChildPosId(), true);
    // Items above the body are loaded by model id, without a look into the role table.
    load(items[index]->get_Id(),
         OnFinish([templete, index, body, below, onFinish](engine::Ref<QXFAIRole> model) {
             // The role below may have been destroyed while this model was loading.
             if (!below) return;
             model->ParentRole = below;
             below->ChildRole = model;
             Stack(templete, index + 1, body, model, onFinish);
         }),
         body->Data()->Data(), nullptr, false, mount.Get());
}

}  // namespace qx::battle::presentation::field
