/*
 * Queues, fills and answers the dialog that shows what a use gives and costs, and mounts an item
 * description panel inside a tip. Open sends the response through DialogMgr, and _OnInit reads it
 * back from Data(), widens the body and binds one list of rows per side. The item cells arrive by
 * callback, each going into its own row. A click on a cost cell queues the tip under 79992, and
 * OnFunction sends the request built from the stored response.
 */
#include "ui/framework/CommonDialogsItem.h"

#include <charconv>
#include <string>

#include "base/Format.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_AlmightyRequest.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

using Ext = QXRefDataExtension;
using ResourcePtr = std::shared_ptr<msg::QX8_ResourceResponse>;

// Ids given to AddInvisiable for a gain cell. 8 is missing here but present in the cost list,
// because the gain branch still reads element 8 of the cell to fill the row's label.
const std::vector<int32_t> kGainHidden = {4, 5, 6, 7, 9, 15, 16, 23};
const std::vector<int32_t> kCostHidden = {4, 5, 7, 6, 8, 9, 15, 16, 11, 16};

// The decimal value of the text; 0 for a text that holds none.
int64_t Decimal(const std::string& text) {
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be a number: "12" gives 12, while "12a", " 12", an empty text and a
    // value beyond 64 bits all give 0.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() ? v : 0;
}

}  // namespace

void AlmightyDialogView::Open(std::shared_ptr<msg::QX8_AlmightyResponse> record) {
    DialogMgr::Instance().OpenAlmightyDialog(std::move(record));
}

void AlmightyDialogView::_OnInit() {
    PlayAnimOn();
    // A record of another type casts to null. The dialog then stays unfilled, and the use button
    // closes it without sending a request.
    responseData =
        Data() ? std::dynamic_pointer_cast<msg::QX8_AlmightyResponse>(Data()->data) : nullptr;
    auto ref = RefData();
    if (!responseData || !ref) return;
    auto& t = *ref;
    const auto& gains = responseData->get_ResourceList();
    const auto& costs = responseData->get_UseResourceList();
    size_t n = gains ? gains->size() : 0;
    if (costs) n = std::max(n, costs->size());
    if (auto widget = t.GetEngineElement<widgets::Widget>(kBody, false)) {
        // The longer list sets the growth: 3 gains and 5 costs add 5 * 65 = 325 to the present
        // width. The collider takes the same width, so the two stay aligned.
        const int width = widget->width() + kWidthPerEntry * static_cast<int>(n);
        widget->set_width(width);
        if (auto box = widget->gameObject().GetComponent<widgets::BoxCollider>())
            box->size = engine::Vector2(static_cast<float>(width), kColliderHeight);
    }
    Ext::SetText(t, kName, responseData->get_Name().value_or(std::string()));

    // The callbacks below hold this handle and test it before use, since the dialog may be gone
    // when a cell arrives.
    engine::Ref<AlmightyDialogView> self(this);
    auto bind = [&](int32_t list, const std::shared_ptr<std::vector<ResourcePtr>>& resources,
                    std::vector<engine::Ref<QXRefData>>& rows, bool gain) {
        rows.clear();
        // A missing list becomes an empty one, so the list is still updated, with no entries.
        const std::vector<ResourcePtr> entries =
            resources ? *resources : std::vector<ResourcePtr>{};
        QXRefList::UpdateListRef<QXRefData, ResourcePtr>(
            t, list, kRow, rows, entries,
            [self, list, gain](engine::Ref<QXRefData> row, const ResourcePtr& resource) {
                if (!self || !row || !resource) return;
                engine::Ref<QXRefData> rowRef = row;
                QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, ResourcePtr>(
                    *self, list, ItemData6::TemplateId, QXLResType::TemplateUIComponent, resource,
                    [self, rowRef, list, gain](engine::Ref<ItemData6> cell, ResourcePtr r) {
                        if (!self || !rowRef || !cell) return;
                        cell->transform().SetParent(&rowRef->transform(), false);
                        auto table = self->RefData();
                        if (gain) {
                            cell->AddInvisiable(kGainHidden);
                            cell->SetResponse(r);
                            if (auto cellTable = cell->RefData()) {
                                // This has to follow SetResponse, which receives the resource the
                                // cell shows. The text moves to the row's label and is then
                                // blanked in the cell, so it does not appear twice.
                                Ext::SetText(*rowRef, kRowText, Ext::GetText(*cellTable, 8));
                                Ext::SetText(*cellTable, 8, std::string());
                            }
                        } else {
                            cell->AddInvisiable(kCostHidden);
                            cell->SetResponse(r);
                            cell->ShowExpandStrTag(false);
                            // With ExpandStr "12" and Num 5 the row reads 12/5 in green; an
                            // ExpandStr that is no number reads 0/5.
                            Ext::SetText(
                                *rowRef, kRowText,
                                Format("[00ff00]{0}/{1}[-]",
                                       Decimal(r->get_ExpandStr().value_or("")), r->get_Num()));
                            // The handler holds its own pointer to the resource, which keeps it
                            // alive for as long as the cell can be clicked.
                            cell->SetClickEvent([r](ItemData6*) {
                                DialogMgr::Instance().SetItemData(r, ItemTipComponentId, 0);
                            });
                        }
                        // Cells arrive one by one, so the list is laid out again after each.
                        if (table) QXRefLayout::Reposition(*table, list, true, true);
                    });
            },
            nullptr, nullptr, false);
    };
    bind(kGains, gains, gainRows_, true);
    bind(kCosts, costs, costRows_, false);
}

void AlmightyDialogView::OnFunction(int32_t code) {
    if (code != kUse) return;
    if (responseData) {
        RequestFactory::SendQX8_AlmightyRequest(0, responseData->get_General_id(),
                                                responseData->get_UseType());
    }
    // Closes at once, without waiting for an answer to the request.
    OnClose();
}

// ---- item description tip

void ItemDescriptionTip::_OnInit() {
    PlayAnimOn();
    auto data = Data() ? Data()->data : nullptr;
    // A panel that is already mounted is only filled again; loading happens just for the first
    // one.
    if (itemDescription) {
        itemDescription->Init(data);
        return;
    }
    // A panel that does not load leaves the tip open and empty.
    engine::Ref<ItemDescriptionTip> self(this);
    Utils::LoadComponent<ItemDescription>(PanelTemplateId,
                                          engine::Ref<engine::Transform>(&transform()),
                                          [self](engine::Ref<ItemDescription> panel) {
                                              if (self) self->Mount(std::move(panel));
                                          });
}

void ItemDescriptionTip::Mount(engine::Ref<ItemDescription> panel) {
    itemDescription = std::move(panel);
    engine::Ref<ItemDescriptionTip> self(this);
    // Set before Init, so a close raised during Init is already handled. The panel handle is
    // dropped first, which makes a later _OnInit load a new panel.
    itemDescription->OnClose = [self] {
        if (!self) return;
        self->itemDescription = {};
        self->OnClose();
    };
    itemDescription->Init(Data() ? Data()->data : nullptr);
}

void RegisterItemDialogs() {
    engine::ComponentTypes::Register<ItemDescriptionTip>("ItemDescriptionTip");
    engine::ComponentTypes::Register<AlmightyDialogView>("AlmightyDialogView");
    QXTriggerDelegate::Register<AlmightyDialogView>("OnFunction", &AlmightyDialogView::OnFunction);
    QXTriggerDelegate::Register<AlmightyDialogView>("OnClose", &AlmightyDialogView::OnClose);
}

}  // namespace qx
