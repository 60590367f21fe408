#include "features/activity/escort/EscortDetailViews.h"

#include <algorithm>
#include <string>

#include "app/QXUserInfo.h"
#include "app/SecondUpdater.h"
#include "data/ConstDict.h"
#include "engine/Animator.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerEscortGoods.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Troop = std::shared_ptr<msg::QX8_EscortTroops>;
using General = std::shared_ptr<msg::QX8_GeneralResponse>;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;
constexpr int32_t kGeneralCard = 100020000, kMessage = 50002002;
// The card's name and level lines: at a row's small scale they would print too small to read,
// so the portraits stand alone.
constexpr int32_t kCardName = 2, kCardLevel = 4;

void GeneralCards(IQXRefDataBehaviour& owner, int32_t parent,
                  std::vector<Ref<QXGeneralCard>>& cards, const std::vector<General>& generals,
                  float scale) {
    Ext::UpdateListPoolUnitRef<QXGeneralCard, General>(
        owner, parent, kGeneralCard, QXLResType::TemplateUIComponent, cards, generals,
        Ext::SetMethod<QXGeneralCard, General>(
            [scale](const Ref<QXGeneralCard>& card, const General& g) {
                if (!card) return;
                card->SetScale(scale);
                card->SetInvisiableConfig({kCardName, kCardLevel});
                card->SetGeneral(g, false);
            }));
}

GameEventHandler Handler(engine::Object& owner, const void* key,
                         std::function<void(const InputEventParam&)> fn) {
    return GameEventHandler(
        owner.Token(),
        [fn](const InputPtr& in) -> OutPtr {
            if (in) fn(*in);
            return nullptr;
        },
        key);
}
}  // namespace

// ---- a troop of the convoy

void EscortPlayerTroopItem::_OnInit() {
    const auto& troop = QXThriftData();
    auto t = RefData();
    if (!troop || !t) return;
    Ext::SetText(*t, kName, widgets::EscapeMarkup(troop->get_TroopsName().value_or(std::string())));
    Ext::SetText(*t, kPower, Utils::GetValString(troop->get_Fighting_long(), 99999999));
    const bool own = troop->get_User_id() == QXUserInfo::GameUserId();
    const bool dead = troop->get_IsDie() == 1;
    Ext::SetVisiable(*t, kOwnDead, own && dead);
    Ext::SetVisiable(*t, kAttack, !own && troop->get_IsDie() == 0);
    Ext::SetVisiable(*t, kDead, dead);
    if (auto go = t->GetEngineElementSceneObject(kAttack))
        go->set_name("AttackTroop" + std::to_string(troop->get_Id()));
    std::vector<General> generals;
    if (const auto& list = troop->get_General_list())
        for (const auto& [slot, g] : *list)
            if (g) generals.push_back(g);
    GeneralCards(*this, kGenerals, items, generals, 0.6f);
}

void EscortPlayerTroopItem::OnFunction(int32_t key) {
    const auto& troop = QXThriftData();
    if (!troop) return;
    if (key == 1)
        EscortCtrl::Send(EscortCtrl::Revenge, troop->get_User_id(), troop->get_Id());
    else if (key == 2 && OnAttack)
        OnAttack(troop);
}

// ---- the details

void EscortPlayerView::SetUserId(int32_t id) {
    mUserId = id;
    IsSelf = id == QXUserInfo::GameUserId();
    askedAgain_ = false;
    EscortCtrl::Send(EscortCtrl::Details, id);
}

