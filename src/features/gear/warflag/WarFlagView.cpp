/*
 * Shows the current banner and trains it, driven by the server's answers. The loaded page asks for
 * its state, and each answer goes through _OnInit into FillData, which redraws the page and then
 * lets automatic training send its next request. A run is therefore a chain of answer and request;
 * a new banner, a warning, a timeout or disabling the page breaks it. When the banner id changes,
 * an effect plays and the bar fills up before it takes the new share. A click on a flag with a
 * skill goes back to the page, which loads the detail panel.
 */
#include "features/gear/warflag/WarFlagView.h"

#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_BannerAllResponse.h"
#include "protocol/QX8_BannerLevelResponse.h"
#include "protocol/QX8_BannerResponse.h"
#include "protocol/WarningResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

constexpr const char* kHideEffect = "HideEffect";

// Entry 0 is the level shown as current and entry 1 the one after it. A missing or short list
// gives null, so a banner with a single entry simply has no next level.
std::shared_ptr<msg::QX8_BannerLevelResponse> LevelAt(const msg::QX8_BannerResponse& banner,
                                                      size_t i) {
    const auto& list = banner.get_BannerList();
    return list && list->size() > i ? (*list)[i] : nullptr;
}

void Name(engine::Component& c, const char* id) {
    if (auto w = c.gameObject().GetComponent<widgets::Widget>()) w->set_elementId(id);
}
}  // namespace

// ---- the flag

void WarFlagItem::InitCurrentWarFlag(const BannerPtr& data, bool) {
    auto table = RefData();
    if (!data || !table) return;
    // Kept because the detail panel takes its texts from it after a click.
    BannerResponse = data;
    Ext::SetText(*table, kName, data->get_Banner_name().value_or(""));
    // This visibility is also the flag's state: OnFunction reads it back, so a banner with no
    // skill text cannot be opened.
    Ext::SetVisiable(*table, kSkill, !data->get_Skill_desc().value_or("").empty());
    Ext::SetVisiable(*table, kNext, false);
    Ext::SetSpriteName(*table, kSprite, data->get_Banner_icon());
}

// Differs from InitCurrentWarFlag in that it marks a following banner when the next id is not 0,
// greys the name and hides kHidden.
void WarFlagItem::SetBannerResponse(const BannerPtr& data) {
    auto table = RefData();
    if (!data || !table) return;
    BannerResponse = data;
    Ext::SetText(*table, kName, data->get_Banner_name().value_or(""));
    Ext::SetVisiable(*table, kSkill, !data->get_Skill_desc().value_or("").empty());
    Ext::SetVisiable(*table, kNext, data->get_Next_banner_id() != 0);
    Ext::SetLabelGray(*table, kName, true);
    Ext::SetVisiable(*table, kHidden, false);
    Ext::SetSpriteName(*table, kSprite, data->get_Banner_icon());
}

void WarFlagItem::OnFunction() {
    auto table = RefData();
    if (!BannerResponse || !table || !Ext::GetVisiable(*table, kSkill)) return;
    // The flag does not open the panel itself; the page sets this callback when it creates the
    // flag.
    if (ClickDetail) InvokeGuarded(ClickDetail, *this);
}

void WarFlagItem::ClickDir() {
    // The toolkit has no centring component, so only the clipping panel's spring applies.
    if (auto table = RefData())
        QXRefLayout::MovePanelTo(*table, engine::Ref<widgets::Panel>(),
                                 engine::Ref<engine::Transform>(&transform()), true, nullptr, false,
                                 kClickSpring);
    // Told at once, without waiting for the spring, and also when there is no table to move.
    if (IndexNotify) InvokeGuarded(IndexNotify, Index);
}

// ---- the skill panel

