/*
 * Shows one general's ability chain, equipment rows and advance stars, and keeps them in step with
 * that general's data. GeneralCombinePanel::Init passes the record to three child components;
 * afterwards three bus events refresh those children without a new Init from outside.
 * GeneralStarComponent draws two rows of stars and gets its cost row through a load callback, so
 * general_, isFull and _isLoading must make sense to a callback that arrives after later Init
 * calls. Taps reach either class through OnFunction as numeric keys, and RegisterCombinePanel
 * registers both classes and that method by name.
 */
#include "features/generals/pages/GeneralCombinePanel.h"

#include <algorithm>
#include <any>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
// Only the addresses of these three are used, one distinct address for each event handler below;
// their values are not read. They must stay separate objects, or two handlers would carry the same
// key.
const char kSkillKey = 0, kEquipKey = 0, kCostKey = 0;

// An entry that is not an int32_t gives 0 instead of a failed read.
int32_t IntAt(IQXRefData& table, int32_t id) {
    return table.IsThat<int32_t>(id) ? table.GetElement(id).As<int32_t>() : 0;
}
int32_t StarOf(const GeneralRecordPtr& g) {
    return g ? GeneralMgr::Instance().GetAttributeI32(g->get_General_id(), 28) : 0;
}
}  // namespace

namespace advance {

// Clamps both rows to 0..5. Level 2 gives now 2, next 3, not full; level 5 gives now 5 and next 5,
// because 6 is clamped back, and the equal pair is what marks the general as full. A level of 7
// ends the same way as 5.
Stars Of(int32_t advanceLevel) {
    Stars s;
    s.now = std::clamp(advanceLevel, 0, 5);
    s.next = std::clamp(advanceLevel + 1, 0, 5);
    s.full = s.now == s.next;
    return s;
}

}  // namespace advance

// ---- the advance stars

void GeneralStarComponent::Init(const GeneralRecordPtr& general) {
    // Stored ahead of every early return, because the load callback in build() reads general_ when
    // it arrives and must find the latest record.
    general_ = general;
    auto table = RefData();
    const auto info = general ? general->get_GeneralAdvanceInfoResponse() : nullptr;
    if (!table) return;
    // The old closure holds a card of the previous cost. Key 100 does nothing from here until
    // build()'s card callback sets a new one.
    onAdd = nullptr;
    // Souls are added only from a soul card of the cost: greyed until one is there.
    if (table->Exist(kAddSoul))
        Ext::SetButtonState(*table, kAddSoul, QXUITriggerState::ShowButDisable);
    if (!info) {
        // Without the advance record there is nothing to advance to.
        onRequest = nullptr;
        if (table->Exist(kAdvance))
            Ext::SetButtonState(*table, kAdvance, QXUITriggerState::ShowButDisable);
        return;
    }
    if (table->Exist(kNowSpecial))
        Ext::SetText(*table, kNowSpecial, info->get_Special_addStr().value_or(""));
    if (table->Exist(kNextSpecial))
        Ext::SetText(*table, kNextSpecial, info->get_NextSpecial_addStr().value_or(""));
    const auto stars = advance::Of(info->get_Advance_level());
    isFull = stars.full;
    if (table->Exist(kSoulBar)) Ext::SetVisiable(*table, kSoulBar, !isFull);
    if (table->Exist(kAdvance)) Ext::SetVisiable(*table, kAdvance, !isFull);
    if (table->Exist(kFull)) Ext::SetVisiable(*table, kFull, isFull);
    const int32_t id = general->get_General_id();
    // The closure keeps only the id, so a tap does not depend on the record object that was
    // current when it was made. At full stars the function is empty and OnFunction ignores key
    // 101.
    onRequest = isFull ? std::function<void()>()
                       : [id] { RequestFactory::SendGeneralStarRequest(kAdvanceRequest, id, 0); };
    const int32_t unlit = IntAt(*table, kUnlit), lit = IntAt(*table, kLit);
    // Ids 1 to 5 are the present row and 11 to 15 the next one. At level 2, ids 1 and 2 are lit in
    // the first row and 11, 12 and 13 in the second.
    for (int32_t k = 1; k <= 5; ++k) {
        if (table->Exist(k)) Ext::SetSpriteName(*table, k, k <= stars.now ? lit : unlit);
        if (table->Exist(10 + k)) Ext::SetSpriteName(*table, 10 + k, k <= stars.next ? lit : unlit);
    }
    // Has to come last: build() decides by isFull and general_, both set above.
    build();
}

