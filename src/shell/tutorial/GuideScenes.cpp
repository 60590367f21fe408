/*
 * Runs a tutorial step on screen, from receiving the step to reporting it finished. SetGuide
 * stores the continuation and the step and then calls Init, where the dialog begins its opening
 * and the pointer screen starts looking for its button. Presses arrive through OnFunction and end
 * in OnNext or OnForceNext, which either hand over to the continuation or finish the step through
 * the host and IAppGuide. Much of the work continues in callbacks of loads, tweens and timers, so
 * these hold a Ref to the screen and test it before touching members. The flags mCallNext,
 * isPlayingAnimation, targetSet_ and guideDataSet_ keep late or repeated callbacks from running a
 * phase twice.
 */
#include "shell/tutorial/GuideScenes.h"

#include <algorithm>
#include <any>
#include <utility>

#include "app/AppSeams.h"
#include "app/IAudioCtrl.h"
#include "app/QXUserInfo.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventManager.h"
#include "shell/tutorial/GuideScreenHost.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/SkeletonFigure.h"
#include "widgets/Widget.h"

namespace qx {

using Ext = QXRefDataExtension;

namespace guidetext {
// The search runs over the message and not over the output, so a role name that itself contains
// the placeholder is not expanded again. For "Hi %&^!" the first match is at 3, "Hi " and the name
// are appended, at becomes 6, and the final append adds "!". A message without the placeholder
// comes back unchanged.
std::string Encode(const std::string& message) {
    const std::string placeholder = RoleNamePlaceholder;
    std::string out;
    std::size_t at = 0;
    while (true) {
        const auto next = message.find(placeholder, at);
        if (next == std::string::npos) break;
        out.append(message, at, next - at);
        out += widgets::EscapeMarkup(QXUserInfo::GameRoleName());
        at = next + placeholder.size();
    }
    out.append(message, at, std::string::npos);
    return out;
}
}  // namespace guidetext

namespace {
// Without an audio service the step goes on silently.
void PlaySound(int32_t id) {
    if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
        audio->Play(id, QXAudioType::Sound, false, false);
}
// Looked up on every use and possibly null, so callers must test the result.
std::shared_ptr<IGuideScreenHost> Host() {
    return QXServices::Instance().GetService<IGuideScreenHost>();
}
}  // namespace

// ---- base

void AbstractGuideScene::SetGuide(const GuideItem& item, std::function<void()> finish) {
    // Stored before _Data because _Data runs Init, and the screen's work must already know whether
    // a continuation takes over at the end.
    onFinish = std::move(finish);
    _Data(item);
}

void AbstractGuideScene::_Data(const GuideItem& item) {
    data = item;
    if (data.AudioId) PlaySound(*data.AudioId);
    if (data.ShowMainUI)
        GameEventManager::Instance().Dispatch(
            GameEventConst::MAINUI_VISIBLE,
            std::make_shared<InputEventParam>(std::vector<std::any>{std::any(true)}));
    // Comes last: the Init overrides read data, and the dialog may show its first line before this
    // call returns.
    Init();
}

bool AbstractGuideScene::IsShowMainUI() {
    return data.ShowMainUI || QXSceneViewerNoneResponse::IsShowMainUI();
}

void AbstractGuideScene::SetLayer(int layer, int level) {
    // Raises level 0 to 1 and leaves higher levels as they are, for example 3 stays 3.
    QXSceneViewerNoneResponse::SetLayer(layer, std::max(level, LowestLevel));
}

void AbstractGuideScene::OnNext() {
    // A press, a timer and an animation end can all arrive here, so the first call wins and later
    // ones do nothing.
    if (mCallNext) return;
    mCallNext = true;
    if (onFinish) {
        // Copied to a local because OnBack closes the screen that owns the member. The
        // continuation runs after the close, so whatever it opens does not meet this screen still
        // on the stack. FinishStep is skipped on this path: ending the step is then up to the
        // continuation.
        auto next = onFinish;
        OnBack();
        next();
        return;
    }
    FinishStep();
}

// Unlike OnNext it does not test mCallNext, but it sets it so that a later OnNext is ignored. The
// continuation runs while the screen is still open, and FinishStep then closes it and reports the
// step.
void AbstractGuideScene::OnForceNext() {
    mCallNext = true;
    if (onFinish) {
        auto next = onFinish;
        next();
    }
    FinishStep();
}

void AbstractGuideScene::FinishStep() {
    // The step is copied because it is still needed after OnBack has closed the screen.
    const GuideItem step = data;
    // Whether another step follows is known before the screen below comes back to the top.
    if (auto host = Host()) host->CheckNextGuide(step, false);
    OnBack();
    // Passes false for checkNext since the successor check was already made above, before the
    // screen closed.
    if (auto guide = app::Seam<IAppGuide>("The end of a guide screen's step"))
        guide->handleGuide(step, false);
}

void AbstractGuideScene::_OnDestroy() { QXSceneViewerNoneResponse::_OnDestroy(); }

// On false onEnd has not been called and will not be, which lets callers run their follow-up
// themselves without running it twice.
bool AbstractGuideScene::PlayGroup(int id, std::function<void()> onEnd) {
    auto table = Table();
    if (!table || !table->GetEngineElement<nTweenGroup>(id, false)) return false;
    engine::Ref<AbstractGuideScene> self(this);
    Ext::StartAnimation(*table, id, true, true,
                        QXRefDataExtension::OnFinish(Token(), [self, onEnd] {
                            if (self && onEnd) onEnd();
                        }));
    return true;
}

void AbstractGuideScene::PlayGroupThen(int id, std::function<void()> then) {
    if (!PlayGroup(id, then) && then) then();
}

// ---- dialog

void GuideDialogScene::Init() {
    auto table = Table();
    if (data.Icon && table) {
        engine::Ref<GuideDialogScene> self(this);
        // The opening waits for the picture's callback, so the dialog does not animate in over an
        // empty background.
        Ext::SetTexture(*table, kPicture, *data.Icon, QXLResType::TextureUIImage,
                        QXRefDataExtension::OnFinish(Token(), [self] {
                            if (self) self->Opening();
                        }));
        return;
    }
    // A step without a picture leaves the full-screen slot empty: nothing of it is drawn.
    if (table) Ext::SetVisiable(*table, kPicture, false);
    Opening();
}

// Each animated step of the dialog goes through here, because isPlayingAnimation is what makes
// OnFunction ignore presses. Without the tween group the follow-up runs synchronously, before
// Animate returns.
void GuideDialogScene::Animate(int id, std::function<void()> then) {
    engine::Ref<GuideDialogScene> self(this);
    isPlayingAnimation = true;
    const bool played = PlayGroup(id, [self, then] {
        if (!self) return;
        // Cleared before the follow-up runs: that may start another Animate, which sets the flag
        // again, and clearing it afterwards would let presses through during the second animation.
        self->isPlayingAnimation = false;
        if (then) then();
    });
    if (played) return;
    isPlayingAnimation = false;
    if (then) then();
}

void GuideDialogScene::Opening() {
    // Blanks both sides first, so text left in the layout does not show while the opening plays.
    if (auto table = Table())
        for (int id : {kLeftName, kLeftText, kRightName, kRightText}) Ext::SetText(*table, id, "");
    engine::Ref<GuideDialogScene> self(this);
    Animate(kOpen, [self] {
        if (self) self->handleDialog();
    });
}

void GuideDialogScene::handleDialog() {
    // A step without lines stops here after the opening; the next press raises dialogIndex to 1,
    // which is past the end, and closes the dialog.
    if (dialogIndex < 0 || static_cast<size_t>(dialogIndex) >= data.DialogContents.size()) return;
    currentDialogItem = data.DialogContents[static_cast<size_t>(dialogIndex)];
    if (currentDialogItem.AudioId) PlaySound(*currentDialogItem.AudioId);
    const int32_t pos = currentDialogItem.Position;
    // A line without a portrait or with a position other than 4 or 5 plays its sound and leaves
    // portraits and texts as they stand.
    if (currentDialogItem.Icon == 0 || (pos != LeftPosition && pos != RightPosition)) return;
    const bool left = pos == LeftPosition;
    const int32_t shown = left ? leftIcon : rightIcon;
    // roleIndex is -1 after the left side spoke, 1 after the right and 0 before anyone has.
    // Example: icon 7 at position 4 loads directly on the left; icon 9 at position 5 then finds
    // roleIndex -1, plays group 17 and loads on the right; icon 7 at position 4 again equals
    // leftIcon, so showDialog runs without a load.
    const bool otherSpokeLast = left ? roleIndex == 1 : roleIndex == -1;
    const auto& sideRole = left ? leftRole : rightRole;
    engine::Ref<GuideDialogScene> self(this);
    if (currentDialogItem.Icon == shown) {
        showDialog(left, true);
    } else if (otherSpokeLast) {
        // The other side steps back; the new portrait comes in without a further change effect.
        Animate(left ? kRightBack : kLeftBack, [self, left] {
            if (self) self->LoadPortrait(left, false);
        });
    } else if (sideRole) {
        // The same side speaks again with another portrait, so the old figure plays its exit
        // before LoadPortrait destroys it.
        Animate(left ? kLeftOut : kRightOut, [self, left] {
            if (self) self->LoadPortrait(left, true);
        });
    } else {
        LoadPortrait(left, true);
    }
}

void GuideDialogScene::LoadPortrait(bool left, bool effect) {
    // A reference to the member, so the reset below clears leftRole or rightRole itself and no
    // handle to the destroyed figure remains.
    auto& role = left ? leftRole : rightRole;
    if (role) engine::Destroy(engine::Ref<engine::Object>(role));
    role = {};
    const int32_t icon = currentDialogItem.Icon;
    engine::Ref<GuideDialogScene> self(this);
    QXLoader::Load<engine::GameObject>(
        icon, QXLResType::Template2DBoneAnimation,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self, left, effect, icon](engine::Ref<engine::GameObject> go, bool error) {
                // The load can outlast the screen. The new object then has no owner and has to be
                // destroyed here, as it is below when the holder is missing.
                if (!self) {
                    if (go) engine::Destroy(engine::Ref<engine::Object>(go));
                    return;
                }
                // A portrait that does not load leaves the screen waiting for the next press.
                if (error || !go) return;
                auto table = self->Table();
                auto holder =
                    table ? table->GetEngineElementTransform(left ? kLeftHolder : kRightHolder)
                          : engine::Ref<engine::Transform>{};
                if (!holder) {
                    engine::Destroy(engine::Ref<engine::Object>(go));
                    return;
                }
                go->transform().SetParent(holder.Get(), false);
                // Loaded after the screen took its layer: drawn by the screen's own camera,
                // not by whichever camera the template's layer belongs to.
                sceneviewer::ProcessLayer(go->transform(), self->gameObject().layer(), nullptr);
                // Resets the local pose so that the holder alone decides where the portrait stands
                // and how large it is.
                go->transform().set_localPosition(engine::Vector3::zero());
                go->transform().set_localRotation(engine::Quaternion::identity());
                go->transform().set_localScale(engine::Vector3::one());
                (left ? self->leftIcon : self->rightIcon) = icon;
                (left ? self->leftRole : self->rightRole) = go;
                // The icon and figure are recorded before the entrance plays, because showDialog
                // tints the figures through leftRole and rightRole.
                self->Animate(left ? kLeftIn : kRightIn, [self, left, effect] {
                    if (self) self->showDialog(left, effect);
                });
            }),
        {}, PortraitPriority);
}

