/*
 * Turns a button's widget events into configured delegate calls and keeps the button known to the
 * tutorial's guide under its function id. On awake the guide base registers the button, then the
 * trigger links its entries to itself and chains onto the toggle and listener callbacks chosen in
 * bindEvents. Input then passes through RunEntries, which plays the sound, runs the matching
 * entries and ends in AfterHandling for the lock and the guide report. Other methods change the
 * look by element id through the reference table, or attach a pooled badge that may arrive after
 * it was asked for.
 */
#include "ui/framework/QXUITrigger.h"

#include <algorithm>
#include <cstdlib>

#include "app/IAudioCtrl.h"
#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"
#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/session/SessionTexts.h"
#include "ui/framework/IQXSceneViewer.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXNewTagView.h"
#include "utility/QXWebImage.h"
#include "widgets/Events.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx {
namespace {

using EventType = QXUIEventTrigger::EventType;

// Looked up at each use, because the owner may register the service late; callers carry on without
// it when it is null.
std::shared_ptr<IGuideButtons> GuideButtons() {
    return QXServices::Instance().GetService<IGuideButtons>();
}

// The two dimensions are optional on their own: a text that yields just a width leaves the height
// as it is.
void SizeFrom(widgets::Widget* widget, const std::string& text) {
    if (!widget) return;
    const auto size = session::ParseSizePair(text);
    if (size.width) widget->set_width(*size.width);
    if (size.height) widget->set_height(*size.height);
}

}  // namespace

// ---- QXGuideNotify ----

void QXGuideNotify::SetGuid(int32_t value) {
    if (value == guid) return;
    if (guid != 0) {
        // Has to run while guid still holds the old id, since the guide drops the button by the id
        // it has at that moment.
        unregistFromGuide();
        if (auto table = RefData()) {
            auto badge = table->GetEngineElementSceneObject(QXUIEventTrigger::kSubLabel);
            // A badge laid out in the template answers to the old function only.
            if (badge && badge->GetComponent<QXNewTagView>()) badge->SetActive(false);
        }
    }
    guid = value;
    // Does nothing for 0, so setting the id to 0 simply takes the button out of the guide.
    registToGuide();
}

// Gives a button without an id the first free one in its scene, counting up from the scene number
// times 1000 plus 1. In a scene object named "12" whose triggers already hold 12001 and 12002 the
// result is 12003. The new id is stored but not registered with the guide here.
void QXGuideNotify::CreateFunctionId() {
    if (guid != 0) return;
    auto* scene = gameObject().GetComponentInParent<IQXSceneViewer>().Get();
    if (!scene) return;
    std::vector<int32_t> taken;
    for (auto& t : scene->FindTriggers()) {
        if (t && t->Guid() != 0) taken.push_back(t->Guid());
    }
    int32_t sceneId = 0;
    if (auto root = scene->GetSceneObject()) {
        const auto name = root->name();
        char* end = nullptr;
        long id = std::strtol(name.c_str(), &end, 10);
        // The whole name has to be a number: "12" gives 12, while "12a" leaves the scene number at
        // 0, so candidates start at 1.
        if (!name.empty() && end == name.c_str() + name.size()) sceneId = static_cast<int32_t>(id);
    }
    int32_t candidate = sceneId * 1000 + 1;
    while (std::find(taken.begin(), taken.end(), candidate) != taken.end()) ++candidate;
    guid = candidate;
}

// The flag, not the pointer, marks the search as done, so a button outside a grid does not search
// its parents again on each activation. The search starts at the parent, which leaves out a grid
// on the button itself.
engine::Ref<widgets::Grid> QXGuideNotify::ParentGrid() {
    if (!gridLooked_) {
        gridLooked_ = true;
        if (auto* parent = transform().parent().Get())
            mGrid = parent->gameObject().GetComponentInParent<widgets::Grid>();
    }
    return mGrid;
}

