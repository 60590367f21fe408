/*
 * Drives one screen from opening to closing. SetConfigure stores the row and requests the frame
 * and components, and _OnStart picks the back button and fires the loaded callbacks.
 * _OnForceground and _OnBackground then switch focus, visibility and the guide report as the stack
 * changes, and OnBack plays the close animation before OnUnload takes the screen off the stack.
 * Callbacks that can outlast the object capture a Ref to it and test that before use. Configure
 * feeds nearly every step, so it has to be set before the object starts. Work that does not depend
 * on T is left to the functions in qx::sceneviewer.
 */
#pragma once
// The base of every screen the stack opens by id: it takes its scene-table row, builds the window
// frame and sub-components the row names, registers for the row's response types, plays its open
// and close animations, and takes part in the stack's layers, camera depth, input focus, caching
// and closing; on top it plays the row's music, reports to the tutorial and sets the dialog
// threshold. T is the record the screen is bound to.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "framework/QXTickHelper.h"
#include "rx/Disposable.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/IQXSceneViewer.h"
#include "ui/framework/QXHintRows.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/widgets/UIHint.h"
#include "uirecords/QXUIBackgroundData.h"
#include "widgets/Events.h"

namespace com::tolvo::messages {
class UIHintResponse;
class QXUIBackgroundData;
}  // namespace com::tolvo::messages

namespace qx {

class UINavigation;

namespace sceneviewer {
// The help pop-up's title.
inline constexpr const char* HelpTitle = "帮助";
// The tutorial's guide id of a screen's back button: id x 10000 + 9999 in wrapping 32-bit
// arithmetic.
int32_t BackButtonGuid(int32_t sceneId);
// Shows the one back-button variant the device asks for, with the guide id; hides the others.
void ChooseBackButton(const engine::Ref<engine::GameObject>& window,
                      const engine::Ref<engine::GameObject>& left,
                      const engine::Ref<engine::GameObject>& right, int32_t sceneId);
// Puts the subtree on `layer`, skipping listed subtrees whole.
void ProcessLayer(engine::Transform& t, int layer,
                  const std::vector<engine::Ref<engine::Transform>>* ignoreNodes);
// Depth level x 4 + 32, culling mask of the layer alone, near plane -5 when orthographic.
void ApplyCamera(engine::Camera& camera, int layer, int level);
// The UI camera's event mask: its own layer's bit with focus, else nothing.
void ApplyFocus(widgets::UICamera& camera, bool focus);
// Plays the track as looping music unless it already plays; ids below 1 do nothing.
void PlayMusic(int32_t audioId);
// A random entry of the list; 0 for none.
int32_t PickAudio(const std::shared_ptr<std::vector<int32_t>>& audioIds);
// Does nothing for load style 0, or when the loading state reports that no loading is going on.
void FadeOutOverlay(const IQXSceneViewer::Row& row);
// Hands the row's priority to the dialogs unless the tutorial still has a next guide.
void ApplyDialogThreshold(const IQXSceneViewer::Row& row);
// Tells the tutorial that the screen is on top, under the same condition number as
// OnTopGuideCondition; without a tutorial service nothing is sent.
void ReportOnTop(int32_t sceneId);
void OpenHelp(const std::string& help);
// The last step of closing: OnUnload calls it after any pooled objects have been pushed back.
void RemoveFromStack(int32_t sceneId);
// Clears a lock shared by the UI cameras, not one belonging to a single screen.
void ReleaseInputLock();
// Loads each component of the row under the screen's root; a failed one is skipped. A loaded
// component carrying a tab bar is handed to onNavigation.
void LoadComponents(engine::GameObject& root, const std::vector<int32_t>& ids,
                    std::weak_ptr<const void> owner, std::function<void()> onBack,
                    std::function<void()> onHelp,
                    std::function<void(UINavigation&)> onNavigation = nullptr);
// Loads the frame template under element 10000 and hands its frame component on.
void LoadWindowFrame(IQXRefDataBehaviour& screen, int32_t templateId,
                     std::weak_ptr<const void> owner,
                     std::function<void(engine::Ref<IQXUIBackground>)> onFrame);
// Includes notifiers on inactive children, so hidden parts of a screen are found as well.
std::vector<engine::Ref<IQXGuideNotify>> FindGuideNotifies(engine::GameObject& root);
// Starts the animation (a tween group or another IQXScreenTween) from its beginning on unscaled
// time with onFinish as its finish listener; false when there is none.
bool PlayTween(const engine::Ref<engine::Behaviour>& anim, std::function<void()> onFinish);
}  // namespace sceneviewer

template <class T>
class QXSceneViewer : public QXRefThriftBehaviour<T>, public IQXSceneViewer, public IHintParent {
  public:
    using Row = IQXSceneViewer::Row;
    using RowPtr = IQXSceneViewer::RowPtr;
    static constexpr int FrameMountElement = 10000;
    // Used when the row's background data does not set a template id.
    static constexpr int32_t DefaultFrameTemplate = 3001;
    static constexpr float GuideReportDelay = 0.5f;
    static constexpr int32_t OnTopGuideCondition = 6;

