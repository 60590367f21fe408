#pragma once
// A general on show as battle models inside a screen: its own model on mount 1 with its
// equipment buffs, and a squad of soldier models on mounts count x 100 + i. It follows the
// general's image, soldier image and buff changes through the general mirror and gives its
// models back to their pools when the screen unloads.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/StateValues.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::features::generals {

class QXGeneralRoleCreator : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralResponse>,
                             public IGeneralUpdateListener,
                             public IUpdateListener<GeneralItemPtr, int32_t>,
                             public IPoolHost {
  public:
    static constexpr int32_t kGeneralMount = 1, kMountScale = 999999;
    // Soldier roles are the soldier image ids offset by this.
    static constexpr int32_t kSoldierRoleOffset = 10000;
    // Mount ids count x 100 + i stay apart only below this many soldiers.
    static constexpr int32_t kMaxSquad = 99;

    using Action = std::function<void(IQXFAIRole&)>;

    // Set in the layout: the squad size; 0 takes the general's potential.
    int32_t max = 0;
    int32_t animationId = 0;

    void SetAnimation(int32_t id) { animationId = id; }
    // The general's model first, then each soldier in arrival order.
    void DoAction(const Action& action);
    engine::Ref<IQXFAIRole> General() const { return general; }
    const std::vector<engine::Ref<IQXFAIRole>>& Soliders() const { return soliders; }
    // The squad size the current record asks for.
    int32_t SquadSize() const;

    void UpdateGeneralAttribute(const AttributeValue& val, const AttributeValue& oldVal,
                                int32_t key, int32_t attributeType,
                                AttributeValueType attributeValueType) override;
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}

    void OnRegistToPoolCtrl();
    void PoolPush() override;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void createGeneral();
    void createSoliders();
    void updateGeneralBuffer();
    int32_t attributeI32(int32_t attribute) const;

    engine::Ref<IQXFAIRole> general;
    std::vector<engine::Ref<IQXFAIRole>> soliders;
    // Each refresh outdates the loads of the one before: what they bring goes back to the pool.
    uint64_t generalLoad_ = 0, squadLoad_ = 0;
    bool mirrorRegistered_ = false, poolRegistered_ = false;
};

void RegisterRoleCreator();

}  // namespace qx::features::generals
