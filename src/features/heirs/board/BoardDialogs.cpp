/*
 * Fills the board's dialogs and lists from protocol records and sends the player's choices back as
 * requests. The event and fight dialogs are filled through their own methods, while the team, boss
 * and prop task screens read their bound response at initialisation and ignore one of another
 * type. Shared helpers drop null entries and bind the rest to pooled icons, which each view keeps
 * in a member vector between fills. Marks on heir icons live in a service outside the views: they
 * are set before the icons or the formation panel appear and cleared when the fight is sent or the
 * team screen goes. The prop task screen also listens to the player's bag for the count of one
 * item.
 */
#include "features/heirs/board/BoardDialogs.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/board/ChildChessGameView.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "requests/ActivityRequests.h"
#include "state/embattle/EmbattleMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using HeirRecord = std::shared_ptr<bmsg::QX8_GeneralResponse>;
constexpr int32_t kHeirTemplate = 100020001;

// Null entries are left out, so the binding code may dereference each record unchecked. A missing
// list gives an empty vector.
std::vector<BoardResource> Cells(const BoardResources& list) {
    std::vector<BoardResource> out;
    if (list)
        for (const auto& r : *list)
            if (r) out.push_back(r);
    return out;
}

// Heir icons (pooled, not following attribute updates) for `heirs` under `mount`.
void BindHeirs(IQXRefDataBehaviour& owner, int32_t mount,
               const std::shared_ptr<std::vector<HeirRecord>>& heirs,
               std::vector<Ref<QXGeneralCard>>& icons) {
    // Null heirs are dropped here too. A missing list still runs the update below, with no data,
    // instead of skipping it.
    std::vector<HeirRecord> data;
    if (heirs)
        for (const auto& h : *heirs)
            if (h) data.push_back(h);
    Ext::UpdateListPoolUnitRef<QXGeneralCard, HeirRecord>(
        owner, mount, kHeirTemplate, QXLResType::TemplateUIComponent, icons, data,
        [](const Ref<QXGeneralCard>& icon, const HeirRecord& h) { icon->SetGeneral(h, false); });
}
}  // namespace

void BindBoardCells(IQXRefDataBehaviour& owner, int32_t mount, const BoardResources& list,
                    std::vector<Ref<ItemData6>>& cells) {
    // The cell vector is the caller's and has to live on between calls, because a later update
    // starts from the cells an earlier one put there.
    Ext::UpdateListPoolUnitRef<ItemData6, BoardResource>(
        owner, mount, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells, Cells(list),
        [](const Ref<ItemData6>& cell, const BoardResource& r) {
            cell->SetMode(ItemData6::Mode::Package);
            cell->SetData(*r);
            // The tip on the screen's root: under the cells' own grid it would be laid out as one.
            cell->SetClickEvent([](ItemData6* c) { Utils::ShowItemTip(c, 0); });
        });
}

// ---- event and information dialogs

void ChildChessGameEventView::Init(const BoardEvent& event) {
    // FillData copes with a null event itself. Without a drop list the cells are not touched.
    FillData(event);
    if (event && event->get_DropResource())
        BindBoardCells(*this, kDrops, event->get_DropResource(), cells);
}

void ChildChessGameEventView::FillData(const BoardEvent& event) {
    auto t = RefData();
    if (!t || !event) return;
    Ext::SetText(*t, kTitle, event->get_Title().value_or(""));
    Ext::SetText(*t, kName, event->get_Event_name().value_or(""));
    Ext::SetTexture(*t, kIcon, event->get_Icon(), QXLResType::TextureUIImage);
    Ext::SetTextFormat(*t, kIntegral, ConstDict::Instance().Get(kIntegralFormat),
                       event->get_Integral());
    Ext::SetText(*t, kDesc, event->get_Desc().value_or(""));
}

