/*
 * Runs one screen in two modes, decided by whether a record is present. With a record it shows the
 * offered generals, loads their figures and counts down; without one it shows a set of choices, of
 * which one is picked and confirmed. Figures load asynchronously, so offer loads carry a number
 * that exposes late arrivals, and choice figures are cached by id. OnFunction receives both the
 * fixed button codes and the ids of the choices. On destruction, a record in state 1 triggers a
 * notice and a main-screen animation.
 */
#include "features/shop/offers/PayGainGeneralView.h"

#include <any>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/SkeletonFigure.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// Does nothing for a figure without a skeleton.
void Tint(engine::GameObject& figure, engine::Color colour) {
    if (auto skeleton = figure.GetComponentInChildren<widgets::SkeletonFigure>(true))
        skeleton->set_color(colour);
}

void ScaleTo(engine::GameObject& go, engine::Vector3 to, float seconds) {
    auto t = go.GetOrAddComponent<widgets::TweenScale>();
    // Starts from the present scale, so a choice pressed again in mid-animation carries on from
    // where it is instead of jumping.
    t->from = go.transform().localScale();
    t->to = to;
    t->duration = seconds;
    t->delay = 0;
    // The tween component is reused between calls, so handlers left from an earlier run are
    // dropped.
    t->onFinished.clear();
    t->ResetToBeginning();
    t->PlayForward();
}

void LoadFigure(int32_t id, const Ref<engine::Transform>& mount,
                QXLoader::OnLoaded<engine::GameObject> onLoaded) {
    if (!mount) return;
    // A load that throws is logged here, so one bad figure does not stop the rest of the screen
    // from being drawn.
    try {
        QXLoader::Load<engine::GameObject>(id, QXLResType::Template2DBoneAnimation,
                                           engine::Vector3::zero(), engine::Quaternion::identity(),
                                           mount.Get(), std::move(onLoaded), {},
                                           PayGainGeneralView::kLoadPriority, true);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}
}  // namespace

void PayGainGeneralView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<PayGainGeneralView> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

// Finds the choices by looking through the table for entries that are ref tables themselves, keyed
// by their id. That id is also the code OnFunction gets when the choice is pressed.
std::map<int32_t, Ref<QXRefData>> PayGainGeneralView::choices() {
    std::map<int32_t, Ref<QXRefData>> out;
    auto table = RefData();
    if (!table) return out;
    // The ids are gathered first and looked up afterwards, so no lookup happens while the table is
    // being walked.
    std::vector<int32_t> ids;
    table->WalkValues([&ids](int id, const QXRefValue&) {
        ids.push_back(id);
        return true;
    });
    // An entry that points back to the screen's own table is left out, or the screen would be
    // scaled and drawn as one of its choices.
    for (int32_t id : ids)
        if (auto item = table->ProbeEngineElement<QXRefData>(id);
            item && item.Raw() != dynamic_cast<QXRefData*>(table.Raw()))
            out.emplace(id, item);
    return out;
}

void PayGainGeneralView::_OnInit() {
    QXSceneViewer::_OnInit();
    auto table = RefData();
    if (!table) return;
    const auto& record = QXThriftData();
    // The offer parts and the choice parts are exact opposites, so one mode never shows parts of
    // the other.
    for (int32_t id : {kOfferPart, kOfferPart2}) Ext::SetVisiable(*table, id, record != nullptr);
    for (int32_t id : {kChoicePart, kChoicePart2}) Ext::SetVisiable(*table, id, record == nullptr);
    if (!record) {
        // Nothing is picked yet; OnFunction enables the button with the first valid choice.
        Ext::SetButtonState(*table, kConfirm, QXUITriggerState::ShowButDisable);
        for (auto& [id, item] : choices()) {
            // Set directly so the choices start at their resting size; the tween in drawChoice
            // then has no distance to cover.
            item->transform().set_localScale(_size);
            drawChoice(*item, false);
        }
        return;
    }
    Ext::SetText(*table, kTitle, record->get_Title().value_or(""));
    // The figures of an earlier record leave; stale loads are dropped on arrival.
    for (auto& [mount, figure] : offerFigures_)
        if (figure) engine::Destroy(Ref<engine::Object>(figure));
    offerFigures_.clear();
    // Each record gets its own load number. If a figure asked for under 1 arrives when the counter
    // is at 2, the callback destroys it instead of placing it among the newer ones.
    const int32_t load = ++offerLoads_;
    if (const auto& generals = record->get_GeneralList()) {
        for (size_t i = 0; i < generals->size(); ++i) {
            const auto& general = (*generals)[i];
            // A null general is skipped but still uses up its index, so the ones after it keep
            // their own name and figure slots.
            if (!general) continue;
            const int32_t at = static_cast<int32_t>(i);
            if (table->Exist(kNameBase + at))
                Ext::SetText(*table, kNameBase + at, general->get_Name().value_or(""));
            Ref<PayGainGeneralView> self(this);
            // A slot missing from the scene means no load at all, while the name may still have
            // been written.
            if (!table->Exist(kFigureBase + at)) continue;
            LoadFigure(
                general->get_General_id(), table->GetEngineElementTransform(kFigureBase + at),
                QXLoader::OnLoaded<engine::GameObject>(
                    Token(), [self, load, at](const Ref<engine::GameObject>& figure, bool error) {
                        if (error || !figure) return;
                        if (!self || self->offerLoads_ != load) {
                            engine::Destroy(Ref<engine::Object>(figure));
                            return;
                        }
                        self->offerFigures_[kFigureBase + at] = figure;
                    }));
        }
    }
    _time = record->get_Countdown();
    CancelInvoke(kTick);
    // Draws the time at once; the repeat starts a second later. From 3, the label shows 3
    // immediately, then 2, 1 and 0.
    TickTime();
    InvokeRepeating(kTick, 1.f, 1.f);
}