// Cached like ParentGrid, a fruitless search included.
engine::Ref<widgets::Table> QXGuideNotify::ParentTable() {
    if (!tableLooked_) {
        tableLooked_ = true;
        if (auto* parent = transform().parent().Get())
            mTable = parent->gameObject().GetComponentInParent<widgets::Table>();
    }
    return mTable;
}

void QXGuideNotify::OnActive() {
    auto table = ParentTable();
    if (auto tween = gameObject().GetComponent<widgets::TweenScale>()) {
        // A follow left from an earlier activation ends first, so two callbacks do not reposition
        // the table side by side. The exchange empties the member before Dispose runs.
        if (tableFollow_) std::exchange(tableFollow_, nullptr)->Dispose();
        if (table) {
            // The row grows with the tweener: the table follows it every frame until it ends.
            tableFollow_ = QXTickHelper::Update(
                QXTickHelper::DeltaAction(Token(),
                                          [this, tween, table](float) {
                                              if (table) table->Reposition();
                                              if ((!tween || !tween->enabled()) && tableFollow_) {
                                                  // Taken out of the member before it is disposed, so
                                                  // the next activation finds no finished follow
                                                  // there; the local keeps the handle until Dispose
                                                  // returns.
                                                  auto follow = std::move(tableFollow_);
                                                  follow->Dispose();
                                              }
                                          }),
                static_cast<IDisposableOnDestroy*>(this));
        }
        transform().set_localScale(tween->from);
        tween->ResetToBeginning();
        tween->PlayForward();
    } else if (table) {
        // Without a tween the row has its final size at once, so one reposition is enough.
        table->forceUpdate = true;
        table->RepositionSoon();
    }
    if (auto grid = ParentGrid()) grid->RepositionSoon();
}

void QXGuideNotify::registToGuide() {
    // Id 0 means the button stands for no function, and the guide is not told of it.
    if (guid == 0) return;
    if (auto buttons = GuideButtons()) buttons->regist(this);
}

void QXGuideNotify::unregistFromGuide() {
    if (guid == 0) return;
    if (auto buttons = GuideButtons()) buttons->unregist(this);
}

void QXGuideNotify::SetState(QXUITriggerState state) {
    mState = state;
    // Hide is the one state that makes the object inactive here; greying and disabling are left to
    // the derived trigger.
    gameObject().SetActive(state != QXUITriggerState::Hide);
}

void QXGuideNotify::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    registToGuide();
}

// The check belongs to enabling rather than waking, so a listed button that is switched on again
// goes inactive again. Ids of 0 or less and a missing list leave the button as it is.
void QXGuideNotify::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (guid <= 0 || !SDKInfo::IsVerifingSoftware()) return;
    auto consts = QXServices::Instance().GetService<IConstData>();
    auto hidden = consts ? consts->GetI32List(HiddenInReviewListId) : nullptr;
    if (hidden && std::find(hidden->begin(), hidden->end(), guid) != hidden->end()) {
        gameObject().SetActive(false);
    }
}

void QXGuideNotify::_OnDestroy() {
    // Comes before the base teardown, because the guide was given this object by plain pointer and
    // must let go of it while it is still whole.
    unregistFromGuide();
    QXRefBehaviour::_OnDestroy();
}

void QXGuideNotify::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("guid", guid);
}

// ---- QXUIEventTrigger ----

template <class T>
engine::Ref<T> QXUIEventTrigger::Element(int id) {
    // A missing table, a missing element and an element without the component give the same null,
    // so callers test one result.
    auto table = RefData();
    if (!table) return {};
    auto go = table->GetEngineElementSceneObject(id);
    return go ? go->GetComponent<T>() : engine::Ref<T>();
}

