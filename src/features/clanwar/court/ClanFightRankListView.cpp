/*
 * Shows the clan war's ranking of players and the rank tasks with their awards. The screen
 * registers for game events, asks for the ranking after a short delay, and fills its two lists
 * from the records the events bring. Each task row keeps the state it last drew; that state
 * decides its place in the list, what a press does and whether the collect-all button is enabled.
 * When a row turns from ready to collected it plays its tick and then dispatches a sort event,
 * which brings the screen to lay the list out again. During a collect-all those events are held
 * back and one sort at the end replaces them.
 */
#include "features/clanwar/court/ClanFightRankListView.h"

#include <algorithm>
#include <string>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/CityRequests.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// Rank requests name a quest and no point, so the point argument is 0 and the quest goes in the
// sixth place. Requests that concern no single task pass 0 there.
void Send(int8_t kind, int32_t questId) {
    RequestFactory::SendQX8_ClanFightRequest(kind, 0, 0, nullptr, nullptr, questId, 0, 0, 0);
}
}  // namespace

// ---- a ranked player

void ClanFightRankPlayerItemView::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    if (r->get_ResourceResponse()) {
        const auto resource = r->get_ResourceResponse();
        // A cell that is already there takes the new resource directly. Only the first record with
        // a resource starts a load, and awardRequested_ keeps later ones from starting another.
        if (award) {
            award->SetResponse(resource);
        } else if (!awardRequested_) {
            // One cell per row; a record that comes while it loads is read when it arrives.
            awardRequested_ = true;
            // The callback holds a reference to the row and tests it, since the row may be gone by
            // the time the cell arrives.
            Ref<ClanFightRankPlayerItemView> row(this);
            QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, int32_t>(
                *this, kAward, ItemData6::TemplateId, QXLResType::TemplateUIComponent, 0,
                Callback<void(Ref<ItemData6>, int32_t)>([row](const Ref<ItemData6>& cell, int32_t) {
                    if (!row || !cell) return;
                    cell->SetMode(ItemData6::Mode::Package);
                    cell->SetScale(kAwardScale);
                    row->award = cell;
                    // The record is read from the row again and not captured, because the row may
                    // have been given another player during the load.
                    if (const auto& now = row->QXThriftData())
                        if (now->get_ResourceResponse())
                            cell->SetResponse(now->get_ResourceResponse());
                }));
        }
    }
    // Player names are escaped so that characters typed into a name are not taken for markup by
    // the label.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_PlayerName().value_or("")));
    // His own name opens no profile: it takes no press.
    if (auto name = table->GetEngineElementSceneObject(kName))
        if (auto press = name->GetComponent<widgets::BoxCollider>())
            press->set_enabled(!Utils::IsMine(r->get_User_id()));
    Ext::SetText(*table, kContribute, Utils::GetValString(r->get_Contribute(), 99999));
    const std::string* clan =
        ConstDict::Instance().GetStringDictValue(kClanNames, r->get_Clan_id());
    // The office is the server's text and keeps its markup.
    Ext::SetText(*table, kClan,
                 Format(ConstDict::Instance().Get(kClanFormat), clan ? *clan : std::string(),
                        r->get_Position().value_or("")));
    Ext::SetColor(*table, kClan, ColorDict::GetColor(kClanColours, r->get_Clan_id()));
    // Rank number and medal share the place, and just one of them is shown: rank 2 gets a medal
    // sprite looked up by the number 2, while rank 4 gets the text "4".
    const int32_t rank = r->get_Ranking_id();
    SetShown(*table, kRank, rank > 3);
    SetShown(*table, kMedal, rank <= 3);
    if (rank > 3)
        Ext::SetText(*table, kRank, std::to_string(rank));
    else
        Ext::SetSpriteName(*table, kMedal, ConstDict::Instance().GetI32DictValue(kMedals, rank, 0));
}

void ClanFightRankPlayerItemView::_OnFunction(int key) {
    QXRefThriftBehaviour::_OnFunction(key);
    const auto& r = QXThriftData();
    if (key == 1 && r) Utils::OpenPlayerInfoView(r->get_User_id(), true);
    // The tip hangs on the award cell, so the key does nothing until that cell has loaded.
    if (key == 2 && award) Utils::ShowItemTip(award.Get(), kAward);
}

