/*
 * Drives an overlay with a scrolling notice bar, a guide skip button, queued hints, a timed input
 * lock, a tap marker and the main-city HUD. Work reaches it from three sides: game events
 * registered in _OnAwake, the dialog queue through QueueSide, and Update on each frame. Loads and
 * animations end later, so their callbacks hold a Ref to the overlay and test it first. _OnDestroy
 * removes the event handlers by rebuilding them with the same keys.
 */
#include "ui/framework/NoticeOverlay.h"

#include <algorithm>
#include <any>
#include <memory>

#include "app/GameMgr.h"
#include "app/sdk/SDKInfo.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/Time.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/WarningResponse.h"
#include "ui/framework/QXKeyBinding.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/utils/QXRuntimeTracker.h"
#include "widgets/Pointer.h"
#include "widgets/TweenKinds.h"

namespace qx {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr int32_t kEscape = 27;
constexpr int32_t kHome = 278;

// The dialog queue's view of an overlay that the engine owns.
class QueueSide final : public IDialogNoticeOverlay {
  public:
    explicit QueueSide(Ref<NoticeSceneView> view) : view_(std::move(view)) {}
    // The queue may still hold this object after the overlay is gone; an empty Ref then answers
    // "not playing", and OpenDialog does nothing.
    bool IsPlaying() override { return view_ && view_->IsPlay(); }
    void OpenDialog(const QXDialogItemPtr& item) override {
        if (view_) view_->OpenDialog(item);
    }

  private:
    Ref<NoticeSceneView> view_;
};

// Starts the group from its beginning on unscaled time; a group without steps ends at once.
void Play(const Ref<nTweenGroup>& group, const std::function<void()>& onEnd) {
    // A missing group also ends at once, and onEnd then runs before Play returns, so callers must
    // have their state set beforehand.
    if (!group || group->tweens.empty()) {
        onEnd();
        return;
    }
    // The finish callback is in place before the start, however soon the group ends.
    group->SetFinish(onEnd);
    group->ResetToBegin();
    group->OnSafeStart(true, 1);
}

}  // namespace

void NoticeSceneView::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("c1", c1);
    v.Field("skipGuideBtn", skipGuideBtn);
    v.StructList("hintAnchors", hintAnchors, [](engine::FieldVisitor& e, HintAnchor& a) {
        e.Field("index", a.index);
        e.Field("anchor", a.anchor);
    });
    v.Field("texTouchFlag", texTouchFlag);
    v.Field("textureNames", textureNames);
    v.Field("_camera", _camera);
    v.Field("MaxDelayBetweenTaps", MaxDelayBetweenTaps);
    v.Field("labelMsg", labelMsg);
    v.Field("tweenOn", tweenOn);
    v.Field("tweenOff", tweenOff);
    v.Field("_duration", _duration);
}

GameEventHandler NoticeSceneView::Handler(
    OutPtr (NoticeSceneView::*member)(const InputPtr&)) const {
    // The key handed over below is the overlay's address, the same for each event, so a handler is
    // identified by event id and overlay together. The cast lets this const method bind members
    // that change the overlay.
    auto* self = const_cast<NoticeSceneView*>(this);
    // Keyed by the member so that removal finds exactly this overlay's handler.
    return GameEventHandler(
        Token(), [self, member](const InputPtr& in) { return (self->*member)(in); },
        static_cast<const void*>(self));
}