void QXUIEventTrigger::EventTrigger::HandleTrigger(bool changeToggleValue, bool sendToggleEvent) {
    if (changeToggleValue &&
        (type == EventType::OnToggleActive || type == EventType::OnToggleChange)) {
        if (auto toggle = Toggle()) {
            // With the event, the toggle's own change report runs the entries (a toggle already
            // on reports nothing).
            if (sendToggleEvent) {
                // The entries are reached through the toggle's listeners on this path; returning
                // here keeps them from running a second time.
                toggle->Set(true, true);
                return;
            }
            toggle->Set(true, false);
        }
    }
    // Chooses what the delegates receive. No name and arg 0 use the parameters bound in the
    // template, no name and arg 5 pass code 5 in place of them, and a name with arg 5 passes both.
    if (methodName.empty()) {
        QXTriggerDelegate::Execute(
            delegates, arg == 0 ? TriggerCallArgs::Bound() : TriggerCallArgs::Code(arg));
    } else {
        QXTriggerDelegate::Execute(delegates, TriggerCallArgs::NameCode(methodName, arg));
    }
}

// Until Preprocess has set the parent the result is null and nothing is remembered; after that one
// search counts for good, even if it found no toggle.
engine::Ref<widgets::Toggle> QXUIEventTrigger::EventTrigger::Toggle() {
    if (!toggleLooked_ && parent) {
        _toggle = parent->gameObject().GetComponent<widgets::Toggle>();
        toggleLooked_ = true;
    }
    return _toggle;
}

// The first toggle entry decides. Without such an entry, or without a Toggle component on the
// button, the value is false.
bool QXUIEventTrigger::ToggleValue() {
    for (auto& entry : triggers) {
        if (!IsToggleKind(entry.type)) continue;
        auto toggle = entry.Toggle();
        return toggle && toggle->value();
    }
    return false;
}

// Stops after the first toggle entry: entries linked by Preprocess share the one Toggle of this
// button, so going on would set it again.
void QXUIEventTrigger::SetToggleValue(bool value) {
    for (auto& entry : triggers) {
        if (!IsToggleKind(entry.type)) continue;
        if (auto toggle = entry.Toggle()) toggle->Set(value, true);
        return;
    }
}

// Toggle listeners get no argument, so the reporting toggle is read from the static current. The
// listener also fires when the toggle goes off, which the value test filters out.
void QXUIEventTrigger::_onToggleActive() {
    auto current = widgets::Toggle::current();
    if (current && current->value()) HandleTriggers(EventType::OnToggleActive);
}

void QXUIEventTrigger::_onToggleUnactive() {
    auto current = widgets::Toggle::current();
    if (current && !current->value()) HandleTriggers(EventType::OnToggleUnactive);
}

// The path for real input: entries of this one type run and the toggle's value is left alone.
void QXUIEventTrigger::HandleTriggers(EventType type) {
    RunEntries(false, true, std::nullopt, type);
}

// The path for calls from code: no list selects entries of every type, while an empty list selects
// none.
void QXUIEventTrigger::HandleTriggers(bool changeToggleValue, bool sendToggleEvent,
                                      const std::optional<std::vector<EventType>>& eventTypes) {
    RunEntries(changeToggleValue, sendToggleEvent, eventTypes, std::nullopt);
}

void QXUIEventTrigger::RunEntries(bool changeToggleValue, bool sendToggleEvent,
                                  const std::optional<std::vector<EventType>>& eventTypes,
                                  std::optional<EventType> inputType) {
    // A locked or disabled button stops here, ahead of the sound, the handlers and the guide
    // report.
    if (!mEnable || triggers.empty()) return;
    if (audioId >= 1) {
        if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
            audio->Play(audioId, QXAudioType::Sound, false, false);
    }
    // A handler may rebind the button's entries: each entry runs from a copy, and its delegate
    // list (one-shot delegates gone) is written back only while the list kept its shape.
    const size_t count = triggers.size();
    // Both bounds are needed: a handler may shrink the list below count, and entries it appends
    // beyond count do not run in this pass.
    for (size_t i = 0; i < count && i < triggers.size(); ++i) {
        EventTrigger entry = triggers[i];
        bool wanted;
        // None and All do not count as input here, so an entry of either type can be started from
        // code but not by an event.
        if (inputType) {
            wanted = entry.type == *inputType && *inputType != EventType::None &&
                     *inputType != EventType::All;
        } else {
            wanted = !eventTypes || std::find(eventTypes->begin(), eventTypes->end(), entry.type) !=
                                        eventTypes->end();
        }
        // Skipped before HandleTrigger, so an entry with nothing to call does not switch the
        // toggle either.
        if (!wanted || !QXTriggerDelegate::HasValid(entry.delegates)) continue;
        entry.HandleTrigger(changeToggleValue, sendToggleEvent);
        // Without this write-back the one-shot delegates that just ran would still be in the
        // button's own list and run again on the next press.
        if (triggers.size() == count) triggers[i].delegates = std::move(entry.delegates);
    }
    // Comes after the handlers, so the lock does not block entries started from inside a handler,
    // and the guide is told the id the button has by then.
    AfterHandling();
}

