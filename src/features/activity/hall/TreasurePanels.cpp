/*
 * Fills and animates two panels of the treasure screen: rows of point targets with a claim button,
 * and a log of winners with a list of lucky-hero quests. A tap on a row sends a request or opens a
 * review and leaves the row as it is; the answer comes back through the owning screen, which
 * passes records to the panels to be matched by id and redrawn. Callbacks that outlive their call
 * hold a Ref and test it first, since the object may be gone before an animation or wait ends.
 */
#include "features/activity/hall/TreasurePanels.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

std::string TrimEnd(std::string s) {
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

void ResetScroll(IQXRefData& t, int32_t id) {
    if (auto scroll = t.GetEngineElement<widgets::ScrollView>(id, false)) scroll->ResetPosition();
}
}  // namespace

// A block closes when it is full or when the lines run out, so 20 lines at 9 per block give 9, 9
// and 2. A null line or one without text still adds its line break and counts toward the block;
// such a gap shows inside a block but is trimmed off at its end.
std::vector<std::string> LogBlocks(const std::vector<LuckyLine>& lines, size_t perBlock) {
    std::vector<std::string> blocks;
    std::string sb;
    if (perBlock == 0) perBlock = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] && lines[i]->get_WinningDesc()) sb += *lines[i]->get_WinningDesc();
        sb += '\n';
        if ((i + 1) % perBlock == 0 || i + 1 == lines.size()) {
            blocks.push_back(TrimEnd(sb));
            sb.clear();
        }
    }
    return blocks;
}

std::vector<LuckyQuest> SortLuckyQuests(const std::vector<LuckyQuest>& quests) {
    // The state numbers are not in display order, hence the rank: states 2, 0, 1, 0 come out as 1,
    // 0, 0, 2. A null quest takes the -1 path and goes to the end.
    auto rank = [](const LuckyQuest& q) {
        switch (q ? q->get_State() : -1) {
            case 1:
                return 0;
            case 0:
                return 1;
            case 2:
                return 2;
            default:
                return 3;
        }
    };
    std::vector<LuckyQuest> out(quests.begin(), quests.end());
    std::stable_sort(out.begin(), out.end(),
                     [&](const LuckyQuest& a, const LuckyQuest& b) { return rank(a) < rank(b); });
    return out;
}

// ---- point targets

void TreasureTargetAwardItem::Init(const TargetPtr& entry) {
    Response = entry ? std::make_shared<msg::ReceiveAwardResponse>(*entry) : nullptr;
    if (entry && entry->get_ResponseList() && !entry->get_ResponseList()->empty())
        BindItemCells(*this, kAwards, rCtrl, *entry->get_ResponseList(), ItemData6::Mode::Award,
                      kAwardScale);
    UpData(entry);
}