void NoticeSceneView::_OnAwake() {
    ShowSkipGuideButton(false);
    auto& events = GameEventManager::Instance();
    events.Register(GameEventConst::SHOW_GUIDE_SKIP_BUTTON,
                    Handler(&NoticeSceneView::OnShowSkipButton), true);
    // Hints that arrive before the anchors are loaded are not lost; they wait in _rDict until
    // their index has a node.
    StartRoutineWaitForSeconds(kAnchorDelay, [this] { LoadHintAnchors(); });
    if (labelMsg) {
        // Climbs from the label's parent to the nearest panel that clips. Its width later decides
        // whether a text has to scroll; if none is found, notices stand still.
        for (auto t = labelMsg->transform().parent(); t && !clipPanel; t = t->parent())
            if (auto panel = t->gameObject().template GetComponent<widgets::Panel>();
                panel && panel->clips())
                clipPanel = panel;
    }
    // Puts the bar in the starting pose of its entry animation before the first notice.
    if (tweenOn) tweenOn->ResetToBegin();
    events.Register(GameEventConst::MAINUI_VISIBLE, Handler(&NoticeSceneView::OnMainUIVisible),
                    true);
    events.Register(GameEventConst::GUILD_EVENT, Handler(&NoticeSceneView::OnGuideLock), true);
    events.Register(GameEventConst::ADD_HINT, Handler(&NoticeSceneView::AddHint), true);
    events.Register(GameEventConst::CREATE_MAINUI, Handler(&NoticeSceneView::OnCreateMainUI), true);
    events.Register(GameEventConst::DELETE_MAINUI, Handler(&NoticeSceneView::OnDeleteMainUI), true);
    // Kept in a member so that _OnDestroy can tell whether the registered service is still this
    // one.
    queueSide_ = std::make_shared<QueueSide>(Ref<NoticeSceneView>(this));
    QXServices::Instance().Regist<IDialogNoticeOverlay>(queueSide_);
    if (SDKInfo::Instance().Publisher() == kMeterPublisher && QXRuntimeTracker::Asked())
        QXRuntimeTracker::Load(Ref<Transform>(&transform()));
    // Frames that are already set are kept. Otherwise each name gets a 1x1 texture carrying that
    // name, so the marker steps through as many frames as there are names.
    if (textures.empty())
        for (const auto& name : textureNames) {
            auto frame = engine::Texture2D::Create(1, 1);
            frame->set_name(name);
            textures.push_back(frame);
        }
    SetTouchFlagAlpha(0);
}

void NoticeSceneView::_OnDisable() {
    // Clearing the handles lets activeHint start new routines later. Hints not yet shown stay in
    // _rDict and go on with the next call of activeHint.
    for (auto& [index, routine] : _dictRoutine) routine.Stop();
    _dictRoutine.clear();
}

void NoticeSceneView::_OnDestroy() {
    auto& events = GameEventManager::Instance();
    events.UnRegister(GameEventConst::SHOW_GUIDE_SKIP_BUTTON,
                      Handler(&NoticeSceneView::OnShowSkipButton));
    events.UnRegister(GameEventConst::MAINUI_VISIBLE, Handler(&NoticeSceneView::OnMainUIVisible));
    events.UnRegister(GameEventConst::GUILD_EVENT, Handler(&NoticeSceneView::OnGuideLock));
    events.UnRegister(GameEventConst::ADD_HINT, Handler(&NoticeSceneView::AddHint));
    events.UnRegister(GameEventConst::CREATE_MAINUI, Handler(&NoticeSceneView::OnCreateMainUI));
    events.UnRegister(GameEventConst::DELETE_MAINUI, Handler(&NoticeSceneView::OnDeleteMainUI));
    // Called directly because its event is no longer registered. It removes the HUD and also makes
    // a load still under way out of date.
    OnDeleteMainUI(nullptr);
    auto& services = QXServices::Instance();
    // The service is withdrawn only if it is still this overlay's, so that another overlay's
    // registration is left alone.
    if (queueSide_ && services.GetService<IDialogNoticeOverlay>() == queueSide_)
        services.Regist<IDialogNoticeOverlay>(nullptr);
    queueSide_.reset();
}

// ---- notice bar

void NoticeSceneView::OpenDialog(const QXDialogItemPtr& item) {
    // Set before Play, since without tweens the whole sequence can run to its end inside this
    // call; setting it afterwards would leave the bar marked as playing.
    mIsPlay = true;
    // A missing item or one of another type shows an empty text, but still runs through to
    // PopNotice so that the queue is not held up.
    auto warning =
        item ? std::dynamic_pointer_cast<com::tolvo::messages::WarningResponse>(item->data)
             : nullptr;
    if (labelMsg)
        labelMsg->set_text(warning ? warning->get_WarningContent().value_or(std::string())
                                   : std::string());
    Ref<NoticeSceneView> self(this);
    Play(tweenOn, [self] {
        if (self) self->OnEndTweenOn();
    });
}