void QXUIEventTrigger::AfterHandling() {
    if (lockSelf) {
        mEnable = false;
        auto token = Token();
        // Ignores further presses until kLockFrames frames have passed. The action carries this
        // trigger's token and the wait its owner, because the callback writes to a member through
        // this.
        lock_ = QXTickHelper::Waitfor(QXTickHelper::Action(token, [this] { mEnable = true; }),
                                      kLockFrames, FramePoint::EndOfFrame, this);
    }
    if (guid != 0) {
        if (auto buttons = GuideButtons()) buttons->OnHandle(guid);
    }
}

// The entries find their toggle through this back link, so it has to be set again for entries that
// are put in later.
void QXUIEventTrigger::Preprocess() {
    for (auto& entry : triggers) entry.parent = this;
}

void QXUIEventTrigger::SetEventArg(int32_t arg, int index) {
    // The negative test comes before the cast, which would turn -1 into a huge index. An index
    // outside the list is ignored.
    if (index < 0 || static_cast<size_t>(index) >= triggers.size()) return;
    triggers[static_cast<size_t>(index)].arg = arg;
}

int32_t QXUIEventTrigger::GetEventArg(int index) const {
    // A bad index reads as 0, the same as an entry without an argument.
    if (index < 0 || static_cast<size_t>(index) >= triggers.size()) return 0;
    return triggers[static_cast<size_t>(index)].arg;
}

// Look and reaction are set apart: GrayButEnable is grey but still reacts, ShowButDisable is
// equally grey and does not. Null and unknown values are stored in mState and change nothing else.
void QXUIEventTrigger::SetState(QXUITriggerState state) {
    mState = state;
    switch (state) {
        case QXUITriggerState::Normal:
        case QXUITriggerState::EnableAndHightLight:
            gameObject().SetActive(true);
            mEnable = true;
            SetGray(false);
            break;
        case QXUITriggerState::GrayButEnable:
            gameObject().SetActive(true);
            mEnable = true;
            SetGray(true);
            break;
        case QXUITriggerState::ShowButDisable:
            gameObject().SetActive(true);
            mEnable = false;
            SetGray(true);
            break;
        case QXUITriggerState::Hide:
            // The grey look stays as it was, since the visible states set it themselves when the
            // button comes back.
            gameObject().SetActive(false);
            mEnable = false;
            break;
        default:
            break;
    }
}

void QXUIEventTrigger::SetGray(bool gray) {
    if (auto icon = Element<widgets::Sprite>(kIcon)) {
        if (auto looks = QXServices::Instance().GetService<IWidgetLooks>())
            looks->SetSpriteGray(*icon, gray, false);
    }
    auto label = Element<widgets::Label>(kLabel);
    if (!label) return;
    // The label's own look is saved once, before the first change, so greying twice in a row does
    // not save the grey as the original.
    if (!cachedColor) {
        cacheColor = label->color();
        cacheEffectStyle = label->effectStyle;
        cacheEffectColor = label->effectColor;
        cachedColor = true;
    }
    if (gray) {
        label->effectStyle = widgets::Effect::Outline;
        // The default is filled in just when no grey was chosen, so a colour set beforehand stays
        // in force.
        if (!effectGrayColor) effectGrayColor = engine::Color(0.1176f, 0.1176f, 0.1176f, 1);
        label->effectColor = *effectGrayColor;
        if (!grayColor) grayColor = engine::Color(0.6901f, 0.6901f, 0.6901f, 1);
        label->set_color(*grayColor);
    } else {
        label->set_color(cacheColor);
        label->effectStyle = cacheEffectStyle;
        label->effectColor = cacheEffectColor;
    }
    // The effect fields are assigned directly rather than through setters, so the label is told of
    // the change here.
    label->MarkAsChanged();
}