// State 3 swaps the button for the claimed mark. State 1 gives a button that can be pressed, state
// 2 the same caption but disabled, other states a disabled button without caption. Init ends here
// too, to draw its fresh copy.
void TreasureTargetAwardItem::UpData(const TargetPtr& entry) {
    if (!Response) return;
    if (entry && entry.get() != Response.get()) {
        // A field left out of the entry keeps its held value: an entry with just a state of 3
        // marks the row claimed and leaves the text alone.
        if (entry->__isset.termDesc) Response->set_TermDesc(entry->get_TermDesc());
        if (entry->__isset.state) Response->set_State(entry->get_State());
    }
    auto t = RefData();
    if (!t) return;
    const int32_t state = Response->get_State();
    Ext::SetText(*t, kTerm, Response->get_TermDesc().value_or(std::string()));
    Ext::SetVisiable(*t, kClaimed, state == 3);
    Ext::SetVisiable(*t, kButton, state != 3);
    if (state == 3) return;
    Ext::SetButtonText(*t, kButton,
                       state == 1 || state == 2 ? ConstDict::Instance().Get(kClaimText) : "");
    Ext::SetButtonState(*t, kButton,
                        state == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

// Moves in local space from where the row stands: a row at x 20 ends at x 1020. It stays out there
// until onFinish lays the grid out again, so a caller without a callback has to do that itself.
void TreasureTargetAwardItem::PlayGetAnimation(
    const std::function<void(TreasureTargetAwardItem&)>& onFinish) {
    auto& go = gameObject();
    auto tw = go.GetOrAddComponent<widgets::TweenPosition>();
    tw->worldSpace = false;
    tw->from = go.transform().localPosition();
    tw->to = {tw->from.x + kSlide, tw->from.y, tw->from.z};
    tw->duration = kSlideSeconds;
    tw->delay = 0;
    tw->style = widgets::TweenStyle::Once;
    tw->ignoreTimeScale = false;
    tw->ResetToBeginning();
    tw->PlayForward();
    Ref<TreasureTargetAwardItem> self(this);
    tw->SetOnFinished(widgets::EventDelegate(
        [self, onFinish] {
            if (!self) return;
            self->transform().SetAsLastSibling();
            if (onFinish) onFinish(*self);
        },
        true));
}

void TreasureTargetAwardItem::OnFunction() {
    if (!Response || Response->get_State() != 1) return;
    RequestFactory::SendQX8_TreasureRequest(kClaimKind, Response->get_AwardId(), false, 0);
}

void TreasureTargetAwardPanel::Init(const std::vector<TargetPtr>& list) {
    Ext::UpdateListRef<TreasureTargetAwardItem, TargetPtr>(
        *this, kGrid, kRow, items, list,
        Ext::SetMethod<TreasureTargetAwardItem, TargetPtr>(
            [](const Ref<TreasureTargetAwardItem>& row, const TargetPtr& e) {
                if (row) row->Init(e);
            }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kGrid, true, false);
}

// Updates the first row with the entry's award id. An entry without a row is skipped; no row is
// added or removed.
void TreasureTargetAwardPanel::UpdateData(
    const std::vector<TargetPtr>& list,
    const std::function<void(TreasureTargetAwardItem&)>& callBack) {
    for (const auto& entry : list) {
        if (!entry) continue;
        for (auto& row : items)
            if (row && row->Response && row->Response->get_AwardId() == entry->get_AwardId()) {
                row->UpData(entry);
                if (callBack) callBack(*row);
                break;
            }
    }
}

// The vector is rotated to match the new child order: when B of A, B, C, D has finished, it
// becomes A, C, D, B. The row is searched for when its slide ends, because other rows sliding at
// the same time may have changed its index.
void TreasureTargetAwardPanel::Remove(const std::vector<TargetPtr>& list) {
    Ref<TreasureTargetAwardPanel> self(this);
    UpdateData(list, [self](TreasureTargetAwardItem& row) {
        row.PlayGetAnimation([self](TreasureTargetAwardItem& done) {
            if (!self) return;
            auto& rows = self->items;
            auto at = std::find_if(
                rows.begin(), rows.end(),
                [&](const Ref<TreasureTargetAwardItem>& r) { return r.Get() == &done; });
            if (at != rows.end()) std::rotate(at, at + 1, rows.end());
            if (auto t = self->RefData()) Ext::RepositionAll(*t, kGrid, true, false);
        });
    });
}

// ---- lucky-hero quests

void TreasureLuckyAwardItem::Init(const LuckyQuest& quest) {
    Response = quest;
    auto t = RefData();
    if (!t || !quest) return;
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, quest->get_Image());
    // The user's name is escaped, so markup typed into it shows as plain characters; the other
    // texts go in as they come.
    Ext::SetText(*t, kUser, widgets::EscapeMarkup(quest->get_UserName().value_or(std::string())));
    Ext::SetText(*t, kQuest, quest->get_QuestName().value_or(std::string()));
    Ext::SetText(*t, kDesc, quest->get_Desc().value_or(std::string()));
    switch (quest->get_State()) {
        case 0:
            Ext::ClearAnimation(*t, kGlow);
            Ext::SetVisiable(*t, kButton, true);
            break;
        case 1:
            Ext::StartAnimation(*t, kGlow, false, true);
            break;
        case 2:
            Ext::ClearAnimation(*t, kGlow);
            Ext::SetVisiable(*t, kButton, false);
            break;
        default:
            break;
    }
}

// A row whose button is hidden ignores taps. State 1 claims by quest id with the award id left at
// 0, the reverse of what the target rows send.
void TreasureLuckyAwardItem::OnFunction(int32_t) {
    auto t = RefData();
    if (!Response || !t || !Ext::GetVisiable(*t, kButton)) return;
    if (Response->get_State() == 1)
        RequestFactory::SendQX8_TreasureRequest(kClaimKind, 0, false, Response->get_QuestId());
    else if (Response->get_State() == 0 && Response->get_AwardList())
        AwardReview::Review(*Response->get_AwardList(), std::string());
}

// ---- log panel

void TreasureLogPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto t = RefData()) Ext::StartAnimation(*t, kOpen, false, true);
}

