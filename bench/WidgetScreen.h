#pragma once
// The screen the UI and web-display benchmarks time: the same widgets and tweeners for both, so
// their figures compare.
#include <string>
#include <vector>

#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace bench {

// A panel over rows of ten widgets (bare, label, sprite in turn), the first `tweeners` of them
// with a looping position, alpha or colour tweener; built and started before the timing.
class WidgetScreen {
  public:
    WidgetScreen(int widgets, int tweeners) {
        qx::ResetAllStatics();
        root_ = engine::GameObject::Create("Screen");
        root_->AddComponent<widgets::Panel>();
        engine::GameObject* row = nullptr;
        for (int i = 0; i < widgets; ++i) {
            if (i % 10 == 0) {
                auto r = engine::GameObject::Create("Row" + std::to_string(i / 10));
                r->transform().SetParent(&root_->transform(), false);
                row = r.Get();
            }
            auto go = engine::GameObject::Create("W" + std::to_string(i));
            go->transform().SetParent(&row->transform(), false);
            go->transform().set_localPosition(
                {static_cast<float>(i % 10) * 40, -static_cast<float>(i / 10) * 20, 0});
            switch (i % 3) {
                case 0:
                    go->AddComponent<widgets::Widget>()->set_width(40);
                    break;
                case 1:
                    labels.push_back(go->AddComponent<widgets::Label>());
                    labels.back()->set_text("Entry " + std::to_string(i));
                    break;
                default:
                    go->AddComponent<widgets::Sprite>()->set_spriteName("icon");
                    break;
            }
            if (i < tweeners) AddTweener(*go, i);
        }
        engine::Loop::Step(1.0f / 30);  // Awake and Start, outside the timing
    }
    ~WidgetScreen() {
        engine::DestroyImmediate(root_);
        qx::ResetAllStatics();
    }
    std::vector<engine::Ref<widgets::Label>> labels;

  private:
    static void AddTweener(engine::GameObject& go, int i) {
        widgets::Tweener* t = nullptr;
        switch (i % 3) {
            case 0: {
                auto p = go.AddComponent<widgets::TweenPosition>();
                p->from = go.transform().localPosition();
                p->to = p->from + engine::Vector3{0, 10, 0};
                t = p.Get();
                break;
            }
            case 1: {
                auto a = go.AddComponent<widgets::TweenAlpha>();
                a->from = 0.2f;
                t = a.Get();
                break;
            }
            default: {
                auto c = go.AddComponent<widgets::TweenColor>();
                c->to = {1, 0.5f, 0, 1};
                t = c.Get();
                break;
            }
        }
        t->style = widgets::TweenStyle::PingPong;
        t->method = widgets::TweenMethod::EaseInOut;
        t->duration = 0.5f + 0.01f * static_cast<float>(i);
    }
    engine::Ref<engine::GameObject> root_;
};

}  // namespace bench