void NoticeSceneView::OnEndTweenOn() {
    if (!labelMsg) {
        EndShow();
        return;
    }
    const float w = static_cast<float>(labelMsg->width());
    const float c = clipPanel ? clipPanel->clipSize.x : 0.0f;
    auto parent = labelMsg->transform().parent();
    // A text that fits, with its margin, is held still for kHoldTime. A clip width of 0 or less
    // also lands here, which keeps the division by c below from meeting zero.
    if (c >= w + kFitMargin || c <= 0 || !parent) {
        holdRoutine_ = StartRoutineWaitForSeconds(kHoldTime, [this] { EndShow(); });
        return;
    }
    // The overflow plus some extra travel: a text 900 wide in a panel 600 wide moves by 300 plus
    // kScrollExtra.
    const float d = w - c + kScrollExtra;
    // The label's parent is what moves, and its tween component is reused from one notice to the
    // next.
    auto tw = parent->gameObject().template GetOrAddComponent<widgets::TweenPosition>();
    const Vector3 from = parent->localPosition();
    tw->from = from;
    tw->to = Vector3{from.x - d, from.y, from.z};
    // _duration is the time for one panel width, so long texts scroll at the same speed as short
    // ones. With d 300, c 600 and _duration 10 the scroll takes 5 seconds.
    tw->duration = d / c * _duration;
    tw->delay = 0;
    tw->style = widgets::TweenStyle::Once;
    tw->ResetToBeginning();
    Ref<NoticeSceneView> self(this);
    tw->SetOnFinished(widgets::EventDelegate([self] {
        if (self) self->EndShow();
    }));
    tw->PlayForward();
}

void NoticeSceneView::EndShow() {
    Ref<NoticeSceneView> self(this);
    Play(tweenOff, [self] {
        if (self) self->OnEndTweenOff();
    });
}

void NoticeSceneView::OnEndTweenOff() {
    // Undoes the scroll; without this the next notice would start where the last one stopped.
    if (labelMsg)
        if (auto parent = labelMsg->transform().parent())
            parent->set_localPosition(Vector3::zero());
    // Cleared before PopNotice, so that a queue that asks IsPlaying from there finds the bar free.
    mIsPlay = false;
    DialogMgr::Instance().PopNotice();
}

// ---- skip button

void NoticeSceneView::ShowSkipGuideButton(bool show) {
    if (skipGuideBtn) skipGuideBtn->SetActive(show);
}

void NoticeSceneView::OnSkipGuide() {
    GameEventManager::Instance().Dispatch(GameEventConst::GUIDE_SKIP);
}

OutPtr NoticeSceneView::OnShowSkipButton(const InputPtr& input) {
    // An event without input hides the button.
    ShowSkipGuideButton(input && input->GetParam<bool>(0));
    return nullptr;
}

OutPtr NoticeSceneView::OnMainUIVisible(const InputPtr& input) {
    if (auto* hud = MainUI()) hud->Active(input && input->GetParam<bool>(0));
    return nullptr;
}

// ---- main-city HUD

IMainUIView* NoticeSceneView::MainUI() const {
    if (!mainUIObject_) return nullptr;
    // The HUD is set inactive after loading, so the search passes true to take in inactive
    // children.
    auto view = mainUIObject_->GetComponentInChildren<IMainUIView>(true);
    return view.Get();
}

namespace {
// The HUD's handlers are keyed by the overlay and the event, so removal finds exactly them.
GameEventHandler MainUIHandler(const NoticeSceneView* self, const void* key,
                               OutPtr (IMainUIView::*member)(const InputPtr&)) {
    auto token = self->Token();
    return GameEventHandler(
        token,
        [self, member](const InputPtr& in) -> OutPtr {
            // The view is looked up at each event, not captured, so an event that comes after the
            // HUD is gone returns null.
            auto* hud = self->MainUI();
            return hud ? (hud->*member)(in) : nullptr;
        },
        key);
}
}  // namespace

