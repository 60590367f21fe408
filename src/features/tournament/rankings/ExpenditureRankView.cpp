/*
 * Fills the gold-consumption screen from server answers and runs its award tiers. ShowAll copies a
 * full answer's three lists into the view; OnFunction later picks golds or golds1 by the tab's
 * code, and ShowTiers fills one shared set of rows from it. A row's OnFunction sends the claim and
 * changes nothing itself: the tier leaves golds1 and its row flies out when the answer reaches
 * Claimed. That step compares entry pointers, so rows and golds1 must share the same objects.
 * pCount counts running fly-outs, and the tiers are laid out again once none is left.
 */
#include "features/tournament/rankings/ExpenditureRankView.h"

#include <charconv>
#include <string>
#include <utility>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/rankings/RankingView.h"
#include "protocol/GoldConsumeRankInfo.h"
#include "protocol/QX8_GoldConsumeRankResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Cuts at each separator and keeps empty parts: "a##b" gives "a", "" and "b", and an empty text
// gives one empty part, so parts[0] exists for any input. The parts are views into the caller's
// text, which has to outlive them.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> out;
    for (;;) {
        const size_t k = text.find(at);
        out.push_back(text.substr(0, k));
        if (k == std::string_view::npos) return out;
        text.remove_prefix(k + 1);
    }
}

// A picture's size: a whole number, at least 1 and bounded.
bool Size(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    // from_chars accepts no leading space or plus sign and reports overflow through ec. Comparing
    // p with end turns away a number with a tail, such as "32px", which would otherwise read as
    // 32.
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= 1 && value <= kMaxPictureSize;
}

TweenVector4 Shifted(TweenVector4 v, const engine::Vector3& by) {
    return {v.x + by.x, v.y + by.y, v.z + by.z, v.w};
}
}  // namespace

std::vector<DescriptionPiece> ParseDescription(std::string_view desc) {
    std::vector<std::string> raw;
    Utils::ParseString(desc, raw);
    std::vector<DescriptionPiece> out;
    for (const auto& piece : raw) {
        // '#' is looked for first, so "a;b#10#20" is cut at '#' and keeps "a;b" as its name. '\0'
        // stands for a plain text piece.
        const char at = piece.find('#') != std::string::npos   ? '#'
                        : piece.find(';') != std::string::npos ? ';'
                                                               : '\0';
        if (!at) {
            if (!piece.empty()) out.push_back({false, piece, 0, 0});
            continue;
        }
        const auto parts = Split(piece, at);
        // "icon#32#40" becomes a picture 32 wide and 40 high, "icon#32" is dropped, and parts
        // after the third are ignored.
        DescriptionPiece picture{true, std::string(parts[0]), 0, 0};
        // Sizes that are not whole numbers in bounds are the server's slip: left out.
        if (parts.size() >= 3 && Size(parts[1], picture.width) && Size(parts[2], picture.height))
            out.push_back(std::move(picture));
    }
    return out;
}

// ---- an award tier

nTweener* ExpenditureRankItem::FirstPositionStep(int32_t stage) {
    auto table = RefData();
    if (!table) return nullptr;
    auto group = table->GetEngineElement<nTweenGroup>(kFlyOut, false);
    if (!group) return nullptr;
    // Walked by reference because callers write through the returned pointer. It points into the
    // group's own steps, so it must not be kept across a change to that container.
    for (auto& step : group->tweens)
        if (step.groupId == stage && step.nStyle == nTweenStyle::Position) return &step;
    return nullptr;
}

// Saves the fly-out's start and end values before PlayAnimation first shifts them.
// ResetAnimationData puts these back.
void ExpenditureRankItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (auto* s = FirstPositionStep(1)) {
        stage1From = s->tweener.from;
        stage1To = s->tweener.to;
    }
    if (auto* s = FirstPositionStep(2)) {
        stage2From = s->tweener.from;
        stage2To = s->tweener.to;
    }
}

// Has to run before a repeated PlayAnimation, which adds the row's position to whatever the steps
// hold. With a step starting at y 0 and the row at y -120, the first play starts at -120; a second
// one without this reset would start at -240.
void ExpenditureRankItem::ResetAnimationData() {
    if (auto* s = FirstPositionStep(1)) {
        s->tweener.from = stage1From;
        s->tweener.to = stage1To;
    }
    if (auto* s = FirstPositionStep(2)) {
        s->tweener.from = stage2From;
        s->tweener.to = stage2To;
    }
}

