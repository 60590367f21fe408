/*
 * Keeps a chosen amount between 0 and governableV and sends it as a donation. Init derives the
 * limits from a donation record and the player's forces, and sets the choice back to 0. The press
 * handlers only note that a press began: Frame turns a long one into repeated ProcessLogic steps,
 * and the release makes the single step of a short tap. StopState ends the press, on release or
 * when a step reaches a bound. Sending changes no field here; the next Init brings the new totals.
 */
#include "features/clanwar/troops/DonateForcesView.h"

#include <algorithm>
#include <random>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_AwardResponse.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// Builds the binding for both Register and UnRegister, so that the two calls name the same method,
// view and token.
GameEventHandler CloseHandler(DonateForcesView* view) {
    return GameEventHandler::Bind<&DonateForcesView::CloseRewardView>(view, view->Token());
}
}  // namespace

void DonateForcesView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    if (auto table = RefData()) {
        if (table->Exist(kTimes))
            if (auto list = table->GetArrayElement<float>(kTimes)) times = *list;
        if (table->Exist(kScalars))
            if (auto list = table->GetArrayElement<int32_t>(kScalars)) scalars = *list;
    }
    // Stages need a threshold and a multiplier each: the longer list is cut to the shorter.
    const size_t stages = std::min(times.size(), scalars.size());
    // Frame finds an index in times and uses it on scalars, so both must have the same length.
    times.resize(stages);
    scalars.resize(stages);
    GameEventManager::Instance().Register(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                          CloseHandler(this));
    frames_ =
        QXTickHelper::Update(QXTickHelper::DeltaAction([this](float dt) { Frame(dt); }), this);
}

void DonateForcesView::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    auto tips = ConstDict::Instance().GetStringList(kTips);
    auto table = RefData();
    if (!tips || tips->empty() || !table) return;
    const size_t n = tips->size();
    // The last tip is kept for CloseRewardView; the opening tip is drawn from the others. With 5
    // tips the draw covers 0 to 3 and tip 4 is the success text. A single tip serves as both.
    succesTip = (*tips)[n - 1];
    size_t k = 0;
    if (n > 1) {
        static std::minstd_rand random(std::random_device{}());
        k = std::uniform_int_distribution<size_t>(0, n - 2)(random);
    }
    Ext::SetText(*table, kTip, (*tips)[k]);
    Ext::StartAnimation(*table, kTipAnim, true, true);
}

void DonateForcesView::_OnDestroy() {
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                                CloseHandler(this));
    QXSceneViewerNoneResponse::_OnDestroy();
}

OutPtr DonateForcesView::CloseRewardView(const InputPtr&) {
    if (auto table = RefData()) {
        Ext::SetText(*table, kTip, succesTip);
        Ext::StartAnimation(*table, kTipAnim, true, true);
    }
    return nullptr;
}

// Changes only the look of the button, through the button's own table (1 sprite, 2 label). A grey
// button still reports presses, which is why the handlers test the limits themselves and answer
// with a hint.
void DonateForcesView::ButtonState(int32_t id, bool normal) {
    auto table = RefData();
    auto button =
        table ? table->GetEngineElementSceneObject(id) : engine::Ref<engine::GameObject>{};
    auto own = button ? button->GetComponent<IQXRefData>() : engine::Ref<IQXRefData>{};
    if (!own) return;
    if (own->Exist(1)) Ext::SetSpriteGray(*own, 1, !normal);
    if (own->Exist(2)) Ext::SetLabelGray(*own, 2, !normal);
}

void DonateForcesView::Hint(const std::string& text) {
    DialogMgr::Instance().AddHint(text, 0, 0, true, 2, 0);
}

void DonateForcesView::HintDailyMax() {
    Hint(Format(ConstDict::Instance().Get(kDailyMax), Utils::GetValString(maxDonateForces, 99999)));
}

void DonateForcesView::WriteChosen() {
    if (auto table = RefData()) Ext::SetText(*table, kChosen, std::to_string(currentPreDonateV));
}

void DonateForcesView::Init(const std::shared_ptr<Record>& record, const Awards& awards) {
    if (!record) return;
    auto table = RefData();
    // Must run before the fields are overwritten: a total that differs from the stored one is what
    // triggers the animation and the award display.
    if (currentDonateForces != record->get_Today_donate_forces()) {
        if (table) Ext::StartAnimation(*table, kChangedAnim, true, true);
        if (awards) {
            auto award = std::make_shared<msg::QX8_AwardResponse>();
            award->set_ListResponse(awards);
            DialogMgr::Instance().Response(award);
        }
    }
    currentDonateForces = record->get_Today_donate_forces();
    maxDonateForces = record->get_Max_donate_forces();
    troopsConsumeForces = record->get_Troops_consume_forces();
    pAttribute = PlayerMgr::Instance().GetAttributeI32(kMilitary);
    governableV = std::max(0, maxDonateForces - currentDonateForces);
    isLimitMax = currentDonateForces >= maxDonateForces;
    // Written before the cut below, so the label shows what the day still allows even when the
    // player holds less.
    if (table) Ext::SetText(*table, kAllowed, Utils::GetValString(governableV, 99999));
    isLack = false;
    // With 600 still allowed, 500 held and a unit of 150, n is 3 and governableV becomes 450. With
    // 100 held, n is 0, so governableV is 0 and isLack is set.
    if (pAttribute < governableV) {
        // Whole units only; no unit, nothing to give.
        const int32_t n = troopsConsumeForces > 0 ? pAttribute / troopsConsumeForces : 0;
        governableV = troopsConsumeForces * n;
        isLack = n < 1;
    }
    currentPreDonateV = 0;
    WriteChosen();
    ButtonState(kDecrease, false);
    for (int32_t id : {kIncrease, kMore1, kMore2}) ButtonState(id, !isLimitMax);
}

