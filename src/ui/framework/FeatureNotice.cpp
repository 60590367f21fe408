/*
 * Fills the dialog for an upcoming feature from the record the queued item carries, and registers
 * the view with its close trigger. The record's award list decides the layout: without one the
 * description stands alone, with one the award panel shows the text and a grid of cells. The icon
 * loads last and asynchronously, and its arrival starts a tween group.
 */
#include "ui/framework/FeatureNotice.h"

#include <memory>

#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "staterecords/Client_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "uirecords/FeatureNoticeItem.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

namespace {

void Show(IQXRefData& t, int id, bool show) {
    if (auto go = t.GetEngineElementSceneObject(id)) go->SetActive(show);
}

}  // namespace

// The opening animation starts before the record is checked, so a missing record or element table
// leaves the dialog open with its prefab content.
void FeatureNoticeView::_OnInit() {
    PlayAnimOn();
    auto row = tips::DataAs<msg::FeatureNoticeItem>(Data());
    auto table = RefData();
    if (!row || !table) return;
    auto& t = *table;
    const auto& items = row->get_Items();
    Show(t, kDescription, !items);
    Ext::SetText(t, kTitle, row->get_Title().value_or(std::string()));
    Ext::SetText(t, kCondition, row->get_Condition().value_or(std::string()));
    Ext::SetText(t, kDescription, row->get_Description().value_or(std::string()));
    // The test is for a null list, not an empty one: a list with no entries still shows the panel,
    // with no cells.
    Show(t, kAwardPanel, static_cast<bool>(items));
    if (items) {
        Ext::SetText(t, kAwardPanel, row->get_Description().value_or(std::string()));
        using Award = std::shared_ptr<msg::Client_ResourceResponse>;
        Ext::UpdateListPoolUnitRef<ItemData6, Award>(
            *this, kAwards, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells_, *items,
            [](Ref<ItemData6> cell, const Award& award) {
                if (!cell) return;
                cell->SetScale(kCellScale);
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetResponse(award);
                cell->SetClickEvent([](ItemData6* c) {
                    if (!c) return;
                    if (auto tips = QXServices::Instance().GetService<IItemTips>())
                        tips->ShowItemTip(*c, 0);
                });
            });
    }
    // The texture may arrive after the dialog has closed, so the callback holds a Ref and tests it
    // before touching the view.
    Ref<FeatureNoticeView> self(this);
    Ext::SetTexture(t, kIcon, row->get_Icon(), static_cast<QXLResType>(row->get_ResType()),
                    Ext::OnFinish([self] {
                        if (!self) return;
                        if (auto table = self->RefData()) tips::PlayGroup(*table, kIconShown, true);
                    }),
                    kIconPriority);
}

void RegisterFeatureNoticeComponents() {
    engine::ComponentTypes::Register<FeatureNoticeView>("FeatureNoticeView");
    QXTriggerDelegate::Register<FeatureNoticeView>("OnClose", &FeatureNoticeView::OnClose);
}

}  // namespace qx
