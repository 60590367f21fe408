// The alliance's campfire on the city map: the bonfire's state answers reach the function item
// whose layout function id the answer names.
#include "data/ConstDict.h"
#include "features/city/map/DungeonCityView.h"
#include "framework/XLogger.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXActionItems.h"
#include "ui/toolkit/QXCountdown.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::city {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
constexpr int32_t kCountdownTemplate = 6804702, kBubbleTemplate = 6804703;

void AskFire() { RequestFactory::SendQX8_BonfireBarbecueRequest(5, 0, 0, 1); }

// Picks the progress bar's colour by testing the two limits in ascending order, the first entry
// for red and the second for yellow, and anything above both is green. The limits are inclusive:
// with limits of 60 and 300, 60 gives red, 61 and 300 give yellow, and 301 gives green. The first
// limit must stay the smaller one, or yellow could not be reached.
engine::Color FireColour(int32_t seconds) {
    auto& dict = ConstDict::Instance();
    if (seconds <= dict.GetI32DictValue(DungeonCityView::kFireBands, 1, 0)) return {1, 0, 0, 1};
    if (seconds <= dict.GetI32DictValue(DungeonCityView::kFireBands, 2, 0))
        return {1, 235.f / 255.f, 4.f / 255.f, 1};
    return {0, 1, 0, 1};
}
}  // namespace

// The answer is the fire's state itself: asking again here would be answered by another such
// answer, so the fire is asked for only when one of its timers ends.
OutPtr DungeonCityView::UpdateBarbecueState(const InputPtr& input) {
    auto r =
        input ? input->GetParam<std::shared_ptr<msg::QX8_BonfireBarbecueResponse>>(0) : nullptr;
    // Cleared before the search, so an answer that names no item on the map leaves no grill behind
    // and the method stops below without touching the controls.
    grill = {};
    for (const auto& f : funcs)
        if (f && r && f->FunctionId() == r->get_FuncionId()) {
            grill = f;
            break;
        }
    if (!r || !grill) return nullptr;
    const int32_t countdown = r->get_Countdown();
    // An icon takes precedence over the countdown: the bubble is shown even while the fire still
    // burns. The flame is set separately further down, so an answer with both an icon and a
    // running countdown shows bubble and flame together.
    if (r->get_Icon() != 0) {
        if (countdownUICtrl) countdownUICtrl->gameObject().SetActive(false);
        const int32_t icon = r->get_Icon();
        LoadBubbleUICtrl([icon](const Ref<BubbleUICtrl>& bubble) {
            bubble->gameObject().SetActive(true);
            bubble->SetIcon(icon);
            bubble->SetIconBg(0);
            bubble->EnableAnimation(kBubbleAnim);
        });
    } else if (countdown < 1) {
        FireDieOut();
    } else {
        if (bubbleUICtrl) bubbleUICtrl->gameObject().SetActive(false);
        const int32_t max = r->get_MaxCountdown();
        const std::string tip = r->get_BonfireText().value_or("");
        Ref<DungeonCityView> self(this);
        // The values are captured by copy because the control may still be loading, in which case
        // this runs after the method has returned.
        LoadCountdownUICtrl([self, countdown, max, tip](const Ref<CountdownUICtrl>& ctrl) {
            ctrl->gameObject().SetActive(true);
            ctrl->SetTipText(tip);
            ctrl->SetIcon(kFireIcon);
            Ref<CountdownUICtrl> weak = ctrl;
            ctrl->TickTimeCallBack(Callback<void(int32_t)>([weak](int32_t t) {
                if (weak) weak->SetProgressColor(FireColour(t));
            }));
            // The fire is shown as out at once, without waiting for the reply to the request, and
            // that reply then sets the final state.
            ctrl->EndTickCallBack(Callback<void()>([self] {
                if (!self) return;
                self->FireDieOut();
                AskFire();
            }));
            ctrl->SetTickTime(countdown, max);
        });
    }
    if (auto table = grill->RefData()) Ext::SetVisiable(*table, kGrillFlame, countdown > 0);
    // The remaining time is stored even when the fire is out, but the tick starts only while it
    // burns.
    if (r->get_BakedCountdown() > 0) {
        bakedingTime = r->get_BakedCountdown();
        if (countdown > 0) {
            if (!bakedRegistered_) {
                bakedRegistered_ = true;
                Ref<DungeonCityView> self(this);
                RegisterInvokable(kBakedTick, [self] {
                    if (self) self->BakedTick();
                });
            }
            // A repeat left from an earlier answer is cancelled first; otherwise two would run and
            // the time would drop by two each second.
            CancelInvoke(kBakedTick);
            InvokeRepeating(kBakedTick, 0.f, 1.f);
        }
    }
    return nullptr;
}