// Brings the speaker forward, dims the other side and then shows the text, either at once or after
// the other side has stepped back.
void GuideDialogScene::showDialog(bool left, bool effect) {
    auto table = Table();
    if (!table) return;
    auto order = [&](int holder, int value) {
        auto go = table->GetEngineElementSceneObject(holder);
        if (!go) return;
        if (auto panel = go->GetComponent<widgets::Panel>()) panel->depth = value;
    };
    order(left ? kLeftHolder : kRightHolder, SpeakingOrder);
    order(left ? kRightHolder : kLeftHolder, 0);
    // The figure's look is drawn by the pictures under it too: they take its colour, or the quiet
    // side would still stand in full colour.
    auto tint = [](const engine::Ref<engine::GameObject>& role, engine::Color c) {
        // The other side has no figure until it has spoken, so a missing one is normal here.
        if (!role) return;
        auto figure = role->GetComponentInChildren<widgets::SkeletonFigure>(true);
        if (!figure) return;
        for (auto& w : figure->gameObject().GetComponentsInChildren<widgets::Widget>(true))
            w->set_color(c);
    };
    const engine::Color lit{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    tint(left ? leftRole : rightRole, lit);
    tint(left ? rightRole : leftRole, grey);
    // roleIndex still names the previous speaker at this point; showContent updates it later, so
    // calling that first would hide the change of side.
    const bool sideChange = left ? roleIndex == 1 : roleIndex == -1;
    // effect is false when handleDialog has already played the other side's step back, which keeps
    // that group from playing twice in a row.
    if (sideChange && effect) {
        engine::Ref<GuideDialogScene> self(this);
        Animate(left ? kRightBack : kLeftBack, [self, left] {
            if (!self) return;
            self->showContent(left);
            self->Animate(left ? kLeftTextIn : kRightTextIn, nullptr);
        });
        return;
    }
    showContent(left);
}

void GuideDialogScene::showContent(bool left) {
    // Set even without a table, since the next line's choice of animation depends on who spoke
    // last.
    roleIndex = left ? -1 : 1;
    auto table = Table();
    if (!table) return;
    Ext::SetText(*table, left ? kLeftName : kRightName,
                 guidetext::Encode(currentDialogItem.RoleName));
    Ext::SetText(*table, left ? kLeftText : kRightText,
                 guidetext::Encode(currentDialogItem.DialogContent));
    // The side that went quiet says nothing more: its old line would lie under the new one.
    Ext::SetText(*table, left ? kRightName : kLeftName, "");
    Ext::SetText(*table, left ? kRightText : kLeftText, "");
}

void GuideDialogScene::OnFunction() {
    // mCallNext covers the time after the closing animation, when isPlayingAnimation is already
    // false again.
    if (isPlayingAnimation || mCallNext) return;
    ++dialogIndex;
    if (static_cast<size_t>(dialogIndex) < data.DialogContents.size()) {
        handleDialog();
        return;
    }
    engine::Ref<GuideDialogScene> self(this);
    Animate(kClose, [self] {
        if (self) self->OnNext();
    });
}

// ---- pointer

const std::vector<QXUIEventTrigger::EventType>& GuideFunctionScene::ValidEventTypes() {
    using E = QXUIEventTrigger::EventType;
    static const std::vector<E> types{E::OnClick,          E::OnPress,       E::OnRelease,
                                      E::OnLongPress,      E::OnDoubleClick, E::OnToggleActive,
                                      E::OnToggleUnactive, E::OnToggleChange};
    return types;
}

// Splits the screen into thirds on each axis, and the table is indexed by column first. On a 900
// by 600 screen the point (700, 100) gives column 2 and row 0, so BR with angle 45. A value
// exactly on a border belongs to the higher third, and points off the screen fall into the outer
// ones.
GuideFunctionScene::Placement GuideFunctionScene::PlaceOf(engine::Vector3 pos, float width,
                                                          float height) {
    auto third = [](float v, float size) { return v < size / 3 ? 0 : v < size - size / 3 ? 1 : 2; };
    const int col = third(pos.x, width);
    const int row = third(pos.y, height);  // 0 lower, 1 middle, 2 upper
    static const Placement table[3][3] = {
        {{ScreenPos::BL, -45}, {ScreenPos::CL, -90}, {ScreenPos::TL, -135}},
        {{ScreenPos::BC, 0}, {ScreenPos::CC, 0}, {ScreenPos::TC, 180}},
        {{ScreenPos::BR, 45}, {ScreenPos::CR, 90}, {ScreenPos::TR, 135}},
    };
    return table[col][row];
}

void GuideFunctionScene::_OnAwake() {
    AbstractGuideScene::_OnAwake();
    // The pointer stays hidden until updateTriggerPosition finds a target with a real size.
    if (auto table = Table())
        QXUtils::SetActiveSafe(table->GetEngineElementSceneObject(kPointerGroup), false);
}

void GuideFunctionScene::SetLayer(int layer, int level) {
    (void)level;
    // The requested level is ignored, so the pointer screen stays at level 14 wherever the stack
    // would put it.
    AbstractGuideScene::SetLayer(layer, PointerLevel);
}

engine::Ref<QXUIEventTrigger> GuideFunctionScene::Registered() const {
    auto host = Host();
    if (!host || data.FunctionId == 0) return {};
    auto* guide = host->GetGuide(data.FunctionId);
    // The cast yields null both when nothing is registered and when the registered guide is not an
    // event trigger; callers treat the two alike.
    return engine::Ref<QXUIEventTrigger>(dynamic_cast<QXUIEventTrigger*>(guide));
}

void GuideFunctionScene::Init() {
    mInited = false;
    // With the button already there, neither the polling nor the timeout below is started.
    if (Registered()) {
        SetTarget();
        return;
    }
    engine::Ref<GuideFunctionScene> self(this);
    // Shared between the action and the stop condition, which must see the same count. Seven
    // checks half a second apart end after about 3.5 seconds, and the last one calls SetTarget
    // even without a button.
    auto checks = std::make_shared<int>(0);
    QXTickHelper::Repeat(
        QXTickHelper::Action(Token(),
                             [self, checks] {
                                 if (!self || self->targetSet_) return;
                                 ++*checks;
                                 if (self->Registered() || *checks >= MaxChecks) self->SetTarget();
                             }),
        CheckEvery, CheckEvery,
        [self, checks] { return !self || self->targetSet_ || *checks >= MaxChecks; }, this, nullptr,
        false);
    // If no target has been placed after 5 seconds, the step is carried on as if the player had
    // pressed, so the tutorial cannot hang on a button that never appears. updateTriggerPosition
    // cancels this once it has a target.
    disposiableNextNotFoundTrigger =
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self] {
                                                       if (self) self->OnFunction(2);
                                                   }),
                              MAX_WAIT_TIME, this, false);
}

