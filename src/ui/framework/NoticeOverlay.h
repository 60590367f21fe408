#pragma once
// The overlay above every screen: the scrolling notice bar that the dialog queue feeds, the
// floating hint stacks per anchor, the tutorial's input lock with its safety release, the
// tutorial's skip button and the device's back key.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/AppScreens.h"
#include "engine/Camera.h"
#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/MainUISeams.h"
#include "ui/framework/TipsCtrl.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/widgets/UIHint.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx {

// Marks a screen viewer as a tutorial screen: while one is on top, the overlay's input lock is
// not released by its safety timer.
class INoticeGuideScreen {
  public:
    virtual ~INoticeGuideScreen() = default;
};

class NoticeSceneView : public QXBehaviour, public IAppNoticeView, public IHintParent {
  public:
    using UIHintItem = com::tolvo::messages::UIHintItem;

    static constexpr float MAX_TICK_SAFE_TIME = 3.0f;
    // A notice that fits with this much room to spare is held instead of scrolled.
    static constexpr float kFitMargin = 150;
    static constexpr float kScrollExtra = 300;
    static constexpr float kHoldTime = 3;
    static constexpr float kHintGap = 0.15f;
    static constexpr float kAnchorDelay = 0.5f;
    static constexpr int32_t kTipStackTemplate = 100;
    // The publisher whose builds show the frame-rate meter, when it is asked for.
    static constexpr int32_t kMeterPublisher = 1;

    struct HintAnchor {
        int32_t index = 0;
        engine::Ref<engine::Transform> anchor;
    };

    bool IsPlay() const { return mIsPlay; }
    void OpenDialog(const QXDialogItemPtr& item);
    void ShowSkipGuideButton(bool show);
    void OnSkipGuide();
    void addHint(const UIHintItem& hint);
    void OnEndHintAnim() override { activeHint(); }
    void EndShow();

    // Tip stack per anchor index, as loaded.
    const std::map<int32_t, engine::Ref<TipsCtrl>>& hintNodes() const { return _hintNodeDict; }
    const std::map<int32_t, std::vector<UIHintItem>>& pendingHints() const { return _rDict; }
    bool InputLocked() const { return _guidSafeTime > 0; }
    // The tap marker: where it runs (x 0: it does not) and its next frame.
    engine::Vector3 TouchFlagPos() const { return touchFlagPos; }
    int32_t TouchFlagIndex() const { return touchFlagIndex; }
    engine::Ref<widgets::Texture> TouchFlag() const { return texTouchFlag; }
    const std::vector<engine::Ref<engine::Texture2D>>& TouchFrames() const { return textures; }
    // The main-city HUD while the player is on a game server; none before it has loaded.
    engine::Ref<engine::GameObject> MainUIObject() const { return mainUIObject_; }
    IMainUIView* MainUI() const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void Update() override;

  private:
    OutPtr AddHint(const InputPtr& input);
    OutPtr OnShowSkipButton(const InputPtr& input);
    OutPtr OnMainUIVisible(const InputPtr& input);
    OutPtr OnGuideLock(const InputPtr& input);
    OutPtr OnCreateMainUI(const InputPtr& input);
    OutPtr OnDeleteMainUI(const InputPtr& input);
    void OnMainUILoaded(engine::Ref<engine::GameObject> go);
    void RegisterMainUIEvents(bool add);
    GameEventHandler Handler(OutPtr (NoticeSceneView::*member)(const InputPtr&)) const;
    void LoadHintAnchors();
    void activeHint();
    engine::Routine ShowHints(int32_t index);
    void OnEndTweenOn();
    void OnEndTweenOff();
    void SetEventMask(int mask);
    bool GuideScreenOnTop() const;
    void ReadTaps();
    void TapCheck(engine::Vector2 screen);
    void ShowTouchFlag();
    void SetTouchFlagAlpha(float alpha);

    engine::Ref<engine::Transform> c1;
    engine::Ref<engine::GameObject> skipGuideBtn;
    std::vector<HintAnchor> hintAnchors;
    std::map<int32_t, engine::Ref<TipsCtrl>> _hintNodeDict;
    float _guidSafeTime = 0;
    engine::Ref<widgets::Texture> texTouchFlag;
    std::vector<engine::Ref<engine::Texture2D>> textures;
    // Templates cannot point at textures: the marker's frames are named there and made at wake.
    std::vector<std::string> textureNames;
    engine::Ref<engine::Camera> _camera;
    engine::Vector3 touchFlagPos;
    int32_t touchFlagIndex = 0;
    float lastDownTime = 0;
    float MaxDelayBetweenTaps = 0.25f;
    engine::Ref<widgets::UICamera> _uiCam;
    engine::Ref<widgets::Label> labelMsg;
    engine::Ref<nTweenGroup> tweenOn;
    engine::Ref<nTweenGroup> tweenOff;
    engine::Ref<widgets::Panel> clipPanel;
    float _duration = 3;
    bool mIsPlay = false;
    std::unique_ptr<std::vector<UIHintItem>> hints;
    std::map<int32_t, engine::RoutineHandle> _dictRoutine;
    std::map<int32_t, std::vector<UIHintItem>> _rDict;
    engine::RoutineHandle holdRoutine_;
    // What the dialog queue holds of the overlay while it lives.
    std::shared_ptr<IDialogNoticeOverlay> queueSide_;
    engine::Ref<engine::GameObject> mainUIObject_;
    // Counts the HUD loads, so that one answered after the HUD was dropped is thrown away.
    int mainUILoad_ = 0;
};

// Makes the overlay's component known to templates by name. Safe to call again.
void RegisterNoticeComponents();

}  // namespace qx
