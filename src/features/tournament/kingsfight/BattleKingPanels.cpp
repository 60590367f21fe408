/*
 * Lays out the players of a stage on its panel: a ranking, a bracket of match cells or the
 * champion's portrait. A bracket makes its cells when it awakes, and GenerateItem then deals the
 * players out to them in pairs. A support update goes from the bracket to its cells until one of
 * them holds the player; that cell changes its record and its supported mark. Presses either open
 * a player's profile or send the match id as a game event, and both depend on the records the rows
 * and cells keep from their last Init.
 */
#include "features/tournament/kingsfight/BattleKingPanels.h"

#include <utility>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/rankings/RankingView.h"
#include "network/GameEventManager.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/KingsFightResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
// The ConstDict table that gives a group name for a clan id; CellName reads it.
constexpr int32_t kGroupNames = 100056;
const engine::Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1},
    kGrey{178.f / 255.f, 178.f / 255.f, 178.f / 255.f, 1};

// Asks for the logged-in user at each call, so nothing here has to be reset when the account
// changes.
bool IsOwn(const msg::EnterPlayerInfo& p) { return p.get_User_id() == QXUserInfo::GameUserId(); }

void OpenProfile(const KingsPlayer& p) {
    if (p) Utils::OpenPlayerInfoView(p->get_User_id(), true);
}
}  // namespace

// Returns one of two constants that live as long as the program, so the pointer may be kept.
const char* NameColour(const msg::EnterPlayerInfo& p) {
    return IsOwn(p) ? kOwnColour : kOtherColour;
}

// "s1.Anna" has its point at 2 and no second one, so the rest from 3 on, "Anna", is returned.
// "s1.Anna.x" has the next point at 7, and 7 - 2 - 1 = 4 characters again give "Anna". A name
// ending in its only point gives an empty string, as substr accepts a start equal to the length.
std::string ContestName(const std::string& name) {
    const auto at = name.find('.');
    if (at == std::string::npos) return name;
    const auto end = name.find('.', at + 1);
    return name.substr(at + 1, end == std::string::npos ? end : end - at - 1);
}

// For the logged-in player Anna in group Wei, the kings' fight gives "[00FF00]Wei Anna" while she
// is in and "Wei [00FF00]Anna" once beaten. The contest gives "[00FF00]Anna" both times. A clan
// without a group name leaves that part empty but keeps the space.
std::string CellName(const msg::EnterPlayerInfo& p, EBattleKingType type) {
    const std::string c = NameColour(p);
    const auto* group = ConstDict::Instance().GetStringDictValue(kGroupNames, p.get_Clan_id());
    const std::string k = group ? *group : std::string();
    std::string n = p.get_UserName().value_or(std::string());
    if (type == EBattleKingType::LegendOfEmpire) n = ContestName(n);
    // Escaped after the contest name is cut out and before the colour is added; escaping later
    // would also hit the colour code.
    n = widgets::EscapeMarkup(n);
    const bool kings = type == EBattleKingType::KingsFight;
    if (p.get_State() == 2) return kings ? k + " " + c + n : c + n;
    return c + (kings ? k + " " + n : n);
}

// ---- a ranking row

void BattleKingItem::Init(const KingsPlayer& entry) {
    Reponse = entry;
    auto t = RefData();
    if (!t || !entry) return;
    const auto& p = *entry;
    Ext::SetText(*t, kName, widgets::EscapeMarkup(p.get_UserName().value_or(std::string())));
    // The gradient starts white for everyone; its second colour sets the logged-in player's row
    // apart.
    Ext::SetGradientColor(*t, kName, kWhite, IsOwn(p) ? kGreen : kGrey);
    Ext::SetText(*t, kContribute, std::to_string(p.get_Contribute()));
    Ext::SetText(*t, kRank, std::to_string(p.get_RankingId()));
    rankrow::ShowMedal(*t, kMedal, p.get_RankingId());
    Ext::SetVisiable(*t, kNoAward, !p.get_Award());
    // Shown at each Init because rows are reused. The player's own row hides it again afterwards.
    Ext::SetVisiable(*t, kBackground, true);
    BuildAwards();
}

