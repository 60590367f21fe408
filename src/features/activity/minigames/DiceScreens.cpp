/*
 * Fills two screens through tables of numbered elements: a bar of recharge steps and a pair of
 * dice. TodayRechargeView waits a moment after its start, then reads the paid sum, places markers
 * along the bar and fills it up to the step reached. ThrowDiceView splits a point into two faces,
 * hands them to the two animators and, when given a callback, waits for the longer clip before
 * running it and closing.
 */
#include "features/activity/minigames/DiceScreens.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/Animator.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::activity {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr const char* kInit = "DealyInvoke";

float ClipLength(engine::Animator& animator, const std::string& name) {
    for (const auto& clip : animator.animationClips())
        if (clip && clip->name() == name) return clip->length();
    return 0;
}
}  // namespace

// ---- today's recharge

void TodayRechargeView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    Ref<TodayRechargeView> self(this);
    // PayGoldProgresses is read when the call fires, not here, so it may still be set during the
    // delay.
    RegisterInvokable(kInit, [self] {
        if (self) self->Init(self->PayGoldProgresses);
    });
    Invoke(kInit, kDelay);
}

// The scan runs to the end instead of stopping at the first unmet step, so the list need not be
// sorted. With steps 10, 50, 100 and 60 paid it returns 2.
int32_t TodayRechargeView::Reached(const Steps& steps, int64_t paid) {
    int32_t reached = 0;
    if (!steps) return 0;
    for (size_t c = 0; c < steps->size(); ++c)
        if ((*steps)[c] && paid >= (*steps)[c]->get_NeedPay())
            reached = static_cast<int32_t>(c + 1);
    return reached;
}

void TodayRechargeView::Init(const Steps& steps) {
    auto t = RefData();
    if (!steps || !t) return;
    const int64_t paid = PlayerMgr::Instance().GetAttributeI32(
        static_cast<int32_t>(PlayerAttribute::today_pay_money));
    Ext::SetText(*t, kPaid, Format(ConstDict::Instance().Get(kPaidFormat), paid, MoneyUnit));
    if (steps->empty() || !steps->back()) return;
    auto bar = t->GetEngineElement<widgets::Slider>(kBar, false);
    if (!bar) return;
    const auto n = static_cast<int32_t>(steps->size());
    for (int32_t c = 1; c <= n; ++c) {
        const auto& step = (*steps)[c - 1];
        bar->set_value(static_cast<float>(c) / static_cast<float>(n));
        auto marker =
            QXRefDataBaseExtension::Instantiate(*t, t->GetEngineElementTransform(kBar), kStep);
        if (!marker || !step) continue;
        marker->SetActive(true);
        // Where the bar's thumb stands at that value.
        const float k = static_cast<float>(c) / static_cast<float>(n);
        // k is a share of the width, while x counts from the bar's middle: with 4 steps on a width
        // of 400, step 1 stands at -100 and step 4 at 200.
        marker->transform().set_localPosition(
            {static_cast<float>(bar->fullWidth) * (k - 0.5f), 0, 0});
        if (auto table = marker->GetComponent<IQXRefData>()) {
            Ext::SetText(*table, kStepGives,
                         Format(ConstDict::Instance().Get(kGivesFormat), step->get_GiveAwayNum()));
            Ext::SetText(*table, kStepAmount, Format("{0}{1}", step->get_NeedPay(), MoneyUnit));
        }
    }
    bar->set_value(0);
    // The fill counts steps, not money: 2 of 4 steps reached gives 0.5.
    Ext::SetSliderValue(*t, kBar, static_cast<float>(Reached(steps, paid)) / static_cast<float>(n),
                        true, kFill);
}

void TodayRechargeView::OnFunction(int32_t key) {
    if (key == 100) GotoRunner::Goto(ConstDict::Instance().Get(kGoto), GotoSource::Config, nullptr);
}

// ---- two dice

void ThrowDiceView::ResolveNumber(int32_t point, int32_t& a, int32_t& b) {
    // Up to 6 the start faces are ignored. Point 2 can only be 1 and 1; point 6 draws a from 1..4
    // and leaves b between 5 and 2.
    if (point <= 6) {
        a = point <= 2 ? 1 : Utils::GetRand(1, point - 2);
        b = point - a;
        return;
    }
    const int32_t e = point - a - b;
    if (a == b || e < 0) {
        // Division truncates toward zero, so rest keeps the sign of e and one die takes it. Point
        // 7 from 5 and 5: e is -3, q -1 and rest -1, which makes 4 and 4, then 3 and 4.
        const int32_t q = e / 2, rest = e - 2 * q;
        a += q;
        b += q;
        if (Utils::GetRand(0, 1) == 0)
            a += rest;
        else
            b += rest;
    } else if (e > 0) {
        // The lower face goes to 6 and the other takes what is left, at least 1 because the point
        // is above 6 here.
        if (a < b) {
            a = 6;
            b = point - 6;
        } else {
            b = 6;
            a = point - 6;
        }
    }
}

void ThrowDiceView::ThrowDice2(int32_t point, std::function<void()> onFinish) {
    // Two dice cannot show a point outside 2..12.
    if (point < 2 || point > 12) return;
    int32_t a = Utils::GetRand(1, 5), b = Utils::GetRand(1, 5);
    ResolveNumber(point, a, b);
    faces = {a, b};
    auto t = RefData();
    if (!t) return;
    auto first = t->GetEngineElement<engine::Animator>(kFirst, false);
    auto second = t->GetEngineElement<engine::Animator>(kSecond, false);
    if (!first || !second) return;
    const float l1 = ClipLength(*first, Format("Animation - TouZi - 1 - {0}", a));
    const float l2 = ClipLength(*second, Format("Animation - TouZi - 2 - {0}", b));
    first->SetInteger("Index", a);
    second->SetInteger("Index", b);
    if (!onFinish) return;
    Ref<ThrowDiceView> self(this);
    StartRoutineWaitForSeconds(std::max(l1, l2) + kSettle, [self, onFinish] {
        // The callback may take the view down, hence the test of self between it and OnClose.
        onFinish();
        if (self) self->OnClose();
    });
}

void RegisterDiceScreens() {
    engine::ComponentTypes::RegisterOnce<TodayRechargeView>("TodayRechargeView");
    engine::ComponentTypes::RegisterOnce<ThrowDiceView>("ThrowDiceView");
    QXTriggerDelegate::Register<TodayRechargeView>("OnFunction", &TodayRechargeView::OnFunction);
    QXTriggerDelegate::Register<TodayRechargeView>("OnClose", &TodayRechargeView::OnClose);
    QXTriggerDelegate::Register<ThrowDiceView>("OnClose", &ThrowDiceView::OnClose);
}

}  // namespace qx::features::activity
