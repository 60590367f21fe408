#pragma once
// The pieces the screen stack and the screen class call that other parts of the client own: the
// guide id of a tutorial-visible button, a screen's open and close animation, the window frame,
// the pool hosts of a screen, the loading overlay's state, the tutorial's screen report and the
// help pop-up. Their owners implement these; a service that is not registered is skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/AppGuide.h"
#include "framework/QXServices.h"

namespace com::tolvo::messages {
class QXUIBackgroundData;
}

namespace qx {

// A button the tutorial can find and press by guide id.
class IQXGuideNotify {
  public:
    virtual ~IQXGuideNotify() = default;
    virtual int32_t Guid() const = 0;
    virtual void SetGuid(int32_t guid) = 0;
};

// A screen's open or close animation as the screen plays it: reset, a finish listener, a start on
// unscaled time. A looping animation never finishes.
class IQXScreenTween {
  public:
    virtual ~IQXScreenTween() = default;
    virtual void ResetToBegin() = 0;
    // Replaces the finish listener.
    virtual void SetFinish(std::function<void()> onFinish) = 0;
    virtual void OnSafeStart(bool ignoreTimeScale, float speed) = 0;
};

// The window frame a screen row asks for: title, background, rectangle and attribute bars.
class IQXUIBackground {
  public:
    virtual ~IQXUIBackground() = default;
    // Replaces the frame's back actions.
    virtual void SetBackEvent(std::function<void()> onBack) = 0;
    virtual void SetBackgroundData(
        std::shared_ptr<com::tolvo::messages::QXUIBackgroundData> data) = 0;
    virtual void PlayAnimOn(std::function<void()> onFinish) = 0;
    virtual void PlayAnimOff(std::function<void()> onFinish) = 0;
    // The back and help action lists of a frame inside a sub-component: exactly these.
    virtual void SetOnBack(std::function<void()> onBack) = 0;
    virtual void SetOnHelp(std::function<void()> onHelp) = 0;
};

// An object that gives back the pooled units a screen borrowed.
class IPoolHost {
  public:
    virtual ~IPoolHost() = default;
    virtual void PoolPush() = 0;
};

// Whether the loading overlay is up.
class ISceneLoadingState : public IService {
  public:
    virtual bool IsLoading() = 0;
};

// The tutorial as screens report to it.
class ISceneGuideReport : public IService {
  public:
    // A tutorial step is waiting to be shown.
    virtual bool IsHasNextGuide() = 0;
    virtual void UpdateGuideCondition(int32_t conditionType, int32_t conditionValue,
                                      int32_t advanceValue, int32_t guideOpType,
                                      int32_t otherAdvanceValue, bool isOnce,
                                      bool isOnlyCheckNext) = 0;
};

// The help pop-up.
class ISceneHelpViewer : public IService {
  public:
    virtual void OpenView(const std::string& text, bool isShowButton, const std::string& title) = 0;
};

// A tutorial screen: it holds the step it shows and reports when the step is done.
class ISceneGuideScreen {
  public:
    virtual ~ISceneGuideScreen() = default;
    virtual void SetGuide(const GuideItem& item, std::function<void()> onFinish) = 0;
};

// The runner of goto-command lists (JSON text); onDone when the list completes.
class ISceneGotoRunner : public IService {
  public:
    virtual void Goto(const std::string& commands, std::function<void()> onDone) = 0;
};

}  // namespace qx