void EscortPlayerView::_OnStart() {
    QXSceneViewer::_OnStart();
    Ref<EscortPlayerView> self(this);
    playerHandler_ = Handler(*this, MemberKey<&EscortPlayerView::SetUserId>(),
                             [self](const InputEventParam& in) {
                                 auto r = in.GetParam<EscortCtrl::Troops>(0);
                                 if (!self || !r || r->get_User_id() != self->mUserId) return;
                                 // An update sets only what changed: merged into the shown one.
                                 auto held = self->QXThriftData();
                                 if (held && held != r && held->get_User_id() == r->get_User_id()) {
                                     EscortCtrl::MergeTroops(*held, *r);
                                     r = held;
                                 }
                                 self->SetQXThriftData(r);
                             });
    GameEventManager::Instance().Register(GameEventConst::Escort_Update_Player, playerHandler_);
    SecondUpdater::Regist(SecondUpdater::Action(
        Token(),
        [self] {
            if (self) self->OnUpdateTime();
        },
        MemberKey<&EscortPlayerView::OnUpdateTime>()));
}

void EscortPlayerView::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::Escort_Update_Player, playerHandler_);
    SecondUpdater::Unregist(
        SecondUpdater::Action(Token(), nullptr, MemberKey<&EscortPlayerView::OnUpdateTime>()));
    QXSceneViewer::_OnDestroy();
}

void EscortPlayerView::OnUpdateTime() {
    if (surplusLeftTime <= 0) return;
    --surplusLeftTime;
    if (auto t = RefData()) Ext::SetText(*t, kTime, Utils::GetTimeHHMMSS(surplusLeftTime));
}

void EscortPlayerView::_OnFunction(int keyEvent) {
    if (keyEvent >= 1 && keyEvent <= 3) EscortCtrl::Send(static_cast<int8_t>(keyEvent + 1));
}

void EscortPlayerView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    Ext::SetText(*t, kName, widgets::EscapeMarkup(r->get_User_name().value_or(std::string())));
    for (int32_t id : {kTime, kPoints, kAttacks}) Ext::SetVisiable(*t, id, true);
    const auto& goods = r->get_Goods();
    if (r->__isset.goods && goods) {
        Ext::SetText(*t, kPoints, std::to_string(goods->get_Integral()));
        surplusLeftTime = r->get_AllSurplusTime() - r->get_SurplusTime();
        Ext::SetText(*t, kTime, Utils::GetTimeHHMMSS(surplusLeftTime));
        std::vector<Resource> awards;
        if (goods->get_ItemResource()) awards = *goods->get_ItemResource();
        Ext::UpdateListPoolUnitRef<ItemData6, Resource>(
            *this, kAwards, ItemData6::TemplateId, QXLResType::TemplateUIComponent, goodsItems,
            awards,
            Ext::SetMethod<ItemData6, Resource>(
                [](const Ref<ItemData6>& cell, const Resource& res) {
                    if (!cell) return;
                    cell->AddInvisiable(EscortPlayerView::kHiddenCellParts);
                    cell->SetResponse(res);
                    cell->SetClickEvent(
                        ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                }));
    } else if (mUserId != 0 && !askedAgain_) {
        // Once per opening: a server that never sends the goods is not asked in a loop.
        askedAgain_ = true;
        EscortCtrl::Send(EscortCtrl::Details, mUserId);
    }
    if (r->__isset.troopsNum && goods)
        for (int32_t i = 0; i < 5; ++i) {
            Ext::SetSpriteName(*t, kFirstIcon + i, goods->get_Icon());
            Ext::SetVisiable(*t, kFirstIcon + i, i < r->get_TroopsNum());
        }
    Ext::SetVisiable(*t, kOwnMark, IsSelf);
    Ext::SetVisiable(*t, kOtherMark, !IsSelf);
    Ext::SetVisiable(*t, kAttacks, !IsSelf);
    Ext::SetVisiable(*t, kOwnList, IsSelf);
    Ext::SetVisiable(*t, kOtherList, !IsSelf);
    if (!IsSelf) Ext::SetText(*t, kAttacks, std::to_string(EscortCtrl::Instance().AttackCount));
    if (const auto* title = ConstDict::Instance().GetStringListValue(kTitles, IsSelf ? 0 : 1))
        Ext::SetText(*t, kListTitle, *title);
    std::vector<Troop> troops;
    if (r->get_EscortTroops()) troops = *r->get_EscortTroops();
    Ref<EscortPlayerView> self(this);
    Ext::UpdateListRef<EscortPlayerTroopItem, Troop>(
        *this, IsSelf ? kOwnList : kOtherList, kRow, troopItems, troops,
        Ext::SetMethod<EscortPlayerTroopItem, Troop>(
            [self](const Ref<EscortPlayerTroopItem>& row, const Troop& troop) {
                if (!row) return;
                row->OnAttack = [self](const Troop& tr) {
                    if (self) self->Attack(tr);
                };
                row->SetQXThriftData(troop);
            }));
    Ext::RepositionAll(*t, IsSelf ? kOwnList : kOtherList, true, false);
}

