/*
 * Shows what a list of enemies drops, one recycled row an enemy. The screen listens for a single
 * game event between _OnAwake and _OnDestroy; its handler unpacks the enemies and an x offset,
 * shifts a row's award mount and then gives the row its enemy. The row writes name and level and
 * fills an award grid, loaded on first need and reused for later enemies. That load ends later, so
 * its callback reads the row's enemy afresh.
 */
#include "features/campaign/challenges/IdleAward.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "network/GameEventConst.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
}  // namespace

const std::vector<int32_t>& IdleAwardItem::awardItemShow() {
    static const std::vector<int32_t> parts{1, 4, 5, 7, 6, 8, 9, 15, 16, 21, 23};
    return parts;
}

void IdleAwardItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    const auto& monster = QXThriftData();
    if (!table || !monster) return;
    Ext::SetText(*table, kName, monster->get_Name().value_or(std::string()));
    Ext::SetText(*table, kLevel,
                 TryFormat(ConstDict::Instance().Get(kLevelFormat), monster->get_Level()));
    UpdateAwards();
}

// An enemy without a drop list hides a grid that is already there, a loaded grid is rebuilt in
// place, and otherwise a load starts on the mount. A list that is set but empty still goes to
// Build, so unset and empty differ.
void IdleAwardItem::UpdateAwards() {
    const auto& monster = QXThriftData();
    if (!monster || !monster->__isset.fightResourceList) {
        // A recycled row keeps no grid of an earlier enemy.
        if (rContrl) rContrl->gameObject().SetActive(false);
        return;
    }
    const auto drops = monster->get_FightResourceList();
    if (rContrl) {
        rContrl->gameObject().SetActive(true);
        rContrl->Build(drops, awardItemShow());
        return;
    }
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kAwards) : Ref<engine::Transform>{};
    if (!mount) return;
    Ref<IdleAwardItem> self(this);
    Utils::LoadAwards(mount, loading_, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self || !grid) return;
        // From here on UpdateAwards finds the grid and rebuilds it directly, so the scale, drag
        // and click setup below is done per load, not per enemy.
        self->rContrl = grid;
        grid->StyleItemScale(kItemScale);
        grid->SupportDrag();
        grid->ClickCallBack(
            ResourceTemplateContrl::OnItemClick(self->Token(), [self](ItemData6* cell) {
                if (self) self->AwardClick(cell);
            }));
        // The enemy may have changed while the grid loaded.
        const auto& now = self->QXThriftData();
        if (now && now->__isset.fightResourceList) {
            grid->Build(now->get_FightResourceList(), awardItemShow());
        } else {
            grid->gameObject().SetActive(false);
        }
    });
}

void IdleAwardItem::AwardClick(ItemData6* cell) {
    if (cell) DialogMgr::Instance().SetItemData(cell->Response(), kItemDialog, std::any());
}

void IdleAwardView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // Kept in a field because _OnDestroy must unregister this same handler.
    handler_ = GameEventHandler::Bind<&IdleAwardView::OnInitDropList>(
        this, std::weak_ptr<const void>(handlerToken_));
    GameEventManager::Instance().Register(GameEventConst::Idle_Init_DropAwardList, handler_);
}

void IdleAwardView::_OnDestroy() {
    // Only this screen's handler.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::Idle_Init_DropAwardList, handler_);
    QXSceneViewerNoneResponse::_OnDestroy();
}

OutPtr IdleAwardView::OnInitDropList(const InputPtr& param) {
    auto table = RefData();
    if (!param || !table) return nullptr;
    // Parameters go by position and type. A null list turns into an empty one, so the rows are
    // still updated, with no enemy to show.
    const auto monsters = param->GetParam<MonsterList>(0);
    const float offsetX = param->GetParam<float>(1);
    const int32_t views = table->IsThat<int32_t>(kViews) ? table->GetElement<int32_t>(kViews) : 0;
    std::vector<MonsterPtr> list;
    if (monsters) list = *monsters;
    QXRefList::UpdateWrapListRef<IdleAwardItem, MonsterPtr>(
        *this, kList, kRowTemplate, views, items, list,
        [offsetX](const Ref<IdleAwardItem>& row, const MonsterPtr& monster) {
            // The offset replaces the mount's x and is not added to it: with 30, a mount at (5,
            // -12, 0) goes to (30, -12, 0), and a repeated event pushes it no further. Zero leaves
            // the mount where it is.
            if (offsetX != 0.0f)
                if (auto t = row->RefData())
                    if (auto mount = t->GetEngineElementTransform(IdleAwardItem::kAwards)) {
                        auto p = mount->localPosition();
                        mount->set_localPosition({offsetX, p.y, p.z});
                    }
            row->SetQXThriftData(monster);
        },
        nullptr, nullptr, true);
    return nullptr;
}

void RegisterIdleAward() {
    engine::ComponentTypes::RegisterOnce<IdleAwardView>("IdleAwardView");
    engine::ComponentTypes::RegisterOnce<IdleAwardItem>("IdleAwardItem");
    engine::ComponentTypes::RegisterOnce<IdleGeneralTeamPosition>("IdleGeneralTeamPosition");
    QXTriggerDelegate::Register<IdleAwardView>("OnClose", &IdleAwardView::OnClose);
}

}  // namespace qx::features::campaign
