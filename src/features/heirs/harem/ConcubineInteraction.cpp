/*
 * Fills a row of cards from the family answer and keeps one of them centred. When the list has
 * been built, a short opening animation slides the cards in, and the end of the last slide runs
 * the same centring step as the end of a drag. Starting a drag dims the portraits; centring picks
 * the nearest visible card, springs the panel to it and restores that one portrait. Delayed and
 * per-frame work runs through tick callbacks that hold a reference to the view and test it before
 * use.
 */
#include "features/heirs/harem/ConcubineInteraction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "features/heirs/harem/HaremEntryView.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using engine::Vector3;
using Ext = QXRefDataExtension;

Ref<widgets::ScrollView> ScrollOf(IQXRefData& t, int32_t id) {
    return t.ProbeEngineElement<widgets::ScrollView>(id);
}
}  // namespace

// Both points are taken into panel space before subtracting, so the panel's own offset and scale
// drop out. A target at local x 300 with the centre at 120 gives 180; a card left of the centre
// gives a negative x.
Vector3 CalculationCenter(const Vector3& targetWorld, const Vector3& centreWorld,
                          const engine::Transform& panel) {
    const float x =
        panel.InverseTransformPoint(targetWorld).x - panel.InverseTransformPoint(centreWorld).x;
    return {x, 0, 0};
}

// The distance is subtracted because the panel moves against it: a card 180 to the right is
// centred by moving the panel 180 to the left. Panel x -300 with distance 180.4 gives -480.
Vector3 SnapTarget(const Vector3& panelLocal, const Vector3& distance) {
    // nearbyint rounds halves to even under the default rounding mode.
    return {std::nearbyint(panelLocal.x - distance.x), std::nearbyint(panelLocal.y - distance.y),
            std::nearbyint(panelLocal.z - distance.z)};
}

// ---- card

void ConcubineChildsInteractionItem::Init(const ChildInfoRecord& child) {
    // A child without its data leaves the card and Resp as they were.
    if (!child || !child->get_ChildrenData()) return;
    Resp = child;
    auto t = RefData();
    if (!t) return;
    const auto& g = *child->get_ChildrenData();
    Ext::SetTexture(*t, kPortrait, g.get_Icon(), QXLResType::TextureRoleHalfImage);
    const auto& skip = child->get_SkipStr();
    Ext::SetVisiable(*t, kGoto, skip && !skip->empty());
    if (const auto& skills = g.get_ListResponse(); skills && !skills->empty() && skills->front()) {
        const auto& first = *skills->front();
        Ext::SetText(
            *t, kSkillName,
            Format(ConstDict::Instance().Get(kSkillFormat), first.get_Skill_name().value_or("")));
        Ext::SetText(*t, kSkillDesc, first.get_Desc().value_or(""));
    }
    Ext::SetText(*t, kRelationship, child->get_Relationship().value_or(""));
    // The lookup gives a pointer that may be null; a clan without an entry is then formatted with
    // an empty name.
    const auto* clan = ConstDict::Instance().GetStringDictValue(kClanNames, g.get_Clan());
    Ext::SetText(*t, kClan, Format(ConstDict::Instance().Get(kClanFormat), clan ? *clan : ""));
    gameObject().set_name("interaction-card-" + std::to_string(child->get_Id()));
}

// Only code 100 acts. The skip string is tested again here, by the same condition that shows the
// button in Init.
void ConcubineChildsInteractionItem::OnFunction(int32_t code) {
    if (code != 100 || !Resp || !Resp->get_SkipStr() || Resp->get_SkipStr()->empty()) return;
    GotoRunner::Goto(*Resp->get_SkipStr(), GotoSource::Server, nullptr);
}

// ---- carousel