// Moves the fly-out to this row's place, plays it, then switches the row off and calls callBack.
// Without a table or a fly-out group it returns and callBack does not run, so a caller that counts
// on it has to test for the group first, as Claimed does.
void ExpenditureRankItem::PlayAnimation(std::function<void()> callBack) {
    auto table = RefData();
    if (!table || !table->GetEngineElement<nTweenGroup>(kFlyOut, false)) return;
    // The steps run from where the row stands.
    const engine::Vector3 at = transform().localPosition();
    // Both ends of both stages move by the same offset, so the path keeps its shape wherever the
    // row is in the list.
    for (int32_t stage : {1, 2})
        if (auto* s = FirstPositionStep(stage)) {
            s->tweener.from = Shifted(s->tweener.from, at);
            s->tweener.to = Shifted(s->tweener.to, at);
        }
    Ref<ExpenditureRankItem> self(this);
    Ext::StartAnimation(*table, kFlyOut, true, false,
                        Ext::OnFinish([self, callBack = std::move(callBack)] {
                            // The row can be gone when the animation ends. It is switched off
                            // before callBack, so a layout done there already finds it inactive.
                            if (!self) return;
                            self->gameObject().SetActive(false);
                            if (callBack) callBack();
                        }));
}

void ExpenditureRankItem::BuildAwards() {
    // contrl is empty until LoadAwards hands over the grid. That callback calls this method again,
    // so returning here loses nothing.
    if (!contrl) return;
    const auto& awards = Resp ? Resp->get_Award() : nullptr;
    // A tier without awards shows none, not the cells of the tier the row showed before.
    contrl->Build(awards ? std::shared_ptr<const ResourceTemplateContrl::ResourceList>(awards)
                         : nullptr);
}

// Rebuilds the pieces from the labels and pictures the row already holds. A row with two labels
// that gets three texts reuses both and makes one more; a later description with one text takes
// the first label and leaves the others parked. The pools grow and are not trimmed.
void ExpenditureRankItem::ShowDescription(const std::string& desc) {
    auto table = RefData();
    if (!table) return;
    auto parking = table->GetEngineElementTransform(kParking);
    auto holder = table->GetEngineElementTransform(kPieces);
    if (!parking || !holder) return;
    // Everything is parked before a piece is placed, so objects the new description does not need
    // stay out of the holder.
    for (auto* pool : {&uISprites, &uILabels})
        for (const auto& go : *pool)
            if (go) go->transform().SetParent(parking, false);
    size_t pictures = 0, labels = 0;
    // Each piece takes the next held object of its kind, or a new copy of its template.
    auto next = [&](std::vector<Ref<engine::GameObject>>& pool, size_t& used, int32_t templ) {
        Ref<engine::GameObject> go;
        if (used < pool.size()) {
            go = pool[used];
        } else if (auto made = Ext::Instantiate(*table, holder, templ)) {
            go = made;
            pool.push_back(go);
        }
        // Counted even when no object came, so the next piece of that kind does not land on the
        // same empty slot.
        ++used;
        if (!go) return go;
        go->transform().SetParent(holder, false);
        go->SetActive(true);
        return go;
    };
    for (const auto& piece : ParseDescription(desc)) {
        if (piece.picture) {
            auto go = next(uISprites, pictures, kPictureTemplate);
            if (auto sprite = go ? go->GetComponent<widgets::Sprite>() : nullptr) {
                sprite->set_spriteName(piece.text);
                sprite->set_width(piece.width);
                sprite->set_height(piece.height);
            }
        } else {
            auto go = next(uILabels, labels, kTextTemplate);
            if (auto label = go ? go->GetComponent<widgets::Label>() : nullptr)
                label->set_text(piece.text);
        }
    }
    Ext::RepositionAll(*table, kPieces, false, false);
}