// Keeps the caller's vector, not a copy. Lines the owner appends later are in Response at once but
// show up with the next FillText.
void TreasureLogPanel::Init(const LuckyLines& lines) {
    Response = lines;
    FillText();
}

std::vector<std::string> TreasureLogPanel::BlockTexts() {
    std::vector<std::string> out;
    for (const auto& l : labels)
        if (l && l->gameObject().activeSelf()) out.push_back(l->text());
    return out;
}

// Rebuilds the blocks from all lines, since new ones first fill up a short last block: 10 lines
// make 9 and 1, and 3 more make 9 and 4.
void TreasureLogPanel::FillText() {
    const auto blocks = LogBlocks(Response ? *Response : std::vector<LuckyLine>{}, COUNT_NUM);
    Ext::UpdateListRef<widgets::Label, std::string>(
        *this, kBlocks, kBlock, labels, blocks,
        Ext::SetMethod<widgets::Label, std::string>(
            [](const Ref<widgets::Label>& label, const std::string& text) {
                if (label) label->set_text(text);
            }));
    auto t = RefData();
    if (!t) return;
    Ext::RepositionAll(*t, kBlocks, true, false);
    Ref<TreasureLogPanel> self(this);
    // Scrolling is put off until the new layout can be measured. The reset comes first, so the
    // relative move after it starts from a known position.
    StartRoutineWaitEndOfFrame(
        [self] {
            auto tt = self ? self->RefData() : nullptr;
            if (!tt) return;
            ResetScroll(*tt, kBlocksScroll);
            self->ScrollToLastBlock();
        },
        4);
}

// Takes the last active child as the newest block and leaves the scroll alone if the block's
// distance from the top plus a quarter of its height fits the clip. With a clip of 400, a block
// 200 high at y -340 gives 390 and stays; at y -380 it gives 430 and scrolls.
void TreasureLogPanel::ScrollToLastBlock() {
    auto t = RefData();
    if (!t) return;
    auto table = t->GetEngineElementTransform(kBlocks);
    auto scroll = t->ProbeEngineElement<widgets::ScrollView>(kBlocksScroll);
    auto panel = scroll ? scroll->panel() : Ref<widgets::Panel>();
    if (!table || !panel) return;
    Ref<engine::Transform> last;
    for (int i = table->childCount(); i-- > 0;)
        if (table->GetChild(i)->gameObject().activeSelf()) {
            last = table->GetChild(i);
            break;
        }
    if (!last) return;
    auto label = last->gameObject().GetComponent<widgets::Label>();
    const float height = label ? static_cast<float>(label->height()) : 0.f;
    // Text taller than the clip: its end is what is new.
    if (panel->clipSize.y >= std::abs(last->localPosition().y) + height / 4) return;
    const auto b = scroll->bounds();
    const auto c = panel->finalClipCenter();
    const auto half = panel->clipSize * 0.5f;
    // Brings the content's bottom edge to the clip's: with the clip centre at 0, half its height
    // 200 and the content's bottom at -580, the move is 0 - 200 + 580 = 380.
    scroll->MoveRelative({0, c.y - half.y - b.min.y, 0});
}

