#pragma once
// The click trigger: the usual way a press on a widget reaches the view that owns it. The widget
// toolkit's events reach the trigger's handlers; the trigger plays its click sound, runs the
// entries bound to that kind of event, locks itself for a few frames against double presses and
// tells the new-tag manager that the function behind the button was used. Its base registers the
// button with the tutorial's guide manager under a function id.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/framework/SceneMgrSeams.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace engine {
class Camera;
}

namespace qx {

// Registers a button under its function id for as long as it lives.
class IQXSceneViewer;
class QXNewTagView;

class QXGuideNotify : public QXRefBehaviour, public IGuide, public IQXGuideNotify {
  public:
    // Function ids of this constant list are hidden in the store-review build.
    static constexpr int32_t HiddenInReviewListId = 500009;

    int32_t Guid() const override { return guid; }
    // A change unregisters the old id (hiding a badge laid out at element 3), then registers.
    void SetGuid(int32_t value) override;
    // A template editing aid: with no id yet, takes the first id above the screen id x 1000 that
    // no trigger of the screen has (the screen object's name is the screen id). Not registered.
    void CreateFunctionId();
    QXUITriggerState State() const { return mState; }

    int32_t GetFunctionId() override { return guid; }
    void SetGuideItem(const GuideItem* item) override { (void)item; }
    virtual void registToGuide();
    virtual void unregistFromGuide();
    // Stores the state; hides the object for Hide and shows it for every other value.
    void SetState(QXUITriggerState state) override;
    // Plays the button's scale tweener from its start (keeping a parent table laid out while it
    // runs), or has the parent table lay out; a parent grid lays out too.
    void OnActive() override;
    engine::Ref<widgets::Grid> ParentGrid();
    engine::Ref<widgets::Table> ParentTable();
    void OnTagNew(int32_t num, const std::optional<NewTagInfo>& info) override {
        (void)num;
        (void)info;
    }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDestroy() override;

    int32_t guid = 0;
    QXUITriggerState mState = QXUITriggerState::Null;
    engine::Ref<widgets::Grid> mGrid;
    engine::Ref<widgets::Table> mTable;

  private:
    bool gridLooked_ = false;
    bool tableLooked_ = false;
    rx::DisposablePtr tableFollow_;
};

class QXUIEventTrigger : public QXGuideNotify {
  public:
    enum class EventType : int32_t {
        None = 0,
        OnPress = 1,
        OnRelease = 2,
        OnClick = 3,
        OnDoubleClick = 4,
        OnDragStart = 10,
        OnDragEnd = 11,
        OnDrag = 12,
        OnToggleActive = 20,
        OnToggleUnactive = 21,
        OnToggleChange = 22,
        HoverOver = 30,
        HoverOut = 31,
        OnLongPress = 40,
        All = 100,
    };

    static constexpr int32_t DefaultAudioId = 5001;
    static constexpr int kLockFrames = 15;
    static constexpr int kIcon = 1, kLabel = 2, kSubLabel = 3, kBackground = 100, kTextImage = 101;

    // One entry: the event kind it answers, the calls it makes and the button code it passes.
    struct EventTrigger {
        QXUIEventTrigger* parent = nullptr;
        EventType type = EventType::None;
        std::vector<QXTriggerDelegate> delegates;
        std::string methodName;
        int32_t arg = 0;

        void HandleTrigger(bool changeToggleValue, bool sendToggleEvent);
        // The toggle on the owning trigger's object, looked up once.
        engine::Ref<widgets::Toggle> Toggle();

      private:
        engine::Ref<widgets::Toggle> _toggle;
        bool toggleLooked_ = false;
    };

    int32_t audioId = DefaultAudioId;
    std::vector<EventTrigger> triggers;
    bool mEnable = true;
    bool lockSelf = true;
    std::optional<engine::Color> grayColor;
    std::optional<engine::Color> effectGrayColor;
    // The events of the widget's listener on this object that reach the handlers: OnPress (with
    // OnRelease), OnClick, OnDoubleClick, OnDrag, HoverOver (with HoverOut), OnLongPress, and the
    // toggle kinds from the toggle on this object.
    // Templates may also name the handlers ("_onClick" ...) in the listener's delegate lists.
    std::vector<EventType> bindEvents;

    // The input path.
    void HandleTriggers(EventType type);
    // A press in code: runs the entries of the kinds given, every entry when none are given.
    void HandleTriggers(bool changeToggleValue = true, bool sendToggleEvent = false,
                        const std::optional<std::vector<EventType>>& eventTypes = std::nullopt);
    void Preprocess();
    void SetEventArg(int32_t arg, int index = 0);
    int32_t GetEventArg(int index = 0) const;
    // The toggle of the first toggle-kind entry; false without one.
    bool ToggleValue();
    void SetToggleValue(bool value);

