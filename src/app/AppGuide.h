#pragma once
// What the game manager asks of the tutorial (guide manager, guide-id correction table,
// business-centre loader) and of the battle playback and toolkit pieces that tutorial steps drive.
// Their owners register these services in QXServices; until they do, callers reach them through
// app::Seam (AppSeams.h), which logs once and lets the caller carry on without them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXServices.h"

namespace qx {

// One line of a dialog step.
struct GuideDialogLine {
    // The speaker's portrait template; 0 shows nothing for the line.
    int32_t Icon = 0;
    // 4 left, 5 right; any other value shows nothing for the line.
    int32_t Position = 0;
    std::optional<int32_t> AudioId;
    std::string DialogContent;
    std::string RoleName;
};

// One row of the guide table, as far as the step controller and the guide screens read it.
struct GuideItem {
    int32_t GuideId = 0;
    int32_t TemplateId = 0;
    // A screen id that replaces TemplateId when not 0.
    int32_t extraTemplateId = 0;
    // An animation sequence id, or a switch value.
    int32_t extraData = 0;
    std::string gotoCmd;
    // The step's text; for some kinds a record written as JSON.
    std::string message;
    int32_t autoCloseDelay = 0;  // milliseconds
    // What the guide screens show: the function the step aims at (or the general shown), the
    // step's picture and sound when the row has them, whether the main-city bar shows, the
    // second text and the dialog lines.
    int32_t FunctionId = 0;
    std::optional<int32_t> Icon;
    std::optional<int32_t> AudioId;
    bool ShowMainUI = false;
    std::string ExtraMsg;
    std::vector<GuideDialogLine> DialogContents;
};

// The controller the guide manager calls to show, save and hand over a step.
class ISceneGuideController {
  public:
    virtual ~ISceneGuideController() = default;
    virtual void activeGuide(const GuideItem& item, std::function<void()> onFinish) = 0;
    virtual void saveGuide(const GuideItem& item) = 0;
    virtual void handleGuide(int32_t guideId) = 0;
};

// The guide-id correction row that matches the player.
struct GuideRectifyRow {
    int32_t id = 0;
    // The guide id to continue from; 0 when the row does not correct it.
    int32_t correctGuideId = 0;
    std::string gotoCmd;
    std::string ToString() const;
};

// The guide manager, the guide-id correction table and the business-centre loader.
class IAppGuide : public IService {
  public:
    // Null unregisters. The controller outlives nothing: its owner unregisters it before it goes.
    virtual void SetController(ISceneGuideController* controller) = 0;
    virtual int32_t LatestGuideId() = 0;
    virtual void SetLatestGuideId(int32_t id) = 0;
    virtual void initFunctionState() = 0;
    // Shows the step of the guide id.
    virtual void ActiveGuide(int32_t guideId) = 0;
    // Ends the step; with checkNext the manager goes on to the next one.
    virtual void handleGuide(const GuideItem& item, bool checkNext) = 0;
    // The correction row for the current player, none when no row matches.
    virtual std::optional<GuideRectifyRow> FindRectify() = 0;
    virtual void CreateBusinessCenterLoader() = 0;
    // Releases the loader when one exists.
    virtual void ReleaseBusinessCenterLoader() = 0;
};

// The battle playback's current battle-field controller and the toolkit's animation and game
// speed, as tutorial steps and the return to login use them.
class IAppBattleToolkit : public IService {
  public:
    // The current battle-field controller leaves (exit) or ends its tutorial mode; nothing
    // without a controller.
    virtual void BattleFieldExit() = 0;
    virtual void BattleFieldExitGuide() = 0;
    // Whether a tween group of the id exists.
    virtual bool TweenGroupExists(int32_t id) = 0;
    // Starts the group's sequence, reset first, ignoring the time scale; onEnd when it ends.
    virtual void StartTweenAnimation(int32_t id, std::function<void()> onEnd) = 0;
    // The game-speed freeze.
    virtual void SetFrozen(bool frozen) = 0;
};

}  // namespace qx
