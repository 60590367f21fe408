/*
 * Drives the skill tips and the page that opens them. A clicked skill goes from the page into a
 * tip, which fills its texts and icons and passes the price to the cost row; the row's check then
 * comes back through ApplyCheck and decides the button state. Presses set flags that Tick reads on
 * later frames, and isServerCallBack is the gate between them: it closes when the upgrade action
 * runs and opens again once new data or a passed cost check arrives. Tips load asynchronously, so
 * the page keeps the latest chosen skill in a pending field until the component exists.
 */
#include "features/generals/pages/GeneralAbilityPage.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/pages/GeneralSkillItems.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
constexpr int32_t kIconPriority = 50;

// Absent text leaves the element as it was, so a tip that is reused can still show its former text
// there. Elements missing from the layout are skipped, which lets layouts with fewer elements
// share this code.
void SetTextIf(IQXRefData& table, int32_t id, const std::optional<std::string>& text) {
    if (text && table.Exist(id)) Ext::SetText(table, id, *text);
}

void SetNumberIf(IQXRefData& table, int32_t id, int32_t value) {
    if (table.Exist(id)) Ext::SetText(table, id, std::to_string(value));
}

void SetButton(IQXRefData& table, bool enabled) {
    if (table.Exist(QX8GeneralUpgradeSkillTip::kButton))
        Ext::SetButtonState(table, QX8GeneralUpgradeSkillTip::kButton,
                            enabled ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}
}  // namespace

// ---- the upgrade tip

void QX8GeneralUpgradeSkillTip::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    if (auto table = RefData(); table && table->Exist(kButton))
        if (auto widget = table->ProbeEngineElement<widgets::Widget>(kButton))
            widget->set_elementId("skill-upgrade");
}

void QX8GeneralUpgradeSkillTip::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData(); table && table->Exist(kShowAnim))
        Ext::StartAnimation(*table, kShowAnim, false, true);
    // Tick is what advances now_. Without this registration the clock stands still and a press
    // never becomes a long press.
    QXTickHelper::Update(QXTickHelper::DeltaAction(Token(), [this](float dt) { Tick(dt); }),
                         static_cast<IDisposableOnDestroy*>(this));
}

void QX8GeneralUpgradeSkillTip::_OnDisable() {
    SupportWindowBackButtonView::_OnDisable();
    ForceRaiseDispose();
    // A hold does not outlive the tip being hidden.
    ResetPress();
}

// Clearing isServerCallBack along with the press flags means a new hold cannot repeat until Init,
// SetData or ApplyCheck opens the gate again. A short click is unaffected, since OnReleaseUpgrade
// does not look at the gate.
void QX8GeneralUpgradeSkillTip::ResetPress() {
    clickTime = 0;
    isLongPress = false;
    isPress = false;
    isServerCallBack = false;
}

void QX8GeneralUpgradeSkillTip::ShowLevels(const std::optional<std::string>& desc,
                                           const std::optional<std::string>& nextDesc) {
    auto table = RefData();
    if (!table) return;
    SetTextIf(*table, kCurrentDesc, desc);
    SetTextIf(*table, kNextDesc, nextDesc);
    // A missing or empty next description counts as the top level. The next-level block and the
    // top mark are then exclusive: exactly one of the two conditions is true, so both are written
    // on every call.
    const bool hasNext = nextDesc && !nextDesc->empty();
    if (table->Exist(kNextBlock)) Ext::SetVisiable(*table, kNextBlock, hasNext);
    if (table->Exist(kTop)) Ext::SetVisiable(*table, kTop, !hasNext);
}

void QX8GeneralUpgradeSkillTip::SetGeneralSkillResponse(std::shared_ptr<SkillRecord> skill) {
    mGeneralSkillResponse = std::move(skill);
    Init();
}

void QX8GeneralUpgradeSkillTip::Init() {
    // OnHide leaves the object inactive, so a tip that is shown a second time has to be activated
    // here.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    isServerCallBack = true;
    auto table = RefData();
    const auto& skill = mGeneralSkillResponse;
    if (!table || !skill) return;
    SetTextIf(*table, kName, skill->get_Skill_name());
    SetTextIf(*table, kNextName, skill->get_Next_skill_name());
    SetNumberIf(*table, kLevel, skill->get_Skill_level());
    SetNumberIf(*table, kNextLevel, skill->get_Next_skill_level());
    ShowLevels(skill->get_Desc(), skill->get_Next_desc());
    const auto& cost = skill->get_UpgradeResource();
    // On this path a skill without a cost list cannot be upgraded: any hold ends and the button is
    // disabled. SetData differs, because there a missing cost leaves the button to the level
    // condition alone.
    if (!cost || cost->empty()) {
        ResetPress();
        SetButton(*table, false);
    } else {
        // No level condition applies to this kind of skill, so the cost check alone decides the
        // button.
        BuildCost(cost, true);
    }
    if (table->Exist(kIcon))
        Ext::SetTexture(*table, kIcon, skill->get_Skill_icon(), QXLResType::TextureUIImage, nullptr,
                        kIconPriority);
    if (table->Exist(kNextIcon))
        Ext::SetTexture(*table, kNextIcon, skill->get_Next_skill_icon(), QXLResType::TextureUIImage,
                        nullptr, kIconPriority);
}

