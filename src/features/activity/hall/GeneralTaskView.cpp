/*
 * Shows a list of goals with their progress, one award to claim and a row of shortcut cards for
 * the player's first generals. A goto event asks the server for the data, and the answer of type
 * kAsk draws the three parts; an answer of type kTake closes the screen. Award grid and cards load
 * asynchronously and are kept for later redraws. Their callbacks therefore read the current answer
 * or the current generals again, since either may have changed during the load.
 */
#include "features/activity/hall/GeneralTaskView.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Goal = std::shared_ptr<msg::QX8_GeneralTarget>;
}  // namespace

// State 1 puts both texts into the done formats. State 2 goes back to the plain formats and shows
// the kDone element instead, so the two looks do not appear together.
void GeneralTaskItem::Init(const Goal& record) {
    Response = record;
    auto t = RefData();
    if (!t || !record) return;
    gameObject().set_name("GeneralGoal" + std::to_string(record->get_Quest_id()));
    auto& dict = ConstDict::Instance();
    const bool done = record->get_State() == 1;
    Ext::SetText(*t, kDesc,
                 Format(dict.Get(done ? kDoneDesc : kPlain),
                        record->get_QuestDesc().value_or(std::string())));
    Ext::SetText(*t, kProgress,
                 Format(dict.Get(done ? kDoneProgress : kPlain),
                        record->get_ProgressDesc().value_or(std::string())));
    Ext::SetVisiable(*t, kDone, record->get_State() == 2);
}

// The extra id of the goto names what to ask for. Nothing is drawn here; that waits for the kAsk
// answer in _OnInit.
void GeneralTaskView::HandleGotoExtraEvent(int32_t extraId) {
    RequestFactory::SendQX8_GeneralTargetRequest(kAsk, extraId);
}

// The key is not looked at, so any event that gets here sends the claim. The id comes from the
// answer on screen, and without an answer nothing is sent.
void GeneralTaskView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    const auto& r = QXThriftData();
    if (!r) return;
    RequestFactory::SendQX8_GeneralTargetRequest(kTake, r->get_Opration_notify_id());
}

void GeneralTaskView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    // A claim's answer is not drawn: it leads straight back, before the award or the cards are
    // touched.
    if (r->get_RespType() == kTake) {
        OnBack();
        return;
    }
    if (r->get_RespType() != kAsk) return;
    ShowAward();
    ShowGenerals();
    auto t = RefData();
    if (!t) return;
    // An answer without a goal list leaves the rows as they are, while an empty list is still
    // passed on to the update.
    if (const auto& goals = r->get_GeneralTargetList()) {
        Ext::UpdateListPoolUnitRef<GeneralTaskItem, Goal>(
            *this, kGoals, GeneralTaskItem::TemplateId, QXLResType::TemplateUIComponent, items,
            *goals,
            Ext::SetMethod<GeneralTaskItem, Goal>(
                [](const Ref<GeneralTaskItem>& row, const Goal& goal) {
                    if (row) row->Init(goal);
                }));
    }
}

void GeneralTaskView::ShowAward() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Limits unexpected values before the narrowing cast. A state of 5 becomes 2 and reads as
    // kClaimed, as does -1; only 1 gives the normal button, and 0 reads as kNotReached.
    const int8_t state = static_cast<int8_t>(std::clamp(r->get_Award_state(), -1, 2));
    Ext::SetButtonState(*t, kClaim,
                        state == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    Ext::SetButtonText(*t, kClaim,
                       ConstDict::Instance().Get(state == 0   ? kNotReached
                                                 : state == 1 ? kClaimable
                                                              : kClaimed));
    std::vector<ItemData6::ResourcePtr> awards;
    if (const auto& list = r->get_AwardList()) awards.assign(list->begin(), list->end());
    // Once the grid exists a redraw only fills it anew, also with an empty list when the answer
    // has no awards.
    if (contrl) {
        contrl->Build(awards);
        return;
    }
    // A redraw during the load must not ask for a second grid. Its awards are not lost, because
    // the callback below reads the answer afresh.
    if (awardLoading_) return;
    Ref<GeneralTaskView> self(this);
    Utils::LoadAwards(t->GetEngineElementTransform(kAwards), awardLoading_,
                      [self](const Ref<ResourceTemplateContrl>& grid) {
                          // The view may be gone, or the grid missing, by the time the load ends.
                          if (!self || !grid) return;
                          self->contrl = grid;
                          grid->StylePivot(4);
                          grid->StyleCellAlignment(4);
                          grid->ClickCallBack(ResourceTemplateContrl::OnItemClick(
                              self->Token(), [](ItemData6* cell) {
                                  if (cell)
                                      DialogMgr::Instance().SetItemData(cell->Response(),
                                                                        kItemDialog, std::any());
                              }));
                          // Taken from the answer held now, not from the list gathered before the
                          // load began.
                          const auto& rr = self->QXThriftData();
                          std::vector<ItemData6::ResourcePtr> list;
                          if (rr && rr->get_AwardList())
                              list.assign(rr->get_AwardList()->begin(), rr->get_AwardList()->end());
                          grid->Build(list);
                      });
}