void GuideFunctionScene::SetTarget() {
    // Set before the lookup so that the polling stops whether or not a button is found.
    targetSet_ = true;
    targetTrigger = Registered();
    engine::Ref<GuideFunctionScene> self(this);
    if (!targetTrigger) {
        // One more look half a second later; if that fails too, the timeout started in Init ends
        // the wait.
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self] {
                                                       if (!self || self->targetTrigger) return;
                                                       if (self->Registered()) self->SetTarget();
                                                   }),
                              CheckEvery, this, false);
        return;
    }
    targetTrigger->SetGuideItem(&data);
    targetTrigger->LinkGuide();
    targetTrigger->Focus([self] {
        if (self) self->InitGuideData();
    });
    // In case the focus never calls back.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self] {
                                                   if (self) self->InitGuideData();
                                               }),
                          FocusFallback, this, false);
}

void GuideFunctionScene::InitGuideData() {
    // Both the focus callback and its fallback timer lead here, and a second pass would start the
    // position and sound timers again.
    if (guideDataSet_) return;
    guideDataSet_ = true;
    mInited = true;
    if (auto table = Table()) {
        auto label = table->GetEngineElementSceneObject(kLabel);
        if (!data.message.empty()) {
            QXUtils::SetActiveSafe(label, true);
            Ext::SetText(*table, kLabel, guidetext::Encode(data.message));
        } else {
            QXUtils::SetActiveSafe(label, false);
        }
    }
    engine::Ref<GuideFunctionScene> self(this);
    // Repeated at the end of the frame so that the frame and pointer follow a button that moves or
    // changes size.
    QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                              [self] {
                                                  if (self) self->updateTriggerPosition();
                                              }),
                         1, this, FramePoint::EndOfFrame);
    QXTickHelper::Repeat(QXTickHelper::Action(Token(), [] { PlaySound(PointerSound); }), SoundDelay,
                         SoundEvery, this);
}

