/*
 * Lists the places a general's fragments come from, one row group per source kind. SetGeneral
 * turns the record into the id to ask for, SetGeneralId sends the request when that id changes,
 * and _OnInit draws the answer. The answer handler is held from _OnAwake to _OnDestroy.
 */
#include "features/generals/pages/GeneralFindPage.h"

#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
}  // namespace

int32_t QXGeneralFindPageComp::QueriedId(const msg::QX8_GeneralResponse& general) {
    if (const auto& item = general.get_ItemResource()) return item->get_Resource_id();
    // An id of 91005 without a fragment item asks for 1005.
    return general.get_General_id() - kFragmentOffset;
}

void QXGeneralFindPageComp::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kFindAnswer);
}

void QXGeneralFindPageComp::_OnDestroy() {
    _OnUnregistResponseHandler(kFindAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void QXGeneralFindPageComp::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    General = general;
    SetGeneralId(QueriedId(*general));
}

void QXGeneralFindPageComp::SetGeneralId(int32_t id) {
    // The same id sends nothing, so the groups on show stay as they are.
    if (id == _generalId) return;
    _generalId = id;
    RequestFactory::SendQX8_FindRequest(0, id);
}

void QXGeneralFindPageComp::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    // Drops a late answer: after asking for 7 and then 9, the answer for 7 must not be drawn under
    // 9.
    if (!data || !table || data->get_Id() != _generalId) return;
    using Group = FindView::Group;
    const auto groups = FindView::GroupByType(data->get_Finds() ? *data->get_Finds() : Group{});
    Ext::UpdateListPoolUnitRef<FindItemListView, Group>(
        *this, kGroups, kGroupTemplate, QXLResType::TemplateUIComponent, groups_, groups,
        [](engine::Ref<FindItemListView> view, const Group& group) {
            if (view) view->List(group);
        },
        nullptr, true);
}

void RegisterFindPage() {
    engine::ComponentTypes::RegisterOnce<QXGeneralFindPageComp>("QXGeneralFindPageComp");
}

}  // namespace qx::features::generals