void EscortPlayerView::Attack(const Troop& troop) {
    const auto& r = QXThriftData();
    if (!troop || !r) return;
    if (r->get_ProtectCDTime() >= 1) {
        DialogMgr::Instance().OpenMessage(ConstDict::Instance().Get(kProtected), false, kMessage,
                                          60);
        return;
    }
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        XLogger::LogWarning("The convoy attack: the formation panel is not there");
        return;
    }
    FormationPanelSetup setup;
    setup.embattleType = kEscortAttack;
    Ref<EscortPlayerView> self(this);
    const int32_t user = troop->get_User_id(), id = troop->get_Id();
    setup.onSend = [self, user, id] {
        EscortCtrl::Send(EscortCtrl::Attack, user, id);
        if (self) self->OnClose();
    };
    opener->Open(std::move(setup));
}

// ---- a report

void EscortReportItem::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    Ext::SetText(*t, kName,
                 widgets::EscapeMarkup(r->get_FightTroopsName().value_or(std::string())));
    Ext::SetText(*t, kPower, Utils::GetValString(r->get_Fighting(), 99999999));
    if (auto go = t->GetEngineElementSceneObject(kLine))
        go->set_name("Report" + std::to_string(r->get_Id()));
    const int32_t type = r->get_Type();
    if (type == 0 || type == 1) {
        const bool counter = type == 0 && r->get_IsCounterattack() == 1;
        Ext::SetVisiable(*t, kGenerals, true);
        Ext::SetVisiable(*t, kVs, true);
        Ext::SetVisiable(*t, kCounter, counter);
        Ext::SetVisiable(*t, kDesc, true);
        Ext::SetText(*t, kDesc, r->get_Desc().value_or(std::string()));
        Ext::SetVisiable(*t, kLine, false);
        auto number = [&](int32_t id) {
            const auto* v = t->FindValue(id);
            return v && v->Is<float>() ? v->As<float>() : 0.f;
        };
        if (auto vs = t->GetEngineElementTransform(kVs))
            vs->set_localPosition({number(kX), counter ? number(kCounterY) : 0.f, 0});
        std::vector<General> generals;
        if (r->get_FightList())
            for (const auto& g : *r->get_FightList())
                if (g) generals.push_back(g);
        GeneralCards(*this, kGenerals, items, generals, 0.55f);
    } else if (type == 2) {
        for (int32_t id : {kGenerals, kVs, kCounter, kDesc}) Ext::SetVisiable(*t, id, false);
        Ext::SetVisiable(*t, kLine, true);
        Ext::SetText(*t, kLine, r->get_Desc().value_or(std::string()));
    }
}

void EscortReportItem::OnFunction(int32_t key) {
    const auto& r = QXThriftData();
    if (!r) return;
    if (key == 1)
        EscortCtrl::Send(EscortCtrl::Revenge, r->get_User_id(), r->get_Troop_id(), r->get_Id());
    else if (key == 2 && onAttack)
        onAttack(r->get_User_id());
}

// ---- the reports