// Uses the same text elements as FillData, with the description taken from the buff. In place of
// drop cells it puts a copy of the buff template into the drops grid; each call adds one, so call
// it once per dialog.
void ChildChessGameEventView::FillBuffData(const BuffPair& pair) {
    auto t = RefData();
    if (!t || !pair.v) return;
    const auto& b = *pair.v;
    Ext::SetText(*t, kTitle, b.get_Title().value_or(""));
    Ext::SetText(*t, kName, b.get_Event_name().value_or(""));
    Ext::SetTexture(*t, kIcon, b.get_Icon(), QXLResType::TextureUIImage);
    Ext::SetTextFormat(*t, kIntegral, ConstDict::Instance().Get(kIntegralFormat), b.get_Integral());
    Ext::SetText(*t, kDesc, b.get_Buffer_desc().value_or(""));
    if (auto icon = Ext::Instantiate(*t, t->GetEngineElementTransform(kDrops), kBuffTemplate)) {
        // The copy is activated explicitly, so the template can stay inactive in the layout.
        icon->SetActive(true);
        if (auto table = icon->GetComponent<IQXRefData>())
            Ext::SetTexture(*table, kBuffIcon, b.get_Buffer_icon(), QXLResType::TextureUIImage);
    }
    // The grid is laid out after the copy is in it, so that the new icon gets its place.
    Ext::RepositionAll(*t, kDrops);
}

// Code 2 shows one button group and code 3 the other; with any other code both are hidden.
void ChildChessGameEventView::ShowButton(int32_t code) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kButtons2, code == 2);
    Ext::SetVisiable(*t, kButtons3, code == 3);
}

void ChildChessGameEventView::OnFunction(int32_t) {
    // The callback is moved out and both members are cleared before the dialog closes. It
    // therefore runs last, with the dialog already closed, and a second press finds nothing to
    // run.
    auto callback = std::move(OnCallback);
    OnCallback = nullptr;
    // Confirming and dismissing exclude each other, so the dismissal callback is dropped here
    // without being called.
    OnDismissed = nullptr;
    OnClose();
    if (callback) callback();
}

void ChildChessGameEventView::OnDismiss(int32_t code) {
    auto dismissed = std::move(OnDismissed);
    OnDismissed = nullptr;
    // With no dismissal callback set, dismissing counts as confirming and runs OnCallback through
    // OnFunction.
    if (!dismissed) {
        OnFunction(code);
        return;
    }
    // A real dismissal drops the confirm callback, and as in OnFunction the dialog closes before
    // the local callback runs.
    OnCallback = nullptr;
    OnClose();
    dismissed();
}

// ---- fight preview

void ChildChessGameFightView::Init(const BoardEvent& event, const BossRecord& boss) {
    // Kept even if the table is missing, because OnFunction takes the battle limit and the heirs'
    // properties from it.
    _bossInfo = boss;
    auto t = RefData();
    if (!t || !boss) return;
    // The event supplies just the title; without one the layout's own title stays.
    if (event) Ext::SetText(*t, kTitle, event->get_Title().value_or(""));
    // The order of name, fighting value and integral has to match the placeholders of the
    // dictionary text. The boss list formats its rows with the same text.
    Ext::SetTextFormat(*t, kBossText, ConstDict::Instance().Get(kBossFormat),
                       boss->get_TarName().value_or(""), boss->get_Fighting(),
                       boss->get_Integral());
    BindHeirs(*this, kHeirs, boss->get_Dander(), heirs_);
    BindBoardCells(*this, kDrops, boss->get_DropResource(), cells);
}

