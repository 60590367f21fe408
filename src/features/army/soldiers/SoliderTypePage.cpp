/*
 * Shows a general's two soldier categories as one grid of effects and runs the dialogs opened from
 * it. The page sends category requests and _OnInit sorts the answers by response type: Full
 * redraws the grid, Switch and OpenSwitch go to the switch dialog, Effect and Upgrade to the
 * upgrade dialog. Dialogs load through callbacks, and the page sets their general, effect and
 * OnClose before SetData, which may already use them. Closing the switch or upgrade dialog makes
 * the page ask for the Full record again. InterleaveEffects, EffectGuideIndex and ActiveChain work
 * out the grid's order, guide numbers and lit entries without touching widgets.
 */
#include "features/army/soldiers/SoliderTypePage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/field/QXRoleLoader.h"
#include "data/ConstDict.h"
#include "engine/Assets.h"
#include "engine/ComponentTypes.h"
#include "features/army/formation/EmbattleRules.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/BattleRequests.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/utils/PageDialog.h"
#include "ui/toolkit/utils/Utils.h"
#include "uirecords/UIHintItem.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/SkeletonFigure.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.f};
const engine::Color kWhite{1.f, 1.f, 1.f, 1.f};

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// Gives a copy, and an empty list for a null one, so callers need to check just the size.
template <class T>
std::vector<T> ListOf(const std::shared_ptr<std::vector<T>>& list) {
    return list ? *list : std::vector<T>{};
}

// Arguments a request kind does not use are passed as 0.
void Send(int8_t kind, int32_t general, int32_t category, int32_t effect) {
    RequestFactory::SendQX8_GeneralCategoryRequest(kind, general, category, effect);
}

int32_t IdOf(const GeneralRecordPtr& g) { return g ? g->get_General_id() : 0; }

// Also serves as a marker: ShadeUnderTip looks for a child of this name to tell that a tip already
// has its shade.
constexpr const char* kTipShade = "TipShade";

// Tells whether an effect can still be raised; a null effect cannot.
bool Below(const EffectInfo& e) { return e && e->get_Level() < e->get_Max_level(); }

// A tip opened over the page's rows takes the touches on its own back and stands on a shade over
// the whole stage: no row under it is pressed while it shows, and a tap beside it closes it.
void ShadeUnderTip(const Ref<IMiniSkillTip>& tip) {
    // The tip arrives as an interface, so it is cast across to the behaviour that owns the
    // transform and OnBack. One that is no such behaviour gets no shade.
    auto* view = dynamic_cast<QXRefBehaviour*>(tip.Get());
    if (!view || view->transform().Find(kTipShade)) return;
    auto& go = view->gameObject();
    // The back sprite gives the touch area its size and the shade its depth, so without it nothing
    // is built.
    auto back = go.GetComponent<widgets::Sprite>();
    if (!back) return;
    // Drawn over, and touched before, everything of the screen it shows on, the screen's own
    // close among it: the screen is the nearest holder of a camera above it.
    Ref<engine::Transform> screen(&go.transform());
    // If no ancestor holds a camera, the walk ends with the topmost one as the screen.
    for (auto up = go.transform().parent(); up; up = up->parent()) {
        screen = up;
        if (up->Find("Camera")) break;
    }
    // With the deepest panel of the screen at 12, the tip's panel gets 13. A tip that already has
    // a panel keeps it with its own depth.
    int top = 0;
    for (const auto& panel : screen->gameObject().GetComponentsInChildren<widgets::Panel>(true))
        top = std::max(top, panel->depth);
    if (!go.GetComponent<widgets::Panel>()) go.AddComponent<widgets::Panel>()->depth = top + 1;
    // Without a collider of its own, a tap on the tip would reach the shade behind it and close
    // the tip.
    if (!go.GetComponent<widgets::BoxCollider>()) {
        auto collider = go.AddComponent<widgets::BoxCollider>();
        collider->size = {static_cast<float>(back->width()), static_cast<float>(back->height())};
    }
    auto child = [&](const char* name) {
        auto made = engine::GameObject::Create(name);
        // The new objects take the tip's layer, so they are drawn by the same camera as the tip.
        made->set_layer(go.layer());
        made->transform().SetParent(&go.transform(), false);
        return made;
    };
    // An unclipped panel's rectangle is the whole screen, at either width.
    auto stage = child("TipStage");
    stage->AddComponent<widgets::Panel>();
    auto shade = child(kTipShade);
    auto sprite = shade->AddComponent<widgets::Sprite>();
    sprite->set_spriteName("mask");
    // One below the back, so the shade lies behind the tip's own picture.
    sprite->set_depth(back->depth() - 1);
    Ref<engine::Transform> on(&stage->transform());
    // The four anchors tie the shade to the stage's edges, 0 and 1 across each axis with no
    // offset, so it covers the stage whatever its size.
    sprite->leftAnchor = {on, 0, 0};
    sprite->bottomAnchor = {on, 0, 0};
    sprite->rightAnchor = {on, 1, 0};
    sprite->topAnchor = {on, 1, 0};
    sprite->autoResizeBoxCollider = true;
    shade->AddComponent<widgets::BoxCollider>();
    // Applied last, when the collider that should follow the sprite's size is already there.
    sprite->UpdateAnchors();
    // The click handler keeps a Ref and checks it, since the tip may be gone when the click is
    // handled.
    Ref<QXRefBehaviour> self(view);
    shade->AddComponent<widgets::EventListener>()->onClickFn = [self] {
        if (self) self->OnBack();
    };
}

