/*
 * Drives the registration stage: it fills one of two panels from the contest record and sends the
 * register and worship requests. InitData picks the panel and hands it the awards, top players,
 * registration state and seconds left. The panel's Init draws them and starts a one-second tick
 * that ends by closing registration. Later answers go through the screen's UpdateData, which
 * touches the registration state alone, so the awards, cards and running countdown stay as they
 * are. Award cells arrive through callbacks, so each checks that its panel still exists and still
 * wants it.
 */
#include "features/tournament/contest/LegendOfEmpireView1.h"

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "protocol/PlayerRegister.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ThisServerTopPlayer.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

void ShowElement(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// The two contest requests of this screen differ only in the op and, for worship, the player
// meant; everything else goes as null or zero.
void SendContest(int8_t reqType, int32_t userId = 0) {
    RequestFactory::SendQX8_CrossServiceFightRequest(reqType, nullptr, 0, 0, 0, userId, 0, 0, 0);
}
}  // namespace

// ---- a top player

void LegendOfEmpireModelItem::Init(const std::shared_ptr<msg::ThisServerTopPlayer>& p) {
    if (!p) return;
    // Stored ahead of the checks below, so the card's buttons act on this player even when the
    // card itself can't be drawn.
    Reponse = p;
    auto table = RefData();
    if (!table || !p->get_Attribute()) return;
    const auto portrait =
        PlayerData::GetAttributeValue<int32_t>(*p->get_Attribute(), kPortraitAttribute);
    Ext::SetTexture(*table, kPortrait, portrait, QXLResType::TextureRoleHalfImage, nullptr,
                    kPortraitPriority);
    // Names are the players' own: no markup of theirs reaches the label.
    std::string name = widgets::EscapeMarkup(p->get_Name().value_or(std::string()));
    // The colour goes on after the escaping above; put on before it, the tag would be escaped
    // along with the name and show as text.
    if (p->get_UserId() == QXUserInfo::GameUserId()) name = "[00FF00]" + name;
    Ext::SetText(*table, kName, name);
    Ext::SetButtonState(
        *table, kWorship,
        p->get_IsWorship() != 0 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetText(*table, kProgress, p->get_WarZoneProgress().value_or(std::string()));
}

void LegendOfEmpireModelItem::OnFunction(int32_t code) {
    if (!Reponse) return;
    if (code == kInfoCode) {
        Utils::OpenPlayerInfoView(Reponse->get_UserId(), true);
    } else if (code == kWorshipCode) {
        SendContest(kWorshipRequest, Reponse->get_UserId());
        // Disabled until the next registration record says otherwise.
        if (auto table = RefData())
            Ext::SetButtonState(*table, kWorship, QXUITriggerState::ShowButDisable);
    }
}

// ---- the panels

void UIGroupCtrlBase::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<UIGroupCtrlBase> self(this);
    // The tick is invoked by name and can outlive the panel, hence the check on the reference.
    RegisterInvokable(kTick, [self] {
        if (self) self->TimeTick();
    });
}

