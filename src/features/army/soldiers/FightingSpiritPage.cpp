/*
 * Shows one general's soul: its level, attributes, up to eight skills and the cost of the next
 * raise. Every action only sends a request by kind; the answer reaches _OnInit, which hands
 * Consume answers to the consume panel and the rest to refresh. Soul answers replace SoulData, and
 * later skill answers are judged against the soul level kept there. The skill widgets load on
 * first use, so showSkills runs once to start the loads and again when the last one has arrived.
 * The one-key button depends on what the widgets hold, so checkOnceKey runs after they are filled.
 */
#include "features/army/soldiers/FightingSpiritPage.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/army/formation/EmbattleRules.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/BattleRequests.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/PageDialog.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
// The player attribute showCosts reads as the amount held for costs of type 1.
constexpr int32_t kMoneyAttribute = 8;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// Requests about the whole general pass 0 as the skill; only UpgradeSkill names one.
void Send(int8_t kind, int32_t general, int32_t skill) {
    RequestFactory::SendQX8GeneralSoulRequest(kind, general, skill);
}

// The held amount turns red when it falls short, and the needed amount keeps its colour. Held 3 of
// 5 gives "[FF1111]3[-]/5", held 7 of 5 gives "7/5"; without the needed part the same cases give
// "[FF1111]3[-]" and "7".
std::string Owned(int64_t held, int32_t needed, bool withNeeded) {
    std::string shown = std::to_string(held);
    if (held < needed) shown = "[FF1111]" + shown + "[-]";
    return withNeeded ? shown + "/" + std::to_string(needed) : shown;
}

// Returns a copy of the list, empty when any link on the way to it is null, so callers need no
// checks of their own. Single entries may still be null.
std::vector<SoulSkill> SkillsOf(const std::shared_ptr<SoulAll>& record) {
    if (!record || !record->get_GeneralSoul() || !record->get_GeneralSoul()->get_SkillList())
        return {};
    return *record->get_GeneralSoul()->get_SkillList();
}
}  // namespace

// Type 1 is compared with the player's money and shows the held amount alone; type 0 is compared
// with the bag count and shows held/needed. Any other type gives a line whose known flag is unset,
// which showCosts takes as leave the texts alone.
CostLine SoulCostLine(const msg::QX8_ResourceResponse& cost, int64_t money, int32_t bagCount) {
    if (cost.get_Type() == 1) return {true, false, Owned(money, cost.get_Num(), false)};
    if (cost.get_Type() == 0) return {true, true, Owned(bagCount, cost.get_Num(), true)};
    return {};
}

// Maps an attribute to the page elements that show it. In the listed cases the last number repeats
// the attribute; every unlisted one shares elements 9 and 33 with the key 31, so of several
// unlisted attributes the last in map order is the one seen.
SoulAttributeSlot SoulAttributeElements(int8_t attribute) {
    switch (attribute) {
        case 4:
            return {6, 30, 4};
        case 9:
            return {4, 28, 9};
        case 10:
            return {5, 29, 10};
        case 12:
            return {7, 31, 12};
        case 15:
            return {8, 32, 15};
        default:
            return {9, 33, 31};
    }
}

// Index of the skill that opens at exactly this soul level, or -1. With unlock levels {1, 5, 10},
// level 5 gives 1 and level 6 gives -1; when two skills share a level the first is taken.
int32_t UnlockedSlot(const std::vector<int32_t>& unlockLevels, int32_t soulLevel) {
    auto it = std::find(unlockLevels.begin(), unlockLevels.end(), soulLevel);
    return it == unlockLevels.end() ? -1 : static_cast<int32_t>(it - unlockLevels.begin());
}

// ---- one soul skill

void SpiritSkillItem::SetIndex(int32_t index) {
    // The id is kept even without a table, and the skill's trigger gets it when there is one.
    GuideId = FirstGuide + index;
    if (auto table = RefData())
        if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kSkill, false))
            trigger->SetGuid(GuideId);
}

