/*
 * Fills the two sides of a match and the list of stage awards from player and award records, and
 * turns presses into a game event, a callback or the comparison screen. The match view makes its
 * side items on the first Init and refills the same items later. Support changes come in through
 * the view's UpdateData, which writes them into the records the sides hold and redraws the support
 * parts alone. Award lists are loaded on demand: BuildAwards either fills a list it already has or
 * asks for one and is called again when it arrives.
 */
#include "features/tournament/kingsfight/BattleKingDetails.h"

#include <utility>

#include "base/Format.h"
#include "battle/presentation/results/ResultSeams.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "network/GameEventManager.h"
#include "protocol/AdvanceAward.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using General = std::shared_ptr<msg::QX8_GeneralResponse>;
using battle::presentation::results::IPlayerCompareView;
using battle::presentation::results::PlayerCompareManager;
// Pivot for both kinds of award list here: the consumable row takes it through PivotFromInt, the
// award grid as the plain number.
constexpr int kCentre = 4;

}  // namespace

// ---- one side of a match

void BattleKingVsItem::Init(const KingsPlayer& entry) {
    // Kept before the early return, because UpDateData, BuildAwards and the press handler all read
    // Response. A null entry clears the held player, while the pictures and texts already shown
    // stay.
    Response = entry;
    auto t = RefData();
    if (!t || !entry) return;
    const auto& p = *entry;
    if (auto portrait = t->GetEngineElement<PlayerPotoItem>(kPortrait, false)) {
        // Office and image are copied into the callback, so it needs neither this item nor the
        // entry, whenever the portrait runs it.
        const std::string office = p.get_Cabinet().value_or(std::string());
        const int32_t image = p.get_User_icon();
        portrait->AttachCallBack(Callback<void(Ref<IQXRefData>)>([office,
                                                                  image](const Ref<IQXRefData>& q) {
            if (!q) return;
            Ext::SetText(*q, kOffice, office);
            Ext::SetTexture(*q, kHalfImage, image, QXLResType::TextureRoleHalfImage, nullptr, 50);
        }));
        const int32_t user = p.get_User_id();
        portrait->BindClick(Callback<void(const Ref<PlayerPotoItem>&)>(
            [user](const Ref<PlayerPotoItem>&) { Utils::OpenPlayerInfoView(user, true); }));
        // One's own profile does not open from a match: one's own portrait takes no press.
        if (auto collider = portrait->GetComponent<widgets::BoxCollider>())
            collider->set_enabled(!Utils::IsMine(user));
        portrait->Init(image, p.get_UserName().value_or(std::string()), true, 0, NameColour(p),
                       nullptr, 0);
    }
    // Draws what depends on the support state, so that Init and a later support update share one
    // path. Response must already be the new entry.
    UpDateData();
    Ext::SetVisiable(*t, kWinner, p.get_State() == 1);
    BuildAwards();
    Ext::SetText(*t, kSupportCount,
                 Format(ConstDict::Instance().Get(kSupportText), p.get_SupportNum()));
    const auto& generals = p.get_GeneralList();
    // Without a list the generals and power shown stay.
    if (!generals) return;
    // The power is summed up front over the whole list and shared with the finish callback. The
    // sum is 64-bit: three generals of 1,000,000,000 each make 3,000,000,000, past the 32-bit
    // limit of 2,147,483,647.
    auto total = std::make_shared<int64_t>(0);
    for (const auto& g : *generals)
        if (g) *total += g->get_General_fighting_capacity_long();
    Ref<BattleKingVsItem> self(this);
    Ext::UpdateListPoolUnitRef<QXGeneralCard, General>(
        *this, kGenerals, kIconTemplate, QXLResType::TemplateUIComponent, items, *generals,
        Ext::SetMethod<QXGeneralCard, General>(
            [](const Ref<QXGeneralCard>& card, const General& g) {
                if (!card) return;
                card->SetScale(kIconScale);
                card->SetGeneral(g, false);
            }),
        Ext::OnFinish([self, total] {
            // The cards may be finished after Init has returned, so the item is tested and its
            // elements are fetched again instead of being held from Init.
            if (!self) return;
            auto q = self->RefData();
            if (!q) return;
            Ext::RepositionAll(*q, kGenerals, true, false);
            Ext::SetText(
                *q, kPower,
                Format(ConstDict::Instance().Get(kPowerText), Utils::GetValString(*total, 99999)));
        }));
}