// The small skill tip under the owner's element 999. While one is open the next press shows its
// skill on it instead of stacking another tip.
template <class Owner>
void ShowMiniSkillTip(Owner& owner, Ref<IMiniSkillTip> Owner::*tip, bool Owner::*loading,
                      const CategorySkill& skill) {
    // The pointers to members let the page and both dialogs share this code while each keeps its
    // own tip and loading flag. A null skill stops here, as both paths below dereference it.
    if (!skill) return;
    if (owner.*tip) {
        (owner.*tip)->SetSkillData(*skill);
        return;
    }
    Ref<Owner> self(&owner);
    // The skill pointer is captured by value, so the record lives until the tip has loaded. The
    // tip is stored in the owner before it is filled, and a later press then finds it.
    LoadPageDialog<IMiniSkillTip>(owner, QX8SoliderTypePage::kMount, IMiniSkillTip::TemplateId,
                                  owner.*loading, [self, tip, skill](Ref<IMiniSkillTip> loaded) {
                                      if (!self || !loaded) return;
                                      (*self).*tip = loaded;
                                      ShadeUnderTip(loaded);
                                      loaded->SetSkillData(*skill);
                                  });
}
}  // namespace

std::vector<EffectEntry> InterleaveEffects(const std::vector<EffectInfo>& first,
                                           const std::vector<EffectInfo>& second) {
    // Takes place 0 of both chains, then place 1 of both, and so on. With first {A, B} and second
    // {X} the result is A, X, B, where X and B are marked last. When one chain runs out the other
    // goes on alone.
    std::vector<EffectEntry> out;
    const std::vector<EffectInfo>* chains[2] = {&first, &second};
    const size_t n = std::max(first.size(), second.size());
    for (size_t k = 0; k < n; ++k)
        for (int32_t c = 0; c < 2; ++c) {
            const auto& chain = *chains[c];
            // A null effect is left out, but the places of the others do not move, so place still
            // indexes the original chain.
            if (k >= chain.size() || !chain[k]) continue;
            out.push_back({chain[k], c, static_cast<int32_t>(k), k + 1 == chain.size()});
        }
    return out;
}

int32_t EffectGuideIndex(const EffectEntry& entry, size_t firstCount) {
    // The first category counts from 1 and the second goes on after it. With five effects in the
    // first, place 2 gives 3 in the first category and 8 in the second. Nothing yields 0, which
    // SetIndex takes as no guide.
    if (entry.category == 0) return entry.place + 1;
    return static_cast<int32_t>(firstCount) + 1 + entry.place;
}

std::vector<size_t> ActiveChain(const std::vector<EffectInfo>& chain) {
    if (chain.empty() || !chain.front()) return {};
    // Finds the first effect that is not learned yet; a null entry counts as unlearned. What is
    // lit depends on where this one stands.
    auto unlearned = std::find_if(chain.begin(), chain.end(),
                                  [](const EffectInfo& e) { return !e || e->get_Level() == 0; });
    std::vector<size_t> lit;
    const auto upTo = [&](size_t last) {
        // Counts down to 0 without an unsigned wrap, as the test comes before the decrement is
        // used: last = 2 adds 2, 1, 0.
        for (size_t k = last + 1; k-- > 0;) lit.push_back(k);
    };
    // Every effect is learned. While the first is below its maximum it alone is lit; otherwise the
    // whole chain is.
    if (unlearned == chain.end()) {
        if (Below(chain.front()))
            lit.push_back(0);
        else
            upTo(chain.size() - 1);
        return lit;
    }
    // With levels 10/10, 3/10, 0/10, i is 2 and the second effect is unfinished, so 1 and 0 are
    // lit. With 10/10, 10/10, 0/10 the third is open too and 2, 1, 0 are lit.
    const auto i = static_cast<size_t>(unlearned - chain.begin());
    // Nothing is learned yet, so the chain starts with its first effect.
    if (i == 0) return {0};
    // The next effect opens only once its predecessor is at its maximum.
    upTo(Below(chain[i - 1]) ? i - 1 : i);
    return lit;
}

// A shortage puts the held count in red markup: 3 of 5 gives "[FF1111]3[-]/5", while 5 of 5 gives
// plain "5/5".
std::string HeldOfNeeded(int32_t held, int32_t needed) {
    const std::string shown = std::to_string(held);
    if (held < needed) return "[FF1111]" + shown + "[-]/" + std::to_string(needed);
    return shown + "/" + std::to_string(needed);
}

// ---- one effect entry

void SoliderTypeItem::SetIndex(int32_t index) {
    // Index 0 clears the guide number; other values are offset from FirstGuide. The number goes to
    // the trigger as well, if the template has one.
    GuideId = index == 0 ? 0 : FirstGuide + index;
    if (auto table = RefData())
        if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger, false))
            trigger->SetGuid(GuideId);
}

// The link leads on to the next effect, so the last of a chain shows none. IfLast is kept because
// refresh reads it when it looks for the entry to centre on.
void SoliderTypeItem::IsLast(bool last) {
    IfLast = last;
    if (auto table = RefData()) Ext::SetVisiable(*table, kLink, !last);
}

