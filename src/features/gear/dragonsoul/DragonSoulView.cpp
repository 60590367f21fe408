/*
 * Shows the dragon soul page from the record bound to it and opens the feeding panel on request.
 * Waking registers the handler for response 329, the finished load sends the request, and _OnInit
 * draws level, bar and bonuses from the bound data. The newest record stays in resp, which the
 * page shares with the panel. The panel is loaded on the first press, reused on later ones and
 * destroyed when ComponentCachePush arrives.
 */
#include "features/gear/dragonsoul/DragonSoulView.h"

#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/gear/dragonsoul/DragonSoulSelectPanel.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/utils/PageDialog.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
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

// Clearing the reference after the destroy sends the next press through the loading branch of
// OnFunction.
void DragonSoulView1::ComponentCachePush(const std::string&) {
    if (selectPanel) engine::Destroy(Ref<engine::Object>(&selectPanel->gameObject()));
    selectPanel = {};
}

void DragonSoulView1::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data) return;
    // Kept before the checks below, so the panel can later receive a record this page does not
    // draw, such as one with RespType 2. FillAttributeValue also reads resp, not data.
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
    // A hidden panel is left alone, since OnFunction runs Init with the current resp when it shows
    // the panel again.
    if (selectPanel && selectPanel->gameObject().activeSelf()) selectPanel->UpdatePanel(resp);
}

void FillSoulAttributes(IQXRefData& table, msg::QX8_LoongSoulResponse& soul) {
    using Map = OrderedMap<int8_t, int32_t>;
    // With next {1: 50} and no current map, the current one becomes {1: 0}. The record itself is
    // changed, so a second call finds both maps present.
    if (!soul.get_AttributeMap() && soul.get_NextAttributeMap()) {
        auto zero = std::make_shared<Map>();
        for (const auto& [id, value] : *soul.get_NextAttributeMap()) (*zero)[id] = 0;
        soul.set_AttributeMap(zero);
    }
    if (const auto& now = soul.get_AttributeMap())
        for (const auto& line :
             AttributeCtrl::AttributeDictToList(*now, DragonSoulView1::kAttributeText))
            Ext::SetText(table, DragonSoulView1::kLine, line);
    // Must follow the step above: with neither map set, nothing is copied and both loops are
    // skipped, leaving the texts as they were.
    if (!soul.get_NextAttributeMap() && soul.get_AttributeMap())
        soul.set_NextAttributeMap(soul.get_AttributeMap());
    if (const auto& next = soul.get_NextAttributeMap())
        for (const auto& line :
             AttributeCtrl::AttributeDictToList(*next, DragonSoulView1::kAttributeText))
            Ext::SetText(table, DragonSoulView1::kNextLine, line);
}

void DragonSoulView1::FillAttributeValue() {
    auto table = RefData();
    if (resp && table) FillSoulAttributes(*table, *resp);
}

void DragonSoulView1::OnFunction() {
    if (selectPanel) {
        selectPanel->gameObject().SetActive(true);
        selectPanel->Init(resp);
        return;
    }
    // The load can finish later, so the callback holds a Ref it can test instead of a bare this.
    Ref<DragonSoulView1> self(this);
    LoadPageDialog<DragonSoulSelectPanel>(*this, kPanelMount, DragonSoulSelectPanel::Template,
                                          panelLoading_, [self](Ref<DragonSoulSelectPanel> panel) {
                                              if (!self) return;
                                              self->selectPanel = panel;
                                              // Reads resp when the panel arrives, so a record
                                              // received during the loading is the one shown.
                                              panel->Init(self->resp);
                                          });
}

void RegisterDragonSoulView() {
    engine::ComponentTypes::RegisterOnce<DragonSoulView1>("DragonSoulView1");
    QXTriggerDelegate::Register<DragonSoulView1>("OnFunction", &DragonSoulView1::OnFunction);
    // Keeps a repeated call from registering the two message handlers again.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<DragonSoulView1, const std::string&>(
        "ComponentLoadFinish", &DragonSoulView1::ComponentLoadFinish);
    engine::Messages::Register<DragonSoulView1, const std::string&>(
        "ComponentCachePush", &DragonSoulView1::ComponentCachePush);
}

}  // namespace qx::features::gear
