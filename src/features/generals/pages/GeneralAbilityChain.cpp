/*
 * Draws a general's row of abilities and runs the dialog that raises one of them while a button is
 * held. GeneralAbilityComponent::Init works out the chain's look with abilities::Chain and fills
 * one GeneralAbilityItem per record; pressing an item opens the dialog with its record. The dialog
 * prepares the costs in _OnInit, raises the level locally with every OnHandleLongPress, and sends
 * the total in one request from OnHandleRelease. limitTip carries the reason for stopping: once it
 * is set, the next hold step ends the hold and shows it.
 */
#include "features/generals/pages/GeneralAbilityChain.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXLongPress.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/text/SkillDescManager.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Tween.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using A = GeneralAttribute;
namespace msg = com::tolvo::messages;
const engine::Color kGrey(0.5f, 0.5f, 0.5f, 1.f);

// A missing key gives an empty text, so callers can set the result without a check.
std::string MapText(int32_t map, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}
engine::Color Lit() { return Utils::GetGameColor(GameColorEnum::_CC8D3F); }
engine::Color Dim() { return Utils::GetGameColor(GameColorEnum::_736965); }
void Colour(IQXRefData& table, int32_t id, const engine::Color& c) {
    if (table.Exist(id)) Ext::SetColor(table, id, c);
}
// A text in its template colour when `plain`, else grey.
void Tint(IQXRefData& table, int32_t id, bool plain) {
    // The plain colour is read back from the template, so a text greyed earlier regains its own
    // colour once its ability is unlocked.
    if (table.Exist(id)) Ext::SetColor(table, id, plain ? Ext::GetDefultColor(table, id) : kGrey);
}
int32_t GeneralValue(int32_t id, A attribute) {
    return GeneralMgr::Instance().GetAttributeI32(id, static_cast<int32_t>(attribute));
}
}  // namespace

// ---- the rules

namespace abilities {

// A slot is lit when it is unlocked and has a successor, so the last one is never lit; the marker
// is the first unlit slot. Unlocked, unlocked, locked, locked gives lit 1, 1, 0, 0 and marker 2.
// Three unlocked slots give 1, 1, 0, marker 2 again and lastUnlocked. The n > 0 test keeps back()
// off an empty list.
ChainLook Chain(const std::vector<bool>& unlocked) {
    ChainLook look;
    const size_t n = unlocked.size();
    look.lit.resize(n, false);
    for (size_t i = 0; i < n; ++i) {
        look.lit[i] = unlocked[i] && i + 1 < n;
        if (!look.lit[i] && look.marker < 0) look.marker = static_cast<int32_t>(i);
    }
    look.lastUnlocked = n > 0 && unlocked.back();
    return look;
}

// Star levels outside the range are cut to it: 7 lights five marks, -1 none.
int32_t LitMarks(int32_t starLevel) { return std::clamp(starLevel, 0, 5); }

}  // namespace abilities

// ---- one slot

void GeneralAbilityItem::Init(const AbilityPtr& d) {
    // Stored before the checks, so a null record clears the old one while the widgets keep their
    // last look.
    Response = d;
    auto table = RefData();
    if (!table || !d) return;
    const bool open = d->get_IsActivation();
    if (table->Exist(kName)) {
        Ext::SetText(*table, kName, d->get_Skill_name().value_or(""));
        Tint(*table, kName, open);
    }
    if (table->Exist(kIcon)) {
        Ext::SetTexture(*table, kIcon, d->get_Skill_icon(), QXLResType::TextureUIImage);
        Ext::SetTextureGray(*table, kIcon, !open);
    }
    if (table->Exist(kOpenTips))
        Ext::SetText(*table, kOpenTips, d->get_SkillOpenTips().value_or(""));
    if (table->Exist(kLevel)) {
        Ext::SetText(*table, kLevel, std::to_string(d->get_Skill_level()));
        // The number is written in any case but shown only for an unlocked ability.
        Ext::SetVisiable(*table, kLevel, open);
    }
    if (table->Exist(kType)) {
        Ext::SetText(*table, kType, MapText(kTypeNames, d->get_Skill_type()));
        Tint(*table, kType, open);
    }
}

