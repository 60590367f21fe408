/*
 * Draws a sortable list of members and reports the one that is clicked. Init keeps the caller's
 * list and starts the stored sort; Sort saves the criterion, SortBy reorders the shared vector in
 * place, and draw fills the rows from it. A click passes from the row through onRowClick to
 * onClick, after which the screen closes. The clicked member's id sits in a static, so it outlives
 * the view and lets a later opening find that row again.
 */
#include "features/social/country/ClanPlayerListView.h"

#include <algorithm>

#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "protocol/CabinetPlayerInfo.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "utility/QXPrefs.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
}  // namespace

// Fills the texts only; UserId is left to the code that draws the row. A member without player
// info still shows the office name and has the other texts blanked, so nothing stays behind from
// the row's former member.
void PlayerItem::Init(const MemberRecord& member) {
    Response = member;
    auto t = RefData();
    if (!t || !member) return;
    const auto& p = member->get_PlayerInfo();
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("member-" + std::to_string(p ? p->get_User_id() : 0));
    // A player's name goes through EscapeMarkup so that the label shows its characters instead of
    // reading them as markup.
    Ext::SetText(*t, kName, p ? widgets::EscapeMarkup(p->get_User_name().value_or("")) : "");
    Ext::SetText(*t, kPower, p ? std::to_string(p->get_Max_fighting_capacity()) : "");
    Ext::SetText(*t, kEfficacy, p ? std::to_string(p->get_EfficacyNum()) : "");
    Ext::SetText(*t, kOffice, member->get_CabinetName().value_or(""));
    Ext::SetText(*t, kToday, p ? std::to_string(p->get_EfficacyNumToDay()) : "");
    Ext::SetText(*t, kPoint, p ? p->get_Point_name().value_or("") : "");
}

void PlayerItem::OnFunction() {
    if (OnClickItem) OnClickItem(*this);
}

int32_t& ClanPlayerListView::currentClickUserId() {
    static int32_t id = 0;
    return id;
}

int32_t ClanPlayerListView::StoredCriterion() {
    const int32_t criterion = utility::Prefs::GetInt(kSortPref, kFirstCriterion);
    // A stored criterion no tab names would leave the list undrawn.
    return criterion < kFirstCriterion || criterion > kLastCriterion ? kFirstCriterion : criterion;
}

void ClanPlayerListView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    isFirstLoad = true;
    // The tab of the order the list will take shows chosen while the members are on their way.
    if (auto t = RefData())
        if (auto tab =
                t->GetEngineElement<widgets::Toggle>(kFirstTab - 1 + StoredCriterion(), false))
            tab->Set(true, false);
}

void ClanPlayerListView::Init(std::shared_ptr<std::vector<MemberRecord>> members) {
    // Must be set before the sort starts, because draw returns early without it.
    datas = std::move(members);
    const int32_t criterion = StoredCriterion();
    auto t = RefData();
    if (!t) return;
    // Criterion 1 maps to tab element 10 and criterion 5 to 14. Pressing the tab in code relies on
    // its entries to reach Sort; without such a tab Sort is called directly.
    if (auto tab = t->GetEngineElement<QXUIEventTrigger>(kFirstTab - 1 + criterion, false))
        tab->HandleTriggers(true, false);
    else
        Sort(criterion);
}

void ClanPlayerListView::Sort(int32_t criterion) {
    // Stored unchecked: SortBy ignores a criterion outside 1 to 5, and StoredCriterion turns it
    // into 1 when it is read back.
    utility::Prefs::SetInt(kSortPref, criterion);
    SortBy(criterion);
}

void ClanPlayerListView::SortMembers(std::vector<MemberRecord>& members, int32_t criterion) {
    // Holder figures: a vacant office (no holder) goes last, whatever the criterion.
    auto figure = [criterion](const MemberRecord& m, bool& vacant) -> int64_t {
        const auto& p = m ? m->get_PlayerInfo() : nullptr;
        vacant = !p;
        if (!p) return 0;
        switch (criterion) {
            case 2:
                return p->get_EfficacyNum();
            case 3:
                return p->get_EfficacyNumToDay();
            default:
                return p->get_Max_fighting_capacity();
        }
    };
    // Stable, so members with equal figures keep the order they had before. Under criterion 1,
    // powers of 500, vacant and 900 come out as 900, 500, vacant.
    std::stable_sort(members.begin(), members.end(),
                     [&](const MemberRecord& a, const MemberRecord& b) {
                         bool va = false, vb = false;
                         // Criteria 4 and 5 compare the office itself, not its holder: 4 puts low
                         // indexes first, 5 puts high traits first.
                         if (criterion == 4 || criterion == 5) {
                             va = !a || !a->get_PlayerInfo();
                             vb = !b || !b->get_PlayerInfo();
                             if (va != vb) return vb;
                             if (!a || !b) return false;
                             return criterion == 4 ? a->get_Index() < b->get_Index()
                                                   : a->get_Trait() > b->get_Trait();
                         }
                         const int64_t fa = figure(a, va), fb = figure(b, vb);
                         // Exactly one of the two is vacant here, so a goes first just when b is
                         // the vacant one.
                         if (va != vb) return vb;
                         return fa > fb;
                     });
}