// With a grid it builds the award of the entry now held, and a null award is passed on too, so
// that a reused row does not keep the last entry's. Without one it requests the grid, and the
// callback comes back here.
void BattleKingItem::BuildAwards() {
    if (grid_) {
        grid_->itemScale = kAwardScale;
        grid_->Build(Reponse ? Reponse->get_Award() : nullptr);
        return;
    }
    auto t = RefData();
    if (!t || gridLoading_) return;
    Ref<BattleKingItem> self(this);
    // The grid loads once; a row rebound meanwhile builds what it holds when it arrives.
    Utils::LoadAwards(t->GetEngineElementTransform(kAwards), gridLoading_,
                      [self](const Ref<ResourceTemplateContrl>& grid) {
                          if (!self || !grid) return;
                          self->grid_ = grid;
                          self->BuildAwards();
                      });
}

void BattleKingItem::OnFunction() {
    // An entry with user id -1 has no profile to open, so the press is dropped.
    if (Reponse && Reponse->get_User_id() != -1) OpenProfile(Reponse);
}

void BattleKingItem::ShowBackgroundImg(bool show) {
    if (auto t = RefData()) Ext::SetVisiable(*t, kBackground, show);
}

// ---- a match cell

void BattleKingItem1::Init(const KingsPlayer& first, const KingsPlayer& second, bool isCircle,
                           int32_t stage) {
    // Both players are kept, since a press needs the match id and a support update looks for its
    // player here.
    p1 = first;
    p2 = second;
    Fill(kFirst, p1, isCircle, stage);
    Fill(kSecond, p2, isCircle, stage);
}

// Sets up one portrait; a missing player leaves it as it was. The callback and the click are
// attached before the portrait's Init, and the state they need is captured by value.
void BattleKingItem1::Fill(int32_t element, const KingsPlayer& p, bool isCircle, int32_t stage) {
    auto t = RefData();
    if (!t || !p) return;
    auto portrait = t->GetEngineElement<PlayerPotoItem>(element, false);
    if (!portrait) return;
    const std::string name = CellName(*p, Type);
    const bool contest = Type == EBattleKingType::LegendOfEmpire;
    const bool beaten = p->get_State() == 2;
    const int8_t isBet = p->get_IsBet(), state = p->get_State();
    portrait->AttachCallBack(Callback<void(Ref<IQXRefData>)>(
        [name, contest, beaten, isBet, state, stage](const Ref<IQXRefData>& pt) {
            if (!pt) return;
            auto& q = *pt;
            // The composed name carries its own colours; the player's part is escaped.
            Ext::SetText(q, 2, name);
            // The frame may be a picture only: then it has no text to empty.
            if (contest)
                if (auto frame = q.ProbeEngineElement<widgets::Label>(kFrame))
                    frame->set_text(std::string());
            SetSpriteIsGray(q, beaten);
            // Stage 0, used by the brackets of 16 to 2 matches, draws with sprites; the last match
            // passes stage 6 and has its icon as a texture. The matching grey call has to be
            // chosen for each.
            if (stage < 1)
                Ext::SetSpriteGray(q, kFrame, beaten);
            else
                Ext::SetTextureGray(q, kIcon, beaten);
            if (contest) {
                Ext::SetSpriteGray(q, kContestLeft, beaten);
                Ext::SetSpriteGray(q, kContestRight, beaten);
            }
            Ext::SetVisiable(q, kBeaten, beaten);
            Ext::SetVisiable(q, kStillIn, !beaten);
            Ext::SetVisiable(q, kSupported, isBet == 2);
            // The icon goes by a state above 1, while the marks above go by exactly 2. State 2
            // turns both on.
            if (stage < 1)
                Ext::SetSpriteGray(q, kIcon, state > 1);
            else
                Ext::SetTextureGray(q, kIcon, state > 1);
        }));
    // One's own profile does not open from here: one's own portrait opens the match instead.
    Ref<BattleKingItem1> self(this);
    // The click holds the player's record itself, so it opens the profile of the player this
    // portrait was filled with.
    portrait->BindClick(
        Callback<void(const Ref<PlayerPotoItem>&)>([p, self](const Ref<PlayerPotoItem>&) {
            if (!IsOwn(*p))
                OpenProfile(p);
            else if (self)
                self->OnFunction();
        }));
    portrait->Init(p->get_User_icon(), p->get_UserName().value_or(std::string()), isCircle, stage,
                   NameColour(*p), p, p->get_State());
}