void UIGroupCtrlBase::ShowAwards(const AwardList& awardList) {
    auto table = RefData();
    if (!table || !awardList) return;
    // A refresh shows the new awards, not a second set beside the first.
    TransformExtension::ClearChildren(table->GetEngineElementTransform(awards_));
    // Each call takes a new number and its callbacks remember it. If round 1 asked for four cells
    // and two are still loading when round 2 starts, those two find 2 in awardRound_ instead of 1
    // and are destroyed on arrival, while the two already placed were cleared above.
    const int32_t round = ++awardRound_;
    Ref<UIGroupCtrlBase> self(this);
    for (const auto& award : *awardList) {
        if (!award) continue;
        Ext::InstantiatePoolUnit<ItemData6>(
            *table, awards_, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
            Callback<void(Ref<ItemData6>)>([self, round, award](const Ref<ItemData6>& cell) {
                if (!cell) return;
                if (!self || self->awardRound_ != round) {
                    // The cell has already been created by now, so dropping the reference would
                    // not remove it from the row.
                    engine::Destroy(Ref<engine::Object>(&cell->gameObject()));
                    return;
                }
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetClickEvent(
                    ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                cell->SetResponse(award);
                // Each cell on its own spot of the row, however many have come.
                if (auto table = self->RefData())
                    QXRefLayout::RepositionAll(*table, self->awards_, true, false);
            }));
    }
}

void UIGroupCtrlBase::Init(const AwardList& awardList, const TopPlayerList& attributeList,
                           int8_t registerState, int32_t countdown) {
    ShowAwards(awardList);
    ShowTopPlayers(attributeList);
    // Has to come before TimeTick, which puts prefixStr in front of the time.
    UpdateData(registerState);
    residueTime = countdown;
    // A refresh would otherwise leave the earlier repeat running beside the new one, and the time
    // would drop by two each second.
    CancelInvoke(kTick);
    // Shows the time at once instead of a second later. With a countdown of 0 this call closes the
    // panel, and the repeat started after it runs once more before cancelling itself.
    TimeTick();
    InvokeRepeating(kTick, 1.f, 1.f);
}

// State 1 gives the registered prefix and 0 or 2 the open one, while the button can be pressed in
// state 0 alone. The new prefix reaches the countdown label with the next tick, as nothing is
// written to that label here.
void UIGroupCtrlBase::UpdateData(int8_t registerState) {
    auto& dict = ConstDict::Instance();
    prefixStr = dict.Get(registerState == 1 ? kRegisteredPrefix : kOpenPrefix);
    auto table = RefData();
    if (!table) return;
    if (const auto* label = dict.GetStringDictValue(kButtonTexts, kButtonTextKey))
        Ext::SetButtonText(*table, button_, *label);
    Ext::SetButtonState(
        *table, button_,
        registerState != 0 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

void UIGroupCtrlBase::OnFunction(int32_t) { SendContest(kRegisterRequest); }

// Shows the seconds left, then takes one off. A countdown of 3 shows 3, 2 and 1 on the first three
// ticks, and the fourth, three seconds after Init, shows the closed text.
void UIGroupCtrlBase::TimeTick() {
    auto table = RefData();
    if (residueTime < 1) {
        CancelInvoke(kTick);
        // kClosed is 2, so the button is disabled although the player may never have registered.
        UpdateData(kClosed);
        if (table)
            Ext::SetText(*table, countdown_,
                         std::string(kUrgent) + ConstDict::Instance().Get(kClosedText) + "[-]");
    } else if (table) {
        // More than 10800 seconds, three hours, is shown in the calm colour; exactly 10800 is
        // already urgent.
        Ext::SetText(*table, countdown_,
                     std::string(residueTime > kWarnAfter ? kCalm : kUrgent) + prefixStr +
                         Utils::GetTimeResidue(residueTime));
    }
    --residueTime;
}

void UIGroupCtrl_Second::ShowTopPlayers(const TopPlayerList& players) {
    auto table = RefData();
    if (!table) return;
    // A null list and an empty one both bring up the notice that there are no players.
    ShowElement(*table, kNoPlayers, !players || players->empty());
    // A missing list leaves the cards as they were; an empty one hides them.
    if (!players) return;
    Ext::UpdateListRef<LegendOfEmpireModelItem, std::shared_ptr<msg::ThisServerTopPlayer>>(
        *this, kCards, kCardTemplate, items, *players,
        Ext::SetMethod<LegendOfEmpireModelItem, std::shared_ptr<msg::ThisServerTopPlayer>>(
            [](const Ref<LegendOfEmpireModelItem>& card,
               const std::shared_ptr<msg::ThisServerTopPlayer>& p) {
                if (card) card->Init(p);
            }));
}

// ---- the screen

void LegendOfEmpireView1::InitData(const TBasePtr& data) {
    auto record = std::dynamic_pointer_cast<msg::PlayerRegister>(data);
    if (!record) return;
    _reponse = record;
    auto table = RefData();
    if (!table) return;
    const bool first = record->get_IsFirst() == 1;
    ShowElement(*table, kFirst, first);
    ShowElement(*table, kSecond, !first);
    // Looked up by the base class, so the same call finds either panel and the rest of the screen
    // needn't know which one is in use.
    _ctrl = table->ProbeEngineElement<UIGroupCtrlBase>(first ? kFirst : kSecond);
    Ext::SetText(*table, kActivity,
                 Format(ConstDict::Instance().Get(kActivityText), record->get_Activity_num()));
    if (_ctrl)
        _ctrl->Init(record->get_AwardList(), record->get_ThisServerTopPlayerList(),
                    record->get_RegisterState(), record->get_Countdown());
}

// Takes the state from the answer, whatever its type, and ignores it before the first record has
// chosen a panel. Running the panel's Init here instead would reload the awards and restart the
// countdown from an old value.
void LegendOfEmpireView1::UpdateData(
    int32_t, const std::shared_ptr<msg::QX8_CrossServiceFightResponse>& resp) {
    if (!resp || !_ctrl || !_reponse || !resp->get_PlayerRegister()) return;
    const int8_t state = resp->get_PlayerRegister()->get_RegisterState();
    // Kept in the record too, so that Shown() agrees with the button.
    _reponse->set_RegisterState(state);
    _ctrl->UpdateData(state);
}

void RegisterLegendOfEmpireView1() {
    engine::ComponentTypes::RegisterOnce<LegendOfEmpireView1>("LegendOfEmpireView1");
    engine::ComponentTypes::RegisterOnce<UIGroupCtrl_First>("UIGroupCtrl_First");
    engine::ComponentTypes::RegisterOnce<UIGroupCtrl_Second>("UIGroupCtrl_Second");
    engine::ComponentTypes::RegisterOnce<LegendOfEmpireModelItem>("LegendOfEmpireModelItem");
    QXTriggerDelegate::Register<LegendOfEmpireView1>("OnClose", &LegendOfEmpireView1::OnClose);
    // Both panels are registered under their own types but share the base class's handler, which
    // neither of them replaces.
    QXTriggerDelegate::Register<UIGroupCtrl_First>("OnFunction", &UIGroupCtrlBase::OnFunction);
    QXTriggerDelegate::Register<UIGroupCtrl_Second>("OnFunction", &UIGroupCtrlBase::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireModelItem>("OnFunction",
                                                         &LegendOfEmpireModelItem::OnFunction);
}

}  // namespace qx::features::tournament