void WarFlagItemDetailPanel::Init(WarFlagItem& item) {
    // Copies the texts and keeps no link to the flag, so the panel does not need the flag
    // afterwards.
    auto table = RefData();
    if (!table || !item.BannerResponse) return;
    Ext::SetText(*table, kName, item.BannerResponse->get_Banner_name().value_or(""));
    Ext::SetText(*table, kSkill, item.BannerResponse->get_Skill_desc().value_or(""));
}

void WarFlagItemDetailPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing, true);
}

void WarFlagItemDetailPanel::Hide() {
    // A second press during the closing is ignored; otherwise the closing would start again and
    // OnDestroy could run twice.
    if (closing_) return;
    closing_ = true;
    PlayClosing(*this, kPanelClosing, [](WarFlagItemDetailPanel& panel) {
        // Deactivated before the callback, because the callback set by the page destroys this
        // object and the panel must not be used after it.
        panel.gameObject().SetActive(false);
        if (panel.OnDestroy) InvokeGuarded(panel.OnDestroy);
    });
}

// ---- the page

void WarFlagView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // Refusals end automatic training: the server will not answer with a banner.
    _OnRegistResponseHandler(kWarning);
    // Timed calls are looked up by name, so both names are registered before a run or an effect
    // can ask for them.
    RegisterInvokable(std::string(AutoTrain::kTimeOut), [this] { autoTrain.Stop(*this); });
    RegisterInvokable(kHideEffect, [this] {
        if (auto table = RefData()) Ext::SetVisiable(*table, kEffect, false);
    });
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kEffect, false);
        for (auto [id, name] : {std::pair{kBar, "flag-bar"}})
            if (auto w = table->ProbeEngineElement<widgets::Widget>(id)) w->set_elementId(name);
    }
}

void WarFlagView1::_OnDisable() {
    // Without this, an answer arriving for a disabled page could still lead to another paid
    // training.
    autoTrain.Stop(*this);
    QXRefThriftBehaviour::_OnDisable();
}

void WarFlagView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    _OnUnregistResponseHandler(kWarning);
    QXRefThriftBehaviour::_OnDestroy();
}

bool WarFlagView1::_OnProcessTBase(const std::shared_ptr<thrift::Record>& record) {
    // Stops the run on any warning that reaches the page, whatever request it belongs to, and
    // keeps the record from the base class.
    if (std::dynamic_pointer_cast<msg::WarningResponse>(record)) {
        autoTrain.Stop(*this);
        return false;
    }
    return QXRefThriftBehaviour::_OnProcessTBase(record);
}

void WarFlagView1::ComponentLoadFinish(const std::string&) {
    RequestFactory::Send_Banner_Request(kState, 0);
}

void WarFlagView1::ComponentCachePush(const std::string&) {}

void WarFlagView1::_OnInit() {
    // Has to come before FillData, which ends by sending the next training of a run: the wait for
    // this answer must be over before a new one begins.
    autoTrain.Answered(*this);
    FillData(QXThriftData());
}