void ConcubineChildsInteractionListView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r || r->get_RespType() != kChildren || !r->get_ChildrenDataList()) return;
    auto t = RefData();
    if (!t) return;
    // dragHook_ below zero means not hooked yet, so a repeated _OnInit adds neither a second
    // handler nor a second poll.
    if (auto scroll = ScrollOf(*t, kScroll); scroll && dragHook_ < 0) {
        Ref<ConcubineChildsInteractionListView> self(this);
        dragHook_ = scroll->onDragFinished.Add([self] {
            if (self) self->StoppedMoving();
        });
        // Kept so that _OnDestroy can remove the handler from the same scroll view that issued the
        // id.
        hooked_ = Ref<engine::Object>(scroll);
        // The scroll view tells when a drag ends only: its start is seen as the press turns on.
        auto dragging = std::make_shared<bool>(false);
        // The shared flag holds the state of the previous tick, so DragStarted runs once per drag:
        // ticks reading false, true, true, false call it only at the second.
        QXTickHelper::Repeat(
            [self, scroll, dragging] {
                if (!self || !scroll) return;
                const bool now = scroll->isDragging();
                if (now && !*dragging) self->DragStarted();
                *dragging = now;
            },
            1, this, FramePoint::UpdatePass);
    }
    std::vector<ChildInfoRecord> kids;
    for (const auto& c : *r->get_ChildrenDataList())
        if (c) kids.push_back(c);
    Ref<ConcubineChildsInteractionListView> self(this);
    Ext::UpdateListRef<ConcubineChildsInteractionItem, ChildInfoRecord>(
        *this, kCards, kCardTemplate, childsInteractionItems, kids,
        [](Ref<ConcubineChildsInteractionItem> card, const ChildInfoRecord& c) { card->Init(c); },
        [self] {
            if (self) self->opening();
        },
        nullptr, true);
}

// The handler is removed before the base teardown, and the id returns to its unhooked value.
void ConcubineChildsInteractionListView::_OnDestroy() {
    if (auto scroll = hooked_ ? dynamic_cast<widgets::ScrollView*>(hooked_.Get()) : nullptr)
        scroll->onDragFinished.Remove(dragHook_);
    dragHook_ = -1;
    QXSceneViewer::_OnDestroy();
}

void ConcubineChildsInteractionListView::DragStarted() {
    for (const auto& c : childsInteractionItems)
        if (c)
            if (auto t = c->RefData())
                Ext::SetAlpha(*t, ConcubineChildsInteractionItem::kPortrait, kDimmed);
}

void ConcubineChildsInteractionListView::StoppedMoving() { CheckCurrent(); }

// Works on the active cards only. A lone card is not dimmed, because no slide follows for it and
// so nothing here would call CheckCurrent to restore its portrait.
void ConcubineChildsInteractionListView::opening() {
    std::vector<Ref<ConcubineChildsInteractionItem>> cards;
    for (const auto& c : childsInteractionItems)
        if (c && c->gameObject().activeSelf()) cards.push_back(c);
    if (cards.size() > 1) DragStarted();
    Ref<ConcubineChildsInteractionListView> self(this);
    // The wait comes before slide, which takes each card's current position as its final one; the
    // cards must already stand in their places by then.
    QXTickHelper::Waitfor(
        [self, cards] {
            if (!self) return;
            if (auto t = self->RefData())
                Ext::StartAnimation(*t, cards.size() == 1 ? kOneTween : kManyTween, false, true);
            for (size_t i = 0; i < cards.size(); ++i) {
                if (!cards[i]) continue;
                if (auto ct = cards[i]->RefData())
                    Ext::StartAnimation(*ct, ConcubineChildsInteractionItem::kEntryTween, false,
                                        true);
                // The first card stays put. With three cards, the second and third slide, and the
                // third carries the flag that triggers the centring.
                if (i > 0) self->slide(cards[i], i + 1 == cards.size());
            }
        },
        kOpeningFrames, FramePoint::EndOfFrame, this);
}