void SoliderTypeItem::SetInfoData(const EffectInfo& effect) {
    // Kept before the guards: the press handlers read it, and activate finds the entry by
    // comparing this very pointer.
    InfoData = effect;
    auto table = RefData();
    if (!table || !effect) return;
    // The trigger takes the name, so the prompt's press lands on what the player taps.
    if (auto widget = table->GetEngineElement<widgets::Widget>(kTrigger, false))
        widget->set_elementId("effect-" + std::to_string(effect->get_Category_effect_id()));
    if (auto widget = table->GetEngineElement<widgets::Widget>(kSkill, false))
        widget->set_elementId("effect-skill-" + std::to_string(effect->get_Category_effect_id()));
    auto& t = *table;
    const int32_t skill = effect->get_Skill_icon();
    // Icon 0 means the effect has no skill: nothing is loaded and the element is hidden.
    if (skill != 0) Ext::SetTexture(t, kSkill, skill, QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetVisiable(t, kSkill, skill != 0);
    Ext::SetSpriteName(t, kIcon, effect->get_Icon());
    Ext::SetText(t, kName, effect->get_Category_effect_name().value_or(std::string()));
    Ext::SetText(t, kLevel,
                 SafeFormat(Text(LevelText), {std::to_string(effect->get_Level()),
                                              std::to_string(effect->get_Max_level())}));
    // A filled entry starts unlit, which also resets a reused one. Lighting must therefore come
    // after filling, as refresh does with activate.
    SetStates(0);
}

void SoliderTypeItem::SetStates(int32_t state) {
    // State 1 alone is active. An inactive entry is greyed and its trigger is disabled, so a press
    // on it does not start an upgrade request.
    IsActive = state == 1;
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    if (auto trigger = t.GetEngineElement<QXUIEventTrigger>(kTrigger, false))
        trigger->set_enabled(IsActive);
    Ext::SetSpriteName(t, kState, IsActive ? ActiveSprite : InactiveSprite);
    Ext::SetSpriteGray(t, kState, !IsActive);
    Ext::SetSpriteGray(t, kIcon, !IsActive);
    Ext::SetLabelGray(t, kName, !IsActive);
    Ext::SetLabelGray(t, kLevel, !IsActive);
}

void SoliderTypeItem::OnFunction(int32_t code) {
    // The callbacks get a Ref to the entry, through which the page reads InfoData. Either callback
    // may be unset, and then its code does nothing.
    Ref<SoliderTypeItem> self(this);
    if (code == UpgradeCode && CallBack) CallBack(self);
    if (code == SkillCode && ClickSkillItem) ClickSkillItem(self);
}

// ---- level entries of the upgrade dialog

void CategoryAttrItem::_OnAwake() {
    // Rows start hidden and SetData shows them, so a level missing from the answer leaves no empty
    // row.
    QXRefBehaviour::_OnAwake();
    gameObject().SetActive(false);
}

void CategoryAttrItem::SetData(const std::shared_ptr<OrderedMap<int8_t, int32_t>>& values,
                               int8_t state) {
    gameObject().SetActive(true);
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // State 0, a level not reached yet, is drawn in grey.
    const auto colour = state != 0 ? kWhite : kGrey;
    for (int32_t id : {kIcon, kAttr, kIconFont}) Ext::SetColor(t, id, colour);
    // With several attributes the last one stays, as the row has room for one.
    for (const auto& line :
         AttributeCtrl::AttributeDictToListSupportFloat(values.get(), AttributeText, 10000.0)) {
        // The first byte goes to the icon font and the rest to the plain label: "x12" splits into
        // "x" and "12". An empty line clears both, and the length test keeps substr(1) from
        // throwing.
        Ext::SetText(t, kIconFont, line.substr(0, line.empty() ? 0 : 1));
        Ext::SetText(t, kAttr, line.empty() ? line : line.substr(1));
    }
}

void CategorySkillItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    gameObject().SetActive(false);
}