// IsLock is set before the table check because checkOnceKey reads it to pass over locked skills.
// The tag is hidden by its alpha, not by its visibility.
void SpiritSkillItem::TagState(bool isLock, bool isAll) {
    IsLock = isLock;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kTagText, isAll ? Text(TagText) : std::string());
    Ext::SetAlpha(*table, kTag, isAll ? 1.f : 0.f);
}

// Fills the widget for a skill the page shows. The skill is stored first, since widgetOf finds
// widgets by it. A missing soul record counts as level 0, which locks any skill with an unlock
// level above 0.
void SpiritSkillItem::SetData(const SoulSkill& skill, const std::shared_ptr<SoulAll>& soul) {
    mData = skill;
    auto table = RefData();
    if (!table || !skill) return;
    auto& t = *table;
    const int32_t s =
        soul && soul->get_GeneralSoul() ? soul->get_GeneralSoul()->get_Soul_level() : 0;
    const int32_t u = skill->get_UnlockLevel();
    // Reaching the unlock level is enough: a skill with unlock level 10 is locked at soul level 9
    // and open at 10.
    const bool locked = s < u;
    Ext::SetTexture(t, kSkill, skill->get_Image_id(), QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetTextureGray(t, kSkill, locked);
    Ext::SetText(t, kLevel, locked ? std::string() : std::to_string(skill->get_Skill_level()));
    Ext::SetText(t, kCondition, SafeFormat(Text(ConditionText), {std::to_string(u)}));
    Ext::SetVisiable(t, kCondition, locked);
    // The comparison is strict: at soul level 10 a required level of 9 shows the mark and one of
    // 10 does not. Costs play no part here, unlike in Init.
    Ext::SetVisiable(t, kUpgradeMark, !locked && skill->get_RequiredLevel() < s);
    Ext::SetVisiable(t, kLevel, !locked);
    TagState(locked, skill->get_SkillType() == 1);
}

// A stricter fill than SetData: the upgrade mark also needs the skill's costs to be held, and a
// locked skill can show a mark that the next soul level would open it.
void SpiritSkillItem::Init(const SoulSkill& skill, const std::shared_ptr<SoulAll>& soul) {
    mData = skill;
    auto table = RefData();
    if (!table || !skill) return;
    auto& t = *table;
    const auto& state = soul ? soul->get_GeneralSoul() : nullptr;
    const int32_t s = state ? state->get_Soul_level() : 0;
    const int32_t u = skill->get_UnlockLevel();
    const bool locked = s < u;
    // Both marks start hidden because the paths below return early and only ever switch a mark on.
    Ext::SetVisiable(t, kNextMark, false);
    Ext::SetVisiable(t, kUpgradeMark, false);
    Ext::SetTexture(t, kSkill, skill->get_Image_id(), QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetTextureGray(t, kSkill, locked);
    Ext::SetText(t, kLevel, locked ? std::string() : std::to_string(skill->get_Skill_level()));
    TagState(locked, skill->get_SkillType() == 1);
    if (!locked) {
        const auto& costs = skill->get_ItemConditionList();
        if (costs &&
            ItemData6::CheckSelfResources(*costs, [](const std::string&, const SoulCost&) {}))
            Ext::SetVisiable(t, kUpgradeMark, skill->get_RequiredLevel() < s);
        return;
    }
    // The next soul level unlocks it: the mark shows when that level's cost can be paid, the
    // general token counting toward a cost of the token kind.
    if (u != s + 1 || !state || !state->get_ItemConditionList()) return;
    const auto& costs = *state->get_ItemConditionList();
    const auto isToken = [](const SoulCost& c) {
        return c && c->get_ItemDetail() &&
               c->get_ItemDetail()->get_SingleGoodsType() == kTokenGoods;
    };
    // A soul cost without any token entry never shows the mark, even when it could be paid.
    if (std::none_of(costs.begin(), costs.end(), isToken)) return;
    Ref<SpiritSkillItem> self(this);
    // The callback gets a cost the player lacks. If it is a token cost, the general token is added
    // to the cost's own item: 12 of its own and 20 general tokens cover a need of 30, so the mark
    // shows. Lacking something else leaves the mark as it was.
    const bool paid = ItemData6::CheckSelfResources(
        costs, [self, isToken](const std::string&, const SoulCost& lacking) {
            if (!self || !isToken(lacking)) return;
            auto& bag = PlayerBagMgr::Instance();
            const int64_t held = static_cast<int64_t>(bag.GetItemNumByK2(kTokenItem)) +
                                 bag.GetItemNumByK2(lacking->get_ItemDetail()->get_ItemId());
            if (auto tb = self->RefData())
                Ext::SetVisiable(*tb, kNextMark, held >= lacking->get_Num());
        });
    if (paid) Ext::SetVisiable(t, kNextMark, true);
}

// The trigger calls this by name; the widget hands itself to the page, which set the callback in
// showSkills.
void SpiritSkillItem::OnClickItem() {
    if (OnClickCallBack) OnClickCallBack(Ref<SpiritSkillItem>(this));
}

// ---- the page

void QX8FightingSpiritPage::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
}

// Undoes _OnAwake in reverse order: the handler goes first, then the base.
void QX8FightingSpiritPage::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void QX8FightingSpiritPage::showSex(bool maleShown) {
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kMale, maleShown);
        Ext::SetVisiable(*table, kFemale, !maleShown);
    }
}