void ClanPlayerListView::SortBy(int32_t criterion) {
    if (criterion < kFirstCriterion || criterion > kLastCriterion) return;
    if (datas) SortMembers(*datas, criterion);
    draw();
}

void ClanPlayerListView::draw() {
    auto t = RefData();
    if (!t || !datas) return;
    engine::Ref<ClanPlayerListView> self(this);
    Ext::UpdateListRef<PlayerItem, MemberRecord>(
        *this, kRows, kRowTemplate, playerItems, *datas,
        Ext::SetMethod<PlayerItem, MemberRecord>(
            [self](engine::Ref<PlayerItem> row, const MemberRecord& member) {
                if (!row) return;
                row->Init(member);
                const auto& p = member ? member->get_PlayerInfo() : nullptr;
                // Zero marks a row that names no player; SetOnPick's wrapper relies on it.
                row->UserId = p ? p->get_User_id() : 0;
                row->OnClickItem = [self](PlayerItem& clicked) {
                    if (self) self->onRowClick(clicked);
                };
            }),
        nullptr, nullptr, true);
    Ext::RepositionAll(*t, kRows, true);
    if (!isFirstLoad)
        if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kScroll, false))
            scroll->ResetPosition();
    // This pass happens at most once per opening: the flag is cleared whether or not the member is
    // found, and later sorts then start from the top. The reset above is skipped this time, as the
    // list is about to move to a row.
    if (currentClickUserId() > 0 && isFirstLoad) {
        // UserId is written when a row is drawn, so an inactive row may still carry an older
        // member's id and is passed over.
        for (const auto& row : playerItems)
            if (row && row->gameObject().activeSelf() && row->UserId == currentClickUserId()) {
                engine::Ref<PlayerItem> found = row;
                Ext::MovePanelTo(
                    *t, kScroll, engine::Ref<engine::Transform>(&row->transform()), true,
                    [self, found] {
                        if (self) self->blink(found);
                    },
                    true, 6);
                break;
            }
        isFirstLoad = false;
    }
}

void ClanPlayerListView::blink(const engine::Ref<PlayerItem>& row) {
    if (!row) return;
    auto rt = row->RefData();
    if (!rt) return;
    auto mark = rt->GetEngineElementSceneObject(PlayerItem::kBlink);
    if (!mark) return;
    mark->SetActive(true);
    // One swing lasts 0.5 seconds, so the 10.1 seconds of kBlinkSeconds cover about ten swings
    // there and back.
    auto tween = mark->AddComponent<widgets::TweenAlpha>();
    tween->from = 0.2f;
    tween->to = 0.7f;
    tween->duration = 0.5f;
    tween->style = widgets::TweenStyle::PingPong;
    tween->PlayForward();
    engine::Ref<engine::GameObject> markRef = mark;
    engine::Ref<widgets::TweenAlpha> tweenRef = tween;
    // The row may be gone by then, hence the tests on both refs. The tween is removed before alpha
    // becomes 0, since a running one would write its own value again; the mark stays active but
    // invisible.
    QXTickHelper::Waitfor(QXTickHelper::Action([markRef, tweenRef] {
                              if (tweenRef) engine::DestroyImmediate(tweenRef.Get());
                              if (markRef)
                                  if (auto w = markRef->GetComponent<widgets::Widget>())
                                      w->set_alpha(0);
                          }),
                          kBlinkSeconds, this);
}

void ClanPlayerListView::SetOnPick(std::function<void(int32_t)> onPick) {
    // Wrapping an empty function would leave onClick set, and a click would then throw
    // std::bad_function_call.
    if (!onPick) {
        onClick = nullptr;
        return;
    }
    onClick = [pick = std::move(onPick)](PlayerItem& row) {
        // A vacant entry names nobody to pick.
        if (row.UserId != 0) pick(row.UserId);
    };
}

void ClanPlayerListView::onRowClick(PlayerItem& row) {
    // Recorded before the callback and the close. A vacant row stores 0, which turns off the
    // scroll and blink at the next opening.
    currentClickUserId() = row.UserId;
    if (onClick) onClick(row);
    OnBack();
}

// The strings, not the C++ identifiers, are the keys the handlers are registered under, so a
// renamed method must keep its string.
void RegisterClanPlayerList() {
    engine::ComponentTypes::RegisterOnce<ClanPlayerListView>("ClanPlayerListView");
    engine::ComponentTypes::RegisterOnce<PlayerItem>("PlayerItem");
    QXTriggerDelegate::Register<ClanPlayerListView>("Sort", &ClanPlayerListView::Sort);
    QXTriggerDelegate::Register<ClanPlayerListView>("OnClose", &ClanPlayerListView::OnClose);
    QXTriggerDelegate::Register<PlayerItem>("OnFunction", &PlayerItem::OnFunction);
}

}  // namespace qx::features::social
