/*
 * Shows one region's governor screen: who holds it, its output rows, and a list of the player's
 * generals to appoint, replace or dismiss. A server answer enters through _OnInit and InitView,
 * which stores it in response and fills the texts, buttons and rows from it. The cards are made in
 * batches and report back through OnShowDesc and OnClickCard; the screen keeps the choice in
 * initGeneralItem and currentSelect until OnFunction sends it. Drive-out news comes separately, as
 * a game event compared with driveSuccess. Loads and timers finish later, so their callbacks test
 * the captured Ref before using the screen.
 */
#include "features/campaign/conquest/SatrapView.h"

#include <algorithm>

#include "app/AppProbeSeams.h"
#include "app/IAudioCtrl.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "data/DefaultInstance.h"
#include "engine/ComponentTypes.h"
#include "engine/Random.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "state/tables/GeneralTalkManager.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::campaign {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
namespace msg = com::tolvo::messages;

const std::string& ConstText(int32_t key) { return ConstDict::Instance().Get(key); }

// A region without an entry in the constant map gives an empty name, so callers can join or show
// the result without a null test.
std::string RegionName(int32_t region) {
    const auto* name = ConstDict::Instance().GetStringDictValue(SatrapView::kRegionNames, region);
    return name ? *name : std::string();
}

std::string GeneralName(const GeneralItemPtr& g) {
    return g && g->Data() ? g->Data()->get_Name().value_or(std::string()) : std::string();
}

// An intro held as a general's attribute takes precedence over the one in its record. The fallback
// is for a missing attribute: one that is present but empty counts as a value and is returned as
// it is.
std::string GeneralIntro(const GeneralItemPtr& g) {
    if (!g || !g->Data()) return {};
    return GeneralMgr::GetAttributeString(*g->Data(), SatrapGeneralItem::kIntro)
        .value_or(g->Data()->get_General_intro().value_or(std::string()));
}

// Plays the tween group at id, then `done`; without a group (or one with nothing to play)
// `done` runs at once.
void PlayThen(IQXRefData& table, int32_t id, bool reset, std::function<void()> done) {
    // The empty-group test matters because callers hang real work on `done`, such as hiding the
    // list or leaving the screen. They rely on it running even where the template has no
    // animation.
    if (auto group = table.GetEngineElement<nTweenGroup>(id, true);
        group && !group->tweens.empty()) {
        Ext::StartAnimation(table, id, false, reset, std::move(done));
        return;
    }
    if (done) done();
}
}  // namespace

// ---- a general's card

void SatrapGeneralItem::SetGeneral(const GeneralItemPtr& general) {
    // The order here is the contract: the old registration goes while general_ still names the old
    // general, because ListenedGeneralId answers from general_. Then the card is filled and
    // registered for the new one. Calling this again with the same general is a plain refresh,
    // which OnFunction uses before it opens the list.
    auto& mirror = GeneralMgr::Instance();
    if (registered_) mirror.Unregist(this);
    general_ = general;
    FillData(general);
    // Keyed by the general, so only its own pushes reach the card; no value now, FillData read it.
    mirror.Regist(this, false);
    registered_ = true;
}

// This is the key under which the card listens. It follows general_, so general_ must not change
// while the card is registered; SetGeneral keeps to that.
std::optional<int32_t> SatrapGeneralItem::ListenedGeneralId() const {
    return general_ ? std::optional<int32_t>(general_->GeneralId()) : std::nullopt;
}

// Only the prefect attribute of the card's own general gets through. Its number is the id of the
// region the general governs, which UpdateData turns into the marks on the card.
void SatrapGeneralItem::UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue&,
                                               int32_t generalId, int32_t attribute,
                                               AttributeValueType) {
    if (attribute != kPrefect || !general_ || generalId != general_->GeneralId()) return;
    UpdateData(static_cast<int32_t>(AttributeNumber(value)));
}

void SatrapGeneralItem::unregister() {
    // Exists is asked first so that teardown does not reach for a mirror that is already gone.
    // Clearing registered_ lets both _OnDestroy and the destructor call this, the second call
    // doing nothing.
    if (registered_ && data::DefaultInstance<GeneralMgr>::Exists())
        GeneralMgr::Instance().Unregist(this);
    registered_ = false;
}

void SatrapGeneralItem::_OnDestroy() {
    unregister();
    QXRefBehaviour::_OnDestroy();
}

// Cards on a list that never opened never woke, so their _OnDestroy does not run.
SatrapGeneralItem::~SatrapGeneralItem() { unregister(); }

void SatrapGeneralItem::FillData(const GeneralItemPtr& general) {
    auto table = RefData();
    // A null general leaves the card looking as it did. UpdateData below can call back into the
    // screen through OnShowDesc and OnClickCard, so both callbacks and response must be set before
    // a general is given to the card.
    if (!general || !table) return;
    const int32_t id = general->GeneralId();
    UpdateData(GeneralMgr::Instance().GetAttributeI32(id, kPrefect));
    // The button's function number is the general's id plus a fixed base, so it differs from card
    // to card and can be worked out from the id alone.
    if (table->Exist(kTrigger)) Ext::SetButtonFunction(*table, kTrigger, id + kGuideBase);
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("general-" + std::to_string(id));
    bindPortrait();
}

