/*
 * Runs a guessing panel as a chain of requests and answers. OnData asks the server for the quest's
 * state, and _OnInit reads the answer by its type: a load fills both figures, a guess reveals the
 * outcome, a claim refreshes the count. Each figure shares its ClickItemObject with the panel's
 * clickItems, so the panel can change a record at once while the figure keeps its old look until
 * UpdateData redraws it. A load has to come before a guess, because the guess answer only updates
 * records that the load created.
 */
#include "features/activity/hub/FortuneGodPanel.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/items/AwardReview.h"
#include "widgets/Tween.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
}  // namespace

// ---- a figure

void OperationalActivityGuessItem::Init(const std::shared_ptr<ClickItemObject>& data) {
    // The record is shared with the panel, not copied: later changes to it show here at the next
    // Show. Init also switches clicking on, so a figure that must stay locked has to be locked
    // after this call.
    Data = data;
    Show();
    DisableClick(true);
}

void OperationalActivityGuessItem::UpdateData() { Show(); }

// Draws the whole figure from Data and does nothing before Init has set it. The chosen mark
// follows IsGuess alone.
void OperationalActivityGuessItem::Show() {
    auto t = RefData();
    if (!t || !Data) return;
    Ext::SetTexture(*t, kImage, Data->ImageId, QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetText(*t, kSpeech, Data->SpeakTxt);
    Ext::SetText(*t, kCaption, Data->DwonTxt);
    Ext::SetVisiable(*t, kChosen, Data->IsGuess);
}

// The flag goes straight to the collider, so true makes the figure clickable and false locks it,
// the reverse of what the name suggests.
void OperationalActivityGuessItem::DisableClick(bool isEnable) {
    if (auto t = RefData()) Ext::SetBoxColliderEnable(*t, kImage, isEnable);
}

bool OperationalActivityGuessItem::Clickable() {
    auto t = RefData();
    return t && Ext::GetBoxColliderEnable(*t, kImage);
}

// A press sends the guess with the figure's own Id. Nothing changes on screen here; the panel
// redraws when the guess answer is handled.
void OperationalActivityGuessItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (Data)
        RequestFactory::SendQX8_FortuneGodRequset(OperationalActivityPanelSix::kGuess,
                                                  Data->QuestId, Data->Id);
}

// ---- the panel

void OperationalActivityPanelSix::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
}

void OperationalActivityPanelSix::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

// Only the first entry counts. Its quest id is kept because the later guess and claim requests
// need it as well.
void OperationalActivityPanelSix::OnData(const QuestGroup& entries) {
    if (!entries || entries->empty() || !entries->front()) return;
    questId = entries->front()->get_QuestID();
    RequestFactory::SendQX8_FortuneGodRequset(kLoad, questId, 0);
}

Ref<OperationalActivityGuessItem> OperationalActivityPanelSix::Figure(int32_t element) {
    auto t = RefData();
    return t ? t->GetEngineElement<OperationalActivityGuessItem>(element, false)
             : Ref<OperationalActivityGuessItem>();
}

std::string OperationalActivityPanelSix::CountText(const msg::QX8_FortuneGodResponse& r) {
    auto& dict = ConstDict::Instance();
    return dict.Get(kCountPrefix) + Format(dict.Get(kCountFormat), r.get_Num(), r.get_MaxNum());
}

// A negative Num means there is no count to show: -1 empties the text and shows kNoCount, while 0
// still counts as a number and is written out.
void OperationalActivityPanelSix::ShowCount(const msg::QX8_FortuneGodResponse& r) {
    auto t = RefData();
    if (!t) return;
    const bool none = r.get_Num() < 0;
    Ext::SetText(*t, kCount, none ? std::string() : CountText(r));
    Ext::SetVisiable(*t, kNoCount, none);
}