// Passing the very record already shown only asks for fresh data and keeps the opening animation
// from playing again. The test compares pointers, so a new record of the same general takes the
// full path.
void QX8FightingSpiritPage::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) return;
    if (general == GeneralData) {
        Send(Load, _generalId, 0);
        startAnimation = false;
        return;
    }
    GeneralData = general;
    _generalId = general->get_General_id();
    Send(Load, _generalId, 0);
    // The animation is put back here and started by _OnInit once the Load answer is in.
    if (auto table = RefData(); table && table->Exist(kAnim)) Ext::ResetAnimation(*table, kAnim);
    // The unlock levels belong to the previous general; refresh fills them again only while the
    // list is empty.
    unlockLvs.clear();
    showSex(general->get_Sex() == 1);
}

// Loads by id alone: GeneralData and the picture variant stay as they are.
void QX8FightingSpiritPage::SetGeneralId(int32_t id) {
    _generalId = id;
    Send(Load, id, 0);
}

// Sets the record without sending a request and without touching _generalId, which decides whose
// answers refresh accepts.
void QX8FightingSpiritPage::SetGeneralData(const GeneralRecordPtr& general) {
    if (!general) return;
    GeneralData = general;
    unlockLvs.clear();
    // The same rule as SetGeneral, so both entries show the same variant.
    showSex(general->get_Sex() == 1);
}

void QX8FightingSpiritPage::OnClickUpgrade() {
    if (GeneralData) Send(Raise, GeneralData->get_General_id(), 0);
}

int32_t QX8FightingSpiritPage::soulLevel() const {
    return SoulData && SoulData->get_GeneralSoul() ? SoulData->get_GeneralSoul()->get_Soul_level()
                                                   : 0;
}

// The tip's button carries no skill of its own: it calls OnUpgradeSoulSkill, which sends
// tmpSkillId, so the id must be set here before the tip shows. A tip loaded once is kept and
// refilled.
void QX8FightingSpiritPage::ShowUpgradeSkillTip(const Ref<SpiritSkillItem>& item) {
    if (!item || !item->mData) return;
    tmpSkillId = item->mData->get_Skill_id();
    Ref<QX8FightingSpiritPage> self(this);
    auto skill = item->mData;
    auto upgrade = [self] {
        if (self) self->OnUpgradeSoulSkill();
    };
    if (skillTip) {
        skillTip->SetSoulSkill(skill, soulLevel(), upgrade);
        return;
    }
    LoadPageDialog<ISoulSkillUpgradeTip>(*this, kMount, ISoulSkillUpgradeTip::TemplateId,
                                         tipLoading_,
                                         [self, skill, upgrade](Ref<ISoulSkillUpgradeTip> tip) {
                                             self->skillTip = tip.Get();
                                             tip->SetSoulSkill(skill, self->soulLevel(), upgrade);
                                         });
}

