/*
 * Turns a server record into cards, one per degree, and keeps them in step with later partial
 * records. A full record is grouped by GroupByDegree into pending_, from which InstanceAwards
 * makes a few cards a frame until InstanceComplete lights cards and scrolls to one. A partial
 * record goes to the cards already made, which copy the new state into the entries they hold.
 * Those entries are shared pointers, so tracks_ sees the same changes. Taps travel the other way:
 * a card key becomes entry ids for the server, the purchase key goes to PayManager.
 */
#include "features/activity/minigames/ConsumeCardView.h"

#include <algorithm>
#include <set>

#include "app/sdk/PayManager.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Track = std::shared_ptr<msg::ActiveList>;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

// The slot's type is checked before it is read, so a card whose table has no float there falls
// back to `otherwise`; both scales then stay at 1.
float FloatAt(IQXRefData& t, int32_t id, float otherwise) {
    return t.IsThat<float>(id) ? static_cast<float>(t.GetElement<float>(id)) : otherwise;
}

// Borrows the list inside the track: the pointer is good only while the track lives. A null track
// and a track without a list both give null, so callers need one test.
const std::vector<ActiveInfoPtr>* Entries(const Track& track) {
    return track && track->get_ActiveInfoList() ? track->get_ActiveInfoList().get() : nullptr;
}

// The place of the first entry of a track in `state`, if any.
std::optional<int32_t> FirstIn(const Track& track, int8_t state) {
    // The result counts from 0, and null entries are passed over but still counted, so it stays a
    // true index into the track. InstanceComplete adds 1 to compare it with a card number.
    const auto* list = Entries(track);
    if (!list) return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] && (*list)[i]->get_State() == state) return static_cast<int32_t>(i);
    return std::nullopt;
}
}  // namespace

// Tracks with degrees {10, 20} and {10, 30} give three groups: 10 with two entries, 20 with one,
// 30 with one. An entry's place in its group is the number of entries filed there before it, and
// that place picks its slots on the card. The search is linear, which suits short lists.
std::vector<AwardItemInfo> GroupByDegree(const std::vector<Track>& tracks) {
    std::vector<AwardItemInfo> out;
    for (const auto& track : tracks) {
        const auto* list = Entries(track);
        if (!list) continue;
        for (const auto& entry : *list) {
            if (!entry) continue;
            const int32_t d = entry->get_ActiveDegree();
            auto at = std::find_if(out.begin(), out.end(),
                                   [d](const AwardItemInfo& g) { return g.Degree == d; });
            // push_back may move the vector's storage, so the iterator has to be taken again after
            // it.
            if (at == out.end()) {
                out.push_back(AwardItemInfo{d, {}});
                at = out.end() - 1;
            }
            at->ActiveInfos.push_back(entry);
        }
    }
    return out;
}

// ---- a card

void ConsumeCardItem::Init(const AwardItemInfo& info, int32_t number) {
    // Info has to be set first: ShowButton and RefreshData return at once without it. The copy
    // shares the entries themselves, so a state set later through UpdateData is also seen through
    // the view's tracks_.
    Info = info;
    _uItemId = number;
    gameObject().set_name("ConsumeCard" + std::to_string(info.Degree));
    ShowButton();
    if (auto t = RefData()) Ext::SetText(*t, kDegree, std::to_string(info.Degree));
    RefreshData(false);
}

// Also switches the highlight off, so a new card starts unlit and InstanceComplete decides later
// which ones pulse. A total of -1, meaning no consumption is known, leaves every card of degree 0
// or more in its default colour.
void ConsumeCardItem::DegreeLabelColorSet(int64_t total) {
    auto t = RefData();
    if (!t || !Info) return;
    Ext::SetColor(
        *t, kDegree,
        total >= Info->Degree ? engine::Color{0, 1, 0, 1} : Ext::GetDefultColor(*t, kDegree));
    NeedPlayCardTween(false);
}

void ConsumeCardItem::NeedPlayCardTween(bool on) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kHighlight, on);
    // The highlight pulses while it is on.
    if (on)
        Ext::StartTween(*t, kHighlight, true, true);
    else
        Ext::StopTween(*t, kHighlight);
}

bool ConsumeCardItem::Highlighted() {
    auto t = RefData();
    return t && Ext::GetVisiable(*t, kHighlight);
}

// Uses the same test as the claim-all branch of ClaimIds, state other than 2, so the button shows
// just when that key would yield ids.
void ConsumeCardItem::ShowButton() {
    auto t = RefData();
    if (!t || !Info) return;
    const bool open = std::any_of(Info->ActiveInfos.begin(), Info->ActiveInfos.end(),
                                  [](const ActiveInfoPtr& e) { return e && e->get_State() != 2; });
    Ext::SetVisiable(*t, kClaimAll, open);
}

