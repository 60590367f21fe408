#pragma once
// Scaffolding the widget tests share: a UI root whose event camera sees the UI layer, and a
// scroll view on a clipping panel under it.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace widgets::testsupport {

inline constexpr int kUI = 5;

// A root object on the UI layer with a camera whose touches reach that layer.
inline engine::Ref<engine::GameObject> MakeUIRoot() {
    auto root = engine::GameObject::Create("UIRoot");
    root->set_layer(kUI);
    root->AddComponent<UICamera>()->eventMask = 1 << kUI;
    return root;
}

struct ClippedScroll {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> list;
    engine::Ref<Panel> panel;
    engine::Ref<ScrollView> view;
};

// An object "List" under a new UI root, with a soft-clipping panel of clipSize and a scroll view.
inline ClippedScroll MakeClippedScroll(ScrollMovement movement, engine::Vector2 clipSize) {
    ClippedScroll s;
    s.root = MakeUIRoot();
    s.list = engine::GameObject::Create("List");
    s.list->set_layer(kUI);
    s.list->transform().SetParent(&s.root->transform());
    s.panel = s.list->AddComponent<Panel>();
    s.panel->clipping = Clipping::SoftClip;
    s.panel->clipSize = clipSize;
    s.view = s.list->AddComponent<ScrollView>();
    s.view->movement = movement;
    return s;
}

}  // namespace widgets::testsupport
