#pragma once
// The 3D battle of one point inside the battle screen: every troop on a fight line is a tank on a
// site of its line with a name plate over it; the server's troop actions drive the tanks (move,
// fire, back to the queue, enter from it) and the plates follow them. Effects the fight spawns,
// the tanks and the plates are given back or destroyed with the display.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/presentation/units/CountryFightTankAction.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/TroopsAction.h"

namespace qx {
class SceneObjectPool;
}

namespace qx::features::clanwar {

class ClanFightBattleView;
class ClanFightBattleTroopItem;

class ClanFightMap : public QXRefBehaviour {
  public:
    using Tank = battle::presentation::units::CountryFightTankAction;
    using ActionPtr = std::shared_ptr<com::tolvo::messages::TroopsAction>;
    // Entering troops of one action list, with their side (true: attacker).
    using Entering = std::vector<std::pair<TroopPtr, bool>>;
    // Elements.
    static constexpr int32_t kGround = 160, kSecondPart = 3000, kCamera = 151, kTankScale = 444;
    static constexpr int32_t kGroundPriority = 50, kBuffPriority = 50, kMaxLines = 4,
                             kDefendSites = 11;

    struct TankEntity {
        engine::Ref<ClanFightBattleTroopItem> Cap;
        engine::Ref<Tank> TankSceneObject;
        int32_t Id = 0;
        int32_t ModelId = 0;
        bool Attacker = true;
        std::unique_ptr<std::vector<engine::Ref<engine::GameObject>>> Buffs;
    };

    static ClanFightMap* Instance() { return instance_; }
    static void AddEffect(const engine::Ref<engine::GameObject>& effect);
    static void RemoveEffect(const engine::Ref<engine::GameObject>& effect);
    static int32_t GetTankLayer();
    static int32_t GetUILayer();
    // The plates float over the battle screen and draw on its layer, with its camera: on the
    // lowest screen's layer ("UI-1") the camera of the screen under the battle would draw them,
    // beneath the battle's own back.
    int32_t PlateLayer() const;
    // The battle screen moved to another layer: the plates standing go with it.
    void SetPlateLayer(int32_t layer);

    ClanFightBattleView* ParentView = nullptr;

    // The queues are the battle screen's own lists, which the display takes troops out of. Each
    // call lays the display out afresh from the point's lines.
    void Init(const PointPtr& point, std::vector<TroopPtr>* attackers,
              std::vector<TroopPtr>* defenders, int32_t groundImageId,
              const engine::Ref<ClanFightBattleTroopItem>& plate);
    // Gives back every tank, plate and effect: a battle that starts over shows none of the
    // last play's.
    void Clear();
    OutPtr FightProcess(const InputPtr& input);
    void FightProcess(const com::tolvo::messages::QX8_ClanFightMapResponse& response);
    void UpdateFight(const ActionPtr& action, const Entering& entering);
    void InstanceTankSceneObject(const TroopPtr& troop, bool isAttacker, int32_t lineId,
                                 int32_t siteId);

    const std::vector<TankEntity>& Tanks() const { return _tankWrapList; }
    const TankEntity* Find(int32_t troopId) const;
    size_t EffectCount() const { return _effects.size(); }

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    TankEntity* find(int32_t troopId);
    // Sites count from 0, as the fight lines' slots; element ids start at 1, so an attacker's
    // site k is element k + 1 of its line's table. The sides face each other across the line:
    // a defender's site k is element k + 11, the attacker's where the line has none.
    engine::Ref<engine::Transform> Site(int32_t lineId, int32_t siteId, bool attacker);
    void PlaceOver(const engine::Ref<ClanFightBattleTroopItem>& cap, engine::Vector3 world);
    void ReleaseEntry(TankEntity& entry, bool recoverTank);
    GameEventHandler Handler();

    std::unique_ptr<SceneObjectPool> _tankCapPool;
    std::vector<TroopPtr>* ui_attackers = nullptr;
    std::vector<TroopPtr>* ui_defenders = nullptr;
    std::vector<engine::Ref<engine::GameObject>> _effects;
    engine::Ref<ClanFightBattleTroopItem> _source;
    bool _isInit = false;
    std::vector<TankEntity> _tankWrapList;
    static ClanFightMap* instance_;
};

void RegisterBattleMap();

}  // namespace qx::features::clanwar
