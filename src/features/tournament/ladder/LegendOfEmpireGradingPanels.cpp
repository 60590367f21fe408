/*
 * Fills and drives the ladder's ranking list and fight history from server messages. Each panel's
 * Init hands entries to its row items, and a row keeps its message in Resp so that later button
 * presses and late loads can read it. Button codes arrive through the handlers registered at the
 * end and leave as requests through View::Send or open a player's info view. Both panels read
 * their title text on awake, before SetTitle uses it, and switch their object off only when the
 * closing animation has finished. Callbacks hold a Ref to their panel or row and test it before
 * use, because the object may be gone by then.
 */
#include "features/tournament/ladder/LegendOfEmpireGradingPanels.h"

#include <string_view>
#include <utility>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/ladder/LegendOfEmpireGradingView.h"
#include "features/tournament/rankings/RankingView.h"
#include "protocol/FightRecord.h"
#include "protocol/LadderRanking.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = LegendOfEmpireGradingView;
constexpr engine::Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }

// Reads a text setting from the layout table. The type is checked first, so a missing or
// differently typed element gives an empty string.
std::string StringElement(IQXRefData& t, int32_t id) {
    return t.IsThat<std::string>(id) ? t.GetElement<std::string>(id) : std::string();
}
// The same check for numbers, with 0 as the fallback.
int32_t IntElement(IQXRefData& t, int32_t id) {
    return t.IsThat<int32_t>(id) ? t.GetElement<int32_t>(id) : 0;
}
}  // namespace

// ---- a rank

void LegendOfEmpireGradingRankItem::Init(const std::shared_ptr<msg::LadderRanking>& entry) {
    // Stored before the early return, because the grid callback and OnFunction read the entry from
    // here and not from the argument.
    Resp = entry;
    auto table = RefData();
    if (!table || !entry) return;
    const bool mine = entry->get_User_id() == QXUserInfo::GameUserId();
    // The name is a player's text, so its markup is escaped and cannot change the label's look.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(entry->get_PlayerName().value_or("")));
    // White is set explicitly for the others, since a reused row may still be green from showing
    // the player.
    Ext::SetColor(*table, kName, mine ? kGreen : kWhite);
    Ext::SetText(*table, kScore, Utils::GetValString(entry->get_Score(), 99999));
    Ext::SetText(*table, kRank, std::to_string(entry->get_Ranking_id()));
    // The badge sprite is looked up by rank in the constant map; a rank that is not listed gives
    // 0.
    Ext::SetSpriteName(*table, kBadge,
                       ConstDict::Instance().GetI32DictValue(kBadges, entry->get_Ranking_id(), 0));
    if (contrl) {
        // A missing award list builds an empty grid, which clears the awards of the entry shown
        // before.
        contrl->Build(entry->get_ResourceList() ? *entry->get_ResourceList()
                                                : ResourceTemplateContrl::ResourceList());
        return;
    }
    // A load is already under way. Its callback reads Resp when it lands, so if the row was given
    // entry A and then B meanwhile, the grid is built for B and no second grid is requested.
    if (_contrlLaoding) return;
    auto mount = table->GetEngineElementTransform(kAwards);
    if (!mount) return;
    Ref<LegendOfEmpireGradingRankItem> self(this);
    // The grid builds from the entry the row holds once it is there.
    Utils::LoadAwards(mount, _contrlLaoding, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self || !grid) return;
        self->_contrlLaoding = false;
        self->contrl = grid;
        const auto& list = self->Resp ? self->Resp->get_ResourceList() : nullptr;
        grid->Build(list ? *list : ResourceTemplateContrl::ResourceList());
    });
}

void LegendOfEmpireGradingRankItem::OnFunction() {
    if (Resp) Utils::OpenPlayerInfoView(Resp->get_User_id(), true);
}

// ---- the ranking panel

void LegendOfEmpireGradingRankPanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    Ref<LegendOfEmpireGradingRankPanel> self(this);
    // Registers the tick under its name; SetTime starts and stops it by that same name, so this
    // has to come first.
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
    auto table = RefData();
    if (!table) return;
    // The title as the layout has it, kept so that SetTitle can write it back.
    _str = Ext::GetText(*table, kTitle);
    rankrow::MakeRows<LegendOfEmpireGradingRankItem>(*table, kList, kRowTemplate, kFirstRow, kRows);
    // The rows stay hidden until Init binds data to them, so the template's placeholder content
    // does not show.
    for (int32_t k = 0; k < kRows; ++k)
        if (auto go = table->GetEngineElementSceneObject(kFirstRow + k)) go->SetActive(false);
}

void LegendOfEmpireGradingRankPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    auto table = RefData();
    if (!table) return;
    Ref<LegendOfEmpireGradingRankPanel> self(this);
    // The list's scroll view settles a few frames after the opening, and once more a moment later.
    Ext::StartAnimation(*table, kOpen, false, true, Ext::OnFinish([self] {
        if (!self) return;
        // The steps are chained: opening animation, then kSettleFrames frames, then a full reset,
        // then kSecondReset seconds and a lighter reset. If the first reset finds no scroll view,
        // the second is not scheduled.
        self->StartRoutineWaitEndOfFrame(
            [self] {
                if (!self || !self->ResetScroll(true)) return;
                self->StartRoutineWaitForSeconds(kSecondReset, [self] {
                    if (self) self->ResetScroll(false);
                });
            },
            kSettleFrames);
    }));
}

// Returns whether a scroll view was found above the list. With toStart false only the view's own
// ResetPosition runs.
bool LegendOfEmpireGradingRankPanel::ResetScroll(bool toStart) {
    auto table = RefData();
    auto list = table ? table->GetEngineElementSceneObject(kList) : Ref<engine::GameObject>();
    auto sv = list ? list->GetComponentInParent<widgets::ScrollView>() : Ref<widgets::ScrollView>();
    if (!sv) return false;
    sv->ResetPosition();
    if (!toStart) return true;
    // Position and clip offset are zeroed together after ResetPosition, so the content and the
    // window it is seen through start from the same origin.
    sv->transform().set_localPosition(engine::Vector3());
    if (auto panel = sv->panel()) panel->clipOffset = engine::Vector2(0, 0);
    return true;
}

// The given text goes to the tab name; the title gets back the text read on awake.
void LegendOfEmpireGradingRankPanel::SetTitle(const std::string& text) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kTitle, _str);
    Ext::SetText(*table, kTabName, text);
}

