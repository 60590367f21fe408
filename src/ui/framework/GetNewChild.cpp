/*
 * Lets the player name a child, either typed or drawn at random. _OnInit fills the widgets from
 * the child's record and puts the dialog on the general store's listener list; presses then arrive
 * in OnFunction by code. The name being edited lives in the input field alone: typing and DrawName
 * write it there, and confirming reads it from there. The dialog closes on confirm or when the
 * store reports a changed name attribute, and it must leave the store's list before it is
 * destroyed.
 */
#include "ui/framework/GetNewChild.h"

#include <exception>
#include <vector>

#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ChildrenRequest.h"
#include "requests/BattleRequests.h"
#include "state/tables/PlayerNameItemMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

namespace {

// An id without a behaviour in the table is passed over.
void EnableAt(IQXRefData& table, int id, bool enabled) {
    if (auto b = table.GetEngineElement<engine::Behaviour>(id, false)) b->set_enabled(enabled);
}

}  // namespace

void GetNewChildDialog::_OnInit() {
    PlayAnimOn();
    child_ = tips::DataAs<msg::QX8_GeneralResponse>(Data());
    auto table = RefData();
    // Without a record or table nothing is filled and no listener is added; listening_ stays
    // false, so the later StopListening does nothing.
    if (!child_ || !table) return;
    auto& t = *table;
    oldName = child_->get_Name().value_or(std::string());
    Ext::SetInputValue(t, kInput, oldName);
    const int32_t costItem = t.GetElement<int32_t>(kCostItem);
    if (auto cell = t.GetEngineElement<ItemData6>(kCostCell, false)) {
        cell->AddInvisiable(true, {});
        cell->SetItemId(costItem);
        cell->SetItemIcon(t.GetElement<int32_t>(kCostIcon));
        // The cell's number is what the bag holds and its requirement is the template's count:
        // with 3 in the bag and a cost of 1 it gets 3 and 1.
        cell->SetItemNum(ui::state::BagCount(costItem));
        cell->SetItemNumReq(t.GetElement<int32_t>(kCostCount));
    }
    // The flag keeps a second init from registering twice, and is set only when there was a store
    // to register with.
    if (!listening_)
        if (auto generals = ui::state::Generals()) {
            generals->Regist(this, false);
            listening_ = true;
        }
}

void GetNewChildDialog::OnFunction(int32_t code) {
    auto table = RefData();
    if (!table) return;
    // The delayed callbacks below hold this reference and test it, since the dialog may be gone
    // when they run.
    Ref<GetNewChildDialog> self(this);
    switch (code) {
        case 1: {
            // With no child there is nothing to rename, but the dialog still closes.
            if (child_) {
                RequestFactory::SendQX8_ChildrenRequest(kRenameType, child_->get_General_id(), 0, 0,
                                                        Ext::GetInputValue(*table, kInput),
                                                        nullptr);
            }
            OnClose();
            break;
        }
        case 2:
            EnableAt(*table, kDrawAnimation, true);
            // The animation plays for 0.3 seconds before DrawName switches it off and puts the
            // drawn name in.
            StartRoutineWaitForSeconds(kDrawTime, [self] {
                if (self) self->DrawName();
            });
            break;
        case 10:
            try {
                QXLoader::Load<engine::GameObject>(
                    kDescriptionPanel, QXLResType::TemplateUIComponent,
                    QXLoader::OnLoaded<engine::GameObject>(
                        [self](Ref<engine::GameObject> go, bool error) {
                            if (!go || error) return;
                            // The dialog went away during the load, so the panel has no parent to
                            // go under and would be left over in the scene.
                            if (!self) {
                                engine::Destroy(go);
                                return;
                            }
                            Ref<engine::Transform> panel(&go->transform());
                            TransformExtension::Default(panel,
                                                        Ref<engine::Transform>(&self->transform()));
                            // Only z is replaced; x and y stay as Default left them.
                            auto p = panel->localPosition();
                            panel->set_localPosition({p.x, p.y, kPanelZ});
                            auto t = self->RefData();
                            auto desc = go->GetComponent<ItemDescription>();
                            auto cell = t ? t->GetEngineElement<ItemData6>(kCostCell, false)
                                          : Ref<ItemData6>();
                            if (desc && cell) desc->Init(*cell);
                        }),
                    {}, 50, true);
            } catch (const std::exception& e) {
                XLogger::LogException(e);
            }
            break;
        default:
            break;
    }
}

void GetNewChildDialog::DrawName() {
    auto table = RefData();
    if (!table) return;
    EnableAt(*table, kDrawAnimation, false);
    // The value under kNameRowCount is passed as the end row, which is not included: 5 and 8 cover
    // rows 5, 6 and 7, and an end of 0 runs to the last row.
    RandomNameColumns columns;
    if (auto names = QXServices::Instance().GetService<IRandomNames>())
        columns = names->GetNames(table->GetElement<int32_t>(kFirstNameRow),
                                  table->GetElement<int32_t>(kNameRowCount));
    // One part of each column, drawn in column order from the engine's random source.
    std::string name = PlayerNameItemMgr::Draw(columns.first);
    name += PlayerNameItemMgr::Draw(columns.second);
    name += PlayerNameItemMgr::Draw(columns.third);
    // Replaces whatever was typed; nothing is sent until the player confirms.
    Ext::SetInputValue(*table, kInput, name);
}

// An input submitted empty gets the name in the child's record back.
void GetNewChildDialog::OnSubmit() {
    auto table = RefData();
    if (!table || !child_) return;
    if (Ext::GetInputValue(*table, kInput).empty())
        Ext::SetInputValue(*table, kInput, child_->get_Name().value_or(std::string()));
}

void GetNewChildDialog::UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue&,
                                               int32_t, int32_t attribute, AttributeValueType) {
    if (attribute != kNameAttribute) return;
    // A value that is not text leaves oldName as it was, and the dialog closes all the same.
    if (const auto* name = std::get_if<std::string>(&value)) oldName = *name;
    // The dialog is gone from the store's list before it closes, so one report closes it once.
    StopListening();
    OnClose();
}

// May be called repeatedly: a name report calls it and _OnDestroy calls it again, when the cleared
// flag makes it return at once.
void GetNewChildDialog::StopListening() {
    if (!listening_) return;
    listening_ = false;
    if (auto generals = ui::state::Generals()) generals->Unregist(this);
}

void GetNewChildDialog::_OnDestroy() {
    // Covers the ways of closing that bring no name report; the store was given this object's
    // address and must not keep it past destruction.
    StopListening();
    AbstractDialogView::_OnDestroy();
}

void RegisterGetNewChildComponents() {
    engine::ComponentTypes::Register<GetNewChildDialog>("GetNewChildDialog");
    QXTriggerDelegate::Register<GetNewChildDialog>("OnFunction", &GetNewChildDialog::OnFunction);
    QXTriggerDelegate::Register<GetNewChildDialog>("OnSubmit", &GetNewChildDialog::OnSubmit);
    QXTriggerDelegate::Register<GetNewChildDialog>("OnClose", &GetNewChildDialog::OnClose);
}

}  // namespace qx