void EscortReportView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    Ref<EscortReportView> self(this);
    reportHandler_ =
        Handler(*this, MemberKey<&EscortReportView::Draw>(), [self](const InputEventParam& in) {
            using Reports = std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_EscortWarReport>>>;
            auto list = in.GetParam<Reports>(0);
            if (!self) return;
            self->all = list ? *list : decltype(self->all){};
            self->Draw(self->toggleIndex);
        });
    GameEventManager::Instance().Register(GameEventConst::Escort_Update_ReportList, reportHandler_);
    EscortCtrl::Send(EscortCtrl::Reports);
}

void EscortReportView::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::Escort_Update_ReportList,
                                            reportHandler_);
    QXSceneViewerNoneResponse::_OnDestroy();
}

void EscortReportView::_OnFunction(int keyEvent) {
    if (keyEvent < 1) return;
    toggleIndex = keyEvent - 1;
    Draw(toggleIndex);
}

void EscortReportView::Draw(int32_t type) {
    using Report = std::shared_ptr<msg::QX8_EscortWarReport>;
    std::vector<Report> shown;
    for (const auto& r : all)
        if (r && r->get_Type() == type) shown.push_back(r);
    Ref<EscortReportView> self(this);
    Ext::UpdateListRef<EscortReportItem, Report>(
        *this, kList, kRow, items, shown,
        Ext::SetMethod<EscortReportItem, Report>(
            [self](const Ref<EscortReportItem>& row, const Report& r) {
                if (!row) return;
                row->onAttack = [self](int32_t user) {
                    if (!EscortCtrl::Instance().ContainsPlayer(user)) {
                        DialogMgr::Instance().OpenMessage(ConstDict::Instance().Get(26020), true,
                                                          kMessage, 60);
                        return;
                    }
                    if (self) self->OnClose();
                    GameEventManager::Instance().Dispatch(
                        GameEventConst::Escort_Attack_Player,
                        std::make_shared<InputEventParam>(std::vector<std::any>{user}));
                };
                row->SetQXThriftData(r);
            }));
    if (auto t = RefData()) {
        Ext::RepositionAll(*t, kList, true, false);
        if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kScroll, false))
            scroll->ResetPosition();
    }
}

// ---- the gift

void EscortGiftView::_OnFunction(int keyEvent) {
    (void)keyEvent;
    // One claim per opening, however often the button is pressed.
    if (claimed_) return;
    claimed_ = true;
    if (auto t = RefData())
        if (auto animator = t->GetEngineElement<engine::Animator>(kAnimator, false))
            animator->Play("Play");
    Ref<EscortGiftView> self(this);
    StartRoutineWaitForSeconds(kClaimDelay, [self] {
        EscortCtrl::Send(EscortCtrl::Gift);
        if (self) self->OnClose();
    });
}

void RegisterEscortDetailViews() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<EscortPlayerView>("EscortPlayerView");
    ComponentTypes::RegisterOnce<EscortPlayerTroopItem>("EscortPlayerTroopItem");
    ComponentTypes::RegisterOnce<EscortReportView>("EscortReportView");
    ComponentTypes::RegisterOnce<EscortReportItem>("EscortReportItem");
    ComponentTypes::RegisterOnce<EscortGiftView>("EscortGiftView");
    QXTriggerDelegate::Register<EscortPlayerView>("OnFunction", &EscortPlayerView::OnFunction);
    QXTriggerDelegate::Register<EscortPlayerView>("OnClose", &EscortPlayerView::OnClose);
    QXTriggerDelegate::Register<EscortPlayerTroopItem>("OnFunction",
                                                       &EscortPlayerTroopItem::OnFunction);
    QXTriggerDelegate::Register<EscortReportView>("OnFunction", &EscortReportView::OnFunction);
    QXTriggerDelegate::Register<EscortReportView>("OnClose", &EscortReportView::OnClose);
    QXTriggerDelegate::Register<EscortReportItem>("OnFunction", &EscortReportItem::OnFunction);
    QXTriggerDelegate::Register<EscortGiftView>("OnFunction", &EscortGiftView::OnFunction);
    QXTriggerDelegate::Register<EscortGiftView>("OnClose", &EscortGiftView::OnClose);
}

}  // namespace qx::features::activity