void ChildChessGameFightView::OnFunction(int32_t code) {
    // Other button codes, and a press before a boss was set, do nothing.
    if (code != kFightCode || !_bossInfo) return;
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        // The flag is static, so the warning is logged once for the whole run however often the
        // button is pressed and whichever dialog it is on.
        static bool logged = false;
        if (!logged)
            XLogger::LogWarning("ChildChessGameFightView: no formation panel to fight with");
        logged = true;
        return;
    }
    FormationPanelSetup setup;
    setup.screenId = FormationPanelSetup::ChildrenScreenId;
    setup.embattleType = kChessFight;
    setup.generalType = kChildType;
    setup.conditionText = _bossInfo->get_LimitBattle().value_or("");
    setup.generalProperties = _bossInfo->get_GeneralList();
    // The check is filled in only if OnceKeyCheck returns one; otherwise the setup keeps its
    // default.
    if (auto check = OnceKeyCheck(EmbattleMgr::Instance().GetSite(kChessFight, 0), *_bossInfo))
        setup.onceKeyCheck = *check;
    // Done before Open, so the marks are already in place when the panel shows its heirs.
    if (auto marks = QXServices::Instance().GetService<IHeirIconMarks>())
        marks->SetRelevantNodes(kChessFight, setup.generalProperties);
    // Captures nothing, because this dialog is closed right after the panel opens and the fight is
    // sent later. For the same reason the marks service is looked up again at that time.
    setup.onSend = [] {
        RequestFactory::SendQX8_MilitaryFlagRequest(kBoardResolve, 0, 0, 0, 0);
        if (auto marks = QXServices::Instance().GetService<IHeirIconMarks>())
            marks->ClearRelevantNodes();
    };
    // The setup is moved into the panel and must not be read afterwards.
    opener->Open(std::move(setup));
    OnClose();
}

// ---- heir team

void ChildChessGameTeamView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    // Only a team response that carries a list of heirs fills the screen; otherwise it stays empty
    // and sets no marks.
    if (!r || r->get_ReqType() != kBoardTeam || !r->get_GeneralResponses()) return;
    // Comes before BindHeirs, so the icons are bound with the chess fight already set and no list
    // of relevant heirs.
    if (auto marks = QXServices::Instance().GetService<IHeirIconMarks>())
        marks->SetRelevantNodes(ChildChessGameFightView::kChessFight, nullptr);
    BindHeirs(*this, kHeirs, r->get_GeneralResponses(), heirs_);
}

void ChildChessGameTeamView::_OnDestroy() {
    // Clears the marks even if _OnInit returned early, and before the base class tears the screen
    // down.
    if (auto marks = QXServices::Instance().GetService<IHeirIconMarks>())
        marks->ClearRelevantNodes();
    QXSceneViewer::_OnDestroy();
}

// ---- boss list

void ChildChessGameBossDropItem::Init(const BossRecord& boss) {
    Resp = boss;
    auto t = RefData();
    if (!t || !boss) return;
    Ext::SetTextFormat(*t, kText, ConstDict::Instance().Get(kBossFormat),
                       boss->get_TarName().value_or(""), boss->get_Fighting(),
                       boss->get_Integral());
    // State 1 is the beaten state; the mark is hidden in every other one.
    Ext::SetVisiable(*t, kBeatenMark, boss->get_State() == 1);
    const auto& dander = boss->get_Dander();
    // The row stands for the boss with its first heir alone. BindHeirs takes a list, so that heir
    // is wrapped in one of length 1: a boss with three heirs still shows one icon.
    if (dander && !dander->empty() && dander->front()) {
        auto first = std::make_shared<std::vector<HeirRecord>>(1, dander->front());
        BindHeirs(*this, kHeir, first, heir_);
    }
    BindBoardCells(*this, kDrops, boss->get_DropResource(), cells);
}

void ChildChessGameBossDropView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r || r->get_ReqType() != kBoardBosses || !r->get_MilitaryBossList()) return;
    // Null bosses are dropped before the list is built, so there is no empty row for them.
    std::vector<BossRecord> bosses;
    for (const auto& b : *r->get_MilitaryBossList())
        if (b) bosses.push_back(b);
    Ext::UpdateListRef<ChildChessGameBossDropItem, BossRecord>(
        *this, kList, kTemplate, items, bosses,
        [](const Ref<ChildChessGameBossDropItem>& item, const BossRecord& b) { item->Init(b); },
        nullptr, nullptr, true);
}

// ---- prop tasks

