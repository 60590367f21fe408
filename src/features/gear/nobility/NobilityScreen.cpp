/*
 * Runs a standalone rank screen together with its pop-up list of badges. On start the screen hides
 * what has no data yet, loads a model and asks for the rank info; answers come in through _OnInit,
 * where the response type decides whether the rank columns, the salary button or the badge panel
 * is redrawn. Button codes reach OnFunction, which leads to further requests rather than drawing
 * anything itself. The panel shares its row list between Init and UpdateData, and its closing_
 * flag lets a Show during the closing animation win over the pending hide.
 */
#include "features/gear/nobility/NobilityScreen.h"

#include <exception>
#include <utility>

#include "engine/ComponentTypes.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "protocol/QX8_NobilityBadgeResponse.h"
#include "protocol/QX8_NobilityResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXNavigation.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

// Walks depth first: the object itself, then each child's whole subtree.
void SetLayerDeep(Transform& t, int layer) {
    t.gameObject().set_layer(layer);
    for (const auto& child : t.children())
        if (child) SetLayerDeep(*child, layer);
}
}  // namespace

// ---- the badge list panel

void NobilityListPanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // Row 11 is only the template the badge rows are copied from, so it must not show as a row
    // itself.
    if (auto table = RefData()) Ext::SetVisiable(*table, kRow, false);
}

void NobilityListPanel::Init(const std::vector<BadgePtr>& badgeList) {
    auto table = RefData();
    if (!table) return;
    // Null badges are dropped before the rows are built: three entries with a null in the middle
    // give two rows, not a blank one.
    std::vector<BadgePtr> list;
    for (const auto& b : badgeList)
        if (b) list.push_back(b);
    Ref<NobilityListPanel> self(this);
    QXRefList::UpdateListRef<SignetItem, BadgePtr>(
        *table, kRows, kRow, signetItems, list,
        QXRefList::SetMethod<SignetItem, BadgePtr>([self](Ref<SignetItem> row, const BadgePtr& b) {
            if (self) self->BindData(std::move(row), b);
        }));
    QXRefLayout::Reposition(*table, kRows);
}

void NobilityListPanel::BindData(const Ref<SignetItem>& item, const BadgePtr& data) {
    if (!item) return;
    // The callback is tied to this panel's Token and does not care which row was clicked: a click
    // on any of them closes the panel.
    item->CallBack =
        Callback<void(SignetItem&)>(Token(), [this](SignetItem& row) { ItemClick(row); });
    item->Init(data);
}

void NobilityListPanel::ItemClick(SignetItem&) { Hide(); }

void NobilityListPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    // A closing cut short could leave the flag set; clearing it keeps a fresh opening from being
    // taken for a panel still on its way out.
    closing_ = false;
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing, true);
}

void NobilityListPanel::Show() {
    if (!gameObject().activeSelf()) {
        // Activation leads to _OnEable, which plays the opening, so this branch returns without
        // playing it a second time.
        gameObject().SetActive(true);
        return;
    }
    // A panel that is open and not closing is left alone, so its opening does not replay.
    if (!closing_) return;
    // Shown again before the closing ended: it stays.
    closing_ = false;
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing, true);
}

void NobilityListPanel::Hide() {
    // Set before the animation starts, because the end callback hides the panel only while the
    // flag still holds.
    closing_ = true;
    PlayClosing(
        *this, kPanelClosing,
        [](NobilityListPanel& panel) {
            // Show or _OnEable may have cleared the flag while the animation ran; the panel then
            // stays active.
            if (!panel.closing_) return;
            panel.closing_ = false;
            panel.gameObject().SetActive(false);
        },
        true);
}

// Redraws the first row whose badge has the same id and stops there. A badge without a row is
// ignored; no row is added for it.
void NobilityListPanel::UpdateData(const BadgePtr& badge) {
    if (!badge) return;
    for (auto& row : signetItems)
        if (row && row->NobilityBadgeResponse &&
            row->NobilityBadgeResponse->get_Badge_id() == badge->get_Badge_id()) {
            row->Init(badge);
            return;
        }
}

// ---- the screen

void NobilityView::_OnStart() {
    QXSceneViewer::_OnStart();
    loadModel();
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kPanel, false);
        Ext::SetVisiable(*table, kSalaryCell, false);
        HidePictures(*table);
    }
    // Sent after the panel, the salary template and the pictures are hidden, so the answer draws
    // onto a prepared screen.
    RequestFactory::Send_QX8_NobilityRequest(kInfo, 0);
}

// With the component present, Show also handles a panel that is still closing; without it, only
// the element's visibility can be set.
void NobilityView::showPanel(IQXRefData& table) {
    if (auto panel = Panel())
        panel->Show();
    else
        Ext::SetVisiable(table, kPanel, true);
}

