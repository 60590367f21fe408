/*
 * Carries out the element operations by looking the id up in the table on each call and acting on
 * the object or transform found. Setters skip a missing element and return the same table, so
 * calls can be chained. Getters answer a missing element with false or a zero vector.
 */
#include "framework/QXRefDataBaseExtension.h"

namespace qx {

using Table = QXRefDataBaseExtension::Table;

Table& QXRefDataBaseExtension::SetVisiable(Table& data, int id, bool visiable, bool /*force*/) {
    if (auto obj = data.GetEngineElementSceneObject(id))
        SceneObjectExtension::SetActiveSafe(obj, visiable);
    return data;
}

Table& QXRefDataBaseExtension::SetVisiableX(Table& data, int id, bool visiable) {
    // An id the table does not hold stops here and never reaches the object lookup.
    if (!data.Exist(id)) return data;
    return SetVisiable(data, id, visiable);
}

bool QXRefDataBaseExtension::GetVisiable(Table& data, int id, bool isSelf) {
    auto obj = data.GetEngineElementSceneObject(id);
    if (!obj) return false;
    return SceneObjectExtension::IsShow(obj, isSelf);
}

Table& QXRefDataBaseExtension::SetPosition(Table& data, int id, Vector3 position, bool local) {
    if (auto t = data.GetEngineElementTransform(id))
        TransformExtension::SetPosistion(t, position, local);
    return data;
}

Vector3 QXRefDataBaseExtension::GetPosition(Table& data, int id, bool local) {
    auto t = data.GetEngineElementTransform(id);
    // Zero is also a valid position, so the result alone does not tell a missing element from one
    // at the origin.
    if (!t) return Vector3::zero();
    return local ? t->localPosition() : t->position();
}

Table& QXRefDataBaseExtension::SetScale(Table& data, int id, Vector3 scale) {
    if (auto t = data.GetEngineElementTransform(id)) t->set_localScale(scale);
    return data;
}

Vector3 QXRefDataBaseExtension::GetScale(Table& data, int id, Vector3 /*scale*/) {
    auto t = data.GetEngineElementTransform(id);
    return t ? t->localScale() : Vector3::zero();
}

Table& QXRefDataBaseExtension::SetRenderQueue(Table& data, int id, int renderQ,
                                              bool /*recursion*/) {
    if (auto obj = data.GetEngineElementSceneObject(id))
        SceneObjectExtension::SetRenderQueue(obj, renderQ, false);
    return data;
}

Table& QXRefDataBaseExtension::DestroyChild(Table& data, int id) {
    if (auto t = data.GetEngineElementTransform(id)) TransformExtension::ClearChildren(t);
    return data;
}

Table& QXRefDataBaseExtension::SetChildVisiableNum(Table& data, int id, int num) {
    auto t = data.GetEngineElementTransform(id);
    if (!t) return data;
    // Goes by child index: with five children and num 2, children 0 and 1 are shown and 2 to 4
    // hidden. A num above the child count shows them all and creates none; zero or less hides them
    // all.
    for (int i = 0; i < t->childCount(); ++i) {
        auto child = Ref<GameObject>(&t->GetChild(i)->gameObject());
        if (i < num) {
            SceneObjectExtension::Show(child);
        } else {
            SceneObjectExtension::Hide(child);
        }
    }
    return data;
}

Ref<GameObject> QXRefDataBaseExtension::Instantiate(Table& data, const Ref<Transform>& t,
                                                    int childId) {
    auto templ = data.GetEngineElementSceneObject(childId);
    if (!templ) {
        XLogger::LogWarningFormat("RefData:::Instantiate:::[{0}] is null ", childId);
        return {};
    }
    auto clone = engine::Instantiate(templ);
    // Shown explicitly, so the clone's visibility does not depend on the state of its template.
    SceneObjectExtension::Show(clone);
    TransformExtension::Default(Ref<Transform>(&clone->transform()), t, true);
    return clone;
}

}  // namespace qx