void PayGainGeneralView::TickTime() {
    // The label is written before the count is lowered, so 0 is displayed before the repeat is
    // cancelled.
    if (auto table = RefData())
        Ext::SetText(*table, kCountdown, Utils::GetTimeHHMMSS(_time, false, 1, false));
    if (_time < 1) CancelInvoke(kTick);
    --_time;
}

// Draws one choice as selected or not: marks, brightness, scale and texts. Everything is set in
// both cases, since the same item is redrawn whenever the selection changes.
void PayGainGeneralView::drawChoice(QXRefData& item, bool selected) {
    Ext::SetVisiable(item, kSelected, selected);
    Ext::SetVisiable(item, kUnselected, !selected);
    // An unselected picture stays visible at 100/255, about 39 percent opacity.
    Ext::SetColor(item, kChoiceTexture,
                  engine::Color(1.f, 1.f, 1.f, selected ? 1.f : 100.f / 255.f));
    const QXRefValue* keyValue = item.FindValue(kChoiceKey);
    // A missing key, or one of another type, falls back to 0, and the lookups below then use 0.
    const int32_t key = keyValue && keyValue->Is<int32_t>() ? keyValue->As<int32_t>() : 0;
    auto& dict = ConstDict::Instance();
    const int32_t figureId = dict.GetI32DictValue(kFigures, key, 0);
    auto held = skeletons.find(figureId);
    // A cached entry whose figure has since been destroyed counts as missing and is loaded again.
    if (held == skeletons.end() || !held->second) {
        // Several redraws can happen before the figure arrives; the set keeps them from starting a
        // second load of it.
        if (!loadingFigures_.count(figureId)) {
            loadingFigures_.insert(figureId);
            Ref<PayGainGeneralView> self(this);
            LoadFigure(
                figureId, item.GetEngineElementTransform(kChoiceFigure),
                QXLoader::OnLoaded<engine::GameObject>(
                    Token(), [self, figureId](const Ref<engine::GameObject>& figure, bool error) {
                        if (!self) return;
                        // Taken out before the error check, so a failed load can be tried again on
                        // the next draw.
                        self->loadingFigures_.erase(figureId);
                        if (error || !figure) return;
                        self->skeletons[figureId] = figure;
                    }));
        }
    } else {
        Tint(*held->second,
             selected ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1.f));
    }
    if (auto panel = item.ProbeEngineElement<widgets::Panel>(kChoiceFigure))
        panel->depth = kFigureOrder;
    ScaleTo(item.gameObject(), selected ? engine::Vector3::one() : _size, kScaleSeconds);
    const auto text = [&dict, key](int32_t id) {
        const auto* s = dict.GetStringDictValue(id, key);
        // A text the dictionary lacks becomes empty, which also clears what the label showed
        // before.
        return s ? *s : std::string();
    };
    Ext::SetText(item, kChoiceName, text(kNames));
    Ext::SetVisiable(item, kChoiceName, selected);
    Ext::SetText(item, kChoiceText, text(kTexts));
    Ext::SetText(item, kChoiceText2, text(kTexts2));
    // Keeps the figure id, not the pressed code; this is the value the confirm button sends.
    if (selected) _selectGeneral = figureId;
}

void PayGainGeneralView::OnFunction(int32_t code) {
    const auto& record = QXThriftData();
    // The two fixed codes are handled before the choices, so a choice must not have an id equal to
    // either of them.
    if (code == kConfirmCode) {
        RequestFactory::Send_QX8_DungeonRequest(kBorrow, ExtraData, 0, _selectGeneral, 0, 0, 0, 0,
                                                0);
        return;
    }
    if (code == kGotoCode) {
        const std::string cmd = record ? record->get_Cmd().value_or("") : std::string();
        // An empty command, or no record, leaves the button without effect.
        if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
        return;
    }
    auto all = choices();
    // Unknown codes stop here, before the confirm button is enabled, so it becomes usable only
    // after a real choice.
    if (!all.count(code)) return;
    if (auto table = RefData()) Ext::SetButtonState(*table, kConfirm, QXUITriggerState::Normal);
    // All choices are redrawn, not just the pressed one, so that the previous selection goes back
    // to its dim, smaller look.
    for (auto& [id, item] : all) drawChoice(*item, id == code);
}

void PayGainGeneralView::_OnDestroy() {
    const auto& record = QXThriftData();
    // The record is read before the base class tears the screen down, which is why the base call
    // comes last.
    if (record && record->get_State() == 1) {
        RequestFactory::SendOprationNotifyRequest(1, kNoticeId, 0);
        GameEventManager::Instance().Dispatch(
            GameEventConst::MAINUI_CUSTOM_ANIMATION,
            std::make_shared<InputEventParam>(std::vector<std::any>{kMainAnimation}));
    }
    QXSceneViewer::_OnDestroy();
}

// The names given here must match those used by the scene's components and triggers.
void RegisterPayGainGeneral() {
    engine::ComponentTypes::RegisterOnce<PayGainGeneralView>("PayGainGeneralView");
    QXTriggerDelegate::Register<PayGainGeneralView>("OnFunction", &PayGainGeneralView::OnFunction);
    QXTriggerDelegate::Register<PayGainGeneralView>("OnClose", &PayGainGeneralView::OnClose);
}

}  // namespace qx::features::shop