void NobilityView::loadModel() {
    Ref<NobilityView> self(this);
    try {
        QXLoader::Load<GameObject>(
            kModelTemplate, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<GameObject>([self](const Ref<GameObject>& go, bool error) {
                if (error || !go) return;
                // The load may finish after the screen is gone or already has a model. Nobody
                // would own this object then, so it is destroyed here.
                if (!self || self->_model) {
                    engine::Destroy(Ref<engine::Object>(go));
                    return;
                }
                self->_model = go;
                // With false the model keeps its local placement, now relative to the screen. A
                // layer is not inherited from the parent, so the whole model tree is set to the
                // screen's layer next.
                go->transform().SetParent(&self->transform(), false);
                SetLayerDeep(go->transform(), self->gameObject().layer());
            }),
            {}, QXLoader::DefaultPrority, true, false);
    } catch (const std::exception& e) {
        // A failed load is logged and goes no further: the screen carries on without a model.
        XLogger::LogException(e);
    }
}

void NobilityView::UINavigationComponent(UINavigation& navigation) {
    QXSceneViewer::UINavigationComponent(navigation);
    navigation.InitNavigationButton(kTabGroup, kActiveTab);
    navigation.Offset(0, kBarOffsetY, 0);
    // The bar's buttons carry no caption of their own: each shows its function's name.
    for (auto& item : navigation.menuItems) {
        if (!item || !item->gameObject().activeSelf()) continue;
        auto own = item->RefData();
        // A function without a name gives an empty caption rather than keeping the old one.
        const auto& function = item->QXThriftData();
        if (own && function && own->Exist(kTabName))
            Ext::SetText(*own, kTabName, function->get_FuncName().value_or(""));
    }
}

Ref<NobilityListPanel> NobilityView::Panel() {
    // The panel is looked up on each call instead of being stored; without a table the result is
    // an empty reference, which callers test.
    auto table = RefData();
    return table ? table->ProbeEngineElement<NobilityListPanel>(kPanel) : Ref<NobilityListPanel>{};
}

void NobilityView::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    resp = data;
    const auto& ranks = data->get_NobilityList();
    // A named empty list, so that the reference below can bind to either list without copying the
    // ranks.
    const RankList none;
    const RankList& list = ranks ? *ranks : none;
    auto drawRanks = [&] {
        FillNobilityData(list, 0);
        FillNobilityData(list, 1);
    };
    switch (data->get_RespType()) {
        case kInfo:
            drawRanks();
            SalaryState(data->get_AwardState());
            return;
        case kUpgrade:
            drawRanks();
            return;
        case kSalary:
            SalaryState(data->get_AwardState());
            return;
        case kBadgeList:
            showPanel(*table);
            // The list rebuilds the rows; an answer without one leaves the rows as they were.
            if (const auto& badges = data->get_BadgeList())
                if (auto panel = Panel()) panel->Init(*badges);
            return;
        case kBadgeAction:
            showPanel(*table);
            if (auto panel = Panel()) panel->UpdateData(data->get_BadgeResponse());
            // Ranks are optional in this answer. Without them the columns keep what they show.
            if (ranks) drawRanks();
            return;
        case kBadgeWorn:
            showPanel(*table);
            // Unlike the full badge list, this refreshes rows one by one by badge id and never
            // rebuilds them.
            if (const auto& badges = data->get_BadgeList())
                if (auto panel = Panel())
                    for (const auto& b : *badges) panel->UpdateData(b);
            if (ranks) drawRanks();
            return;
        default:
            return;
    }
}

// Upgrade checks the held costs before it sends; codes 101 and 102 send at once, and unknown codes
// do nothing.
void NobilityView::OnFunction(int32_t code) {
    switch (code) {
        case 100:
            Upgrade();
            return;
        case 101:
            RequestFactory::Send_QX8_NobilityRequest(kSalary, 0);
            return;
        case 102:
            RequestFactory::Send_QX8_NobilityRequest(kBadgeList, 0);
            return;
        default:
            return;
    }
}

void RegisterNobilityScreen() {
    // These names are plain strings, so renaming a class or method in code does not change them.
    engine::ComponentTypes::RegisterOnce<NobilityView>("NobilityView");
    engine::ComponentTypes::RegisterOnce<NobilityListPanel>("NobilityListPanel");
    QXTriggerDelegate::Register<NobilityView>("OnFunction", &NobilityView::OnFunction);
    QXTriggerDelegate::Register<NobilityListPanel>("Hide", &NobilityListPanel::Hide);
}

}  // namespace qx::features::gear