// Lights the first lv marks and puts each one at rest. It reads Response to decide whether marks
// show at all, so Init has to come first. A star level of 3 gives three lit sprites and leaves the
// others unlit.
void GeneralAbilityItem::AbilityStar(int32_t lv) {
    auto table = RefData();
    if (!table) return;
    const int32_t k = abilities::LitMarks(lv);
    // An ability that carries an opening tip shows no marks.
    const bool shown = !Response || Response->get_SkillOpenTips().value_or("").empty();
    // The sprite ids are values stored in the table; one that is absent or of another type counts
    // as 0.
    const int32_t lit =
        table->IsThat<int32_t>(kLitSprite) ? table->GetElement(kLitSprite).As<int32_t>() : 0;
    const int32_t unlit =
        table->IsThat<int32_t>(kUnlitSprite) ? table->GetElement(kUnlitSprite).As<int32_t>() : 0;
    for (int32_t i = 0; i < kMarks; ++i) {
        const int32_t id = kFirstMark + i;
        auto mark = table->GetEngineElementSceneObject(id);
        if (!mark) continue;
        Ext::SetVisiable(*table, id, shown);
        Ext::SetSpriteName(*table, id, i < k ? lit : unlit);
        // An animation cut short may leave a mark scaled, so the scale is reset and the tween
        // switched off.
        mark->transform().set_localScale({1, 1, 1});
        if (auto tween = mark->GetComponent<widgets::Tweener>()) tween->set_enabled(false);
    }
}

// Restarts the tweens of the lit marks only, from their beginning, so a repeated call does not
// carry on from the middle of a run.
void GeneralAbilityItem::PlayAnimation(int32_t starlvl) {
    auto table = RefData();
    if (!table) return;
    const int32_t k = abilities::LitMarks(starlvl);
    for (int32_t i = 0; i < k; ++i) {
        auto mark = table->GetEngineElementSceneObject(kFirstMark + i);
        auto tween = mark ? mark->GetComponent<widgets::Tweener>() : nullptr;
        if (!tween) continue;
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void GeneralAbilityItem::SetGuildNum(int32_t gId) {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>()) trigger->SetGuid(gId);
}

void GeneralAbilityItem::StarGuidNum(int32_t guildId) {
    auto table = RefData();
    if (auto trigger = table ? table->ProbeEngineElement<QXUIEventTrigger>(kStarTrigger) : nullptr)
        trigger->SetGuid(guildId);
}

void GeneralAbilityItem::OnFunction(int32_t) {
    if (!Response) return;
    // The load ends later, so the record is held by value: the dialog gets the ability that was
    // pressed even if this slot is given another one meanwhile.
    auto record = Response;
    engine::Ref<GeneralAbilityItem> self(this);
    SceneMgr::Instance().LoadAsync<GeneralAbilityUpgreadDialog>(
        GeneralAbilityUpgreadDialog::SceneId,
        [record, self](engine::Ref<GeneralAbilityUpgreadDialog> dialog) {
            if (!dialog) return;
            // Bound before the record is set, so the dialog already knows its slot when it starts
            // to work with the record.
            dialog->BindItem = self;
            dialog->SetQXThriftData(record);
        });
}

void GeneralAbilityItem::PlayEffect() { particles_.Play(*this); }

// Changes the label and plays the effect but leaves Response alone. The dialog calls this for each
// held step, before the request has gone out.
void GeneralAbilityItem::ChangerAbilityLv(int32_t lv) {
    if (auto table = RefData(); table && table->Exist(kLevel))
        Ext::SetText(*table, kLevel, std::to_string(lv));
    PlayEffect();
}

// ---- the chain

void GeneralAbilityComponent::Init(const std::shared_ptr<std::vector<AbilityPtr>>& listResponse,
                                   int32_t starLv) {
    auto table = RefData();
    if (!table || !listResponse) return;
    // Null records are dropped first, so that slot positions, markers and colours all count the
    // same entries.
    std::vector<AbilityPtr> list;
    for (const auto& r : *listResponse)
        if (r) list.push_back(r);
    if (table->Exist(kPlayerGate)) {
        // Without a stored gate level the gate is 0.
        const int32_t gate =
            table->IsThat<int32_t>(kGateLevel) ? table->GetElement(kGateLevel).As<int32_t>() : 0;
        const int64_t level = PlayerMgr::Instance().GetAttributeI64(
            static_cast<int32_t>(PlayerAttribute::playerLevel));
        Ext::SetVisiable(*table, kPlayerGate, level >= gate);
    }
    std::vector<bool> unlocked;
    for (const auto& r : list) unlocked.push_back(r->get_IsActivation());
    const auto look = abilities::Chain(unlocked);
    const int32_t n = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i < n; ++i) {
        if (table->Exist(kMarkerBase + i))
            Ext::SetVisiable(*table, kMarkerBase + i, i == look.marker);
        const engine::Color c = look.lit[static_cast<size_t>(i)] ? Lit() : Dim();
        // Link i is shared by slots i - 1 and i, and slot i - 1 has already coloured it. An unlit
        // slot must therefore leave it alone, or it would dim the link of a lit predecessor. With
        // lit 1, 0, 0, links 0 and 1 end lit and links 2 and 3 dim.
        if (look.lit[static_cast<size_t>(i)]) Colour(*table, kLinkBase + i, c);
        Colour(*table, kLinkBase + 1 + i, c);
        Colour(*table, kJointBase + i, c);
    }
    if (look.lastUnlocked) {
        for (int32_t i = 0; i < n; ++i) Colour(*table, kTailBase + i, Dim());
        Colour(*table, kTail, Dim());
    }
    using Set = QXRefList::SetMethod<GeneralAbilityItem, AbilityPtr>;
    // The setter receives only a record, so it finds the slot's position by looking the pointer up
    // in this copy. The third record gets kSlotGuide + 2 and kStarGuide + 2.
    std::vector<AbilityPtr> order = list;
    Set set(Token(), [order, starLv](engine::Ref<GeneralAbilityItem> slot, const AbilityPtr& r) {
        if (!slot) return;
        const auto at = std::find(order.begin(), order.end(), r);
        const int32_t i = static_cast<int32_t>(at - order.begin());
        slot->SetGuildNum(i + kSlotGuide);
        slot->StarGuidNum(i + kStarGuide);
        // Init before AbilityStar, which looks at the record just stored.
        slot->Init(r);
        slot->AbilityStar(starLv);
    });
    if (!table->Exist(kSlotTemplate)) return;
    Ext::UpdateListContinueRef<GeneralAbilityItem, AbilityPtr>(*this, kFirstParent, kSlotTemplate,
                                                               generalAbilityItems, list, set);
}