// Slots follow the entry's place: entry 0 uses 2 for its cell, 10 for the reached sign and 20 for
// its marks, entry 1 uses 3, 11 and 30. Slot 4 is already kSpacing, so the numbering has room for
// two entries. The award cells are filled on the first call only; a refresh updates the reached
// sign and the marks.
void ConsumeCardItem::RefreshData(bool isRefresh) {
    auto t = RefData();
    if (!t || !Info) return;
    const float cellScale = FloatAt(*t, kCellScale, 1.f);
    const float markScale = FloatAt(*t, kMarkScale, 1.f);
    for (size_t k = 0; k < Info->ActiveInfos.size(); ++k) {
        const auto& entry = Info->ActiveInfos[k];
        if (!entry) continue;
        const int32_t i = static_cast<int32_t>(k);
        std::vector<Resource> awards;
        if (const auto& list = entry->get_RefresResource()) awards = *list;
        if (!isRefresh) {
            Ext::UpdateListPoolUnitRef<ItemData6, Resource>(
                *this, kCells + i, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells[i],
                awards,
                Ext::SetMethod<ItemData6, Resource>(
                    [cellScale](const Ref<ItemData6>& cell, const Resource& award) {
                        if (!cell) return;
                        cell->SetScale(cellScale);
                        cell->SetMode(ItemData6::Mode::Award);
                        cell->SetVisiable(kHiddenPart, false);
                        cell->SetResponse(award);
                        cell->SetClickEvent(
                            ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                    }));
        }
        // Slots are probed before use, so a card layout without them is simply skipped.
        if (t->GetEngineElementSceneObject(kReached + i))
            Ext::SetVisiable(*t, kReached + i, entry->get_State() != 0);
        const int32_t marksAt = kMarks + 10 * i;
        // An entry in state 0 gets no marks yet; they are made by the first refresh after it is
        // reached.
        if (entry->get_State() == 0 || !t->GetEngineElementSceneObject(marksAt)) continue;
        // A std::map keeps references valid when other keys are added, so the list can be filled
        // in place and is reused on the next refresh.
        auto& marks = warpDict[marksAt];
        if (auto grid = t->GetEngineElement<widgets::Grid>(marksAt, false);
            grid && t->IsThat<engine::Vector3>(kSpacing)) {
            // The vector serves as a size: x is the grid's cell width, y its height, and z is not
            // read.
            const auto spacing =
                static_cast<engine::Vector3>(t->GetElement<engine::Vector3>(kSpacing));
            grid->cellWidth = spacing.x;
            grid->cellHeight = spacing.y;
        }
        // One mark is made per award; the award itself is ignored by the callback, only the list's
        // length counts. The state is copied so that the callback does not depend on `entry`.
        const int8_t state = entry->get_State();
        Ext::UpdateListRef<ConsumeCardMark, Resource>(
            *this, marksAt, kMarkTemplate, marks, awards,
            Ext::SetMethod<ConsumeCardMark, Resource>(
                [state, markScale](const Ref<ConsumeCardMark>& mark, const Resource&) {
                    auto mt = mark ? mark->RefData() : nullptr;
                    if (!mt) return;
                    Ext::SetScale(*mt, ConsumeCardMark::kScaled,
                                  engine::Vector3{markScale, markScale, markScale});
                    Ext::SetVisiable(*mt, ConsumeCardMark::kClaimable, state == 1);
                    Ext::SetVisiable(*mt, ConsumeCardMark::kClaimed, state == 2);
                }),
            nullptr, nullptr, true);
    }
}

// The view offers each changed entry to each card, so most calls find no matching id and only
// recheck the button. On a match the held entry is written to rather than replaced, which keeps
// the pointer shared with tracks_. Awards are overwritten only if the update carries them.
void ConsumeCardItem::UpdateData(const ActiveInfoPtr& entry) {
    if (!Info || !entry) return;
    for (auto& held : Info->ActiveInfos) {
        if (!held || held->get_Active_id() != entry->get_Active_id()) continue;
        if (entry->__isset.refresResource) held->set_RefresResource(entry->get_RefresResource());
        held->set_State(entry->get_State());
        RefreshData(true);
        break;
    }
    ShowButton();
}

// With entry 41 in state 2 and entry 42 in state 1, key 102 gives {42}, key 100 gives {41} and key
// 101 gives {42}. The 102 test must come before the modulo, which would read it as place 2. The
// single pick does not look at the state; a place outside the group gives an empty list.
std::vector<int32_t> ConsumeCardItem::ClaimIds(int32_t key) const {
    std::vector<int32_t> ids;
    if (!Info || Info->ActiveInfos.empty()) return ids;
    if (key == kClaimAllKey) {
        for (const auto& e : Info->ActiveInfos)
            if (e && e->get_State() != 2) ids.push_back(e->get_Active_id());
        return ids;
    }
    const int32_t at = key % 100;
    if (at >= 0 && at < static_cast<int32_t>(Info->ActiveInfos.size()) &&
        Info->ActiveInfos[static_cast<size_t>(at)])
        ids.push_back(Info->ActiveInfos[static_cast<size_t>(at)]->get_Active_id());
    return ids;
}

void ConsumeCardItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    auto ids = ClaimIds(keyEvent);
    // A card with nothing left to claim sends nothing (an empty claim asked for nothing).
    if (ids.empty()) return;
    RequestFactory::SendQX8_ActivityActiveRequest(
        ConsumeCardView::kClaimKind, 0, std::make_shared<std::vector<int32_t>>(std::move(ids)), 0);
}

