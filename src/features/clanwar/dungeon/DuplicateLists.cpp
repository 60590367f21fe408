/*
 * Draws the copies a player can open and the awards of finished instances, and turns presses on
 * their rows into copy requests. Both lists drop null entries, hand the rest to UpdateListRef and
 * draw each row through the item's Init. A row keeps the shared record it was drawn with; its
 * presses read the ids from it. A claim goes round in a circle: the row sends it, the answer
 * reaches the award list's UpdateData, the row is found by instance id and redrawn, and once
 * claimed it leaves by animation before the list closes up.
 */
#include "features/clanwar/dungeon/DuplicateLists.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/dungeon/DuplicateViews.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

std::string Text(int32_t key) { return ConstDict::Instance().Get(key); }

// The colour tag is left open, so it covers the whole name; a missing name gives the bare tag,
// e.g. "[808080]".
std::string Named(const std::string& colour, const std::optional<std::string>& name) {
    // Copy names are the server's texts and keep their markup.
    return "[" + colour + "]" + name.value_or("");
}
}  // namespace

// ---- a copy to open

void DuplicateTeamItem::Init(const CopyPtr& copy) {
    // Stored before the checks, so a press uses the newest copy even if nothing could be drawn.
    Response = copy;
    auto t = RefData();
    if (!t || !copy) return;
    const int8_t trait = copy->get_Trait();
    Ext::SetTexture(*t, kGrade, ConstDict::Instance().GetI32DictValue(kGradePictures, trait, 0),
                    QXLResType::TextureUIImage, nullptr, 50);
    // Hidden first because the gold branch returns early: a row that showed an open copy before
    // must not keep these parts.
    for (int32_t id : {kOpen, kGreyMark, kBody}) SetShown(*t, id, false);
    const bool forGold = copy->get_NeedGold() > 0;
    SetShown(*t, kGold, forGold);
    Ext::SetText(*t, kName, "");
    const int8_t state = copy->get_State();
    // States 0 and 1 have a text; any other state, such as the greyed 2, leaves the label blank.
    Ext::SetText(*t, kState, state == 0 ? Text(kOpenText) : state == 1 ? Text(kClosedText) : "");
    if (forGold) {
        // The price says what it buys: a bare number on a button names nothing.
        Ext::SetButtonText(*t, kGold, Format(Text(kBuyText), copy->get_NeedGold()));
        // A copy with a price stops here: its name stays blank, and the open button, grey mark and
        // body stay hidden.
        return;
    }
    // State 2 greys the name, grade and portrait and swaps the open button for the grey mark.
    // States 0 and 1 keep the grade's colour and the button.
    const bool grey = state == 2;
    Ext::SetText(*t, kName, Named(grey ? kGrey : copy::GradeColour(trait), copy->get_CopyName()));
    Ext::SetTextureGray(*t, kGrade, grey);
    Ext::SetTextureGray(*t, kPortrait, grey);
    Ext::SetTexture(*t, kPortrait, copy->get_Image(), QXLResType::TextureRoleHalfImage, nullptr,
                    50);
    SetShown(*t, kGreyMark, grey);
    SetShown(*t, kOpen, !grey);
    SetShown(*t, kBody, true);
}

void DuplicateTeamItem::OnFunction(int32_t action) {
    if (!Response) return;
    if (action == 1) {
        // Instance id 0 with a copy id opens a new instance. DuplicateMainItem sends the same kind
        // the other way round, with an instance id and copy id 0.
        copy::Send(copy::Enter, 0, 0, Response->get_CopyId());
    } else if (action == 2) {
        copy::Send(copy::Buy, 0, 0, Response->get_CopyId());
    } else if (action == 3) {
        // A separate vector without the nulls, so moving it into the review leaves the record's
        // own list whole.
        std::vector<AwardReview::ResourcePtr> awards;
        if (const auto& list = Response->get_AwardsList())
            for (const auto& a : *list)
                if (a) awards.push_back(a);
        AwardReview::Review(std::move(awards), Response->get_CopyName().value_or(""));
    }
}

