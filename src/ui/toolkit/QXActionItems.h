#pragma once
// Small clickable rows and helpers that feature views share: action rows, the level-up notice
// row, animation delays, article copies and the speech bubble.
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Callback.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefDataBaseExtension.h"

namespace com::tolvo::messages {
class QX8_playerUpdateNotify;
}

namespace qx {

// 1 icon sprite, 2 text, 3 box collider, 4 the text before the dot.
class ActionItem : public QXRefBehaviour {
  public:
    Callback<void(engine::Ref<ActionItem>)> OnItemClick;

    void SetSprite(int32_t sid);
    void SetSprite(const std::string& sid);
    // "Lv.5" shows "Lv" at 4 and "5" at 2; a text without a dot goes to 2 whole.
    void SetText(const std::string& content);
    void RespondState(bool isEnable);
    void OnFunction();
};

// A row bound to a level-up notice: 1 icon texture, 2 description. A tap runs the notice's goto
// list.
class ActionGotoItem : public QXRefBehaviour {
  public:
    using Notify = com::tolvo::messages::QX8_playerUpdateNotify;

    Callback<void(engine::Ref<ActionGotoItem>)> OnClickItem;
    std::shared_ptr<Notify> Response;

    void Init(std::shared_ptr<Notify> d);
    // Nothing before Init.
    void OnFunction();
};

// Element 1 holds the delay of one step.
class AnimationGlueItem : public QXRefBehaviour {
  public:
    using OnDelay = Callback<void(float, engine::Ref<engine::Transform>, const std::any&)>;
    void CalculateDelay(int32_t count, const std::any& data, const OnDelay& onCallBack);
};

// Element 1 is the article template, element 10 where copies go.
class ArticleSurface : public QXRefBehaviour {
  public:
    template <class T>
    engine::Ref<T> LoadArticle() {
        auto data = RefData();
        if (!data) return {};
        return QXRefDataBaseExtension::Instantiate<T>(*data, 10, 1);
    }
};

// A speech bubble: 10 icon sprite, 11 icon background sprite, tween groups by element id.
class BubbleUICtrl : public QXRefBehaviour {
  public:
    void SetIcon(int32_t icon);
    void SetIconBg(int32_t iconBg = 0);
    // From its beginning, on unscaled time, speed 1.
    void EnableAnimation(int32_t animID);
    // Stopped at once, back to its beginning and cleared.
    void DisableAnimation(int32_t animID);
};

}  // namespace qx