void QX8FightingSpiritPage::OnUpgradeSoulSkill() {
    if (tmpSkillId != -1) Send(UpgradeSkill, _generalId, tmpSkillId);
}

// The button greys at once so that it is not pressed again while the request runs; the next
// checkOnceKey decides its state anew.
void QX8FightingSpiritPage::OnOnceKeyUpgradeSoulSkill() {
    Send(UpgradeAll, _generalId, 0);
    if (auto table = RefData())
        Ext::SetButtonState(*table, kOneKey, QXUITriggerState::ShowButDisable);
}

// With the panel present the request goes out right away. Otherwise it waits until the panel has
// loaded, because _OnInit drops a Consume answer that finds no panel.
void QX8FightingSpiritPage::OnFunction(int32_t code) {
    if (code != ConsumeCode) return;
    if (generalConsumePanel) {
        Send(Consume, _generalId, 0);
        generalConsumePanel->Show();
        return;
    }
    Ref<QX8FightingSpiritPage> self(this);
    LoadPageDialog<IGeneralSoulConsumePanel>(*this, kMount, IGeneralSoulConsumePanel::TemplateId,
                                             panelLoading_,
                                             [self](Ref<IGeneralSoulConsumePanel> panel) {
                                                 self->generalConsumePanel = panel.Get();
                                                 Send(Consume, self->_generalId, 0);
                                             });
}

// Ends the unlock picture, either from the flight's end in playUnlock or from a trigger, under
// which name it is registered below.
void QX8FightingSpiritPage::HideAnimTex() {
    unlockSlot = -1;
    if (auto table = RefData()) Ext::SetVisiable(*table, kUnlockPicture, false);
}

// Gives an empty Ref when no widget holds the skill; callers then skip the update.
Ref<SpiritSkillItem> QX8FightingSpiritPage::widgetOf(int32_t skillId) const {
    for (const auto& w : spiritSkills)
        if (w && w->mData && w->mData->get_Skill_id() == skillId) return w;
    return {};
}

// The first call only starts the loads and returns, calls during loading do nothing, and the last
// arrival calls again. SoulData is read anew each time, so the drawing uses the newest answer.
void QX8FightingSpiritPage::showSkills() {
    auto table = RefData();
    const auto skills = SkillsOf(SoulData);
    if (!table) return;
    if (spiritSkills.empty() && skillsLoading_ == 0) {
        Ref<QX8FightingSpiritPage> self(this);
        // The counter is set in full before the loop, so a load that finishes at once cannot bring
        // it to 0 while others are still to be started.
        skillsLoading_ = kSlots;
        for (int32_t k = 0; k < kSlots; ++k) {
            auto arrived = [self](Ref<engine::GameObject> go, bool error) {
                // The page can be gone by the time a template arrives; the object then has no
                // owner and is destroyed.
                if (!self) {
                    if (go) engine::Destroy(Ref<engine::Object>(go));
                    return;
                }
                --self->skillsLoading_;
                auto item =
                    go && !error ? go->GetComponent<SpiritSkillItem>() : Ref<SpiritSkillItem>();
                if (item) {
                    // Widgets are kept in order of arrival and stay hidden until the fill below
                    // gives each its slot by index, so the order of the loads does not matter.
                    go->SetActive(false);
                    self->spiritSkills.push_back(item);
                } else if (go) {
                    engine::Destroy(Ref<engine::Object>(go));
                }
                if (self->skillsLoading_ == 0) self->showSkills();
            };
            QXLoader::Load<engine::GameObject>(SkillTemplate, QXLResType::TemplateUIComponent,
                                               QXLoader::OnLoaded<engine::GameObject>(arrived), {},
                                               50);
        }
        return;
    }
    if (skillsLoading_ > 0) return;
    // Eight slots: skills past them are not drawn.
    const size_t n = std::min(skills.size(), spiritSkills.size());
    Ref<QX8FightingSpiritPage> self(this);
    for (size_t k = 0; k < n; ++k) {
        auto& w = spiritSkills[k];
        if (!w) continue;
        const int32_t slot = kFirstSlot + static_cast<int32_t>(k);
        if (auto at = table->Exist(slot) ? table->GetEngineElementTransform(slot)
                                         : Ref<engine::Transform>{};
            at && w->transform().parent() != at)
            TransformExtension::Default(Ref<engine::Transform>(&w->transform()), at);
        // Guide ids count from 1: the widget in the first slot gets FirstGuide + 1.
        w->SetIndex(static_cast<int32_t>(k) + 1);
        w->OnClickCallBack = [self](Ref<SpiritSkillItem> item) {
            if (self) self->ShowUpgradeSkillTip(item);
        };
        w->SetData(skills[k], SoulData);
        w->gameObject().SetActive(true);
    }
    // With five skills and eight widgets the last three are hidden. They keep their old skill
    // data, which is why checkOnceKey also tests activeSelf.
    for (size_t k = n; k < spiritSkills.size(); ++k)
        if (spiritSkills[k]) spiritSkills[k]->gameObject().SetActive(false);
    // Must follow the loops, since it reads the lock flags and active states they set.
    checkOnceKey();
}