// ---- the copy selection

void DuplicateTeamView::UpdateCount(int32_t times) {
    if (auto t = RefData())
        Ext::SetText(*t, kTimes, Format(Text(DuplicateMainView::kTimesText), times));
}

void DuplicateTeamView::Init(const CopyList& copies, int32_t times) {
    // Comes before the list check: an answer without copies still updates the count and leaves the
    // rows as they are.
    UpdateCount(times);
    if (!copies) return;
    std::vector<CopyPtr> rows;
    for (const auto& c : *copies)
        if (c) rows.push_back(c);
    QXRefList::UpdateListRef<DuplicateTeamItem, CopyPtr>(
        *this, kList, kItem, items, rows,
        [](const Ref<DuplicateTeamItem>& item, const CopyPtr& c) {
            if (item) item->Init(c);
        },
        nullptr, nullptr, true);
}

void DuplicateTeamView::OnFunction(int32_t) { copy::Send(copy::Back, 0, 0, 0); }

// ---- an award

void DuplicateAwardItem::Init(const CopyAwardPtr& award) {
    Response = award;
    auto t = RefData();
    if (!t || !award) return;
    const int8_t trait = award->get_Trait();
    Ext::SetSpriteName(
        *t, kGrade,
        ConstDict::Instance().GetI32DictValue(DuplicateMainItem::kGradeSprites, trait, 0));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, award->get_Icon());
    Ext::SetText(*t, kName, Named(copy::GradeColour(trait), award->get_CopyName()));
    Ext::SetText(*t, kDesc, award->get_Desc().value_or(""));
    drawState();
    buildAwards();
}

void DuplicateAwardItem::drawState() {
    auto t = RefData();
    if (!t || !Response) return;
    // State 0 gives a live button and state 2 the claimed mark alone; anything else, such as 1,
    // shows the button disabled.
    const int8_t state = Response->get_State();
    // Setting the button's state shows it again: a claimed one is hidden after.
    Ext::SetButtonState(
        *t, kClaim,
        state == Claimable ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    SetShown(*t, kClaim, state != Claimed);
    SetShown(*t, kClaimed, state == Claimed);
}

// The grid is loaded once per row and then rebuilt in place. A call made while it loads returns,
// because the callback reads whatever record the row holds by then.
void DuplicateAwardItem::buildAwards() {
    auto t = RefData();
    if (!t || !Response) return;
    if (grid_) {
        if (const auto& list = Response->get_AwardsList()) grid_->Build(list);
        return;
    }
    auto mount = t->GetEngineElementTransform(kAwards);
    if (!mount || loadingGrid_) return;
    Ref<DuplicateAwardItem> self(this);
    Utils::LoadAwards(mount, loadingGrid_, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self) return;
        // Cleared before the grid is tested, so after a failed load a later Init can ask again.
        self->loadingGrid_ = false;
        if (!grid) return;
        self->grid_ = grid;
        grid->itemScale = Utils::AwardItemScale;
        // The record that is current when the grid arrives, not the one that asked for it.
        if (self->Response)
            if (const auto& list = self->Response->get_AwardsList()) grid->Build(list);
    });
}

void DuplicateAwardItem::UpdateData(const CopyAwardPtr& award) {
    if (!award || !Response) return;
    // Only the state is taken over; name, icon and awards stay those of the list answer.
    Response->set_State(award->get_State());
    drawState();
}