// Looks for the player by user id, the first portrait before the second, and remembers which
// element to redraw. The return value tells the bracket whether to go on searching, so it is true
// even when the portrait cannot be drawn.
bool BattleKingItem1::UpdateData(const KingsPlayer& update) {
    if (!update) return false;
    const int32_t user = update->get_User_id();
    KingsPlayer* held = nullptr;
    int32_t element = 0;
    if (p1 && p1->get_User_id() == user) {
        held = &p1;
        element = kFirst;
    } else if (p2 && p2->get_User_id() == user) {
        held = &p2;
        element = kSecond;
    }
    if (!held) return false;
    // Writes into the shared record, and only the fields the update carries. The support count is
    // stored without a redraw, as the cell does not show it.
    auto& p = **held;
    if (update->__isset.isBet) p.set_IsBet(update->get_IsBet());
    if (update->__isset.supportNum) p.set_SupportNum(update->get_SupportNum());
    if (update->__isset.isBet) {
        if (auto t = RefData())
            if (auto portrait = t->GetEngineElement<PlayerPotoItem>(element, false))
                if (auto q = portrait->RefData())
                    Ext::SetVisiable(*q, kSupported, p.get_IsBet() == 2);
    }
    return true;
}

// A match needs both players; the id is read from the first. It is stored as int32_t, the type a
// receiver must ask std::any for.
void BattleKingItem1::OnFunction() {
    if (!p1 || !p2) return;
    GameEventManager::Instance().Dispatch(
        kBattleDetailsEvent, std::make_shared<InputEventParam>(std::vector<std::any>{
                                 std::any(static_cast<int32_t>(p1->get_Against_id()))}));
}

void BattleKingItem1::SetSpriteIsGray(IQXRefData& portrait, bool gray) {
    // Each group is an object of sprites, greyed together.
    Ext::SetBatchSpriteGray(portrait, kGroupA, gray, true);
    Ext::SetBatchSpriteGray(portrait, kGroupB, gray, true);
}

// ---- the panels

void BattleKingPanelBase::Active(bool show) { gameObject().SetActive(show); }

// Fills the ranking and then the player's own row. Fewer than two entrants leave the ranking
// untouched, but the own row is still looked up.
void BattleKingPanel1::Init(const KingsRecord& record) {
    auto t = RefData();
    if (!t || !record || !record->get_EnterPlayerInfoList()) return;
    const auto& list = record->get_EnterPlayerInfoList();
    if (list->size() >= 2) {
        if (auto wrap = t->GetEngineElement<widgets::WrapList>(kList, false)) {
            rankrow::MakeRows<BattleKingItem>(*t, kList, kRow, kFirstRow, kRows);
            // Collected anew from elements 1000 to 1009 at each Init, so that repeated calls do
            // not add the same rows twice.
            items.clear();
            for (int32_t k = 0; k < kRows; ++k)
                if (auto go = t->GetEngineElementSceneObject(kFirstRow + k))
                    if (auto row = go->GetComponent<BattleKingItem>()) items.push_back(row);
            // The list is passed as a shared pointer, so the binding can keep the entries alive
            // while rows are rebound in scrolling.
            rankrow::BindRows<BattleKingItem, KingsPlayer>(
                *t, *wrap, kFirstRow, kRows, std::shared_ptr<const std::vector<KingsPlayer>>(list),
                [](BattleKingItem& row, const KingsPlayer& p) { row.Init(p); });
        }
    }
    // The logged-in player's own line, on the template row itself; a list without the player
    // leaves the row as it stands.
    auto own = t->GetEngineElement<BattleKingItem>(kRow, false);
    if (!own) return;
    KingsPlayer mine;
    for (const auto& p : *list)
        if (p && IsOwn(*p)) {
            mine = p;
            break;
        }
    if (!mine) return;
    own->Init(mine);
    // Has to follow Init, which turns the background on.
    own->ShowBackgroundImg(false);
}

