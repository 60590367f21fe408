#pragma once
// The counters of the window frame's bars: a live player attribute (with an optional maximum and
// bar) and the bag count of one item. Both flash the change of a value that was already shown.
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/StateSeams.h"
#include "uirecords/QXPlayerAttribute.h"

namespace qx {

namespace counters {
// Label 10 shows the change in green (gain) or red (loss), element 11 plays its group once and
// hides again; prefix goes before the signed delta.
void FlashChange(IQXRefData& table, const std::string& prefix, int64_t delta);
}  // namespace counters

class QXPlayerAttributeItem : public QXRefBehaviour, public IPlayerUpdateListener {
  public:
    static constexpr int ValueLabel = 1;
    static constexpr int IconSprite = 3;
    static constexpr int Bar = 5;
    static constexpr int ShortNumbersFlag = 9;
    static constexpr int FlashLabel = 10;
    static constexpr int FlashAnim = 11;
    // Constant text of "value of maximum" ({0} value, {1} maximum).
    static constexpr int32_t ValueOfMaxText = 1005;
    // Constant integer map: attribute id to its icon sprite id.
    static constexpr int32_t IconMap = 100015;
    // Values up to this show in full when short numbers are on.
    static constexpr int64_t ShortFrom = 99999;

    int32_t attribute = 0;
    int32_t maxAttribute = 0;
    std::function<void(int32_t, AttributeValueType, const AttributeValue&)> OnChangeCallBack;
    std::function<void(QXPlayerAttributeItem&)> OnChange;
    int64_t curVal = 0;
    int64_t maxVal = 0;
    bool mInited = false;

    // Binds the row to the record's attributes and registers it; nothing for no record.
    void SetConfigure(const com::tolvo::messages::QXPlayerAttribute* record);
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    void regist();
    void unregist();
    void UpdateSlider();
    bool ShortNumbers();
    std::shared_ptr<IUIPlayerState> registeredWith_;
    int32_t registeredAttribute_ = 0;
    int32_t registeredMax_ = 0;
};

class QXPlayerBagItem : public QXRefBehaviour, public IPackageUpdateListener {
  public:
    static constexpr int CountLabel = 1;
    static constexpr int IconSprite = 3;

    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> Response;
    int32_t curNumber = -1;

    // Shows the item and asks the bag for its count; a new resource of the same item keeps the
    // count last seen.
    void Init(std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> resource);
    void UpdatePackageNum(int64_t itemNum, int32_t itemId) override;
    // The item id of the counted resource, 0 without an item detail.
    int32_t ItemId() const;

  protected:
    void _OnDestroy() override;

  private:
    void unregist();
    std::shared_ptr<IUIBagState> registeredWith_;
    int32_t registeredItem_ = 0;
};

}  // namespace qx