void QX8GeneralUpgradeSkillTip::SetData(std::shared_ptr<SoulSkillRecord> soulSkill,
                                        int32_t currentSoulLevel,
                                        std::function<void()> upgradeAction) {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    isServerCallBack = true;
    mSoulrSKillData = std::move(soulSkill);
    mUpgradeAction = std::move(upgradeAction);
    auto table = RefData();
    const auto& skill = mSoulrSKillData;
    if (!table || !skill) return;
    SetTextIf(*table, kName, skill->get_Name());
    SetTextIf(*table, kNextName, skill->get_Name());
    SetNumberIf(*table, kLevel, skill->get_Skill_level());
    // The soul record is read for one level only, so the next level is computed: a skill at level
    // 4 shows 4 and 5. The name is likewise the same on both sides.
    SetNumberIf(*table, kNextLevel, skill->get_Skill_level() + 1);
    ShowLevels(skill->get_Desc(), skill->get_Next_desc());
    // Strictly below: at the required level itself the soul does not allow it yet.
    lvCondition = skill->get_RequiredLevel() < currentSoulLevel;
    // Sets the button from the level alone, which is the final state when there is no cost list.
    // With one, ApplyCheck later combines the level with what the player holds. For a required
    // level of 10, a soul at 10 gives a disabled button and one at 11 an enabled one.
    SetButton(*table, lvCondition);
    const auto& cost = skill->get_ItemConditionList();
    if (cost && !cost->empty()) BuildCost(cost, lvCondition);
    // Comes after BuildCost so that a level that is too low has the last word here, and a hold
    // still running from the previous level stops.
    if (!lvCondition) {
        ResetPress();
        SetButton(*table, false);
    }
    for (int32_t id : {kIcon, kNextIcon})
        if (table->Exist(id))
            Ext::SetTexture(*table, id, skill->get_Image_id(), QXLResType::TextureUIImage, nullptr,
                            kIconPriority);
    // Marks and captions are written for both outcomes, because the same tip may have shown a
    // skill of the other type before.
    const bool typed = skill->get_SkillType() == 1;
    for (int32_t id : {kTypeMark, kTypeMark2})
        if (table->Exist(id)) Ext::SetAlpha(*table, id, typed ? 1.f : 0.f);
    const std::string caption = typed ? ConstDict::Instance().Get(kTypeCaption) : std::string();
    for (int32_t id : {kTypeText, kTypeText2})
        if (table->Exist(id)) Ext::SetText(*table, id, caption);
}

// Receives the cost row's verdict. Too little ends the hold; enough opens the gate, so a button
// still held fires again on a following Tick. `allowed` affects the button alone: with enough true
// and allowed false the button is disabled although the gate is open.
void QX8GeneralUpgradeSkillTip::ApplyCheck(bool enough, bool allowed) {
    if (!enough) ResetPress();
    isServerCallBack = enough;
    if (auto table = RefData()) SetButton(*table, enough && allowed);
}

void QX8GeneralUpgradeSkillTip::BuildCost(
    const std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>& cost,
    bool allowed) {
    // Kept in a member because the check callback is attached once, when the row loads. Reading
    // the member lets that one callback use the value of the latest call rather than the first.
    costAllowed_ = allowed;
    // Until the cells say the player holds enough, the hold does not repeat.
    isServerCallBack = false;
    if (contrl) {
        contrl->Build(cost);
        return;
    }
    // Stored before the loading test, so a call made during a load replaces the cost that will be
    // built. Two calls in quick succession give one row, showing the second cost.
    pendingCost_ = cost;
    auto table = RefData();
    if (costLoading_ || !table || !table->Exist(kCostMount)) return;
    auto mount = table->GetEngineElementTransform(kCostMount);
    if (!mount) return;
    costLoading_ = true;
    engine::Ref<QX8GeneralUpgradeSkillTip> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self) return;
            self->costLoading_ = false;
            self->contrl = c;
            // Attached before Build, so that a check raised while the row is being built already
            // has its listener.
            c->AttchCheckCallBack([self](bool enough) {
                if (self) self->ApplyCheck(enough, self->costAllowed_);
            });
            c->Build(self->pendingCost_);
            self->pendingCost_ = nullptr;
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            // The next answer tries again; until then the button stays as it was.
            XLogger::LogError("skill tip: the cost row did not load");
            if (self) self->costLoading_ = false;
        });
}