// The half-length card comes from the roster's pooled template once; later binds reuse it.
void SatrapGeneralItem::bindPortrait() {
    // There are three cases: the portrait is there and is bound again, it is on its way and
    // nothing is done, or it was not asked for yet. Without cardRequested_, a second SetGeneral
    // during the load would bring in a second portrait.
    if (halfImage_) {
        halfImage_->SetGeneral(general_ ? general_->Data() : nullptr, false);
        return;
    }
    if (cardRequested_) return;
    cardRequested_ = true;
    QXRefDataBaseExtension::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kPortrait, kCardTemplate, QXLResType::TemplateUIComponent, 0,
        Callback<void(Ref<QXGeneralCard>, int32_t)>([self = Ref<SatrapGeneralItem>(this)](
                                                        Ref<QXGeneralCard> card, int32_t) {
            if (!self || !card) return;
            card->SetMode(QXGeneralCard::OtherPlayerGeneralListMode);
            if (auto t = card->RefData()) Ext::SetVisiable(*t, kCardHidden, false);
            card->transform().set_localPosition(engine::Vector3::zero());
            card->transform().set_localScale(engine::Vector3(kCardScale, kCardScale, kCardScale));
            // The general is read from the card now and not captured at the request, so a card
            // that was given another general during the load shows the latest one.
            card->SetGeneral(self->general_ ? self->general_->Data() : nullptr, false);
            self->halfImage_ = card;
        }));
}

// Takes the id of the region this general governs; below 1 means none. On a card for region 5, a
// value of 5 shows the mark and the region's name, 7 shows the name of region 7 without the mark,
// and 0 hides both.
void SatrapGeneralItem::UpdateData(int32_t prefectDungeonId) {
    auto table = RefData();
    if (!table) return;
    if (prefectDungeonId < 1) {
        Ext::SetVisiable(*table, kSatrapMark, false);
        Ext::SetVisiable(*table, kGoverns, false);
        return;
    }
    // Without an answer the region counts as 0. That cannot match, because values below 1 have
    // already returned.
    const int32_t region = response ? response->get_Dungeon_id() : 0;
    if (prefectDungeonId == region) {
        Ext::SetVisiable(*table, kSatrapMark, true);
        if (OnShowDesc) OnShowDesc(GeneralIntro(general_));
        // Passing false reports the sitting governor and not a pick by the player: the screen
        // stores the general as initGeneralItem and keeps the confirm button hidden. Later picks
        // are compared with it to tell a dismissal from an appointment.
        if (OnClickCard) OnClickCard(general_, false, Ref<engine::Transform>{});
    } else {
        Ext::SetVisiable(*table, kSatrapMark, false);
    }
    Ext::SetVisiable(*table, kGoverns, true);
    Ext::SetText(*table, kGoverns, RegionName(prefectDungeonId) + ConstText(kGovernsSuffix));
}

void SatrapGeneralItem::OnAppoint() {
    // A general whose state is not 0 cannot be picked, and the tap is dropped without a hint. For
    // the others the card hands over its own transform, which the selection frame is then attached
    // to.
    if (!general_ || !general_->Data() || general_->Data()->get_State() != 0) return;
    if (OnClickCard) OnClickCard(general_, true, Ref<engine::Transform>(&transform()));
}

// ---- an output row

void SatrapOutputItem::Init(const std::shared_ptr<msg::OutputData>& data) {
    Response = data;
    auto table = RefData();
    if (!table || !data) return;
    Ext::SetText(*table, kName, data->get_Name().value_or(std::string()));
    Ext::SetSpriteName(*table, kIcon, data->get_Icon());
    Ext::SetText(*table, kDesc, data->get_Output_desc().value_or(std::string()));
    // The extra text is optional twice over: the template may lack the element, and the data may
    // lack the string. An empty string hides the element, so a reused row does not keep the
    // previous entry's text.
    if (table->Exist(kExtra)) {
        const std::string extra = data->get_Str().value_or(std::string());
        Ext::SetVisiable(*table, kExtra, !extra.empty());
        if (!extra.empty()) Ext::SetText(*table, kExtra, extra);
    }
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("output-" + std::to_string(data->get_Id()));
}

// Switches the row between its lit and its grey look, and OutputItemClick reads the same flag to
// choose between the detail panel and a hint. Init leaves this flag alone, so a newly bound row
// has its old look until OutputsBound has run.
void SatrapOutputItem::SetActive(bool isActive) {
    active = isActive;
    const engine::Color grey(0.5f, 0.5f, 0.5f, 1);
    // The argument true takes in children that are inactive at the moment, so an element shown
    // later already has the right look. Labels return to their own default colour, not to one
    // shared colour.
    for (auto& s : gameObject().GetComponentsInChildren<widgets::Sprite>(true))
        QXWidgetLooks::SetSpriteGray(s, !isActive);
    for (auto& l : gameObject().GetComponentsInChildren<widgets::Label>(true))
        if (l) l->set_color(isActive ? l->defaultColor() : grey);
    auto table = RefData();
    if (isActive && table && Response) {
        Ext::SetText(*table, kName, Response->get_Name().value_or(std::string()));
        Ext::SetText(*table, kDesc, Response->get_Output_desc().value_or(std::string()));
    }
}