// An answer of any type other than load, guess or claim changes nothing. Claim returns early, so
// only load and guess reach the goal check at the end.
void OperationalActivityPanelSix::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    const int8_t kind = r->get_RespType();
    if (kind == kLoad) {
        Ext::SetTexture(*t, kBack, r->get_BgImage());
        Ext::SetText(*t, kName, r->get_Name().value_or(std::string()));
        Ext::SetText(*t, kDesc, r->get_Desc().value_or(std::string()));
        Ext::SetText(*t, kAwardDesc, r->get_AwardDesc().value_or(std::string()));
        ShowCount(*r);
        // A repeated load starts the records afresh; without the clear, the old ones would stay
        // and be matched by id in a later guess.
        clickItems.clear();
        bool guessed = false;
        auto add = [&](bool set, int32_t id, int32_t icon, const std::optional<std::string>& speak,
                       const std::optional<std::string>& caption, int32_t element) {
            // A figure whose id the answer leaves out gets no record and keeps its present look.
            if (!set) return;
            auto d = std::make_shared<ClickItemObject>();
            d->Id = id;
            d->ImageId = icon;
            d->SpeakTxt = speak.value_or(std::string());
            d->DwonTxt = caption.value_or(std::string());
            // The set flag is tested first, so the default value of an absent SelectedId can't
            // pass for a chosen figure.
            d->IsGuess = r->__isset.selectedId && r->get_SelectedId() == id;
            d->QuestId = questId;
            guessed = guessed || d->IsGuess;
            clickItems.push_back(d);
            if (auto figure = Figure(element)) figure->Init(d);
        };
        add(r->__isset.id1, r->get_Id1(), r->get_Icon1(), r->get_Text1(), r->get_TextStr1(),
            kFirst);
        add(r->__isset.id2, r->get_Id2(), r->get_Icon2(), r->get_Text2(), r->get_TextStr2(),
            kSecond);
        // Both figures are locked once either was guessed. This has to follow both add calls,
        // since Init makes its figure clickable again.
        if (guessed)
            for (int32_t element : {kFirst, kSecond})
                if (auto figure = Figure(element)) figure->DisableClick(false);
        Ext::StartAnimation(*t, kOpening, false, true);
    } else if (kind == kGuess) {
        // The callback outlives this call, so it holds a Ref and tests it in case the panel is
        // gone when the animation ends.
        Ref<OperationalActivityPanelSix> self(this);
        auto reveal = [self] {
            if (!self) return;
            self->AnimationEnd1();
            self->AnimationEnd2();
        };
        // Writes the outcome into the loaded record with the same id. The figure is locked at once
        // but not redrawn: the new picture and texts appear when the chosen figure's animation
        // ends and reveal refreshes both figures. With ids 7 and 8 and SelectedId 8, only
        // kSecondChosen plays, yet both figures change at its end.
        auto apply = [&](bool set, int32_t id, int32_t icon,
                         const std::optional<std::string>& speak,
                         const std::optional<std::string>& caption, int32_t element, int32_t anim) {
            if (!set) return;
            for (auto& d : clickItems) {
                if (!d || d->Id != id) continue;
                d->ImageId = icon;
                d->SpeakTxt = speak.value_or(std::string());
                d->DwonTxt = caption.value_or(std::string());
                d->IsGuess = r->get_SelectedId() == d->Id;
                if (d->IsGuess) Ext::StartAnimation(*t, anim, false, true, reveal);
                if (auto figure = Figure(element)) figure->DisableClick(false);
            }
        };
        apply(r->__isset.id1, r->get_Id1(), r->get_Icon1(), r->get_Text1(), r->get_TextStr1(),
              kFirst, kFirstChosen);
        apply(r->__isset.id2, r->get_Id2(), r->get_Icon2(), r->get_Text2(), r->get_TextStr2(),
              kSecond, kSecondChosen);
        Ext::SetText(*t, kCount, CountText(*r));
    } else if (kind == kClaim) {
        ShowCount(*r);
        // Below the goal again after a claim, the marker must stop moving. Its tweens are
        // destroyed first and the scale is set back to 1 afterwards, so no running tween can
        // change it again.
        if (r->get_Num() < r->get_MaxNum())
            if (auto marker = t->GetEngineElementSceneObject(kMarker)) {
                for (auto& tw : marker->GetComponents<widgets::Tweener>())
                    engine::DestroyImmediate(Ref<engine::Object>(tw.Get()));
                marker->transform().set_localScale({1, 1, 1});
            }
        return;
    } else {
        return;
    }
    // Equality is enough: with MaxNum 3, the goal animation plays from Num 3 on.
    if (r->get_Num() >= r->get_MaxNum()) Ext::StartAnimation(*t, kGoal, false, true);
}

void OperationalActivityPanelSix::AnimationEnd1() {
    if (auto figure = Figure(kFirst)) figure->UpdateData();
}

void OperationalActivityPanelSix::AnimationEnd2() {
    if (auto figure = Figure(kSecond)) figure->UpdateData();
}

// One button serves two purposes, told apart by the last answer: at or past the goal it claims the
// award, before that it opens a preview of the awards if the answer has a list.
void OperationalActivityPanelSix::_OnFunction(int keyEvent) {
    QXRefThriftBehaviour::_OnFunction(keyEvent);
    const auto& r = QXThriftData();
    if (!r) return;
    if (r->get_Num() >= r->get_MaxNum()) {
        RequestFactory::SendQX8_FortuneGodRequset(kClaim, questId, 0);
    } else if (const auto& awards = r->get_AwardList()) {
        AwardReview::Review(*awards, std::string());
    }
}

void RegisterFortuneGodPanel() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<OperationalActivityPanelSix>("OperationalActivityPanelSix");
    ComponentTypes::RegisterOnce<OperationalActivityGuessItem>("OperationalActivityGuessItem");
    // The delegates are found by these strings, so a string has to stay as it is even if the
    // method behind it is renamed.
    QXTriggerDelegate::Register<OperationalActivityPanelSix>(
        "OnFunction", &OperationalActivityPanelSix::OnFunction);
    QXTriggerDelegate::Register<OperationalActivityGuessItem>(
        "OnFunction", &OperationalActivityGuessItem::OnFunction);
    QXTriggerDelegate::Register<OperationalActivityPanelSix>(
        "AnimationEnd1", &OperationalActivityPanelSix::AnimationEnd1);
    QXTriggerDelegate::Register<OperationalActivityPanelSix>(
        "AnimationEnd2", &OperationalActivityPanelSix::AnimationEnd2);
}

}  // namespace qx::features::activity