void CategorySkillItem::SetData(const CategorySkill& skill, int8_t state) {
    gameObject().SetActive(true);
    // Kept even when there is no table to draw on.
    mSkillData = skill;
    auto table = RefData();
    if (!table || !skill) return;
    auto& t = *table;
    Ext::SetTexture(t, kIcon, skill->get_Skill_icon(), QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetText(t, kName, skill->get_Skill_name().value_or(std::string()));
    const auto colour = state != 0 ? kWhite : kGrey;
    for (int32_t id : {kIcon, kName, kBack}) Ext::SetColor(t, id, colour);
}

// ---- the switch dialog

void CategorySwtichViewer::marks(const std::vector<CategoryChange>& data) {
    // Reads places 0 and 1 of data, so the caller must pass at least two; SetData checks this
    // before either call.
    auto table = RefData();
    if (!table) return;
    for (size_t k = 0; k < 2; ++k) {
        const auto& side = kSides[k];
        const auto& c = data[k];
        // The current category shows its mark and the other its button, never both on one side. A
        // null category counts as not current and costs 0.
        const bool current = c && c->get_State() != 0;
        Ext::SetVisiable(*table, side.button, !current);
        Ext::SetVisiable(*table, side.current, current);
        const auto costs = c ? ListOf(c->get_ItemConditionList())
                             : std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{};
        const int32_t num = !costs.empty() && costs[0] ? costs[0]->get_Num() : 0;
        Ext::SetText(*table, side.cost, std::to_string(num));
    }
}

void CategorySwtichViewer::SetData(const std::vector<CategoryChange>& data, int8_t states) {
    // Both kinds read the two categories; with fewer there is nothing to draw.
    if (data.size() < 2) return;
    // After a switch the marks are brought up to date and the dialog closes itself. OnBack
    // destroys the object and fires OnClose, so nothing follows it here.
    if (states == Switched) {
        marks(data);
        OnBack();
        return;
    }
    if (states != Opening || data.size() != 2) return;
    // Kept for later presses: switchTo, OnShowSkill and ShowSoliderModel read the categories from
    // here, so they do nothing before an opening answer.
    mData = data;
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    for (size_t k = 0; k < 2; ++k) {
        const auto& side = kSides[k];
        if (auto button = t.GetEngineElement<widgets::Widget>(side.button, false))
            button->set_elementId("category-take-" + std::to_string(k + 1));
        const auto& c = data[k];
        if (!c) continue;
        Ext::SetText(t, side.name, c->get_Category_name().value_or(std::string()));
        Ext::SetText(t, side.desc, c->get_Desc().value_or(std::string()));
        Ext::SetSpriteName(t, side.icon, c->get_Icon());
        const auto skills = ListOf(c->get_SkillList());
        const int32_t names[2] = {side.skill0, side.skill1}, icons[2] = {side.icon0, side.icon1};
        for (size_t s = 0; s < 2; ++s) {
            const auto skill = s < skills.size() ? skills[s] : CategorySkill{};
            // A category with fewer than two skills gets an empty name in the unused slot.
            Ext::SetText(t, names[s], skill ? skill->get_Skill_name().value_or(std::string()) : "");
            if (!skill) continue;
            Ext::SetTexture(t, icons[s], skill->get_Skill_icon(), QXLResType::TextureUIImage);
            // A skill not yet activated keeps its picture but in grey.
            Ext::SetTextureGray(t, icons[s], !skill->get_IsActivation());
        }
    }
    marks(data);
    for (size_t k = 0; k < 2; ++k) {
        const auto& side = kSides[k];
        const auto costs = ListOf(data[k]->get_ItemConditionList());
        // Only the first cost decides whether the side counts as free; an empty list gives 0 and
        // so shows the free sign.
        const int32_t num = !costs.empty() && costs[0] ? costs[0]->get_Num() : 0;
        Ext::SetVisiable(t, side.free, num == 0);
        // A free side and the current category never take the cost bar.
        if (num == 0 || data[k]->get_State() != 0) continue;
        // One cost row serves both sides: it shows the cost of the side the player may take.
        contrl_.Show(t.GetEngineElementTransform(side.mount),
                     std::make_shared<CostBar::ResourceList>(costs));
    }
}

void CategorySwtichViewer::switchTo(size_t side) {
    // The press just sends the request; the dialog stays open until the Switched answer arrives or
    // the player closes it.
    if (side >= mData.size() || !mData[side]) return;
    Send(SwitchRequest, IdOf(GeneralData), mData[side]->get_Category_id(), 0);
}

void CategorySwtichViewer::ShowSoliderModel() {
    auto table = RefData();
    if (!table || !GeneralData) return;
    // The model follows the soldier the general has now: the attribute's value plus a fixed base
    // gives the role id, the same for both mounts.
    const int32_t roleId =
        GeneralMgr::Instance().GetAttributeI32(GeneralData->get_General_id(), kSoldierAttribute) +
        kSoldierRoleBase;
    Ref<CategorySwtichViewer> self(this);
    for (size_t i = 0; i < mData.size(); ++i) {
        const int32_t at = kModelMount + static_cast<int32_t>(i);
        auto mount =
            table->Exist(at) ? table->GetEngineElementTransform(at) : Ref<engine::Transform>();
        // A template without this mount simply shows one model fewer.
        if (!mount) continue;
        battle::presentation::field::QXRoleLoader::Load(
            roleId, mount.Get(),
            battle::presentation::field::QXRoleLoader::OnFinish([self,
                                                                 i](Ref<battle::QXFAIRole> role) {
                if (!role) return;
                // The dialog closed while the model was loading, so the role goes back to its pool
                // instead of being left with no owner.
                if (!self) {
                    role->PoolPush();
                    return;
                }
                // Model i shows its own category's part (31001 for the first, 31002 for the
                // second), drawn in front.
                if (auto parts = role->gameObject().GetComponent<QXRefData>()) {
                    for (int32_t k = 0; k < 2; ++k) {
                        const int32_t part = kModelPart + k;
                        if (!parts->Exist(part)) continue;
                        auto t = parts->GetEngineElementTransform(part);
                        // In the first model k = 0 is shown and k = 1 hidden; in the second it is
                        // the other way round.
                        const bool shown = static_cast<size_t>(k) == i;
                        t->gameObject().SetActive(shown);
                        if (!shown) continue;
                        for (auto& r :
                             t->gameObject().GetComponentsInChildren<engine::Renderer>(true))
                            if (r) r->set_enabled(true);
                        for (auto& f :
                             t->gameObject().GetComponentsInChildren<widgets::SkeletonFigure>(true))
                            if (f) f->set_sortingOrder(1);
                    }
                }
                role->PlayMotion(i == 0 ? kIdleFirst : kIdleOther, nullptr, true, 1, false);
            }));
    }
}

void CategorySwtichViewer::OnBack() {
    // Copied out before the object is destroyed, because the member may go with it.
    auto close = OnClose;
    engine::Destroy(Ref<engine::Object>(&gameObject()));
    if (close) close();
}

// ---- the upgrade dialog

void QX8CategoryUpgradeViewer::_OnStart() {
    QXRefBehaviour::_OnStart();
    auto table = RefData();
    if (!table) return;
    if (auto button = table->GetEngineElement<widgets::Widget>(kUpgrade, false))
        button->set_elementId("category-upgrade");
    if (auto skill = table->GetEngineElement<widgets::Widget>(kSkill, false))
        skill->set_elementId("category-upgrade-skill");
    // The opening animation is optional in the template.
    if (table->Exist(kOpenAnim)) Ext::StartAnimation(*table, kOpenAnim);
}

void QX8CategoryUpgradeViewer::SetData(const std::vector<EffectLevel>& data) {
    // Forgotten first, so the next level is chosen anew from this answer. Were it kept, the test
    // below would go on offering the level just bought.
    UpgradeData.reset();
    mData = data;
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    if (InfoData) Ext::SetText(t, kName, InfoData->get_Category_effect_name().value_or(""));
    // The style is given once, while there is no bar yet and before Show is called below. Later
    // answers reuse the bar with its callback.
    if (!contrl_.Bar()) {
        // The upgrade button wears the new-tag badge while the player holds every cost.
        Ref<QX8CategoryUpgradeViewer> self(this);
        contrl_.Style([self](ConsumableTemplateContrl& bar) {
            bar.AttchCheckCallBack([self](bool held) {
                auto table = self ? self->RefData() : Ref<IQXRefData>();
                if (!table) return;
                if (auto button = table->GetEngineElement<QXUIEventTrigger>(kUpgrade, false))
                    button->OnTagNew(held ? 1 : 0);
            });
        });
    }
    bool anySkill = false;
    for (size_t i = 0; i < data.size(); ++i) {
        const auto& level = data[i];
        if (!level) continue;
        // The first level with state 0 is the one to buy. With states 1, 1, 0, 0 it is the third;
        // the fourth is drawn but sets no cost.
        if (level->get_State() == 0 && !UpgradeData) {
            UpgradeData = level;
            const auto costs = ListOf(level->get_ListResponse());
            contrl_.Show(t.GetEngineElementTransform(kCostMount),
                         std::make_shared<CostBar::ResourceList>(costs));
            // Gives an empty pointer past the end, so an effect with one cost or none clears the
            // labels instead of reading beyond the list.
            const auto at = [&](size_t k) {
                return k < costs.size() ? costs[k] : std::shared_ptr<msg::QX8_ResourceResponse>{};
            };
            Ext::SetText(t, kCost, at(0) ? std::to_string(at(0)->get_Num()) : "");
            std::string held;
            // The second cost is an item from the bag, shown as held against needed; the first is
            // shown as a plain amount.
            if (auto second = at(1)) {
                const int32_t item =
                    second->get_ItemDetail() ? second->get_ItemDetail()->get_ItemId() : 0;
                held =
                    HeldOfNeeded(PlayerBagMgr::Instance().GetItemNumByK2(item), second->get_Num());
            }
            Ext::SetText(t, kHeld, held);
        }
        // A level that grants a skill goes to the one skill row; a level with attributes goes to
        // row i. When several levels carry a skill, the last is kept for the tip.
        if (level->get_Skill()) {
            anySkill = true;
            mSkillData = level->get_Skill();
            if (auto item = t.GetEngineElement<CategorySkillItem>(kSkill, false))
                item->SetData(level->get_Skill(), level->get_State());
        } else if (level->get_AttributeMap() && i < static_cast<size_t>(kLevels)) {
            // Level rows beyond the template's are not drawn.
            if (auto item = t.GetEngineElement<CategoryAttrItem>(
                    kFirstLevel + static_cast<int32_t>(i), false))
                item->SetData(level->get_AttributeMap(), level->get_State());
        }
    }
    // The upgrade button and the finished sign exclude each other: which one shows depends on
    // whether a level is left to buy.
    Ext::SetVisiable(t, kUpgrade, UpgradeData != nullptr);
    Ext::SetVisiable(t, kOpen, UpgradeData != nullptr);
    Ext::SetVisiable(t, kDone, UpgradeData == nullptr);
    // The last level decides, so an empty answer never counts as completed.
    const bool completed = !data.empty() && data.back() && data.back()->get_State() == 1;
    // CanUpdate is set when the dialog opens and says that a level was still missing then. Without
    // it, opening a finished effect would close the dialog at once with a hint.
    if (!(CanUpdate && completed && InfoData)) return;
    // The upgrade that reached the last level: tell the player and close.
    auto hint = std::make_shared<msg::UIHintItem>();
    hint->set_Index(1);
    hint->set_TemplateId(HintTemplate);
    const std::string name = InfoData->get_Category_effect_name().value_or("");
    // mSkillData may still hold a skill from an earlier answer, so anySkill asks whether this one
    // brought it.
    if (anySkill && mSkillData) {
        hint->set_Message(SafeFormat(Text(DoneText), {name}) +
                          SafeFormat(Text(SkillText), {mSkillData->get_Skill_name().value_or("")}));
        // 255 does not fit a signed byte and is stored as -1, the same eight bits.
        hint->set_ShowType(static_cast<int8_t>(255));
        hint->set_Icon(mSkillData->get_Skill_icon());
    } else {
        hint->set_Message(SafeFormat(Text(DoneText), {name}));
        hint->set_ShowType(2);
    }
    // The hint is complete by now, since its text reads members of the dialog that OnBack closes.
    OnBack();
    DialogMgr::Instance().AddHint(hint);
}

void QX8CategoryUpgradeViewer::SendUpgrade() {
    // UpgradeData is empty when no level is left, so a press then sends nothing. The effect id
    // comes from the level to buy, the category from the effect that was opened.
    if (!UpgradeData || !InfoData) return;
    Send(UpgradeRequest, IdOf(GeneralData), InfoData->get_Category_id(),
         UpgradeData->get_Category_effect_id());
}

void QX8CategoryUpgradeViewer::OnBack() {
    // The dialog can outlive this call while its closing animation plays. A second press, or a
    // completing answer, would otherwise run OnClose again and send another request.
    if (closed_) return;
    closed_ = true;
    Ref<engine::Object> self(&gameObject());
    auto table = RefData();
    if (table && table->Exist(kCloseAnim))
        Ext::StartAnimation(*table, kCloseAnim, false, true, [self] {
            if (self) engine::Destroy(self);
        });
    else
        engine::Destroy(self);
    // Runs at once and does not wait for the animation, so the page lets go of this dialog and the
    // next answer gets a fresh one.
    if (OnClose) OnClose();
}

// ---- the attribute summary

std::pair<int32_t, int32_t> QX8CategoryAttrsViewer::ElementsOf(int8_t attribute) {
    // Maps an attribute to the element of its value and the element of its name: attribute 9
    // writes its value to element 1 and its name to element 14.
    switch (attribute) {
        case 4:
            return {3, 16};
        case 9:
            return {1, 14};
        case 10:
            return {2, 15};
        case 11:
            return {8, 20};
        case 12:
            return {4, 17};
        case 14:
            return {7, 18};
        case 15:
            return {6, 19};
        case 18:
            return {5, 21};
        default:
            // Name element 0 tells SetData to write no name.
            return {3, 0};
    }
}

void QX8CategoryAttrsViewer::SetData(const std::shared_ptr<CategoryAll>& data) {
    auto table = RefData();
    if (!table || !data) return;
    auto& t = *table;
    const auto categories = ListOf(data->get_CategoryList());
    // The second category is the current one when the first is not; with fewer than two the
    // summary shows only what the record carries.
    std::shared_ptr<msg::QX8_GeneralCategoryResponse> current;
    // The summary counts the first category as current just at state 1.
    if (!categories.empty() && categories[0] && categories[0]->get_State() == 1)
        current = categories[0];
    else if (categories.size() > 1)
        current = categories[1];
    if (current) {
        Ext::SetText(t, kTitle,
                     SafeFormat(Text(TitleText), {current->get_Category_name().value_or("")}));
        const auto effects = ListOf(current->get_CategoryEffectInfoList());
        // The category has no icon of its own here, so that of its first effect stands for it.
        if (!effects.empty() && effects[0]) Ext::SetSpriteName(t, kIcon, effects[0]->get_Icon());
    }
    // The totals come from the whole record, not from the current category, and are drawn even
    // when no category was found.
    if (const auto& props = data->get_Total_property())
        for (const auto& [attribute, value] : *props) {
            const auto [valueId, nameId] = ElementsOf(attribute);
            Ext::SetText(t, valueId, std::to_string(value));
            if (nameId == 0) continue;
            const auto* name = ConstDict::Instance().GetStringDictValue(AttributeNames, attribute);
            // A name missing from the dictionary clears the label, so no earlier text stays beside
            // the new value.
            Ext::SetText(t, nameId, name ? *name : std::string());
        }
    // Without a skill list the rows are left as they are; an empty list goes on to the update
    // below.
    if (!data->get_SkillList()) return;
    Ext::UpdateListRef<CategorySkillRow, CategorySkill>(
        t, kRows, kRowTemplate, skills, *data->get_SkillList(),
        [](Ref<CategorySkillRow> row, const CategorySkill& skill) {
            auto rt = row ? row->RefData() : nullptr;
            if (!rt || !skill) return;
            Ext::SetTexture(*rt, 1, skill->get_Skill_icon(), QXLResType::TextureUIImage, nullptr,
                            50);
            // Inactive skills stay in the list with a grey picture and text and a wording of their
            // own.
            const bool active = skill->get_IsActivation();
            Ext::SetTextureGray(*rt, 1, !active);
            if (!active) Ext::SetColor(*rt, 11, kGrey);
            Ext::SetText(*rt, 11,
                         SafeFormat(Text(active ? ActiveSkillText : InactiveSkillText),
                                    {skill->get_Desc().value_or("")}));
        },
        nullptr, nullptr, true);
}

void QX8CategoryAttrsViewer::OnBack() { engine::Destroy(Ref<engine::Object>(&gameObject())); }

// ---- the page

void QX8SoliderTypePage::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Paired with the removal in _OnDestroy, which must name the same response.
    _OnRegistResponseHandler(kResponse);
    if (auto table = RefData()) {
        if (auto button = table->GetEngineElement<widgets::Widget>(kSwitchButton, false))
            button->set_elementId("category-switch");
        if (auto button = table->GetEngineElement<widgets::Widget>(kSkillButton, false))
            button->set_elementId("category-attrs");
    }
}