void ChildChessGamePropTaskItem::Init(
    const std::shared_ptr<bmsg::ActivityQuestMsgResponse>& quest) {
    // Stored ahead of everything else, because a cell load still running reads the reward from
    // here when it finishes.
    Resp = quest;
    auto t = RefData();
    if (!t || !quest) return;
    Ext::SetText(*t, kDesc, quest->get_QuestDesc().value_or(""));
    const auto& list = quest->get_ResourceList();
    if (list && !list->empty() && list->front()) {
        // A cell that exists is simply refilled. While one is loading no second load starts: if
        // Init runs with quest A and then with B before the cell arrives, the second call just
        // replaces Resp, and the cell shows B's reward.
        if (_item) {
            _item->SetData(*list->front());
        } else if (!loading_) {
            loading_ = true;
            Ref<ChildChessGamePropTaskItem> self(this);
            Ext::InstantiatePoolUnit<ItemData6>(
                *t, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                Callback<void(Ref<ItemData6>)>(Token(), [self](const Ref<ItemData6>& cell) {
                    // The load may finish after this row is gone, so the row is tested before
                    // anything in it is touched.
                    if (!self) return;
                    // Lowered before the cell is tested, so that after a failed load the next Init
                    // can try again.
                    self->loading_ = false;
                    if (!cell) return;
                    self->_item = cell;
                    cell->SetMode(ItemData6::Mode::Package);
                    // Reads the current record and not the one that started the load, since the
                    // row may have been given another quest in between.
                    const auto& now = self->Resp ? self->Resp->get_ResourceList() : nullptr;
                    if (now && !now->empty() && now->front()) cell->SetData(*now->front());
                }));
        }
    }
    const int8_t state = quest->get_QuestState();
    // State 1 shows the button disabled, state 2 makes it usable and any other state hides it. In
    // state 4 the done mark shows instead; state 3, for example, shows neither.
    Ext::SetButtonState(*t, kButton,
                        state == 1   ? QXUITriggerState::ShowButDisable
                        : state == 2 ? QXUITriggerState::Normal
                                     : QXUITriggerState::Hide);
    Ext::SetVisiable(*t, kDoneMark, state == 4);
}

void ChildChessGamePropTaskItem::OnFunction(int32_t) {
    if (Resp) RequestFactory::SendActivityQuestRequest(1, Resp->get_QuestID(), 0);
}

void ChildChessGamePropTaskView::_OnStart() {
    QXSceneViewer::_OnStart();
    // If Listen was already called with a chosen item, that choice stays and no second
    // registration is made; otherwise the members' current values are used.
    if (!registered_) Listen(ListenItemId, ItemIcon);
}

void ChildChessGamePropTaskView::Listen(int32_t itemId, int32_t icon) {
    // Leaves the previous item before taking the new one. listening_ holds the id that was really
    // registered, even if ListenItemId has changed since. HasInstance is asked first because the
    // bag manager may no longer exist.
    if (registered_ && PlayerBagMgr::HasInstance())
        PlayerBagMgr::Instance().Unregist(this, listening_);
    ListenItemId = itemId;
    ItemIcon = icon;
    if (auto t = RefData()) Ext::SetSpriteName(*t, kIcon, ItemIcon);
    listening_ = ListenItemId;
    registered_ = true;
    // Registering comes last: if the manager reports a count during this call, ListenItemId
    // already names the new item and UpdatePackageNum accepts it.
    PlayerBagMgr::Instance().Regist(this, listening_, true);
}

void ChildChessGamePropTaskView::_OnDestroy() {
    if (registered_ && PlayerBagMgr::HasInstance())
        PlayerBagMgr::Instance().Unregist(this, listening_);
    // With the flag lowered, nothing unregisters the same id a second time.
    registered_ = false;
    QXSceneViewer::_OnDestroy();
}

void ChildChessGamePropTaskView::UpdatePackageNum(int32_t itemNum, int32_t, int32_t itemId,
                                                  const BagRecord& item) {
    // Both forms end in the shorter overload, so the check of the item id is made in one place.
    UpdatePackageNum(itemNum, itemId, item);
}

void ChildChessGamePropTaskView::UpdatePackageNum(int32_t itemNum, int32_t itemId,
                                                  const BagRecord&) {
    // Reports about other items are ignored. A count of 12 for the right one shows as "x12".
    if (itemId != ListenItemId) return;
    if (auto t = RefData()) Ext::SetText(*t, kCount, "x" + std::to_string(itemNum));
}

