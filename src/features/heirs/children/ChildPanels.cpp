/*
 * Fills the heir screen's two right panels from server answers of one shared response type. Each
 * panel's Init sends a request for the child, and the answer comes back later through _OnInit,
 * which sorts it by the parts it carries or by its kind. The basic panel passes parts on to its
 * cultivation and star-up sub-panels and keeps the rest in shared pointers and a string until
 * openStudy hands them to the study screen. Its tabs stay dead until a first useful answer sets
 * answered_. The free functions at the top turn records into label text for both.
 */
#include "features/heirs/children/ChildPanels.h"

#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildrenManger.h"
#include "features/heirs/children/CultivatePanel.h"
#include "features/heirs/children/StarUpPanel.h"
#include "network/GameEventConst.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int32_t kClanNames = 100056, kCategoryNames = 100054, kCategorySprites = 100021;
constexpr int64_t kShortFrom = 99999;

// The dictionary answers with a pointer that may be null; a missing key then gives an empty label
// instead of a null dereference.
std::string DictText(int32_t dict, int32_t key) {
    const auto* s = ConstDict::Instance().GetStringDictValue(dict, key);
    return s ? *s : std::string();
}
}  // namespace

// The presence flags decide, not the values, so a long that is set to 0 still wins over the int
// and the text. When several are set the order is long, int, text.
std::string AttributeValuePlain(const hmsg::UpdateGeneralAttributeResponse& a) {
    if (a.__isset.attribute_value_long)
        return Utils::GetValString(a.get_Attribute_value_long(), kShortFrom);
    if (a.__isset.attribute_value) return Utils::GetValString(a.get_Attribute_value(), kShortFrom);
    if (a.get_Attribute_str()) return *a.get_Attribute_str();
    return {};
}

// Repeats the presence test of AttributeValuePlain so that a row with nothing set stays empty
// instead of showing a lone "+".
std::string AttributeValueText(const hmsg::UpdateGeneralAttributeResponse& a) {
    if (!a.__isset.attribute_value_long && !a.__isset.attribute_value && !a.get_Attribute_str())
        return {};
    return "+" + AttributeValuePlain(a);
}

void ShowChildFacts(IQXRefData& t, const hmsg::QX8_GeneralResponse& child, int32_t level,
                    int32_t clan, int32_t category, int32_t sprite) {
    // Passing 0 as the level element means the caller has no place for a level, and it is skipped.
    if (level) Ext::SetText(t, level, std::to_string(child.get_Level()));
    Ext::SetText(t, clan, DictText(kClanNames, child.get_Clan()));
    Ext::SetText(t, category, DictText(kCategoryNames, child.get_Category_id()));
    Ext::SetSpriteName(
        t, sprite,
        ConstDict::Instance().GetI32DictValue(kCategorySprites, child.get_Category_id(), 0));
}

void BindAttributeRows(IQXRefDataBehaviour& owner, int32_t list, int32_t row,
                       std::vector<Ref<AttributeLabelItem>>& rows,
                       const AttributeList& attributes) {
    Ext::UpdateListRef<AttributeLabelItem, std::shared_ptr<hmsg::UpdateGeneralAttributeResponse>>(
        owner, list, row, rows, attributes,
        [](Ref<AttributeLabelItem> item,
           const std::shared_ptr<hmsg::UpdateGeneralAttributeResponse>& a) {
            // A null entry still takes up a row, but nothing is written to it here.
            if (!a) return;
            item->SetName(Utils::GetAttributeName(a->get_Attribute_id()) + ":");
            item->SetValue(AttributeValueText(*a));
        },
        nullptr, nullptr, true);
}

// ---- basic panel

void ChildBasicPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kChildrenResponse);
    GameEventManager::Instance().Register(GameEventConst::CHILD_CARD_PANEL_ANIMATION,
                                          CardAnimationHandler());
    if (auto t = RefData()) {
        // Both sub-panels start hidden; OnFunction shows one of them once a tab press is accepted.
        Ext::SetVisiable(*t, kCultivate, false);
        Ext::SetVisiable(*t, kStarUp, false);
    }
}