void QX8SoliderTypePage::_OnDestroy() {
    // Taken off before the base class is torn down, so no answer reaches a page that is going
    // away.
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void QX8SoliderTypePage::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) return;
    // Compared by pointer, so a new record of the same general counts as a change. A change resets
    // the animation, and the answer then plays it from the start.
    if (general != GeneralData) {
        GeneralData = general;
        _generalId = general->get_General_id();
        Send(Full, _generalId, 0, 0);
        if (auto table = RefData(); table && table->Exist(kAnim))
            Ext::ResetAnimation(*table, kAnim);
        return;
    }
    Send(Full, _generalId, 0, 0);
    // The same general is just refreshed: the request goes out, but its answer redraws the page
    // without replaying the animation. _OnInit sets the flag back afterwards.
    startAnimation = false;
}

// Asks by id alone and leaves GeneralData as it is.
void QX8SoliderTypePage::SetGeneralId(int32_t id) {
    _generalId = id;
    Send(Full, id, 0, 0);
}

// Also run by the OnClose of the switch and upgrade dialogs, so the grid shows what was changed in
// them.
void QX8SoliderTypePage::SendRequest() { Send(Full, IdOf(GeneralData), 0, 0); }

// Opens nothing itself; the dialog is loaded when the answer reaches _OnInit.
void QX8SoliderTypePage::OnClickSwitchCategory() { Send(OpenSwitch, IdOf(GeneralData), 0, 0); }