void SatrapOutputItem::OnFunction() {
    if (OnClickItem) OnClickItem(*this);
}

// ---- the output detail panel

void SatrapOutPutDetailPanel::_OnEable() {
    // The opening animation hangs on the panel being enabled. Hide therefore has to deactivate the
    // object, or the next Init would change the texts without playing it.
    QXRefBehaviour::_OnEable();
    if (auto table = RefData()) PlayThen(*table, kOpen, false, nullptr);
}

void SatrapOutPutDetailPanel::Init(int32_t iconId, const std::string& times,
                                   const std::string& title, const std::string& detail) {
    auto table = RefData();
    if (!table) return;
    Ext::SetSpriteName(*table, kIcon, iconId);
    Ext::SetText(*table, kTitle, title);
    Ext::SetText(*table, kTimes, times);
    Ext::SetText(*table, kDetail, detail);
    // Activation comes last, so the opening animation starts with the new icon and texts in place.
    gameObject().SetActive(true);
}

void SatrapOutPutDetailPanel::Hide() {
    auto table = RefData();
    if (!table) return;
    Ref<SatrapOutPutDetailPanel> self(this);
    // The texts are emptied and the object is switched off after the closing animation, which
    // keeps the content visible while the panel closes. The screen keeps the hidden panel and
    // fills it again on the next tap.
    PlayThen(*table, kClose, false, [self] {
        if (!self) return;
        if (auto t = self->RefData())
            for (int32_t id : {kTitle, kTimes, kDetail}) Ext::SetText(*t, id, std::string());
        self->gameObject().SetActive(false);
    });
}

// ---- the screen

void SatrapView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto table = RefData()) {
        // The parts that depend on the region's state start hidden, so nothing from the template
        // shows before the first answer. InitView then reveals the set that fits.
        for (int32_t id : {kList, kEmptyPortrait, kPortrait, kSelection, kDriveOut, kChange,
                           kAppoint, kConfirm, kBubble})
            Ext::SetVisiable(*table, id, false);
        if (auto speech = table->GetEngineElementTransform(kSpeech))
            if (auto parent = speech->parent()) parent->gameObject().SetActive(false);
    }
    // The bound handler is kept in a member because _OnDestroy has to hand the same one back to
    // unregister it.
    driveOut_ = GameEventHandler::Bind<&SatrapView::OnDriveOut>(
        this, std::weak_ptr<const void>(handlerToken_));
    GameEventManager::Instance().Register(GameEventConst::SATRAP_DRIVEOUT, driveOut_);
}

void SatrapView::_OnDestroy() {
    // Only this screen's handler: others may listen to the drive-outs too.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::SATRAP_DRIVEOUT, driveOut_);
    // AnimateOutputs and GeneralTalk leave timers running between their steps; both are stopped
    // here with the screen.
    if (outputRoutine_) outputRoutine_->Dispose();
    if (talkTimer_) talkTimer_->Dispose();
    // A drive-out that lent a general: the region's offer is asked for as the player leaves.
    auto& consts = ConstDict::Instance();
    // The request goes out only after a drive-out with the borrow flag set and when the offer
    // table exists. A region without an entry in that table is sent as offer 0.
    if (isBorrowGeneral && response && consts.GetI32Dict(kOfferByRegion))
        RequestFactory::SendQX8_RechargeGiveGeneralsRequest(
            0, consts.GetI32DictValue(kOfferByRegion, RegionId(), 0));
    QXSceneViewer::_OnDestroy();
}

void SatrapView::_OnDisable() {
    for (auto& effect : driveAnimations)
        if (effect) engine::DestroyImmediate(Ref<engine::Object>(effect.Get()));
    driveAnimations.clear();
    QXSceneViewer::_OnDisable();
}

void SatrapView::_OnHandleCachePop() {
    QXSceneViewer::_OnHandleCachePop();
    for (auto& effect : driveAnimations)
        if (effect)
            if (auto group = effect->GetComponent<nTweenGroup>()) group->OnSafeStart(false, 1);
}

// This asks for the region's state and draws nothing itself. What is on display changes when
// InitView runs with an answer.
void SatrapView::SetDungeonId(int32_t id) {
    dungeonId = id;
    RequestFactory::Send_QX8_DungeonRequest(kAskState, id, 0, 0, 0, 0, 0, 0, 0);
}

void SatrapView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewer::HandleGotoExtraEvent(extraId);
    if (extraId > 0) SetDungeonId(extraId);
}

// The region named by the answer in hand wins over the one last asked for, so commands act on the
// region on display. With an answer for region 3 and a new request for 5, this still gives 3 until
// another answer replaces it. dungeonId serves while there is no answer, or when the answer names
// no region.
int32_t SatrapView::RegionId() const {
    return response && response->__isset.dungeon_id ? response->get_Dungeon_id() : dungeonId;
}

void SatrapView::_OnInit() {
    QXSceneViewer::_OnInit();
    InitView();
}

