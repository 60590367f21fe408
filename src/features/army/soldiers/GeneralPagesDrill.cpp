/*
 * Shows one of two army pages at a time and loads each on its first choice. OnShowPage switches
 * the mounts, then either reuses the page kept in pages_ or starts a pooled load whose callback
 * stores it. Both paths end in Hand, which passes the player's first general to the page.
 */
#include "features/army/soldiers/GeneralPagesDrill.h"

#include "engine/ComponentTypes.h"
#include "features/army/soldiers/FightingSpiritPage.h"
#include "features/army/soldiers/SoliderTypePage.h"
#include "framework/QXRefDataBaseExtension.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::army {

namespace {
using Base = QXRefDataBaseExtension;

// Finds the page interface through the game object, since the Ref is typed only as the base
// behaviour. With no page or no generals it does nothing; a kept page is handed the general again
// at its next choice.
void Hand(const engine::Ref<QXBaseBehaviour>& page) {
    auto target = page ? page->gameObject().GetComponent<IGeneralPage>() : nullptr;
    const auto generals = GeneralMgr::Instance().GetGenerals();
    if (target && !generals.empty()) target->SetGeneral(generals.front());
}
}  // namespace

void GeneralPagesDrill::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    OnShowPage(kSoldierTypeMount);
}

void GeneralPagesDrill::OnShowPage(int32_t page) {
    auto table = RefData();
    if (!table || (page != kSoldierTypeMount && page != kSoulMount)) return;
    for (int32_t mount : {kSoldierTypeMount, kSoulMount})
        Base::SetVisiable(*table, mount, mount == page);
    shown_ = page;
    if (auto it = pages_.find(page); it != pages_.end()) {
        Hand(it->second);
        return;
    }
    // One flag covers both mounts, so a single load runs at a time.
    if (loading_) return;
    loading_ = true;
    engine::Ref<GeneralPagesDrill> self(this);
    const int32_t component = page == kSoldierTypeMount ? QX8SoliderTypePage::ComponentId
                                                        : QX8FightingSpiritPage::ComponentId;
    Base::InstantiatePoolUnit<QXBaseBehaviour>(*table, page, component,
                                               QXLResType::TemplateUIComponent,
                                               Callback<void(engine::Ref<QXBaseBehaviour>)>(
                                                   [self, page](engine::Ref<QXBaseBehaviour> unit) {
                                                       // The load can finish after this screen is gone, so
                                                       // self is tested before its members are touched. The
                                                       // flag is cleared before the unit test, so a failed
                                                       // load can be tried again.
                                                       if (!self) return;
                                                       self->loading_ = false;
                                                       if (!unit) return;
                                                       self->pages_[page] = unit;
                                                       Hand(unit);
                                                   }));
}

void RegisterGeneralPagesDrill() {
    engine::ComponentTypes::RegisterOnce<GeneralPagesDrill>("GeneralPagesDrill");
    QXTriggerDelegate::Register<GeneralPagesDrill>("OnShowPage", &GeneralPagesDrill::OnShowPage);
    QXTriggerDelegate::Register<GeneralPagesDrill>("OnBack", &GeneralPagesDrill::OnBack);
}

}  // namespace qx::features::army
