/*
 * Shows a clan's animated flag and plays its animation once, after which the widget destroys
 * itself.
 */
#include "features/clanwar/battle/ClanFightFlagItem.h"

#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::clanwar {

namespace {
using Ext = QXRefDataExtension;
}  // namespace

void ClanFightFlagItem::SetClanId(int32_t clanId) {
    auto table = RefData();
    if (!table) return;
    // Clan 3 reads key 13 of the map, with 0 passed as the default.
    Ext::SetSpriteName(*table, kFlag,
                       ConstDict::Instance().GetI32DictValue(kFlags, clanId + kAnimatedOffset, 0));
}

void ClanFightFlagItem::PlayAnim(std::function<void()> onFinish) {
    auto table = RefData();
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kFlag)) return;
    engine::Ref<engine::GameObject> self(&gameObject());
    // The widget is held as a checked reference, so onFinish still runs if something else removed
    // it first. Destruction is requested before onFinish, which must not count on the widget.
    Ext::StartAnimation(*table, kFlag, true, true, [self, done = std::move(onFinish)] {
        if (self) engine::Destroy(engine::Ref<engine::Object>(self.Get()));
        if (done) done();
    });
}

void RegisterFlagItem() {
    engine::ComponentTypes::RegisterOnce<ClanFightFlagItem>("ClanFightFlagItem");
}

}  // namespace qx::features::clanwar