// ---- a rank task

int32_t ClanFightRankAwardItemView::SortKey(int32_t s) {
    return s == Ready ? 100 : s == Collected ? -100 : s;
}

// Compares the new record's state with the one drawn before, so that the tick's animation plays
// only at the moment of collecting. A task that was already collected when the list came just
// shows the tick.
void ClanFightRankAwardItemView::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    Ext::SetSpriteName(*table, kIcon, r->get_Icon());
    Ext::SetText(*table, kProgress, r->get_ProgressDesc().value_or(""));
    const int32_t now = r->get_State();
    // The tick marks a collected task only.
    SetShown(*table, kCollected, now == Collected);
    if (now == Ready) {
        Ext::StartAnimation(*table, kIcon);
    } else {
        Ext::StopAnimation(*table, kIcon, true);
        // The old state is what tells a fresh collection from a repeated draw. The sort event
        // waits for the end of the animation, so the row does not jump to the bottom while its
        // tick is still playing.
        if (now == Collected && state == Ready) {
            const int32_t quest = r->get_Quest_id();
            Ext::StartAnimation(
                *table, kCollected, false, true, QXRefDataExtension::OnFinish([quest] {
                    GameEventManager::Instance().Dispatch(
                        E::ClanFight_Sort_RankAward,
                        std::make_shared<InputEventParam>(std::vector<std::any>{quest}));
                }));
        } else {
            Ext::StopAnimation(*table, kCollected);
        }
    }
    // This must stay the last step: set any earlier, the test for a change from ready to collected
    // would compare the new state with itself and never succeed.
    state = now;
}

void ClanFightRankAwardItemView::_OnFunction(int key) {
    QXRefThriftBehaviour::_OnFunction(key);
    const auto& r = QXThriftData();
    if (key != 1 || !r) return;
    // A collected task still shows what it gave.
    if (state == 0 || state == 1 || state == Collected) {
        std::vector<AwardReview::ResourcePtr> list;
        if (r->get_ListAward())
            for (const auto& a : *r->get_ListAward())
                if (a) list.push_back(a);
        AwardReview::Review(std::move(list), r->get_QuestName().value_or(""));
    } else if (state == Ready) {
        Send(CollectOne, r->get_Quest_id());
    }
}

// ---- the screen

std::vector<std::pair<int32_t, GameEventHandler>> ClanFightRankListView::Handlers() {
    // Registering and unregistering both go through this list, so a handler added here is also
    // removed when the screen goes. The same object and token are bound each time, which lets the
    // second call name the handlers of the first.
    const auto token = Token();
    return {
        {E::ClanFight_Init_RankList,
         GameEventHandler::Bind<&ClanFightRankListView::OnInitRankList>(this, token)},
        {E::ClanFight_Init_RankAwardList,
         GameEventHandler::Bind<&ClanFightRankListView::OnInitRankAwardList>(this, token)},
        {E::ClanFight_Update_RankAward,
         GameEventHandler::Bind<&ClanFightRankListView::OnUpdateRankAward>(this, token)},
        {E::ClanFight_Sort_RankAward,
         GameEventHandler::Bind<&ClanFightRankListView::OnSortRankAward>(this, token)},
        {E::CLANFIGHT_ONEUPDATE_RANKAWARD,
         GameEventHandler::Bind<&ClanFightRankListView::OnOneKeyUpdateAward>(this, token)},
    };
}

void ClanFightRankListView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // The handlers are in place before the request goes out, so its answer finds them registered.
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    if (auto table = RefData())
        QXRefLayout::SetCustomSort(
            *table, kAwards, [](const engine::Transform& a, const engine::Transform& b) {
                auto ra = a.gameObject().GetComponent<ClanFightRankAwardItemView>();
                auto rb = b.gameObject().GetComponent<ClanFightRankAwardItemView>();
                const int32_t ka = ra ? ClanFightRankAwardItemView::SortKey(ra->state) : 0;
                const int32_t kb = rb ? ClanFightRankAwardItemView::SortKey(rb->state) : 0;
                return ka > kb;
            });
    // The wait is tied to this screen through the last argument and its handle is kept in ask_.
    ask_ =
        QXTickHelper::Waitfor(QXTickHelper::Action([] { Send(AskRanking, 0); }), kAskDelay, this);
}

