/*
 * Switches between numbered page mounts and passes server records to the two pages that need them.
 * OnSwitchPage sends the request for page 2 or 6, and the answer comes back later through
 * _OnProcessTBase, which picks the page by the record's type. The response handlers stay
 * registered from awake to destroy, so a record is delivered whichever page is showing.
 */
#include "features/army/soldiers/LordViewer.h"

#include "engine/ComponentTypes.h"
#include "features/army/lord/DrumPage.h"
#include "features/army/soldiers/SoliderTrain.h"
#include "framework/QXRefDataBaseExtension.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using Base = QXRefDataBaseExtension;
}  // namespace

void QX8LordViewer::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    _OnRegistResponseHandler(kDrumResponse);
    _OnRegistResponseHandler(kTrainResponse);
}

void QX8LordViewer::_OnDestroy() {
    _OnUnregistResponseHandler(kDrumResponse);
    _OnUnregistResponseHandler(kTrainResponse);
    QXSceneViewerNoneResponse::_OnDestroy();
}

// Each enable returns to page 1, which sends no request.
void QX8LordViewer::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    OnSwitchPage(1);
}

void QX8LordViewer::OnSwitchPage(int32_t page) {
    auto table = RefData();
    // A page outside 1 to 6 leaves the current page and page_ as they were: 7 changes nothing and
    // requests nothing.
    if (!table || page < 1 || page > kPages) return;
    for (int32_t k = 1; k <= kPages; ++k) Base::SetVisiable(*table, k, k == page);
    page_ = page;
    if (page == kDrumPage) RequestFactory::Send_QX8_FightDrumRequest(0);
    if (page == kTrainPage) RequestFactory::Send_SoliderTrain_Request(0, 0, 0);
}

void QX8LordViewer::SetDrumData(const std::shared_ptr<msg::QX8_FightDrumAllResponse>& r) {
    // Stored before the page lookup, so DrumData has the record even when the page element is not
    // found. Training records are not kept here.
    drum_ = r;
    if (auto table = RefData())
        if (auto page = table->GetEngineElement<DrumPage>(kDrumPage, false)) page->SetData(r);
}

void QX8LordViewer::SetSoliderTrainData(
    const std::shared_ptr<msg::QX8_PlayerSoldiersTrainAllResponse>& r) {
    if (auto table = RefData())
        if (auto page = table->GetEngineElement<SoliderTrainPage>(kTrainPage, false))
            page->SetData(r);
}

bool QX8LordViewer::_OnProcessTBase(const std::shared_ptr<thrift::Record>& record) {
    if (auto drum = std::dynamic_pointer_cast<msg::QX8_FightDrumAllResponse>(record)) {
        SetDrumData(drum);
        return true;
    }
    if (auto train = std::dynamic_pointer_cast<msg::QX8_PlayerSoldiersTrainAllResponse>(record)) {
        SetSoliderTrainData(train);
        return true;
    }
    // The casts give null for other record types, which fall through to the base class.
    return QXSceneViewerNoneResponse::_OnProcessTBase(record);
}

void RegisterLordViewer() {
    engine::ComponentTypes::RegisterOnce<QX8LordViewer>("QX8LordViewer");
    engine::ComponentTypes::RegisterOnce<QX8WorldMap>("QX8WorldMap");
    QXTriggerDelegate::Register<QX8LordViewer>("OnSwitchPage", &QX8LordViewer::OnSwitchPage);
    // The viewer's own close, beside the back key.
    QXTriggerDelegate::Register<QX8LordViewer>("OnBack", &QX8LordViewer::OnBack);
    RegisterSoldierTraining();
    RegisterDrumPage();
}

}  // namespace qx::features::army
