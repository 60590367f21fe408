/*
 * Runs a column of floating tips, kept oldest first in _list, on objects borrowed from one pool.
 * ShowTip has Push make room and move the tips on show, then takes a pooled object, fills it and
 * animates it. The finish callback of one motion starts the next, and the last fade hands the
 * object back. _OnAwake must have run before: without the pool it makes, no tip appears. A pooled
 * object can return with old tweeners and contents, so taking and filling a tip has to deal with
 * both.
 */
#include "ui/framework/TipsCtrl.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/IQXRefData.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/TipPortraits.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

// A tip from ShowTip that no newer one disturbs lasts 0.15 + 0.3 + 0.2 = 0.65 seconds.
constexpr float kPopTime = 0.15f;
constexpr float kHoldTime = 0.3f;
constexpr float kRiseTime = 0.2f;
constexpr float kPushTime = 0.2f;
constexpr float kPushedFadeTime = 0.6f;

// Starts (or restarts) the tweener of kind Tw on the object from its current value, replacing its
// finish callbacks.
template <class Tw, class V>
Ref<Tw> Begin(GameObject& go, float duration, V to, std::function<void()> onFinished,
              widgets::TweenMethod method = widgets::TweenMethod::Linear) {
    auto tw = go.GetOrAddComponent<Tw>();
    // The start is read from the object, so a restarted motion continues from where the last one
    // stopped; a caller wanting another start sets it on the object first.
    tw->from = tw->value();
    tw->to = to;
    tw->duration = duration;
    tw->delay = 0;
    tw->method = method;
    tw->style = widgets::TweenStyle::Once;
    tw->PlayForward();
    tw->ResetToBeginning();
    // An existing tweener may still hold the callback of its previous use, which would otherwise
    // fire at the end of this motion.
    if (onFinished)
        tw->SetOnFinished(widgets::EventDelegate(std::move(onFinished)));
    else
        tw->RemoveAllOnFinished();
    return tw;
}

void SetAlpha(const Ref<GameObject>& o, float alpha) {
    if (!o) return;
    if (auto w = o->GetComponent<widgets::Widget>()) w->set_alpha(alpha);
}

// Empty when the table, the element or the component is missing, so callers can skip absent parts
// of a template.
template <class W>
Ref<W> ElementOf(const Ref<IQXRefData>& table, int id) {
    if (!table) return {};
    auto o = table->GetEngineElementSceneObject(id);
    return o ? o->GetComponent<W>() : Ref<W>();
}

void SetElementAlpha(const Ref<IQXRefData>& table, int id, float alpha) {
    if (auto w = ElementOf<widgets::Widget>(table, id)) w->set_alpha(alpha);
}

}  // namespace

void TipsCtrl::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("MaxCount", maxCount_);
}

Ref<Transform> TipsCtrl::TipParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kTipParent) : Ref<Transform>();
}

void TipsCtrl::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    auto table = RefData();
    auto source = table ? table->GetEngineElementSceneObject(kTipTemplate) : Ref<GameObject>();
    // The format is saved from the template itself; the copies lose theirs once they are filled.
    if (source)
        if (auto label = source->GetComponentInChildren<widgets::Label>(true))
            textFormat_ = label->text();
    _pool = std::make_unique<SceneObjectPool>(source, this);
    // maxCount_ sizes both the pool and the slots here. Raising it later would lift the limit Push
    // tests without adding slots.
    _pool->PrepareInstanceItem(maxCount_, TipParent());
    // Slot k lies at height 50 * k: with the default 5, slot 1 is at 50 and slot 5 at 250.
    for (int32_t k = maxCount_; k >= 1; --k) yPosDict[k] = 50.0f * static_cast<float>(k);
}