void QX8GeneralUpgradeSkillTip::OnClickUpgrade() {
    // A repeated press event must not restart the clock, or the hold would never reach its
    // threshold.
    if (isPress) return;
    clickTime = now_;
    isPress = true;
}

// A press released before it became long runs the action once, here. After isLongPress is set, the
// action belongs to Tick and the release merely clears the state.
void QX8GeneralUpgradeSkillTip::OnReleaseUpgrade() {
    if (isPress && !isLongPress) {
        if (mUpgradeAction) mUpgradeAction();
        isServerCallBack = false;
    }
    ResetPress();
}

// Turns a press into a repeating upgrade. With a press at now_ = 2.0, the tick that brings now_ to
// 2.5 sets isLongPress, and the next tick runs the action if the gate is open. Closing the gate
// afterwards keeps later ticks from sending again until a cost check or new data opens it, so the
// pace follows the answers and not the frame rate.
void QX8GeneralUpgradeSkillTip::Tick(float dt) {
    now_ += dt;
    if (isLongPress && isServerCallBack) {
        if (mUpgradeAction) mUpgradeAction();
        isServerCallBack = false;
        return;
    }
    isLongPress = isPress && now_ - clickTime >= kLongPressSeconds;
}

// Runs the action at once, whatever the press state. It closes the gate too, so a hold in progress
// waits for fresh data before it repeats.
void QX8GeneralUpgradeSkillTip::ProcessLogic() {
    if (mUpgradeAction) mUpgradeAction();
    isServerCallBack = false;
}

void QX8GeneralUpgradeSkillTip::StopState() { ResetPress(); }

void QX8GeneralUpgradeSkillTip::OnHide() {
    auto table = RefData();
    engine::Ref<QX8GeneralUpgradeSkillTip> self(this);
    // Deactivation waits for the end of the hide animation, and the tip may be gone by then, hence
    // the test of self. A layout without that animation hides immediately.
    auto hide = [self] {
        if (self) self->gameObject().SetActive(false);
    };
    if (!table || !table->Exist(kHideAnim)) return hide();
    Ext::StartAnimation(*table, kHideAnim, false, true, Ext::OnFinish(Token(), hide));
}

// ---- the view tip

void QX8GeneralSKillViewTip::SetData(const std::shared_ptr<SkillRecord>& skill) {
    auto table = RefData();
    if (!table || !skill) return;
    SetTextIf(*table, kName, skill->get_Skill_name());
    SetTextIf(*table, kName2, skill->get_Skill_name());
    SetTextIf(*table, kDescription, skill->get_Desc());
    SetNumberIf(*table, kLevel, skill->get_Skill_level());
}

void QX8GeneralSKillViewTip::OnBack() {
    engine::Destroy(engine::Ref<engine::Object>(&gameObject()));
}

// ---- the ability page

void QX8GeneralAbilityPage::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kSkillAnswer);
}