void GeneralAbilityComponent::PlayAnimation(int32_t starlvl) {
    for (auto& slot : generalAbilityItems)
        if (slot && slot->gameObject().activeInHierarchy()) slot->PlayAnimation(starlvl);
}

// Goes by the unlocked state alone, unlike PlayAnimation, which asks whether the slot is active.
void GeneralAbilityComponent::PlayEffect() {
    for (auto& slot : generalAbilityItems)
        if (slot && slot->Response && slot->Response->get_IsActivation()) slot->PlayEffect();
}

// The first active slot with a record supplies the general's id; the ability is sent as 0. The
// return after it keeps this to one request however many slots there are.
void GeneralAbilityComponent::OnFunction(int32_t code) {
    if (code != 100 || generalAbilityItems.empty()) return;
    for (auto& slot : generalAbilityItems) {
        if (!slot || !slot->gameObject().activeInHierarchy() || !slot->Response) continue;
        RequestFactory::SendPlayerGetGeneralSkillRquest(kRaiseFirst,
                                                        slot->Response->get_General_id(), 0, 1);
        return;
    }
}

// ---- the upgrade dialog

void GeneralAbilityUpgreadDialog::_OnInit() {
    costList.clear();
    const auto& skill = QXThriftData();
    auto table = RefData();
    if (!skill || !table) return;
    // A tip of an earlier opening would stop every later hold at once.
    limitTip.clear();
    abilityId = skill->get_Skill_id();
    // Both start equal; their difference is what OnHandleRelease later sends.
    abilityLv = abilityOriginLv = skill->get_Skill_level();
    generalId = skill->get_General_id();
    generalLv = GeneralValue(*generalId, A::level);
    generalStarLv = GeneralValue(*generalId, A::star_lvl);
    const bool open = skill->get_IsActivation();
    const int32_t level = skill->get_Skill_level();
    if (table->Exist(kName)) {
        Ext::SetText(*table, kName, skill->get_Skill_name().value_or(""));
        Tint(*table, kName, open);
    }
    if (table->Exist(kDesc)) {
        Ext::SetText(
            *table, kDesc,
            SkillDescManager2::Instance().GetDesc(*abilityId, level, *generalStarLv).value_or(""));
        Tint(*table, kDesc, open);
    }
    if (table->Exist(kLevel)) Ext::SetText(*table, kLevel, std::to_string(level));
    if (table->Exist(kIcon)) {
        Ext::SetTexture(*table, kIcon, skill->get_Skill_icon(), QXLResType::TextureUIImage);
        Ext::SetTextureGray(*table, kIcon, !open);
    }
    if (table->Exist(kType))
        Ext::SetText(*table, kType, MapText(kTypeNames, skill->get_Skill_type()));
    if (table->Exist(kButton)) Ext::SetVisiable(*table, kButton, open);
    upgradeResource = skill->get_UpgradeResource();
    // A working copy that the hold steps count down; the player's own amount is not touched here.
    coins = PlayerMgr::Instance().GetAttributeI64(static_cast<int32_t>(PlayerAttribute::money));
    auto& descs = SkillDescManager2::Instance();
    // One cost for each level still open below the general's level, in the order they will be
    // paid. An ability at 3 and a general at 6 give the costs for 3, 4 and 5; costs of 0 or less
    // are left out.
    for (int32_t l = level; l < *generalLv; ++l)
        if (const int32_t cost = descs.GetCost(*abilityId, l, *generalStarLv); cost > 0)
            costList.push_back(cost);
    if (open && table->Exist(kButton)) {
        if (level < *generalLv) {
            if (upgradeResource && !upgradeResource->empty()) {
                std::string tip;
                const bool enough = ItemData6::CheckSelfResources(
                    *upgradeResource,
                    [&tip](const std::string& text, const ItemData6::ResourcePtr&) {
                        // Several resources may be short; only the first message is kept.
                        if (tip.empty()) tip = text;
                    });
                if (!enough) limitTip = tip;
                // Grey but still enabled, so that a hold reaches OnHandleLongPress and the player
                // is told the reason in limitTip.
                Ext::SetButtonState(
                    *table, kButton,
                    enough ? QXUITriggerState::Normal : QXUITriggerState::GrayButEnable);
            } else {
                // Below the general's level but with no upgrade resource, the ability counts as
                // being at its top.
                Ext::SetVisiable(*table, kButton, false);
                if (table->Exist(kTopText))
                    Ext::SetText(*table, kTopText, ConstDict::Instance().Get(kAtTop));
            }
        } else {
            Ext::SetButtonState(*table, kButton, QXUITriggerState::GrayButEnable);
            limitTip = ConstDict::Instance().Get(kAtGeneralLevel);
        }
    }
    buildCost();
}