void WarFlagView1::FillData(const std::shared_ptr<msg::QX8_BannerAllResponse>& all) {
    auto table = RefData();
    if (!all || !table) return;
    bannerAllResponse = all;
    current = all->get_BannerResponse();
    // With no banner the maximum is 0, which TrainShare treats as full.
    const int32_t maxExp = current ? current->get_Max_exp() : 0;
    // The first answer only records the id, so opening the page does not play the level-up effect.
    if (!isInit) {
        isInit = true;
        oldBannerId = all->get_Banner_id();
    } else if (all->get_Banner_id() != oldBannerId) {
        // The banner was completed: the effect, the bar full, then the new banner's share.
        Ext::SetVisiable(*table, kEffect, true);
        // A hide still pending from an earlier banner would cut this effect short.
        CancelInvoke(kHideEffect);
        if (table->ProbeEngineElement<nTweenGroup>(kEffect)) {
            // The callback runs later, when the page may be gone, so it holds a Ref and checks it.
            Ref<WarFlagView1> effectOwner(this);
            Ext::StartAnimation(*table, kEffect, true, false, Ext::OnFinish(Token(), [effectOwner] {
                if (auto t = effectOwner ? effectOwner->RefData() : nullptr)
                    Ext::SetVisiable(*t, kEffect, false);
            }));
        }
        // Hidden after the burst's length as well, should a burst left at its end not run again.
        Invoke(kHideEffect, kEffectSeconds);
        // Marks that the bar is on its way to full. Answers that come meanwhile leave the bar
        // alone, or they would break off that slide.
        isUpLv = true;
        // An answer without its banner has no share to run to: the bar starts the new one empty.
        const float share = current ? TrainShare(all->get_Exp(), maxExp) : 0.f;
        Ref<WarFlagView1> self(this);
        // Two slides in a row: to 1, then to the share captured above. Going from 2/3 to a new
        // banner at 0/3, the bar fills up and then drops to 0 instead of sliding straight back.
        Ext::SetSliderValue(*table, kBar, 1.f, true, kBarSeconds,
                            Ext::OnFinish(Token(), [self, share] {
                                if (!self) return;
                                self->isUpLv = false;
                                if (auto t = self->RefData())
                                    Ext::SetSliderValue(*t, kBar, share, true, kBarSeconds);
                            }));
        // Ends the run before Continue is reached below, so the new banner is not trained without
        // another press.
        autoTrain.Stop(*this);
        oldBannerId = all->get_Banner_id();
    }
    // An answer without a banner leaves the texts, the cost and the flag as they were.
    if (current) {
        const auto now = LevelAt(*current, 0), next = LevelAt(*current, 1);
        const auto& levelText = ConstDict::Instance().Get(kLevelText);
        Ext::SetText(*table, kLevel, now ? TryFormat(levelText, now->get_Level()) : "");
        Ext::SetText(*table, kNextLevel, next ? TryFormat(levelText, next->get_Level()) : "");
        Ext::SetText(*table, kExp, std::to_string(all->get_Exp()) + "/" + std::to_string(maxExp));
        if (now && !now->get_Add_desc().value_or("").empty())
            Utils::FillAtt(*now->get_Add_desc(), table.Get(), att1, kLines, kLineTemplate);
        if (next && !next->get_Add_desc().value_or("").empty())
            Utils::FillAtt(*next->get_Add_desc(), table.Get(), att2, kNextLines, kLineTemplate);
        // The binding adds rows without laying them out: one under the other.
        QXRefLayout::Reposition(*table, kLines);
        QXRefLayout::Reposition(*table, kNextLines);
        // During a level-up the callback above sets the share instead.
        if (!isUpLv)
            Ext::SetSliderValue(*table, kBar, TrainShare(all->get_Exp(), maxExp), true,
                                kBarSeconds);
        Ext::SetText(*table, kChances, current->get_Probability_desc().value_or(""));
        contrl.Show(table->GetEngineElementTransform(kCostMount),
                    now ? now->get_ResourceList() : nullptr);
        // The flag is created once, on the first answer that has a banner, and refilled after
        // that.
        if (currentWarFlag) {
            currentWarFlag->InitCurrentWarFlag(current, isUpLv);
        } else if ((currentWarFlag = QXRefDataBaseExtension::Instantiate<WarFlagItem>(
                        *table, kFlagParent, kFlag))) {
            currentWarFlag->gameObject().SetActive(true);
            Name(*currentWarFlag, "war-flag");
            Ref<WarFlagView1> self(this);
            // Bound to the page's token and checked through the Ref, since the flag calls back
            // into the page.
            currentWarFlag->ClickDetail =
                Callback<void(WarFlagItem&)>(Token(), [self](WarFlagItem& item) {
                    if (self) self->FlagDetail(item);
                });
            currentWarFlag->InitCurrentWarFlag(current, false);
        }
    }
    // Last, because TrainStep reads `current` and bannerAllResponse, which this answer has just
    // replaced.
    autoTrain.Continue(*this, [this] { return TrainStep(); });
}

