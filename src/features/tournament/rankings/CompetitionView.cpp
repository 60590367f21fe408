/*
 * Shows race rankings from two kinds of answer, which _OnInit tells apart by response type. A menu
 * answer fills the category list and presses its first entry by code. A press runs MenuClick,
 * which clears the old ranking, asks for the race and locks the menu until ShowRace or a timeout
 * frees it. ShowRace then fills the player's standing and one of two panels: recycled rows for an
 * ordinary race, or blocks of portraits for the realm race.
 */
#include "features/tournament/rankings/CompetitionView.h"

#include <string>
#include <utility>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/rankings/RankingView.h"
#include "protocol/QX8_RaceRankingResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RacePlayerRanking.h"
#include "protocol/RaceRankingAttacthInfo.h"
#include "protocol/RaceRankingType.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// The server's own goto command of a race, run when its panel's button is pressed.
std::function<void()> RunLink(const std::optional<std::string>& link) {
    // The command is copied into the closure, so the button still works once the answer it came
    // from is gone. A missing link becomes an empty string, and a press then does nothing.
    return [cmd = link.value_or(std::string())] {
        if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
    };
}

// A key without a text gives an empty string, so the caller clears its label instead of handling
// null.
std::string DictText(int32_t map, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}
}  // namespace

// ---- a race category

void CompetitionMenuItem::Init(const std::shared_ptr<msg::RaceRankingType>& type) {
    // Stored before the checks, so a null type leaves Response null. Closed, Entry and MenuClick
    // all test for that.
    Response = type;
    auto table = RefData();
    if (!table || !type) return;
    gameObject().set_name("Race" + std::to_string(type->get_Race_type()));
    Ext::SetText(*table, kName, type->get_Name().value_or(std::string()));
    Ext::SetVisiable(*table, kClosedMark, Closed());
}

bool CompetitionMenuItem::Closed() const {
    // An entry without a type counts as open.
    return Response && Response->get_State() == kClosedState;
}

void CompetitionMenuItem::OnFunction() {
    if (OnClickItem) OnClickItem(*this);
}

void CompetitionMenuItem::OnSelection() {
    auto table = RefData();
    if (!table) return;
    // Goes through the button's trigger rather than calling OnClickItem directly, so the toggle
    // shows the choice as well.
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kButton, false))
        trigger->HandleTriggers(true, false);
}

void CompetitionMenuItem::SetPressable(bool pressable) {
    // Only the collider changes: the entry stays visible but takes no presses.
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kButton, pressable);
}

// ---- a player of an ordinary race

void CompetitionPlayerItem::LoadResourceTemplateContrl() {
    auto table = RefData();
    if (!table || rCtrl) return;
    // The grid may arrive after this row is gone, so the callback holds a Ref and tests it before
    // touching the row.
    Ref<CompetitionPlayerItem> self(this);
    Utils::LoadAwards(table->GetEngineElementTransform(kAwards), loading_,
                      [self](Ref<ResourceTemplateContrl> grid) {
                          if (!self || !grid) return;
                          self->rCtrl = grid;
                          // Set before BuildAwards runs below, so the first cells are already
                          // built with this scale and layout.
                          grid->itemScale = kAwardScale;
                          grid->isAutoReposition = false;
                          grid->StylePivot(4);
                          // A row bound before its grid came shows its awards now.
                          self->BuildAwards();
                      });
}

void CompetitionPlayerItem::BuildAwards() {
    // The grid and the player can arrive in either order. Init and the load callback both call
    // this, and whichever comes second finds both present and does the building.
    if (!rCtrl || !Reponse) return;
    const auto& awards = Reponse->get_Resource();
    // A row refilled with a player without awards shows none of the last player's.
    rCtrl->Build(std::shared_ptr<const ResourceTemplateContrl::ResourceList>(
        Reponse->__isset.resource ? awards : nullptr));
}