// Takes one of three paths: leave a running load alone, refill the cost row that is already there,
// or start loading it. Skipping during a load loses nothing, since the callback builds from
// whatever general_ holds by then.
void GeneralStarComponent::build() {
    const auto info = general_ ? general_->get_GeneralAdvanceInfoResponse() : nullptr;
    if (_isLoading || !info) return;
    if (consumableTemplateContrl) {
        // At full stars the loaded row is kept but not refilled, as there is no next cost to show.
        if (!isFull) consumableTemplateContrl->Build(info->get_ItemConditionList());
        return;
    }
    auto table = RefData();
    auto mount =
        table && table->Exist(kCostMount) ? table->GetEngineElementTransform(kCostMount) : nullptr;
    if (!mount) return;
    // Set before the load call because both callbacks clear it. Setting it afterwards would leave
    // it stuck at true if a callback ran at once, and build() would then return early for good.
    _isLoading = true;
    engine::Ref<GeneralStarComponent> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self || !c) return;
            self->_isLoading = false;
            self->consumableTemplateContrl = c;
            c->StyleColumns(1);
            if (auto t = self->RefData(); t && t->IsThat<engine::Vector3>(kSpacing))
                c->StyleItemPadding(t->GetElement(kSpacing).As<engine::Vector3>());
            // A soul card shows its count on the bar, and key 100 acts as a tap on it.
            c->GetConcretenessItem(Callback<void(engine::Ref<ItemData6>)>(
                self->Token(), [self](engine::Ref<ItemData6> card) {
                    // Cost cards that are not general souls are passed over; only a soul card
                    // feeds the bar and the add button.
                    if (!self || !card || !card->IsGeneralSoul()) return;
                    auto t = self->RefData();
                    if (!t) return;
                    const int64_t owned = card->ItemNum();
                    const int32_t need = card->ItemNumReq();
                    if (t->Exist(kSoulText))
                        Ext::SetText(*t, kSoulText,
                                     Format(ConstDict::Instance().Get(kPairText), owned, need));
                    if (t->Exist(kSoulBar))
                        Ext::SetSliderValue(*t, kSoulBar, Ext::Ratio(owned, need));
                    // The closure keeps the card itself, so the tap goes to the card whose count
                    // was just written. Init drops it again when the next record is bound.
                    self->onAdd = [card] {
                        if (card) card->OnFunction();
                    };
                    if (t->Exist(kAddSoul))
                        Ext::SetButtonState(*t, kAddSoul, QXUITriggerState::Normal);
                }));
            // The cost row reports here whether its conditions are met, and that alone switches
            // the advance button between normal and greyed. At full stars Init has hidden the
            // button, so the report is ignored.
            c->AttchCheckCallBack(Callback<void(bool)>(self->Token(), [self](bool satisfied) {
                if (!self || self->isFull) return;
                if (auto t = self->RefData(); t && t->Exist(kAdvance))
                    Ext::SetButtonState(
                        *t, kAdvance,
                        satisfied ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
            }));
            // Read again at this point, since Init may have changed the general while the row was
            // loading. Build follows the styling and both callbacks, so they are in place when the
            // first list is filled in.
            const auto now =
                self->general_ ? self->general_->get_GeneralAdvanceInfoResponse() : nullptr;
            if (!self->isFull && now) c->Build(now->get_ItemConditionList());
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("advance stars: the cost row did not load");
            // Clearing the flag lets the next Init try the load again.
            if (self) self->_isLoading = false;
        });
}