void ChildChessGamePropTaskView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Two kinds of response are handled. Type 0 carries the whole task list and is taken only for
    // this screen's quest type; type 1 reports one claimed quest and changes its row in the list
    // built earlier.
    if (r->get_RespType() == 0 && r->get_ActivityQuestMsgList() &&
        r->get_QuestType() == QuestType) {
        std::vector<std::shared_ptr<bmsg::ActivityQuestMsgResponse>> quests;
        for (const auto& q : *r->get_ActivityQuestMsgList())
            if (q) quests.push_back(q);
        Ext::UpdateListRef<ChildChessGamePropTaskItem,
                           std::shared_ptr<bmsg::ActivityQuestMsgResponse>>(
            *this, kGrid, kTemplate, _tasks, quests,
            [](const Ref<ChildChessGamePropTaskItem>& item,
               const std::shared_ptr<bmsg::ActivityQuestMsgResponse>& q) { item->Init(q); },
            nullptr, nullptr, true);
    } else if (r->get_RespType() == 1 && r->__isset.questID) {
        for (const auto& task : _tasks) {
            // Rows without a record are skipped, and the search stops at the first row with the
            // claimed quest's id.
            if (!task || !task->Resp || task->Resp->get_QuestID() != r->get_QuestID()) continue;
            // Claimed: the done mark takes the claim button's place.
            if (auto tt = task->RefData()) {
                Ext::SetVisiable(*tt, ChildChessGamePropTaskItem::kDoneMark, true);
                Ext::SetButtonState(*tt, ChildChessGamePropTaskItem::kButton,
                                    QXUITriggerState::Hide);
            }
            // The claimed row goes to the end, so claiming the first of A, B, C leaves B, C, A.
            // The grid is laid out afterwards, because the new order has to exist before places
            // are given out.
            task->transform().SetAsLastSibling();
            Ext::RepositionAll(*t, kGrid);
            break;
        }
    }
}

void RegisterBoardDialogs() {
    engine::ComponentTypes::RegisterOnce<ChildChessGameEventView>("ChildChessGameEventView");
    engine::ComponentTypes::RegisterOnce<ChildChessGameFightView>("ChildChessGameFightView");
    engine::ComponentTypes::RegisterOnce<ChildChessGameTeamView>("ChildChessGameTeamView");
    engine::ComponentTypes::RegisterOnce<ChildChessGameBossDropView>("ChildChessGameBossDropView");
    engine::ComponentTypes::RegisterOnce<ChildChessGameBossDropItem>("ChildChessGameBossDropItem");
    engine::ComponentTypes::RegisterOnce<ChildChessGamePropTaskView>("ChildChessGamePropTaskView");
    engine::ComponentTypes::RegisterOnce<ChildChessGamePropTaskItem>("ChildChessGamePropTaskItem");
    // Handlers are registered per class and name, so several dialogs can use "OnFunction" or
    // "OnClose" without clashing.
    QXTriggerDelegate::Register<ChildChessGameEventView>("OnFunction",
                                                         &ChildChessGameEventView::OnFunction);
    QXTriggerDelegate::Register<ChildChessGameEventView>("OnDismiss",
                                                         &ChildChessGameEventView::OnDismiss);
    QXTriggerDelegate::Register<ChildChessGameFightView>("OnFunction",
                                                         &ChildChessGameFightView::OnFunction);
    QXTriggerDelegate::Register<ChildChessGameFightView>("OnClose",
                                                         &ChildChessGameFightView::OnClose);
    QXTriggerDelegate::Register<ChildChessGameTeamView>("OnClose",
                                                        &ChildChessGameTeamView::OnClose);
    QXTriggerDelegate::Register<ChildChessGameBossDropView>("OnClose",
                                                            &ChildChessGameBossDropView::OnClose);
    QXTriggerDelegate::Register<ChildChessGamePropTaskView>("OnClose",
                                                            &ChildChessGamePropTaskView::OnClose);
    QXTriggerDelegate::Register<ChildChessGamePropTaskItem>(
        "OnFunction", &ChildChessGamePropTaskItem::OnFunction);
}

}  // namespace qx::features::heirs