// This can run many times, once for the opening answer and again after later ones. Most blocks
// test __isset first, so a partial answer leaves the other texts and buttons as they were.
void SatrapView::InitView() {
    const auto& record = QXThriftData();
    if (!record || !record->get_DungeonResponse()) return;
    const bool first = !shownOnce_;
    shownOnce_ = true;
    response = record->get_DungeonResponse();
    const auto& r = *response;
    // The cards are made once, and the pending list is tested too because a batch may still be
    // waiting for its frame. response has to be set before this point, since MakeCards hands it to
    // the cards.
    if (satrapGeneralItems.empty() && pendingGenerals_.empty()) InitSelfGeneral();
    // Only the first state seen for a region is stored here. OnDriveOut needs that older value to
    // notice a change, so a later answer must not overwrite it.
    if (!driveSuccess.count(r.get_Dungeon_id())) driveSuccess[r.get_Dungeon_id()] = r.get_State();
    auto table = RefData();
    if (!table) return;
    if (const auto& awards = r.get_AwardResponse(); awards && awards->get_ListResponse()) {
        if (!awardLines_) {
            awardLines_ = gameObject().AddComponent<FeedbackInformationContrl>();
            awardLines_->SetInterval(kAwardInterval);
        }
        awardLines_->AddInfo(*awards->get_ListResponse(),
                             table->GetEngineElementTransform(kAwards));
    }
    if (r.__isset.dungeon_name) {
        const std::string name = r.get_Dungeon_name().value_or(std::string());
        Ext::SetText(*table, kRegionName, name);
        Ext::SetText(*table, kRegionName2, name);
    }
    if (r.__isset.user_name)
        Ext::SetText(*table, kHolder,
                     ConstText(kHolderPrefix) +
                         widgets::EscapeMarkup(r.get_User_name().value_or(std::string())));
    if (r.__isset.max_forces)
        Ext::SetText(*table, kForces,
                     ConstText(kForcesPrefix) + std::to_string(r.get_Max_forces()));
    if (r.__isset.state) {
        const int8_t state = r.get_State();
        // State 1 is a region the player holds, split by whether a general is posted there; state
        // 0 is one still to be driven out. Each case sets the whole group of buttons, because the
        // previous answer may have shown another case.
        if (state == 1 && r.get_General_id() != 0) {
            for (int32_t id : {kDriveOut, kAppoint, kConfirm, kEmptyPortrait})
                Ext::SetVisiable(*table, id, false);
            for (int32_t id : {kChange, kPortrait, kNamePlate}) Ext::SetVisiable(*table, id, true);
            btnFlag = 2;
            ShowPortrait(r.get_General_icon(), 1);
            // For a held region the governor is one of the player's own generals, so the name
            // comes from the roster. In state 0 it comes from the answer itself.
            auto g = GeneralMgr::Instance().GetGeneralResponse(r.get_General_id());
            Ext::SetText(
                *table, kSatrapName,
                widgets::EscapeMarkup(g ? g->get_Name().value_or(std::string()) : std::string()));
        } else if (state == 1) {
            for (int32_t id : {kDriveOut, kChange, kConfirm, kPortrait, kNamePlate})
                Ext::SetVisiable(*table, id, false);
            for (int32_t id : {kAppoint, kEmptyPortrait}) Ext::SetVisiable(*table, id, true);
            btnFlag = 1;
            // With nobody posted there is no governor to compare against. Clearing the selection
            // makes the next pick count as an appointment and not as a dismissal.
            ResetSelectState();
            Ext::SetText(*table, kSatrapName, std::string());
            Ext::SetText(*table, kIntro, std::string());
        } else if (state == 0) {
            Ext::SetVisiable(*table, kDriveOut, true);
            for (int32_t id : {kChange, kAppoint, kConfirm, kEmptyPortrait})
                Ext::SetVisiable(*table, id, false);
            ShowPortrait(r.get_General_icon(), 0);
            Ext::SetVisiable(*table, kPortrait, true);
            Ext::SetText(*table, kSatrapName,
                         widgets::EscapeMarkup(r.get_General_name().value_or(std::string())));
        }
    }
    if (r.__isset.outputList && r.get_OutputList()) {
        BindOutputs(first);
    } else {
        for (auto& row : Outputs())
            if (row) row->SetActive(false);
    }
}

// The rows are pooled units of the row template, reused in order; rows past the list stay
// hidden. A list that comes while rows are still on their way is bound once they have all come.
void SatrapView::BindOutputs(bool first) {
    auto table = RefData();
    if (!table || !response || !response->get_OutputList()) return;
    // The row list must not be bound twice at once. A call made meanwhile leaves a flag, and
    // OutputsBound starts again from the current response, so several answers in a row lead to one
    // more pass with the newest list.
    if (bindingOutputs_) {
        rebindOutputs_ = true;
        firstPending_ = firstPending_ || first;
        return;
    }
    if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kOutputScroll))
        scroll->ResetPosition();
    // The list is copied because the row callback may run after response has been replaced, and it
    // needs the list these rows belong to.
    const auto list = *response->get_OutputList();
    // outputItems can hold more rows than this list needs, left from a longer one. With five
    // pooled rows and a list of three, Outputs and AnimateOutputs stop after the third.
    shownRows_ = list.size();
    bindingOutputs_ = true;
    Ref<SatrapView> self(this);
    QXRefList::UpdateListPoolUnitRef<SatrapOutputItem, std::shared_ptr<msg::OutputData>>(
        *this, kOutputs, kOutputTemplate, QXLResType::TemplateUIComponent, outputItems, list,
        QXRefList::SetMethod<SatrapOutputItem, std::shared_ptr<msg::OutputData>>(
            [self, list](const Ref<SatrapOutputItem>& row,
                         const std::shared_ptr<msg::OutputData>& data) {
                if (!self || !row) return;
                row->OnClickItem = [self](SatrapOutputItem& item) {
                    if (self) self->OutputItemClick(item);
                };
                // The index is found by comparing pointers and sets the row's place: index 2
                // stands two row steps below the top. OutputItemClick also picks its hint by this
                // index.
                const auto at = std::find(list.begin(), list.end(), data);
                row->Index = static_cast<int32_t>(at - list.begin());
                row->transform().set_localPosition(
                    engine::Vector3(0, -kRowStep * static_cast<float>(row->Index), 0));
                row->Init(data);
            }),
        QXRefList::OnFinish([self, first] {
            if (self) self->OutputsBound(first);
        }),
        false);
}