// ---- the screen

void ConsumeCardView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Only fields marked as sent overwrite the stored ones, so a partial record leaves the
    // purchase data of an earlier one in place.
    if (r->__isset.goodsId) goodsId = r->get_GoodsId();
    if (r->__isset.amount) price = r->get_Amount();
    if (r->__isset.shop_id) shopId = r->get_Shop_id();
    if (r->__isset.special_state) specialState = r->get_Special_state();
    if (r->get_RespType() == 0) {
        if (const auto& tracks = r->get_ActiveList()) {
            tracks_ = tracks;
            // Several tracks may share a type and thus a title slot; insert() reports whether the
            // type is new, so the first track's title wins. Type 2 writes slot 102.
            std::set<int32_t> titled;
            for (const auto& track : *tracks)
                if (track && titled.insert(track->get_Type()).second)
                    Ext::SetText(*t, kTitles + track->get_Type(),
                                 track->get_Title().value_or(std::string()));
            // Forget the old total first: if the map is missing or does not parse, the new cards
            // are coloured as unreached rather than by an outdated number.
            degree = -1;
            if (const auto& map = r->get_ConsumeMap(); map && !map->empty()) {
                auto parsed = qx::activity::ParseConsumeMap(*map);
                if (parsed) {
                    Ext::SetSpriteName(*t, kCurrency, parsed->sprite);
                    degree = parsed->total;
                    Ext::SetText(*t, kConsumed, std::to_string(degree));
                } else {
                    XLogger::LogWarningFormat("Consume cards: {0}", parsed.error());
                }
            }
            // A new full record replaces the cards (a second set piled up after the first).
            if (making_) making_->Dispose();
            // The scheduled step had to be cancelled before this: left alive, it would draw from
            // the new pending_ alongside the chain started below.
            for (auto& card : consumeCardItems)
                if (card) engine::DestroyImmediate(Ref<engine::Object>(&card->gameObject()));
            consumeCardItems.clear();
            // Numbers restart with each set, because InstanceComplete matches them against
            // positions in the tracks.
            uItemId = 1;
            pending_ = GroupByDegree(*tracks);
            InstanceAwards();
        }
        if (const auto& lines = r->get_Concent()) {
            Ext::UpdateListRef<widgets::Label, std::string>(
                *this, kLines, kLine, descLabels, *lines,
                Ext::SetMethod<widgets::Label, std::string>(
                    [](const Ref<widgets::Label>& line, const std::string& text) {
                        if (line) line->set_text(text);
                    }),
                nullptr, nullptr, true);
        }
    }
    if (r->get_RespType() == 1) {
        if (const auto& changed = r->get_ActiveInfos())
            for (const auto& entry : *changed)
                for (auto& card : consumeCardItems)
                    if (card) card->UpdateData(entry);
    }
    if (r->__isset.special_state) {
        // This part runs for either response type, as long as the state was sent. State 1 ungreys
        // the name and icon and disables the purchase button; other values do the reverse.
        const bool bought = r->get_Special_state() == 1;
        Ext::SetVisiable(*t, kSpecialName, true);
        Ext::SetVisiable(*t, kSpecialIcon, true);
        Ext::SetLabelGray(*t, kSpecialName, !bought);
        Ext::SetSpriteGray(*t, kSpecialIcon, !bought);
        Ext::SetButtonText(*t, kBuy, ConstDict::Instance().Get(bought ? kBought : kBuyText));
        Ext::SetButtonState(*t, kBuy,
                            bought ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    }
    if (r->__isset.priceDesc) Ext::SetText(*t, kPriceDesc, r->get_PriceDesc().value_or(""));
}