void QXUIEventTrigger::SetButtonText(const std::string& text) {
    if (auto table = RefData()) QXRefDataExtension::SetText(*table, kLabel, text);
}

void QXUIEventTrigger::SetButtonSprite(int32_t spriteId) {
    if (auto table = RefData()) QXRefDataExtension::SetSpriteName(*table, kIcon, spriteId);
}

// igonrePoint tells which axis to leave alone. From position (5, 7) with the pair 10 and 20, the
// value 2 gives (10, 7), 1 gives (5, 20) and -1 gives (10, 20). Other values, an unreadable text
// or a missing coordinate that is needed leave the button in place; a move sets z to 0.
void QXUIEventTrigger::SetItemOffset(const std::string& itemOffset, int igonrePoint) {
    const auto pair = session::ParsePositionPair(itemOffset);
    if (!pair) return;
    const auto& [x, y] = *pair;
    auto current = transform().localPosition();
    engine::Vector3 next;
    switch (igonrePoint) {
        case 2:
            if (!x) return;
            next = {*x, current.y, 0};
            break;
        case 1:
            if (!y) return;
            next = {current.x, *y, 0};
            break;
        case -1:
            if (!x || !y) return;
            next = {*x, *y, 0};
            break;
        default:
            return;
    }
    transform().set_localPosition(next);
}

// Adds to the present angle, so a second call with 180 turns the icon back to where it faced
// first.
void QXUIEventTrigger::SpriteReverseByY(float yAngle) {
    auto table = RefData();
    auto icon = table ? table->GetEngineElementTransform(kIcon) : engine::Ref<engine::Transform>();
    if (!icon) return;
    auto euler = icon->localEulerAngles();
    euler.y += yAngle;
    icon->set_localEulerAngles(euler);
}

