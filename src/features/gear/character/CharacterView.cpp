/*
 * Hosts the character screen's tab pages together with what they share: the 3D model, the tab
 * strip and the costs shown in the frame. The model loads asynchronously and is moved out of the
 * way or back rather than switched off. A low memory signal drops the loaded pages, but only while
 * the view sits in the cache. CharacterPageCosts links a page to the view: it finds the view among
 * the page's parents, adds the costs configured for the page's id, and later removes the same
 * ones.
 */
#include "features/gear/character/CharacterView.h"

#include <exception>
#include <string>

#include "app/probes/QXMemoryMonitor.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using engine::GameObject;
using engine::Ref;
using engine::Transform;

// A layer set on one object does not carry over to its children, so the whole tree is walked;
// empty child references are skipped.
void SetLayerDeep(Transform& t, int layer) {
    t.gameObject().set_layer(layer);
    for (const auto& child : t.children())
        if (child) SetLayerDeep(*child, layer);
}

// AddCost and RemoveCost both take the kind from here, so a cost is removed under the same kind it
// was added with.
QXUIBackground::AttributeType KindOf(const com::tolvo::messages::QX8_ResourceResponse& cost) {
    return cost.get_ItemDetail() ? QXUIBackground::AttributeType::BagItem
                                 : QXUIBackground::AttributeType::PlayerAttribute;
}
}  // namespace

void CharacterView::_OnStart() {
    NavigationView::_OnStart();
    // The flag keeps the view to one subscription and tells _OnDestroy whether there is one to
    // remove.
    if (!subscribed_) {
        QXSimpleSignals::Instance().Add(this, std::type_index(typeid(QXGCMemLevel)));
        subscribed_ = true;
    }
}

void CharacterView::_OnDestroy() {
    if (subscribed_ && QXSimpleSignals::HasInstance())
        QXSimpleSignals::Instance().Remove(this, std::type_index(typeid(QXGCMemLevel)));
    subscribed_ = false;
    NavigationView::_OnDestroy();
}

void CharacterView::_OnCachePop() {
    NavigationView::_OnCachePop();
    auto table = RefData();
    if (!table) return;
    if (auto panel = table->GetEngineElement<widgets::Panel>(kScroll)) {
        // A spring still running would go on pulling the strip towards its old target after the
        // reset below.
        if (auto spring = widgets::SpringPanel::Running(panel->gameObject()))
            spring->set_enabled(false);
        // Back to the strip's start: the content offset, not the panel's place on the screen.
        panel->MoveContent(engine::Vector3(panel->clipOffset.x, panel->clipOffset.y, 0));
    }
}

void CharacterView::_OnForceground(bool topViewerIsfullScreen) {
    NavigationView::_OnForceground(topViewerIsfullScreen);
    // Laid out at once for the tabs already there, and once more after kRelayoutDelay. The delayed
    // action tests its reference first, because the view may be destroyed in the meantime.
    relayoutTabs();
    // Tabs that finished loading meanwhile join the row.
    Ref<CharacterView> self(this);
    KeepGotoRoutine(QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                               [self] {
                                                                   if (self) self->relayoutTabs();
                                                               }),
                                          kRelayoutDelay, this));
}

void CharacterView::relayoutTabs() {
    if (auto table = RefData()) QXRefLayout::RepositionAll(*table, kItemParent, true, true);
}

// try_emplace leaves an existing entry alone, so a page that is already loaded keeps its object.
void CharacterView::HandleGotoExtraEvent(int32_t extraId) {
    // Only the key: the tab's press loads the page.
    components.try_emplace(extraId, Ref<GameObject>{});
}

// Scrolls the nearest panel above the object until the object lies within its clip area. Without
// an object, a panel that clips or a widget there is nothing to scroll, and onFinish runs at once,
// so a caller waiting for it can go on.
void CharacterView::OnFocus(Ref<GameObject> uObj, std::function<void()> onFinish, float duration) {
    if (!uObj) {
        if (onFinish) onFinish();
        return;
    }
    Ref<widgets::Panel> panel;
    for (auto* t = uObj->transform().parent().Get(); t && !panel; t = t->parent().Get())
        panel = t->gameObject().GetComponent<widgets::Panel>();
    auto target = uObj->GetComponent<widgets::Widget>();
    if (!panel || !target || !panel->clips()) {
        if (onFinish) onFinish();
        return;
    }
    constexpr float kBorder = 1;
    auto bounds = widgets::CalculateRelativeWidgetBounds(panel->transform(), *target);
    // The offset is what the panel must move to bring the bounds, widened by kBorder on each side,
    // into view. A panel at x -100 with an offset of -60 springs to -160.
    const auto offset = panel->CalculateConstrainOffset(
        engine::Vector2(bounds.min.x - kBorder, bounds.min.y - kBorder),
        engine::Vector2(bounds.max.x + kBorder, bounds.max.y + kBorder));
    const auto at = panel->transform().localPosition();
    // The duration is not used as a time: it only decides, by being above 0.1, the last argument.
    auto spring = widgets::SpringPanel::Begin(panel->gameObject(),
                                              engine::Vector3(at.x + offset.x, at.y + offset.y, 0),
                                              12, duration > 0.1f);
    if (spring) spring->onFinished = std::move(onFinish);
}

