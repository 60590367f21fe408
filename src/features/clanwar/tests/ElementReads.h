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

// A disabled trigger draws grey what its own table names as its caption or icon: without either
// it looks as pressable as ever.
inline bool GreysWhenDisabled(IQXRefData& t, int32_t el) {
    auto o = t.GetEngineElementSceneObject(el);
    auto trigger = o ? o->GetComponent<QXUIEventTrigger>() : engine::Ref<QXUIEventTrigger>();
    auto own = trigger ? trigger->RefData() : engine::Ref<IQXRefData>();
    return own && (own->GetEngineElementSceneObject(QXUIEventTrigger::kLabel) ||
                   own->GetEngineElementSceneObject(QXUIEventTrigger::kIcon));
}

}  // namespace qx::features::clanwar::test