void CompetitionPlayerItem::Init(const RacePlayer& entry) {
    // Kept even when nothing can be drawn, because BuildAwards and the click handler read the
    // player from here.
    Reponse = entry;
    auto table = RefData();
    if (!table || !entry) return;
    const auto& e = *entry;
    // Player names are the players' own: no markup of theirs.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(e.get_UserName().value_or(std::string())));
    rankrow::ShowMedal(*table, kMedal, e.get_Ranking());
    Ext::SetText(*table, kPlace, e.__isset.ranking ? std::to_string(e.get_Ranking()) : "");
    // The set flag decides, not the number, so an unset value shows as blank rather than 0.
    // ShowRace clears this flag for a race that has no values.
    Ext::SetText(*table, kValue, e.__isset.raceRanking ? std::to_string(e.get_RaceRanking()) : "");
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, e.get_Icon());
    BuildAwards();
}

void CompetitionPlayerItem::OnFunction() {
    if (OnItemClick) OnItemClick(*this);
}

// ---- the list of an ordinary race

Ref<CompetitionPlayerItem> RankingStylePanel1::Row(int32_t index) {
    // Rows have consecutive ids from kFirstRow: indexes 0 to 6 are elements 100 to 106. The result
    // is empty if the row has not been made.
    auto table = RefData();
    if (!table) return {};
    auto go = table->GetEngineElementSceneObject(kFirstRow + index);
    return go ? go->GetComponent<CompetitionPlayerItem>() : Ref<CompetitionPlayerItem>();
}

void RankingStylePanel1::PreBeforeLoad() {
    auto table = RefData();
    // Runs on each menu answer, but the rows must be made only once. It has to come before Init,
    // which binds players to these rows.
    if (!table || _once) return;
    _once = true;
    rankrow::MakeRows<CompetitionPlayerItem>(*table, kList, kRowTemplate, kFirstRow, kRows, true);
    // The award grids start loading now, before any player is bound, so they may be ready when the
    // first ranking arrives.
    for (int32_t k = 0; k < kRows; ++k)
        if (auto row = Row(k)) row->LoadResourceTemplateContrl();
    // Until the first ranking is bound, the placeholder stands in for the list.
    Ext::SetVisiable(*table, kGoto, false);
    Ext::SetVisiable(*table, kList, false);
    Ext::SetVisiable(*table, kPlaceholder, true);
}

void RankingStylePanel1::Init(const RacePlayers& list) {
    auto table = RefData();
    if (!table) return;
    top = list;
    Ext::SetVisiable(*table, kList, true);
    Ext::SetVisiable(*table, kPlaceholder, false);
    auto wrap = table->GetEngineElement<widgets::WrapList>(kList, false);
    if (!wrap) return;
    // The rows are reused while scrolling, so with 50 players the same seven keep being bound
    // again. The list gets its own shared copy of the pointers, so later binds do not depend on
    // the answer or on top staying unchanged.
    rankrow::BindRows<CompetitionPlayerItem>(
        *table, *wrap, kFirstRow, kRows, std::make_shared<const RacePlayers>(top),
        [](CompetitionPlayerItem& row, const RacePlayer& player) {
            // Reads the player from the row at the moment of the press. A captured player could be
            // the one shown before the row was recycled.
            row.OnItemClick = [](CompetitionPlayerItem& r) {
                if (r.Reponse) Utils::OpenPlayerInfoView(r.Reponse->get_UserId(), true);
            };
            row.Init(player);
        });
    // The previous race may have been scrolled down; a new ranking starts at its first place.
    if (auto scroll = table->GetEngineElement<widgets::ScrollView>(kScroll, false))
        scroll->ResetPosition();
}

void RankingStylePanel1::OnFunction() {
    // Empty until ShowRace has set it for a race.
    if (ClickCallBack) ClickCallBack();
}

// ---- a realm's block

