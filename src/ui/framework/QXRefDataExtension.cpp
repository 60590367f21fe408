/*
 * Carries out a view's reads and writes on its elements, and supplies the tween that moves a
 * slider's value. Nothing is cached between calls: an id is resolved to a component afresh, and
 * what changes lives in that component. Most functions finish their work before they return. The
 * tween starters, the springing slider and the image loads instead leave work running, and their
 * later steps act on component handles taken at the start. Where an id may hold one of two
 * component kinds, the first kind found decides and the second is tried only when the first is
 * absent.
 */
#include "ui/framework/QXRefDataExtension.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "utility/QXShaderHandler.h"
#include "utility/QXWebImage.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/TweenKinds.h"

namespace qx {

using Table = QXRefDataExtension::Table;
using engine::Ref;

namespace {

// Shortens the typed lookup used by most functions below. An empty handle is the normal answer for
// an id without a T, so callers test the result before using it.
template <class T>
Ref<T> At(Table& data, int id) {
    return data.GetEngineElement<T>(id, false);
}

// Rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
int RoundToEven(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// Reuses the slider's tween if it has one, so repeated calls retarget a single tween instead of
// stacking several that fight over the value. That also means finish callbacks from an earlier run
// are still attached on return; SetSliderValue removes them.
Ref<TweenSliderValue> TweenSliderValue::Begin(const Ref<widgets::Slider>& slider, float duration,
                                              float value) {
    if (!slider) return {};
    auto tween = slider->gameObject().GetOrAddComponent<TweenSliderValue>();
    // Starts from what the slider holds now, so a call in the middle of a run goes on from there
    // without a jump. With the slider at 0.3 and a value of 1.4, the tween runs from 0.3 to 1.0.
    tween->from = slider->value();
    tween->to = std::clamp(value, 0.0f, 1.0f);
    tween->duration = duration;
    tween->PlayForward();
    return tween;
}

// Reads the slider itself instead of keeping a copy, so the tween and the bar cannot disagree.
// Without a slider on the object it gives 0.
float TweenSliderValue::value() const {
    auto s = gameObject().GetComponent<widgets::Slider>();
    return s ? s->value() : 0;
}

// The slider is looked up on each write, so a tween whose slider component is gone writes nothing.
void TweenSliderValue::set_value(float v) {
    if (auto s = gameObject().GetComponent<widgets::Slider>()) s->set_value(v);
}

// ---- tween group

Table& QXRefDataExtension::StartAnimation(Table& data, int id, bool ignoreTimeScale, bool reset,
                                          OnFinish callback, float speed) {
    auto group = At<nTweenGroup>(data, id);
    if (!group) return data;
    // Without a callback this line is skipped and the finish callbacks already on the group stay
    // as they are.
    if (callback) group->SetFinish([callback] { InvokeGuarded(callback); });
    // The rewind has to come before the start; after it, it would throw back a group already under
    // way.
    if (reset) group->ResetToBegin();
    group->OnSafeStart(ignoreTimeScale, speed);
    return data;
}

// Both flags are needed: a group that has run to its end is still marked as started, and only
// mFinished tells it from a running one. A missing group counts as not playing.
bool QXRefDataExtension::IsPlayingAnimation(Table& data, int id) {
    auto group = At<nTweenGroup>(data, id);
    return group && group->mStarted && !group->mFinished;
}

Table& QXRefDataExtension::StopAnimation(Table& data, int id, bool reset, bool clear) {
    auto group = At<nTweenGroup>(data, id);
    if (!group) return data;
    // Stopping comes first so that the rewind and the clear act on a group that is no longer
    // running. The rewind precedes the clear because it needs what the group still holds.
    group->StopImmediate();
    if (reset) group->ResetToBegin();
    if (clear) group->Clear();
    return data;
}

Table& QXRefDataExtension::ClearAnimation(Table& data, int id) {
    if (auto group = At<nTweenGroup>(data, id)) group->Clear();
    return data;
}

Table& QXRefDataExtension::ResetAnimation(Table& data, int id, bool clear) {
    auto group = At<nTweenGroup>(data, id);
    if (!group) return data;
    // Unlike StopAnimation, this rewinds without stopping the group first.
    group->ResetToBegin();
    if (clear) group->Clear();
    return data;
}

Table& QXRefDataExtension::TweenChildren(Table& data, int id, nTweenStyle style, float duration,
                                         float delayAddition,
                                         std::optional<engine::Vector3> offset) {
    if (!data.Exist(id)) return data;
    auto t = data.GetEngineElementTransform(id);
    if (!t) return data;
    const int n = t->childCount();
    for (int i = 0; i < n; ++i) {
        engine::Transform& child = *t->GetChild(i);
        engine::GameObject& go = child.gameObject();
        // Each child waits one step longer than the one before. With the default 0.1 step and 0.2
        // duration, children 0, 1 and 2 start at 0, 0.1 and 0.2 seconds, and the third ends at
        // 0.4.
        const float delay = static_cast<float>(i) * delayAddition;
        switch (style) {
            case nTweenStyle::Position: {
                auto sliding = go.GetComponent<widgets::TweenPosition>();
                // A child still sliding in belongs where its slide ends: taken from where it is,
                // a second entry before the first ended would leave it short of its place.
                const engine::Vector3 p =
                    sliding && sliding->enabled() ? sliding->to : child.localPosition();
                // Keeps to one position tween per child, because the check above relies on finding
                // the earlier slide's target in it.
                auto tween = sliding ? sliding : go.AddComponent<widgets::TweenPosition>();
                // A child resting at (10, 50, 0) with no offset given starts from (10, -1950, 0)
                // and slides back to (10, 50, 0).
                const engine::Vector3 start = p + offset.value_or(engine::Vector3(0, -2000, 0));
                // Moved at once, not when the tween begins: a later child would otherwise sit in
                // its final place during its delay and then jump away.
                child.set_localPosition(start);
                tween->from = start;
                tween->to = p;
                tween->delay = delay;
                tween->duration = duration;
                // A reused tween may stand at the end of its last run, so it is put back to the
                // start before it plays again.
                tween->ResetToBeginning();
                tween->PlayForward();
                break;
            }
            case nTweenStyle::Alpha: {
                auto tween = go.GetOrAddComponent<widgets::TweenAlpha>();
                // Made transparent at once so that the child does not show during its delay.
                tween->set_value(0);
                tween->from = 0;
                // The fade ends at 1 whatever the child's alpha was before, so a child that was
                // half transparent comes out fully opaque.
                tween->to = 1;
                tween->delay = delay;
                tween->duration = duration;
                tween->ResetToBeginning();
                tween->PlayForward();
                break;
            }
            case nTweenStyle::Visiable: {
                auto tween = go.GetOrAddComponent<TweenVisiable>();
                go.SetActive(false);
                // Shown at the end; this also lets it run on the hidden child.
                tween->set_value(true);
                // The wait includes the duration, so a child appears when a Position or Alpha
                // entry with the same arguments would have ended. With the defaults, child 2 waits
                // 0.2 + 0.2 = 0.4 seconds.
                tween->delay = duration + delay;
                tween->duration = duration;
                tween->updateTable = true;
                tween->PlayForward();
                break;
            }
            default:
                // The style is the same for all children, so an unhandled one ends the call at the
                // first child with nothing changed.
                return data;
        }
    }
    return data;
}

// ---- click trigger

Table& QXRefDataExtension::SetEventTrigger(Table& data, int id, QXUITriggerState state,
                                           const std::string& text, int32_t spriteId,
                                           int32_t functionId) {
    auto trigger = At<QXUIEventTrigger>(data, id);
    if (!trigger) return data;
    trigger->SetState(state);
    // Empty text, sprite 0 and function 0 mean "leave as it is", so this call cannot clear any of
    // them. SetButtonText, SetButtonSprite and SetButtonFunction pass on whatever they are given.
    // The sprite here goes to the trigger's background call, not to the one SetButtonSprite uses.
    if (!text.empty()) trigger->SetButtonText(text);
    if (spriteId != 0) trigger->SetButtonBackground(spriteId);
    if (functionId != 0) trigger->SetGuid(functionId);
    return data;
}

Table& QXRefDataExtension::SetButtonState(Table& data, int id, QXUITriggerState state) {
    if (auto trigger = At<QXUIEventTrigger>(data, id)) trigger->SetState(state);
    return data;
}

Table& QXRefDataExtension::SetButtonText(Table& data, int id, const std::string& text) {
    if (auto trigger = At<QXUIEventTrigger>(data, id)) trigger->SetButtonText(text);
    return data;
}

Table& QXRefDataExtension::SetButtonSprite(Table& data, int id, int32_t spriteId) {
    if (auto trigger = At<QXUIEventTrigger>(data, id)) trigger->SetButtonSprite(spriteId);
    return data;
}

Table& QXRefDataExtension::SetButtonFunction(Table& data, int id, int32_t functionId) {
    if (auto trigger = At<QXUIEventTrigger>(data, id)) trigger->SetGuid(functionId);
    return data;
}

// Gives 0 without a trigger, the same number SetEventTrigger takes to mean that no function was
// given.
int32_t QXRefDataExtension::GetEventTriggerFunctionId(Table& data, int id) {
    auto trigger = At<QXUIEventTrigger>(data, id);
    return trigger ? trigger->Guid() : 0;
}

Table& QXRefDataExtension::SetEventTriggerArg(Table& data, int id, int32_t arg, int index) {
    if (auto trigger = At<QXUIEventTrigger>(data, id)) trigger->SetEventArg(arg, index);
    return data;
}

// ---- toggle

Table& QXRefDataExtension::SetToggleValue(Table& data, int id, bool val, bool notify,
                                          bool /*force*/) {
    // A toggle or a trigger standing for one: only missing both is missing content.
    if (auto toggle = data.ProbeEngineElement<widgets::Toggle>(id)) {
        toggle->Set(val, notify);
    } else if (auto trigger = At<QXUIEventTrigger>(data, id)) {
        // The notify choice reaches only a real toggle; the trigger's call takes the value alone.
        trigger->SetToggleValue(val);
    }
    return data;
}

bool QXRefDataExtension::GetToggleValue(Table& data, int id) {
    // A toggle that is off answers false right here; the trigger is asked only when there is no
    // toggle at all.
    if (auto toggle = At<widgets::Toggle>(data, id)) return toggle->value();
    auto trigger = At<QXUIEventTrigger>(data, id);
    return trigger && trigger->ToggleValue();
}

// ---- the toolkit's tweeners

Table& QXRefDataExtension::StartTween(Table& data, int id, bool forward, bool resetToBeginning,
                                      OnFinish onFinish) {
    // Asks for the base tweener type, so the caller need not know which kind of tween sits on the
    // element.
    return QXRefList::StartTween<widgets::Tweener>(data, id, nullptr, forward, resetToBeginning,
                                                   std::move(onFinish));
}

Table& QXRefDataExtension::StopTween(Table& data, int id) {
    // Disabling is all that happens: nothing here rewinds the tween or moves it to its end, so the
    // element keeps the value it had reached.
    if (auto tween = At<widgets::Tweener>(data, id)) tween->set_enabled(false);
    return data;
}

// ---- any drawn element

// A widget or a panel: only missing both is missing content.
Table& QXRefDataExtension::SetAlpha(Table& data, int id, float alpha) {
    // If an element carries both a widget and a panel, only the widget's alpha changes. GetAlpha
    // looks in the same order, so it reads back what was set here.
    if (auto w = data.ProbeEngineElement<widgets::Widget>(id)) {
        w->set_alpha(alpha);
    } else if (auto p = At<widgets::Panel>(data, id)) {
        p->alpha = alpha;
    }
    return data;
}

float QXRefDataExtension::GetAlpha(Table& data, int id) {
    if (auto w = data.ProbeEngineElement<widgets::Widget>(id)) return w->alpha();
    if (auto p = At<widgets::Panel>(data, id)) return p->alpha;
    // NaN keeps a missing element apart from a transparent one, whose alpha is 0. It compares
    // unequal even to itself, so callers must test for it with std::isnan.
    return std::numeric_limits<float>::quiet_NaN();
}

Table& QXRefDataExtension::SetPivot(Table& data, int id, widgets::Pivot pivot) {
    if (auto w = At<widgets::Widget>(data, id)) w->set_pivot(pivot);
    return data;
}

widgets::Pivot QXRefDataExtension::GetPivot(Table& data, int id) {
    auto w = At<widgets::Widget>(data, id);
    // Center is also a real pivot, so the result alone does not tell whether a widget was found.
    return w ? w->pivot() : widgets::Pivot::Center;
}

Table& QXRefDataExtension::SetWidth(Table& data, int id, int width) {
    if (auto w = At<widgets::Widget>(data, id)) w->set_width(width);
    return data;
}

Table& QXRefDataExtension::SetHeight(Table& data, int id, int height) {
    if (auto w = At<widgets::Widget>(data, id)) w->set_height(height);
    return data;
}

Table& QXRefDataExtension::SetSize(Table& data, int id, engine::Vector2 size) {
    if (auto w = At<widgets::Widget>(data, id)) {
        // Under the default floating-point rounding mode, a size of (100.5, 101.5) becomes 100 by
        // 102.
        w->set_width(RoundToEven(size.x));
        w->set_height(RoundToEven(size.y));
    }
    return data;
}

int QXRefDataExtension::GetWidth(Table& data, int id) {
    auto w = At<widgets::Widget>(data, id);
    return w ? w->width() : 0;
}

int QXRefDataExtension::GetHeight(Table& data, int id) {
    auto w = At<widgets::Widget>(data, id);
    return w ? w->height() : 0;
}

Table& QXRefDataExtension::SetDepth(Table& data, int id, int depth) {
    auto w = At<widgets::Widget>(data, id);
    // An unchanged depth never reaches the setter, so a view may set it on every refresh for the
    // price of a lookup.
    if (w && w->depth() != depth) w->set_depth(depth);
    return data;
}

int QXRefDataExtension::GetDepth(Table& data, int id) {
    auto w = At<widgets::Widget>(data, id);
    return w ? w->depth() : 0;
}

Table& QXRefDataExtension::SetColor(Table& data, int id, engine::Color c) {
    auto w = At<widgets::Widget>(data, id);
    if (!w) return data;
    const engine::Color& now = w->color();
    const float dr = now.r - c.r, dg = now.g - c.g, db = now.b - c.b, da = now.a - c.a;
    // Small enough to absorb float noise only. A difference of 0.000001 in one channel gives 1e-12
    // and is skipped, while one step of an 8-bit channel (1/255) gives about 1.5e-5 and is
    // applied.
    if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return data;
    w->set_color(c);
    return data;
}

engine::Color QXRefDataExtension::GetColor(Table& data, int id) {
    auto w = At<widgets::Widget>(data, id);
    return w ? w->color() : engine::Color::white();
}

engine::Color QXRefDataExtension::GetDefultColor(Table& data, int id) {
    auto w = At<widgets::Widget>(data, id);
    return w ? w->defaultColor() : engine::Color::white();
}

// ---- label

Table& QXRefDataExtension::SetText(Table& data, int id, const std::string& text, bool onlySetVal) {
    auto label = At<widgets::Label>(data, id);
    if (!label) return data;
    // The plain path skips a label's text listener (an animated counter keeps its own text).
    if (onlySetVal) {
        label->SetTextPlain(text);
    } else {
        label->set_text(text);
    }
    return data;
}

std::string QXRefDataExtension::GetText(Table& data, int id) {
    auto label = At<widgets::Label>(data, id);
    return label ? label->text() : std::string();
}

Table& QXRefDataExtension::SetUILabelEffect(Table& data, int id, widgets::Effect effect) {
    if (auto label = At<widgets::Label>(data, id)) {
        if (label->effectStyle != effect) {
            label->effectStyle = effect;
            // The style is a plain field, so writing it tells the label nothing; without this call
            // the change would not be announced. An unchanged style skips both steps.
            label->MarkAsChanged();
        }
    }
    return data;
}

Table& QXRefDataExtension::ApplyGradientColor(Table& data, int id, bool isApply,
                                              engine::Color color) {
    auto label = At<widgets::Label>(data, id);
    if (!label) return data;
    label->set_applyGradient(isApply);
    // The colour argument counts only when the gradient goes off; while it is on, white is set and
    // the argument is ignored.
    label->set_color(isApply ? engine::Color::white() : color);
    return data;
}

Table& QXRefDataExtension::SetGradientColor(Table& data, int id, engine::Color top,
                                            engine::Color bottom, bool label) {
    // The flag picks which kind is looked up, with no fallback: on an element that has only a
    // sprite, the default of true changes nothing.
    if (label) {
        auto l = At<widgets::Label>(data, id);
        if (!l) return data;
        l->set_applyGradient(true);
        l->set_color(engine::Color::white());
        l->set_gradientTop(top);
        l->set_gradientBottom(bottom);
    } else if (auto sprite = At<widgets::Sprite>(data, id)) {
        // Only the two colours are written; unlike the label branch, nothing here turns a gradient
        // on or resets the main colour.
        sprite->set_gradientTop(top);
        sprite->set_gradientBottom(bottom);
    }
    return data;
}

Table& QXRefDataExtension::SetLabelGray(Table& data, int id, bool isGray) {
    auto label = At<widgets::Label>(data, id);
    if (!label) return data;
    if (isGray) {
        QXWidgetLooks::SetLabelGray(label);
    } else {
        QXWidgetLooks::SetLabelNomal(label);
    }
    return data;
}

// ---- collider

Table& QXRefDataExtension::SetBoxColliderEnable(Table& data, int id, bool isEnable) {
    if (auto collider = At<widgets::BoxCollider>(data, id)) collider->set_enabled(isEnable);
    return data;
}

bool QXRefDataExtension::GetBoxColliderEnable(Table& data, int id) {
    auto collider = At<widgets::BoxCollider>(data, id);
    // False means either no collider or one that is switched off.
    return collider && collider->enabled();
}

// ---- sprite

Table& QXRefDataExtension::SetAtlas(Table& data, int id, engine::Ref<widgets::Atlas> atlas) {
    if (auto sprite = At<widgets::Sprite>(data, id)) sprite->set_atlas(std::move(atlas));
    return data;
}

std::string QXRefDataExtension::GetSpriteName(Table& data, int id) {
    auto sprite = At<widgets::Sprite>(data, id);
    return sprite ? sprite->spriteName() : std::string();
}

Table& QXRefDataExtension::SetSpriteName(Table& data, int id, const std::string& spriteName,
                                         bool makePixelPerfect) {
    auto sprite = At<widgets::Sprite>(data, id);
    if (!sprite) return data;
    // The name "-1" (id -1) is the callers' "no sprite": it clears the picture rather than naming
    // one no atlas has.
    sprite->set_spriteName(spriteName == "-1" ? std::string() : spriteName);
    // Comes after the name is set, so that the size is taken from the new picture and not from the
    // previous one.
    if (makePixelPerfect) sprite->MakePixelPerfect();
    return data;
}

Table& QXRefDataExtension::SetSpriteName(Table& data, int id, int32_t spriteId,
                                         bool makePixelPerfect) {
    // Ids and names share one space, the id in decimal: 1203 becomes "1203", and -1 becomes "-1",
    // which the other overload turns into no picture.
    return SetSpriteName(data, id, std::to_string(spriteId), makePixelPerfect);
}

Table& QXRefDataExtension::SetSpriteAngle(Table& data, int id, engine::Vector2 dir) {
    // Despite its name, dir holds two angles, not a direction: (0, 180) turns the element half
    // round its vertical axis. It replaces the whole local rotation, z included, and works through
    // the transform, so the element needs no sprite.
    if (auto t = data.GetEngineElementTransform(id)) t->set_localEulerAngles({dir.x, dir.y, 0});
    return data;
}

Table& QXRefDataExtension::SetSpriteGray(Table& data, int id, bool gray, bool recursion) {
    if (auto sprite = At<widgets::Sprite>(data, id))
        QXWidgetLooks::SetSpriteGray(sprite, gray, recursion);
    return data;
}

Table& QXRefDataExtension::SetBatchSpriteGray(Table& data, int id, bool gray, bool recursion) {
    auto go = data.GetEngineElementSceneObject(id);
    if (!go) return data;
    // The search starts from the scene object, so the element itself may be a bare container. Each
    // sprite found gets the same treatment as in SetSpriteGray, with recursion passed on.
    for (const auto& sprite : go->GetComponentsInChildren<widgets::Sprite>(true)) {
        QXWidgetLooks::SetSpriteGray(sprite, gray, recursion);
    }
    return data;
}

Table& QXRefDataExtension::SetSpriteShinny(Table& data, int id, bool shinny) {
    if (auto sprite = At<widgets::Sprite>(data, id)) QXWidgetLooks::SetSpriteShinny(sprite, shinny);
    return data;
}

Table& QXRefDataExtension::SetTextureGray(Table& data, int id, bool gray, bool /*half*/,
                                          bool /*etc*/, bool /*mask*/) {
    if (auto widget = At<widgets::Texture>(data, id)) QXWidgetLooks::SetTextureGray(widget, gray);
    return data;
}

Table& QXRefDataExtension::SetTextureShinny(Table& data, int id, bool shinny) {
    if (auto widget = At<widgets::Texture>(data, id))
        QXWidgetLooks::SetTextureShinny(widget, shinny);
    return data;
}

Table& QXRefDataExtension::SetTextureShader(Table& data, int id, int shaderIndex) {
    // The checked at() throws std::out_of_range for an index outside the list. A negative index
    // turns into a huge size_t in the cast and throws as well. The name is looked up before the
    // widget, so a bad index throws even when the element is missing.
    return SetTextureShader(
        data, id,
        std::string(utility::ShaderHandler::ShaderNames.at(static_cast<size_t>(shaderIndex))));
}

Table& QXRefDataExtension::SetTextureShader(Table& data, int id, const std::string& shaderName) {
    auto widget = At<widgets::Texture>(data, id);
    if (!widget) return data;
    // The widget's material rides on its carrier; without a material the shader alone draws it.
    auto shader = utility::ShaderHandler::FindShader(shaderName);
    // The carrier is added when the widget has none, so the shader has somewhere to be kept even
    // before a material exists.
    auto carrier = widget->gameObject().GetOrAddComponent<QXWidgetMaterial>();
    carrier->shader = shader;
    // The material gets the same shader as the carrier, so the two do not disagree about how the
    // widget is drawn.
    if (carrier->material) carrier->material->set_shader(shader);
    widget->MarkAsChanged();
    return data;
}

// ---- texture widget

Table& QXRefDataExtension::SetTexture(Table& data, int id, int32_t imageId, QXLResType resourceType,
                                      OnFinish onFinish, int32_t prority) {
    // An id without a texture widget yields an empty handle, which the overload below turns away
    // before any load starts; onFinish is then dropped.
    return SetTexture(data, At<widgets::Texture>(data, id), imageId, resourceType,
                      std::move(onFinish), prority);
}

Table& QXRefDataExtension::SetTexture(Table& data, const Ref<widgets::Texture>& t, int32_t imageId,
                                      QXLResType resourceType, OnFinish onFinish, int32_t prority) {
    // An id of 0 or below names no picture (an empty slot, an unset record field): such a load
    // could only fail, so skip it, with the failure's outcome (the widget keeps what it shows).
    if (!t || imageId <= 0) return data;
    // The load may finish after this call has returned, when the caller's handle behind the
    // reference t may be gone. The callback therefore captures a handle of its own.
    Ref<widgets::Texture> widget = t;
    QXLoader::Load<engine::Texture2D>(
        imageId, resourceType,
        QXLoader::OnLoaded<engine::Texture2D>(
            [widget, onFinish](const Ref<engine::Texture2D>& texture, bool error) {
                if (error || !texture) return;
                // The widget may have been destroyed while the image was loading, so the test made
                // before the load is repeated here.
                if (!widget) return;
                widget->set_mainTexture(texture);
                // Runs after the texture is in place, so a callback can already work with the new
                // picture, for instance to size the widget.
                if (onFinish) InvokeGuarded(onFinish);
            }),
        Ref<engine::Object>(widget), prority, false, false);
    return data;
}

Table& QXRefDataExtension::SetTexture(Table& data, int id, const Ref<engine::Texture2D>& t) {
    // An empty handle is passed on too, the same call with which SetTextureFromWebImage takes a
    // picture away.
    if (auto widget = At<widgets::Texture>(data, id)) widget->set_mainTexture(t);
    return data;
}

Table& QXRefDataExtension::SetTextureFromWebImage(Table& data, int id, const std::string& imgUrl) {
    auto widget = At<widgets::Texture>(data, id);
    if (!widget) return data;
    // Cleared before the request so that the previous picture is not shown while waiting. If no
    // texture arrives, the widget stays empty.
    widget->set_mainTexture({});
    utility::WebImage::LoadWebImage(
        imgUrl,
        [widget](const Ref<engine::Texture2D>& texture) {
            // Both are checked on arrival: the widget can have been destroyed in the meantime, and
            // an empty texture leaves the widget as it is.
            if (widget && texture) widget->set_mainTexture(texture);
        },
        5);
    return data;
}

// ---- slider and input field

Table& QXRefDataExtension::SetSliderValue(Table& data, int id, float val, bool isSpring,
                                          float duration, OnFinish callback) {
    auto slider = At<widgets::Slider>(data, id);
    if (!slider) return data;
    // The two paths differ in when the callback runs: at the end of the tween here, but before
    // this function returns when the value is set directly.
    if (isSpring) {
        auto tween = TweenSliderValue::Begin(slider, duration, val);
        if (tween) {
            // The tween is shared by successive calls, so a callback left from an earlier one
            // would fire again at the end of this run. They are removed even when no new callback
            // is given.
            tween->RemoveAllOnFinished();
            if (callback) {
                tween->SetOnFinished(widgets::EventDelegate(
                    [callback = std::move(callback)] { InvokeGuarded(callback); }));
            }
            // Begin has just set the tween's start to the slider's current value, so going back to
            // the beginning does not move the bar.
            tween->ResetToBeginning();
        }
        return data;
    }
    slider->set_value(val);
    if (callback) InvokeGuarded(callback);
    return data;
}

float QXRefDataExtension::Ratio(int64_t value, int64_t max, float noMax) {
    // noMax is returned as given, without the clamp: Ratio(5, 0, 1) gives 1, which lets a caller
    // show a full bar when there is no limit.
    if (max <= 0) return noMax;
    // Dividing as double keeps the fraction that integer division would drop: 30 of 120 gives
    // 0.25, not 0. Values outside the range are held at the ends, so 150 of 120 gives 1 and -5 of
    // 100 gives 0.
    return std::clamp(static_cast<float>(static_cast<double>(value) / static_cast<double>(max)),
                      0.f, 1.f);
}

float QXRefDataExtension::GetSliderValue(Table& data, int id) {
    auto slider = At<widgets::Slider>(data, id);
    return slider ? slider->value() : 0;
}

Table& QXRefDataExtension::SetInputValue(Table& data, int id, const std::string& text) {
    if (auto input = At<widgets::Input>(data, id)) input->set_value(text);
    return data;
}

std::string QXRefDataExtension::GetInputValue(Table& data, int id) {
    auto input = At<widgets::Input>(data, id);
    // An empty string can mean an empty field as well as a missing one.
    return input ? input->value() : std::string();
}

}  // namespace qx