// Describes one training: its cost, how to send it and whether this is the last banner. Before the
// first answer, or with no banner, there is nothing to train and it returns nullopt.
std::optional<AutoTrain::Step> WarFlagView1::TrainStep() {
    if (!current || !bannerAllResponse) return std::nullopt;
    AutoTrain::Step step;
    if (auto now = LevelAt(*current, 0); now && now->get_ResourceList())
        step.costs = *now->get_ResourceList();
    // The banner id is read when the request is sent, not when the step is built.
    step.send = [this] {
        RequestFactory::Send_Banner_Request(kTrain, bannerAllResponse->get_Banner_id());
    };
    // A next id of 0 means that no banner follows this one.
    step.last = current->get_Next_banner_id() == 0;
    return step;
}

void WarFlagView1::OnFunction(int32_t key) {
    // Training gets the key first and returns true when it has used it; only the remaining keys,
    // such as 105, reach the switch.
    if (autoTrain.Press(*this, key, [this] { return TrainStep(); })) return;
    switch (key) {
        case 105:
            GotoRunner::Goto(ConstDict::Instance().Get(kGotoText), GotoSource::Config, nullptr);
            return;
        default:
            return;
    }
}

void WarFlagView1::FlagDetail(WarFlagItem& item) {
    auto table = RefData();
    if (!table) return;
    auto mount = table->GetEngineElementTransform(kDetailMount);
    // The load may finish after the page or the flag is gone, so both the mount and the flag are
    // held as Refs and checked again in the callback.
    Ref<WarFlagItem> flag(&item);
    try {
        QXLoader::Load<GameObject>(
            WarFlagItemDetailPanel::Template, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<GameObject>([mount, flag](const Ref<GameObject>& go, bool error) {
                if (error || !go) return;
                if (!mount || !flag) {
                    // With nowhere to put it, the loaded object is destroyed, or it would stay
                    // behind without a parent.
                    engine::Destroy(Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(Ref<Transform>(&go->transform()), mount, true);
                auto panel = go->GetComponent<WarFlagItemDetailPanel>();
                if (!panel) return;
                panel->Init(*flag);
                Ref<GameObject> object = go;
                // Hide calls this once the closing has played. It holds the object by Ref, so one
                // that is already gone is left alone.
                panel->OnDestroy = Callback<void()>(panel->Token(), [object] {
                    if (object) engine::DestroyImmediate(Ref<engine::Object>(object));
                });
            }),
            {}, 50, false, false);
    } catch (const std::exception& e) {
        // A load that throws at its start is logged, and the click has no other effect.
        XLogger::LogException(e);
    }
}

void RegisterWarFlagView() {
    engine::ComponentTypes::RegisterOnce<WarFlagItem>("WarFlagItem");
    engine::ComponentTypes::RegisterOnce<WarFlagItemDetailPanel>("WarFlagItemDetailPanel");
    engine::ComponentTypes::RegisterOnce<WarFlagView1>("WarFlagView1");
    // Triggers find these methods by the type and the string, so the strings have to match the
    // names the triggers use.
    QXTriggerDelegate::Register<WarFlagItem>("OnFunction", &WarFlagItem::OnFunction);
    QXTriggerDelegate::Register<WarFlagView1>("OnFunction", &WarFlagView1::OnFunction);
    QXTriggerDelegate::Register<WarFlagItemDetailPanel>("Hide", &WarFlagItemDetailPanel::Hide);
    // Later calls skip only the message registration below.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<WarFlagView1, const std::string&>(
        "ComponentLoadFinish", &WarFlagView1::ComponentLoadFinish);
    engine::Messages::Register<WarFlagView1, const std::string&>("ComponentCachePush",
                                                                 &WarFlagView1::ComponentCachePush);
}

}  // namespace qx::features::gear