// Makes one batch and schedules the next step, spreading the work over frames. With 12 groups and
// kPerFrame at 5 the batches are 5, 5 and 2, and one more step then finds pending_ empty and runs
// InstanceComplete.
void ConsumeCardView::InstanceAwards() {
    auto t = RefData();
    if (!t) return;
    const size_t n = std::min(pending_.size(), static_cast<size_t>(kPerFrame));
    for (size_t k = 0; k < n; ++k) {
        auto card = QXRefDataBaseExtension::Instantiate<ConsumeCardItem>(*t, kCards, kCard);
        if (!card) break;
        card->gameObject().SetActive(true);
        // Init comes before the colouring, which needs the card's Info.
        card->Init(pending_[k], uItemId);
        card->DegreeLabelColorSet(degree);
        consumeCardItems.push_back(card);
        ++uItemId;
    }
    // The whole batch is dropped even if a card could not be made, so pending_ shrinks on each
    // pass and the chain ends.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    Ext::Reposition(*t, kCards, true, true);
    Ref<ConsumeCardView> self(this);
    // The handle is kept so that a new full record or the screen's end can cancel the step.
    making_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                         [self] {
                                                             if (!self) return;
                                                             if (self->pending_.empty())
                                                                 self->InstanceComplete();
                                                             else
                                                                 self->InstanceAwards();
                                                         }),
                                    1, rx::FramePoint::EndOfFrame, this);
}

// Runs once all cards exist, since both parts look across the whole set. With a total of 60 and
// cards 20, 50, 100 and 200, special state 0 lights 20, 50 and 100, while state 1 lights only 100.
// With no state sent nothing is changed.
void ConsumeCardView::InstanceComplete() {
    auto t = RefData();
    if (!t) return;
    const int8_t special = specialState.value_or(-1);
    if (special == 0 || special == 1) {
        bool nextFound = false;
        for (auto& card : consumeCardItems) {
            if (!card || !card->Info) continue;
            const bool reached = card->Info->Degree <= degree;
            // "Next" is the first unreached card in list order, so this relies on the degrees
            // arriving in ascending order.
            const bool next = !reached && !nextFound;
            if (next) nextFound = true;
            card->NeedPlayCardTween(next || (special == 0 && reached));
        }
    }
    if (!tracks_) return;
    const Track first = !tracks_->empty() ? (*tracks_)[0] : nullptr;
    const Track second = tracks_->size() > 1 ? (*tracks_)[1] : nullptr;
    // Only the first two tracks steer the scroll; a missing one yields no position. Index plus 1
    // is the card number as long as both tracks list the same degrees, once each, in the same
    // order.
    const auto c0 = FirstIn(first, 1), c1 = FirstIn(second, 1);
    const auto z0 = FirstIn(first, 0), z1 = FirstIn(second, 0);
    for (auto& card : consumeCardItems) {
        if (!card) continue;
        const int32_t n = card->_uItemId;
        const bool claimable = (c0 && n == *c0 + 1) || (c1 && n == *c1 + 1);
        // An unreached entry counts only if both tracks have one, and the first track gives its
        // place.
        const bool open = z0 && z1 && n == *z0 + 1;
        if (!claimable && !open) continue;
        Ext::MovePanelTo(*t, kClip, Ref<engine::Transform>(&card->transform()), true, nullptr, true,
                         9);
        // The lowest matching card wins: with claimable entries at places 2 and 4 the panel moves
        // to card 3.
        break;
    }
}

void ConsumeCardView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    if (keyEvent != 100) return;
    // Key 100 is the purchase; it does nothing until all three values have arrived.
    if (!goodsId || !price || !shopId) return;
    PayManager::Recharge(*price, *goodsId, *shopId);
}

void ConsumeCardView::HandleGotoMsg(const std::string& msg) {
    QXSceneViewer::HandleGotoMsg(msg);
    if (auto t = RefData()) Ext::SetText(*t, kMessage, msg);
}

void ConsumeCardView::_OnDestroy() {
    // Cancel the pending step before the base class takes the screen down.
    if (making_) making_->Dispose();
    QXSceneViewer::_OnDestroy();
}

void RegisterConsumeCardView() {
    engine::ComponentTypes::RegisterOnce<ConsumeCardView>("ConsumeCardView");
    engine::ComponentTypes::RegisterOnce<ConsumeCardItem>("ConsumeCardItem");
    engine::ComponentTypes::RegisterOnce<ConsumeCardMark>("ConsumeCardMark");
    QXTriggerDelegate::Register<ConsumeCardView>("OnFunction", &ConsumeCardView::OnFunction);
    QXTriggerDelegate::Register<ConsumeCardView>("OnClose", &ConsumeCardView::OnClose);
    QXTriggerDelegate::Register<ConsumeCardItem>("OnFunction", &ConsumeCardItem::OnFunction);
}

}  // namespace qx::features::activity
