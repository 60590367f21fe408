#pragma once
// One fight line of the battle's card presentation: three attacker and three defender slots,
// slot 0 of each side the fighting position. The line binds troops to its slots as the battle's
// actions move them, and between real actions lets its two fighters trade decorative blows, in
// turn, the attacker first on even rounds.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"

namespace qx::features::clanwar {

class ClanFightBattleView;
class ClanFightBattleTroopItem;

class ClanFightBattleLineView : public QXRefBehaviour {
  public:
    using Card = engine::Ref<ClanFightBattleTroopItem>;
    using Done = std::function<void()>;
    static constexpr int32_t kAttackers = 1, kDefenders = 2, kRow = 3, kCard = 1001,
                             kAttackSlot = 100, kDefendSlot = 200;
    static constexpr int32_t kSlots = 3, kRoundMax = 100;
    // The rows stand apart by this much, odd lines to the left.
    static constexpr float kRowShift = 10;
    // A fighter's next exchange follows this long after its blow.
    static constexpr float kLoopDelay = 1;

    ClanFightBattleView* Parent = nullptr;
    int32_t Index = 0;
    engine::Vector3 InitScale = engine::Vector3::one();

    void Preload(Done callback);
    // Unbinds every card (a reset).
    void Remove();
    void UpdateAttackers(const std::vector<TroopPtr>& list);
    void UpdateDefenders(const std::vector<TroopPtr>& list);
    void CheckLoopFight();
    // The card of slot updateIndex on the role's side takes the role's troop and place.
    Card AddRole(const ActionPtr& action);
    void RemoveRole(const ActionPtr& action, Done callback);
    void MoveRole(const ActionPtr& action, Done callback);
    Card FindRole(const RolePtr& role) const;
    // The card of a slot; none outside the side's slots.
    Card GetRole(bool isAttacker, int32_t index) const;
    // The next decorative exchange, kLoopDelay after `striker`'s blow (one pending per line).
    void ScheduleLoop(ClanFightBattleTroopItem* striker);

    // The troops of a list on the three slots (a troop's site is its slot, from 0), by their
    // sites where free.
    static std::vector<TroopPtr> Slots(const std::vector<TroopPtr>& list);

    int32_t Round() const { return round; }
    // 0, 1, ... 100, then 0 again.
    static int32_t NextRound(int32_t r) { return r < kRoundMax ? r + 1 : 0; }
    const std::vector<Card>& Attackers() const { return attackers; }
    const std::vector<Card>& Defenders() const { return defenders; }
    int32_t Exchanges() const { return exchanges_; }

  protected:
    void _OnDestroy() override;

  private:
    void bindSide(bool attackers);
    void update(bool attackers, const std::vector<TroopPtr>& list);
    std::vector<Card> attackers, defenders;
    int32_t preload = 0;
    Done onPreloaded;
    int32_t round = 0;
    int32_t exchanges_ = 0;
    rx::DisposablePtr loop_;
};

}  // namespace qx::features::clanwar
