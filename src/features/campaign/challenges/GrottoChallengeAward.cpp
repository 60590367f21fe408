/*
 * Orders the cave's quests, binds them to rows and sends the claim for a chosen one. The panel's
 * Init sorts and binds the whole list; a press on a row sends the quest id, and UpdateData later
 * takes the changed quest and rebinds just its row. A claimed row moves to the end both among its
 * siblings and in challengeAwardItems, and these two orders have to stay in step for the layout to
 * match the list.
 */
#include "features/campaign/challenges/GrottoChallengeAward.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// A null quest counts as id 0 and state 0, so the comparisons below need no checks; it sorts among
// those not achieved.
int32_t IdOf(const QuestPtr& q) { return q ? q->get_QuestID() : 0; }
int32_t StateOf(const QuestPtr& q) { return q ? q->get_QuestState() : 0; }
}  // namespace

// For example, ids 1 to 4 with states 2, 0, 1, 2 come out as 3, 2, 1, 4: the claimable one, the
// one not achieved, then the two claimed ones by id.
void SortMagicCaveQuests(std::vector<QuestPtr>& quests) {
    std::stable_sort(quests.begin(), quests.end(),
                     [](const QuestPtr& a, const QuestPtr& b) { return IdOf(a) < IdOf(b); });
    std::vector<QuestPtr> claimed, rest;
    // The quests are already in id order here, so the claimed ones are collected in that order and
    // need no second sort.
    for (const auto& q : quests) (StateOf(q) == 2 ? claimed : rest).push_back(q);
    std::stable_sort(rest.begin(), rest.end(), [](const QuestPtr& a, const QuestPtr& b) {
        if (StateOf(a) != StateOf(b)) return StateOf(a) > StateOf(b);
        return IdOf(a) < IdOf(b);
    });
    rest.insert(rest.end(), claimed.begin(), claimed.end());
    quests = std::move(rest);
}

// ---- a quest

void GrottoChallengeAwardItem::Init(const QuestPtr& quest) {
    // Stored before the checks, because the claim and the search in UpdateData read the quest from
    // here even if the row has no table to draw on.
    MagicCaveQuest = quest;
    auto table = RefData();
    if (!table || !quest) return;
    Ext::SetText(*table, kName, quest->get_QuestName().value_or(std::string()));
    Ext::SetText(*table, kDesc, quest->get_QuestDesc().value_or(std::string()));
    if (auto cell = table->ProbeEngineElement<ItemData6>(kAward))
        if (quest->get_ResourceList())
            for (const auto& award : *quest->get_ResourceList()) cell->SetResponse(award);
    // Only 0 and 1 are tested: state 2, like any further value, reads as claimed and leaves the
    // button disabled.
    const auto state = static_cast<int32_t>(quest->get_QuestState());
    Ext::SetText(*table, kState,
                 ConstDict::Instance().Get(state == 0   ? kNotAchieved
                                           : state == 1 ? kClaimable
                                                        : kClaimed));
    Ext::SetButtonState(*table, kClaim,
                        state == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

// Only sends the request. The row keeps its state and its button until a changed quest arrives
// through Init or UpdateData.
void GrottoChallengeAwardItem::OnFunction() {
    if (!MagicCaveQuest) return;
    RequestFactory::Send_QX8_MagicCaveRequest(kClaimKind, 0, 0, 0, MagicCaveQuest->get_QuestID());
}

// ---- the panel

void GrottoChallengeAwardPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData()) Ext::StartAnimation(*table, kOpenAnim, true, false, nullptr, 1);
}

// Sorts the caller's own vector in place, so the caller sees the display order afterwards.
void GrottoChallengeAwardPanel::Init(std::vector<QuestPtr>& quests) {
    auto table = RefData();
    if (!table) return;
    SortMagicCaveQuests(quests);
    // A claim moved its view to the end; the views go back into list order before binding.
    for (const auto& item : challengeAwardItems)
        if (item) item->transform().SetAsLastSibling();
    QXRefList::UpdateListRef<GrottoChallengeAwardItem, QuestPtr>(
        *table, kList, kItemTemplate, challengeAwardItems, quests,
        [](const Ref<GrottoChallengeAwardItem>& item, const QuestPtr& quest) {
            item->Init(quest);
        });
    QXRefLayout::RepositionAll(*table, kList, true, false);
    QXRefLayout::RepositionUIScrollView(*table, kScroll);
}

void GrottoChallengeAwardPanel::UpdateData(const QuestPtr& quest) {
    if (!quest) return;
    // A row that is switched off still holds its last quest, so inactive rows are passed over;
    // otherwise an old id could match.
    auto it = std::find_if(challengeAwardItems.begin(), challengeAwardItems.end(),
                           [&](const Ref<GrottoChallengeAwardItem>& item) {
                               return item && item->gameObject().activeSelf() &&
                                      item->MagicCaveQuest &&
                                      item->MagicCaveQuest->get_QuestID() == quest->get_QuestID();
                           });
    if (it == challengeAwardItems.end()) return;
    // Copied out of the vector first, as the erase below invalidates the iterator and drops the
    // Ref it pointed to.
    auto item = *it;
    item->Init(quest);
    if (quest->get_QuestState() != 2) return;
    item->transform().SetAsLastSibling();
    challengeAwardItems.erase(it);
    challengeAwardItems.push_back(item);
    if (auto table = RefData()) QXRefLayout::RepositionAll(*table, kList, true, false);
}

void GrottoChallengeAwardPanel::Hide() {
    auto table = RefData();
    if (!table) return;
    // The animation may end after the panel is gone, so the callback holds a Ref and tests it
    // before switching the object off.
    Ref<GrottoChallengeAwardPanel> self(this);
    Ext::StartAnimation(*table, kCloseAnim, true, false, [self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void RegisterGrottoChallengeAward() {
    engine::ComponentTypes::RegisterOnce<GrottoChallengeAwardPanel>("GrottoChallengeAwardPanel");
    engine::ComponentTypes::RegisterOnce<GrottoChallengeAwardItem>("GrottoChallengeAwardItem");
    // The string is the name the trigger is found by, so it must stay as it is even if the method
    // is renamed.
    QXTriggerDelegate::Register<GrottoChallengeAwardItem>("OnFunction",
                                                          &GrottoChallengeAwardItem::OnFunction);
    QXTriggerDelegate::Register<GrottoChallengeAwardPanel>("Hide",
                                                           &GrottoChallengeAwardPanel::Hide);
}

}  // namespace qx::features::campaign