void CompetitionKingItem::Init(const RacePlayers& entries, int32_t realm) {
    current = realm;
    auto table = RefData();
    if (!table) return;
    TitleFlag(ConstDict::Instance().GetI32DictValue(kFlags, realm, 0));
    TitleText(DictText(kRealmTexts, realm));
    TitleClanName(DictText(kRealmNames, realm));
    // A block is reused for later answers. Without this, OnPotoClick could match a portrait to the
    // player it showed before.
    playerMapping.clear();
    int32_t slot = kFirstPortrait;
    for (const auto& entry : entries) {
        if (!entry) continue;
        // Null entries take no slot, but a player whose portrait is missing does, so the others
        // keep their places. The first three players get elements 11, 12 and 13.
        const int32_t at = slot++;
        auto portrait = table->GetEngineElement<PlayerPotoItem>(at, false);
        if (!portrait) continue;
        // The player's own name is shown in green and the others in white.
        const bool mine = entry->get_UserId() == QXUserInfo::GameUserId();
        portrait->Init(entry->get_Icon(), entry->get_UserName().value_or(std::string()), true, 0,
                       mine ? kOwnColour : kOtherColour, nullptr, 0);
        // The place belongs to the portrait's own elements, so id 3 is looked up in its table and
        // not in the block's.
        if (auto pt = portrait->RefData())
            Ext::SetText(*pt, kPortraitPlace, std::to_string(entry->get_Ranking()));
        Ref<CompetitionKingItem> self(this);
        portrait->BindClick(
            Callback<void(Ref<PlayerPotoItem>)>([self](const Ref<PlayerPotoItem>& p) {
                if (self && p) self->OnPotoClick(*p);
            }));
        playerMapping.emplace_back(portrait, entry);
    }
}

void CompetitionKingItem::TitleFlag(int32_t spriteId) {
    if (auto table = RefData()) Ext::SetSpriteName(*table, kFlag, spriteId);
}
void CompetitionKingItem::TitleText(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kRealmText, text);
}
void CompetitionKingItem::TitleClanName(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kRealmName, text);
}

void CompetitionKingItem::OnPotoClick(PlayerPotoItem& portrait) {
    // Portraits are matched by address, since the click passes only the portrait and not the
    // player it stands for.
    for (const auto& [p, entry] : playerMapping)
        if (p.Get() == &portrait && entry) {
            Utils::OpenPlayerInfoView(entry->get_UserId(), true);
            return;
        }
}

// ---- the realm race

void RankingStylePanel2::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // Hidden until ShowRace knows whether the race has a link.
    if (auto table = RefData()) Ext::SetVisiable(*table, kGoto, false);
}

Ref<CompetitionKingItem> RankingStylePanel2::MakeBlock(const RacePlayers& entries, int32_t realm) {
    auto table = RefData();
    if (!table) return {};
    // An empty result is stored as it is in kingItemDict, so the next Init tries to make the block
    // again.
    auto block = Ext::Instantiate<CompetitionKingItem>(*table, kGrid, kBlockTemplate);
    if (!block) return {};
    block->gameObject().set_name("Realm" + std::to_string(realm));
    block->Init(entries, realm);
    return block;
}

void RankingStylePanel2::Init(const RacePlayers* list) {
    auto table = RefData();
    if (!table || !list) return;
    // Splits one list by realm and keeps its order: with clans 2, 1, 2, realm 1 gets the second
    // player and realm 2 the first and third. Players whose clan is outside 1 to 3 appear in no
    // block.
    for (int32_t realm = 1; realm <= kRealms; ++realm) {
        RacePlayers entries;
        for (const auto& e : *list)
            if (e && e->get_Clan() == realm) entries.push_back(e);
        // A reference into the map: the first use creates an empty Ref, and the assignment below
        // stores the new block there for later answers.
        auto& held = kingItemDict[realm];
        if (held)
            held->Init(entries, realm);
        else
            held = MakeBlock(entries, realm);
    }
    // Done once, after the loop, so that new blocks are laid out together with the old ones.
    Ext::RepositionAll(*table, kGrid, true, false);
}

void RankingStylePanel2::OnFunction() {
    if (ClickCallBack) ClickCallBack();
}

// ---- the screen