// Shows the upgrade cost, loading the row on first use and reusing it afterwards. costLoading_
// keeps a second opening from starting another load.
void GeneralAbilityUpgreadDialog::buildCost() {
    const auto& skill = QXThriftData();
    const bool open = skill && skill->get_IsActivation();
    if (contrl) {
        contrl->gameObject().SetActive(true);
        contrl->Build(upgradeResource);
        return;
    }
    auto table = RefData();
    if (costLoading_ || !table || !table->Exist(kCostMount)) return;
    auto mount = table->GetEngineElementTransform(kCostMount);
    if (!mount) return;
    costLoading_ = true;
    engine::Ref<GeneralAbilityUpgreadDialog> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self, open](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self) return;
            self->costLoading_ = false;
            self->contrl = c;
            c->StyleItemScale(kCostScale);
            // Reads the dialog's present resource, not the one at the time of the request, so
            // steps made during the load are included.
            if (open) c->Build(self->upgradeResource);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("ability dialog: the cost row did not load");
            // Cleared on failure too, so a later buildCost can try again.
            if (self) self->costLoading_ = false;
        });
}

// Ends the hold, greys the button and shows limitTip if there is one. Stopping an active handler
// fires its release, so levels already raised are sent from here; abilityLv must be right before
// the call.
void GeneralAbilityUpgreadDialog::StopLongPress() {
    auto table = RefData();
    if (!table) return;
    if (auto handler = table->Exist(kButton)
                           ? table->ProbeEngineElement<QXUIEventLongPressHandler>(kButton)
                           : nullptr;
        handler && handler->IsActive())
        handler->Stop();
    if (table->Exist(kButton))
        Ext::SetButtonState(*table, kButton, QXUITriggerState::GrayButEnable);
    if (!limitTip.empty()) DialogMgr::Instance().AddHint(limitTip, 0, 0, true, 2, 0);
}