// Undoes the registrations of _OnAwake before the base class tears down, so both lists must be
// kept in step.
void ChildBasicPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kChildrenResponse);
    GameEventManager::Instance().UnRegister(GameEventConst::CHILD_CARD_PANEL_ANIMATION,
                                            CardAnimationHandler());
    QXRefThriftBehaviour::_OnDestroy();
}

// Registering and unregistering both build their handler here, so the two calls name the same
// method, object and token.
GameEventHandler ChildBasicPanel::CardAnimationHandler() {
    return GameEventHandler::Bind<&ChildBasicPanel::OnCardAnimation>(this, Token());
}

// Raised by ChildLeftPanel::OnAnimationFinish; the basic panel starts its own entry tween once the
// card's animation is done.
OutPtr ChildBasicPanel::OnCardAnimation(const InputPtr&) {
    PlayAnimation();
    return nullptr;
}

Ref<ChildCultivatePanel> ChildBasicPanel::Cultivate() {
    auto t = RefData();
    return t ? t->GetEngineElement<ChildCultivatePanel>(kCultivate, false)
             : Ref<ChildCultivatePanel>{};
}

Ref<ChildUpStarPanel> ChildBasicPanel::StarUp() {
    auto t = RefData();
    return t ? t->GetEngineElement<ChildUpStarPanel>(kStarUp, false) : Ref<ChildUpStarPanel>{};
}

// The child is stored before the null check, so a null child clears the current one and sends
// nothing. The star-up panel is reset before the request goes out, as its new data comes only with
// the answer.
void ChildBasicPanel::Init(const ChildRecord& child) {
    current_ = child;
    if (auto star = StarUp()) star->ResetData();
    if (!child) return;
    SendChildren(kBasicData, child->get_General_id());
}

void ChildBasicPanel::PlayAnimation() {
    if (auto t = RefData()) Ext::StartAnimation(*t, kEntryTween, false, true);
}

// One answer may carry several parts, and each present part is handled on its own. The child check
// below lets an answer through when it has no child id, when the id is 0, or when no child is
// current.
void ChildBasicPanel::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    // Answers about another child are not this panel's.
    if (current_ && r->__isset.children_id && r->get_Children_id() != 0 &&
        r->get_Children_id() != current_->get_General_id())
        return;
    auto cultivate = Cultivate();
    // Notes whether the answer held a part this panel could take, which decides whether an answer
    // of another kind unlocks the tabs.
    bool used = false;
    if (r->get_TopResourceList()) {
        topResourceList = r->get_TopResourceList();
        used = true;
    }
    if (const auto& skills = r->get_GeneralSkillList()) {
        // A new dictionary is filled and then swapped in, so a study screen that got the earlier
        // pointer does not see it change halfway. Slots are dropped from the values: 2000345 is
        // kept as ability 345. A master with a null list gets an empty one.
        auto dict = std::make_shared<SkillDict>();
        for (const auto& [master, list] : *skills) {
            auto ids = std::make_shared<std::vector<int32_t>>();
            if (list)
                for (int32_t v : *list) ids->push_back(AbilityOfSlotValue(v));
            (*dict)[master] = ids;
        }
        skillDict = dict;
        if (cultivate) cultivate->UpdateData();
        used = true;
    }
    if (const auto& advance = r->get_ChildrenAdvanceInfo()) {
        // The advance data counts as used even when the star-up element is missing, unlike the
        // culture data below, which needs its sub-panel.
        if (auto star = StarUp()) {
            star->StarUpLv(advance);
            star->Init(current_, advance);
        }
        used = true;
    }
    if (r->get_ConditionJson()) {
        limitJson = *r->get_ConditionJson();
        used = true;
    }
    if (r->get_ChildrenCultureInfo() && cultivate) {
        Ref<ChildBasicPanel> self(this);
        // The clicked skill item is ignored: whichever is pressed, the study screen opens for the
        // panel's current child.
        cultivate->OnClickSkillItem =
            Callback<void(Ref<ChildSkillItem>)>(Token(), [self](Ref<ChildSkillItem>) {
                if (self) self->openStudy();
            });
        cultivate->Init(current_, r->get_ChildrenCultureInfo());
        used = true;
    }
    if (r->get_RespType() == kBasicData) {
        // Must be set before the trigger is fired below, because OnFunction drops every press
        // while it is false.
        answered_ = true;
        if (auto t = RefData())
            if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kDefaultTrigger, false)) {
                // Chosen before, it stands disabled: the default press must still reach it.
                trigger->SetState(QXUITriggerState::Normal);
                trigger->HandleTriggers(true, false);
            }
    } else if (used) {
        // An answer of another kind unlocks the tabs but presses none, so the tab the player is on
        // stays open.
        answered_ = true;
    }
}

