#pragma once
// The synchronisation screen's logic: it starts the update sequence, shows its progress on a bar
// that runs from empty for every step, answers the new-application question, hands the preload to
// the game manager, waits for the bundle loads to calm down and opens the login screen. It also
// offers the revert of all downloaded data. The screen's elements are plain state here; the
// screen's view binds them to widgets and is told of each change.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/QXGameInfo.h"
#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"

namespace qx {

class SyncViewer : public QXBaseBehaviour {
  public:
    using QXAPPInfo = QXGameInfo::QXAPPInfo;

    static constexpr int32_t LoginScreenId = 50101;
    static constexpr int32_t LoginComponentTemplate = 5010102;
    static constexpr int32_t LoginComponentPriority = 100;
    static constexpr int32_t MusicId = 50101;
    static constexpr int32_t RevertTextId = 500003;
    static constexpr int32_t RevertReportOp = -60;
    static constexpr int32_t DialogComponent = 50002001;
    static constexpr int32_t DialogPriority = 60;
    static constexpr int32_t AppUpdateDialogComponent = 50002103;
    static constexpr int32_t AppUpdateDialogPriority = 99;
    static constexpr int32_t MaxPendingBundleTasks = 10;
    static constexpr float PreloadStep = 0.01f;
    static constexpr float PreloadCap = 0.9f;
    static constexpr float SliderTweenSeconds = 0.25f;
    static constexpr const char* S_T_M = "{0} {1}";
    static constexpr float _progressAddition = 0.1f;
    static constexpr float _progressAddDuration = 0.05f;

    // Element ids of the screen's template.
    enum Element : int32_t {
        VersionText = 1,
        MessageText = 2,
        ProgressSlider = 3,
        ClearedText = 4,
        ReviewHidden = 10,
        LoginOverlayHidden = 100,
    };
    struct Elements {
        std::string versionText;
        std::string message;
        // The slider's value at the end of its tween, and the tween's length.
        float slider = 0;
        float sliderSeconds = 0;
        std::string clearedText;
        bool reviewElementVisible = true;
        bool loginOverlayElementVisible = true;
    };
    const Elements& elements() const { return elements_; }
    // Runs after each element change with the element's id.
    std::function<void(int32_t element)> onElementChanged;
    // Told of each report of the sequence as it comes, before the screen takes it.
    std::function<void(float progress, const std::string& message, int32_t step,
                       const std::optional<std::string>& speed)>
        onProgressReport;

    // The receivers handed to VersionCtrl; a view that shows more of the sequence extends them.
    virtual void OnAppUpdate(int32_t state, const std::shared_ptr<QXAPPInfo>& info);
    virtual void OnProgress(float progress, const std::string& message, int32_t step,
                            const std::optional<std::string>& speed);
    virtual void OnPreload();

    void StartSync();
    // The revert question (bound to a control of the screen).
    void OnRevertGame();
    void LoadLoginView();
    // Closes the screen.
    void OnBack() override;

    float progress() const { return _progress; }
    float currentProgress() const { return _currentProgress; }
    int32_t step() const { return _step; }
    const std::string& message() const { return _message; }
    const std::string& speed() const { return _speed; }
    // The login component overlay, once loaded.
    const engine::Ref<engine::GameObject>& loginComponent() const { return loginComponent_; }

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    virtual void _playAudio();
    void LateUpdate() override;

  private:
    void SetText(Element element, std::string& field, std::string value);
    void SetVisible(Element element, bool& field, bool value);
    void SetSlider(float value);
    void Refresh();
    void OnLoginComponent(const engine::Ref<engine::GameObject>& component, bool error);
    engine::Routine WaitForBundles();

    float _progress = 0;
    std::string _message;
    std::string _speed;
    int32_t _step = -1;
    float _currentProgress = 0;
    float _progressTick = 0;

    Elements elements_;
    engine::Ref<engine::GameObject> loginComponent_;
    bool loginOpened_ = false;
};

}  // namespace qx
