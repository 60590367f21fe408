#pragma once
// One troop's card in the battle: a card of a waiting queue, the plate over a tank, or a card on a
// fight line. It shows the troop's name and forces and spawns the floating numbers of a fight
// (damage, kills, contribution). On a fight line it plays the battle's actions: walking in from
// the queue, moving between slots, real and decorative blows, death and leaving.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanFightTroopsResponse.h"
#include "protocol/TroopsAction.h"
#include "rx/Disposable.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::features::clanwar {

class ClanFightBattleView;
class ClanFightBattleLineView;
class ClanFightSoliders;

class ClanFightBattleTroopItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightTroopsResponse> {
  public:
    using Done = std::function<void()>;
    static constexpr int32_t kName = 1, kClanName = 2, kPower = 3, kHpBar = 4, kGeneralIcon = 5,
                             kFloats = 10, kAnimated = 11, kAnimated2 = 13, kAttackerSoldiers = 20,
                             kDefenderSoldiers = 21, kAttackerHit = 31, kDefenderHit = 41,
                             kStateMark = 40, kIsFightList = 100;
    // Card animations: enter, move, running, death; an attacker's, a defender's 1000 later.
    static constexpr int32_t kEnterAnim = 1000, kMoveAnim = 1001, kRunAnim = 1002,
                             kDeathAnim = 1004, kDefenderAnims = 1000;
    // Floating units (UI components) and their texts.
    static constexpr int32_t kTextUnit = 501061700, kDamageUnit = 501061701, kGainUnit = 501061702,
                             kKillUnit = 501061703, kContributeUnit = 501061704;
    static constexpr int32_t kStrikeText = 22748, kKillFormat = 22729, kContributeFormat = 22730;
    static constexpr float AnimSpeed = 2;
    static constexpr int32_t kProfileKey = 1;
    // The clans' names and bars; the name's colour of colour table 70005: the player's own troop,
    // another clan's, a clan mate's.
    static constexpr int32_t kClanNames = 100022, kClanBars = 100080, kClanColours = 70005;
    static constexpr int32_t kOwnColour = 1, kOtherClanColour = 2, kClanMateColour = 3;
    static int32_t NameColour(const com::tolvo::messages::ClanFightTroopsResponse& troop);

    ClanFightBattleView* Parent = nullptr;
    ClanFightBattleLineView* Line = nullptr;
    bool IsFightPosition = false;
    bool IsAttacker = false;
    int32_t hp = 0, maxHp = 0;
    bool isReallyFight = false;
    RolePtr role;
    // The last decorative damage number a landed shot drew (0: none yet).
    int32_t LastDamage = 0;

    // The template's mark of a fight line's card (queue cards and plates have none).
    bool IsFightList();
    // Whether the troop's role is busy (the role kept, else the controller's, then kept).
    bool IsBusy();
    bool Shown() const;

    // The range of the decorative damage number of a plate at strength hp: never empty, never 0.
    static std::pair<int32_t, int32_t> DamageRange(int32_t hp);
    // The range of one piece of a real blow split in p-sized parts.
    static std::pair<int32_t, int32_t> PieceRange(int32_t p);
    // A landed shot of the 3D display: a drawn damage number, then the action's forces and the
    // kill and contribution numbers.
    void UpdateData(const std::shared_ptr<com::tolvo::messages::TroopsAction>& action);
    void UpdateHP(bool isInit = false);
    // One floating number each; the number's end (or its time limit) calls `callback`.
    void UpdateHp(int32_t val, float delay, Done callback = nullptr);
    void UpdateKillNum(int32_t num, Done callback = nullptr);
    void UpdateContribute(int32_t num, Done callback = nullptr);

    // ---- the fight lines
    void Play(const ActionPtr& action, Done callback);
    void OnMove(const ActionPtr& action, Done callback);
    void OnEndMove(const ActionPtr& action, Done callback);
    void OnEnter(const ActionPtr& action, Done callback);
    void OnFight(const ActionPtr& action, Done callback);
    void OnEndFight(const ActionPtr& action, Done callback);
    void OnDead(const ActionPtr& action, Done callback);
    void OnRemove(const ActionPtr& action, Done callback);
    void LoopFight(bool isStart, bool isFight);
    void StartLoopFight(bool isAttacker, bool isFight);
    void OnEndLoopFight(bool isAttacker);
    // Plays one of the card's tween groups; without it the callback follows a frame later.
    void PlayAnim(int32_t animId, Done callback);
    void ResetState();
    // Unbinds the card: no record, hidden, no role.
    void Unbind();
    void OnFunction(int32_t keyCode) { _OnFunction(keyCode); }

    engine::Ref<ClanFightSoliders> Soldiers();
    // Floating units spawned so far (for the scene dump and tests).
    int32_t FloatsSpawned() const { return floats_; }
    bool HitShown();

  protected:
    void _OnInit() override;
    void _OnDestroy() override;
    // Key 1: a player's troop opens that player's information (not one's own).
    void _OnFunction(int keyCode) override;

  private:
    void spawn(int32_t unit, int64_t value, const std::string& text, float delay, Done callback);
    void motion(QXFMotionState state);
    int32_t anim(int32_t base) const { return IsAttacker ? base : base + kDefenderAnims; }
    int32_t floats_ = 0;
    rx::DisposablePtr removeTimer_;
};

}  // namespace qx::features::clanwar