void NoticeSceneView::RegisterMainUIEvents(bool add) {
    struct Row {
        int32_t id;
        OutPtr (IMainUIView::*member)(const InputPtr&);
        bool resident;
    };
    // Static, because the address of each row is the handler's key: registering and removing
    // happen in separate calls and must see the same addresses.
    static const Row rows[] = {
        {GameEventConst::CHANGE_RETURN_ICON, &IMainUIView::ChangeReturnIcon, true},
        {GameEventConst::Update_OPERATIONS, &IMainUIView::UpdateOperations, false},
        {GameEventConst::ADD_MAINUI_BUTTON, &IMainUIView::AddFunctionButton, false},
        {GameEventConst::REMOVE_MAINUI_BUTTON, &IMainUIView::RemoveFunctionButton, false},
        {GameEventConst::UPDATE_MAINUI_BUTTON, &IMainUIView::UpdateFunctionButton, false},
    };
    auto& events = GameEventManager::Instance();
    for (const auto& row : rows) {
        auto handler = MainUIHandler(this, &row, row.member);
        if (add)
            events.Register(row.id, handler, row.resident);
        else if (row.id == GameEventConst::Update_OPERATIONS)
            events.UnAllRegister(row.id);
        else
            events.UnRegister(row.id, handler);
    }
}