void ClanFightRankListView::_OnDestroy() {
    // At shutdown the manager may be gone before the screen, and then there is nothing to
    // unregister from.
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    QXSceneViewerNoneResponse::_OnDestroy();
}

OutPtr ClanFightRankListView::OnInitRankList(const InputPtr& input) {
    // The event's first parameter must be exactly this pointer type. Without input, list or table
    // the event is ignored and the screen keeps what it shows.
    auto list = input ? input->GetParam<std::shared_ptr<std::vector<RankingPtr>>>(0) : nullptr;
    auto table = RefData();
    if (!list || !table) return nullptr;
    if (!scrollOff_ && list->size() <= kFixedRows)
        if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kScroll)) {
            scroll->set_enabled(false);
            scrollOff_ = true;
        }
    std::vector<RankingPtr> rows;
    for (const auto& r : *list)
        if (r) rows.push_back(r);
    const int32_t me = QXUserInfo::GameUserId();
    // The fill callback captures this by reference and it is read right after the update, so
    // UpdateListRef has to run the callback before it returns. It stays null when the player is
    // not among the ranks.
    RankingPtr mine;
    QXRefList::UpdateListRef<ClanFightRankPlayerItemView, RankingPtr>(
        *table, kPlayers, kPlayerRow, players, rows,
        [&mine, me](const Ref<ClanFightRankPlayerItemView>& row, const RankingPtr& r) {
            if (!row) return;
            row->SetQXThriftData(r);
            if (r->get_User_id() == me) mine = r;
        });
    QXRefLayout::Reposition(*table, kPlayers, false, true);
    if (mine) {
        // The player's own row is a copy of the list's row template, made the first time he is
        // found in the ranking and only refilled after that. It is switched on explicitly because
        // a copy takes over the template's active flag.
        if (!self) {
            auto parent = table->GetEngineElementSceneObject(kSelf);
            auto templ = table->GetEngineElementSceneObject(kPlayerRow);
            if (parent && templ)
                if (auto made = SceneObjectExtension::InstantiateChild(parent, templ)) {
                    made->SetActive(true);
                    self = made->GetComponent<ClanFightRankPlayerItemView>();
                }
        }
        if (self) {
            self->SetQXThriftData(mine);
            // The mark is hidden in this copy alone; the player's row within the list keeps its
            // own.
            if (auto t = self->RefData())
                SetShown(*t, ClanFightRankPlayerItemView::kPinnedMark, false);
        }
    }
    return nullptr;
}

