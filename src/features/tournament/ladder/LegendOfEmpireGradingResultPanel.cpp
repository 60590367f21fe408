/*
 * Shows the outcome of a ladder fight: won or lost side, names, grade, stars and the generals'
 * cards, and lets the winner send one ready-made message. Init decodes the state number and keeps
 * the player and the fight id, which OnMessageClick and OnFunction use later. ResetMessages and
 * isSend belong together: a win makes the message buttons usable again, and the first message sent
 * locks them. ShowTip fills the rating texts separately and reads the state in the same way.
 * Stars, card layout and closing finish in callbacks that test whether the panel still exists.
 */
#include "features/tournament/ladder/LegendOfEmpireGradingResultPanel.h"

#include <algorithm>
#include <utility>

#include "app/QXUserInfo.h"
#include "battle/presentation/results/ResultHelpers.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/ladder/LegendOfEmpireGradingView.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "protocol/PlayerLadderInfo.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = LegendOfEmpireGradingView;
namespace results = battle::presentation::results;
}  // namespace

// Splits at the first '#': "a#b" gives "a" and "b", "a#b#c" gives "a" and "b#c". Without a '#' the
// whole name is the first part and the second is empty.
std::pair<std::string, std::string> SplitLadderName(const std::string& name) {
    const auto hash = name.find('#');
    if (hash == std::string::npos) return {name, std::string()};
    return {name.substr(0, hash), name.substr(hash + 1)};
}

void LegendOfEmpireGradingResultPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    auto table = RefData();
    if (!table) return;
    // The banner follows the ladder page selected at this moment, so View::CurrentPage has to be
    // set before the panel is enabled.
    Ext::SetTexture(*table, kBanner,
                    ConstDict::Instance().GetI32DictValue(kBanners, View::CurrentPage, 0),
                    QXLResType::TextureUIImage, nullptr, 50);
    Ext::StartAnimation(*table, kOpen, false, true);
}

// Undoes what OnMessageClick did to the buttons: state, chosen mark and grey sprite. The button
// for message text id sits at id + 100, and its mark and sprite are in the button's own table.
void LegendOfEmpireGradingResultPanel::ResetMessages() {
    auto table = RefData();
    if (!table) return;
    for (int32_t id = kFirstMessage; id <= kLastMessage; ++id) {
        auto button = table->GetEngineElement<QXUIEventTrigger>(id + 100, false);
        if (!button) continue;
        button->SetState(QXUITriggerState::Normal);
        if (auto bt = button->gameObject().GetComponent<IQXRefData>()) {
            Ext::SetVisiable(*bt, kChosen, false);
            Ext::SetSpriteGray(*bt, kButtonSprite, false);
        }
    }
}