void SatrapView::OutputsBound(bool first) {
    bindingOutputs_ = false;
    if (rebindOutputs_) {
        rebindOutputs_ = false;
        // The first-time flag survives the restart. If the opening list was overtaken by a newer
        // one, the newer one is still shown without highlights.
        const bool wasFirst = firstPending_ || first;
        firstPending_ = false;
        BindOutputs(wasFirst);
        return;
    }
    if (!response) return;
    const auto rows = Outputs();
    const auto& r = *response;
    const bool held = r.get_State() == 1 && r.get_General_id() > 0;
    // On the first showing, rows that are already earned light up at once. AnimateOutputs then
    // finds them active and skips them, so highlights are kept for rows that become active in a
    // later answer.
    if (first)
        for (auto& row : rows)
            if (row && row->Response) row->SetActive(held && row->Response->get_State() == 1);
    if (held) {
        AnimateOutputs(0, true);
    } else {
        for (auto& row : rows)
            if (row) row->SetActive(false);
    }
}

std::vector<Ref<SatrapOutputItem>> SatrapView::Outputs() const {
    const size_t n = std::min(shownRows_, outputItems.size());
    return {outputItems.begin(), outputItems.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Rows of state 1 that change are highlighted one at a time, half a second apart.
void SatrapView::AnimateOutputs(size_t from, bool target) {
    for (size_t i = from; i < std::min(shownRows_, outputItems.size()); ++i) {
        auto& row = outputItems[i];
        if (!row || !row->Response) continue;
        const int8_t state = row->Response->get_State();
        // A row of state 2 takes the opposite look to the target and does not hold up the
        // sequence. States other than 1 and 2 are passed over unchanged.
        if (state == 2) {
            row->SetActive(!target);
        } else if (state == 1 && row->IsActive() != target) {
            if (auto t = row->RefData()) PlayThen(*t, SatrapOutputItem::kHighlight, true, nullptr);
            row->SetActive(target);
            Ref<SatrapView> self(this);
            // The walk stops here and resumes at the next index when the timer fires. With three
            // inactive rows of states 1, 2 and 1, the first lights up, and after one step the
            // second is greyed and the third lights up in the same call. The bounds are read again
            // on each resume, since the list may have changed.
            outputRoutine_ = QXTickHelper::Waitfor(
                QXTickHelper::Action(Token(),
                                     [self, i, target] {
                                         if (self) self->AnimateOutputs(i + 1, target);
                                     }),
                kOutputStep, this);
            return;
        }
    }
}

void SatrapView::InitSelfGeneral() {
    pendingGenerals_ = GeneralMgr::Instance().GetGeneralItems(0);
    allGeneralCount = static_cast<int32_t>(pendingGenerals_.size());
    // Highest potential first; a general without data counts as 0 and lands at the end.
    std::sort(pendingGenerals_.begin(), pendingGenerals_.end(),
              [](const GeneralItemPtr& a, const GeneralItemPtr& b) {
                  const int32_t pa = a && a->Data() ? a->Data()->get_Potential() : 0;
                  const int32_t pb = b && b->Data() ? b->Data()->get_Potential() : 0;
                  return pa > pb;
              });
    MakeCards();
}

// Eight cards a frame, so a long roster does not stall one.
void SatrapView::MakeCards() {
    auto table = RefData();
    auto grid = table ? table->GetEngineElementTransform(kGrid) : Ref<engine::Transform>{};
    auto card =
        table ? table->GetEngineElementSceneObject(kCardTemplate) : Ref<engine::GameObject>{};
    if (!grid || !card) {
        // Nothing can be made: count what there is, so the keys do not wait for ever.
        allGeneralCount = static_cast<int32_t>(satrapGeneralItems.size());
        pendingGenerals_.clear();
        return;
    }
    int32_t made = 0;
    while (!pendingGenerals_.empty() && made < kCardsPerFrame) {
        auto obj = TransformExtension::InstantiateChild(grid, card);
        auto item = obj ? obj->GetComponent<SatrapGeneralItem>() : Ref<SatrapGeneralItem>{};
        // The general leaves the queue before the card is checked, so a copy without the card
        // component cannot make the loop repeat. The expected total drops by one for it, as no
        // card will come.
        auto general = pendingGenerals_.front();
        pendingGenerals_.erase(pendingGenerals_.begin());
        if (!item) {
            --allGeneralCount;
            continue;
        }
        // The name counts down because the general has already been taken off the queue: out of
        // ten, the first card is "10" and the last is "1".
        obj->set_name(std::to_string(pendingGenerals_.size() + 1));
        obj->SetActive(true);
        Ref<SatrapView> self(this);
        // The callbacks and response are set before SetGeneral, which may use them at once when
        // this general governs the region.
        item->OnShowDesc = [self](const std::string& text) {
            if (self) self->ShowDesc(text);
        };
        item->OnClickCard = [self](const GeneralItemPtr& g, bool select,
                                   const Ref<engine::Transform>& p) {
            if (self) self->OnClickCard(g, select, p);
        };
        item->response = response;
        item->SetGeneral(general);
        satrapGeneralItems.push_back(item);
        ++made;
    }
    if (pendingGenerals_.empty()) return;
    Ref<SatrapView> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self] {
                                                   if (self) self->MakeCards();
                                               }),
                          1, FramePoint::EndOfFrame, this);
}

