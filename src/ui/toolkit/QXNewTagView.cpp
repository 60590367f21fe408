/*
 * Shows a count badge on a button and keeps it at the corner as the button changes size. OnTagNew
 * sets the number and its effects, SetOffset places the badge from the trigger's bounds, and
 * SetWidgets listens for size changes that lead to a delayed SetOffset. Because badges are pooled,
 * the listeners are dropped on the way back to the pool.
 */
#include "ui/toolkit/QXNewTagView.h"

#include <string>

#include "base/Exception.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "rx/MainThreadScheduler.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXUtils.h"
#include "widgets/Sprite.h"

namespace qx {

// A missing element means no glow and gives null; an element without a glow component throws, and
// the callers let that pass up.
INewTagGlow* QXNewTagView::Glow() {
    auto table = RefData();
    if (!table) return nullptr;
    auto element = table->GetEngineElementSceneObject(kGlow);
    if (!element) return nullptr;
    for (const auto& c : element->Components())
        if (auto* glow = dynamic_cast<INewTagGlow*>(c.Get())) return glow;
    throw ArgumentNullException("Value cannot be null.", "ParticleMoveShinny");
}

void QXNewTagView::OnTagNew(int32_t num) {
    auto table = RefData();
    if (num < 1) {
        // Resetting to 0 makes the next positive count differ: 5, 0, 5 sets the text and plays the
        // animation again, while 5, 5 does not.
        tagNum = 0;
        gameObject().SetActive(false);
    } else {
        transform().set_localScale(engine::Vector3(1, 1, 1));
        gameObject().SetActive(true);
        if (num != tagNum) {
            tagNum = num;
            if (table && table->GetEngineElementSceneObject(kBody)) {
                QXRefDataExtension::SetText(*table, kCount,
                                            num <= 99 ? std::to_string(num) : std::string("99+"));
                QXRefDataExtension::StartAnimation(*table, kAnim, true, true, nullptr, 1);
            }
        }
        if (auto* glow = Glow()) glow->OnStartL();
    }
    if (table && table->GetElement<bool>(kShine)) SetShine(num > 0);
    if (table && table->GetEngineElementSceneObject(kDelayed)) {
        engine::Ref<QXNewTagView> self(this);
        rx::MainThreadScheduler::Timer(kDelayedShow, [self] {
            if (!self) return;
            if (auto t = self->RefData())
                if (auto delayed = t->GetEngineElementSceneObject(kDelayed))
                    delayed->SetActive(true);
        });
    }
    // Passes the stored number, so a num of -3 is reported as 0.
    if (QXUtils::IsValid(onUpdate)) onUpdate(tagNum);
}

void QXNewTagView::SetShine(bool on) {
    auto table = RefData();
    IQXRefData* target = nullptr;
    if (table && table->Exist(kShineIcon)) target = table.Get();
    int id = kShineIcon;
    // Without an icon of its own the badge shines the button's icon, which is looked up in the
    // trigger's table under the trigger's own id.
    if (!target && trigger) {
        auto triggerTable = trigger->RefData();
        target = triggerTable.Get();
        id = QXUIEventTrigger::kIcon;
    }
    if (!target) return;
    if (target->GetEngineElement<widgets::Sprite>(id))
        QXRefDataExtension::SetSpriteShinny(*target, id, on);
    else
        QXRefDataExtension::SetTextureShinny(*target, id, on);
}

void QXNewTagView::SetOffset(engine::Ref<QXUIEventTrigger> owner,
                             std::optional<NewTagInfo> tagInfo) {
    trigger = std::move(owner);
    info = std::move(tagInfo);
    SetOffset();
}

void QXNewTagView::SetOffset() {
    if (!IsAlive() || !trigger) return;
    const int32_t frame = engine::Time::frameCount();
    // At most one placement a frame. A call turned away here leaves forceUpdateWidgetBounds as it
    // was for the next.
    if (frame == mFrameCount) return;
    mFrameCount = frame;
    auto table = RefData();
    auto body = table ? table->GetEngineElementTransform(kBody) : engine::Ref<engine::Transform>();
    // Zeroed before measuring, so an earlier offset has no part in the bounds if the badge lies
    // under the trigger.
    if (body) body->set_localPosition(engine::Vector3(0, 0, 0));
    const widgets::Bounds bounds = trigger->GetWidgetBounds(forceUpdateWidgetBounds);
    forceUpdateWidgetBounds = false;
    const engine::Vector3 size = bounds.size();
    const engine::Vector3 centre = bounds.center();
    if (body) {
        auto sizer = table->GetEngineElement<widgets::Widget>(kSize);
        const int w = sizer ? sizer->width() : 0;
        const int h = sizer ? sizer->height() : 0;
        // Puts the badge inside the corner: a 200 by 80 button and a 30 by 20 sizer give x 100 -
        // 15 = 85 and y 40 - 10 = 30, before the centre is added. A tagOffset of 5, 3 makes that
        // 80, 27.
        float x = size.x * 0.5f - static_cast<float>(w / 2);
        float y = size.y * 0.5f - static_cast<float>(h / 2);
        if (info) {
            x -= info->tagOffset.x;
            y -= info->tagOffset.y;
        }
        body->set_localPosition(engine::Vector3(x + centre.x, y + centre.y, centre.z));
    }
    if (table)
        if (auto extents = table->GetEngineElementTransform(kExtents))
            extents->set_localPosition(size * 0.5f);
    if (auto* glow = Glow()) glow->SetBounds(bounds, info);
}

void QXNewTagView::SetWidgets(const std::vector<engine::Ref<widgets::Widget>>& widgets) {
    if (widgets.empty()) return;
    // A badge is reused from the pool for other buttons: it follows only the latest ones.
    Unsubscribe();
    engine::Ref<QXNewTagView> self(this);
    for (const auto& w : widgets) {
        if (!w) continue;
        Subscription s{w, 0, w->width(), w->height()};
        // The index is taken before push_back, so it is the slot this entry will get, and it still
        // holds when the vector grows and moves its entries. For A, null, B the slots are 0 and 1.
        s.id =
            w->AddChangeListener([self, index = subscriptions_.size()](widgets::Widget& changed) {
                if (!self || index >= self->subscriptions_.size()) return;
                auto& sub = self->subscriptions_[index];
                if (changed.width() == sub.width && changed.height() == sub.height) return;
                sub.width = changed.width();
                sub.height = changed.height();
                self->OnWidgetDimensionsChanged();
            });
        subscriptions_.push_back(s);
    }
}

void QXNewTagView::OnWidgetDimensionsChanged() {
    // Set even when a timer is pending, so the coming placement measures afresh. A burst of
    // changes shares one timer.
    forceUpdateWidgetBounds = true;
    if (replacePending_) return;
    replacePending_ = true;
    engine::Ref<QXNewTagView> self(this);
    rx::MainThreadScheduler::Timer(kReplaceDelay, [self] {
        if (!self) return;
        // Cleared first, so a change during the placement can start a new timer.
        self->replacePending_ = false;
        self->SetOffset();
    });
}

void QXNewTagView::Unsubscribe() {
    for (auto& s : subscriptions_)
        if (s.widget) s.widget->RemoveChangeListener(s.id);
    subscriptions_.clear();
}

void QXNewTagView::OnPoolPush() {
    QXRefPoolBehaviour::OnPoolPush();
    Unsubscribe();
}

void QXNewTagView::_OnDestroy() {
    Unsubscribe();
    QXRefPoolBehaviour::_OnDestroy();
}

}  // namespace qx