// Moves a card in a straight line from 769.5 left of its place back to it in 0.3 seconds, with z
// growing from 0. For a home x of 400 it starts at -369.5 and stands at 15.25 after 0.15 seconds.
void ConcubineChildsInteractionListView::slide(const Ref<ConcubineChildsInteractionItem>& card,
                                               bool last) {
    auto& tr = card->transform();
    const Vector3 home = tr.localPosition();
    const Vector3 from{home.x + kSlideFrom, home.y, 0};
    tr.set_localPosition(from);
    Ref<ConcubineChildsInteractionListView> self(this);
    auto elapsed = std::make_shared<float>(0.f);
    auto done = std::make_shared<bool>(false);
    QXTickHelper::Repeat(
        [self, card, home, from, last, elapsed, done] {
            if (!self || !card || *done) return;
            *elapsed += engine::Time::deltaTime();
            // Capped at 1 so that a long frame cannot carry the card past its home.
            const float f = std::min(1.f, *elapsed / kSlideTime);
            card->transform().set_localPosition(
                {from.x + (home.x - from.x) * f, from.y + (home.y - from.y) * f, home.z * f});
            if (f < 1.f) return;
            *done = true;
            // Centring waits for the end of the slide because it measures where the cards stand.
            if (last) self->CheckCurrent();
        },
        1, FramePoint::UpdatePass, [done] { return *done; }, this);
}

// Returns none, without springing or counting a snap, when the scroll view or panel is absent or
// no active card is visible.
Ref<ConcubineChildsInteractionItem> ConcubineChildsInteractionListView::CheckCurrent() {
    auto t = RefData();
    auto scroll = t ? ScrollOf(*t, kScroll) : Ref<widgets::ScrollView>{};
    if (!scroll) return {};
    visibaleList.clear();
    auto panel = scroll->panel();
    if (!panel) return {};
    auto& pt = panel->transform();
    const auto c = panel->finalClipCenter();
    // The clip centre is in panel space, but CalculationCenter expects world points.
    const Vector3 centre = pt.TransformPoint({c.x, c.y, 0});
    for (const auto& card : childsInteractionItems) {
        if (!card || !card->gameObject().activeSelf()) continue;
        const Vector3 local = pt.InverseTransformPoint(card->transform().position());
        // A card counts as visible by its origin point, not by its extent.
        if (!panel->IsVisible({local.x, local.y})) continue;
        visibaleList.push_back({card, CalculationCenter(card->transform().position(), centre, pt)});
    }
    if (visibaleList.empty()) return {};
    // Sorted by absolute distance, so -40 comes before 180. The order of equal distances is
    // unspecified.
    std::sort(visibaleList.begin(), visibaleList.end(),
              [](const CenterItem& a, const CenterItem& b) {
                  return std::fabs(a.Distance.x) < std::fabs(b.Distance.x);
              });
    const auto& nearest = visibaleList.front();
    widgets::SpringPanel::Begin(panel->gameObject(),
                                SnapTarget(pt.localPosition(), nearest.Distance), kSpringStrength);
    // The other portraits keep the alpha they had, normally the dimmed one set by DragStarted.
    if (auto ct = nearest.item->RefData())
        Ext::SetAlpha(*ct, ConcubineChildsInteractionItem::kPortrait, 1.f);
    ++snaps_;
    return nearest.item;
}

// Handlers are registered under string names, so renaming a method leaves its key unchanged.
// DragStarted can be reached by name as well as from the poll; running it twice does no more than
// set the same alpha again.
void RegisterConcubineInteraction() {
    engine::ComponentTypes::RegisterOnce<ConcubineChildsInteractionListView>(
        "ConcubineChildsInteractionListView");
    engine::ComponentTypes::RegisterOnce<ConcubineChildsInteractionItem>(
        "ConcubineChildsInteractionItem");
    QXTriggerDelegate::Register<ConcubineChildsInteractionItem>(
        "OnFunction", &ConcubineChildsInteractionItem::OnFunction);
    QXTriggerDelegate::Register<ConcubineChildsInteractionListView>(
        "OnClose", &ConcubineChildsInteractionListView::OnClose);
    QXTriggerDelegate::Register<ConcubineChildsInteractionListView>(
        "DragStarted", &ConcubineChildsInteractionListView::DragStarted);
}

void ConcubineChildsInteractionListView::OnLoadedBackgroundComp(
    engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

}  // namespace qx::features::heirs