// Matches the sorted generals with cards by position. A card that is loaded gets the new general,
// one still loading is left to its callback, and a place never asked for starts a load.
void GeneralTaskView::ShowGenerals() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return;
    auto generals = GeneralMgr::Instance().GetGenerals();
    // Sorts a copy of the list. The sort is stable, so generals that compare equal keep their
    // order and the same sort in the load callback yields the same places.
    std::stable_sort(generals.begin(), generals.end(), [](const auto& a, const auto& b) {
        return a && b && GeneralMgr::Sort(*a, *b) < 0;
    });
    if (generals.size() > static_cast<size_t>(kMaxShortcuts))
        generals.resize(static_cast<size_t>(kMaxShortcuts));
    const std::string gotoCmd = r->get_GotoCmd().value_or(std::string());
    // Holds the command by value, since the card outlives this call. The id is filled in at the
    // click, so a card that was given another general leads to that one.
    auto click = [gotoCmd](QXGeneralCard& card) {
        GotoRunner::Goto(qx::activity::FillGotoTemplate(gotoCmd, card.GeneralId()),
                         GotoSource::Server, nullptr);
    };
    // A redraw shows the same shortcuts again rather than adding one more each time.
    emptyCount = kMaxShortcuts - static_cast<int32_t>(generals.size());
    for (size_t i = 0; i < generals.size(); ++i) {
        const auto g = generals[i];
        // Cards may arrive out of order, which leaves empty entries in between; both the size and
        // the entry need the test.
        if (i < cards.size() && cards[i]) {
            cards[i]->SetGeneral(g, false);
            cards[i]->SetClickEvent(click);
            cards[i]->gameObject().SetActive(true);
            continue;
        }
        // cardsAsked_ counts requests, not arrivals. If three cards were asked for and a redraw
        // with four generals comes before they load, places 0 to 2 are skipped and only place 3 is
        // requested.
        if (static_cast<int32_t>(i) < cardsAsked_) continue;
        ++cardsAsked_;
        Ref<GeneralTaskView> self(this);
        Utils::LoadComponent<QXGeneralCard>(
            kCardTemplate, t->GetEngineElementTransform(kGenerals),
            [self, i, click](const Ref<QXGeneralCard>& card) {
                if (!self || !card) return;
                // A later place can be filled first: place 2 arriving alone makes the list three
                // long, with 0 and 1 still empty.
                if (self->cards.size() <= i) self->cards.resize(i + 1);
                self->cards[i] = card;
                card->SetScale(kCardScale);
                // The general of this place now, which may have changed while it loaded.
                auto now = GeneralMgr::Instance().GetGenerals();
                std::stable_sort(now.begin(), now.end(), [](const auto& a, const auto& b) {
                    return a && b && GeneralMgr::Sort(*a, *b) < 0;
                });
                if (i < now.size()) card->SetGeneral(now[i], false);
                card->SetClickEvent(click);
                card->gameObject().set_name("GeneralShortcut" + std::to_string(card->GeneralId()));
                // This card was not there for the layout at the end of ShowGenerals, so the row is
                // arranged again on arrival.
                if (auto tt = self->RefData()) Ext::Reposition(*tt, kGenerals, true, true);
            });
    }
    // Surplus cards are hidden, not destroyed, and the loop above activates them again when the
    // list grows. The layout follows so that it sees the final set.
    for (size_t i = generals.size(); i < cards.size(); ++i)
        if (cards[i]) cards[i]->gameObject().SetActive(false);
    Ext::Reposition(*t, kGenerals, true, true);
}

// Adds the given number of cards without a general, whose click does nothing. With a count below 1
// only the layout is renewed.
void GeneralTaskView::LoadEmptySite(int32_t count) {
    auto t = RefData();
    if (!t) return;
    if (count < 1) {
        Ext::Reposition(*t, kGenerals, true, true);
        return;
    }
    // Shared between the callbacks, which may run after this function has returned. Each arriving
    // card takes one off, and the one that reaches 0 arranges the row once for all.
    auto left = std::make_shared<int32_t>(count);
    Ref<GeneralTaskView> self(this);
    for (int32_t k = 0; k < count; ++k)
        Utils::LoadComponent<QXGeneralCard>(kCardTemplate, t->GetEngineElementTransform(kGenerals),
                                            [self, left](const Ref<QXGeneralCard>& card) {
                                                if (!self || !card) return;
                                                card->SetScale(kCardScale);
                                                card->SetClickEvent([](QXGeneralCard&) {});
                                                if (--*left == 0)
                                                    if (auto tt = self->RefData())
                                                        Ext::Reposition(*tt, kGenerals, true, true);
                                            });
}

// Only the view gets triggers; a goal row shows its record and takes no input here.
void RegisterGeneralTaskView() {
    engine::ComponentTypes::RegisterOnce<GeneralTaskView>("GeneralTaskView");
    engine::ComponentTypes::RegisterOnce<GeneralTaskItem>("GeneralTaskItem");
    QXTriggerDelegate::Register<GeneralTaskView>("OnFunction", &GeneralTaskView::OnFunction);
    QXTriggerDelegate::Register<GeneralTaskView>("OnClose", &GeneralTaskView::OnClose);
}

}  // namespace qx::features::activity
