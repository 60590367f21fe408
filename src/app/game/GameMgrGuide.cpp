// The game manager as the tutorial's step controller: what each kind of step does, the save of a
// step, and the repair of the input mask after a step.
#include "app/AppGuide.h"
#include "app/AppRequests.h"
#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/GameMgr.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/Time.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"

namespace qx {

namespace {

// Template ids of the step kinds.
enum StepKind : int32_t {
    Animation = 90002,
    GotoCommand = 90003,
    HandOver4 = 90004,
    LeaveBattleGuide = 90005,
    HandOver6 = 90006,
    Freeze = 90007,
    HandOver8 = 90008,
    InjectResponse = 90009,
    IgnoreTraffic = 90010,
    ResumeTraffic = 90011,
    SkippableScreen = 700021,
};

constexpr int32_t SkipStepConst = 888888;

}  // namespace

std::string GuideRectifyRow::ToString() const {
    return Format("id={0} correctGuideId={1} gotoCmd={2}", id, correctGuideId, gotoCmd);
}

// Ends a step by giving it back to the IAppGuide seam; without that seam the step goes no further.
void GameMgr::HandOver(const GuideItem& item) {
    if (auto guide = app::Seam<IAppGuide>("The hand-over of a tutorial step"))
        guide->handleGuide(item, true);
}

// Runs one step by its template id. Cases that return have dealt with the step themselves; cases
// that break fall through to screenStep, which loads a tutorial screen and is the only path that
// uses onFinish.
void GameMgr::activeGuide(const GuideItem& item, std::function<void()> onFinish) {
    engine::Ref<GameMgr> self(this);
    // Callbacks may run after this call, so the item is captured by copy and self is tested before
    // use.
    auto handOver = [self, item] {
        if (self) self->HandOver(item);
    };
    // Captures by reference and moves onFinish away, so it must run during this call and only
    // once.
    auto screenStep = [&item, &onFinish] {
        // A nonzero extraTemplateId replaces the step's own id: 0 with TemplateId 700021 loads
        // 700021.
        const int32_t id = item.extraTemplateId != 0 ? item.extraTemplateId : item.TemplateId;
        if (auto screens = app::Seam<IAppScreens>("A tutorial screen"))
            screens->LoadGuideScene(id, item, std::move(onFinish));
    };
    switch (item.TemplateId) {
        // These ids end here with neither a screen nor a hand-over.
        case 0:
        case 100:
        case 80004:
        case 80010:
            return;
        case Animation: {
            // Without a tween group to play, the step is shown as a screen instead.
            if (item.extraData == 0) break;
            auto toolkit = app::Seam<IAppBattleToolkit>("A tutorial animation");
            if (!toolkit) return;
            const int32_t group = item.extraData;
            if (toolkit->TweenGroupExists(group)) {
                toolkit->StartTweenAnimation(group, handOver);
                return;
            }
            // The group's screen may not stand yet: look again every second. Each step's check
            // runs on its own; the game manager's end takes the last one down.
            tweenCheck_ =
                QXTickHelper::Repeat(nullptr, 1.0f, 1.0f, QXTickHelper::Condition([toolkit, group] {
                                         return toolkit->TweenGroupExists(group);
                                     }),
                                     this, QXTickHelper::Action([toolkit, group, handOver] {
                                         toolkit->StartTweenAnimation(group, handOver);
                                     }),
                                     true);
            return;
        }
        case GotoCommand:
            // An empty command also falls back to the screen; otherwise the hand-over is given to
            // Goto as its callback.
            if (item.gotoCmd.empty()) break;
            if (auto screens = app::Seam<IAppScreens>("A tutorial goto command"))
                screens->Goto(item.gotoCmd, handOver);
            return;
        case HandOver4:
        case HandOver6:
        case HandOver8:
            HandOver(item);
            return;
        case LeaveBattleGuide:
            // Handed over before the battle leaves its tutorial mode, and also when there is no
            // battle toolkit.
            HandOver(item);
            if (auto toolkit = app::Seam<IAppBattleToolkit>("The battle's tutorial mode"))
                toolkit->BattleFieldExitGuide();
            return;
        case Freeze:
            // 1 freezes and any other value unfreezes, in both cases before the hand-over.
            if (auto toolkit = app::Seam<IAppBattleToolkit>("The game-speed freeze"))
                toolkit->SetFrozen(item.extraData == 1);
            HandOver(item);
            return;
        case InjectResponse: {
            if (!item.message.empty()) {
                ResponseWrapperPtr rw;
                try {
                    rw = ResponseProtocolManager::Json2Response(item.message);
                    if (rw) NetMgr::Instance().enqueueResponse(rw);
                } catch (const std::exception& e) {
                    XLogger::LogException(e);
                    // Cleared so that the check below logs a thrown error and a null result alike.
                    // The step still goes on to its hand-over.
                    rw = nullptr;
                }
                if (!rw) XLogger::LogError("JsonParse Error [" + item.message + "]");
            }
            if (item.autoCloseDelay != 0) {
                // Only the latest wait is held for BreakGuide; an earlier one still hands over.
                _disposable = QXTickHelper::Waitfor(QXTickHelper::Action(handOver),
                                                    item.autoCloseDelay / 1000.0f, nullptr, true);
            } else {
                HandOver(item);
            }
            return;
        }
        case IgnoreTraffic:
            // Set before the hand-over, so it already holds when the next step starts; a
            // ResumeTraffic step switches it back.
            NetMgr::Instance().SetIgnoreReqResp(true);
            HandOver(item);
            return;
        case ResumeTraffic:
            NetMgr::Instance().SetIgnoreReqResp(false);
            HandOver(item);
            return;
        case SkippableScreen: {
            auto constData = QXServices::Instance().GetService<IConstData>();
            // A value of 1 skips the step without a hand-over. Any other value, or no constant
            // service, shows the screen.
            if (constData && constData->GetI32(SkipStepConst, 0) == 1) return;
            break;
        }
        default:
            break;
    }
    screenStep();
}

// Saves by GuideId, not by the TemplateId that activeGuide switches on.
void GameMgr::saveGuide(const GuideItem& item) {
    if (auto requests = app::Seam<IAppRequests>("Saving the tutorial step"))
        requests->SendOprationRequest(2, 0, item.GuideId, 0, false);
}

void GameMgr::handleGuide(int32_t) {}

// Cancels the wait of an InjectResponse step. The reset makes a second call harmless; the tween
// check is not touched.
void GameMgr::BreakGuide() {
    if (!_disposable) return;
    _disposable->Dispose();
    _disposable.reset();
}

void GameMgr::GuideStateRevise(bool on) {
    // While a check is pending, further calls start no second one.
    if (on && !_isTicking) {
        _isTicking = true;
        guideTick_ = QXTickHelper::Repeat(nullptr, 0.1f, 0.05f, QXTickHelper::Condition([this] {
                                              return engine::Time::time() >= _guideTimeTick;
                                          }),
                                          this, QXTickHelper::Action([this] { OnGuideTick(); }));
    }
    // Every call during a pending check, even with on false, moves the deadline. Calls at 10.0 and
    // 10.4 put it at 10.4 plus MAX_TICK_INTERVAL, so the repair waits for a quiet spell. It must
    // be set before the first check, as the 0 left by OnGuideTick would pass at once.
    if (_isTicking) _guideTimeTick = engine::Time::time() + MAX_TICK_INTERVAL;
}

void GameMgr::OnGuideTick() {
    auto screens = QXServices::Instance().GetService<IAppScreens>();
    // The mask is left alone while a tutorial screen is on top.
    if (screens && !screens->TopIsGuideScene()) screens->ReviseTopEventMask();
    // Lets the next GuideStateRevise(true) start a new check, even if there was nothing to repair
    // this time.
    _isTicking = false;
    _guideTimeTick = 0;
}

}  // namespace qx
