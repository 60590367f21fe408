/*
 * Runs the heir screen around one current child. ChildView::Init passes the child to the right
 * panel and to the left panel, which is loaded on first use; goto messages and the previous and
 * next buttons all lead back to Init. Both panels may arrive after the child is set, so load
 * callbacks read the stored current child, not the one that started the load. The end of the card
 * animation travels as a game event from the left panel to the screen and to the right panel that
 * listens for it.
 */
#include "features/heirs/children/ChildView.h"

#include <utility>

#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildrenManger.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXUIBackground.h"
#include "widgets/EventDelegate.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::heirs {

namespace {
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using Ext = QXRefDataExtension;

// The pointer belongs to the child's record and is good only while that record lives. A null
// child, a missing or empty list and a null first entry all give null.
const com::tolvo::messages::QX8_GeneralSkillResponse* FirstSkill(const ChildRecord& c) {
    const auto& skills = c ? c->get_ListResponse() : nullptr;
    if (!skills || skills->empty() || !skills->front()) return nullptr;
    return skills->front().get();
}
}  // namespace

// 0 stands for no child: the screen sends it on destroy, for a null child and before a step.
void SetNewTagExtraId(int32_t id) {
    if (auto tags = QXServices::Instance().GetService<INewTagExtraId>()) tags->SetExtraId(id);
}

// Reuses a card already under the mount and otherwise takes one from the pool. With a reused card
// onCard runs before this function returns, so callers must set up their state first.
void PlaceChildCard(IQXRefData& table, int32_t mount, const engine::Object& owner,
                    Callback<void(Ref<QXGeneralCard>)> onCard) {
    auto at = table.GetEngineElementTransform(mount);
    if (!at) return;
    if (auto card = at->gameObject().GetComponentInChildren<QXGeneralCard>(true)) {
        onCard(card);
        return;
    }
    // The callback is tied to the owner's token because the card may come later, when the caller's
    // stack frame is gone.
    Ext::InstantiatePoolUnit<QXGeneralCard>(
        table, at, ChildLeftPanel::kCardTemplate, QXLResType::TemplateUIComponent,
        Callback<void(Ref<QXGeneralCard>)>(owner.Token(), std::move(onCard)));
}

// ---- left panel

void ChildLeftPanel::Init(const ChildRecord& child) {
    // Stored before any early return, so a card that finishes loading later is bound to the newest
    // child.
    current_ = child;
    auto table = RefData();
    if (!table || !child) return;
    bindCard();
    if (const auto* skill = FirstSkill(child)) {
        Ext::SetText(*table, kSkillDesc, skill->get_Desc().value_or(""));
        Ext::SetTexture(*table, kSkillIcon, skill->get_Skill_icon());
    }
    Ext::SetText(*table, kPower, std::to_string(child->get_General_fighting_capacity_long()));
    // The name is escaped so that characters in it show as typed instead of being read as label
    // markup.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(child->get_Name().value_or("")));
}

// Binds the card at once if there is one, otherwise requests it and binds when it arrives. While a
// request runs, further calls return, since the callback uses current_ and so picks up the latest
// child.
void ChildLeftPanel::bindCard() {
    auto bind = [this] {
        // The card may still be bound to the previous child, so that binding is dropped before the
        // new one is made.
        card_->UnRegister();
        card_->SetGeneral(current_, true);
        card_->SetOnAttributeChange([self = Ref<ChildLeftPanel>(this)](
                                        int32_t a, AttributeValueType t, const AttributeValue& v) {
            if (self) self->onAttribute(a, t, v);
        });
    };
    if (card_) {
        bind();
        return;
    }
    if (cardLoading_) return;
    auto table = RefData();
    if (!table) return;
    // Set before the call, because PlaceChildCard may run the callback at once and clear it again.
    cardLoading_ = true;
    PlaceChildCard(*table, kCard, *this, [this, bind](Ref<QXGeneralCard> card) {
        cardLoading_ = false;
        if (!card) return;
        card_ = card;
        if (current_) bind();
    });
}

// Keeps the name and power labels in step with changes the card reports, without a new Init; other
// attributes are ignored.
void ChildLeftPanel::onAttribute(int32_t attribute, AttributeValueType type,
                                 const AttributeValue& value) {
    (void)type;
    auto table = RefData();
    if (!table) return;
    if (attribute == kNameAttribute) {
        // The value is a variant, so the name is written only when it really holds a string.
        if (const auto* name = std::get_if<std::string>(&value))
            Ext::SetText(*table, kName, widgets::EscapeMarkup(*name));
    } else if (attribute == kPowerAttribute) {
        Ext::SetText(*table, kPower, std::to_string(AttributeNumber(value)));
    }
}