void SatrapView::ShowDesc(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kIntro, text);
}

// Serves two callers: a card reporting the sitting governor (isSelect false) and a tap on a card
// (isSelect true). Only a tap shows the confirm button and the frame.
void SatrapView::OnClickCard(const GeneralItemPtr& general, bool isSelect,
                             const Ref<engine::Transform>& selectParent) {
    auto table = RefData();
    if (!table) return;
    if (!isSelect) initGeneralItem = general;
    Ext::SetVisiable(*table, kConfirm, isSelect);
    Ext::SetVisiable(*table, kSelection, isSelect);
    if (selectParent) {
        if (auto frame = table->GetEngineElementTransform(kSelection)) {
            // The one selection frame moves from card to card. Switching it off and on again
            // restarts whatever its template runs on being enabled.
            frame->SetParent(selectParent, false);
            frame->gameObject().SetActive(false);
            frame->gameObject().SetActive(true);
        }
    }
    // Picking the general who already governs turns the confirm button into a dismissal, and
    // OnFunction then sends 0 as the general. Any other pick makes it an appointment.
    isCurrentSatrap = isSelect && general == initGeneralItem;
    Ext::SetText(*table, kConfirmLabel, ConstText(isCurrentSatrap ? kDismissText : kAppointText));
    if (general != currentSelect) {
        currentSelect = general;
        LocalChange(general);
    }
}

// Changes the portrait, name and intro as a preview and sends nothing to the server. A null
// general gives the look of a vacant post.
void SatrapView::LocalChange(const GeneralItemPtr& general) {
    auto table = RefData();
    if (!table) return;
    if (general) {
        Ext::SetTexture(*table, kPortrait, general->GeneralId(), QXLResType::TextureRoleHalfImage,
                        nullptr, kLoadPriority);
        Ext::SetText(*table, kSatrapName, widgets::EscapeMarkup(GeneralName(general)));
        Ext::SetText(*table, kIntro, GeneralIntro(general));
        Ext::SetVisiable(*table, kEmptyPortrait, false);
        Ext::SetVisiable(*table, kPortrait, true);
    } else {
        Ext::SetVisiable(*table, kEmptyPortrait, true);
        Ext::SetVisiable(*table, kPortrait, false);
        Ext::SetText(*table, kSatrapName, std::string());
        Ext::SetText(*table, kIntro, std::string());
    }
}

void SatrapView::ResetSelectState() {
    initGeneralItem.reset();
    currentSelect.reset();
    auto table = RefData();
    if (!table) return;
    if (auto frame = table->GetEngineElementTransform(kSelection)) {
        // The frame is taken back under the screen, so it does not stay attached to a card once
        // the selection is over.
        frame->SetParent(Ref<engine::Transform>(&transform()), false);
        frame->gameObject().SetActive(false);
    }
}

// Runs when the closing animation has ended. btnFlag remembers which button opened the list, 1 for
// appoint and 2 for change, and that button comes back.
void SatrapView::AfterListClosed() {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kList, false);
    Ext::SetVisiable(*table, kConfirm, false);
    if (btnFlag == 2) Ext::SetVisiable(*table, kChange, true);
    if (btnFlag == 1) Ext::SetVisiable(*table, kAppoint, true);
}

