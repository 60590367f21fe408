/*
 * Drives a tabbed host that keeps one current map id and passes it to the page on show. The id is
 * set by a goto message or by the step buttons, then goes out two ways: showMap redraws the name
 * and the step marks, and ReadyFinish messages the page, which asks for its data. Pages find their
 * host by climbing the object tree with Above and put their costs on the host's frame through
 * AddCost and RemoveCost. Each cost added has to be removed by its page, because the bar belongs
 * to the host and outlives a tab change.
 */
#include "features/army/recruit/GeneralInteractiveView.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/session/SessionTexts.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"

namespace qx::features::army {

namespace {
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using Ext = QXRefDataExtension;

// A cost with an item detail is counted from the bag, any other as a player attribute. AddCost and
// RemoveCost both ask here, so a cost is taken off under the same kind it was put on with.
QXUIBackground::AttributeType KindOf(const com::tolvo::messages::QX8_ResourceResponse& cost) {
    return cost.get_ItemDetail() ? QXUIBackground::AttributeType::BagItem
                                 : QXUIBackground::AttributeType::PlayerAttribute;
}

// On text that is no 32-bit number `out` keeps its old value, and callers rely on the returned
// flag.
bool ParseInt(std::string_view text, int32_t& out) {
    const auto value = session::ParseInt32Text(text);
    if (value) out = *value;
    return value.has_value();
}
}  // namespace

// The value must hold exactly an int32_t or a std::string, since any_cast does no conversion; a
// long or a char pointer is refused. "12" and 12 both give 12.
bool ReadDungeonArgument(const std::any& value, int32_t& out) {
    if (const auto* i = std::any_cast<int32_t>(&value)) {
        out = *i;
        return true;
    }
    if (const auto* s = std::any_cast<std::string>(&value)) return ParseInt(*s, out);
    return false;
}

Ref<Transform> GeneralInteractiveView::ItemParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kItemParent) : Ref<Transform>{};
}

Ref<Transform> GeneralInteractiveView::ComponetParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kComponentParent) : Ref<Transform>{};
}

void GeneralInteractiveView::NavigationItemPostProcess() {
    NameTabsByFunction();
    if (auto at = ItemParent())
        if (auto table = at->gameObject().GetComponent<widgets::Table>()) table->Reposition();
}

void GeneralInteractiveView::ReadyFinish(const Ref<GameObject>& subComponent) {
    // The id travels as an int32_t inside the any, one of the two forms ReadDungeonArgument
    // accepts. A page without a handler for the message is no error.
    if (subComponent)
        subComponent->SendMessage(ComponentLoadFinish, std::any(CurrentDungeonId),
                                  engine::SendMessageOptions::DontRequireReceiver);
}

void GeneralInteractiveView::HandleGotoMsg(const std::string& msg) {
    // The text "0" asks for the player's current map, "12" for map 12. Text that is no number
    // leaves the present map and its labels alone.
    int32_t id = 0;
    if (!ParseInt(msg, id)) return;
    CurrentDungeonId = id != 0 ? id : PlayerMgr::Instance().GetCurrentMultiDungeonId();
    showMap();
}

void GeneralInteractiveView::HandleGotoExtraEvent(int32_t extraId) {
    // Only the key: the tab's first show loads the page.
    components.try_emplace(extraId, Ref<GameObject>{});
}

void GeneralInteractiveView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    NavigationView::OnLoadedBackgroundComp(std::move(background));
    if (auto table = RefData()) Ext::SetText(*table, kMapName, MapName());
}

void GeneralInteractiveView::OnFunction(int32_t code) {
    if (code != kPrevCode && code != kNextCode) return;
    auto& player = PlayerMgr::Instance();
    // The step is taken from the map on show, not from the player's own map, and -1 means there is
    // no map that way.
    const int32_t to = code == kNextCode ? player.GetNextMultiDungeonId(CurrentDungeonId)
                                         : player.GetPrevMultiDungeonId(CurrentDungeonId);
    if (to == -1) return;
    // The new id is stored first because ReadyFinish and showMap both read it; in the other order
    // the page would load the old map.
    CurrentDungeonId = to;
    if (currentShowItem) ReadyFinish(currentShowItem);
    showMap();
}

std::string GeneralInteractiveView::MapName() const {
    // An id without a name gives an empty text, so the label is cleared rather than left with the
    // previous map's name.
    const auto* name = ConstDict::Instance().GetStringDictValue(MapNames, CurrentDungeonId);
    return name ? *name : std::string();
}

void GeneralInteractiveView::showMap() {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kMapName, MapName());
    Utils::CheckPassMultipleDungeonCity(table.Get(), CurrentDungeonId, kPrevMap, kNextMap);
}

void GeneralInteractiveView::AddCost(const Cost& cost) {
    if (!cost) return;
    // The frame is loaded separately and may be missing or of another kind; the cast then gives
    // null and the cost is not shown.
    if (auto frame = dynamic_cast<QXUIBackground*>(backgroundComp.Get()))
        frame->AddRightAttribute(KindOf(*cost), cost);
}

void GeneralInteractiveView::RemoveCost(const Cost& cost) {
    if (!cost) return;
    if (auto frame = dynamic_cast<QXUIBackground*>(backgroundComp.Get()))
        frame->RemoveRightAttribute(KindOf(*cost), cost);
}

Ref<GameObject> GeneralInteractiveView::GetCostItem(const Cost& cost) {
    if (!cost) return {};
    auto frame = dynamic_cast<QXUIBackground*>(backgroundComp.Get());
    return frame ? frame->GetRightAttributeItem(cost) : Ref<GameObject>{};
}

Ref<GeneralInteractiveView> GeneralInteractiveView::Above(GameObject& go) {
    // The search starts at the object itself, so a host passed in finds itself. Page code has to
    // cope with an empty result when it stands outside a host.
    for (auto* t = &go.transform(); t; t = t->parent().Get())
        if (auto view = t->gameObject().GetComponent<GeneralInteractiveView>()) return view;
    return {};
}

void RegisterRecruitHost() {
    engine::ComponentTypes::RegisterOnce<GeneralInteractiveView>("GeneralInteractiveView");
    QXTriggerDelegate::Register<GeneralInteractiveView>("OnFunction",
                                                        &GeneralInteractiveView::OnFunction);
    QXTriggerDelegate::Register<GeneralInteractiveView>("OnClose",
                                                        &GeneralInteractiveView::OnClose);
}

}  // namespace qx::features::army
