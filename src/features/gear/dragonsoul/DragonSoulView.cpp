#include "features/gear/dragonsoul/DragonSoulView.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "framework/XLogger.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXAttributeItems.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
}  // namespace

void DragonSoulView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    if (auto table = RefData()) Ext::SetVisiable(*table, kHidden, false);
}

void DragonSoulView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void DragonSoulView1::ComponentLoadFinish(const std::string&) {
    RequestFactory::Send_QX8_LoongSoulRequest(kState, nullptr);
}

void DragonSoulView1::ComponentCachePush(const std::string&) {}

void DragonSoulView1::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data) return;
    resp = data;
    if (data->get_RespType() > kFed || !table) return;
    auto& dict = ConstDict::Instance();
    Ext::SetText(*table, kLevel,
                 dict.Get(kTitleText) + TryFormat(dict.Get(kLevelText), data->get_Level()));
    // The last level may come without a maximum: a full bar, never a division by zero.
    Ext::SetSliderValue(*table, kBar, Ext::Ratio(data->get_Exp(), data->get_Upgrade(), 1.f));
    Ext::SetText(*table, kExp,
                 TryFormat(dict.Get(kCountText), data->get_Exp(), data->get_Upgrade()));
    FillAttributeValue();
}

void DragonSoulView1::FillAttributeValue() {
    auto table = RefData();
    if (!resp || !table) return;
    using Map = OrderedMap<int8_t, int32_t>;
    // Level 0 has no bonuses yet: the next level's at zero.
    if (!resp->get_AttributeMap() && resp->get_NextAttributeMap()) {
        auto zero = std::make_shared<Map>();
        for (const auto& [id, value] : *resp->get_NextAttributeMap()) (*zero)[id] = 0;
        resp->set_AttributeMap(zero);
    }
    // One text per level: each line is written in turn, so the last one stays.
    if (const auto& now = resp->get_AttributeMap())
        for (const auto& line : AttributeCtrl::AttributeDictToList(*now, kAttributeText))
            Ext::SetText(*table, kLine, line);
    // The last level shows its own bonuses as the next ones.
    if (!resp->get_NextAttributeMap() && resp->get_AttributeMap())
        resp->set_NextAttributeMap(resp->get_AttributeMap());
    if (const auto& next = resp->get_NextAttributeMap())
        for (const auto& line : AttributeCtrl::AttributeDictToList(*next, kAttributeText))
            Ext::SetText(*table, kNextLine, line);
}

void DragonSoulView1::OnFunction() {
    if (toldNoPanel_) return;
    toldNoPanel_ = true;
    XLogger::Log("dragon soul: the feeding panel is not available in this client");
}

void RegisterDragonSoulView() {
    engine::ComponentTypes::RegisterOnce<DragonSoulView1>("DragonSoulView1");
    QXTriggerDelegate::Register<DragonSoulView1>("OnFunction", &DragonSoulView1::OnFunction);
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<DragonSoulView1, const std::string&>(
        "ComponentLoadFinish", &DragonSoulView1::ComponentLoadFinish);
    engine::Messages::Register<DragonSoulView1, const std::string&>(
        "ComponentCachePush", &DragonSoulView1::ComponentCachePush);
}

}  // namespace qx::features::gear