void SatrapView::OnFunction(int32_t eventId) {
    auto table = RefData();
    if (!table) return;
    Ref<SatrapView> self(this);
    const int32_t region = RegionId();
    switch (eventId) {
        case 1: {
            if (!response) return;
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) return;
            FormationPanelSetup setup;
            setup.embattleType = kPveEmbattle;
            setup.onSend = [region] {
                RequestFactory::Send_QX8_DungeonRequest(kDriveOutKind, region, 0, 0, 0, 0, 0, 0, 0);
            };
            opener->Open(std::move(setup));
            break;
        }
        case 2:
        case 3:
            // The list stays shut until its cards have been made, so a tap that comes too early is
            // ignored.
            if (!AllCardsMade()) return;
            if (eventId == 2)
                for (auto& card : satrapGeneralItems)
                    if (card) card->SetGeneral(card->General());
            if (eventId == 3)
                if (auto grid = table->ProbeEngineElement<widgets::Grid>(kGrid)) grid->Reposition();
            PlayThen(*table, kListOpen, true, nullptr);
            Ext::SetVisiable(*table, kList, true);
            Ext::SetVisiable(*table, eventId == 2 ? kAppoint : kChange, false);
            btnFlag = eventId == 2 ? 1 : 2;
            break;
        case 4: {
            const std::string name =
                response ? response->get_Dungeon_name().value_or(std::string()) : std::string();
            // Region and name are copied into the callbacks because OnBack leaves this screen
            // before the level map has loaded.
            PlayThen(*table, kCloseAnim, false, [self, region, name] {
                if (self) self->OnBack();
                SceneMgr::Instance().LoadAsync(
                    LevelMapScreen,
                    [region, name](const SceneMgr::Viewer& viewer) {
                        if (auto* map = dynamic_cast<ILevelMapSetup*>(viewer.Get()))
                            map->Init(region, name);
                    },
                    false, false);
            });
            break;
        }
        case 5:
            // Cancelling puts the governor's portrait back first. ResetSelectState clears
            // initGeneralItem, so the other order would show a vacant post.
            LocalChange(initGeneralItem);
            ResetSelectState();
            PlayThen(*table, kListClose, true, [self] {
                if (self) self->AfterListClosed();
            });
            break;
        case 6: {
            // General 0 in the request means dismissal. For an appointment the id is read here,
            // before ResetSelectState drops the selection.
            int32_t general = 0;
            if (!isCurrentSatrap) {
                if (!currentSelect) return;
                general = currentSelect->GeneralId();
                if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
                    audio->Play(kAppointSound, QXAudioType::Sound, false, false);
            }
            RequestFactory::Send_QX8_DungeonRequest(kAppointKind, region, 0, 0, 0, 0, 0, 0,
                                                    general);
            ResetSelectState();
            PlayThen(*table, kListClose, false, [self] {
                if (self) self->AfterListClosed();
            });
            break;
        }
        default:
            break;
    }
}

// The server's word on a region's drive-out: once per state change of a region shown here.
OutPtr SatrapView::OnDriveOut(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    // The pointer form of any_cast gives null on an unexpected type instead of throwing, so a
    // foreign payload is simply ignored.
    const auto* region = std::any_cast<std::shared_ptr<msg::QX8_DungeonResponse>>(&input->param[0]);
    if (!region || !*region) return nullptr;
    const auto& r = **region;
    auto seen = driveSuccess.find(r.get_Dungeon_id());
    // A region not shown on this screen has no entry and is skipped. If 0 is stored, news of state
    // 1 plays the effect and is stored, and a repeat with state 1 does nothing.
    if (seen == driveSuccess.end() || seen->second == r.get_State()) return nullptr;
    isBorrowGeneral = r.get_Prosperity() > 0;
    PlaySuccess(r.get_Dungeon_id());
    seen->second = r.get_State();
    return nullptr;
}

// The success effect plays once; its end is what the tutorial waits for after a drive-out.
void SatrapView::PlaySuccess(int32_t region) {
    Ref<SatrapView> self(this);
    QXLoader::Load<engine::GameObject>(
        kSuccessEffect, QXLResType::TemplateUIParticle,
        QXLoader::OnLoaded<engine::GameObject>([self, region](Ref<engine::GameObject> obj,
                                                              bool error) {
            if (!obj) return;
            auto table = self ? self->RefData() : Ref<IQXRefData>();
            auto parent =
                table ? table->GetEngineElementTransform(kAnimations) : Ref<engine::Transform>();
            // A parent can only have been found through a live self, which is why self is used
            // below without another test. Without a parent the loaded object has no owner and is
            // destroyed here.
            if (error || !parent) {
                engine::Destroy(Ref<engine::Object>(obj.Get()));
                return;
            }
            TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), parent, true);
            // The effect stays listed while it plays, so _OnDisable can destroy it if the screen
            // is disabled first. The end callback takes it off the list before destroying it.
            self->driveAnimations.push_back(obj);
            auto group = obj->GetComponent<nTweenGroup>();
            if (!group) return;
            nTweenGroup::StartAnimation(group, false, true, [self, obj, region] {
                if (auto guide = QXServices::Instance().GetService<IGuideConditions>())
                    guide->UpdateGuideCondition(kGuideCondition, region, kGuideAdvance, 0, 0, true,
                                                false);
                if (self) {
                    auto& list = self->driveAnimations;
                    list.erase(std::remove(list.begin(), list.end(), obj), list.end());
                }
                if (obj) engine::Destroy(Ref<engine::Object>(obj.Get()));
            });
        }),
        {}, kLoadPriority);
}

// A lit row opens its detail. A grey one explains itself: one hint if no row has state 1,
// otherwise a hint by position for index 1 or 2. A grey row at index 0, or past 2, stays silent
// while another row has state 1.
void SatrapView::OutputItemClick(SatrapOutputItem& row) {
    if (row.IsActive()) {
        if (row.Response) ShowDetail(*row.Response);
        return;
    }
    const auto rows = Outputs();
    const bool any = std::any_of(rows.begin(), rows.end(), [](const auto& o) {
        return o && o->Response && o->Response->get_State() == 1;
    });
    int32_t hint = 0;
    if (!any)
        hint = kNoOutputHint;
    else if (row.Index == 1)
        hint = kOutputHint1;
    else if (row.Index == 2)
        hint = kOutputHint2;
    if (hint != 0) DialogMgr::Instance().AddHint(ConstText(hint), 2, 0, true, 2, 0);
}

