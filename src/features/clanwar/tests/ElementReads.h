#pragma once
// What a screen test reads back from an element table: a label's text, whether an element shows,
// a trigger's state.
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "framework/IQXRefData.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Label.h"

namespace qx::features::clanwar::test {

inline std::string Text(IQXRefData& t, int32_t el) {
    auto o = t.GetEngineElementSceneObject(el);
    auto label = o ? o->GetComponentInChildren<widgets::Label>() : engine::Ref<widgets::Label>();
    return label ? label->text() : std::string("<none>");
}
inline bool Shown(IQXRefData& t, int32_t el) {
    auto o = t.GetEngineElementSceneObject(el);
    return o && o->activeInHierarchy();
}
inline QXUITriggerState State(IQXRefData& t, int32_t el) {
    auto o = t.GetEngineElementSceneObject(el);
    auto trigger = o ? o->GetComponent<QXUIEventTrigger>() : engine::Ref<QXUIEventTrigger>();
    return trigger ? trigger->State() : QXUITriggerState::Null;
}

}  // namespace qx::features::clanwar::test
