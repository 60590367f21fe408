/*
 * Fills the battle result screen from one point record and handles its close button. Outcome turns
 * the troop counts into an element id, and that id both selects the one outcome element left
 * visible and receives the result text. The same record is read again on closing, to decide
 * whether the battle screen behind is removed as well.
 */
#include "features/clanwar/battle/ClanFightBattleResultView.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/battle/ClanFightFlagItem.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::clanwar {

namespace {
using Ext = QXRefDataExtension;
}  // namespace

// The defenders are tested first, so 0 defending troops gives kTaken even when Npc_num is also 0.
// With 3 defending troops, Npc_num 0 gives kCleared and Npc_num 2 gives kHeld.
int32_t ClanFightBattleResultView::Outcome(const Record& r) {
    if (r.get_Defend_troops() < 1) return kTaken;
    return r.get_Npc_num() < 1 ? kCleared : kHeld;
}

void ClanFightBattleResultView::_OnInit() {
    QXSceneViewer<Record>::_OnInit();
    if (_isClanGuidWar) return;
    if (ClanFightCtrl::Instance().IsGuidWar()) _isClanGuidWar = true;
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    showFlag(r->get_Clan_id());
    // The server's point name keeps its markup.
    Ext::SetText(*table, kName, r->get_PointName().value_or(""));
    const int32_t shown = Outcome(*r);
    for (int32_t id : {kHeld, kTaken, kCleared}) Ext::SetVisiable(*table, id, id == shown);
    Ext::SetTexture(*table, kPicture, shown == kCleared ? kClearedImage : kTakenImage,
                    QXLResType::TextureUIImage, nullptr, kImagePriority);
    // A cleared point has its own picture and takes no text from the dictionary.
    if (shown == kCleared) return;
    // Text keys: 3 for a taken point; for a held one, 2 if the record's clan is the player's own
    // and 1 otherwise.
    int32_t key = 3;
    if (shown == kHeld)
        key = r->get_Clan_id() == PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan)
                  ? 2
                  : 1;
    const std::string* text = ConstDict::Instance().GetStringDictValue(kResultTexts, key);
    Ext::SetText(*table, shown, text ? *text : std::string());
}

void ClanFightBattleResultView::showFlag(int32_t clanId) {
    auto table = RefData();
    // The flag is raised once: its animation removes it.
    auto flag = table ? table->ProbeEngineElement<ClanFightFlagItem>(kFlag)
                      : engine::Ref<ClanFightFlagItem>();
    if (!flag) return;
    // Clan ids start at 1 here; anything lower means no holder, and the flag is hidden.
    if (clanId < 1) {
        flag->gameObject().SetActive(false);
        return;
    }
    flag->gameObject().SetActive(true);
    flag->SetClanId(clanId);
    flag->PlayAnim();
}

void ClanFightBattleResultView::_OnFunction(int key) {
    QXSceneViewer<Record>::_OnFunction(key);
    if (key != kClose) return;
    // Copied before OnBack, because the counts are still needed after this view has been told to
    // close.
    const auto r = QXThriftData();
    OnBack();
    // A side with no troops left: the battle is over, its screen goes too.
    if (r && (r->get_Defend_troops() < 1 || r->get_Attack_troops() < 1))
        SceneMgr::Instance().Remove(BattleSceneId, false, true);
}

void RegisterBattleResult() {
    engine::ComponentTypes::RegisterOnce<ClanFightBattleResultView>("ClanFightBattleResultView");
    QXTriggerDelegate::Register<ClanFightBattleResultView>("OnFunction",
                                                           &ClanFightBattleResultView::OnFunction);
}

}  // namespace qx::features::clanwar
