#pragma once
// The counters of the window frame's bars: a live player attribute (with an optional maximum and
// bar) and the bag count of one item. Both flash the change of a value that was already shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
    static constexpr int PrivilegeMark = 10;
    static constexpr int SecondPrivilegeMark = 11;
    static constexpr int NumberAnim = 12;
    static constexpr int HalfImage = 8;
    static constexpr int QihuSprite = 400;
    static constexpr int QqSprite = 401;
    static constexpr int QqTileSprite = 402;
    // Attributes with a display of their own.
    static constexpr int32_t IconAttribute = 154;
    static constexpr int32_t FoodHourAttribute = 158;
    static constexpr int32_t ForcesHourAttribute = 160;
    static constexpr int32_t PrivilegeAttribute = 166;
    static constexpr int32_t QihuIconAttribute = 182;
    static constexpr int32_t QqIconAttribute = 183;
    static constexpr int32_t QqTileAttribute = 184;
    static constexpr int32_t TitleMapAttribute = 192;
    static constexpr int32_t PrivilegeOnText = 7033;
    static constexpr int32_t PrivilegeOffText = 7034;
    static constexpr int32_t ImagePrority = 50;
    // Constant text of "value of maximum" ({0} value, {1} maximum).
    static constexpr int32_t ValueOfMaxText = 1005;
    // Constant integer map: attribute id to its icon sprite id.
    static constexpr int32_t IconMap = 100015;
    // Values up to this show in full when short numbers are on.
    static constexpr int64_t ShortFrom = 99999;

    int32_t attribute = 0;
    int32_t maxAttribute = 0;
    // 1 shows the player's icon as icon type 0, anything else as type 1.
    int32_t playerType = 0;
    std::function<void(int32_t, AttributeValueType, const AttributeValue&)> OnChangeCallBack;
    std::function<void(QXPlayerAttributeItem&)> OnChange;
    int64_t curVal = 0;
    int64_t maxVal = 0;
    bool mInited = false;

    // Binds the row to the record's attributes and registers it; nothing for no record.
    void SetConfigure(const com::tolvo::messages::QXPlayerAttribute* record);
    // The same from the record's JSON text; a text that does not parse is logged and leaves the
    // row unbound.
    void SetConfigure(const std::string& text);
    // The "+" button: the way to obtain more of the shown currency.
    void OnFunction();
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

    // A template may bind the row to its attributes itself.
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    void regist();
    void unregist();
    void UpdateSlider();
    bool ShortNumbers();
    void UpdateCounter(int64_t n);
    void UpdateHourly(const std::string& text);
    void ShowPlayerIcon(int32_t iconId);
    void ShowPrivilege(int64_t p);
    // With animated, a sprite animation on the element plays the frames named after spriteId.
    void ShowSprite(int id, int32_t spriteId, bool animated = false);
    std::shared_ptr<IUIPlayerState> registeredWith_;
    int32_t registeredAttribute_ = 0;
    int32_t registeredMax_ = 0;
};

class QXPlayerBagItem : public QXRefBehaviour, public IBagCountListener {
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
    // The counter's button: the obtain guide for the counted item.
    void OnFunction();

  protected:
    void _OnDestroy() override;

  private:
    void unregist();
    std::shared_ptr<IUIBagState> registeredWith_;
    int32_t registeredItem_ = 0;
};

// Components and button handlers of the counters, for templates.
void RegisterFrameCounters();

}  // namespace qx