void LegendOfEmpireGradingResultPanel::Init(
    int8_t state, const std::shared_ptr<msg::PlayerLadderInfo>& player, int64_t fight,
    const std::shared_ptr<std::vector<GeneralPtr>>& generals) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // Stored even when null, so the handlers do nothing instead of acting on the player of an
    // earlier fight.
    Resp = player;
    fightId = fight;
    // The state packs two facts: the tens give the outcome and the units the stars. 13 is a win
    // with 3 stars, 22 a loss with 2. A number outside 10 to 29 is neither, so both sides stay
    // hidden and no cards are made.
    const int32_t stars = state % 10;
    const bool won = state >= 10 && state <= 19, lost = state >= 20 && state <= 29;
    Ext::SetVisiable(t, kWon, won);
    Ext::SetVisiable(t, kLost, lost);
    if (!player) return;
    // "<before>#<after>": the player's own text, so no markup of theirs.
    const std::string name = player->get_UserName().value_or(std::string());
    const auto [plainBefore, plainAfter] = SplitLadderName(name);
    // The split comes before the escaping, so the search for '#' works on the raw name and not on
    // characters that escaping may have added.
    const std::string before = widgets::EscapeMarkup(plainBefore);
    const std::string after = widgets::EscapeMarkup(plainAfter);
    const bool mine = player->get_User_id() == QXUserInfo::GameUserId();
    const engine::Color colour = mine ? Utils::GetMineNameColor() : Utils::GetOtherNameColor();
    // The won and lost sides use the same layout at different bases, 100 and 200. For a win the
    // second name part goes to 101 and the first to 105, and 102 or 106 shows depending on whether
    // the player is someone else or oneself.
    auto names = [&](int32_t base) {
        Ext::SetText(t, base + 1, after);
        Ext::SetText(t, base + 5, before);
        Ext::SetGradientColor(t, base + 1, {1, 1, 1, 1}, colour);
        Ext::SetGradientColor(t, base + 5, {1, 1, 1, 1}, colour);
        Ext::SetVisiable(t, base + 2, !mine);
        Ext::SetVisiable(t, base + 6, mine);
    };
    int32_t parent = 0;
    if (won) {
        // A new win allows one message again, together with the buttons reset below.
        isSend = false;
        parent = kWonCards;
        ResetMessages();
        names(100);
        Ext::StartAnimation(t, kWonTween, false, true);
        Ext::SetText(t, 107, results::ConstTextMap(kGradeTexts, stars));
        // Stars from an earlier result are hidden first; the earned ones appear after the delay.
        for (int32_t i = 0; i < 3; ++i) Ext::SetVisiable(t, kFirstStar + i, false);
        Ref<LegendOfEmpireGradingResultPanel> self(this);
        StartRoutineWaitForSeconds(kStarDelay, [self, stars] {
            if (self) self->StarAnimation(stars);
        });
    } else if (lost) {
        parent = kLostCards;
        names(200);
        Ext::StartAnimation(t, kLostTween, false, true);
        // Losses use the negative star count as their key, so a loss with 2 stars reads entry -2
        // and does not collide with a win's entry 2.
        Ext::SetText(t, 207, results::ConstTextMap(kGradeTexts, -stars));
    }
    // Without an outcome there is no card parent, so the list is not touched.
    if (!generals || parent == 0) return;
    std::vector<GeneralPtr> fallen, standing;
    for (const auto& g : *generals) {
        // A general without attributes has no hit points to judge by and gets no card.
        if (!g || !g->get_AttributeList()) continue;
        (results::GeneralHp(*g) <= 0 ? fallen : standing).push_back(g);
    }
    // The standing are ordered by their share of hit points, highest first; the stable sort keeps
    // the given order for equal shares.
    std::stable_sort(standing.begin(), standing.end(),
                     [](const GeneralPtr& a, const GeneralPtr& b) {
                         return results::GeneralHpShare(*a) > results::GeneralHpShare(*b);
                     });
    // From here on fallen holds the whole row: the dead first, then the standing. Shares of 0.2, 0
    // and 0.9 come out as 0, 0.9, 0.2.
    fallen.insert(fallen.end(), standing.begin(), standing.end());
    auto parentTransform = t.GetEngineElementTransform(parent);
    Ref<LegendOfEmpireGradingResultPanel> self(this);
    Ext::UpdateListRef<Card, GeneralPtr>(
        t, parent, kCardTemplate, gradingGeneralItems, fallen,
        Ext::SetMethod<Card, GeneralPtr>([parentTransform](Ref<Card> card, const GeneralPtr& g) {
            if (!card) return;
            // The card is placed under its parent before it is filled.
            if (parentTransform)
                TransformExtension::Default(Ref<engine::Transform>(&card->transform()),
                                            parentTransform, false);
            card->Init(g);
        }),
        Ext::OnFinish(Token(), [self, parent] {
            // Runs when the cards are done, to lay out the side that was filled; parent is
            // captured because a later Init may choose the other one.
            if (!self) return;
            if (auto tt = self->RefData()) Ext::Reposition(*tt, parent, true, true);
        }));
}