void CharacterView::Load3DModel() {
    Ref<CharacterView> self(this);
    try {
        QXLoader::Load<GameObject>(
            kModelTemplate, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<GameObject>([self](const Ref<GameObject>& go, bool error) {
                if (error || !go) return;
                // The view may be gone by the time the load ends. Nothing else would then own the
                // new object, so it is destroyed here.
                if (!self) {
                    engine::Destroy(Ref<engine::Object>(go));
                    return;
                }
                self->_model = go;
                auto table = self->RefData();
                auto mount =
                    table ? table->ProbeEngineElement<Transform>(kModelMount) : Ref<Transform>{};
                // Without a mount element the model hangs directly under the view. It takes its
                // parent's layer in either case.
                auto& parent = mount ? *mount : self->transform();
                go->transform().SetParent(&parent, false);
                SetLayerDeep(go->transform(), parent.gameObject().layer());
            }),
            {}, LoadPrority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

Ref<Transform> CharacterView::ItemParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kItemParent) : Ref<Transform>{};
}

Ref<Transform> CharacterView::ComponetParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kComponentParent) : Ref<Transform>{};
}

void CharacterView::NavigationItemPostProcess() { NameTabsByFunction(); }

void CharacterView::ReadyFinish(const Ref<GameObject>& subComponent) {
    CharacterModelActive(true);
    NavigationView::ReadyFinish(subComponent);
}

void CharacterView::OnHandleSignal(const std::any& arg) {
    const auto* level = std::any_cast<QXGCMemLevel>(&arg);
    // A view in use keeps its pages. For a cached one, currentShowItem is cleared along with them,
    // so that it does not point at a destroyed page.
    if (!level || *level != QXGCMemLevel::GC_Low || !IsInCache) return;
    DestoryComponents();
    currentShowItem = {};
}

// Shows or hides the model by world position alone: the origin when active, kParked on all three
// axes otherwise. The object itself stays active.
void CharacterView::CharacterModelActive(bool isActive) {
    if (!_model) return;
    _model->transform().set_position(isActive ? engine::Vector3(0, 0, 0)
                                              : engine::Vector3(kParked, kParked, kParked));
}

// Returns 0 for an object that is not one of the view's pages; CharacterPageCosts::Show relies on
// this to add nothing.
int32_t CharacterView::GetSubComponentId(const GameObject& subGo) const {
    auto it = componentIds.find(subGo.GetInstanceID());
    return it == componentIds.end() ? 0 : it->second;
}

void CharacterView::AddCost(const Cost& conditionList) {
    if (!conditionList) return;
    if (auto frame = dynamic_cast<QXUIBackground*>(backgroundComp.Get()))
        frame->AddRightAttribute(KindOf(*conditionList), conditionList);
}

void CharacterView::RemoveCost(const Cost& conditionList) {
    if (!conditionList) return;
    if (auto frame = dynamic_cast<QXUIBackground*>(backgroundComp.Get()))
        frame->RemoveRightAttribute(KindOf(*conditionList), conditionList);
}

// The search starts at the object itself and goes up, so the nearest view wins; the result is
// empty when there is none.
Ref<CharacterView> CharacterView::Above(GameObject& go) {
    for (auto* t = &go.transform(); t; t = t->parent().Get())
        if (auto view = t->gameObject().GetComponent<CharacterView>()) return view;
    return {};
}

void CharacterPageCosts::Show(GameObject& page) {
    // Clearing first keeps a second Show, even for another page, from stacking its costs on the
    // earlier ones.
    Hide();
    host_ = CharacterView::Above(page);
    if (!host_) return;
    const int32_t id = host_->GetSubComponentId(page);
    if (id == 0) return;
    // The list is kept so that Hide removes exactly the costs added here, without reading the
    // configuration again.
    shown_ = Utils::GetCostConfig(id);
    for (const auto& cost : shown_) host_->AddCost(cost);
}

// Can be called repeatedly or without a Show before it: the list and the host are emptied, so a
// further call removes nothing.
void CharacterPageCosts::Hide() {
    if (host_)
        for (const auto& cost : shown_) host_->RemoveCost(cost);
    shown_.clear();
    host_ = {};
}

void RegisterCharacterView() {
    engine::ComponentTypes::RegisterOnce<CharacterView>("CharacterView");
    QXTriggerDelegate::Register<CharacterView>("OnClose", &CharacterView::OnClose);
}

}  // namespace qx::features::gear