// Works in two passes. Without a list it asks for one and returns; the callback stores the list
// and calls this method again, which then takes the first branch. The award is read from Response
// at that moment, so if a second player is set while the list loads, the second player's award is
// built.
void BattleKingVsItem::BuildAwards() {
    if (ctrl) {
        ctrl->Build(Response ? Response->get_Award() : nullptr);
        return;
    }
    auto t = RefData();
    if (!t || ctrlLoading_) return;
    // Set before the request, so that a further Init during the load does not ask for a second
    // list.
    ctrlLoading_ = true;
    Ref<BattleKingVsItem> self(this);
    Utils::LoadConsumable(t->GetEngineElementTransform(kAwards),
                          [self](const Ref<ConsumableTemplateContrl>& row) {
                              if (!self || !row) return;
                              // Has to come before the BuildAwards call below: with ctrl still
                              // empty, that call would find ctrlLoading_ set and return without
                              // building.
                              self->ctrl = row;
                              row->StylePivot(widgets::PivotFromInt(kCentre));
                              self->BuildAwards();
                          });
}

// The visibility calls follow the bet state: 1 turns on the support button and the awards, 2 the
// supported mark instead. When a player goes from 1 to 2, the button and awards go off, the mark
// comes on and the count is written anew.
void BattleKingVsItem::UpDateData() {
    auto t = RefData();
    if (!t || !Response) return;
    const int8_t bet = Response->get_IsBet();
    Ext::SetVisiable(*t, kSupport, bet == 1);
    Ext::SetVisiable(*t, kSupported, bet == 2);
    Ext::SetVisiable(*t, kAwards, bet == 1);
    Ext::SetText(*t, kSupportCount,
                 Format(ConstDict::Instance().Get(kSupportText), Response->get_SupportNum()));
    if (bet == 1)
        Ext::SetButtonState(*t, kSupport, QXUITriggerState::Normal);
    else if (bet == 0)
        Ext::SetButtonState(*t, kSupport, QXUITriggerState::ShowButDisable);
}

// Sends the match id first and the player second, the order receivers of the event must read.
// Nothing changes on the item itself; the display moves when an update reaches the view. The casts
// fix the type held in std::any, since any_cast needs the exact type.
void BattleKingVsItem::OnFunction() {
    if (!Response) return;
    GameEventManager::Instance().Dispatch(
        kBattleSupportEvent, std::make_shared<InputEventParam>(std::vector<std::any>{
                                 std::any(static_cast<int32_t>(Response->get_Against_id())),
                                 std::any(static_cast<int32_t>(Response->get_User_id()))}));
}

// ---- the match

void BattleKingVsDetailView::Init(const KingsPlayers& players) {
    auto t = RefData();
    if (!t || !players) return;
    if (vsItems.empty()) {
        // The two sides are made once, left then right, and refilled later.
        const int32_t mounts[2] = {kLeft, kRight}, templates[2] = {kLeftTemplate, kRightTemplate};
        // Stops at two or at the end of the list, whichever comes first, so extra players are
        // ignored and a single player makes the left side alone.
        for (size_t k = 0; k < 2 && k < players->size(); ++k) {
            auto side = Ext::Instantiate<BattleKingVsItem>(*t, mounts[k], templates[k]);
            if (!side) continue;
            side->gameObject().set_name(k == 0 ? "LeftPlayer" : "RightPlayer");
            side->gameObject().SetActive(true);
            side->Init((*players)[k]);
            vsItems.push_back(side);
        }
    } else {
        for (size_t k = 0; k < vsItems.size() && k < players->size(); ++k)
            if (vsItems[k]) vsItems[k]->Init((*players)[k]);
    }
    // State 2 is a beaten player, so one of them is enough to show the match as decided.
    bool decided = false;
    for (const auto& p : *players)
        if (p && p->get_State() == 2) decided = true;
    Ext::SetVisiable(*t, kDecided, decided);
}

// Merges a partial update into the side with the same user id. The __isset flags tell which fields
// the update carries, so one with a support count alone keeps the bet state. The records are
// shared by pointer with the list given to Init, so those entries change too.
void BattleKingVsDetailView::UpdateData(const KingsPlayer& update) {
    if (!update) return;
    Ref<BattleKingVsItem> matched;
    for (auto& side : vsItems)
        if (side && side->Response && side->Response->get_User_id() == update->get_User_id())
            matched = side;
    if (matched) {
        if (update->__isset.isBet) matched->Response->set_IsBet(update->get_IsBet());
        if (update->__isset.supportNum) matched->Response->set_SupportNum(update->get_SupportNum());
        matched->UpDateData();
    }
    // Once one side is supported the other can no longer be.
    for (auto& side : vsItems) {
        if (!side || side == matched || !side->Response) continue;
        // With both sides at 1, an update that sets the left player to 2 gives the left the
        // supported mark and puts the right at 0, which hides its awards.
        side->Response->set_IsBet(0);
        side->UpDateData();
    }
}