    // --- read-only properties
    int32_t SceneId() const { return Configure ? Configure->get_Id() : 0; }
    bool IsFullScreen() const { return Configure && Configure->get_FullScreen(); }
    // Searches the children on first use and keeps the result. The search is repeated for as long
    // as the kept reference is empty.
    engine::Ref<widgets::UICamera> _UICamera() {
        if (!mUICamera)
            mUICamera = this->gameObject().template GetComponentInChildren<widgets::UICamera>();
        return mUICamera;
    }
    // The engine camera is expected on the same object as the UI camera, so a screen without a UI
    // camera yields none here either.
    engine::Ref<engine::Camera> _Camera() {
        auto ui = _UICamera();
        return ui ? ui->gameObject().template GetComponent<engine::Camera>()
                  : engine::Ref<engine::Camera>{};
    }

    // --- public state
    std::vector<engine::Ref<engine::Transform>>* IgnoreLayerNodes = nullptr;
    // Set by _OnHandleCachePop and not reset in this class, so it stays true after the first
    // return from the cache.
    bool loadFormCache = false;
    // True from _OnForceground until the screen is hidden, sent to the background or pushed into
    // the cache.
    bool IsTopViewer = false;
    bool IsInCache = false;

    // --- the stack's operations
    void SetConfigure(RowPtr data) final {
        // The row has to be stored before InitConfigure, which reads it. AwakeBeforeSet comes
        // last, so an override finds the row set and the loads already requested.
        Configure = std::move(data);
        InitConfigure();
        AwakeBeforeSet();
    }
    RowPtr GetConfigure() final { return Configure; }
    void Show() final {
        // The hidden state is read before the object is activated. After SetActive(true) IsHide
        // would be false and the open animations would be skipped, so this order must stay.
        // Calling Show on a visible screen changes nothing.
        if (IsHide()) {
            if (backgroundComp) backgroundComp->PlayAnimOn(nullptr);
            PlayAnimOn(nullptr);
        }
        if (!this->gameObject().activeSelf()) this->gameObject().SetActive(true);
    }
    void Hide() final {
        IsTopViewer = false;
        if (this->gameObject().activeSelf()) this->gameObject().SetActive(false);
    }
    bool IsShow() final { return this->gameObject().activeSelf(); }
    bool IsHide() final { return !IsShow(); }
    bool IsShowMainUI() override { return Configure && Configure->get_ShowMainUI(); }
    engine::Ref<widgets::UICamera> GetUICam() final { return _UICamera(); }
    engine::Ref<engine::Camera> GetCam() { return _Camera(); }