OutPtr NoticeSceneView::OnCreateMainUI(const InputPtr&) {
    if (mainUIObject_) return nullptr;
    // Each create and each delete takes a new number, and a load counts only if its number is
    // still current. Create (1), delete (2), create (3): the object of load 1 is destroyed when it
    // arrives, that of load 3 is kept.
    const int load = ++mainUILoad_;
    Ref<NoticeSceneView> self(this);
    try {
        QXLoader::Load<GameObject>(
            IMainUIView::TemplateId, QXLResType::TemplateScene, Vector3::zero(),
            engine::Quaternion::identity(), &transform(),
            QXLoader::OnLoaded<GameObject>(Token(),
                                           [self, load](Ref<GameObject> go, bool error) {
                                               if (!go || error) return;
                                               if (!self || self->mainUILoad_ != load ||
                                                   self->mainUIObject_) {
                                                   // No member refers to an object that came too late,
                                                   // so it has to be destroyed here.
                                                   engine::Destroy(go);
                                                   return;
                                               }
                                               self->OnMainUILoaded(go);
                                           }),
            {}, QXLoader::DefaultPrority);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    return nullptr;
}

void NoticeSceneView::OnMainUILoaded(Ref<GameObject> go) {
    // Stored before the test because MainUI searches through this member. A template without a
    // view stays stored, which blocks further loads until OnDeleteMainUI destroys it.
    mainUIObject_ = go;
    if (!MainUI()) {
        XLogger::LogError("The main-city template holds no main-city view");
        return;
    }
    // Hidden until a screen that shows it comes to the top.
    go->SetActive(false);
    RegisterMainUIEvents(true);
}

OutPtr NoticeSceneView::OnDeleteMainUI(const InputPtr&) {
    // Raised before the null test, so that a delete during loading also cancels the object still
    // to come.
    ++mainUILoad_;
    if (!mainUIObject_) return nullptr;
    // The handlers go first, so that no event is routed to a HUD being destroyed.
    RegisterMainUIEvents(false);
    engine::Destroy(mainUIObject_);
    mainUIObject_ = nullptr;
    return nullptr;
}

// ---- hints

void NoticeSceneView::LoadHintAnchors() {
    for (const auto& anchor : hintAnchors) {
        if (!anchor.anchor) continue;
        const int32_t index = anchor.index;
        const Ref<Transform> at = anchor.anchor;
        Ref<NoticeSceneView> self(this);
        // Caught for each anchor separately, so one load that throws does not keep the others from
        // starting.
        try {
            QXLoader::Load<GameObject>(
                kTipStackTemplate, QXLResType::TemplateUIComponent, Vector3::zero(),
                engine::Quaternion::identity(), &transform(),
                QXLoader::OnLoaded<GameObject>(Token(),
                                               [self, index, at](Ref<GameObject> go, bool error) {
                                                   if (!self || error || !go) return;
                                                   auto tips =
                                                       go->GetComponentInChildren<TipsCtrl>(true);
                                                   if (!tips) return;
                                                   self->_hintNodeDict[index] = tips;
                                                   if (at)
                                                       go->transform().set_position(at->position());
                                                   // Hints for this index may have been waiting for the
                                                   // node just stored, so the queues are looked at
                                                   // again.
                                                   self->activeHint();
                                               }),
                {}, QXLoader::DefaultPrority);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
}

OutPtr NoticeSceneView::AddHint(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    // The dialog queue and the server-hint routing send the item shared.
    if (const auto* shared = std::any_cast<std::shared_ptr<UIHintItem>>(&input->param[0])) {
        if (*shared) addHint(**shared);
        return nullptr;
    }
    // Other senders pass the hint by value.
    addHint(input->GetParam<UIHintItem>(0));
    return nullptr;
}

void NoticeSceneView::addHint(const UIHintItem& hint) {
    if (!hints) {
        hints = std::make_unique<std::vector<UIHintItem>>();
        hints->reserve(5);
    }
    hints->push_back(hint);
    activeHint();
}

// Sorts new hints into queues by index, then starts one routine for each index that has hints, a
// loaded node and no routine running. Two hints for index 3 that come before its node stay in
// _rDict[3]; once it loads, a single routine shows them kHintGap apart.
void NoticeSceneView::activeHint() {
    if (hints)
        for (const auto& hint : *hints) _rDict[hint.get_Index()].push_back(hint);
    for (auto& [index, list] : _rDict) {
        if (list.empty() || !_hintNodeDict.count(index)) continue;
        auto running = _dictRoutine.find(index);
        if (running != _dictRoutine.end() && running->second.IsRunning()) continue;
        auto handle = StartRoutine(ShowHints(index));
        // A routine that ended inside StartRoutine has already erased its entry, so its handle is
        // not stored again.
        if (handle.IsRunning()) _dictRoutine[index] = handle;
    }
    // These hints now sit in _rDict; left here, they would be queued a second time by the next
    // call.
    if (hints) hints->clear();
}

engine::Routine NoticeSceneView::ShowHints(int32_t index) {
    while (true) {
        auto& list = _rDict[index];
        if (list.empty()) break;
        // Copied and removed before the wait, because activeHint may add to the same vector
        // meanwhile and move its elements.
        UIHintItem hint = list.front();
        list.erase(list.begin());
        auto stack = _hintNodeDict[index];
        if (stack) stack->ShowTip(hint, TipsCtrl::ShowType::Hint);
        // The wait follows the last hint as well, so one that arrives during the gap is still
        // shown by this routine and keeps its distance.
        co_await engine::WaitForSeconds(kHintGap);
    }
    _dictRoutine.erase(index);
}

// ---- input lock

void NoticeSceneView::SetEventMask(int mask) {
    // The UICamera is looked up on first use and then kept; until it is found the mask is not
    // changed.
    if (!_uiCam && _camera) _uiCam = _camera->gameObject().GetComponent<widgets::UICamera>();
    if (_uiCam) _uiCam->eventMask = mask;
}

OutPtr NoticeSceneView::OnGuideLock(const InputPtr& input) {
    const bool lock = input && input->GetParam<bool>(0);
    if (lock) {
        SetEventMask(0);
        // A repeated lock restarts the period that Update measures from here.
        _guidSafeTime = engine::Time::time();
        // Game time 0 is the value for "no lock pending"; a lock taken then still counts.
        if (_guidSafeTime <= 0) _guidSafeTime = 1e-6f;
    } else {
        // Input returns for the layers the camera draws; without a camera the mask is -1, which
        // has every bit set.
        SetEventMask(_camera ? _camera->cullingMask : -1);
        _guidSafeTime = 0;
    }
    return nullptr;
}

bool NoticeSceneView::GuideScreenOnTop() const {
    auto top = SceneMgr::Instance().TopScene();
    return top && dynamic_cast<INoticeGuideScreen*>(top.Get()) != nullptr;
}

void NoticeSceneView::Update() {
    const float now = engine::Time::time();
    // Keeps a lock from lasting forever when its unlock event does not come. With a guide screen
    // on top the period starts over in full; otherwise input is given back.
    if (_guidSafeTime > 0 && now - _guidSafeTime >= MAX_TICK_SAFE_TIME) {
        if (GuideScreenOnTop()) {
            _guidSafeTime = now;
        } else {
            SetEventMask(_camera ? _camera->cullingMask : -1);
            _guidSafeTime = 0;
        }
    }
    if (QXKeyInput::GetKeyUp(kEscape) || QXKeyInput::GetKeyUp(kHome)) {
        if (GameMgr::HasInstance()) GameMgr::Instance()->ProcessBackKey();
        // A frame that handles the back key reads no taps and does not advance the marker.
        return;
    }
    auto loading = QXServices::Instance().GetService<ISceneLoadingState>();
    // If no loading service is registered, this counts as not loading. During a load the marker is
    // only hidden; its position and frame index stay, so it goes on afterwards.
    if (loading && loading->IsLoading()) {
        SetTouchFlagAlpha(0);
        return;
    }
    // Taps are read first, so a new marker shows its first frame in the same update.
    ReadTaps();
    ShowTouchFlag();
}

// ---- tap marker

void NoticeSceneView::ReadTaps() {
    using widgets::Pointer;
    // Unscaled time, so that a paused or slowed game does not change what counts as a tap.
    const float now = engine::Time::unscaledTime();
    if (Pointer::GetMouseButtonDown(0)) lastDownTime = now;
    if (Pointer::GetMouseButtonUp(0)) {
        TapCheck(Pointer::mousePosition());
        // Leaves before the touch loop, so a release that is reported both as mouse and as touch
        // is checked once.
        return;
    }
    for (const auto& touch : Pointer::touches()) {
        if (touch.phase == Pointer::TouchPhase::Began)
            lastDownTime = now;
        else if (touch.phase == Pointer::TouchPhase::Ended)
            TapCheck(touch.position);
    }
}

void NoticeSceneView::TapCheck(engine::Vector2 screen) {
    // Holding too long is not a tap: with a limit of 0.3, pressing at 5.0 and releasing at 5.2
    // counts, releasing at 5.4 does not.
    if (engine::Time::unscaledTime() - lastDownTime >= MaxDelayBetweenTaps || !_camera) return;
    Vector3 world = _camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    world.z = 0;
    touchFlagPos = world;
    if (texTouchFlag) texTouchFlag->transform().set_position(world);
    // A new tap restarts the marker from its first frame, even while an earlier one is still
    // running.
    touchFlagIndex = 0;
}

void NoticeSceneView::ShowTouchFlag() {
    // x 0 means no marker runs, so a tap whose world x is exactly 0 shows none.
    if (touchFlagPos.x == 0) return;
    // Without frames there is nothing to show: the marker ends at once.
    if (touchFlagIndex < 0 || static_cast<size_t>(touchFlagIndex) >= textures.size()) {
        touchFlagPos.x = 0;
        SetTouchFlagAlpha(0);
        return;
    }
    SetTouchFlagAlpha(1);
    if (texTouchFlag) texTouchFlag->set_mainTexture(textures[static_cast<size_t>(touchFlagIndex)]);
    ++touchFlagIndex;
    if (static_cast<size_t>(touchFlagIndex) >= textures.size()) {
        // Back to the idle value, so later updates return early until the next tap.
        touchFlagPos.x = 0;
        SetTouchFlagAlpha(0);
    }
}

void NoticeSceneView::SetTouchFlagAlpha(float alpha) {
    if (texTouchFlag) texTouchFlag->set_alpha(alpha);
}

void RegisterNoticeComponents() {
    engine::ComponentTypes::Register<NoticeSceneView>("NoticeSceneView");
    // The string is the lookup key and is separate from the C++ name, so renaming the method alone
    // does not change it.
    widgets::EventDelegate::Register<NoticeSceneView>("OnSkipGuide", &NoticeSceneView::OnSkipGuide);
}

}  // namespace qx