// Writes into the vector given to Init, so its owner gets the lines too. The argument must not be
// that same vector, as a range can't be inserted into its own container.
void TreasureLogPanel::Additional(const std::vector<LuckyLine>& lines) {
    if (!Response) Response = std::make_shared<std::vector<LuckyLine>>();
    Response->insert(Response->end(), lines.begin(), lines.end());
    FillText();
}

// The panel is deactivated, not destroyed, so its owner can show it again without a new load.
// Without a close animation in the template it is hidden at once.
void TreasureLogPanel::OnHide(int32_t) {
    auto t = RefData();
    if (!t) return;
    if (!t->GetEngineElement<nTweenGroup>(kClose, false)) {
        gameObject().SetActive(false);
        return;
    }
    Ref<TreasureLogPanel> self(this);
    Ext::StartAnimation(*t, kClose, false, true, [self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void TreasureLogPanel::FillAwardData(const std::shared_ptr<std::vector<LuckyQuest>>& quests) {
    if (!quests) return;
    luckyHeroQuests = *quests;
    ItemSort();
    Ref<TreasureLogPanel> self(this);
    StartRoutineWaitEndOfFrame(
        [self] {
            if (auto tt = self ? self->RefData() : nullptr) ResetScroll(*tt, kQuestScroll);
        },
        5);
}

void TreasureLogPanel::ItemSort() {
    luckyHeroQuests = SortLuckyQuests(luckyHeroQuests);
    Ext::UpdateListRef<TreasureLuckyAwardItem, LuckyQuest>(
        *this, kQuestList, kQuestRow, treasureLuckyAwards, luckyHeroQuests,
        Ext::SetMethod<TreasureLuckyAwardItem, LuckyQuest>(
            [](const Ref<TreasureLuckyAwardItem>& row, const LuckyQuest& q) {
                if (row) row->Init(q);
            }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kQuestList, true, false);
}

void TreasureLogPanel::UpdateAwardData(const LuckyQuest& quest) {
    if (!quest) return;
    auto at = std::find_if(
        luckyHeroQuests.begin(), luckyHeroQuests.end(),
        [&](const LuckyQuest& q) { return q && q->get_QuestId() == quest->get_QuestId(); });
    if (at == luckyHeroQuests.end()) return;
    // Erased and appended, not replaced in place, so the stable sort puts the quest last within
    // its new state. With 5 claimable, 6 open and 7 claimed, claiming 5 gives 6, 7, 5; replacing
    // it in place would give 6, 5, 7.
    luckyHeroQuests.erase(at);
    luckyHeroQuests.push_back(quest);
    ItemSort();
}

void RegisterTreasurePanels() {
    engine::ComponentTypes::RegisterOnce<TreasureTargetAwardPanel>("TreasureTargetAwardPanel");
    engine::ComponentTypes::RegisterOnce<TreasureTargetAwardItem>("TreasureTargetAwardItem");
    engine::ComponentTypes::RegisterOnce<TreasureLogPanel>("TreasureLogPanel");
    engine::ComponentTypes::RegisterOnce<TreasureLuckyAwardItem>("TreasureLuckyAwardItem");
    QXTriggerDelegate::Register<TreasureTargetAwardItem>("OnFunction",
                                                         &TreasureTargetAwardItem::OnFunction);
    QXTriggerDelegate::Register<TreasureLuckyAwardItem>("OnFunction",
                                                        &TreasureLuckyAwardItem::OnFunction);
    QXTriggerDelegate::Register<TreasureLogPanel>("OnHide", &TreasureLogPanel::OnHide);
}

}  // namespace qx::features::activity