void DuplicateAwardItem::PlayAnimation(std::function<void()> callBack) {
    auto t = RefData();
    if (!t) return;
    if (auto group = t->GetEngineElement<nTweenGroup>(kLeave, false)) {
        // The tween's stored ends are offsets from the row. With the row at (0, -120), a move from
        // (0, 0) to (500, 0) becomes one from (0, -120) to (500, -120).
        const auto at = transform().localPosition();
        for (int32_t stage : {1, 2})
            if (auto* step = group->GetTweener(stage, nTweenStyle::Position)) {
                auto& d = step->tweener;
                d.from = {d.from.x + at.x, d.from.y + at.y, d.from.z + at.z, 0};
                d.to = {d.to.x + at.x, d.to.y + at.y, d.to.z + at.z, 0};
            }
    }
    Ref<DuplicateAwardItem> self(this);
    Ext::StartAnimation(*t, kLeave, false, false, Ext::OnFinish([self, callBack] {
        // Hidden before the callback runs, so the list is repositioned with this row already gone.
        if (self) self->gameObject().SetActive(false);
        if (callBack) callBack();
    }));
}

void DuplicateAwardItem::OnFunction() {
    if (Response) copy::Send(copy::Claim, Response->get_InstanceId(), 0, Response->get_CopyId());
}

// ---- the award list

void DuplicateAwardView::Init(const CopyAwardList& awards) {
    if (!awards) return;
    std::vector<CopyAwardPtr> rows;
    for (const auto& a : *awards)
        if (a) rows.push_back(a);
    // Claimable rows come first and claimed ones last, ties in the server's order: states 2, 0, 1,
    // 0 become 0, 0, 1, 2. The nulls are already out, so the comparison can dereference.
    std::stable_sort(rows.begin(), rows.end(), [](const CopyAwardPtr& a, const CopyAwardPtr& b) {
        return a->get_State() < b->get_State();
    });
    QXRefList::UpdateListRef<DuplicateAwardItem, CopyAwardPtr>(
        *this, kList, kItem, items, rows,
        [](const Ref<DuplicateAwardItem>& item, const CopyAwardPtr& a) {
            if (item) item->Init(a);
        },
        nullptr, nullptr, true);
}

void DuplicateAwardView::UpdateData(const CopyAwardPtr& award) {
    if (!award) return;
    auto it = std::find_if(items.begin(), items.end(), [&](const Ref<DuplicateAwardItem>& item) {
        return item && item->Response &&
               item->Response->get_InstanceId() == award->get_InstanceId();
    });
    if (it == items.end()) return;
    auto item = *it;
    item->UpdateData(award);
    if (award->get_State() != DuplicateAwardItem::Claimed) return;
    // Counts the rows still leaving. With two claims at once it reaches 2; the first animation to
    // end makes it 1 and returns, the second makes it 0 and closes the list up.
    ++pCount;
    Ref<DuplicateAwardView> self(this);
    item->PlayAnimation([self] {
        if (!self) return;
        // The list closes up once, after the last row has left.
        if (--self->pCount > 0) return;
        if (auto t = self->RefData()) Ext::RepositionAll(*t, kList, true);
    });
}

// OnBack is inherited from the screens' base class; the OnFunction handlers are the ones defined
// above.
void RegisterDuplicateLists() {
    using namespace engine;
    ComponentTypes::RegisterOnce<DuplicateTeamView>("DuplicateTeamView");
    ComponentTypes::RegisterOnce<DuplicateTeamItem>("DuplicateTeamItem");
    ComponentTypes::RegisterOnce<DuplicateAwardView>("DuplicateAwardView");
    ComponentTypes::RegisterOnce<DuplicateAwardItem>("DuplicateAwardItem");
    QXTriggerDelegate::Register<DuplicateTeamView>("OnFunction", &DuplicateTeamView::OnFunction);
    QXTriggerDelegate::Register<DuplicateTeamView>("OnBack", &DuplicateTeamView::OnBack);
    QXTriggerDelegate::Register<DuplicateTeamItem>("OnFunction", &DuplicateTeamItem::OnFunction);
    QXTriggerDelegate::Register<DuplicateAwardView>("OnBack", &DuplicateAwardView::OnBack);
    QXTriggerDelegate::Register<DuplicateAwardItem>("OnFunction", &DuplicateAwardItem::OnFunction);
}

}  // namespace qx::features::clanwar