void DonateForcesView::StopState() {
    longPressTime = 0;
    clickTime = 0;
    isLongPress = isPress = isNegative = false;
}

// Makes one step of unit times multiplier and keeps the result within 0 and governableV. With 600
// allowed, a unit of 250 and multiplier 1, the choice goes 250, 500, 600: the last step is cut to
// the limit.
void DonateForcesView::ProcessLogic() {
    // Computed in 64 bits, since unit times multiplier may exceed 32 bits; the value is narrowed
    // only after it is known to lie below governableV.
    const int64_t step = static_cast<int64_t>(troopsConsumeForces) * incrementalValue;
    const int64_t value = currentPreDonateV + (isNegative ? -step : step);
    if (value >= governableV) {
        currentPreDonateV = governableV;
        ButtonState(kIncrease, false);
        ButtonState(kDecrease, true);
        // Ending the press here stops the repeat at the bound, and the release that follows finds
        // isPress cleared and adds no further step.
        StopState();
    } else if (value < 1) {
        currentPreDonateV = 0;
        ButtonState(kDecrease, false);
        ButtonState(kIncrease, true);
        StopState();
    } else {
        currentPreDonateV = static_cast<int32_t>(value);
        ButtonState(kDecrease, true);
        ButtonState(kIncrease, true);
    }
    WriteChosen();
}

void DonateForcesView::Frame(float delta) {
    if (isLongPress) {
        // Counts from the moment the press became a long one, not from the touch itself.
        longPressTime += delta;
        size_t k = 0;
        // Takes the last stage whose threshold has passed, so times is expected in ascending
        // order. With times 0, 1, 3 and scalars 1, 5, 20, a hold of 1.4 seconds uses 5. Before the
        // first threshold k stays 0 and the first multiplier applies.
        for (size_t i = 0; i < times.size(); ++i)
            if (times[i] <= longPressTime) k = i;
        incrementalValue = scalars.empty() ? 1 : scalars[k];
        ProcessLogic();
    } else {
        isLongPress = isPress && Now() - clickTime > kLongPressDelay;
    }
}

void DonateForcesView::OnButtonOnPress() {
    if (isLimitMax) return HintDailyMax();
    if (isLack) return Hint(ConstDict::Instance().Get(kTooFew));
    if (currentPreDonateV != governableV) {
        // A repeated press event must not restart clickTime, or the long press would be put off
        // again.
        if (isPress) return;
        clickTime = Now();
        isPress = true;
        // StopState leaves the multiplier alone, so it is reset here; otherwise a tap after a long
        // hold would step by the last stage's multiplier.
        incrementalValue = 1;
        return;
    }
    Hint(ConstDict::Instance().Get(pAttribute < maxDonateForces ? kTooFew : kAllGiven));
}

void DonateForcesView::OnButtonOnPressNegative() {
    if (isLimitMax) return HintDailyMax();
    if (currentPreDonateV > 0) {
        if (isPress) return;
        clickTime = Now();
        isPress = true;
        isNegative = true;
        incrementalValue = 1;
        return;
    }
    Hint(ConstDict::Instance().Get(kNothingChosen));
}

void DonateForcesView::OnButtonOnRelese() {
    // A long press has already made its steps in Frame, so only a short one is stepped here. This
    // has to come before StopState, which clears isNegative and with it the direction.
    if (isPress && !isLongPress) ProcessLogic();
    StopState();
}

void DonateForcesView::OnFunction(int32_t code) {
    auto& consts = ConstDict::Instance();
    if (code == kMost) {
        if (isLimitMax) return HintDailyMax();
        if (isLack) return Hint(consts.Get(kTooFew));
        // Jumps straight to the limit and sets the two step buttons as ProcessLogic does at its
        // upper bound.
        if (currentPreDonateV != governableV) {
            currentPreDonateV = governableV;
            WriteChosen();
            ButtonState(kIncrease, false);
            ButtonState(kDecrease, true);
            return;
        }
        return Hint(consts.Get(pAttribute < maxDonateForces ? kTooFew : kAllGiven));
    }
    if (code != kDonate) return;
    if (isLimitMax) return HintDailyMax();
    if (currentPreDonateV < 1) return Hint(consts.Get(kNothingChosen));
    if (pAttribute >= currentPreDonateV) {
        RequestFactory::SendQX8_ClanFightRequest(kDonateRequest, 0, 0, nullptr, nullptr, 0, 0, 0,
                                                 currentPreDonateV);
        return;
    }
    Hint(consts.Get(kTooFew));
}

void RegisterDonation() {
    engine::ComponentTypes::RegisterOnce<DonateForcesView>("DonateForcesView");
    using V = DonateForcesView;
    // The buttons reach the view through these names. OnBack is not declared by the view itself
    // but inherited.
    QXTriggerDelegate::Register<V>("OnFunction", &V::OnFunction);
    QXTriggerDelegate::Register<V>("OnBack", &V::OnBack);
    QXTriggerDelegate::Register<V>("OnButtonOnPress", &V::OnButtonOnPress);
    QXTriggerDelegate::Register<V>("OnButtonOnPressNegative", &V::OnButtonOnPressNegative);
    QXTriggerDelegate::Register<V>("OnButtonOnRelese", &V::OnButtonOnRelese);
}

}  // namespace qx::features::clanwar