// Undoes the registration made in _OnAwake, before the base class tears down. The two must stay
// paired on the same answer id.
void QX8GeneralAbilityPage::_OnDestroy() {
    _OnUnregistResponseHandler(kSkillAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

// A null general is logged and the previous one stays in place. Otherwise mGeneral is set before
// the request goes out, because _OnInit ignores an answer while no general is known.
void QX8GeneralAbilityPage::SetCurrentGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    mGeneral = general;
    // Made transparent until the answer arrives; _OnInit then starts the tween on this same
    // element.
    if (auto table = RefData(); table && table->Exist(kTween)) Ext::SetAlpha(*table, kTween, 0.f);
    // The skill rows the layout places on the page show this general too.
    for (auto& rows : gameObject().GetComponentsInChildren<QXGeneralSkillPageComp>(true))
        if (rows) rows->SetGeneral(general);
    // Asks for the general as a whole: the first argument and the skill id are both 0, whereas
    // activating or upgrading sends 1 with the chosen skill's id.
    RequestFactory::SendPlayerGetGeneralSkillRquest(0, general->get_General_id(), 0, 1);
}

void QX8GeneralAbilityPage::_OnInit() {
    // Only the shown general's skills.
    const auto& data = QXThriftData();
    if (!data || !mGeneral) return;
    SkillList.clear();
    if (auto table = RefData(); table && table->Exist(kTween)) Ext::StartTween(*table, kTween);
}

// Routes a click by the skill's state: one not yet activated is remembered for OnClickActivity, an
// activated one opens the upgrade tip. IsJustCheck blocks both, but not the icon view.
void QX8GeneralAbilityPage::OnClickItem(const std::shared_ptr<SkillRecord>& skill) {
    if (IsJustCheck || !skill) return;
    if (!skill->get_IsActivation()) {
        tmpSkill = skill;
        return;
    }
    // Hiding the upgrade tip deactivates it without destroying it, so an existing one is refilled
    // and shown again.
    if (UpgradeSkillTip) {
        UpgradeSkillTip->SetGeneralSkillResponse(skill);
        return;
    }
    // Set before the loading test so that the last click wins: clicking A and then B during the
    // load opens one tip, showing B.
    pendingUpgrade_ = skill;
    if (upgradeLoading_) return;
    upgradeLoading_ = true;
    engine::Ref<QX8GeneralAbilityPage> self(this);
    Utils::LoadComponent<QX8GeneralUpgradeSkillTip>(
        UpgradeTipTemplate, engine::Ref<engine::Transform>(&transform()),
        [self](engine::Ref<QX8GeneralUpgradeSkillTip> tip) {
            self->upgradeLoading_ = false;
            self->UpgradeSkillTip = tip;
            tip->transform().set_localPosition(self->Pos);
            tip->SetGeneralSkillResponse(self->pendingUpgrade_);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("ability page: the upgrade tip did not load");
            if (self) self->upgradeLoading_ = false;
        });
}

// While a view tip is open further clicks are ignored, unlike the upgrade tip, which switches to
// the new skill. During the load the latest click still replaces the pending skill.
void QX8GeneralAbilityPage::OnClickIconView(const std::shared_ptr<SkillRecord>& skill) {
    // A closed tip destroys itself, so the next click makes a new one.
    if (SkillTipView || !skill) return;
    pendingView_ = skill;
    if (viewLoading_) return;
    viewLoading_ = true;
    engine::Ref<QX8GeneralAbilityPage> self(this);
    Utils::LoadComponent<QX8GeneralSKillViewTip>(
        ViewTipTemplate, engine::Ref<engine::Transform>(&transform()),
        [self](engine::Ref<QX8GeneralSKillViewTip> tip) {
            self->viewLoading_ = false;
            self->SkillTipView = tip;
            tip->transform().set_localPosition(self->Pos);
            tip->SetData(self->pendingView_);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("ability page: the skill tip did not load");
            if (self) self->viewLoading_ = false;
        });
}

void QX8GeneralAbilityPage::OnClickActivity() {
    // Nothing chosen yet: nothing to activate.
    if (!tmpSkill) {
        XLogger::LogWarning("ability page: no skill chosen to activate");
        return;
    }
    RequestFactory::SendPlayerGetGeneralSkillRquest(1, tmpSkill->get_General_id(),
                                                    tmpSkill->get_Skill_id(), 1);
}

// Sends the same request as OnClickActivity, but for the skill passed in, and leaves tmpSkill
// untouched.
void QX8GeneralAbilityPage::OnClickUpgrade(const std::shared_ptr<SkillRecord>& skill) {
    if (!skill) return;
    RequestFactory::SendPlayerGetGeneralSkillRquest(1, skill->get_General_id(),
                                                    skill->get_Skill_id(), 1);
}

// Has to run before anything looks up these components or handlers by name. The strings are
// separate from the C++ identifiers, so renaming a class or method does not change the name it is
// registered under.
void RegisterAbilityPage() {
    using Tip = QX8GeneralUpgradeSkillTip;
    engine::ComponentTypes::RegisterOnce<Tip>("QX8GeneralUpgradeSkillTip");
    engine::ComponentTypes::RegisterOnce<QX8GeneralSKillViewTip>("QX8GeneralSKillViewTip");
    engine::ComponentTypes::RegisterOnce<QX8GeneralAbilityPage>("QX8GeneralAbilityPage");
    QXTriggerDelegate::Register<Tip>("OnClickUpgrade",
                                     static_cast<void (Tip::*)()>(&Tip::OnClickUpgrade));
    QXTriggerDelegate::Register<Tip>("OnReleaseUpgrade",
                                     static_cast<void (Tip::*)()>(&Tip::OnReleaseUpgrade));
    QXTriggerDelegate::Register<Tip>("OnHide", static_cast<void (Tip::*)()>(&Tip::OnHide));
    QXTriggerDelegate::Register<QX8GeneralSKillViewTip>(
        "OnBack", static_cast<void (QX8GeneralSKillViewTip::*)()>(&QX8GeneralSKillViewTip::OnBack));
    QXTriggerDelegate::Register<QX8GeneralAbilityPage>(
        "OnClickActivity",
        static_cast<void (QX8GeneralAbilityPage::*)()>(&QX8GeneralAbilityPage::OnClickActivity));
}

}  // namespace qx::features::generals