    void PrepareDestroy() override {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        // Every call after the first stops here, so the object is handed to Destroy only once.
        if (isDestroying) return;
        isDestroying = true;
        engine::Destroy(engine::Ref<engine::Object>(&this->gameObject()));
    }
    void OnBack() override {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        engine::Ref<QXSceneViewer> self(this);
        // OnUnload is the finish callback of the close animation, so the screen stays on the stack
        // until the animation ends. Without a close animation the callback runs at once.
        PlayAnimOff([self] {
            if (self) self->OnUnload();
        });
    }
    virtual void OnClose() { OnBack(); }
    void OnHelp() override {
        if (Configure && Configure->get_Help() && !Configure->get_Help()->empty())
            sceneviewer::OpenHelp(*Configure->get_Help());
    }
    // Each callback runs once, at the next _OnLoadedScene. One that is added after that call waits
    // until there is another.
    void _SetLoadedEvent(OnLoaded onLoaded) override {
        if (onLoaded) ___onLoadedSceneEvent.push_back(std::move(onLoaded));
    }
    void _OnLoadedScene() override {
        _UnlockCamera();
        if (___onLoadedSceneEvent.empty()) return;
        // The list is moved out and cleared before the loop, so a callback that registers a
        // further one adds to the emptied member and does not disturb the iteration.
        auto callbacks = std::move(___onLoadedSceneEvent);
        ___onLoadedSceneEvent.clear();
        engine::Ref<IQXSceneViewer> self(static_cast<IQXSceneViewer*>(this));
        for (auto& cb : callbacks) cb(self);
    }
    void _OnProcessBackKey() override {}
    void SetLayer(int layer, int level) override {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        auto ui = _UICamera();
        if (!ui) return;
        // The subtree's layer and the camera's culling mask have to match, or the camera would not
        // draw the screen. Nodes in IgnoreLayerNodes keep their layer and need another camera or
        // mask to be seen. LightProcess receives the new mask last.
        sceneviewer::ProcessLayer(this->transform(), layer, IgnoreLayerNodes);
        if (auto camera = _Camera()) {
            sceneviewer::ApplyCamera(*camera, layer, level);
            LightProcess(camera->cullingMask);
        }
    }
    void _SetFocus(bool focus) override {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        if (auto ui = _UICamera()) sceneviewer::ApplyFocus(*ui, focus);
    }
    void SetVisiable(bool visiable) override {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        // Hiding also ends the top state, but showing does not restore it; only _OnForceground
        // sets it.
        if (!visiable) IsTopViewer = false;
        if (this->gameObject().activeSelf() != visiable) this->gameObject().SetActive(visiable);
    }
    void _OnForceground(bool topViewerIsfullScreen) override {
        (void)topViewerIsfullScreen;
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        IsTopViewer = true;
        SetVisiable(true);
        _SetFocus(true);
        // Clearing the flag lets each arrival on top send its own guide report; left set, the
        // later ones would be suppressed.
        updatedGuideCondition = false;
        _updateGuideCondition(false);
        if (!Configure) return;
        sceneviewer::ApplyDialogThreshold(*Configure);
        // A row without an audio list leaves whatever music is playing untouched.
        if (!Configure->get_AudioIds()) return;
        try {
            _playAudio();
        } catch (const std::exception&) {
            // The screen is on top with or without its music.
        }
    }
    void _OnBackground(bool topViewerIsfullScreen, int32_t topSceneId) override {
        (void)topSceneId;
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        IsTopViewer = false;
        // Focus goes in every case, but the object is deactivated only under a full-screen viewer.
        // Below a smaller one the screen stays visible and takes no input.
        _SetFocus(false);
        _updateGuideCondition(true);
        SetVisiable(!topViewerIsfullScreen);
    }
    void _OnCachePop() override {
        // IsInCache is cleared last, so overrides of the two hooks called here still see it set.
        _OnHandleCachePop();
        _OnCallFadeOut();
        IsInCache = false;
    }
    void _OnRevert() override {}
    void _OnCachePush() override {
        IsTopViewer = false;
        IsInCache = true;
        // Queued hints are dropped now, so they do not turn up when the cached screen is brought
        // back.
        ClearHint();
    }
    void _OnCallFadeOut() override {
        if (Configure && Configure->get_LoadStyle() != 0) sceneviewer::FadeOutOverlay(*Configure);
    }
    // Carries out command `index` of the list text here, or hands it to the screen it names.
    void Goto(const std::string& data, int index, bool immediately,
              std::function<void()> onFinish) override {
        if (auto list = scenegoto::ReadList(data))
            Goto(list, index, immediately, std::move(onFinish));
    }
    void Goto(const QXGotoCmdListPtr& data, int32_t index, bool immediately = false,
              std::function<void()> onFinish = nullptr) {
        // On screen 12 a command with Sid 30 goes to GotoRunner, while one with Sid 12 or with no
        // Sid set is carried out here. An index outside the list returns without calling onFinish.
        const auto* cmd = scenegoto::CommandAt(data, index);
        if (!cmd) return;
        if (cmd->__isset.sid && cmd->get_Sid() != SceneId()) {
            // The stack opens the other screen (or takes a special action) and hands it on.
            GotoRunner::HandleGoto(data, index, std::move(onFinish));
            return;
        }
        HandleGotoCmdDelay(*cmd, data, index, immediately, std::move(onFinish));
    }
    engine::Ref<engine::GameObject> GetSceneObject() override {
        return engine::Ref<engine::GameObject>(&this->gameObject());
    }
    engine::Ref<engine::Transform> GetTransform(int id) override {
        // Id 0 stands for the screen's own transform. Other ids go through the data table, and a
        // missing table gives an empty reference.
        if (id == 0) return engine::Ref<engine::Transform>(&this->transform());
        auto table = this->RefData();
        return table ? table->GetEngineElementTransform(id) : engine::Ref<engine::Transform>{};
    }
    void AddHitTipsNode(int index, engine::Ref<engine::Transform> uIHintPosition) final {
        HintRows().AddNode(index, std::move(uIHintPosition));
    }
    void AddHint(std::shared_ptr<com::tolvo::messages::UIHintResponse> response) final {
        if (response) HintRows().Add(QXHintRows::Parse(*response));
    }
    void AddHint(const std::string& message, uint8_t index = 0, int32_t spriteIcon = 0,
                 bool waitfor = true, int8_t showType = 2, int32_t templateId = 0) {
        // Parse may return nothing for a message, and then nothing is queued.
        if (auto item =
                QXHintRows::Parse(message, index, spriteIcon, waitfor, showType, templateId))
            HintRows().Add(std::move(*item));
    }
    void ActiveHint() { HintRows().Active(); }
    void OnEndHintAnim() override { ActiveHint(); }
    // Creates the hint rows on first use. _OnDisable and ClearHint test hintRows_ directly
    // instead, because calling this would build the object only to stop or clear it.
    QXHintRows& HintRows() {
        if (!hintRows_) {
            engine::Ref<QXSceneViewer> self(this);
            hintRows_ = std::make_unique<QXHintRows>(this->Token(), this, [self] {
                if (self) self->OnFinishHint();
            });
        }
        return *hintRows_;
    }
    void OnFocus(engine::Ref<engine::GameObject> uObj, std::function<void()> onFinish,
                 float duration) override {
        (void)uObj;
        (void)duration;
        // The base moves no focus and reports completion at once, so a caller waiting on onFinish
        // is not held up. An override has to call it itself.
        if (onFinish) onFinish();
    }
    void RegistPoolHost(IPoolHost* poolHost) final {
        if (!poolHost) return;
        // A host registered twice is kept once, so OnUnload pushes it once. The list does not own
        // its hosts, and each must still exist when OnUnload walks it.
        for (auto* h : poolHostList)
            if (h == poolHost) return;
        poolHostList.push_back(poolHost);
    }
    void ___preprocess() final {}
    std::vector<engine::Ref<IQXGuideNotify>> FindTriggers() final {
        return sceneviewer::FindGuideNotifies(this->gameObject());
    }