// The panel is loaded on first use; a tap while it loads is shown once it arrives.
void SatrapView::ShowDetail(const msg::OutputData& data) {
    auto show = [](SatrapOutPutDetailPanel& panel, const msg::OutputData& d) {
        panel.Init(d.get_Icon(), std::string(), d.get_Title().value_or(std::string()),
                   d.get_Special_output_desc().value_or(std::string()));
    };
    if (detailPanel) {
        show(*detailPanel, data);
        return;
    }
    // The data is copied because the row can be bound to something else during the load. A later
    // tap replaces the copy, so the panel opens with the last row tapped.
    pendingDetail_ = std::make_shared<msg::OutputData>(data);
    if (detailLoading_) return;
    detailLoading_ = true;
    Ref<SatrapView> self(this);
    QXLoader::Load<engine::GameObject>(
        kDetailTemplate, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>([self, show](Ref<engine::GameObject> obj,
                                                            bool error) {
            // The flag is cleared on failure too, so the next tap can try the load again.
            if (self) self->detailLoading_ = false;
            if (!obj) return;
            auto table = self ? self->RefData() : Ref<IQXRefData>();
            auto parent =
                table ? table->GetEngineElementTransform(kAnimations) : Ref<engine::Transform>();
            auto panel = obj->GetComponent<SatrapOutPutDetailPanel>();
            if (error || !parent || !panel) {
                engine::Destroy(Ref<engine::Object>(obj.Get()));
                return;
            }
            TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), parent, true);
            self->detailPanel = panel;
            if (auto pending = std::move(self->pendingDetail_)) show(*panel, *pending);
        }),
        {}, kLoadPriority);
}

void SatrapView::GeneralTalk(int32_t eventId, int32_t flagId, int32_t state) {
    auto table = RefData();
    if (!table) return;
    auto& talks = GeneralTalkManager::Instance();
    auto row = talks.GetItem(static_cast<int16_t>(eventId));
    // The table holds milliseconds and the timer takes seconds: a duration of 2000 keeps the
    // bubble for 2.0 + 0.6 = 2.6 seconds. Without a row it stays for 0.6.
    const float duration = row ? static_cast<float>(row->get_Duration()) / 1000.0f : 0.0f;
    std::string line;
    if (auto lines = talks.GetTalkDicByEventId(eventId, flagId, state); lines && !lines->empty())
        line = (*lines)[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(lines->size())))];
    if (auto speech = table->GetEngineElementTransform(kSpeech))
        if (auto parent = speech->parent()) parent->gameObject().SetActive(true);
    Ext::SetText(*table, kSpeech, line);
    Ext::SetVisiable(*table, kBubble, true);
    PlayThen(*table, kBubble, false, nullptr);
    // The timer of an earlier line is stopped first, or it would hide the new bubble too soon.
    if (talkTimer_) talkTimer_->Dispose();
    Ref<SatrapView> self(this);
    talkTimer_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                            [self] {
                                                                if (self) self->TalkHiden();
                                                            }),
                                       duration + 0.6f, this);
}

// The bubble waits for the portrait it speaks for; a portrait that does not load says nothing.
void SatrapView::ShowPortrait(int32_t icon, int32_t side) {
    auto table = RefData();
    if (!table) return;
    Ref<SatrapView> self(this);
    Ext::SetTexture(
        *table, kPortrait, icon, QXLResType::TextureRoleHalfImage,
        [self, icon, side] {
            if (self) self->GeneralTalk(1, icon, side);
        },
        kLoadPriority);
}

void SatrapView::TalkHiden() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kBubble, false);
}

// The strings are the registered names and do not follow a rename of the C++ class or method.
// Hide, OnFunction, OnBack and OnAppoint are bound here by name for use as triggers.
void RegisterSatrapView() {
    engine::ComponentTypes::RegisterOnce<SatrapView>("SatrapView");
    engine::ComponentTypes::RegisterOnce<SatrapGeneralItem>("SatrapGeneralItem");
    engine::ComponentTypes::RegisterOnce<SatrapOutputItem>("SatrapOutputItem");
    engine::ComponentTypes::RegisterOnce<SatrapOutPutDetailPanel>("SatrapOutPutDetailPanel");
    QXTriggerDelegate::Register<SatrapOutPutDetailPanel>("Hide", &SatrapOutPutDetailPanel::Hide);
    QXTriggerDelegate::Register<SatrapView>("OnFunction", &SatrapView::OnFunction);
    QXTriggerDelegate::Register<SatrapView>("OnBack", &SatrapView::OnBack);
    QXTriggerDelegate::Register<SatrapGeneralItem>("OnAppoint", &SatrapGeneralItem::OnAppoint);
    QXTriggerDelegate::Register<SatrapOutputItem>("OnFunction", &SatrapOutputItem::OnFunction);
}

}  // namespace qx::features::campaign