void ChildLeftPanel::OnFunction(int32_t code) {
    if (code == kRenameCode && current_) DialogMgr::Instance().AcquireChild(current_);
}

void ChildLeftPanel::OnAnimationFinish() {
    // ChildView and ChildBasicPanel both listen for this event, so the left panel needs no link to
    // either.
    GameEventManager::Instance().Dispatch(GameEventConst::CHILD_CARD_PANEL_ANIMATION);
}

void ChildLeftPanel::_OnDestroy() {
    // Stops the card from reporting changes to a panel that is going away.
    if (card_) card_->UnRegister();
    QXRefBehaviour::_OnDestroy();
}

// ---- heir screen

Ref<Transform> ChildView::ItemParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kItemParent) : Ref<Transform>{};
}

Ref<Transform> ChildView::ComponetParent() {
    auto table = RefData();
    return table ? table->GetEngineElementTransform(kComponentParent) : Ref<Transform>{};
}

void ChildView::NavigationItemPostProcess() {
    // The tabs are named before the table lays them out, so the layout works on the final labels.
    NameTabsByFunction();
    if (auto at = ItemParent())
        if (auto grid = at->gameObject().GetComponent<widgets::Table>()) grid->Reposition();
}

void ChildView::_OnAwake() {
    NavigationView::_OnAwake();
    DiffAttributeMgr::Instance().Regist(this);
    GameEventManager::Instance().Register(GameEventConst::CHILD_CARD_PANEL_ANIMATION,
                                          CardAnimationHandler());
}

// Takes back what _OnAwake registered and clears the tag id set by Init, before the base class
// tears down.
void ChildView::_OnDestroy() {
    SetNewTagExtraId(0);
    DiffAttributeMgr::Instance().Unregist(this);
    GameEventManager::Instance().UnRegister(GameEventConst::CHILD_CARD_PANEL_ANIMATION,
                                            CardAnimationHandler());
    NavigationView::_OnDestroy();
}

GameEventHandler ChildView::CardAnimationHandler() {
    return GameEventHandler::Bind<&ChildView::OnCardAnimation>(this, Token());
}

OutPtr ChildView::OnCardAnimation(const InputPtr&) {
    if (auto table = RefData()) Ext::StartAnimation(*table, kCardTween);
    // The right panel may still be loading when the card finishes. The flag lets LoadPanelFinish
    // play the animation then; a basic panel already in place hears the event itself.
    if (!CurrentRightPanel()) needPlayAnimation_ = true;
    return nullptr;
}

IChildRightPanel* ChildView::CurrentRightPanel() const {
    if (!rightPanelObject_) return nullptr;
    // IChildRightPanel is a plain interface, not a component type, so each component is tried by
    // cast and the first match is taken.
    for (auto& c : rightPanelObject_->GetComponents<engine::Component>())
        if (auto* p = dynamic_cast<IChildRightPanel*>(c.Get())) return p;
    return nullptr;
}

void ChildView::LoadPanelFinish(const Ref<GameObject>& currentPanel) {
    rightPanelObject_ = currentPanel;
    auto* panel = CurrentRightPanel();
    // With no child yet there is nothing to show; a later Init finds the panel through
    // CurrentRightPanel and fills it.
    if (!panel || !current_) return;
    panel->Init(current_);
    if (needPlayAnimation_) {
        // Cleared before playing, so one missed event gives one animation.
        needPlayAnimation_ = false;
        panel->PlayAnimation();
    }
}

void ChildView::HandleGotoMsg(const std::string& msg) {
    // The message must be a whole decimal id such as "1024"; anything else is logged and the
    // current child stays.
    const auto id = ParseDecimal(msg);
    if (!id) {
        XLogger::Log("ChildView: the goto message '" + msg + "' is no child id");
        return;
    }
    // An id the general manager does not know is passed over without a log.
    if (auto child = GeneralMgr::Instance().GetGeneralResponse(*id)) Init(child);
}

// The heir screen closes by its back key only.
void ChildView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    NavigationView::OnLoadedBackgroundComp(background);
    if (auto* frame = dynamic_cast<QXUIBackground*>(background.Get()))
        frame->DisableBackgroundCloseEvent();
}