// Refills a row that may have shown another tier or the other list, so what the former entry left
// behind is replaced or hidden here.
void ExpenditureRankItem::Init(int32_t type, const GoldEntry& entry) {
    auto table = RefData();
    if (!table) return;
    // A fly-out may still be running for the row's former entry, so it is stopped before the new
    // one is stored.
    Ext::StopAnimation(*table, kFlyOut, false, true);
    // Stored before the null test: a null entry clears it, and OnFunction then sends nothing.
    Resp = entry;
    Ext::SetVisiable(*table, kOwnOnly, type == kOwnAwards);
    if (!entry) return;
    const auto& e = *entry;
    if (e.get_Award()) {
        // isLoad chooses between asking for the grid and refilling the one at hand. The callback
        // builds from Resp as it is at that moment, so a row refilled during the load shows the
        // newer tier's awards.
        if (!isLoad) {
            Ref<ExpenditureRankItem> self(this);
            Utils::LoadAwards(table->GetEngineElementTransform(kAwards), isLoad,
                              [self](Ref<ResourceTemplateContrl> grid) {
                                  if (!self || !grid) return;
                                  self->contrl = grid;
                                  self->BuildAwards();
                              });
        } else {
            BuildAwards();
        }
    } else {
        BuildAwards();
    }
    // A tier without a description shows none rather than the last tier's pieces.
    ShowDescription(e.get_Desc().value_or(std::string()));
    if (type != kOwnAwards) return;
    Ext::SetText(*table, kProgress,
                 std::to_string(e.get_Num()) + "/" + std::to_string(e.get_MaxNum()));
    // With 300 spent of 500 the label reads "300/500" in the not-reached colour and the claim
    // button is disabled; at exactly 500 the tier counts as reached.
    const bool reached = e.get_Num() >= e.get_MaxNum();
    const int32_t colour = reached ? kReachedColour : kNotReachedColour;
    const std::string hex =
        table->IsThat<std::string>(colour) ? table->GetElement(colour).As<std::string>() : "";
    Ext::SetGradientColor(*table, kProgress, engine::Color{1, 1, 1, 1}, ColorDict::GetColor(hex));
    Ext::SetButtonState(*table, kClaim,
                        reached ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void ExpenditureRankItem::OnFunction() {
    if (Resp)
        RequestFactory::SendQX8_GoldConsumeRankRequest(kClaimRequest, Resp->get_Id(),
                                                       Resp->get_AwardId());
}

// ---- the screen

void ExpenditureRankView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    // Both kinds of answer arrive here and RespType tells them apart; another value changes
    // nothing.
    if (record->get_RespType() == kFullAnswer)
        ShowAll(*record);
    else if (record->get_RespType() == kClaimAnswer)
        Claimed(record->get_AwardId());
}

void ExpenditureRankView::ShowAll(const msg::QX8_GoldConsumeRankResponse& record) {
    auto table = RefData();
    if (!table) return;
    // Copies the list but shares its entries. Claimed can then erase from golds1 without touching
    // the answer, while a row's Resp still equals the pointer in the list.
    auto take = [](const auto& list) { return list ? *list : GoldEntries{}; };
    rankInfos = take(record.get_PlayerRankList());
    golds = take(record.get_AwardRankList());
    golds1 = take(record.get_PlayerAwardList());
    // After take, a missing list and an empty one look alike. These flags keep the difference:
    // OnFunction shows an empty list but ignores a missing one.
    hasGolds_ = record.get_AwardRankList() != nullptr;
    hasGolds1_ = record.get_PlayerAwardList() != nullptr;
    if (record.get_PlayerRankList()) {
        QXRefList::UpdateWrapListRef<RankingItem, GoldEntry>(
            *this, kRanking, kRankTemplate, kRankViews, rankingItems, rankInfos,
            QXRefList::SetMethod<RankingItem, GoldEntry>(
                [](const Ref<RankingItem>& row, const GoldEntry& entry) {
                    if (row) row->Init(entry);
                }));
        GoldEntry mine;
        for (const auto& e : rankInfos)
            if (e && e->get_UserId() == QXUserInfo::GameUserId()) {
                mine = e;
                break;
            }
        if (!mine) {
            mine = std::make_shared<msg::GoldConsumeRankInfo>();
            mine->set_UserId(QXUserInfo::GameUserId());
            mine->set_Rank(-1);
            mine->set_Pay_gold(0);
        }
        // One own row, refilled by later answers.
        if (!ownRow_) ownRow_ = Ext::Instantiate<RankingItem>(*table, kOwnRow, kRankTemplate);
        if (ownRow_) {
            ownRow_->gameObject().SetActive(true);
            ownRow_->Init(mine);
            if (auto rt = ownRow_->RefData()) {
                // Set after Init, so these hold whatever Init wrote to the icon and the name.
                Ext::SetVisiable(*rt, RankingItem::kIcon, false);
                Ext::SetText(*rt, RankingItem::kName, ConstDict::Instance().Get(kOwnRankLabel));
            }
        }
    }
    Ext::SetText(*table, kTimeLeft, Utils::GetTimeResidue(record.get_Countdown(), true));
    const std::string desc = record.get_Desc().value_or(std::string());
    if (!desc.empty()) {
        // "A#B#C" shows A and B and drops C. A text without '#' leaves both labels as they were.
        const auto parts = Split(desc, '#');
        if (parts.size() >= 2) {
            Ext::SetText(*table, kDescFirst, std::string(parts[0]));
            Ext::SetText(*table, kDescSecond, std::string(parts[1]));
        }
    }
    // Comes last because a handler that leads to OnFunction reads the lists and flags stored
    // above.
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kShowTrigger, false)) {
        // Its tab switched on as a press would, without the change event.
        if (auto toggle = trigger->gameObject().GetComponent<widgets::Toggle>())
            toggle->Set(true, false);
        trigger->HandleTriggers(true, false);
    }
}