// Shows one sub-panel and hides the other. An unknown code returns before markChosenTab, leaving
// panels and buttons as they were.
void ChildBasicPanel::OnFunction(int32_t code) {
    if (!answered_) return;
    auto t = RefData();
    if (!t) return;
    if (code == kCultivateCode) {
        Ext::SetVisiable(*t, kCultivate, true);
        Ext::SetVisiable(*t, kStarUp, false);
    } else if (code == kStarUpCode) {
        Ext::SetVisiable(*t, kCultivate, false);
        Ext::SetVisiable(*t, kStarUp, true);
    } else {
        return;
    }
    markChosenTab(code);
}

void ChildBasicPanel::markChosenTab(int32_t code) {
    auto t = RefData();
    if (!t) return;
    // The default trigger is the cultivation tab, so it is greyed for kCultivateCode and the
    // star-up tab for kStarUpCode.
    Ext::SetButtonState(
        *t, kDefaultTrigger,
        code == kCultivateCode ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetButtonState(
        *t, kStarUpTrigger,
        code == kStarUpCode ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// The scene loads asynchronously, so the data is read from the panel when the load ends, not at
// the click; answers or a change of child in between are picked up.
void ChildBasicPanel::openStudy() {
    Ref<ChildBasicPanel> self(this);
    SceneMgr::Instance().LoadAsync(
        IChildStudyView::SceneId, SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
            // The viewer is known only by its base interface, and the cast gives null if the
            // loaded scene does not implement IChildStudyView.
            auto* study = v ? dynamic_cast<IChildStudyView*>(v.Get()) : nullptr;
            if (!study || !self) return;
            study->SetStudyData(self->topResourceList, self->skillDict, self->limitJson);
            study->Init(self->current_);
        }),
        false, false);
}

// ---- total panel

void ChildTotalShowPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kChildrenResponse);
}

void ChildTotalShowPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kChildrenResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

// Level, clan and category come from the record at hand and show at once; the attribute rows wait
// for the answer. A null child leaves the panel as it stands.
void ChildTotalShowPanel::Init(const ChildRecord& child) {
    if (!child) return;
    if (auto t = RefData()) ShowChildFacts(*t, *child, kLevel, kClan, kCategory, kCategorySprite);
    SendChildren(kTotalAttributes, child->get_General_id());
}

void ChildTotalShowPanel::_OnInit() {
    const auto& r = QXThriftData();
    // The basic panel's answers arrive under the same response handler, so other kinds are turned
    // away here.
    if (!r || r->get_RespType() != kTotalAttributes) return;
    // An answer without a list is bound as an empty list, not skipped.
    BindAttributeRows(*this, kRows, kRowTemplate, attributeLabelItems,
                      r->get_AttrList() ? *r->get_AttrList() : AttributeList{});
}

void RegisterChildPanels() {
    engine::ComponentTypes::RegisterOnce<ChildBasicPanel>("ChildBasicPanel");
    engine::ComponentTypes::RegisterOnce<ChildTotalShowPanel>("ChildTotalShowPanel");
    // The total panel has no buttons of its own here, so just the basic panel registers a trigger
    // method.
    QXTriggerDelegate::Register<ChildBasicPanel>("OnFunction", &ChildBasicPanel::OnFunction);
}

}  // namespace qx::features::heirs