    void SetState(QXUITriggerState state) override;
    // The new-tag badge: 0 hides a badge it has; another count shows it, taking a badge from
    // the pool of the template the info names (the default badge without one) the first time.
    void OnTagNew(int32_t num, const std::optional<NewTagInfo>& info) override;
    void OnTagNew(int32_t num);
    void OnTagNew(int32_t num, engine::Vector2 tagOffset, engine::Vector2 boundsOffset,
                  engine::Vector2 boundsSize, int32_t templateId);
    engine::Ref<QXNewTagView> GetQXNewTagView() const { return newTagUI; }
    // Returns the badge to its pool and forgets it.
    void ClearQXNewTagView();
    void SetGray(bool gray);
    void SetHightLight(bool visiable) { (void)visiable; }
    void SetButtonText(const std::string& text);
    void SetButtonSprite(int32_t spriteId);
    // "x&y"; mode 2 keeps y, 1 keeps x, -1 sets both, any other does nothing.
    void SetItemOffset(const std::string& itemOffset, int igonrePoint = -1);
    void SpriteReverseByY(float yAngle);
    // Skins a menu button from configuration texts: "&" joins two numbers or colours, "#"
    // separates items, ":" separates an element id from its value.
    void SetButtonBackground(int32_t spriteId, bool makePixelPerfect = false, int32_t iconType = 0,
                             const std::string& iconSize = {}, int32_t bgImg = 0,
                             const std::string& bgImgSize = {}, int32_t textImg = 0,
                             const std::string& itemOffset = {},
                             const std::string& item_childOffset = {},
                             const std::string& funcNameColor = {},
                             const std::string& funcName = {}, const std::string& webIconUrl = {});
    static constexpr const char* S_T_S1 = "<size=";
    static constexpr const char* S_T_S2 = "</size>";
    static constexpr const char* S_T_S3 = ">";
    // The bounds of element -1 (or else 1) alone, relative to it, inactive or not; without either,
    // of every active widget under the button relative to the button. Computed once unless
    // forced.
    widgets::Bounds GetWidgetBounds(bool force = false);
    engine::Vector2 GetSize();
    const std::vector<engine::Ref<widgets::Widget>>& Widgets() const { return widgets_; }
    // The nearest screen among the button's ancestors.
    IQXSceneViewer* GetParentScene();
    // The screen's UI camera's engine camera, else the camera of the button's layer; kept once
    // found.
    engine::Ref<engine::Camera> GetCamera();
    // The button's position on screen; zero (and "Find Camera Error") without a camera.
    engine::Vector3 GetScreenPoint();
    // Asks the owning screen to focus on the button; without one, calls back at once.
    void Focus(std::function<void()> callback);
    virtual void LinkGuide() {}
    virtual void HandleGuide() {}

    // Handlers the toolkit's events are bound to.
    void _onPress() { HandleTriggers(EventType::OnPress); }
    void _onRelease() { HandleTriggers(EventType::OnRelease); }
    void _onClick() { HandleTriggers(EventType::OnClick); }
    void _onDoubleClick() { HandleTriggers(EventType::OnDoubleClick); }
    void _onDragStart() { HandleTriggers(EventType::OnDragStart); }
    void _onDragEnd() { HandleTriggers(EventType::OnDragEnd); }
    void _onDrag() { HandleTriggers(EventType::OnDrag); }
    void _onHoverOver() { HandleTriggers(EventType::HoverOver); }
    void _onHoverOut() { HandleTriggers(EventType::HoverOut); }
    void _onLongPress() { HandleTriggers(EventType::OnLongPress); }
    // Only while the toggle whose change is reported is on (off).
    void _onToggleActive();
    void _onToggleUnactive();
    void _onToggleChange() { HandleTriggers(EventType::OnToggleChange); }
    void OnAnimPress() {}
    void OnAnimRelease() {}

    static bool IsToggleKind(EventType type) {
        return type == EventType::OnToggleActive || type == EventType::OnToggleUnactive ||
               type == EventType::OnToggleChange;
    }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;

  private:
    void RunEntries(bool changeToggleValue, bool sendToggleEvent,
                    const std::optional<std::vector<EventType>>& eventTypes,
                    std::optional<EventType> inputType);
    void AfterHandling();
    void BindListener();
    template <class T>
    engine::Ref<T> Element(int id);

    bool cachedColor = false;
    engine::Color cacheColor = engine::Color::white();
    widgets::Effect cacheEffectStyle = widgets::Effect::None;
    engine::Color cacheEffectColor = engine::Color::black();
    rx::DisposablePtr lock_;
    engine::Ref<engine::Camera> mCamera;
    std::vector<engine::Ref<widgets::Widget>> widgets_;
    widgets::Bounds widgetBounds;
    bool updateBounds = true;
    engine::Ref<QXNewTagView> newTagUI;
    // The count a badge on its way from the pool shows when it arrives.
    int32_t pendingTagNum_ = 0;
};

}  // namespace qx
