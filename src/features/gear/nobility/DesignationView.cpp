/*
 * Requests the badge list once the page's component has loaded and turns the answers into rows.
 * _OnInit picks the path by answer type: a list goes through BindData for its rows, while the
 * other handled types redraw existing rows through UpdateData, matched by badge id. A click on a
 * row sends a request with that row's badge id; wearing also changes the row at once, ahead of the
 * answer.
 */
#include "features/gear/nobility/DesignationView.h"

#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "protocol/QX8_NobilityBadgeResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
}  // namespace

// ---- a badge row

void SignetItem::Init(const BadgePtr& data) {
    // With no data or no element table the row keeps its previous badge and look.
    auto table = RefData();
    if (!data || !table) return;
    NobilityBadgeResponse = data;
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("badge-" + std::to_string(data->get_Badge_id()));
    Ext::SetSpriteName(*table, kPicture, data->get_Icon());
    Ext::SetText(*table, kName, data->get_Name().value_or(""));
    Ext::SetText(*table, kName2, data->get_Name().value_or(""));
    Ext::SetText(*table, kText, data->get_Desc().value_or(""));
    ChanageState();
    // The cost is filled in only while its mount is visible.
    if (Ext::GetVisiable(*table, kCostMount))
        _ctrl.Show(table->GetEngineElementTransform(kCostMount), data->get_ResourceList());
    // The guide id is unique per badge: badge 7 gives 68030007.
    if (auto button = table->ProbeEngineElement<QXUIEventTrigger>(kLocked))
        button->SetGuid(kGuideBase + data->get_Badge_id());
}

// Exactly one of the three elements shows for states 0 to 2; another state hides them all.
void SignetItem::ChanageState() {
    auto table = RefData();
    if (!table || !NobilityBadgeResponse) return;
    const int32_t state = NobilityBadgeResponse->get_State();
    Ext::SetVisiable(*table, kWorn, state == 2);
    Ext::SetVisiable(*table, kOwned, state == 1);
    Ext::SetVisiable(*table, kLocked, state == 0);
}

// Click codes differ from element numbers: 100 sends the action, though element 100 is the worn
// mark.
void SignetItem::OnFunction(int32_t code) {
    if (!NobilityBadgeResponse) return;
    if (code == 101) {
        RequestFactory::Send_QX8_NobilityRequest(kWear, NobilityBadgeResponse->get_Badge_id());
        if (CallBack) InvokeGuarded(CallBack, *this);
    } else if (code == 100) {
        RequestFactory::Send_QX8_NobilityRequest(kAction, NobilityBadgeResponse->get_Badge_id());
    }
}

// Changes only the elements, not the stored state, so a ChanageState before new data arrives would
// bring the wear button back.
void SignetItem::Equip() {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kWorn, true);
    Ext::SetVisiable(*table, kOwned, false);
    Ext::SetVisiable(*table, kLocked, false);
}

// ---- the page

void DesignationView::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    if (auto table = RefData()) Ext::SetVisiable(*table, kRow, false);
}

void DesignationView::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void DesignationView::ComponentLoadFinish(const std::string&) {
    RequestFactory::Send_QX8_NobilityRequest(kList, 0);
}

void DesignationView::ComponentCachePush(const std::string&) {}

void DesignationView::BindData(Ref<SignetItem> item, const BadgePtr& data) {
    if (!item) return;
    item->CallBack = Callback<void(SignetItem&)>(Token(), [](SignetItem& row) { row.Equip(); });
    item->Init(data);
}

// Init leaves CallBack alone, so a redrawn row keeps the one from BindData. A badge without a row
// is ignored, not added.
void DesignationView::UpdateData(const BadgePtr& badge) {
    if (!badge) return;
    for (auto& row : signetItems)
        if (row && row->NobilityBadgeResponse &&
            row->NobilityBadgeResponse->get_Badge_id() == badge->get_Badge_id()) {
            row->Init(badge);
            return;
        }
}

void DesignationView::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    switch (data->get_RespType()) {
        case kList: {
            // A missing list leaves the rows as they are; an empty one still reaches
            // UpdateListRef.
            if (!data->get_BadgeList()) return;
            std::vector<BadgePtr> list;
            for (const auto& b : *data->get_BadgeList())
                if (b) list.push_back(b);
            Ref<DesignationView> self(this);
            QXRefList::UpdateListRef<SignetItem, BadgePtr>(
                *table, kRows, kRow, signetItems, list,
                QXRefList::SetMethod<SignetItem, BadgePtr>(
                    [self](Ref<SignetItem> row, const BadgePtr& b) {
                        // The view is checked again here before the row is bound.
                        if (self) self->BindData(row, b);
                    }));
            QXRefLayout::Reposition(*table, kRows, false);
            return;
        }
        case kChanged:
            UpdateData(data->get_BadgeResponse());
            return;
        case kWorn:
            // Equip touched only the pressed row, so other rows change here, through the badges
            // listed.
            if (data->get_BadgeList())
                for (const auto& b : *data->get_BadgeList()) UpdateData(b);
            return;
        default:
            return;
    }
}

void RegisterDesignationView() {
    engine::ComponentTypes::RegisterOnce<SignetItem>("SignetItem");
    engine::ComponentTypes::RegisterOnce<DesignationView>("DesignationView");
    QXTriggerDelegate::Register<SignetItem>("OnFunction", &SignetItem::OnFunction);
    // The flag guards only the message handlers below; the calls above run every time.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<DesignationView, const std::string&>(
        "ComponentLoadFinish", &DesignationView::ComponentLoadFinish);
    engine::Messages::Register<DesignationView, const std::string&>(
        "ComponentCachePush", &DesignationView::ComponentCachePush);
}

}  // namespace qx::features::gear