// Fills the cost grid, the raise button and the two text lines; the lines show the first two
// costs, while the grid and the button take the whole list.
void QX8FightingSpiritPage::showCosts(const std::vector<SoulCost>& costs) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    const auto clearAll = [&] {
        Ext::SetVisiable(t, kItemLine, false);
        Ext::SetVisiable(t, kMoneyLine, false);
        Ext::SetText(t, kAmount1, "");
        Ext::SetVisiable(t, kIcon1, false);
        Ext::SetVisiable(t, kIcon2, false);
        Ext::SetText(t, kAmount2, "");
    };
    if (costs.empty()) {
        clearAll();
        contrl_.Show(t.GetEngineElementTransform(kCostMount), nullptr);
        return;
    }
    contrl_.Show(t.GetEngineElementTransform(kCostMount),
                 std::make_shared<CostBar::ResourceList>(costs));
    const bool paid = ItemData6::CheckSelfResources(costs, nullptr);
    Ext::SetButtonState(t, kRaise,
                        paid ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    const int64_t money = PlayerMgr::Instance().GetAttributeI64(kMoneyAttribute);
    const auto line = [&](const SoulCost& c) {
        return c ? SoulCostLine(*c, money,
                                PlayerBagMgr::Instance().GetItemNumByK2(c->get_Resource_id()))
                 : CostLine{};
    };
    if (const auto& first = costs[0]) {
        Ext::SetSpriteName(t, kIcon1, first->get_Icon());
        // The type of the first cost picks which of the two lines is seen; an unknown type leaves
        // text and lines unchanged.
        if (auto l = line(first); l.known) {
            Ext::SetText(t, kAmount1, l.text);
            Ext::SetVisiable(t, kItemLine, l.item);
            Ext::SetVisiable(t, kMoneyLine, !l.item);
        }
    }
    if (costs.size() > 1 && costs[1]) {
        Ext::SetSpriteName(t, kIcon2, costs[1]->get_Icon());
        if (auto l = line(costs[1]); l.known) {
            Ext::SetText(t, kAmount2, l.text);
            Ext::SetVisiable(t, kIcon1, l.item);
            Ext::SetVisiable(t, kIcon2, !l.item);
        }
    }
    // A single cost hides both icons and empties the second amount, which may still hold the text
    // of an earlier pair of costs.
    if (costs.size() == 1) {
        Ext::SetVisiable(t, kIcon1, false);
        Ext::SetVisiable(t, kIcon2, false);
        Ext::SetText(t, kAmount2, "");
    }
}