void QX8SoliderTypePage::OnClickSoliderTypeChild(const Ref<SoliderTypeItem>& item) {
    if (!item || !item->InfoData) return;
    // Remembered until the answer: _OnInit hands it to the new upgrade dialog as InfoData, which
    // supplies the effect's name and category.
    tmpData = item->InfoData;
    Send(Effect, IdOf(GeneralData), tmpData->get_Category_id(), tmpData->get_Category_effect_id());
}

std::vector<Ref<SoliderTypeItem>> QX8SoliderTypePage::ActiveItems() const {
    std::vector<Ref<SoliderTypeItem>> lit;
    // The list can hold entries that are switched off, so being lit is not enough to count.
    for (const auto& item : soliderTypeItems)
        if (item && item->gameObject().activeSelf() && item->IsActive) lit.push_back(item);
    return lit;
}

void QX8SoliderTypePage::ShowTotalAttrs() {
    // The summary opens just when there are totals and at least one skill; refresh disables its
    // button when the skills are missing.
    if (!mData || !mData->get_Total_property() || !mData->get_SkillList() ||
        mData->get_SkillList()->empty())
        return;
    Ref<QX8SoliderTypePage> self(this);
    LoadPageDialog<QX8CategoryAttrsViewer>(*this, kMount, QX8CategoryAttrsViewer::TemplateId,
                                           attrsLoading_,
                                           [self](Ref<QX8CategoryAttrsViewer> dialog) {
                                               self->attrsTip = dialog;
                                               // Filled from mData as it is when the dialog has
                                               // loaded, which may be newer than at the press.
                                               dialog->SetData(self->mData);
                                           });
}

void QX8SoliderTypePage::activate(const std::vector<EffectInfo>& chain) {
    // The places refer to the chain and not to the mixed grid, so entries are found by record
    // pointer. That works because refresh fills the grid and the chains from the same answer.
    for (size_t k : ActiveChain(chain))
        for (auto& item : soliderTypeItems)
            if (item && item->InfoData == chain[k]) item->SetStates(1);
}