// Lays out a function's button from its configuration: background, text image, offsets, label and
// icon, in that order. A zero bgImg or textImg and an empty funcNameColor leave their part
// unchanged, while an empty funcName makes the label's children transparent.
void QXUIEventTrigger::SetButtonBackground(
    int32_t spriteId, bool makePixelPerfect, int32_t iconType, const std::string& iconSize,
    int32_t bgImg, const std::string& bgImgSize, int32_t textImg, const std::string& itemOffset,
    const std::string& item_childOffset, const std::string& funcNameColor,
    const std::string& funcName, const std::string& webIconUrl) {
    if (bgImg != 0) {
        if (auto bg = Element<widgets::Sprite>(kBackground)) {
            SizeFrom(bg.Get(), bgImgSize);
            bg->set_spriteName(std::to_string(bgImg));
        }
    }
    if (textImg != 0) {
        if (auto textImage = Element<widgets::Sprite>(kTextImage))
            textImage->set_spriteName(std::to_string(textImg));
    }
    // With -1 the button moves just when both coordinates are given.
    SetItemOffset(itemOffset, -1);
    if (auto table = RefData()) {
        for (const auto& child : session::ParseChildOffsets(item_childOffset)) {
            auto element = table->GetEngineElementTransform(child.elementId);
            if (element) element->set_localPosition({child.x, child.y, 0});
        }
    }
    auto label = Element<widgets::Label>(kLabel);
    if (!funcNameColor.empty() && label) {
        const auto colours = session::SplitLabelColours(funcNameColor);
        // Two or more colours make a gradient from the first to the second; a single one is a flat
        // colour, for which a gradient left by an earlier call has to be switched off.
        if (colours.size() >= 2) {
            label->set_applyGradient(true);
            label->set_gradientTop(ColorDict::GetColor(colours[0]));
            label->set_gradientBottom(ColorDict::GetColor(colours[1]));
        } else {
            label->set_applyGradient(false);
            label->set_color(ColorDict::GetColor(colours[0]));
        }
    }
    auto labelObject =
        RefData() ? RefData()->GetEngineElementTransform(kLabel) : engine::Ref<engine::Transform>();
    // Sets the widgets on the label's direct children; the label's own alpha and deeper levels are
    // not written here.
    auto setChildAlpha = [&](float alpha) {
        if (!labelObject) return;
        for (int i = 0; i < labelObject->childCount(); ++i) {
            if (auto w = labelObject->GetChild(i)->gameObject().GetComponent<widgets::Widget>())
                w->set_alpha(alpha);
        }
    };
    if (funcName.empty()) {
        setChildAlpha(0);
    } else {
        const auto split = session::SplitNoticeLabel(funcName);
        if (label) label->set_text(split.main);
        // A name without a second part empties the sub label, so the text of the previous function
        // does not linger.
        if (auto subLabel = Element<widgets::Label>(kSubLabel))
            subLabel->set_text(split.second.value_or(std::string()));
        // Undoes the transparency an earlier call with an empty name may have left.
        setChildAlpha(1);
    }
    switch (iconType) {
        case 2:
            if (auto texture = Element<widgets::Texture>(kIcon)) {
                // RefData() can be dereferenced because Element has just found the texture through
                // it.
                QXRefDataExtension::SetTexture(*RefData(), kIcon, spriteId,
                                               QXLResType::TextureUIImage, nullptr,
                                               QXLoader::DefaultPrority);
                texture->MakePixelPerfect();
                // The width is taken from the full height, so it must be set before the height is
                // halved: a height of 100 gives 50 by 50, while the other order would give a width
                // of 25. A size in iconSize then replaces either value.
                texture->set_width(texture->height() / 2);
                texture->set_height(texture->height() / 2);
                SizeFrom(texture.Get(), iconSize);
            }
            break;
        case 1:
            if (auto texture = Element<widgets::Texture>(kIcon)) {
                SizeFrom(texture.Get(), iconSize);
                QXGeneralIconLoader::LoadTexture(texture, spriteId);
            }
            break;
        default:
            if (auto icon = Element<widgets::Sprite>(kIcon)) {
                icon->set_spriteName(std::to_string(spriteId));
                if (makePixelPerfect) icon->MakePixelPerfect();
            }
            break;
    }
    // Asked for after the local icon has been set, as both go to the same element.
    if (!webIconUrl.empty() && RefData())
        QXRefDataExtension::SetTextureFromWebImage(*RefData(), kIcon, webIconUrl);
}

// Returns the cached bounds unless forced or marked stale. Element -1 is measured first by
// preference, then the icon, and without either the whole button; widgets_ is rebuilt to match the
// choice.
widgets::Bounds QXUIEventTrigger::GetWidgetBounds(bool force) {
    if (!force && !updateBounds) return widgetBounds;
    auto table = RefData();
    engine::Ref<engine::GameObject> element;
    if (table) element = table->GetEngineElementSceneObject(-1);
    if (!element && table) element = table->GetEngineElementSceneObject(kIcon);
    widgets_.clear();
    if (element) {
        // Cleared first, so an element without a widget does not keep the bounds of the previous
        // measurement.
        widgetBounds = {};
        if (auto w = element->GetComponent<widgets::Widget>()) {
            widgets_.push_back(w);
            const engine::Vector3 size{static_cast<float>(w->width()),
                                       static_cast<float>(w->height()), 0};
            const auto pivot = w->pivotOffset();
            // The pivot is the origin of the bounds: a 100 by 40 widget with pivot (0.5, 0.5)
            // reaches from (-50, -20) to (50, 20).
            widgetBounds.min = {-pivot.x * size.x, -pivot.y * size.y, 0};
            widgetBounds.max = widgetBounds.min + size;
        }
    } else {
        for (auto& w : gameObject().GetComponentsInChildren<widgets::Widget>()) {
            if (w->enabled()) widgets_.push_back(w);
        }
        widgetBounds = widgets::CalculateRelativeWidgetBounds(transform(), transform());
    }
    updateBounds = false;
    return widgetBounds;
}