// The pick press reports the match id held by the left side. The compare press needs both sides
// filled and does nothing otherwise.
void BattleKingVsDetailView::OnFunction(int32_t code) {
    if (code == kPickCode) {
        if (!vsItems.empty() && vsItems[0] && vsItems[0]->Response && OnClickButton)
            OnClickButton(vsItems[0]->Response->get_Against_id());
        return;
    }
    if (code != kCompareCode || vsItems.size() < 2 || !vsItems[0] || !vsItems[1] ||
        !vsItems[0]->Response || !vsItems[1]->Response)
        return;
    using Type = PlayerCompareManager::PlayerCompareType;
    // Plain values are copied out, so the callback below depends on neither this view nor its
    // records when the comparison screen arrives.
    auto detail = [](const msg::EnterPlayerInfo& p) {
        return PlayerCompareManager::PlayerDetail{
            p.get_User_id(), p.get_UserName().value_or(std::string()), p.get_User_icon()};
    };
    // Left is always the player's own side of the comparison, whoever is logged in.
    IPlayerCompareView::CompareDict map{{Type::Self, detail(*vsItems[0]->Response)},
                                        {Type::Other, detail(*vsItems[1]->Response)}};
    SceneMgr::Instance().LoadAsync(
        kCompareScreen,
        [map](const Ref<IQXSceneViewer>& viewer) {
            // The screen arrives as a general viewer. The cast looks for the comparison interface,
            // and a null viewer or one without that interface is left alone.
            if (auto* view = viewer ? dynamic_cast<IPlayerCompareView*>(viewer.Raw()) : nullptr)
                view->Init(map);
        },
        false, false);
}

// ---- the stage awards

void BattleKingAwardRow::Init(const std::shared_ptr<msg::AdvanceAward>& award) {
    // Stored first, so that a grid arriving after several Init calls is built with the latest
    // award.
    award_ = award;
    auto t = RefData();
    if (!t || !award) return;
    Ext::SetText(*t, BattleKingDetailView::kName, award->get_Name().value_or(std::string()));
    Ext::SetText(*t, BattleKingDetailView::kContent, award->get_Content().value_or(std::string()));
    BuildAwards();
}

void BattleKingAwardRow::BuildAwards() {
    if (grid_) {
        grid_->itemScale = BattleKingDetailView::kAwardScale;
        grid_->Build(award_ ? award_->get_Award() : nullptr);
        return;
    }
    auto t = RefData();
    if (!t || gridLoading_) return;
    Ref<BattleKingAwardRow> self(this);
    // Unlike ctrlLoading_ in the match side, gridLoading_ is not set here but handed to the
    // loader.
    Utils::LoadAwards(t->GetEngineElementTransform(BattleKingDetailView::kAwards), gridLoading_,
                      [self](const Ref<ResourceTemplateContrl>& grid) {
                          if (!self || !grid) return;
                          self->grid_ = grid;
                          grid->StylePivot(kCentre);
                          self->BuildAwards();
                      });
}

void BattleKingDetailView::Init(const AdvanceAwards& awards, const std::string& content) {
    auto t = RefData();
    if (!t) return;
    // Written before the awards are tested, so a call without awards still changes the text and
    // leaves the rows as they are.
    Ext::SetText(*t, kText, content);
    if (!awards) return;
    Ext::UpdateListRef<BattleKingAwardRow, std::shared_ptr<msg::AdvanceAward>>(
        *this, kRows, kRowTemplate, rows_, *awards,
        Ext::SetMethod<BattleKingAwardRow, std::shared_ptr<msg::AdvanceAward>>(
            [](const Ref<BattleKingAwardRow>& row, const std::shared_ptr<msg::AdvanceAward>& a) {
                if (row) row->Init(a);
            }),
        nullptr, nullptr, true);
}

// Ties the classes and their press handlers to text names. Handlers are bound per class, so the
// one name OnFunction reaches a different method in each; OnClose is inherited by both views.
void RegisterBattleKingDetails() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<BattleKingVsItem>("BattleKingVsItem");
    ComponentTypes::RegisterOnce<BattleKingVsDetailView>("BattleKingVsDetailView");
    ComponentTypes::RegisterOnce<BattleKingAwardRow>("BattleKingAwardRow");
    ComponentTypes::RegisterOnce<BattleKingDetailView>("BattleKingDetailView");
    QXTriggerDelegate::Register<BattleKingVsItem>("OnFunction", &BattleKingVsItem::OnFunction);
    QXTriggerDelegate::Register<BattleKingVsDetailView>("OnFunction",
                                                        &BattleKingVsDetailView::OnFunction);
    QXTriggerDelegate::Register<BattleKingVsDetailView>("OnClose",
                                                        &BattleKingVsDetailView::OnClose);
    QXTriggerDelegate::Register<BattleKingDetailView>("OnClose", &BattleKingDetailView::OnClose);
}

}  // namespace qx::features::tournament