void QX8SoliderTypePage::refresh(const CategoryAll& data) {
    // The order matters: guide numbers are cleared, entries filled, the grid laid out, the active
    // chain lit, and then the panel is centred using the result of those steps.
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    const auto categories = ListOf(data.get_CategoryList());
    const auto& skills = data.get_SkillList();
    Ext::SetButtonState(
        t, kSkillButton,
        skills && !skills->empty() ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    int32_t active = -1;
    // The first category with a state other than 0 is the active one; -1 means that none has been
    // chosen yet.
    for (size_t k = 0; k < categories.size() && active < 0; ++k)
        if (categories[k] && categories[k]->get_State() != 0) active = static_cast<int32_t>(k);
    Ext::SetSpriteName(t, kSwitchButton, active >= 0 ? ActiveSprite : NoneSprite);
    Ext::SetText(t, kSwitchLabel, Text(active >= 0 ? ActiveText : NoneText));
    // A record with fewer categories shows what it has; a third is not drawn.
    std::vector<EffectInfo> chains[2];
    for (size_t k = 0; k < 2 && k < categories.size(); ++k)
        if (categories[k]) chains[k] = ListOf(categories[k]->get_CategoryEffectInfoList());
    const auto entries = InterleaveEffects(chains[0], chains[1]);
    // Cleared on every old entry first, so one left over when the new list is shorter does not
    // keep a guide number that another entry now carries.
    for (auto& item : soliderTypeItems)
        if (item) item->SetIndex(0);
    Ref<QX8SoliderTypePage> self(this);
    // Taken as a number for the fill callback, which needs it to number the second category after
    // the first.
    const size_t firstCount = chains[0].size();
    Ext::UpdateListRef<SoliderTypeItem, EffectEntry>(
        t, kGrid, kTemplate, soliderTypeItems, entries,
        [self, firstCount](Ref<SoliderTypeItem> item, const EffectEntry& entry) {
            if (!item) return;
            item->SetIndex(EffectGuideIndex(entry, firstCount));
            // The handlers hold a Ref to the page and check it, as an entry's press may come when
            // the page has gone.
            item->CallBack = [self](Ref<SoliderTypeItem> it) {
                if (self) self->OnClickSoliderTypeChild(it);
            };
            item->ClickSkillItem = [self](Ref<SoliderTypeItem> it) {
                if (self) self->OnClickSoliderSkillItem(it);
            };
            item->IsLast(entry.last);
            item->SetInfoData(entry.effect);
        },
        nullptr, nullptr, true);
    // Laid out now, not on the next frame: the centring below reads the entries' places.
    QXRefLayout::Reposition(t, kGrid);
    // The search above may stop at a third category, so the upper bound keeps the index within the
    // two chains.
    if (active >= 0 && active < 2) {
        activate(chains[active]);
        if (t.Exist(kMarker)) {
            auto p = Ext::GetPosition(t, kMarker);
            // The sign is set from the absolute value, so repeated redraws do not flip it: an x of
            // 120 or -120 becomes -120 for the first category and 120 for the second.
            p.x = active == 0 ? -std::fabs(p.x) : std::fabs(p.x);
            Ext::SetPosition(t, kMarker, p);
        }
        for (const auto& item : soliderTypeItems) {
            if (!item || !item->gameObject().activeSelf() || !item->IsActive) continue;
            // Picks the first lit entry that can still be raised, or the end of the chain when the
            // entries before it are full. With 10/10 and 3/10 the panel centres on the second.
            if (!(Below(item->InfoData) || item->IfLast)) continue;
            Ext::MovePanelTo(t, kPanel, Ref<engine::Transform>(&item->transform()), true, nullptr,
                             true, 6);
            break;
        }
    }
    // With no active category the marker has no side to point at and is hidden.
    Ext::SetVisiable(t, kMarker, active >= 0 && active < 2);
}

void QX8SoliderTypePage::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    const int8_t kind = data->get_RespType();
    if (kind == Full) {
        // A Full answer without categories leaves the page and mData as they were; the animation
        // below does not depend on it.
        if (data->get_CategoryList()) {
            mData = data;
            refresh(*data);
        }
        if (auto table = RefData(); table && table->Exist(kAnim) && startAnimation)
            Ext::StartAnimation(*table, kAnim);
        // Skipping the animation lasts for one answer.
        startAnimation = true;
        return;
    }
    Ref<QX8SoliderTypePage> self(this);
    if (kind == Switch || kind == OpenSwitch) {
        const auto changes = ListOf(data->get_CategoryChangeList());
        // An open dialog is refilled in place. For the Switch kind this is the call that closes
        // it.
        if (switchTip) {
            switchTip->GeneralData = GeneralData;
            switchTip->SetData(changes, kind);
            return;
        }
        LoadPageDialog<CategorySwtichViewer>(
            *this, kMount, CategorySwtichViewer::TemplateId, switchLoading_,
            [self, changes, kind](Ref<CategorySwtichViewer> dialog) {
                self->switchTip = dialog;
                // Set before SetData, because a Switch answer closes the dialog inside that call,
                // and OnBack would then find no OnClose to run.
                dialog->OnClose = [self] {
                    if (self) self->SendRequest();
                };
                dialog->GeneralData = self->GeneralData;
                dialog->SetData(changes, kind);
            });
        return;
    }
    if (kind == Effect || kind == Upgrade) {
        const auto levels = ListOf(data->get_CategoryEffectList());
        // An open dialog keeps its InfoData and CanUpdate from the time it opened, which is how it
        // can tell that this answer finished the effect.
        if (upgradeTip) {
            upgradeTip->SetData(levels);
            return;
        }
        LoadPageDialog<QX8CategoryUpgradeViewer>(
            *this, kMount, QX8CategoryUpgradeViewer::TemplateId, upgradeLoading_,
            [self, levels](Ref<QX8CategoryUpgradeViewer> dialog) {
                self->upgradeTip = dialog;
                dialog->OnClose = [self] {
                    if (!self) return;
                    self->SendRequest();
                    // Dropped at once, though the dialog may still be playing its closing
                    // animation; otherwise the next answer would fill the closing dialog.
                    self->upgradeTip = nullptr;
                };
                dialog->GeneralData = self->GeneralData;
                dialog->InfoData = self->tmpData;
                // True if a level was still to be bought at opening. It must be set before
                // SetData, as must InfoData, since both decide there whether to close with a hint.
                dialog->CanUpdate = std::any_of(levels.begin(), levels.end(), [](const auto& l) {
                    return l && l->get_State() == 0;
                });
                dialog->SetData(levels);
            });
    }
}