// Removal is immediate so that a Begin right after it adds a fresh tweener instead of picking up
// the old one and its callback.
void TipsCtrl::DeleteTweens(const Ref<GameObject>& tip) {
    if (!tip) return;
    if (auto d = tip->GetComponent<TipDelayTweener>()) engine::DestroyImmediate(d);
    if (auto a = tip->GetComponent<widgets::TweenAlpha>()) engine::DestroyImmediate(a);
    if (auto p = tip->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(p);
}

void TipsCtrl::EndPop(const Ref<GameObject>& tip) {
    // A pop that ends after the tip was pushed up or recycled must not start its hold and rise:
    // that would pull it back to the first slot and cut its slower fade short.
    if (auto s = tip->GetComponent<widgets::TweenScale>()) s->RemoveAllOnFinished();
}

// The tip leaves _list before the pool gets it, so Push cannot move an object that is already
// free. Alpha 0 hides it until Animate shows it again.
void TipsCtrl::Recycle(const Ref<GameObject>& tip) {
    std::erase(_list, tip);
    SetAlpha(tip, 0);
    if (_pool) _pool->PushInstanceItem(tip, TipParent());
}

void TipsCtrl::Push() {
    if (!_pool) return;
    if (static_cast<int32_t>(_list.size()) >= maxCount_ && !_list.empty()) {
        // A copy, not a reference into _list: Recycle erases that entry while still using the tip.
        auto oldest = _list.front();
        DeleteTweens(oldest);
        EndPop(oldest);
        Recycle(oldest);
    }
    const auto n = static_cast<int32_t>(_list.size());
    // The oldest tip gets the highest slot. With three on show, indexes 0, 1 and 2 go to slots 3,
    // 2 and 1, at heights 150, 100 and 50.
    for (int32_t i = 0; i < n; ++i) {
        auto tip = _list[static_cast<size_t>(i)];
        DeleteTweens(tip);
        EndPop(tip);
        const auto slot = yPosDict.find(n - i);
        const float y = slot != yPosDict.end() ? slot->second : 0;
        const float x = tip->transform().localPosition().x;
        Begin<widgets::TweenPosition>(*tip, kPushTime, Vector3(x, y, 0), nullptr);
        // The callback holds a plain this, and the tip's tweener may finish after this component
        // is gone; the expired token tells it to do nothing.
        std::weak_ptr<const void> self = Token();
        // Every further push restarts the fade from the alpha reached so far, with a full 0.6
        // seconds to run.
        Begin<widgets::TweenAlpha>(*tip, kPushedFadeTime, 0.0f, [this, self, tip] {
            if (!self.expired()) Recycle(tip);
        });
    }
}

void TipsCtrl::ShowTip(const FormatArg& data, ShowType showType) {
    Push();
    GeneraterTips(kHoldTime, data, showType);
}

void TipsCtrl::ShowTip(const UIHintItem& data, ShowType showType) {
    Push();
    GeneraterTips(kHoldTime, data, showType);
}

// Called directly, this adds a tip without Push, so nothing makes room or moves. The data is
// written only when showType is Text; otherwise the tip animates with the contents it has.
void TipsCtrl::GeneraterTips(float delayTime, const FormatArg& data, ShowType showType) {
    auto tip = TakeTip();
    if (!tip) return;
    if (showType == ShowType::Text) FillText(tip, data);
    Animate(tip, delayTime);
}

void TipsCtrl::GeneraterTips(float delayTime, const UIHintItem& data, ShowType showType) {
    auto tip = TakeTip();
    if (!tip) return;
    if (showType == ShowType::Hint) FillHint(tip, data);
    Animate(tip, delayTime);
}

Ref<GameObject> TipsCtrl::TakeTip() {
    if (!_pool) return {};
    auto tip = _pool->AcquireInstanceItem(TipParent());
    // Only the scale tweener survives this, and Animate restarts it with a new callback.
    if (tip) DeleteTweens(tip);
    return tip;
}

void TipsCtrl::FillHint(const Ref<GameObject>& tip, const UIHintItem& hint) {
    auto table = tip->GetComponent<IQXRefData>();
    // Show type -1 means a full image and takes precedence over portrait and icon. All three are
    // set first, since a pooled tip may still show the picture of an earlier hint.
    const bool image = hint.get_ShowType() == -1;
    SetElementAlpha(table, kHintIcon, 0);
    SetElementAlpha(table, kHintPortrait, 0);
    SetElementAlpha(table, kHintImage, image ? 1.0f : 0.0f);
    const int32_t icon = hint.get_Icon();
    if (image) {
        // The image widget holds the texture, so the loader can count and release it.
        if (table && QXLoader::Loader())
            QXRefDataExtension::SetTexture(*table, kHintImage, icon, QXLResType::TextureUIImage);
    } else if (icon >= 1) {
        auto generals = QXServices::Instance().GetService<ITipGenerals>();
        // An owned general's id loads a portrait; any other id names a sprite, so icon 12 becomes
        // sprite "12". Ids below 1 show no picture.
        if (generals && generals->IsGeneral(icon)) {
            if (auto portrait = ElementOf<widgets::Sprite>(table, kHintPortrait)) {
                QXGeneralIconLoader::Load(portrait, icon, 0, false);
                portrait->set_alpha(1);
            }
        } else if (auto sprite = ElementOf<widgets::Sprite>(table, kHintIcon)) {
            sprite->set_spriteName(std::to_string(icon));
            sprite->set_alpha(1);
        }
    }
    if (auto label = ElementOf<widgets::Label>(table, kHintLabel))
        label->set_text(hint.get_Message().value_or(""));
}

void TipsCtrl::FillText(const Ref<GameObject>& tip, const FormatArg& data) {
    auto label = tip->GetComponentInChildren<widgets::Label>(true);
    if (!label) return;
    // Every text tip formats the template's text: a pooled tip's label holds whatever the earlier
    // tip (text or hint) left there.
    label->set_text(FormatList(textFormat_, std::span<const FormatArg>(&data, 1)));
}

void TipsCtrl::Animate(const Ref<GameObject>& tip, float delayTime) {
    SetAlpha(tip, 1);
    // The tip joins the list before its pop ends, so a newer tip arriving in that time can push it
    // too.
    _list.push_back(tip);
    // Must come before Begin, which takes the current scale as its start: the pop shrinks the tip
    // from 2 to 1.
    tip->transform().set_localScale(Vector3(2, 2, 2));
    std::weak_ptr<const void> self = Token();
    Begin<widgets::TweenScale>(
        *tip, kPopTime, Vector3::one(),
        [this, self, tip, delayTime] {
            if (self.expired() || !tip) return;
            // This tweener changes nothing; with duration 0 its delay alone is the hold, and its
            // finish starts the rise.
            auto delay = tip->GetOrAddComponent<TipDelayTweener>();
            delay->duration = 0;
            delay->delay = delayTime;
            delay->style = widgets::TweenStyle::Once;
            delay->PlayForward();
            delay->ResetToBeginning();
            delay->SetOnFinished(widgets::EventDelegate([this, self, tip] {
                if (self.expired() || !tip) return;
                const float x = tip->transform().localPosition().x;
                // Fade and rise run for the same 0.2 seconds, and only the fade recycles, so the
                // tip returns to the pool once.
                Begin<widgets::TweenAlpha>(*tip, kRiseTime, 0.0f, [this, self, tip] {
                    if (!self.expired()) Recycle(tip);
                });
                Begin<widgets::TweenPosition>(*tip, kRiseTime, Vector3(x, yPosDict[1], 0), nullptr);
            }));
        },
        widgets::TweenMethod::EaseInOut);
}

void RegisterTipComponents() { engine::ComponentTypes::Register<TipsCtrl>("TipsCtrl"); }

}  // namespace qx