Ref<CompetitionMenuItem> CompetitionView::Entry(int32_t raceType) {
    // An empty result means the race has no entry in the menu. ShowRace then shows the time left
    // and leaves the title blank.
    for (const auto& item : menuItems)
        if (item && item->Response && item->Response->get_Race_type() == raceType) return item;
    return {};
}

void CompetitionView::SetMenuPressable(bool pressable) {
    for (const auto& item : menuItems)
        if (item) item->SetPressable(pressable);
}

void CompetitionView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<CompetitionView> self(this);
    // Registered under its name here, before MenuClick can schedule it. It frees the menu when no
    // race answer has come in time.
    RegisterInvokable(kAnswerWait, [self] {
        if (self) self->SetMenuPressable(true);
    });
}

void CompetitionView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    // Any other response type leaves the screen as it is.
    if (record->get_RespType() == kMenuAnswer)
        ShowMenu(*record);
    else if (record->get_RespType() == kRaceAnswer)
        ShowRace(*record);
}

void CompetitionView::ShowMenu(const msg::QX8_RaceRankingResponse& record) {
    auto table = RefData();
    if (!table) return;
    // The rows are prepared with the menu, so they exist before the first race answer binds
    // players to them.
    if (auto panel = table->GetEngineElement<RankingStylePanel1>(kPanel1, false))
        panel->PreBeforeLoad();
    const auto& races = record.get_RaceRankingTypeList();
    if (!races) return;
    Ref<CompetitionView> self(this);
    using Race = std::shared_ptr<msg::RaceRankingType>;
    // Entries already in menuItems are reused and bound again. The finish step takes the count by
    // value, because races belongs to the answer and should not be read from a later callback.
    Ext::UpdateListRef<CompetitionMenuItem, Race>(
        *this, kMenu, kMenuTemplate, menuItems, *races,
        Ext::SetMethod<CompetitionMenuItem, Race>(
            [self](const Ref<CompetitionMenuItem>& entry, const Race& race) {
                if (!entry) return;
                entry->OnClickItem = [self](CompetitionMenuItem& e) {
                    if (self) self->MenuClick(e);
                };
                entry->Init(race);
            }),
        Ext::OnFinish([self, n = races->size()] {
            if (!self) return;
            if (auto t = self->RefData()) Ext::RepositionAll(*t, kMenu, true, false);
            // Only the entries of this answer: the list keeps surplus entries hidden.
            if (n > 0 && !self->menuItems.empty() && self->menuItems.front())
                self->menuItems.front()->OnSelection();
        }));
}

void CompetitionView::MenuClick(CompetitionMenuItem& entry) {
    auto table = RefData();
    if (!table || !entry.Response) return;
    // Hides both panels and clears the standing, so the last race's figures do not appear under
    // the new choice while its answer is on the way.
    Ext::SetVisiable(*table, kPanel1, false);
    Ext::SetVisiable(*table, kPanel2, false);
    for (int32_t id : {kMyRanking, kMyLevel, kTimeLeft}) Ext::SetText(*table, id, std::string());
    Ext::SetVisiable(*table, kStanding, false);
    // kRaceAnswer is also the response type by which _OnInit sends the answer on to ShowRace.
    RequestFactory::SendQX8_RaceRankingRequest(
        kRaceAnswer, static_cast<int8_t>(entry.Response->get_Race_type()));
    // With the menu locked, a second race cannot be picked while the first is pending, so a late
    // answer does not land under another choice.
    SetMenuPressable(false);
    // A wait left from an earlier press would otherwise end early and unlock the menu during this
    // one.
    CancelInvoke(kAnswerWait);
    // Waits the configured number of seconds, or 5 when the setting is absent.
    Invoke(kAnswerWait,
           static_cast<float>(ConstDict::Instance().GetI32(kAnswerWaitKey, kAnswerWaitDefault)));
}