void GuideFunctionScene::updateTriggerPosition() {
    if (!targetTrigger) return;
    // Cancelled as soon as a target exists, even one without a size yet; from then on the step
    // waits for the player.
    if (disposiableNextNotFoundTrigger) {
        disposiableNextNotFoundTrigger->Dispose();
        disposiableNextNotFoundTrigger.reset();
    }
    auto table = Table();
    if (!table) return;
    auto group = table->GetEngineElementSceneObject(kPointerGroup);
    const auto size = targetTrigger->GetWidgetBounds(true).size();
    // A button without a size cannot be framed. It is activated and focused again on each pass,
    // with the pointer hidden, until it has one.
    if (size.x <= 0 || size.y <= 0) {
        targetTrigger->OnActive();
        targetTrigger->Focus(nullptr);
        QXUtils::SetActiveSafe(group, false);
        return;
    }
    QXUtils::SetActiveSafe(group, true);
    // Activates the target once when it first has a size, not on every update.
    if (!actived) {
        actived = true;
        targetTrigger->OnActive();
    }
    // The fraction is dropped before the comparison: 81.9 becomes 81 and is kept, while 80.9
    // becomes 80 and 50 stays 50, and both give 80. The frame is therefore never smaller than 80
    // on a side.
    auto side = [](float v) {
        const int n = static_cast<int>(v);
        return n < MinFrameSide ? FrameSide : n;
    };
    Ext::SetWidth(*table, kFrame, side(size.x));
    Ext::SetHeight(*table, kFrame, side(size.y));
    screenPos = targetTrigger->GetScreenPoint();
    if (auto frame = table->GetEngineElementTransform(kFrame)) {
        if (auto camera = _Camera()) frame->set_position(camera->ScreenToWorldPoint(screenPos));
        // The conversion from screen to world leaves a depth of its own, so z is set back to 0 to
        // keep the frame in the plane of its parent.
        auto local = frame->localPosition();
        local.z = 0;
        frame->set_localPosition(local);
    }
    const auto place = PlaceOf(screenPos, static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height()));
    if (auto pointer = table->GetEngineElementTransform(kPointer))
        pointer->set_localEulerAngles({0, 0, place.angle});
    // Takes the opposite angle, for example -45 against the pointer's 45, so that the turn cancels
    // out for a label placed under the pointer.
    if (auto label = table->GetEngineElementTransform(kLabel))
        label->set_localEulerAngles({0, 0, -place.angle});
}