// Plays the unlock picture when the raise reached a skill's unlock level. It needs SoulData to
// hold the new level already, so refresh stores the answer before calling it.
void QX8FightingSpiritPage::playUnlock() {
    const int32_t k = UnlockedSlot(unlockLvs, soulLevel());
    auto table = RefData();
    if (k < 0 || !table) return;
    const auto skills = SkillsOf(SoulData);
    const int32_t image =
        static_cast<size_t>(k) < skills.size() && skills[k] ? skills[k]->get_Image_id() : 0;
    unlockSlot = k;
    Ext::SetTexture(*table, kUnlockPicture, image, QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetVisiable(*table, kUnlockPicture, true);
    const int32_t slot = kFirstSlot + k;
    if (!table->Exist(slot)) return;
    const auto at = Ext::GetPosition(*table, slot);
    // The picture's flight (its tween group) ends on the slot and hides the picture there.
    auto picture = table->GetEngineElementSceneObject(kUnlockPicture);
    auto flight = picture ? picture->GetComponent<nTweenGroup>() : engine::Ref<nTweenGroup>{};
    auto* step = flight ? flight->GetTweener(1, nTweenStyle::Position) : nullptr;
    // Without a position tween the picture is put straight on the slot, and nothing here hides it;
    // HideAnimTex does that when its trigger fires.
    if (!step) {
        Ext::SetPosition(*table, kUnlockPicture, at);
        return;
    }
    flight->ResetToBegin();
    // The end point is written for each flight because the slot differs from one unlock to the
    // next.
    step->tweener.to = {at.x, at.y, at.z, 0};
    Ref<QX8FightingSpiritPage> self(this);
    nTweenGroup::StartAnimation(flight, false, false, [self] {
        if (self) self->HideAnimTex();
    });
}

// Enables the one-key button when at least one shown, unlocked skill can be paid for and is not at
// the soul level. At soul level 20 an affordable skill at 18 enables it; if all stand at 20 it is
// greyed.
void QX8FightingSpiritPage::checkOnceKey() {
    auto table = RefData();
    if (!table) return;
    const int32_t level = soulLevel();
    bool any = false;
    for (const auto& w : spiritSkills) {
        if (!w || w->IsLock || !w->mData || !w->gameObject().activeSelf()) continue;
        const auto& costs = w->mData->get_ItemConditionList();
        if (!costs || !ItemData6::CheckSelfResources(*costs, nullptr)) continue;
        if (w->mData->get_Skill_level() != level) any = true;
    }
    Ext::SetButtonState(*table, kOneKey,
                        any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

// Kinds below UpgradeSkill redraw the whole soul, the skill kinds touch single widgets. An answer
// about another general, such as one asked for before a switch, is dropped; one without a soul
// part passes this test.
void QX8FightingSpiritPage::refresh(const SoulAll& record) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    const auto& soul = record.get_GeneralSoul();
    if (soul && soul->get_General_id() != _generalId) return;
    const int8_t kind = record.get_RespType();
    if (soul && soul->get_ItemConditionList()) {
        // The template's layout values: one x for a single cost, another for two or more.
        const auto& costs = *soul->get_ItemConditionList();
        // An element absent from the template counts as 0.
        const auto intOf = [&](int32_t id) {
            return t.Exist(id) ? static_cast<float>(t.GetElement(id).As<int32_t>()) : 0.f;
        };
        if (t.Exist(kCostMount))
            Ext::SetPosition(t, kCostMount,
                             {intOf(costs.size() < 2 ? kCostX1 : kCostX2), intOf(kCostY), 0});
    }
    if (kind < UpgradeSkill) {
        if (soul) {
            // Keeps the whole answer, not just the level: showSkills may draw from it later, after
            // its widgets have loaded.
            SoulData = QXThriftData();
            // Filled once per general, one number per slot; a null skill gives 0 so that the later
            // indexes still match their slots.
            if (unlockLvs.empty())
                for (const auto& s : SkillsOf(SoulData))
                    unlockLvs.push_back(s ? s->get_UnlockLevel() : 0);
            Ext::SetText(t, kTitle,
                         SafeFormat(Text(TitleText),
                                    {GeneralData ? GeneralData->get_Name().value_or("") : "",
                                     std::to_string(soul->get_Soul_level())}));
            if (const auto& attrs = soul->get_AttributeMap())
                for (const auto& [attribute, value] : *attrs) {
                    const auto slot = SoulAttributeElements(attribute);
                    Ext::SetText(t, slot.value, std::to_string(value));
                    const auto* name =
                        ConstDict::Instance().GetStringDictValue(AttributeNames, slot.key);
                    Ext::SetText(t, slot.name, name ? *name : std::string());
                }
        }
        // Runs after the unlock levels are filled, so even a raise that is the first answer for a
        // general can play its unlock.
        if (kind == Raise) {
            if (!unlockLvs.empty()) playUnlock();
            DialogMgr::Instance().AddHint(Text(RaisedText), 1, 0, true, 2);
        }
        if (soul) {
            showSkills();
            showCosts(soul->get_ItemConditionList() ? *soul->get_ItemConditionList()
                                                    : std::vector<SoulCost>{});
        }
    } else if (kind == UpgradeSkill || kind == SkillAnswer) {
        if (const auto& skill = record.get_GeneralSoulSkill()) {
            // Only the matching widget changes; an open tip is refilled too, so that it shows the
            // skill as the server now has it.
            if (auto w = widgetOf(skill->get_Skill_id())) w->SetData(skill, SoulData);
            if (skillTip) {
                Ref<QX8FightingSpiritPage> self(this);
                skillTip->SetSoulSkill(skill, soulLevel(), [self] {
                    if (self) self->OnUpgradeSoulSkill();
                });
            }
        }
    } else if (kind == UpgradeAll && soul && soul->get_SkillList()) {
        for (const auto& skill : *soul->get_SkillList())
            if (skill)
                if (auto w = widgetOf(skill->get_Skill_id())) w->SetData(skill, SoulData);
    }
    // Every accepted kind ends here, as new levels or costs may change the button and
    // OnOnceKeyUpgradeSoulSkill left it greyed.
    checkOnceKey();
}

void QX8FightingSpiritPage::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    // Consume answers belong to the panel alone and return before refresh, leaving the page and
    // SoulData untouched.
    if (data->get_RespType() == Consume) {
        if (generalConsumePanel && data->get_FullView())
            generalConsumePanel->Init(data->get_FullView());
        return;
    }
    refresh(*data);
    if (data->get_RespType() == Load) {
        if (auto table = RefData(); table && table->Exist(kAnim) && startAnimation)
            Ext::StartAnimation(*table, kAnim);
        // Skipping the animation holds for one Load answer only: SetGeneral clears the flag for a
        // repeated record, and it is set again here.
        startAnimation = true;
    }
}

// The strings are the names under which triggers reach the methods, so a rename must keep both
// sides equal. OnUpgradeSoulSkill is not listed because the tip gets it as a callback.
void RegisterFightingSpiritPage() {
    engine::ComponentTypes::RegisterOnce<QX8FightingSpiritPage>("QX8FightingSpiritPage");
    engine::ComponentTypes::RegisterOnce<SpiritSkillItem>("SpiritSkillItem");
    QXTriggerDelegate::Register<SpiritSkillItem>("OnClickItem", &SpiritSkillItem::OnClickItem);
    QXTriggerDelegate::Register<QX8FightingSpiritPage>("OnClickUpgrade",
                                                       &QX8FightingSpiritPage::OnClickUpgrade);
    QXTriggerDelegate::Register<QX8FightingSpiritPage>(
        "OnOnceKeyUpgradeSoulSkill", &QX8FightingSpiritPage::OnOnceKeyUpgradeSoulSkill);
    QXTriggerDelegate::Register<QX8FightingSpiritPage>("OnFunction",
                                                       &QX8FightingSpiritPage::OnFunction);
    QXTriggerDelegate::Register<QX8FightingSpiritPage>("HideAnimTex",
                                                       &QX8FightingSpiritPage::HideAnimTex);
}

}  // namespace qx::features::army