void CompetitionView::ShowRace(const msg::QX8_RaceRankingResponse& record) {
    auto table = RefData();
    if (!table) return;
    // Comes before the check of the attached info, so an answer without it still frees the menu.
    CancelInvoke(kAnswerWait);
    SetMenuPressable(true);
    const auto& info = record.get_RaceRankingAttacthInfo();
    if (!info) return;
    Ext::SetVisiable(*table, kStanding, true);
    Ext::SetText(*table, kMyRanking, info->get_MyRankingDesc().value_or(std::string()));
    Ext::SetText(*table, kMyLevel, info->get_MyLevelDesc().value_or(std::string()));
    const int32_t race = info->get_Race_type();
    auto entry = Entry(race);
    // Only a race whose menu entry is marked closed gets the closed text. A race missing from the
    // menu falls through to the time left.
    Ext::SetText(*table, kTimeLeft,
                 entry && entry->Closed() ? DictText(kStateTexts, kClosedText)
                                          : Utils::GetTimeResidue(info->get_EndTime(), true));
    const auto& players = record.get_RacePlayerRankingList();
    // A missing link and an empty one are treated alike: both hide the button.
    const bool hasLink = !info->get_OpenLink().value_or(std::string()).empty();
    // The two panels exclude each other, so each branch hides the one it does not use.
    if (race == kRealmRace) {
        Ext::SetVisiable(*table, kPanel1, false);
        Ext::SetVisiable(*table, kPanel2, true);
        auto panel = table->GetEngineElement<RankingStylePanel2>(kPanel2, false);
        if (!panel || !players) return;
        if (auto pt = panel->RefData()) Ext::SetVisiable(*pt, RankingStylePanel2::kGoto, hasLink);
        panel->ClickCallBack = RunLink(info->get_OpenLink());
        panel->Init(players.get());
        return;
    }
    Ext::SetVisiable(*table, kPanel1, true);
    Ext::SetVisiable(*table, kPanel2, false);
    auto panel = table->GetEngineElement<RankingStylePanel1>(kPanel1, false);
    if (!panel || !players) return;
    panel->ClickCallBack = RunLink(info->get_OpenLink());
    if (auto pt = panel->RefData()) {
        Ext::SetVisiable(*pt, RankingStylePanel1::kGoto, hasLink);
        // The title comes from the menu entry, as the answer's info is not used for a name here.
        // It is written even when empty, so the last race's title does not stay.
        const bool titled = race != kValuelessRace && entry && entry->Response;
        Ext::SetText(*pt, RankingStylePanel1::kTitle,
                     titled ? entry->Response->get_Name().value_or(std::string()) : std::string());
    }
    // This race ranks places only: its values stay empty.
    if (race == kValuelessRace)
        for (const auto& p : *players)
            if (p) p->__isset.raceRanking = false;
    panel->Init(*players);
}

// Types and handlers are registered under strings, so renaming a class or method does not change
// the name it is found by. OnFunction is registered once for each class that has it, and OnClose
// is inherited from the viewer's base.
void RegisterCompetitionView() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<CompetitionView>("CompetitionView");
    ComponentTypes::RegisterOnce<CompetitionMenuItem>("CompetitionMenuItem");
    ComponentTypes::RegisterOnce<CompetitionPlayerItem>("CompetitionPlayerItem");
    ComponentTypes::RegisterOnce<RankingStylePanel1>("RankingStylePanel1");
    ComponentTypes::RegisterOnce<RankingStylePanel2>("RankingStylePanel2");
    ComponentTypes::RegisterOnce<CompetitionKingItem>("CompetitionKingItem");
    QXTriggerDelegate::Register<CompetitionMenuItem>("OnFunction",
                                                     &CompetitionMenuItem::OnFunction);
    QXTriggerDelegate::Register<CompetitionPlayerItem>("OnFunction",
                                                       &CompetitionPlayerItem::OnFunction);
    QXTriggerDelegate::Register<RankingStylePanel1>("OnFunction", &RankingStylePanel1::OnFunction);
    QXTriggerDelegate::Register<RankingStylePanel2>("OnFunction", &RankingStylePanel2::OnFunction);
    QXTriggerDelegate::Register<CompetitionView>("OnClose", &CompetitionView::OnClose);
}

}  // namespace qx::features::tournament