// One step of the hold, raising the ability by one level on screen. With an ability at 3, costs
// 100, 120, 150 and 230 coins, two steps leave 130 and then 10 coins at level 5. The third finds
// 10 < 150, sets the tip and stops, and the release sends 5 - 3 = 2 levels.
void GeneralAbilityUpgreadDialog::OnHandleLongPress(int32_t) {
    if (!abilityId || !abilityLv) return;
    if (!limitTip.empty()) {
        StopLongPress();
        return;
    }
    if (costList.empty()) {
        // Running out of costs is explained only when the general's level is the limit; otherwise
        // the tip is empty and StopLongPress shows no hint.
        limitTip = generalLv == abilityLv ? ConstDict::Instance().Get(kAtGeneralLevel) : "";
        StopLongPress();
        return;
    }
    const int32_t cost = costList.front();
    costList.erase(costList.begin());
    auto table = RefData();
    if (coins < cost) {
        // With the costs gone and limitTip set, further holds stop at the top of this method.
        costList.clear();
        const std::string name =
            upgradeResource && !upgradeResource->empty() && upgradeResource->front()
                ? upgradeResource->front()->get_Resource().value_or("")
                : std::string();
        limitTip = Format(ConstDict::Instance().Get(kShort), name);
        StopLongPress();
        return;
    }
    coins -= cost;
    *abilityLv += 1;
    const auto desc =
        SkillDescManager2::Instance().GetDesc(*abilityId, *abilityLv, generalStarLv.value_or(0));
    // The text table decides whether a level exists. The level is taken back before StopLongPress,
    // as the release it fires would otherwise send one level too many.
    if (!desc || desc->empty()) {
        // No such level: the last one that has a text is the top.
        *abilityLv -= 1;
        limitTip = ConstDict::Instance().Get(kAtTop);
        StopLongPress();
        if (table && table->Exist(kButton)) Ext::SetVisiable(*table, kButton, false);
        if (table && table->Exist(kTopText)) Ext::SetText(*table, kTopText, limitTip);
        // An empty list goes to the cost row, since there is no next level to pay for.
        if (contrl) contrl->Build(std::shared_ptr<ConsumableTemplateContrl::ResourceList>());
        return;
    }
    if (table && table->Exist(kDesc)) Ext::SetText(*table, kDesc, *desc);
    if (BindItem) BindItem->ChangerAbilityLv(*abilityLv);
    if (table && table->Exist(kLevel)) Ext::SetText(*table, kLevel, std::to_string(*abilityLv));
    if (upgradeResource && !upgradeResource->empty() && upgradeResource->front()) {
        // abilityLv is already raised, so this is the price of the next step.
        upgradeResource->front()->set_Num(SkillDescManager2::Instance().GetCost(
            *abilityId, *abilityLv, generalStarLv.value_or(0)));
        if (contrl) contrl->Build(upgradeResource);
    }
}

// Sends all levels gained in the hold as one request. A release without a gain sends nothing.
void GeneralAbilityUpgreadDialog::OnHandleRelease(int32_t) {
    if (!abilityLv || !abilityOriginLv || !generalId || !abilityId) return;
    const int32_t levels = *abilityLv - *abilityOriginLv;
    if (levels < 1) return;
    RequestFactory::SendPlayerGetGeneralSkillRquest(kRaise, *generalId, *abilityId, levels);
    // Moves the starting point up, so the next release counts only levels gained after this one.
    abilityOriginLv = abilityLv;
}

// The dialog's long press and release are registered separately and both are needed: the first
// only changes the screen, the second sends the request.
void RegisterAbilityChain() {
    using Slot = GeneralAbilityItem;
    using Chain = GeneralAbilityComponent;
    using Dialog = GeneralAbilityUpgreadDialog;
    engine::ComponentTypes::RegisterOnce<Slot>("GeneralAbilityItem");
    engine::ComponentTypes::RegisterOnce<Chain>("GeneralAbilityComponent");
    engine::ComponentTypes::RegisterOnce<Dialog>("GeneralAbilityUpgreadDialog");
    QXTriggerDelegate::Register<Slot>("OnFunction", &Slot::OnFunction);
    QXTriggerDelegate::Register<Chain>("OnFunction", &Chain::OnFunction);
    QXTriggerDelegate::Register<Dialog>("OnHandleLongPress", &Dialog::OnHandleLongPress);
    QXTriggerDelegate::Register<Dialog>("OnHandleRelease", &Dialog::OnHandleRelease);
    QXTriggerDelegate::Register<Dialog>("OnClose", &Dialog::OnClose);
}

}  // namespace qx::features::generals