    // The template's fields.
    void VisitFields(engine::FieldVisitor& v) override {
        QXRefThriftBehaviour<T>::VisitFields(v);
        v.Field("openAnim", openAnim);
        v.Field("closeAnim", closeAnim);
        v.Field("rightBackButton", rightBackButton);
        v.Field("leftBackButton", leftBackButton);
        v.Field("windowBackButton", windowBackButton);
    }

    // Code-assigned animations (the template's fields win when both are set).
    void SetOpenAnim(engine::Ref<engine::Behaviour> anim) { openAnim = std::move(anim); }
    void SetCloseAnim(engine::Ref<engine::Behaviour> anim) { closeAnim = std::move(anim); }
    engine::Ref<IQXUIBackground> BackgroundComp() const { return backgroundComp; }
    bool IsDestroying() const { return isDestroying; }
    size_t PoolHostCount() const { return poolHostList.size(); }

  protected:
    void _OnAwake() override { QXRefThriftBehaviour<T>::_OnAwake(); }
    void _OnStart() override {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        QXRefThriftBehaviour<T>::_OnStart();
        sceneviewer::ChooseBackButton(windowBackButton, leftBackButton, rightBackButton, SceneId());
        // SceneId is 0 while there is no row, and then neither the overlay fade nor the loaded
        // callbacks run.
        if (SceneId() != 0) OnCallLoaded();
    }
    void _OnDisable() override {
        QXRefThriftBehaviour<T>::_OnDisable();
        // The routines are moved out before they are disposed, so anything a disposal sets off can
        // add to gotoRoutines_ without changing the vector being walked.
        auto routines = std::move(gotoRoutines_);
        gotoRoutines_.clear();
        for (auto& r : routines)
            if (r) r->Dispose();
        // OnFinishHint follows only when Stop returns true.
        if (hintRows_ && hintRows_->Stop()) OnFinishHint();
    }
    void _OnDestroy() override {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        // The types to unregister are read from Configure, so the row must still be the one that
        // was used for registering.
        unregistResponseHandler();
        // The screen's hint anchors go with it; a later screen of the same id registers its own.
        UIHintPosition::Unregist(SceneId());
        QXRefThriftBehaviour<T>::_OnDestroy();
    }

