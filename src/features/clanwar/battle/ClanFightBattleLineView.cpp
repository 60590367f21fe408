/*
 * Runs one line of the battle: a row of attacker cards and a row of defender cards that are bound
 * to troops and set to fight. Preload creates the cards, and everything after it works only on
 * cards that exist. Troops then arrive as whole lists through the update methods or one at a time
 * through actions. The position in a side's list is the common key: it picks the slot, is written
 * to the role as its index, and position 0 is where the exchanges happen.
 */
#include "features/clanwar/battle/ClanFightBattleLineView.h"

#include "engine/ComponentTypes.h"
#include "features/clanwar/battle/ClanFightBattleTroopItem.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefList.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Card = ClanFightBattleLineView::Card;
}  // namespace

void ClanFightBattleLineView::_OnDestroy() {
    // Ends the pending wait before the base is torn down.
    if (loop_) loop_->Dispose();
    QXRefBehaviour::_OnDestroy();
}

void ClanFightBattleLineView::Preload(Done callback) {
    // One count for each side, set before bindSide runs because its finishing callback lowers it.
    preload = 2;
    onPreloaded = std::move(callback);
    auto table = RefData();
    if (!table) return;
    if (auto row = table->GetEngineElementTransform(kRow)) {
        row->set_localScale(InitScale);
        auto p = row->localPosition();
        // Staggers the rows: an odd Index moves the row by -kRowShift, an even one by +kRowShift.
        p.x = Index % 2 == 1 ? -kRowShift : kRowShift;
        row->set_localPosition(p);
    }
    bindSide(true);
    bindSide(false);
}

void ClanFightBattleLineView::bindSide(bool attacker) {
    auto table = RefData();
    if (!table) return;
    auto& cards = attacker ? attackers : defenders;
    // Null troops only: the list's length decides how many cards are made, and troops are bound
    // later.
    const std::vector<TroopPtr> empty(kSlots);
    Ref<ClanFightBattleLineView> self(this);
    QXRefList::UpdateListRef<ClanFightBattleTroopItem, TroopPtr>(
        *table, attacker ? kAttackers : kDefenders, kCard, cards, empty,
        [self](Ref<ClanFightBattleTroopItem> card, const TroopPtr&) {
            if (!self || !card) return;
            card->Parent = self->Parent;
            card->Line = self.Get();
            card->Unbind();
        },
        [self, attacker] {
            if (!self) return;
            auto t = self->RefData();
            const auto& side = attacker ? self->attackers : self->defenders;
            for (size_t k = 0; k < side.size(); ++k) {
                const auto& card = side[k];
                if (!card) continue;
                const int32_t slot =
                    (attacker ? kAttackSlot : kDefendSlot) + static_cast<int32_t>(k);
                // Takes over the slot's position without changing the card's parent.
                if (auto at = t ? t->GetEngineElementTransform(slot) : Ref<engine::Transform>())
                    card->transform().set_position(at->position());
                card->IsFightPosition = k == 0;
                card->IsAttacker = attacker;
            }
            // The side that finishes second brings the count to 0. The callback is moved out and
            // cleared before the call, so it runs once and may itself start another preload.
            if (--self->preload == 0 && self->onPreloaded) {
                auto done = std::move(self->onPreloaded);
                self->onPreloaded = nullptr;
                done();
            }
        });
}

void ClanFightBattleLineView::Remove() {
    for (auto* side : {&attackers, &defenders})
        for (auto& card : *side)
            if (card) card->Unbind();
}

// For example, with at least three slots, troops with sites 1, 1 and 0 end up as third, first,
// second: the second troop finds site 1 taken and fills the first gap. Troops beyond kSlots are
// left out.
std::vector<TroopPtr> ClanFightBattleLineView::Slots(const std::vector<TroopPtr>& list) {
    std::vector<TroopPtr> slots(kSlots);
    std::vector<TroopPtr> rest;
    // Each troop on the slot of its site; those without a free one of their own fill the rest.
    for (const auto& t : list) {
        if (!t) continue;
        const int32_t slot = t->get_Fight_index();
        if (slot >= 0 && slot < kSlots && !slots[static_cast<size_t>(slot)])
            slots[static_cast<size_t>(slot)] = t;
        else
            rest.push_back(t);
    }
    size_t next = 0;
    for (auto& s : slots)
        if (!s && next < rest.size()) s = rest[next++];
    return slots;
}