// Measures the whole button anew on each call and neither reads nor refreshes the bounds cached by
// GetWidgetBounds.
engine::Vector2 QXUIEventTrigger::GetSize() {
    auto bounds = widgets::CalculateRelativeWidgetBounds(transform(), transform());
    return {bounds.size().x, bounds.size().y};
}

IQXSceneViewer* QXUIEventTrigger::GetParentScene() {
    return gameObject().GetComponentInParent<IQXSceneViewer>().Get();
}

// Prefers the camera of the parent scene and falls back to the UI camera of this object's layer. A
// failed search is not remembered, so the next call tries again.
engine::Ref<engine::Camera> QXUIEventTrigger::GetCamera() {
    if (mCamera) return mCamera;
    if (auto* scene = GetParentScene()) {
        if (auto ui = scene->GetUICam()) mCamera = ui->gameObject().GetComponent<engine::Camera>();
    }
    if (!mCamera) {
        if (auto ui = widgets::UICamera::ForLayer(gameObject().layer()))
            mCamera = ui->gameObject().GetComponent<engine::Camera>();
    }
    return mCamera;
}

engine::Vector3 QXUIEventTrigger::GetScreenPoint() {
    auto camera = GetCamera();
    if (!camera) {
        XLogger::LogError("Find Camera Error");
        return engine::Vector3::zero();
    }
    return camera->WorldToScreenPoint(transform().position());
}

void QXUIEventTrigger::Focus(std::function<void()> callback) {
    if (auto* scene = GetParentScene()) {
        scene->OnFocus(engine::Ref<engine::GameObject>(&gameObject()), std::move(callback), 0);
    } else if (callback) {
        // Outside a scene there is nothing to focus, but the callback still runs so that a caller
        // waiting for it goes on.
        callback();
    }
}

void QXUIEventTrigger::OnTagNew(int32_t num) {
    OnTagNew(num, {}, {}, {}, QXNewTagView::DefaultTemplateId);
}

void QXUIEventTrigger::OnTagNew(int32_t num, engine::Vector2 tagOffset,
                                engine::Vector2 boundsOffset, engine::Vector2 boundsSize,
                                int32_t templateId) {
    std::optional<NewTagInfo> info;
    // Counts below 1 carry no layout, as there is no badge to place.
    if (num >= 1) info = NewTagInfo{templateId, tagOffset, boundsOffset, boundsSize};
    OnTagNew(num, info);
}

void QXUIEventTrigger::OnTagNew(int32_t num, const std::optional<NewTagInfo>& info) {
    // Stored before anything else, because a badge still on its way reads it on arrival. Asking
    // for 3 and then for 0 before it arrives ends with a badge that is told 0.
    pendingTagNum_ = num;
    if (newTagUI) {
        newTagUI->OnTagNew(num);
        return;
    }
    if (num == 0) return;
    auto table = RefData();
    if (!table) return;
    const int32_t templateId =
        info && info->templateId != 0 ? info->templateId : QXNewTagView::DefaultTemplateId;
    // The callback may run after the button is gone; a Ref lets it notice this and hand the badge
    // back to the pool.
    engine::Ref<QXUIEventTrigger> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnit<QXNewTagView>(
        *table, engine::Ref<engine::Transform>(&transform()), templateId,
        QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<QXNewTagView>)>([self, info](engine::Ref<QXNewTagView> badge) {
            if (!badge) return;
            if (!self) {
                badge->PoolPush();
                return;
            }
            badge->SetOffset(self, info);
            badge->SetWidgets(self->Widgets());
            // The latest count asked for while the badge was on its way.
            badge->OnTagNew(self->pendingTagNum_);
            // Two requests can overlap while newTagUI is still empty. The badge that arrives later
            // stays and the earlier one returns to the pool.
            if (self->newTagUI && self->newTagUI != badge) self->newTagUI->PoolPush();
            self->newTagUI = badge;
        }));
}