    virtual void AwakeBeforeSet() {}
    virtual void LightProcess(int cullingMask) { (void)cullingMask; }
    virtual void OnUnload() {
        // With CacheInMemory 0 the pooled objects go back before the screen leaves the stack. Any
        // other value leaves them with the screen, and so does a missing row.
        if (Configure && Configure->get_CacheInMemory() == 0)
            for (auto* host : poolHostList) host->PoolPush();
        sceneviewer::RemoveFromStack(SceneId());
    }
    virtual void _OnHandleCachePop() {
        if (backgroundComp) backgroundComp->PlayAnimOn(nullptr);
        PlayAnimOn(nullptr);
        loadFormCache = true;
    }
    virtual void _playAudio() {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        _playAudio(GetBackgroundAudioId());
    }
    virtual void _playAudio(int32_t audioId) {
        if (QXBaseBehaviour::ApplicationIsQuitting()) return;
        sceneviewer::PlayMusic(audioId);
    }
    // Draws afresh on each call. With tracks 5 and 8 in the row and 5 playing, drawing 5 leaves
    // the music running, while drawing 8 makes PlayMusic start track 8.
    int32_t GetBackgroundAudioId() const {
        return Configure ? sceneviewer::PickAudio(Configure->get_AudioIds()) : 0;
    }
    virtual void _updateGuideCondition(bool isCancel) {
        // Cancelling only sets a flag, which a waiting callback reads once GuideReportDelay has
        // passed. If two waits are pending together, the first to get through sets
        // updatedGuideCondition and the second does nothing, so one stay on top is not reported
        // twice.
        cancelUpdateGuideCondition = isCancel;
        if (isCancel) return;
        engine::Ref<QXSceneViewer> self(this);
        QXTickHelper::Waitfor(QXTickHelper::Action(this->Token(),
                                                   [self] {
                                                       if (!self) return;
                                                       if (self->cancelUpdateGuideCondition ||
                                                           self->updatedGuideCondition)
                                                           return;
                                                       self->updatedGuideCondition = true;
                                                       sceneviewer::ReportOnTop(self->SceneId());
                                                   }),
                              GuideReportDelay, this, false);
    }
    // Walks the same list as unregistResponseHandler. An override that registers further types has
    // to release them in the counterpart too.
    virtual void registResponseHandler() {
        if (!Configure || !Configure->get_ResponseTypes()) return;
        for (int16_t type : *Configure->get_ResponseTypes()) this->_OnRegistResponseHandler(type);
    }
    virtual void unregistResponseHandler() {
        if (!Configure || !Configure->get_ResponseTypes()) return;
        for (int16_t type : *Configure->get_ResponseTypes()) this->_OnUnregistResponseHandler(type);
    }
    virtual void InitConfigure() {
        if (!Configure) return;
        // With a background, the screen's open animation is not started here: OnFrame starts it
        // once the frame has played its own. Without one there is nothing to wait for and it
        // starts at once.
        if (Configure->get_Background() && Configure->__isset.background) {
            auto data = Configure->get_Background();
            const int32_t frame =
                data->__isset.templateId ? data->get_TemplateId() : DefaultFrameTemplate;
            engine::Ref<QXSceneViewer> self(this);
            sceneviewer::LoadWindowFrame(*this, frame, this->Token(),
                                         [self, data](engine::Ref<IQXUIBackground> bg) {
                                             if (!self || !bg) return;
                                             self->OnFrame(bg, data);
                                         });
        } else {
            PlayAnimOn(nullptr);
        }
        if (Configure->__isset.componentIds && Configure->get_ComponentIds()) {
            engine::Ref<QXSceneViewer> self(this);
            sceneviewer::LoadComponents(
                this->gameObject(), *Configure->get_ComponentIds(), this->Token(),
                [self] {
                    if (self) self->OnBack();
                },
                [self] {
                    if (self) self->OnHelp();
                },
                [self](UINavigation& navigation) {
                    if (self) self->UINavigationComponent(navigation);
                });
        }
        registResponseHandler();
    }
    virtual void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
        (void)background;
    }
    // A tab bar found in a loaded sub-component of the row.
    virtual void UINavigationComponent(UINavigation& navigation) { (void)navigation; }
    virtual void HandleGotoCmdDelay(const QXGotoCmd& cmd, const QXGotoCmdListPtr& data,
                                    int32_t index, bool immediately = false,
                                    std::function<void()> onFinish = nullptr) {
        engine::Ref<QXSceneViewer> self(this);
        // The closure keeps the list and the index rather than cmd, which is only a reference and
        // may not outlive this call. The command is looked up again when the wait is over.
        auto run = [self, data, index, onFinish] {
            if (!self) return;
            if (const auto* at = scenegoto::CommandAt(data, index))
                self->HandleGotoCmd(*at, data, index, onFinish);
        };
        // A positive delay wins even over immediately. It is in milliseconds, so 1500 waits 1.5
        // seconds. A delay of 0 or less counts as none, leaving the choice between CommandFrames
        // and running now.
        if (cmd.__isset.delay && cmd.get_Delay() > 0) {
            KeepGotoRoutine(QXTickHelper::Waitfor(QXTickHelper::Action(this->Token(), run),
                                                  static_cast<float>(cmd.get_Delay()) / 1000.0f,
                                                  this, false));
        } else if (!immediately) {
            KeepGotoRoutine(QXTickHelper::Waitfor(QXTickHelper::Action(this->Token(), run),
                                                  scenegoto::CommandFrames, FramePoint::EndOfFrame,
                                                  this));
        } else {
            HandleGotoCmd(cmd, data, index, std::move(onFinish));
        }
    }
    // Message, extra id, function press and request, none waiting for another; then the next
    // command, which may open another screen.
    virtual void HandleGotoCmd(const QXGotoCmd& cmd, const QXGotoCmdListPtr& data, int32_t index,
                               std::function<void()> onFinish = nullptr) {
        if (cmd.__isset.msg && cmd.get_Msg()) HandleGotoMsg(*cmd.get_Msg());
        if (cmd.__isset.extraId) HandleGotoExtraEvent(cmd.get_ExtraId());
        if (cmd.__isset.functionId) HandleGotoFunction(cmd.get_FunctionId());
        if (cmd.__isset.request && cmd.get_Request()) scenegoto::SendRequest(*cmd.get_Request());
        if (scenegoto::HasNext(data, index)) {
            // Passing false makes each later command wait for its own delay or for CommandFrames,
            // even if the first ran immediately. onFinish is handed along the chain and is called
            // after the last command.
            Goto(data, index + 1, false, std::move(onFinish));
        } else if (onFinish) {
            onFinish();
        }
    }
    virtual void HandleGotoMsg(const std::string& msg) { (void)msg; }
    virtual void HandleGotoExtraEvent(int32_t extraId) { (void)extraId; }
    // Presses the function button now, or every half second until it is registered (a list or
    // sub-component registers its buttons once it has loaded).
    virtual void HandleGotoFunction(int32_t functionId) {
        if (scenegoto::PressFunction(functionId, scenegoto::EventTypes())) return;
        // The action and the stop condition are separate closures, so they share this flag. It
        // also keeps the action from pressing the button a second time if it runs again before the
        // routine has stopped.
        auto pressed = std::make_shared<bool>(false);
        KeepGotoRoutine(QXTickHelper::Repeat(
            QXTickHelper::Action(this->Token(),
                                 [functionId, pressed] {
                                     if (!*pressed)
                                         *pressed = scenegoto::PressFunction(
                                             functionId, scenegoto::EventTypes());
                                 }),
            scenegoto::FunctionRetry, scenegoto::FunctionRetry, [pressed] { return *pressed; },
            this, nullptr, false));
    }
    // Goto routines end with the screen object's deactivation as well as its destruction.
    void KeepGotoRoutine(rx::DisposablePtr routine) {
        // Finished routines are dropped on each addition, so the vector does not grow with every
        // command of a long-lived screen.
        std::erase_if(gotoRoutines_,
                      [](const rx::DisposablePtr& r) { return !r || r->IsDisposed(); });
        if (routine) gotoRoutines_.push_back(std::move(routine));
    }
    virtual void OnFinishHint() {}
    virtual void ClearHint() {
        // Only the queue belongs to the hint rows; the anchors of this screen id are reset even if
        // no hint was ever added.
        if (hintRows_) hintRows_->ClearQueued();
        UIHintPosition::Reset(SceneId());
    }