// Sets the claim button from awardState and starts the countdown. State 1 makes the button usable,
// state 2 shows it disabled with the claimed text, and other values show it disabled with the
// claim text.
void LegendOfEmpireGradingRankPanel::SetTime(int32_t seconds, int32_t awardState) {
    auto table = RefData();
    if (!table) return;
    Ext::SetButtonState(
        *table, kClaim,
        awardState == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    if (auto button = table->GetEngineElement<QXUIEventTrigger>(kClaim, false))
        button->SetButtonText(Text(awardState == 2 ? kClaimedText : kClaimText));
    // A time below 1 leaves the countdown as it is, whether running or not.
    if (seconds < 1) return;
    time = seconds;
    // When the tick is already running only the remaining time is replaced; a second repeating
    // call would count two seconds per second.
    if (!IsInvoking(kTick)) InvokeRepeating(kTick, 0.f, 1.f);
}

void LegendOfEmpireGradingRankPanel::TickTime() {
    auto table = RefData();
    if (!table) return;
    // The end is tested below zero, so 0 is shown too. From 2 the label reads 2, 1, 0 and the
    // fourth tick clears it, enables the claim button and stops the repetition.
    if (time < 0) {
        Ext::SetText(*table, kCountdown, std::string());
        Ext::SetButtonState(*table, kClaim, QXUITriggerState::Normal);
        CancelInvoke(kTick);
        return;
    }
    Ext::SetText(*table, kCountdown, Utils::GetTimeHHMMSS(time, true, 1, false));
    --time;
}

// A null list hides the ten rows and the player's own row. Otherwise the own row is filled from
// the first entry with the player's id, and the whole list is bound to the rows.
void LegendOfEmpireGradingRankPanel::Init(const std::shared_ptr<std::vector<Entry>>& list) {
    auto table = RefData();
    if (!table) return;
    auto own = table->GetEngineElement<LegendOfEmpireGradingRankItem>(kOwn, false);
    if (!list) {
        for (int32_t k = 0; k < kRows; ++k)
            if (auto go = table->GetEngineElementSceneObject(kFirstRow + k)) go->SetActive(false);
        if (own) own->gameObject().SetActive(false);
        return;
    }
    for (const auto& e : *list)
        if (e && e->get_User_id() == QXUserInfo::GameUserId()) {
            if (own) {
                own->gameObject().SetActive(true);
                own->Init(e);
            }
            // One entry per player is expected, so the search ends at the first match.
            break;
        }
    auto wrap = table->GetEngineElement<widgets::WrapList>(kList, false);
    if (!wrap) return;
    // The vector is copied, so a later change to the caller's list does not alter what the rows
    // are bound to. The entries themselves are still shared.
    entries_ = std::make_shared<const std::vector<Entry>>(*list);
    rankrow::BindRows<LegendOfEmpireGradingRankItem>(
        *table, *wrap, kFirstRow, kRows, entries_,
        [](LegendOfEmpireGradingRankItem& row, const Entry& e) { row.Init(e); });
}

void LegendOfEmpireGradingRankPanel::OnFunction(int32_t code) {
    if (code == 100) View::Send(View::ClaimAward);
}

// The object is switched off in the finish callback, since doing it at once would cut the
// animation short.
void LegendOfEmpireGradingRankPanel::OnClose() {
    auto table = RefData();
    if (!table) return;
    Ref<LegendOfEmpireGradingRankPanel> self(this);
    Ext::StartAnimation(*table, kClose, false, true, Ext::OnFinish([self] {
        if (self) self->gameObject().SetActive(false);
    }));
}

// ---- a fight record

void LegendOfEmpireGradingRecordItem::Init(const std::shared_ptr<msg::FightRecord>& record) {
    Resp = record;
    auto table = RefData();
    if (!table || !record) return;
    const bool won = record->get_Fight_state() == 1;
    Ext::SetText(*table, kOutcome, Text(won ? kWonText : kLostText));
    // The effect is set for both outcomes, so a reused item does not keep the outline of an
    // earlier win.
    if (auto label = table->GetEngineElement<widgets::Label>(kOutcome, false))
        label->effectStyle = won ? widgets::Effect::Outline : widgets::Effect::None;
    // The gradient colours are strings kept in the item's own table: elements 100 and 101 for a
    // win, 110 and 111 for a loss. The layout can thus change them without touching this code.
    Ext::SetGradientColor(
        *table, kOutcome,
        ColorDict::GetColor(std::string_view(StringElement(*table, won ? 100 : 110))),
        ColorDict::GetColor(std::string_view(StringElement(*table, won ? 101 : 111))));
    Ext::SetSpriteName(*table, kSprite, IntElement(*table, won ? 200 : 201));
    // The opponent's name and message are players' texts.
    Ext::SetText(*table, kOpponent,
                 widgets::EscapeMarkup(record->get_TargetName().value_or("")) + "  " +
                     Format(Text(kLevelText), record->get_TargetLvl()));
    // The badge is a hint that the opponent left a message; without one it is hidden.
    Ext::SetVisiable(*table, kBadge, !record->get_LeavingMsg().value_or("").empty());
    Ext::SetText(*table, kTime,
                 Format(Text(kAgoText), Utils::GetTimeDDHHMMSS(
                                            static_cast<int64_t>(record->get_FightTime()) * 1000)));
    Ext::SetText(*table, kDesc, record->get_FightDesc().value_or(""));
    Ext::SetColor(*table, kDesc, won ? kGreen : kRed);
}

// Hides the message bubble at once and stops its tween, so neither an open bubble nor a
// half-played animation survives into the next opening of the panel.
void LegendOfEmpireGradingRecordItem::Clear() {
    auto table = RefData();
    if (!table) return;
    Ext::SetAlpha(*table, kBubble, 0.f);
    Ext::StopAnimation(*table, kBubbleTween, true, true);
}

// Button codes of the item: 100 asks for a replay, 101 for a revenge, 102 shows the opponent's
// message, 103 opens the opponent's info. An item without a record ignores them all.
void LegendOfEmpireGradingRecordItem::OnFunction(int32_t code) {
    if (!Resp) return;
    const auto& r = *Resp;
    switch (code) {
        case 100:
            View::Send(View::Replay, 0, 0, 0, r.get_Fight_id());
            break;
        case 101:
            // A revenge needs both the opponent and the fight it answers, while the replay above
            // needs only the fight.
            View::Send(View::Revenge, 0, 0, r.get_Target_user_id(), r.get_Fight_id());
            break;
        case 102:
            if (auto table = RefData()) {
                // The message is written only when asked for, before its animation starts, so the
                // bubble does not open with an older text.
                Ext::SetText(*table, kMessage,
                             widgets::EscapeMarkup(r.get_LeavingMsg().value_or("")));
                Ext::StartAnimation(*table, kBubbleTween, true, true);
            }
            break;
        case 103:
            Utils::OpenPlayerInfoView(r.get_Target_user_id(), true);
            break;
        default:
            break;
    }
}

// ---- the record panel

void LegendOfEmpireGradingRecordPanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    // Read once on awake, because SetTitle overwrites this label. Reading it later would pick up a
    // title that already has a prefix.
    if (auto table = RefData()) _str = Ext::GetText(*table, kTitle);
}

void LegendOfEmpireGradingRecordPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) Ext::StartAnimation(*table, kOpen, false, true);
    // Items kept from the last opening may still have a bubble showing.
    for (auto& item : recordItems)
        if (item) item->Clear();
}

void LegendOfEmpireGradingRecordPanel::SetTitle(const std::string& text) {
    // The text is put in front of the saved layout title. With a layout title "X", "A" gives "AX"
    // and a later "B" gives "BX", not "BAX".
    if (auto table = RefData()) Ext::SetText(*table, kTitle, text + _str);
}

// A null list hides the existing items and keeps them for later. A list that is present, even an
// empty one, goes through UpdateListRef, which matches the items to it.
void LegendOfEmpireGradingRecordPanel::Init(const std::shared_ptr<std::vector<Record>>& list) {
    if (!list) {
        for (auto& item : recordItems)
            if (item) item->gameObject().SetActive(false);
        return;
    }
    Ref<LegendOfEmpireGradingRecordPanel> self(this);
    Ext::UpdateListRef<LegendOfEmpireGradingRecordItem, Record>(
        *this, kGrid, kItem, recordItems, *list,
        Ext::SetMethod<LegendOfEmpireGradingRecordItem, Record>(
            [](const Ref<LegendOfEmpireGradingRecordItem>& item, const Record& r) {
                if (item) item->Init(r);
            }),
        Ext::OnFinish([self] {
            if (!self) return;
            if (auto t = self->RefData()) Ext::Reposition(*t, kGrid, true, true);
        }));
}

void LegendOfEmpireGradingRecordPanel::OnClose() {
    auto table = RefData();
    if (!table) return;
    Ref<LegendOfEmpireGradingRecordPanel> self(this);
    Ext::StartAnimation(*table, kClose, false, true, Ext::OnFinish([self] {
        if (self) self->gameObject().SetActive(false);
    }));
}

// Must run before the panels' templates are used: the component names let the layouts find these
// classes, and the method names let their triggers reach the handlers. Both are matched as
// strings, so renaming a method here without its string and the layout breaks the button.
void RegisterLegendOfEmpireGradingPanels() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingRankPanel>("LegendOfEmpireGradingRankPanel");
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingRankItem>("LegendOfEmpireGradingRankItem");
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingRecordPanel>(
        "LegendOfEmpireGradingRecordPanel");
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingRecordItem>(
        "LegendOfEmpireGradingRecordItem");
    QXTriggerDelegate::Register<LegendOfEmpireGradingRankPanel>(
        "OnFunction", &LegendOfEmpireGradingRankPanel::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireGradingRankPanel>(
        "OnClose", &LegendOfEmpireGradingRankPanel::OnClose);
    QXTriggerDelegate::Register<LegendOfEmpireGradingRankItem>(
        "OnFunction", &LegendOfEmpireGradingRankItem::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireGradingRecordPanel>(
        "OnClose", &LegendOfEmpireGradingRecordPanel::OnClose);
    QXTriggerDelegate::Register<LegendOfEmpireGradingRecordItem>(
        "OnFunction", &LegendOfEmpireGradingRecordItem::OnFunction);
}

}  // namespace qx::features::tournament