// Makes a child the current one, whether the panels are there or not. The right panel is served
// before the left one because the left part returns early.
void ChildView::Init(const ChildRecord& child) {
    IsPushToggleState = false;
    current_ = child;
    SetNewTagExtraId(child ? child->get_General_id() : 0);
    if (auto* panel = CurrentRightPanel()) panel->Init(child);
    if (leftPanel_) {
        leftPanel_->Init(child);
        return;
    }
    // One load at a time: a second child chosen meanwhile is already in current_, and the callback
    // uses that.
    if (leftPanelLoading_) return;
    auto at = RefData() ? RefData()->GetEngineElementTransform(kLeftMount) : Ref<Transform>{};
    if (!at) return;
    leftPanelLoading_ = true;
    Ref<ChildView> self(this);
    QXLoader::Load<GameObject>(ChildLeftPanel::TemplateId, QXLResType::TemplateUIComponent,
                               QXLoader::OnLoaded<GameObject>([self, at](Ref<GameObject> go, bool) {
                                   if (!go) return;
                                   // If the screen or the mount went away during the load, nobody
                                   // would own the new object, so it is destroyed here.
                                   if (!self || !at) {
                                       engine::DestroyImmediate(Ref<engine::Object>(go));
                                       return;
                                   }
                                   self->leftPanelLoading_ = false;
                                   // The object is put under its mount before Init starts filling
                                   // it.
                                   TransformExtension::Default(Ref<Transform>(&go->transform()), at,
                                                               true);
                                   self->leftPanel_ = go->GetComponent<ChildLeftPanel>();
                                   if (self->leftPanel_) self->leftPanel_->Init(self->current_);
                               }),
                               {}, NavigationView::LoadPrority, true, false);
}

void ChildView::OnFunction(int32_t code) {
    if (!CurrentRightPanel() || !current_) return;
    if (code == kPrevCode || code == kNextCode) {
        // The old child's tag id is cleared first; Init sets the new one when the step finds a
        // child.
        SetNewTagExtraId(0);
        step(code == kPrevCode ? -1 : 1);
    }
}

void ChildView::step(int by) {
    const auto children = GeneralMgr::Instance().GetGenerals(kChildType);
    // Starts one past the end, which StepIndex rejects, so nothing happens if the current child is
    // not in the list.
    size_t at = children.size();
    // Compares record pointers, not ids, and follows the order GetGenerals returns. With a single
    // child, either button leads back to the same one and runs Init again.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == current_) at = i;
    if (const auto to = StepIndex(at, children.size(), by)) Init(children[*to]);
}

void ChildView::UpdateDiffAttribute(DiffAttribute& diff) {
    // The manager's changes may concern another general; only those of the child on show become
    // hints.
    if (!current_ || diff.generalId != current_->get_General_id()) return;
    const std::string text = diff.GetText();
    if (!text.empty()) AddHint(text, 1, 0, true, 2, 0);
}

// ---- info panel

void ChildInfoPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData()) Ext::StartAnimation(*table, kOpen);
}

void ChildInfoPanel::OnBack() {
    auto table = RefData();
    if (!table) return;
    Ref<ChildInfoPanel> self(this);
    // The object is destroyed when the closing animation ends; doing it at once would cut the
    // animation off.
    Ext::StartAnimation(*table, kClose, false, true, Ext::OnFinish(Token(), [self] {
        if (self) engine::Destroy(Ref<engine::Object>(&self->gameObject()));
    }));
}

void RegisterChildView() {
    engine::ComponentTypes::RegisterOnce<ChildView>("ChildView");
    engine::ComponentTypes::RegisterOnce<ChildLeftPanel>("ChildLeftPanel");
    engine::ComponentTypes::RegisterOnce<ChildInfoPanel>("ChildInfoPanel");
    QXTriggerDelegate::Register<ChildView>("OnFunction", &ChildView::OnFunction);
    QXTriggerDelegate::Register<ChildLeftPanel>("OnFunction", &ChildLeftPanel::OnFunction);
    QXTriggerDelegate::Register<ChildLeftPanel>("OnAnimationFinish",
                                                &ChildLeftPanel::OnAnimationFinish);
    QXTriggerDelegate::Register<ChildInfoPanel>("OnBack", &ChildInfoPanel::OnBack);
    QXTriggerDelegate::Register<ChildView>("OnClose", &ChildView::OnClose);
    // The same method is registered with the widgets' delegate as well as the trigger delegate, so
    // either route can report the end of the animation.
    widgets::EventDelegate::Register<ChildLeftPanel>("OnAnimationFinish",
                                                     &ChildLeftPanel::OnAnimationFinish);
}

}  // namespace qx::features::heirs
