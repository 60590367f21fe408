#include "ui/toolkit/QXUIBackgroundCounters.h"

#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;

namespace counters {

void FlashChange(IQXRefData& table, const std::string& prefix, int64_t delta) {
    const bool gain = delta > 0;
    const std::string text = prefix + (gain ? "+" : "") + std::to_string(delta);
    Ext::SetText(table, QXPlayerAttributeItem::FlashLabel, text);
    Ext::SetColor(table, QXPlayerAttributeItem::FlashLabel,
                  gain ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1});
    auto anim = table.GetEngineElementSceneObject(QXPlayerAttributeItem::FlashAnim);
    if (!anim) return;
    anim->SetActive(true);
    auto group = anim->GetComponent<nTweenGroup>();
    if (!group) return;
    group->SetFinish([anim] {
        if (anim) anim->SetActive(false);
    });
    group->ResetToBegin();
    group->OnSafeStart(true, 1);
}

}  // namespace counters

// ---- player attribute

void QXPlayerAttributeItem::SetConfigure(const msg::QXPlayerAttribute* record) {
    if (!record) return;
    if (record->get_AttributeId() != 0) attribute = record->get_AttributeId();
    if (record->get_MaxAttributeId() != 0) maxAttribute = record->get_MaxAttributeId();
    regist();
}

void QXPlayerAttributeItem::_OnStart() {
    QXRefBehaviour::_OnStart();
    regist();
}

void QXPlayerAttributeItem::_OnDestroy() {
    QXRefBehaviour::_OnDestroy();
    unregist();
}

void QXPlayerAttributeItem::regist() {
    auto player = ui::state::Player();
    // A row reconfigured to other attributes stops hearing the old ones.
    if (registeredWith_ && (registeredWith_ != player || registeredAttribute_ != attribute ||
                            registeredMax_ != maxAttribute))
        unregist();
    if (!player) return;
    registeredWith_ = player;
    if (attribute != 0) {
        registeredAttribute_ = attribute;
        player->Regist(this, attribute, true);
        const int32_t icon = ConstDict::Instance().GetI32DictValue(IconMap, attribute, 0);
        if (icon != 0)
            if (auto table = RefData()) Ext::SetSpriteName(*table, IconSprite, icon);
    }
    if (maxAttribute != 0) {
        registeredMax_ = maxAttribute;
        player->Regist(this, maxAttribute, true);
    }
}

void QXPlayerAttributeItem::unregist() {
    if (!registeredWith_) return;
    if (registeredAttribute_ != 0) registeredWith_->Unregist(this, registeredAttribute_);
    if (registeredMax_ != 0) registeredWith_->Unregist(this, registeredMax_);
    registeredWith_.reset();
    registeredAttribute_ = 0;
    registeredMax_ = 0;
}

bool QXPlayerAttributeItem::ShortNumbers() {
    auto table = RefData();
    if (!table || !table->IsThat<bool>(ShortNumbersFlag)) return true;
    return table->GetElement<bool>(ShortNumbersFlag);
}

void QXPlayerAttributeItem::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                                  AttributeValueType valueType) {
    auto table = RefData();
    switch (valueType) {
        case AttributeValueType::I32:
        case AttributeValueType::I64:
        case AttributeValueType::I16:
        case AttributeValueType::I8: {
            const int64_t n = AttributeNumber(value);
            if (type == attribute && attribute != 0) {
                if (table && table->Exist(FlashLabel) && mInited && n != curVal)
                    counters::FlashChange(*table, "", n - curVal);
                const bool first = !mInited;
                curVal = n;
                if (maxAttribute != 0) {
                    UpdateSlider();
                } else if (table) {
                    Ext::SetText(*table, ValueLabel,
                                 ShortNumbers() ? Utils::GetValString(curVal, ShortFrom)
                                                : std::to_string(curVal),
                                 first);
                }
                mInited = true;
            } else if (type == maxAttribute && maxAttribute != 0) {
                if (maxVal != 0 && maxVal != n && OnChange) OnChange(*this);
                maxVal = n;
                UpdateSlider();
            }
            break;
        }
        case AttributeValueType::String:
            if (type == attribute && table)
                if (const auto* text = std::get_if<std::string>(&value))
                    Ext::SetText(*table, ValueLabel, *text);
            break;
        default:
            break;
    }
    if (OnChangeCallBack) OnChangeCallBack(type, valueType, value);
}

void QXPlayerAttributeItem::UpdateSlider() {
    if (maxAttribute == 0 || maxVal == 0) return;
    auto table = RefData();
    if (!table) return;
    Ext::SetSliderValue(*table, Bar, static_cast<float>(curVal) / static_cast<float>(maxVal));
    if (!table->Exist(ValueLabel)) return;
    if (ShortNumbers()) {
        const std::string colour = curVal > maxVal ? "[ff7843ff]" : "[E1D19BFF]";
        Ext::SetText(*table, ValueLabel,
                     colour + Utils::GetValString(curVal, ShortFrom) + "[-][E1D19BFF]/" +
                         Utils::GetValString(maxVal, ShortFrom) + "[-]");
    } else {
        Ext::SetText(*table, ValueLabel,
                     qx::Format(ConstDict::Instance().Get(ValueOfMaxText), curVal, maxVal));
    }
}

// ---- bag item

int32_t QXPlayerBagItem::ItemId() const {
    return Response && Response->get_ItemDetail() ? Response->get_ItemDetail()->get_ItemId() : 0;
}

void QXPlayerBagItem::Init(std::shared_ptr<msg::QX8_ResourceResponse> resource) {
    Response = std::move(resource);
    if (!Response) return;
    if (auto table = RefData()) Ext::SetSpriteName(*table, IconSprite, Response->get_Icon());
    const int32_t itemId = ItemId();
    auto bag = ui::state::Bag();
    if (registeredWith_ && (registeredWith_ != bag || registeredItem_ != itemId)) unregist();
    if (!bag || itemId == 0) return;
    registeredWith_ = bag;
    registeredItem_ = itemId;
    bag->Regist(this, itemId, true);
}

void QXPlayerBagItem::UpdatePackageNum(int64_t itemNum, int32_t itemId) {
    if (itemId != ItemId() || itemId == 0) return;
    auto table = RefData();
    const auto count = static_cast<int32_t>(itemNum);
    if (curNumber != -1 && count != curNumber && table) {
        const std::string name =
            Response && Response->get_Resource() ? *Response->get_Resource() : std::string();
        counters::FlashChange(*table, name, static_cast<int64_t>(count) - curNumber);
    }
    curNumber = count;
    if (table) Ext::SetText(*table, CountLabel, std::to_string(itemNum));
}

void QXPlayerBagItem::_OnDestroy() {
    QXRefBehaviour::_OnDestroy();
    unregist();
}

void QXPlayerBagItem::unregist() {
    if (registeredWith_ && registeredItem_ != 0) registeredWith_->Unregist(this, registeredItem_);
    registeredWith_.reset();
    registeredItem_ = 0;
}

}  // namespace qx
