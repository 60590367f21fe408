#pragma once
// The new-item badge: a count (a red dot) on the corner of a button, pooled, reached through its
// element table. It follows the size of the button's widgets while it serves that button.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Callback.h"
#include "engine/Math.h"
#include "framework/PoolUnit.h"
#include "ui/framework/QXTriggerSeams.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

namespace qx {

class QXUIEventTrigger;

// The glow that runs around a button's outline, held by a badge's element 10.
class INewTagGlow {
  public:
    virtual ~INewTagGlow() = default;
    virtual void OnStartL() = 0;
    virtual void SetBounds(const widgets::Bounds& bounds,
                           const std::optional<NewTagInfo>& info) = 0;
};

class QXNewTagView : public QXRefPoolBehaviour {
  public:
    static constexpr int32_t DefaultTemplateId = 300200;
    static constexpr int kCount = 1, kAnim = 2, kSize = 3, kBody = 4, kGlow = 10, kExtents = 12,
                         kShine = 20, kShineIcon = 21, kDelayed = 180;
    static constexpr float kDelayedShow = 0.5f;
    static constexpr float kReplaceDelay = 0.05f;

    engine::Ref<QXUIEventTrigger> trigger;
    std::optional<NewTagInfo> info;
    int32_t tagNum = 0;
    Callback<void(int32_t)> onUpdate;
    bool forceUpdateWidgetBounds = false;
    int32_t mFrameCount = -1;

    // Below 1 hides the badge; otherwise shows the count ("99+" above 99).
    void OnTagNew(int32_t num);
    void SetOffset(engine::Ref<QXUIEventTrigger> owner, std::optional<NewTagInfo> tagInfo);
    // Follows size changes of these widgets instead of any it followed before.
    void SetWidgets(const std::vector<engine::Ref<widgets::Widget>>& widgets);
    void BindUpdate(Callback<void(int32_t)> callback) { onUpdate = std::move(callback); }
    // How many widgets the badge follows now.
    size_t Subscriptions() const { return subscriptions_.size(); }

    void OnPoolPush() override;

  protected:
    void _OnDestroy() override;

  private:
    struct Subscription {
        engine::Ref<widgets::Widget> widget;
        int id = 0;
        int width = 0, height = 0;
    };

    void SetOffset();
    void OnWidgetDimensionsChanged();
    void Unsubscribe();
    void SetShine(bool on);
    // Element 10's glow; a template whose element 10 holds none is malformed.
    INewTagGlow* Glow();

    std::vector<Subscription> subscriptions_;
    bool replacePending_ = false;
};

}  // namespace qx