// Drops the claimed tier from golds1 and sends off the row that shows it. When no active row holds
// the entry, the list is still shortened, so the tier is missing the next time the own awards are
// shown. An unknown awardId changes nothing.
void ExpenditureRankView::Claimed(int32_t awardId) {
    for (auto it = golds1.begin(); it != golds1.end(); ++it) {
        if (!*it || (*it)->get_AwardId() != awardId) continue;
        // Copied before the erase, which invalidates the iterator; the rows are compared with this
        // pointer.
        const GoldEntry claimed = *it;
        golds1.erase(it);
        for (const auto& row : consumeRankInfos) {
            if (!row || row->Resp != claimed || !row->gameObject().activeSelf()) continue;
            // A row without its fly-out is not counted: it would hold the re-lay for ever.
            auto rt = row->RefData();
            if (!rt || !rt->GetEngineElement<nTweenGroup>(ExpenditureRankItem::kFlyOut, false))
                return;
            ++pCount;
            row->ResetAnimationData();
            Ref<ExpenditureRankView> self(this);
            row->PlayAnimation([self] {
                // Two claims in quick succession bring pCount to 2. The first finish lowers it to
                // 1 and leaves the layout alone, so the second row is not moved in mid-flight; the
                // second finish reaches 0 and lays the tiers out.
                if (!self || --self->pCount > 0) return;
                if (auto t = self->RefData()) Ext::RepositionAll(*t, kTiers, true, false);
            });
            return;
        }
        return;
    }
}

// Both lists use the same rows and the same node, so opening one replaces the other. The count
// restarts because Init stops the fly-out of a row it refills.
void ExpenditureRankView::ShowTiers(const GoldEntries& list, int32_t type) {
    pCount = 0;
    Ref<ExpenditureRankView> self(this);
    Ext::UpdateListRef<ExpenditureRankItem, GoldEntry>(
        *this, kTiers, kTierTemplate, consumeRankInfos, list,
        Ext::SetMethod<ExpenditureRankItem, GoldEntry>(
            [type](const Ref<ExpenditureRankItem>& row, const GoldEntry& entry) {
                if (row) row->Init(type, entry);
            }),
        Ext::OnFinish([self] {
            if (!self) return;
            auto t = self->RefData();
            if (!t) return;
            // The scroll is reset after the layout, so it works from where the new rows stand.
            Ext::RepositionAll(*t, kTiers, true, false);
            if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kTierPanel, false))
                scroll->ResetPosition();
        }));
}

// Until a full answer has brought the list for a tab, its code leaves the rows as they are.
void ExpenditureRankView::OnFunction(int32_t code) {
    const auto& record = QXThriftData();
    if (!record) return;
    // The lists the last full answer brought: a claim's answer carries none of them.
    if (code == kEventTiersCode && hasGolds_)
        ShowTiers(golds, ExpenditureRankItem::kEventTiers);
    else if (code == kOwnAwardsCode && hasGolds1_)
        ShowTiers(golds1, ExpenditureRankItem::kOwnAwards);
}

void RegisterExpenditureRankView() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<ExpenditureRankView>("ExpenditureRankView");
    ComponentTypes::RegisterOnce<ExpenditureRankItem>("ExpenditureRankItem");
    // Both types register the name "OnFunction", the row's without an argument and the view's with
    // the tab code.
    QXTriggerDelegate::Register<ExpenditureRankItem>("OnFunction",
                                                     &ExpenditureRankItem::OnFunction);
    QXTriggerDelegate::Register<ExpenditureRankView>("OnFunction",
                                                     &ExpenditureRankView::OnFunction);
    QXTriggerDelegate::Register<ExpenditureRankView>("OnClose", &ExpenditureRankView::OnClose);
}

}  // namespace qx::features::tournament