// The first tick comes without delay, so a value of 2 goes to 1 at once, to 0 after one second,
// and the request goes out after two seconds. The repeat is cancelled before asking, so one expiry
// sends one request.
void DungeonCityView::BakedTick() {
    if (bakedingTime >= 1) {
        --bakedingTime;
        return;
    }
    CancelInvoke(kBakedTick);
    AskFire();
}

void DungeonCityView::FireDieOut() {
    // The dish roasts only while the fire burns.
    CancelInvoke(kBakedTick);
    if (countdownUICtrl) countdownUICtrl->gameObject().SetActive(false);
    if (grill)
        if (auto table = grill->RefData()) Ext::SetVisiable(*table, kGrillFlame, false);
    LoadBubbleUICtrl([](const Ref<BubbleUICtrl>& bubble) {
        bubble->gameObject().SetActive(true);
        bubble->SetIcon(kFireIcon);
        bubble->SetIconBg(kFireOutBg);
        bubble->EnableAnimation(kBubbleAnim);
    });
}

// Hides the controls but keeps them, so the next answer can show them again without loading.
void DungeonCityView::BarbecueClear() {
    if (countdownUICtrl) countdownUICtrl->gameObject().SetActive(false);
    if (bubbleUICtrl) bubbleUICtrl->gameObject().SetActive(false);
    CancelInvoke(kBakedTick);
}

// Runs the callback at once when the control exists, otherwise after loading it under the current
// grill's mount. Without a grill or mount the callback is not run. The loading flag keeps a second
// load from starting, and both the success and the failure path clear it so that a later answer
// can try again.
void DungeonCityView::LoadCountdownUICtrl(std::function<void(Ref<CountdownUICtrl>)> callback) {
    if (countdownUICtrl) {
        callback(countdownUICtrl);
        return;
    }
    auto table = grill ? grill->RefData() : Ref<IQXRefData>();
    auto mount = table ? table->GetEngineElementTransform(kGrillMount) : Ref<engine::Transform>();
    if (!mount || loadingCountdown_) return;
    loadingCountdown_ = true;
    Ref<DungeonCityView> self(this);
    Utils::LoadComponent<CountdownUICtrl>(
        kCountdownTemplate, mount,
        [self, callback](const Ref<CountdownUICtrl>& ctrl) {
            if (!self) return;
            self->loadingCountdown_ = false;
            self->countdownUICtrl = ctrl;
            callback(ctrl);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (self) self->loadingCountdown_ = false;
        });
}

void DungeonCityView::LoadBubbleUICtrl(std::function<void(Ref<BubbleUICtrl>)> callback) {
    if (bubbleUICtrl) {
        callback(bubbleUICtrl);
        return;
    }
    auto table = grill ? grill->RefData() : Ref<IQXRefData>();
    auto mount = table ? table->GetEngineElementTransform(kGrillMount) : Ref<engine::Transform>();
    if (!mount || loadingBubble_) return;
    loadingBubble_ = true;
    Ref<DungeonCityView> self(this);
    Utils::LoadComponent<BubbleUICtrl>(
        kBubbleTemplate, mount,
        [self, callback](const Ref<BubbleUICtrl>& bubble) {
            if (!self) return;
            self->loadingBubble_ = false;
            self->bubbleUICtrl = bubble;
            callback(bubble);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (self) self->loadingBubble_ = false;
        });
}

// Returns while the repeat is running, so calling this again neither restarts the delay nor adds a
// second timer. The registration has its own flag because it is done once, while the repeat may be
// started again after it stops.
void DungeonCityView::UpdateHookGame() {
    if (IsInvoking(kHookGame)) return;
    if (!hookRegistered_) {
        hookRegistered_ = true;
        RegisterInvokable(kHookGame,
                          [] { RequestFactory::SendQX8_DungeonAllyAfkRequest(0, 0, 0); });
    }
    InvokeRepeating(kHookGame, kHookDelay, kHookInterval);
}

}  // namespace qx::features::city
