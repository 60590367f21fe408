#pragma once
// What the click trigger asks of the tutorial's guide manager, the new-item tags and the widget
// looks. Their owners register these services in QXServices; while one is missing the trigger
// carries on without it.
#include <cstdint>
#include <optional>

#include "engine/Math.h"
#include "framework/QXServices.h"

namespace widgets {
class Sprite;
}

namespace qx {

// The state a function's button is put in.
enum class QXUITriggerState : int32_t {
    Null = -500,
    Normal = 0,
    Hide = -100,
    ShowButDisable = -200,
    GrayButEnable = -300,
    EnableAndHightLight = 100,
};

// Where and how a new-tag badge sits on its button.
struct NewTagInfo {
    int32_t templateId = 0;
    engine::Vector2 tagOffset;
    engine::Vector2 boundsOffset;
    engine::Vector2 boundsSize;
};

struct GuideItem;

// A function button as the tutorial sees it.
class IGuide {
  public:
    virtual ~IGuide() = default;
    virtual int32_t GetFunctionId() = 0;
    virtual void SetState(QXUITriggerState state) = 0;
    virtual void SetGuideItem(const GuideItem* item) = 0;
    virtual void OnActive() = 0;
    virtual void OnTagNew(int32_t num, const std::optional<NewTagInfo>& info) = 0;
};

// The guide manager's button registry and the new-tag manager's click report.
class IGuideButtons : public IService {
  public:
    // Keeps the button under its function id (the last registration wins) and applies a stored
    // function state.
    virtual void regist(IGuide* button) = 0;
    // Drops whatever button is kept under the button's function id.
    virtual void unregist(IGuide* button) = 0;
    // The function behind a button was used: its tag goes when it is flagged to go on click.
    virtual void OnHandle(int32_t functionId) = 0;
};

// The grey look of sprites (the material helpers of the widget toolkit).
class IWidgetLooks : public IService {
  public:
    virtual void SetSpriteGray(widgets::Sprite& sprite, bool gray, bool recursion) = 0;
};

}  // namespace qx