void GuideFunctionScene::OnFunction(int32_t keyCode) {
    if (keyCode == 1) {
        auto table = Table();
        if (!table) return;
        auto hint = table->GetEngineElementSceneObject(kHint);
        QXUtils::SetActiveSafe(hint, true);
        engine::Ref<GuideFunctionScene> self(this);
        PlayGroup(kHintGroup, [self] {
            if (!self) return;
            if (auto t = self->Table())
                QXUtils::SetActiveSafe(t->GetEngineElementSceneObject(kHint), false);
        });
        return;
    }
    // Other key codes do nothing.
    if (keyCode != 2) return;
    // The target and, further down, the goto command are copied to locals, because OnNext closes
    // this screen and its members should not be relied on afterwards.
    auto target = targetTrigger;
    if (data.gotoCmd.empty()) {
        if (!target) {
            // There is no button to press, so the step is finished here; OnForceNext does that
            // even when a continuation is set.
            OnForceNext();
            return;
        }
        // The guide screen closes before the button acts, so whatever the press opens does not
        // come up under the pointer.
        OnNext();
        target->HandleGuide();
        target->HandleTriggers(true, false, ValidEventTypes());
        return;
    }
    const std::string cmd = data.gotoCmd;
    OnNext();
    if (target) target->HandleGuide();
    // The command replaces the press: the target is told that its guide was handled, but its
    // triggers are not fired.
    GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
}

// The Contains tests make repeated calls harmless. Each class is registered together with its
// OnFunction handler, since the presses that drive the screens reach them by that name.
void RegisterGuideSceneComponents() {
    if (!engine::ComponentTypes::Contains("GuideDialogScene")) {
        engine::ComponentTypes::Register<GuideDialogScene>("GuideDialogScene");
        QXTriggerDelegate::Register<GuideDialogScene>("OnFunction", &GuideDialogScene::OnFunction);
    }
    if (!engine::ComponentTypes::Contains("GuideFunctionScene")) {
        engine::ComponentTypes::Register<GuideFunctionScene>("GuideFunctionScene");
        QXTriggerDelegate::Register<GuideFunctionScene>("OnFunction",
                                                        &GuideFunctionScene::OnFunction);
    }
}

}  // namespace qx