    virtual void PlayAnimOn(std::function<void()> callback) {
        // PlayTween receives a copy, so callback can still be called here when there is no
        // animation to carry it.
        if (sceneviewer::PlayTween(openAnim, callback)) return;
        if (callback) callback();
    }
    virtual void PlayAnimOff(std::function<void()> callback) {
        // The frame closes alongside the screen and gets no callback. The screen's own tween alone
        // decides when callback runs.
        if (backgroundComp) backgroundComp->PlayAnimOff(nullptr);
        if (sceneviewer::PlayTween(closeAnim, callback)) return;
        if (callback) callback();
    }
    virtual void OnCallLoaded() {
        // The overlay fade is requested before input is unlocked and the loaded callbacks run,
        // both of which happen in _OnLoadedScene.
        _OnCallFadeOut();
        _OnLoadedScene();
    }
    virtual void _UnlockCamera() { sceneviewer::ReleaseInputLock(); }

    RowPtr Configure;
    bool isDestroying = false;
    engine::Ref<engine::Behaviour> openAnim;
    engine::Ref<engine::Behaviour> closeAnim;
    engine::Ref<engine::GameObject> rightBackButton;
    engine::Ref<engine::GameObject> leftBackButton;
    engine::Ref<engine::GameObject> windowBackButton;
    // Empty until OnFrame has run, and for good on a screen without a frame, so its users test it
    // first.
    engine::Ref<IQXUIBackground> backgroundComp;
    engine::Ref<widgets::UICamera> mUICamera;
    // Plain pointers to hosts owned elsewhere, kept free of duplicates by RegistPoolHost.
    std::vector<IPoolHost*> poolHostList;
    bool updatedGuideCondition = false;
    // Read by the delayed guide report when it fires; set while the screen is in the background.
    bool cancelUpdateGuideCondition = false;
    std::unique_ptr<QXHintRows> hintRows_;
    std::vector<OnLoaded> ___onLoadedSceneEvent;
    // Pending goto waits and retries, disposed together in _OnDisable.
    std::vector<rx::DisposablePtr> gotoRoutines_;

  private:
    void OnFrame(engine::Ref<IQXUIBackground> bg,
                 std::shared_ptr<com::tolvo::messages::QXUIBackgroundData> data) {
        engine::Ref<QXSceneViewer> self(this);
        // The back listener and the background data are in place before the frame starts to
        // animate, so it neither appears without its content nor ignores an early press.
        bg->SetBackEvent([self] {
            if (self) self->OnBack();
        });
        bg->SetBackgroundData(std::move(data));
        // The two animations run one after the other: the screen's own starts when the frame's has
        // finished.
        bg->PlayAnimOn([self] {
            if (self) self->PlayAnimOn(nullptr);
        });
        backgroundComp = bg;
        // Called after backgroundComp is set, so an override can use either the member or the
        // argument.
        OnLoadedBackgroundComp(bg);
    }
};

// A screen without a record of its own.
class QXSceneViewerNoneResponse : public QXSceneViewer<TBase> {};

// Makes the screen class known to templates as "QXSceneViewer".
void RegisterSceneViewerComponents();

}  // namespace qx