void ClanFightBattleLineView::update(bool attacker, const std::vector<TroopPtr>& list) {
    auto& side = attacker ? attackers : defenders;
    const auto slots = Slots(list);
    for (size_t k = 0; k < side.size() && k < slots.size(); ++k) {
        if (!side[k]) continue;
        // Drops the previous troop's role; an empty slot then binds null data.
        side[k]->role = nullptr;
        side[k]->SetQXThriftData(slots[k]);
        // The role stands where its card does.
        if (slots[k] && ClanFightCtrl::HasInstance())
            if (auto role = ClanFightCtrl::Instance().GetBattleRole(slots[k]->get_InstanceId())) {
                // RemoveRole finds the card again through this index.
                role->lineId = static_cast<uint8_t>(Index);
                role->index = static_cast<int32_t>(k);
            }
    }
    CheckLoopFight();
}

void ClanFightBattleLineView::UpdateAttackers(const std::vector<TroopPtr>& list) {
    update(true, list);
}

void ClanFightBattleLineView::UpdateDefenders(const std::vector<TroopPtr>& list) {
    update(false, list);
}

Card ClanFightBattleLineView::GetRole(bool isAttacker, int32_t index) const {
    const auto& side = isAttacker ? attackers : defenders;
    if (index < 0 || static_cast<size_t>(index) >= side.size()) return {};
    return side[static_cast<size_t>(index)];
}

Card ClanFightBattleLineView::FindRole(const RolePtr& role) const {
    if (!role) return {};
    return ClanFightCtrl::FindRole(role->isAttacker ? attackers : defenders, role);
}

// Puts the action's role on its target card and only then records the new place on the role.
// Without such a card the role stays unchanged.
Card ClanFightBattleLineView::AddRole(const ActionPtr& action) {
    if (!action || !action->role) return {};
    auto card = GetRole(action->role->isAttacker, action->updateIndex);
    if (!card) return {};
    card->role = action->role;
    card->SetQXThriftData(action->role->data);
    action->role->lineId = action->updateLineId;
    action->role->index = action->updateIndex;
    return card;
}

void ClanFightBattleLineView::RemoveRole(const ActionPtr& action, Done callback) {
    if (action && action->role)
        if (auto card = GetRole(action->role->isAttacker, action->role->index))
            if (ClanFightCtrl::IsEqual(card->QXThriftData(), action->role->data)) card->Unbind();
    if (callback) callback();
}

void ClanFightBattleLineView::MoveRole(const ActionPtr& action, Done callback) {
    // Removing must come first: AddRole overwrites the role's index, and RemoveRole would then
    // clear the card just filled.
    RemoveRole(action, nullptr);
    if (auto card = AddRole(action))
        card->OnEndMove(action, std::move(callback));
    else if (callback)
        callback();
}

// Starts an exchange only when both front cards hold a troop, are shown and are not busy.
void ClanFightBattleLineView::CheckLoopFight() {
    if (attackers.empty() || defenders.empty()) return;
    const auto& a = attackers[0];
    const auto& d = defenders[0];
    const auto ready = [](const Card& c) {
        return c && c->QXThriftData() && c->Shown() && !c->IsBusy();
    };
    if (!ready(a) || !ready(d)) return;
    // Both sides must use the same round: at round 4 the attacker gets true and the defender
    // false, at round 5 the reverse.
    const int32_t r = round;
    ++exchanges_;
    a->LoopFight(true, r % 2 == 0);
    d->LoopFight(true, r % 2 == 1);
    round = NextRound(r);
}

void ClanFightBattleLineView::ScheduleLoop(ClanFightBattleTroopItem* striker) {
    // Replaces an earlier wait, so at most one is pending.
    if (loop_) loop_->Dispose();
    Ref<ClanFightBattleLineView> self(this);
    Ref<ClanFightBattleTroopItem> card(striker);
    loop_ = QXTickHelper::Waitfor(QXTickHelper::Action([self, card] {
                                      if (!self || (card && card->isReallyFight)) return;
                                      self->CheckLoopFight();
                                  }),
                                  kLoopDelay, this);
}

}  // namespace qx::features::clanwar