// These are trigger keys, not RefData ids: kNowSpecial and kNextSpecial have the same numbers, 100
// and 101, but name text entries. An empty function means the action is not available now, and the
// tap is dropped.
void GeneralStarComponent::OnFunction(int32_t key) {
    if (key == 100 && onAdd) onAdd();
    if (key == 101 && onRequest) onRequest();
}

// ---- the panel

void GeneralCombinePanel::lookUp() {
    auto table = RefData();
    if (!table) return;
    if (!generalAbilityComponent)
        generalAbilityComponent = table->ProbeEngineElement<GeneralAbilityComponent>(kAbility);
    if (!generalEquipComponent)
        generalEquipComponent = table->ProbeEngineElement<GeneralEquipComponent>(kEquip);
    if (!generalStarComponent)
        generalStarComponent = table->ProbeEngineElement<GeneralStarComponent>(kStar);
}

// A null general clears currentGeneral, which makes the event handlers below return early, but
// leaves the children showing what they had. The first call still selects a tab, with or without a
// general.
void GeneralCombinePanel::Init(const GeneralRecordPtr& general) {
    lookUp();
    currentGeneral = general;
    if (general) {
        if (generalAbilityComponent)
            generalAbilityComponent->Init(general->get_ListResponse(), StarOf(general));
        if (generalEquipComponent) {
            generalEquipComponent->Init(general);
            engine::Ref<GeneralCombinePanel> self(this);
            // Reads currentGeneral when it is called, not the record passed to this Init, so a
            // refresh follows the general shown at that time and fetches its record anew by id.
            generalEquipComponent->OnRefreshData = [self] {
                if (self && self->generalEquipComponent && self->currentGeneral)
                    self->generalEquipComponent->Init(GeneralMgr::Instance().GetGeneralResponse(
                        self->currentGeneral->get_General_id()));
            };
        }
        if (generalStarComponent) generalStarComponent->Init(general);
    }
    // Only the first call picks a tab; later ones bind new data and leave the chosen tab as it is.
    if (!IsInit) {
        // The panel opens on the equipment rows, their tab the one marked.
        OnFunction(1);
        IsInit = true;
    }
}

// Key 1 shows the equipment part and key 2 the star part. The keys are not the RefData ids, which
// are 2 for kEquip and 3 for kStar, so they must not be passed on as ids.
void GeneralCombinePanel::OnFunction(int32_t key) {
    if (key != 1 && key != 2) return;
    auto table = RefData();
    if (!table) return;
    // The tab of the part shown is the one marked, however the part was chosen.
    for (auto& tab : gameObject().GetComponentsInChildren<widgets::Toggle>(true)) {
        // A tab belongs to a part through the arg of its trigger, not through its position or
        // name. Toggles of other groups under this panel are skipped, since their triggers could
        // carry 1 or 2 as well.
        auto trigger = tab ? tab->gameObject().GetComponent<QXUIEventTrigger>() : nullptr;
        if (!trigger || tab->group != kTabGroup) continue;
        for (const auto& t : trigger->triggers)
            if (t.arg == key) tab->Set(true, false);
    }
    if (table->Exist(kEquip)) Ext::SetVisiable(*table, kEquip, key == 1);
    if (table->Exist(kStar)) Ext::SetVisiable(*table, kStar, key == 2);
}

void GeneralCombinePanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // A filled list means the handlers are registered already; a second awake must not add them
    // twice.
    if (!handlers_.empty()) return;
    GameEventHandler skills(
        Token(),
        [this](const InputPtr& in) -> OutPtr {
            if (!currentGeneral || !generalAbilityComponent || !in) return nullptr;
            // -1 stands for no usable kind, whether sent as such or left when the event has no
            // parameter.
            int32_t kind = -1;
            try {
                kind = in->GetParam<int32_t>(0);
            } catch (const std::exception&) {
                return nullptr;
            }
            if (kind == -1) return nullptr;
            auto now = GeneralMgr::Instance().GetGeneralResponse(currentGeneral->get_General_id());
            // If the manager has no record for the id, the one already shown stays in use.
            if (now) currentGeneral = now;
            generalAbilityComponent->Init(currentGeneral->get_ListResponse(),
                                          StarOf(currentGeneral));
            // The chain is refreshed for every kind other than -1; kind 2 adds the effect, after
            // Init so that it plays over the new data.
            if (kind == 2) generalAbilityComponent->PlayEffect();
            return nullptr;
        },
        static_cast<const void*>(&kSkillKey));
    GameEventHandler equip(
        Token(),
        [this](const InputPtr& in) -> OutPtr {
            if (!currentGeneral || !generalEquipComponent || !in) return nullptr;
            try {
                // The event brings the weapon detail itself, so the equipment part is updated from
                // it directly and no record is fetched. A parameter that cannot be read leaves the
                // rows as they are.
                if (auto w = in->GetParam<std::shared_ptr<msg::WeaponDetailResponse>>(0))
                    generalEquipComponent->UpdateWearState(*w);
            } catch (const std::exception&) {
            }
            return nullptr;
        },
        static_cast<const void*>(&kEquipKey));
    GameEventHandler cost(
        Token(),
        [this](const InputPtr&) -> OutPtr {
            if (!currentGeneral) return nullptr;
            auto now = GeneralMgr::Instance().GetGeneralResponse(currentGeneral->get_General_id());
            if (now) currentGeneral = now;
            // Both parts are bound to the new record first, and the animation comes last so that
            // it plays on the refreshed chain.
            if (generalStarComponent) generalStarComponent->Init(currentGeneral);
            if (generalAbilityComponent) {
                generalAbilityComponent->Init(currentGeneral->get_ListResponse(),
                                              StarOf(currentGeneral));
                generalAbilityComponent->PlayAnimation(StarOf(currentGeneral));
            }
            return nullptr;
        },
        static_cast<const void*>(&kCostKey));
    auto& bus = GameEventManager::Instance();
    bus.Register(GameEventConst::UPDATE_GENERAL_SKILL_DATA, skills, true);
    bus.Register(GameEventConst::UPDATE_GENERAL_EQUIP_DATA, equip, true);
    bus.Register(GameEventConst::UPDATE_GENERAL_UP_STAR_COST, cost, true);
    // _OnDestroy unregisters exactly what is listed here, so each Register above needs its own
    // entry. The lambdas hold a bare this and must not stay on the bus after the panel is gone.
    handlers_.emplace_back(GameEventConst::UPDATE_GENERAL_SKILL_DATA, skills);
    handlers_.emplace_back(GameEventConst::UPDATE_GENERAL_EQUIP_DATA, equip);
    handlers_.emplace_back(GameEventConst::UPDATE_GENERAL_UP_STAR_COST, cost);
}

void GeneralCombinePanel::_OnDestroy() {
    // Only the panel's own handlers: the detail screen listens to some of these ids too.
    for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    // Emptying the list also reopens the guard in _OnAwake.
    handlers_.clear();
    QXRefBehaviour::_OnDestroy();
}

// The strings are the names the classes and methods are looked up by, so renaming a method in C++
// does not change its trigger name.
void RegisterCombinePanel() {
    engine::ComponentTypes::RegisterOnce<GeneralStarComponent>("GeneralStarComponent");
    engine::ComponentTypes::RegisterOnce<GeneralCombinePanel>("GeneralCombinePanel");
    QXTriggerDelegate::Register<GeneralStarComponent>("OnFunction",
                                                      &GeneralStarComponent::OnFunction);
    QXTriggerDelegate::Register<GeneralCombinePanel>("OnFunction",
                                                     &GeneralCombinePanel::OnFunction);
}

}  // namespace qx::features::generals