void ClanFightRankListView::setCollectAll(bool on) {
    if (auto table = RefData())
        Ext::SetButtonState(*table, kCollectAll,
                            on ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

OutPtr ClanFightRankListView::OnInitRankAwardList(const InputPtr& input) {
    auto list = input ? input->GetParam<std::shared_ptr<std::vector<RankAwardPtr>>>(0) : nullptr;
    auto table = RefData();
    if (!list || !table) return nullptr;
    std::vector<RankAwardPtr> rows;
    for (const auto& a : *list)
        if (a) rows.push_back(a);
    QXRefList::UpdateListRef<ClanFightRankAwardItemView, RankAwardPtr>(
        *table, kAwards, kAwardRow, awards, rows,
        [](const Ref<ClanFightRankAwardItemView>& row, const RankAwardPtr& a) {
            if (row) row->SetQXThriftData(a);
        });
    // The rows have to be filled before this, because the custom sort reads their states.
    QXRefLayout::Reposition(*table, kAwards, true, true);
    // Rows that are switched off are passed over, since they may still hold a state from an
    // earlier, longer list.
    for (const auto& a : awards)
        if (a && a->gameObject().activeSelf() && a->state == ClanFightRankAwardItemView::Ready)
            buttonState = true;
    SetShown(*table, kCollectAll, true);
    setCollectAll(buttonState);
    return nullptr;
}

// Takes the new record of one task, finds its row by quest id and works out the collect-all button
// again. The list is not laid out here: a collected row brings that about itself through the sort
// event when its tick has played.
OutPtr ClanFightRankListView::OnUpdateRankAward(const InputPtr& input) {
    auto award = input ? input->GetParam<RankAwardPtr>(0) : nullptr;
    if (!award) return nullptr;
    for (auto it = awards.rbegin(); it != awards.rend(); ++it)
        if (*it && (*it)->QXThriftData() &&
            (*it)->QXThriftData()->get_Quest_id() == award->get_Quest_id()) {
            (*it)->SetQXThriftData(award);
            (*it)->state = award->get_State();
            break;
        }
    // The button depends on all rows and not on the updated one. With two ready tasks, collecting
    // the first leaves the button enabled and collecting the second disables it.
    bool ready = false;
    for (const auto& a : awards)
        if (a && a->state == ClanFightRankAwardItemView::Ready) ready = true;
    setCollectAll(ready);
    return nullptr;
}

// The rows are placed first and the panel around them afterwards, so the panel is set to the
// finished list.
void ClanFightRankListView::Resort() {
    auto table = RefData();
    if (!table) return;
    QXRefLayout::Reposition(*table, kAwards, true, true);
    QXRefLayout::RepositionUIPanel(*table, kAwardPanel);
}

OutPtr ClanFightRankListView::OnSortRankAward(const InputPtr&) {
    // In a collect-all every collected row ends with its own sort event. Sorting on each would
    // shift the list again and again while other ticks still play.
    if (!isOnekey) Resort();
    return nullptr;
}

OutPtr ClanFightRankListView::OnOneKeyUpdateAward(const InputPtr& input) {
    auto list = input ? input->GetParam<std::shared_ptr<std::vector<RankAwardPtr>>>(0) : nullptr;
    if (!list || list->empty()) return nullptr;
    setCollectAll(false);
    // The flag goes up before any record is handed over, since that is what starts the animations
    // whose sort events it has to hold back.
    isOnekey = true;
    for (auto it = awards.rbegin(); it != awards.rend(); ++it) {
        if (!*it || !(*it)->QXThriftData()) continue;
        const int32_t quest = (*it)->QXThriftData()->get_Quest_id();
        // Rows are matched by quest id, so the records may come in any order, and a row without a
        // record in the list stays as it is.
        for (const auto& a : *list)
            if (a && a->get_Quest_id() == quest) {
                (*it)->SetQXThriftData(a);
                break;
            }
    }
    Ref<ClanFightRankListView> me(this);
    // One layout after kSortDelay stands in for the events held back: three tasks collected
    // together give one sort in place of three. The flag drops only after it, and the reference is
    // tested because the screen may have closed meanwhile.
    sort_ = QXTickHelper::Waitfor(QXTickHelper::Action([me] {
                                      if (!me) return;
                                      me->Resort();
                                      me->isOnekey = false;
                                  }),
                                  kSortDelay, this);
    return nullptr;
}

// Quest 0 stands for no single task. Nothing changes on screen at the press; the button is
// disabled when the list of updated tasks arrives.
void ClanFightRankListView::OnClickOneKey() { Send(CollectAll, 0); }

// The strings are the names by which layouts find these classes and methods. The collect-all
// button has its own entry, "OnClickOneKey", while the rows pass a key number through
// "OnFunction".
void RegisterRanks() {
    engine::ComponentTypes::RegisterOnce<ClanFightRankListView>("ClanFightRankListView");
    engine::ComponentTypes::RegisterOnce<ClanFightRankPlayerItemView>(
        "ClanFightRankPlayerItemView");
    engine::ComponentTypes::RegisterOnce<ClanFightRankAwardItemView>("ClanFightRankAwardItemView");
    QXTriggerDelegate::Register<ClanFightRankPlayerItemView>(
        "OnFunction", &ClanFightRankPlayerItemView::OnFunction);
    QXTriggerDelegate::Register<ClanFightRankAwardItemView>(
        "OnFunction", &ClanFightRankAwardItemView::OnFunction);
    QXTriggerDelegate::Register<ClanFightRankListView>("OnClickOneKey",
                                                       &ClanFightRankListView::OnClickOneKey);
    QXTriggerDelegate::Register<ClanFightRankListView>("OnBack", &ClanFightRankListView::OnBack);
}

}  // namespace qx::features::clanwar