// Cell k hangs under element k, so items[0] belongs to element 1. Stopping at the first failure
// keeps that match; skipping one would move all later matches up a place.
void BattleKingBracket::_OnAwake() {
    BattleKingPanelBase::_OnAwake();
    auto t = RefData();
    if (!t) return;
    for (int32_t k = 1; k <= cells_; ++k) {
        auto cell = Ext::Instantiate<BattleKingItem1>(*t, k, kCellTemplate);
        if (!cell) break;
        cell->gameObject().set_name("Match" + std::to_string(k));
        cell->gameObject().SetActive(true);
        items.push_back(cell);
    }
}

// This way in is for the kings' fight; a contest calls GenerateItem directly with its own type.
void BattleKingBracket::Init(const KingsRecord& record) {
    if (record) GenerateItem(record->get_EnterPlayerInfoList(), EBattleKingType::KingsFight);
}

// With five players, i = 0 takes players 0 and 1, i = 1 takes 2 and 3, and i = 2 fails because 5 <
// 5 is false. Cells past the last pair keep what they showed. Before the panel has awoken there
// are no cells, and the call does nothing.
void BattleKingBracket::GenerateItem(const KingsPlayers& players, EBattleKingType type) {
    if (!players) return;
    // Players come in pairs, a pair per cell; an odd last player has no match.
    for (size_t i = 0; 2 * i + 1 < players->size() && i < items.size(); ++i) {
        if (!items[i]) continue;
        // Set before Init, because filling the portraits reads it for the name and the contest
        // frames.
        items[i]->Type = type;
        items[i]->Init((*players)[2 * i], (*players)[2 * i + 1], isCircle_, stage_);
    }
}

// Stops at the first cell that holds the player.
void BattleKingBracket::UpdateData(const KingsPlayer& update) {
    for (auto& cell : items)
        if (cell && cell->UpdateData(update)) return;
}

// The first entry is taken as the champion and any others are ignored; an empty list leaves the
// panel as it is.
void BattleKingPanel7::Init(const KingsRecord& record) {
    auto t = RefData();
    if (!t || !record || !record->get_EnterPlayerInfoList() ||
        record->get_EnterPlayerInfoList()->empty())
        return;
    const auto champion = record->get_EnterPlayerInfoList()->front();
    auto portrait = t->GetEngineElement<PlayerPotoItem>(kPortrait, false);
    if (!champion || !portrait) return;
    // Unlike in a match cell, a press opens the profile even when the champion is the logged-in
    // player, since there is no match to show instead.
    portrait->BindClick(Callback<void(const Ref<PlayerPotoItem>&)>(
        [champion](const Ref<PlayerPotoItem>&) { OpenProfile(champion); }));
    portrait->Init(champion->get_User_icon(), champion->get_UserName().value_or(std::string()),
                   true, kStage, NameColour(*champion), nullptr, 0);
}

// Registers the concrete types alone; the shared panel and bracket bases are not created by name.
// The two OnFunction bindings let rows and match cells answer presses.
void RegisterBattleKingPanels() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<BattleKingItem>("BattleKingItem");
    ComponentTypes::RegisterOnce<BattleKingItem1>("BattleKingItem1");
    ComponentTypes::RegisterOnce<BattleKingPanel1>("BattleKingPanel1");
    ComponentTypes::RegisterOnce<BattleKingPanel2>("BattleKingPanel2");
    ComponentTypes::RegisterOnce<BattleKingPanel3>("BattleKingPanel3");
    ComponentTypes::RegisterOnce<BattleKingPanel4>("BattleKingPanel4");
    ComponentTypes::RegisterOnce<BattleKingPanel5>("BattleKingPanel5");
    ComponentTypes::RegisterOnce<BattleKingPanel6>("BattleKingPanel6");
    ComponentTypes::RegisterOnce<BattleKingPanel7>("BattleKingPanel7");
    QXTriggerDelegate::Register<BattleKingItem>("OnFunction", &BattleKingItem::OnFunction);
    QXTriggerDelegate::Register<BattleKingItem1>("OnFunction", &BattleKingItem1::OnFunction);
}

}  // namespace qx::features::tournament