// Only a win shows the old and new texts. In other cases both are emptied, so values from an
// earlier win do not remain.
void LegendOfEmpireGradingResultPanel::ShowTip(int8_t state, const std::string& oldText,
                                               const std::string& newText) {
    auto table = RefData();
    if (!table) return;
    const bool won = state >= 10 && state <= 19;
    Ext::SetText(*table, kOldRate, won ? oldText : std::string());
    Ext::SetText(*table, kNewRate, won ? newText : std::string());
}

void LegendOfEmpireGradingResultPanel::StarAnimation(int32_t count) {
    auto table = RefData();
    if (!table || count < 1) return;
    // The layout has three stars, so a larger count is cut: 5 shows three, 2 shows the first two.
    for (int32_t i = 0; i < count && i < 3; ++i) Ext::SetVisiable(*table, kFirstStar + i, true);
}

void LegendOfEmpireGradingResultPanel::OnClose() {
    auto table = RefData();
    if (!table) return;
    Ref<LegendOfEmpireGradingResultPanel> self(this);
    Ext::StartAnimation(*table, kClose, false, true, Ext::OnFinish([self] {
        if (!self) return;
        // The cards are reset after the closing animation, so they do not change while still
        // visible, and are kept for the next result.
        for (auto& card : self->gradingGeneralItems)
            if (card) card->ResetItem();
        self->gameObject().SetActive(false);
    }));
}

// The code is the element id of the message text, and the text sent is read from that label. A
// click counts only with a player present, no message sent yet and a code in the message range.
void LegendOfEmpireGradingResultPanel::OnMessageClick(int32_t code) {
    auto table = RefData();
    if (!table || !Resp || isSend) return;
    if (code < kFirstMessage || code > kLastMessage) return;
    const std::string message = Ext::GetText(*table, code);
    for (int32_t id = kFirstMessage; id <= kLastMessage; ++id) {
        auto button = table->GetEngineElement<QXUIEventTrigger>(id + 100, false);
        if (!button) continue;
        auto bt = button->gameObject().GetComponent<IQXRefData>();
        if (id == code) {
            // The chosen button keeps its normal look with a mark while the others are greyed.
            // Since it is not disabled, isSend is what stops a second click.
            button->SetState(QXUITriggerState::Normal);
            if (bt) Ext::SetVisiable(*bt, kChosen, true);
        } else {
            button->SetState(QXUITriggerState::ShowButDisable);
            if (bt) Ext::SetSpriteGray(*bt, kButtonSprite, true);
        }
    }
    // Goes to the player of this result, with the fight and the current ladder page, so the page
    // must not have changed since the panel was filled.
    RequestFactory::SendQX8_CrossServiceLadderRequest(View::Message, 0, 0, Resp->get_User_id(),
                                                      message, fightId,
                                                      static_cast<int8_t>(View::CurrentPage));
    isSend = true;
}

void LegendOfEmpireGradingResultPanel::OnFunction(int32_t code) {
    if (!Resp) return;
    if (code == 101) {
        // Closing is started before the replay is requested. OnClose only begins the animation,
        // and fightId is still valid for the next line.
        OnClose();
        View::Send(View::Replay, 0, 0, 0, fightId);
    } else if (code == 100 && Resp->get_User_id() != 0) {
        Utils::OpenPlayerInfoView(Resp->get_User_id(), true);
    }
}

// Makes the panel and its card known by the names their templates use and connects the two click
// handlers. It has to run before the panel's template is loaded.
void RegisterLegendOfEmpireGradingResultPanel() {
    engine::ComponentTypes::RegisterOnce<LegendOfEmpireGradingResultPanel>(
        "LegendOfEmpireGradingResultPanel");
    // The battle's card, for the panel's own template wherever the battle is not registered.
    engine::ComponentTypes::RegisterOnce<LegendOfEmpireGradingResultPanel::Card>(
        "LegendOfEmpireGradingGeneralItem");
    QXTriggerDelegate::Register<LegendOfEmpireGradingResultPanel>(
        "OnFunction", &LegendOfEmpireGradingResultPanel::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireGradingResultPanel>(
        "OnMessageClick", &LegendOfEmpireGradingResultPanel::OnMessageClick);
}

}  // namespace qx::features::tournament