void QXUIEventTrigger::ClearQXNewTagView() {
    if (!newTagUI) return;
    newTagUI->PoolPush();
    // Emptied so that the next OnTagNew fetches a badge instead of writing to one the pool may
    // have given to another button.
    newTagUI = {};
}

void QXUIEventTrigger::_OnAwake() {
    // Registration in the base may apply a stored state at once, so SetState has to work before
    // the entries are linked and the listeners bound.
    QXGuideNotify::_OnAwake();
    Preprocess();
    BindListener();
}

// Meant to run once per button: a second call would chain the same handlers again, and one click
// would run the entries twice.
void QXUIEventTrigger::BindListener() {
    if (bindEvents.empty()) return;
    auto self = engine::Ref<QXUIEventTrigger>(this);
    auto has = [this](EventType t) {
        return std::find(bindEvents.begin(), bindEvents.end(), t) != bindEvents.end();
    };
    if (auto toggle = gameObject().GetComponent<widgets::Toggle>()) {
        if (has(EventType::OnToggleActive))
            toggle->listeners.Add([self] {
                if (self) self->_onToggleActive();
            });
        if (has(EventType::OnToggleUnactive))
            toggle->listeners.Add([self] {
                if (self) self->_onToggleUnactive();
            });
        if (has(EventType::OnToggleChange))
            toggle->listeners.Add([self] {
                if (self) self->_onToggleChange();
            });
    }
    auto listener = gameObject().GetComponent<widgets::EventListener>();
    // Toggle events are already bound at this point, so a button without a listener still gets
    // those.
    if (!listener) return;
    // Chained after what the listener already does, and silent once the trigger is gone.
    if (has(EventType::OnPress)) {
        // The old handler is copied into the closure before the assignment replaces it. Binding
        // OnPress also brings the release.
        listener->onPress = [self, prev = listener->onPress](bool down) {
            if (prev) prev(down);
            // Tested after the earlier handler has run, since that handler may have destroyed the
            // button.
            if (self) down ? self->_onPress() : self->_onRelease();
        };
    }
    if (has(EventType::OnClick)) {
        listener->onClickFn = [self, prev = listener->onClickFn] {
            if (prev) prev();
            if (self) self->_onClick();
        };
    }
    if (has(EventType::OnDoubleClick)) {
        listener->onDoubleClick = [self, prev = listener->onDoubleClick] {
            if (prev) prev();
            if (self) self->_onDoubleClick();
        };
    }
    if (has(EventType::OnDrag)) {
        // The distance goes to the earlier handler alone; _onDrag is called without it.
        listener->onDrag = [self, prev = listener->onDrag](engine::Vector2 delta) {
            if (prev) prev(delta);
            if (self) self->_onDrag();
        };
    }
    if (has(EventType::HoverOver)) {
        // Binding HoverOver covers both the pointer entering and leaving.
        listener->onHover = [self, prev = listener->onHover](bool over) {
            if (prev) prev(over);
            if (self) over ? self->_onHoverOver() : self->_onHoverOut();
        };
    }
    if (has(EventType::OnLongPress)) {
        listener->onLongPress = [self, prev = listener->onLongPress] {
            if (prev) prev();
            if (self) self->_onLongPress();
        };
    }
}

void QXUIEventTrigger::VisitFields(engine::FieldVisitor& v) {
    QXGuideNotify::VisitFields(v);
    v.Field("audioId", audioId);
    // An entry's parent link and cached toggle are not template fields; Preprocess and the first
    // Toggle() call supply them.
    v.StructList("triggers", triggers, [](engine::FieldVisitor& e, EventTrigger& t) {
        e.Field("type", t.type);
        QXTriggerDelegate::VisitList(e, "delegates", t.delegates);
        e.Field("methodName", t.methodName);
        e.Field("arg", t.arg);
    });
    v.Field("mEnable", mEnable);
    v.Field("lockSelf", lockSelf);
    v.Field("bindEvents", bindEvents);
}

}  // namespace qx
