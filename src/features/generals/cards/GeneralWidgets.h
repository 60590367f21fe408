#pragma once
// Small element-table widgets the cards and pages place: a row of point sprites (stars, pips)
// and one attribute row of a general that follows the mirror itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "state/StateValues.h"
#include "state/generals/GeneralMgr.h"
#include "state/generals/QXGeneralItem.h"
#include "state/generals/QXGeneralWeaponItem.h"

namespace qx::features::generals {

class QXGeneralPoints : public QXRefBehaviour {
  public:
    // Lit and unlit point sprites of the simple look.
    static constexpr int32_t kPointSprites = 100026, kLitKey = 5, kUnlitKey = 0;

    // The count callers store (star level, plus count); the row does not read it.
    void SetSize(int32_t size) { size_ = size; }
    int32_t Size() const { return size_; }
    // The sprite elements of the row's own table, in table order.
    int32_t PointCount();
    // Sprite i of the row gets sprites[i]; extra sprites or points are left alone.
    void SetSprites(const std::vector<int32_t>& sprites);
    // Lights the first `value` points (value mod (n + 1) beyond n points); same value: nothing.
    void SetSimpleLevel(int32_t value);
    int32_t SimpleLevel() const { return simpleLevel_; }

  private:
    int32_t size_ = 0;
    int32_t simpleLevel_ = 0;
};

class QXGeneralAttributeItem : public QXRefBehaviour,
                               public IUpdateListener<GeneralItemPtr, int32_t>,
                               public IGeneralUpdateListener {
  public:
    static constexpr int32_t kValue = 1, kName = 3, kBar = 5, kShortForm = 9, kAnimate = 10;
    static constexpr int32_t kAttributeNames = 100011;
    static constexpr int64_t kShortFrom = 99999;
    static constexpr float kBarSeconds = 0.25f;

    // Set in the template: the attribute shown and the one giving the bar's maximum (0: none).
    int32_t attribute = 0;
    int32_t maxAttribute = 0;
    // A page drives the row itself: changes update the values and the name only.
    bool IsSimulating = false;

    void SetGeneralId(int32_t id);
    int32_t GeneralId() const { return generalId_; }
    int64_t CurVal() const { return curVal_; }
    int64_t MaxVal() const { return maxVal_; }
    void Simulate(int64_t cur, int64_t max, float duration, std::function<void()> onFinish);

    void UpdateGeneralAttribute(const AttributeValue& val, const AttributeValue& oldVal,
                                int32_t key, int32_t attributeType,
                                AttributeValueType valueType) override;
    std::optional<int32_t> ListenedGeneralId() const override { return generalId_; }
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void updateAttri(int64_t val);
    void updateMaxAttri(int64_t val);
    void updateSlider(int64_t cur, int64_t max, float duration, std::function<void()> onFinish);
    bool flag(int32_t id, bool absent);

    int32_t generalId_ = 0;
    int64_t curVal_ = 0, maxVal_ = 0;
    bool registered_ = false;
};

// A view of one weapon slot of a general. It holds the slot through its general so a general
// leaving the mirror leaves no dangling slot; Redraw shows the slot.
class QXGeneralSlotFollower : public QXRefBehaviour, public IGeneralWeaponUpdateListener {
  public:
    // Slot `index` of `general`; follows it from now on (no immediate delivery), then redraws.
    void SetItem(const GeneralItemPtr& general, int32_t index);
    QXGeneralWeaponItem* Item() const;

    void UpdateGeneralWeapon(QXGeneralWeaponItem& val, GeneralWeaponItemState state,
                             int32_t generalId, AttributeValueType valueType) override;

  protected:
    void _OnDestroy() override;
    virtual void Redraw() = 0;

  private:
    void leave();

    std::weak_ptr<QXGeneralItem> general_;
    int32_t index_ = -1;
};

// One weapon slot of a general as an item cell: grey unless worn, marked when it can be made.
class QXGeneralInventoryItem : public QXGeneralSlotFollower {
  public:
    static constexpr int32_t kCell = 1, kMakeMark = 2;

  protected:
    void Redraw() override;

  private:
    bool modeSet_ = false;
};

void RegisterWidgets();

}  // namespace qx::features::generals
