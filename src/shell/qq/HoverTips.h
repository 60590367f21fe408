#pragma once
// The award cell of the privilege screens, the tip that opens beside it while the pointer rests
// on it, and the host side of the hover events: a screen or panel that keeps one tip per kind in
// its element table at 300 + kind and shows the one the hovered cell asks for.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/HoverResource.h"
#include "protocol/QX8_ResourceResponse.h"

namespace qx {
class ItemData6;
}

namespace qx::shell::qq {

// The side of the cell on which its tip opens; None shows neither frame.
enum class HoverDir : int32_t { None = 0, Left = 1, Right = 2 };

using HoverResourcePtr = std::shared_ptr<com::tolvo::messages::HoverResource>;
using HoverResourceList = std::vector<HoverResourcePtr>;
using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

// Kinds of tip a cell asks for.
inline constexpr int32_t kHoverNone = 0;
inline constexpr int32_t kHoverModel = 1;
inline constexpr int32_t kHoverItem = 2;
inline constexpr int32_t kHoverText = 3;

int32_t HoverKind(const HoverResourcePtr& r);
// The item detail's description of the award, empty without one.
std::string AwardDescription(const ResourcePtr& resource);

class QQPlayerPropItem : public QXRefBehaviour {
  public:
    static constexpr int kMount = 1;
    // The item cell's count.
    static constexpr int kCellCount = 6;

    HoverResourcePtr Resp;
    // Called instead of the hover events by a cell of the text kind.
    std::function<void(bool)> OnHover;
    HoverDir Dir = HoverDir::None;
    engine::Ref<ItemData6> _item6;
    bool _loading = false;

    void Init(HoverResourcePtr d);
    // Bound by the cell's template to its trigger's hover and press.
    void OnMouseHoverOver();
    void OnMouseHoverOut();
    void OnMousePress();

  private:
    static void Bind(ItemData6& cell, const ResourcePtr& resource);
};

class HoverTipsWidget : public QXRefBehaviour {
  public:
    static constexpr int kLeftFrame = 1;
    static constexpr int kRightFrame = 2;
    static constexpr int kModelMount = 5;
    static constexpr int kAnchorBase = 10;
    static constexpr int kContent = 88;
    // Inside the content block.
    static constexpr int kText = 1;
    static constexpr int kNode = 2;
    static constexpr int32_t kLoadPriority = 50;
    static constexpr const char* kPlaneAnimation = "PlaneAni";

    // Role models by template id; an entry without object while its model loads (or after its
    // load failed).
    std::map<int32_t, engine::Ref<engine::GameObject>> planModelDcit;

    void SetLayout(HoverDir dir);
    void FillData(const HoverResourcePtr& r);
    engine::Ref<IQXRefData> SetText(const std::string& content);
    void SetTextAndItem(const ResourcePtr& content);
    void SetTextAnd3DModel(const ResourcePtr& content, int32_t modelId);
    void SetPosition(engine::Vector3 worldPosition);
    void ShowTipsWidget();
    void HideTipsWidget();

  private:
    void ShowOnly(int32_t modelId);
};

// The host's half of the hover events. Attach registers the two handlers (not resident) and
// hides the tips; Detach removes them. Only attached hosts answer hovers, each with the tips of
// its own table.
class HoverTipHost {
  public:
    static constexpr int kTipBase = 300;
    using HideTips = std::function<void(IQXRefData&)>;

    void Attach(QXBaseRefBehaviour& host, HideTips hide);
    void Detach();
    bool Attached() const { return attached_; }

    // Hides the tips at 301 to 303.
    static void HideKindTips(IQXRefData& table);
    // Hides every tip widget of the table.
    static void HideAllTips(IQXRefData& table);

  private:
    void Over(const InputPtr& in);
    void Out();

    engine::Ref<QXBaseRefBehaviour> host_;
    HideTips hide_;
    GameEventHandler over_, out_;
    bool attached_ = false;
};

}  // namespace qx::shell::qq