void CategorySwtichViewer::OnShowSkill(int32_t index) {
    // The four skill icons are numbered across both categories: 3 gives (3 - 1) / 2 = 1 and (3 -
    // 1) % 2 = 0, the first skill of the second category.
    if (index < 1 || index > 4) return;
    const size_t category = static_cast<size_t>(index - 1) / 2;
    const size_t skill = static_cast<size_t>(index - 1) % 2;
    if (category >= mData.size() || !mData[category]) return;
    const auto& skills = mData[category]->get_SkillList();
    // The icon of an absent skill can still be pressed, so the place is checked against the list.
    if (!skills || skill >= skills->size()) return;
    ShowMiniSkillTip(*this, &CategorySwtichViewer::skillTip, &CategorySwtichViewer::skillTipLoading,
                     (*skills)[skill]);
}

void QX8CategoryUpgradeViewer::ShowSkillTip() {
    // Before any level with a skill has been drawn mSkillData is empty, and the press does
    // nothing.
    ShowMiniSkillTip(*this, &QX8CategoryUpgradeViewer::skillTip,
                     &QX8CategoryUpgradeViewer::skillTipLoading, mSkillData);
}

void QX8SoliderTypePage::OnClickSoliderSkillItem(const Ref<SoliderTypeItem>& item) {
    if (!mData || !mData->get_AllSkillList() || !item || !item->InfoData) return;
    // The effect carries just the skill's id and icon here, so the record for the tip is looked up
    // in the full skill list. An id not found there opens nothing.
    const int32_t id = item->InfoData->get_Skill_id();
    for (const auto& skill : *mData->get_AllSkillList())
        if (skill && skill->get_Skill_id() == id) {
            ShowMiniSkillTip(*this, &QX8SoliderTypePage::skillTip,
                             &QX8SoliderTypePage::skillTipLoading, skill);
            return;
        }
}

// Registers the component types and the handlers under the names used to look them up. The strings
// stay as they are when a method is renamed.
void RegisterSoldierTypePage() {
    engine::ComponentTypes::RegisterOnce<QX8SoliderTypePage>("QX8SoliderTypePage");
    engine::ComponentTypes::RegisterOnce<SoliderTypeItem>("SoliderTypeItem");
    engine::ComponentTypes::RegisterOnce<CategoryAttrItem>("CategoryAttrItem");
    engine::ComponentTypes::RegisterOnce<CategorySkillItem>("CategorySkillItem");
    engine::ComponentTypes::RegisterOnce<CategorySwtichViewer>("CategorySwtichViewer");
    engine::ComponentTypes::RegisterOnce<QX8CategoryUpgradeViewer>("QX8CategoryUpgradeViewer");
    engine::ComponentTypes::RegisterOnce<QX8CategoryAttrsViewer>("QX8CategoryAttrsViewer");
    engine::ComponentTypes::RegisterOnce<CategorySkillRow>("CategorySkillRow");
    QXTriggerDelegate::Register<SoliderTypeItem>("OnFunction", &SoliderTypeItem::OnFunction);
    QXTriggerDelegate::Register<QX8SoliderTypePage>("OnClickSwitchCategory",
                                                    &QX8SoliderTypePage::OnClickSwitchCategory);
    QXTriggerDelegate::Register<QX8SoliderTypePage>("ShowTotalAttrs",
                                                    &QX8SoliderTypePage::ShowTotalAttrs);
    QXTriggerDelegate::Register<CategorySwtichViewer>("OnSwitchCategory1",
                                                      &CategorySwtichViewer::OnSwitchCategory1);
    QXTriggerDelegate::Register<CategorySwtichViewer>("OnSwitchCategory2",
                                                      &CategorySwtichViewer::OnSwitchCategory2);
    QXTriggerDelegate::Register<CategorySwtichViewer>("OnBack", &CategorySwtichViewer::OnBack);
    QXTriggerDelegate::Register<CategorySwtichViewer>("ShowSoliderModel",
                                                      &CategorySwtichViewer::ShowSoliderModel);
    // Registered a second time under the same name, so that widget events can call it as well as
    // the triggers.
    widgets::EventDelegate::Register<CategorySwtichViewer>("ShowSoliderModel",
                                                           &CategorySwtichViewer::ShowSoliderModel);
    QXTriggerDelegate::Register<CategorySwtichViewer>("OnShowSkill",
                                                      &CategorySwtichViewer::OnShowSkill);
    QXTriggerDelegate::Register<QX8CategoryUpgradeViewer>("ShowSkillTip",
                                                          &QX8CategoryUpgradeViewer::ShowSkillTip);
    QXTriggerDelegate::Register<QX8CategoryUpgradeViewer>("SendUpgrade",
                                                          &QX8CategoryUpgradeViewer::SendUpgrade);
    QXTriggerDelegate::Register<QX8CategoryUpgradeViewer>("OnBack",
                                                          &QX8CategoryUpgradeViewer::OnBack);
    QXTriggerDelegate::Register<QX8CategoryAttrsViewer>("OnBack", &QX8CategoryAttrsViewer::OnBack);
}

}  // namespace qx::features::army
