/*
 * Fills the places named in the screen's reference table with a background and a bag panel, and
 * tells the base navigation where tab items and pages belong. When a tab is shown, the goto
 * command it carries yields a page id, and that id selects what the bag lists. The bag is driven
 * through static calls, so the view keeps no pointer to it.
 */
#include "features/generals/godhead/GodheadWeaponView.h"

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/toolkit/QXNavigation.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

void GodheadWeaponView::_OnStart() {
    NavigationView::_OnStart();
    // The bag beside the pages, one for the screen.
    auto table = RefData();
    // An existing bag instance is left in place, so starting the view again does not load a second
    // one.
    if (!table || !table->Exist(kBagParent) || GodheadBagPanel::Instance()) return;
    Utils::LoadComponent<GodheadBagPanel>(GodheadBagPanel::TemplateId,
                                          table->GetEngineElementTransform(kBagParent),
                                          [](engine::Ref<GodheadBagPanel>) {});
}

void GodheadWeaponView::Load3DModelBackGround() {
    auto table = RefData();
    if (!table || !table->Exist(kBackgroundParent)) return;
    Utils::LoadComponent<engine::GameObject>(kBackground,
                                             table->GetEngineElementTransform(kBackgroundParent),
                                             [](engine::Ref<engine::GameObject>) {});
}

engine::Ref<engine::Transform> GodheadWeaponView::ItemParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kItemParent) : engine::Ref<engine::Transform>{};
}

engine::Ref<engine::Transform> GodheadWeaponView::ComponetParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kPageParent) : engine::Ref<engine::Transform>{};
}

void GodheadWeaponView::HandleGotoExtraEvent(int32_t extraId) {
    // An entry already present is kept, since writing null over it would lose the page it holds.
    if (!components.contains(extraId)) components[extraId] = nullptr;
}

void GodheadWeaponView::ShowSubComponent(UINavigationItem& obj) {
    NavigationView::ShowSubComponent(obj);
    if (!obj.Data || !obj.Data->get_Cmd()) return;
    auto list = scenegoto::ReadList(*obj.Data->get_Cmd());
    const auto* first = scenegoto::CommandAt(list, 0);
    auto types = ConstDict::Instance().GetI32Dict(kTypes);
    if (!first || !types) return;
    const int32_t page = first->get_ExtraId();
    auto it = types->find(page);
    // A page the dictionary does not list leaves the bag's filter and current type as the previous
    // tab set them; both change together or not at all.
    if (it == types->end()) return;
    GodheadBagPanel::SetFiltrateType(page);
    GodheadBagPanel::SetCurrentType(it->second);
}

void RegisterGodheadWeaponView() {
    engine::ComponentTypes::RegisterOnce<GodheadWeaponView>("GodheadWeaponView");
}

}  // namespace qx::features::generals
