/*
 * Runs the gear page: slot widgets in four sets, the feature panels loaded beside them, and the
 * resonance pop-up. Slot records come in through Init and UpdateData, which work out a widget's
 * element id from the slot index and currentShowViewType, so the set must be chosen before slots
 * are drawn or selected. A press on a widget returns through its CallBack to ItemClick, which
 * selects the slot and then either raises OnSelectEquip or opens the combined panel. Panels are
 * loaded on first use, kept, and redrawn from the record held by the currentPitchOn widget.
 */
#include "features/gear/equipment/EquipOperationView.h"

#include <algorithm>
#include <exception>
#include <string>
#include <type_traits>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipFeatureCombinePanel.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotInlayPanel.h"
#include "features/gear/equipment/EquipSlotIntensifyPanel.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/EquipSlotRefinePanel.h"
#include "features/gear/equipment/PopTweens.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

constexpr int32_t kLevelFormat = 7036, kNextLevelFormat = 7037, kCurrentTitle = 8006;
constexpr int32_t kNextTitle = 8007, kTopTitle = 8008, kRatioLine = 1023, kValueLine = 1011;

void SetExtraId(int32_t id) {
    if (auto tags = QXServices::Instance().GetService<INewTagExtraId>()) tags->SetExtraId(id);
}

// A missing answer or one without values counts as no. The emptiness test has to come before value
// 0 is read.
bool FirstResult(const OutPtr& out) { return out && !out->param.empty() && out->GetParam<bool>(0); }

// Runs the triggers bound to the element as a press would, so the layout's own bindings do the
// work. An element without a trigger is passed over.
void Press(IQXRefData& table, int32_t id) {
    if (auto trigger = table.ProbeEngineElement<QXUIEventTrigger>(id))
        trigger->HandleTriggers(true, false, std::nullopt);
}
}  // namespace

// ---- EquipSubItem

void EquipSubItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The handler is kept in a member because _OnDestroy must hand the same one back to
    // UnRegister.
    refreshHandler_ = GameEventHandler(
        Token(), [this](const InputPtr& in) { return RefreshEquipUI(in); }, this);
    GameEventManager::Instance().Register(GameEventConst::REFRESH_EQUIP_UI, refreshHandler_);
}

void EquipSubItem::_OnDestroy() {
    // Only this widget's handler: the page and the other slots keep theirs.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::REFRESH_EQUIP_UI, refreshHandler_);
    QXRefBehaviour::_OnDestroy();
}

void EquipSubItem::Init(const SlotRecord& slot, ShowViewType set) {
    (void)set;
    // Stored before anything is drawn: HaveEquip, called below, reads the slot index from this
    // member and stops after hiding the marks when it is null.
    wuQiIndexResponse = slot;
    auto table = RefData();
    if (!slot || !table) return;
    HaveEquip(slot->get_Wuqi());
    Ext::SetText(*table, kSlotName, slot->get_IndexName().value_or(""));
    // This is the slot's own picture. ShowFeatruePart puts a quality frame in its place on the
    // equip tab when a piece is worn.
    Ext::SetSpriteName(*table, kFrame,
                       ConstDict::Instance().GetI32DictValue(kSlotPictures, slot->get_Index(), 0));
    const auto& worn = slot->get_Wuqi();
    const auto* detail = worn ? worn->get_Detail().get() : nullptr;
    // The tab last set by ShowFeatruePart counts here as well, so a record arriving while another
    // tab is open does not bring the piece's icon back.
    const bool iconShown = detail && currentOpeartionView_ == ShowPanelType::EquipSlotPanel;
    Ext::SetVisiable(*table, kIcon, iconShown);
    if (iconShown) {
        Ext::SetText(*table, kName, detail->get_Name().value_or(""));
        Ext::SetSpriteName(*table, kIcon, detail->get_IconID());
    } else {
        Ext::SetText(*table, kName, "");
        Ext::SetSpriteName(*table, kIcon, -1);
    }
    if (const auto& intensify = slot->get_WuqiIntensify())
        Ext::SetText(*table, kLevel, std::to_string(intensify->get_Level()));
    if (const auto& refine = slot->get_WuqiRefine()) {
        Ext::SetText(*table, kRefineLevel, std::to_string(refine->get_Refine_level()));
        // The refine level is spread over five stars; star i takes the sprite of tiers[i] and has
        // the element id kFirstStar + i.
        const auto tiers = RefineStarTiers(refine->get_Refine_level());
        for (int32_t i = 0; i < 5; ++i)
            Ext::SetSpriteName(*table, kFirstStar + i,
                               ConstDict::Instance().GetI32DictValue(
                                   kRefineStarSprites, tiers[static_cast<size_t>(i)], 0));
    }
    if (const auto& gems = slot->get_WuqiGem())
        for (const auto& [index, gem] : *gems) FillGemData(index, gem);
}

// Sets the two hint marks, of which at most one ends up shown. A worn piece with details asks the
// bag for something better, an empty slot asks for anything that fits, and a worn piece without
// details asks nothing. The marks are hidden first, and an answer can only turn one on.
void EquipSubItem::HaveEquip(const std::shared_ptr<msg::QX8_WuQiBagResponse>& item) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kCanEquip, false);
    Ext::SetVisiable(*table, kBetter, false);
    if (!wuQiIndexResponse) return;
    auto& bus = GameEventManager::Instance();
    if (item && item->get_Detail()) {
        const auto& d = *item->get_Detail();
        // std::any remembers the exact type, so the casts settle which types the receiver has to
        // ask for; a plain int in place of the int8_t would not be found as one.
        auto in = std::make_shared<InputEventParam>(std::vector<std::any>{
            static_cast<int8_t>(d.get_Trait()), d.get_BodyPart(), int32_t{0}});
        bus.Dispatch(GameEventConst::HAVE_PART_ADVANCE_EQUIP, in, [table](const OutPtr& out) {
            if (FirstResult(out)) Ext::SetVisiable(*table, kBetter, true);
        });
    } else if (!item) {
        auto in = std::make_shared<InputEventParam>(
            std::vector<std::any>{wuQiIndexResponse->get_Index(), int32_t{0}});
        bus.Dispatch(GameEventConst::HAVE_PART_EQUIP, in, [table](const OutPtr& out) {
            if (FirstResult(out)) Ext::SetVisiable(*table, kCanEquip, true);
        });
    }
}

void EquipSubItem::FillGemData(int32_t index,
                               const std::shared_ptr<msg::QX8_WuQiDetailResponse>& gem) {
    auto table = RefData();
    // The index is added to the first id of three runs of elements, so anything outside 0 to 2
    // would reach an element that is not a socket's.
    if (!table || index < 0 || index > 2) return;
    // A gem record with id 0 counts as an empty socket, just like a null one: it gets the
    // empty-socket sprite, the frame of quality 0 and no level.
    const bool real = gem && gem->get_Id() != 0;
    if (real)
        Ext::SetSpriteName(*table, kGemIcon + index, std::to_string(gem->get_IconID()));
    else
        Ext::SetSpriteName(*table, kGemIcon + index, std::string(kEmptySocket));
    Ext::SetSpriteName(
        *table, kGemFrame + index,
        ConstDict::Instance().GetI32DictValue(kQualityFrames, real ? gem->get_Trait() : 0, 0));
    // The text doubles as state: ShowFeatruePart later shows the level on the inlay tab only if
    // this text is not empty.
    Ext::SetText(*table, kGemLevel + index, real ? std::to_string(gem->get_Level()) : "");
    Ext::SetVisiable(*table, kGemLevel + index, real);
}

void EquipSubItem::ShowFeatruePart(ShowPanelType type) {
    // Kept even when there is no table yet, because Init reads it to decide whether the icon
    // shows.
    currentOpeartionView_ = type;
    auto table = RefData();
    if (!table) return;
    // The conditional yields a shared_ptr of its own, which the reference keeps alive to the end
    // of the function, so the raw detail pointer below stays valid.
    const auto& worn = wuQiIndexResponse ? wuQiIndexResponse->get_Wuqi() : nullptr;
    const auto* detail = worn ? worn->get_Detail().get() : nullptr;
    const bool equip = type == ShowPanelType::EquipSlotPanel;
    const bool inlay = type == ShowPanelType::EquipSlotInlayPanel;
    // Parts by tab: the equip tab shows level, gem icons and stars, strengthening shows the level,
    // refine the stars, and inlay the gem icons with the levels of filled sockets.
    Ext::SetVisiable(*table, kLevel, equip || type == ShowPanelType::EquipSlotIntensifyPanel);
    Ext::SetVisiable(*table, kIcon, equip && detail);
    for (int32_t g = 0; g < 3; ++g) {
        Ext::SetVisiable(*table, kGemIcon + g, equip || inlay);
        if (equip)
            Ext::SetVisiable(*table, kGemLevel + g, false);
        else if (inlay)
            Ext::SetVisiable(*table, kGemLevel + g, !Ext::GetText(*table, kGemLevel + g).empty());
    }
    Ext::SetVisiable(*table, kStars, equip || type == ShowPanelType::EquipSlotRefinePanel);
    // Hiding kCanEquip changes behaviour as well as looks: CanEquip reads that visibility, so on
    // these tabs a click goes to the combined panel.
    if (!equip) {
        Ext::SetVisiable(*table, kCanEquip, false);
        Ext::SetVisiable(*table, kBetter, false);
        return;
    }
    if (detail) {
        Ext::SetSpriteName(*table, kIcon, detail->get_IconID());
        Ext::SetSpriteName(
            *table, kFrame,
            ConstDict::Instance().GetI32DictValue(kQualityFrames, detail->get_Trait(), 0));
    }
    HaveEquip(worn);
}

// The event's piece only tells whether this slot is concerned, by its body part; the marks are
// then worked out from the piece worn. An event whose first value has another type is ignored, and
// no result is given back.
OutPtr EquipSubItem::RefreshEquipUI(const InputPtr& input) {
    if (!input || !wuQiIndexResponse) return nullptr;
    std::shared_ptr<msg::QX8_WuQiBagResponse> entry;
    try {
        entry = input->GetParam<std::shared_ptr<msg::QX8_WuQiBagResponse>>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
    if (entry && entry->get_Detail() &&
        entry->get_Detail()->get_BodyPart() == wuQiIndexResponse->get_Index())
        HaveEquip(wuQiIndexResponse->get_Wuqi());
    return nullptr;
}

void EquipSubItem::OnFunction() {
    if (CallBack) InvokeGuarded(CallBack, *this);
}

// The mark on screen is the state, so the answer is as fresh as the last HaveEquip or
// ShowFeatruePart call.
bool EquipSubItem::CanEquip() {
    auto table = RefData();
    return table && Ext::GetVisiable(*table, kCanEquip);
}

// ---- EquipOperationView

void EquipOperationView::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // Both parts are hidden before the start trigger is pressed, so that anything the press opens
    // is not hidden again.
    Ext::SetVisiable(*table, kPanelMount, false);
    Ext::SetVisiable(*table, kResonatePanel, false);
    Press(*table, kStartTrigger);
}

// Turns a slot index into the element id of its widget in the set on show, ten ids apart: slot 3
// is 3 in Technology, 13 in Innovation, 23 in Master and 33 in Crystal. The same slot therefore
// gives another id once currentShowViewType changes.
int32_t EquipOperationView::GetElementIndex(const msg::QX8_WuQiIndexResponse& slot) const {
    const int32_t index = slot.get_Index();
    switch (currentShowViewType) {
        case ShowViewType::Technology:
            return index;
        case ShowViewType::Innovation:
            return index + 10;
        case ShowViewType::Master:
            return index + 20;
        case ShowViewType::Crystal:
            return index + 30;
    }
    return 0;
}

// The resonance types do not follow the order of the sets: Technology, Innovation, Master and
// Crystal map to 2, 1, 0 and 3. Casting the set to a number would pick the wrong entry for
// Technology and Master.
int8_t EquipOperationView::ResonateTypeOf(ShowViewType set) {
    switch (set) {
        case ShowViewType::Technology:
            return 2;
        case ShowViewType::Innovation:
            return 1;
        case ShowViewType::Master:
            return 0;
        case ShowViewType::Crystal:
            return 3;
    }
    return -1;
}

Ref<EquipSubItem> EquipOperationView::SlotAt(int32_t element) {
    auto table = RefData();
    return table ? table->ProbeEngineElement<EquipSubItem>(element) : Ref<EquipSubItem>{};
}

// A null slotList leaves the slots and their widgets as they are and applies only the resonance
// and the mode. An empty callback is allowed.
void EquipOperationView::Init(const std::vector<SlotRecord>* slotList, ViewType mode,
                              std::function<void()> callback) {
    auto table = RefData();
    if (!table) return;
    if (slotList) {
        slots = *slotList;
        Ref<EquipOperationView> self(this);
        for (const auto& slot : slots) {
            if (!slot) continue;
            auto widget = SlotAt(GetElementIndex(*slot));
            if (!widget) continue;
            // UpdateData does not write into slots, so the list may hold an older record for that
            // index. Without this choice, changing sets would draw the slot from before the
            // update.
            const auto& record =
                updateIndexResponse && updateIndexResponse->get_Index() == slot->get_Index()
                    ? updateIndexResponse
                    : slot;
            widget->CallBack = Callback<void(EquipSubItem&)>(Token(), [self](EquipSubItem& item) {
                if (self) self->ItemClick(item);
            });
            // Named by the slot and the set, for presses and the dump.
            if (auto w = widget->gameObject().GetComponent<widgets::Widget>())
                w->set_elementId("slot-" + std::to_string(GetElementIndex(*slot)));
            widget->Init(record, currentShowViewType);
        }
    }
    // Comes after the loop, as the effects are placed by way of the slots and widgets set there.
    if (currentShowViewType != ShowViewType::Technology && !resonates.empty())
        ShowGradeLevel(resonates);
    if (mode == ViewType::AdditionInfo) {
        Ext::SetVisiable(*table, kResonatePanel, true);
        PlayOpening(*table, kResonateOpening, kResonateClosing);
    } else if (mode == ViewType::Feature) {
        // The callback runs before the press, so whatever it prepares is in place when the feature
        // trigger's bindings run.
        Ext::SetVisiable(*table, kResonatePanel, false);
        if (callback) callback();
        Press(*table, kFeatureTrigger);
    }
}

void EquipOperationView::ItemClick(EquipSubItem& item) {
    // A copy of the pointer, which keeps the record alive through the calls below even if one of
    // them gives the widget a new record.
    const auto slot = item.wuQiIndexResponse;
    PitchOn(slot);
    // An empty slot that the bag can fill goes straight to the choice of a piece, provided someone
    // listens. Other clicks open the combined panel, and while that is still loading a click does
    // no more than move the selection and set the extra id.
    if (OnSelectEquip && item.CanEquip()) {
        OnSelectEquip(slot);
    } else if (equipFeatureCombinePanel) {
        equipFeatureCombinePanel->Show();
        equipFeatureCombinePanel->Init(item);
        LoadChildWindow(equipFeatureCombinePanel.Get());
    } else if (!combineLoading_ && SubPanelParent) {
        combineLoading_ = true;
        Ref<EquipOperationView> self(this);
        Ref<EquipSubItem> clicked(&item);
        Utils::LoadComponent<EquipFeatureCombinePanel>(
            EquipFeatureCombinePanel::Template, SubPanelParent,
            [self, clicked](Ref<EquipFeatureCombinePanel> panel) {
                if (!self) return;
                // Cleared before the panel is checked, so that a load which answers with no panel
                // can be tried again by the next click.
                self->combineLoading_ = false;
                if (!panel) return;
                self->equipFeatureCombinePanel = panel;
                panel->SubPanelParent = self->SubPanelParent1;
                // The selection is read when the button is pressed, not when the panel arrives, so
                // the button follows later clicks.
                panel->OnClickEquipButton = [self] {
                    if (self && self->OnSelectEquip && self->currentPitchOn)
                        self->OnSelectEquip(self->currentPitchOn->wuQiIndexResponse);
                };
                // The slot selected last, which a later click may have changed.
                if (auto at = self->currentPitchOn ? self->currentPitchOn : clicked)
                    panel->Init(*at);
                self->LoadChildWindow(panel.Get());
            });
    }
    if (slot) SetExtraId(slot->get_Index());
}

// The set serves as the index into kSections, so the order of that array must match the enum:
// Crystal, with value 3, shows kGemSection. One section is turned on and the other three off.
void EquipOperationView::LoadChildWindow(EquipFeatureCombinePanel* panel) {
    if (!panel) return;
    auto table = panel->RefData();
    if (!table) return;
    static constexpr int32_t kSections[] = {
        EquipFeatureCombinePanel::kBaseSection, EquipFeatureCombinePanel::kRefineSection,
        EquipFeatureCombinePanel::kIntensifySection, EquipFeatureCombinePanel::kGemSection};
    // The sets in order: technology, innovation (refine), master (strengthening), crystal.
    const auto shown = kSections[static_cast<size_t>(currentShowViewType)];
    for (int32_t id : kSections) Ext::SetVisiable(*table, id, id == shown);
}

// If the set on show has no widget for the slot, the selection becomes empty and the panels keep
// what they last drew.
void EquipOperationView::PitchOn(const SlotRecord& slot) {
    if (!slot) return;
    // The widget of the set on show, as every other look-up of a slot takes it: the first set's
    // is hidden while another set shows.
    currentPitchOn = SlotAt(GetElementIndex(*slot));
    if (currentPitchOn) updateSubPanel();
}

// Only active panels are redrawn. A hidden one catches up in showPanel, which calls its Init when
// it is shown again.
void EquipOperationView::updateSubPanel() {
    if (!currentPitchOn) return;
    if (esp && esp->gameObject().activeSelf()) esp->Init(*currentPitchOn);
    if (esip && esip->gameObject().activeSelf()) esip->Init(*currentPitchOn);
    if (esrp && esrp->gameObject().activeSelf()) esrp->Init(*currentPitchOn);
    if (esip1 && esip1->gameObject().activeSelf()) esip1->Init(*currentPitchOn);
}

void EquipOperationView::showPanelMount() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kPanelMount, true);
}

// An empty keep hides whatever is loaded; showPanel passes that on a first load, so the old tab's
// panel does not stay up while the new one is on its way.
void EquipOperationView::hidePanelsBut(const engine::Object* keep) {
    auto hide = [keep](auto& panel) {
        if (panel && panel.Get() != keep) panel->gameObject().SetActive(false);
    };
    hide(esp);
    hide(esip);
    hide(esrp);
    hide(esip1);
}

// Shared by the four tabs. A panel already loaded is shown and redrawn at once; otherwise one load
// is started, and pressing the tab again meanwhile starts no second one. In both cases
// ShowFeatrueView comes last and brings the slot widgets into line with the tab.
template <class Panel>
void EquipOperationView::showPanel(Ref<Panel>& field, bool& loading, ShowPanelType type) {
    showPanelMount();
    hidePanelsBut(field.Get());
    if (field) {
        field->gameObject().SetActive(true);
        if (currentPitchOn) field->Init(*currentPitchOn);
        ShowFeatrueView(type);
        return;
    }
    auto table = RefData();
    if (!table || loading) return;
    loading = true;
    Ref<EquipOperationView> self(this);
    // Callers pass members of this view, so these pointers live exactly as long as it does. The
    // callback must test self before it follows them.
    auto* fieldOf = &field;
    auto* loadingOf = &loading;
    auto arrived = [self, fieldOf, loadingOf, type](Ref<Panel> panel) {
        if (!self) return;
        *loadingOf = false;
        if (!panel) return;
        *fieldOf = panel;
        // Of the four panels, this is the one whose button is wired here; the branch is dropped at
        // compile time for the others, which need not have such a member.
        if constexpr (std::is_same_v<Panel, EquipSlotPanel>) {
            panel->OnClickEquipButton = [self] {
                if (self && self->OnSelectEquip && self->currentPitchOn)
                    self->OnSelectEquip(self->currentPitchOn->wuQiIndexResponse);
            };
        }
        // A tab pressed while this one loaded keeps its panel on show.
        self->hidePanelsBut(panel.Get());
        panel->gameObject().SetActive(true);
        if (self->currentPitchOn) panel->Init(*self->currentPitchOn);
        self->ShowFeatrueView(type);
    };
    // The last argument sends a failed load through the same function with an empty panel, which
    // clears the loading flag and lets the tab be pressed again.
    Utils::LoadComponent<Panel>(Panel::Template, table->GetEngineElementTransform(kPanelMount),
                                arrived, QXLResType::TemplateUIComponent, {},
                                [arrived] { arrived(Ref<Panel>{}); });
}

void EquipOperationView::OnEquip() { showPanel(esp, espLoading_, ShowPanelType::EquipSlotPanel); }

void EquipOperationView::OnIntensify() {
    showPanel(esip, esipLoading_, ShowPanelType::EquipSlotIntensifyPanel);
}

void EquipOperationView::OnRefine() {
    showPanel(esrp, esrpLoading_, ShowPanelType::EquipSlotRefinePanel);
}

void EquipOperationView::OnInlay() {
    showPanel(esip1, esip1Loading_, ShowPanelType::EquipSlotInlayPanel);
}

// Ids in the range that hold no slot widget are passed over. The type is stored in each widget
// found, so a record drawn later still respects the tab.
void EquipOperationView::ShowFeatrueView(ShowPanelType type) {
    for (int32_t element = kFirstSlotElement; element <= kLastSlotElement; ++element)
        if (auto widget = SlotAt(element)) widget->ShowFeatruePart(type);
}

void EquipOperationView::UpdateData(const SlotRecord& slot) {
    if (!slot) return;
    // Kept so that Init can prefer it over the entry in slots when the set is drawn again.
    updateIndexResponse = slot;
    if (auto widget = SlotAt(GetElementIndex(*slot))) widget->Init(slot, currentShowViewType);
    // The shown panel of the selected slot redraws too, so a strengthening or refine answer
    // shows its new level and cost at once.
    if (currentPitchOn && currentPitchOn->wuQiIndexResponse &&
        currentPitchOn->wuQiIndexResponse->get_Index() == slot->get_Index()) {
        // Slots are matched by index because an update brings a new record object. The record has
        // to be stored before the redraw, as the panels are given the widget and not the record.
        currentPitchOn->wuQiIndexResponse = slot;
        updateSubPanel();
        if (equipFeatureCombinePanel && equipFeatureCombinePanel->gameObject().activeSelf())
            equipFeatureCombinePanel->Init(*currentPitchOn);
    }
}

void EquipOperationView::OnFunction(int32_t keyCode) {
    // The bounds protect both the marker arrays and the cast below: keys 1 to 4 become 0 to 3, so
    // key 3 lights marker 2 and selects Master.
    if (keyCode < 1 || keyCode > 4) return;
    auto table = RefData();
    if (!table) return;
    for (int32_t i = 0; i < 4; ++i) {
        Ext::SetVisiable(*table, kMarkers[i], i == keyCode - 1);
        Ext::SetVisiable(*table, kTabMarks[i], i == keyCode - 1);
    }
    currentShowViewType = static_cast<ShowViewType>(keyCode - 1);
    // Taken before the redraw and as a pointer of its own, since currentPitchOn still names the
    // previous set's widget here.
    const SlotRecord selected = currentPitchOn ? currentPitchOn->wuQiIndexResponse : nullptr;
    if (keyCode != 1) {
        // Init assigns to slots, so it is given a copy and not the member it is about to write.
        auto kept = slots;
        Init(&kept, ViewType::Feature, nullptr);
    }
    // The selection moves with the set to the same slot's widget there, with the newest record
    // (the first set is not drawn again).
    if (!selected) return;
    // The record goes in first because PitchOn redraws the open panels from this widget.
    if (auto widget = SlotAt(GetElementIndex(*selected))) widget->wuQiIndexResponse = selected;
    PitchOn(selected);
}

void EquipOperationView::ShowGradeLevel(const ResonateRecords& list) {
    // Saved even without a table, so that Init can apply it later. Init passes the member itself,
    // which makes this a self-assignment.
    resonates = list;
    auto table = RefData();
    if (!table) return;
    for (size_t i = 0; i < 4 && i < list.size(); ++i) {
        const auto& entry = list[i];
        // A grade is written only when an entry's type equals its place in the list: type 2 at
        // place 2 fills kGradeText + 2 and the rank image. The effect search below goes by type
        // alone, wherever the entry stands.
        if (!entry || entry->get_Resonate_type() != static_cast<int8_t>(i)) continue;
        Ext::SetText(*table, kGradeText + static_cast<int32_t>(i),
                     std::to_string(entry->get_Level()));
        if (i == 2) Ext::SetSpriteName(*table, kRankImage, entry->get_CurrentImg());
        if (i == 3) Ext::SetSpriteName(*table, kInlayImage, entry->get_CurrentImg());
    }
    const int8_t wanted = ResonateTypeOf(currentShowViewType);
    for (const auto& entry : list)
        if (entry && entry->get_Resonate_type() == wanted) {
            showEffect(*entry);
            break;
        }
}

namespace {
// The resonance effect under `element`, loaded once: an element that holds one keeps it.
void LoadEffectOnce(IQXRefData& table, int32_t element, int32_t effectId) {
    auto mount =
        table.Exist(element) ? table.GetEngineElementTransform(element) : Ref<engine::Transform>{};
    // A child under the mount is the sign that the effect is already there, so nothing else may be
    // placed under it. The same test is repeated on arrival, since two loads can be under way
    // together.
    if (!mount || mount->childCount() > 0 || !QXLoader::Loader()) return;
    QXLoader::Load<engine::GameObject>(
        effectId, QXLResType::TemplateUIParticle,
        QXLoader::OnLoaded<engine::GameObject>([mount](Ref<engine::GameObject> effect, bool error) {
            if (error || !effect) return;
            // The mount went, or an earlier load placed one meanwhile.
            if (!mount || mount->childCount() > 0) {
                engine::Destroy(Ref<engine::Object>(effect.Get()));
                return;
            }
            TransformExtension::Default(Ref<engine::Transform>(&effect->transform()), mount, true);
        }),
        {}, EquipOperationView::kEffectPriority, true);
}
}  // namespace

// Lights the slots that already meet the entry's next required level. Effects that no longer
// qualify are hidden and not destroyed, so they need no second load.
void EquipOperationView::showEffect(const msg::QX8_WuQiResonateResponse& entry) {
    const int32_t required = entry.get_NextRequiredLevel();
    for (const auto& slot : slots) {
        if (!slot) continue;
        auto widget = SlotAt(GetElementIndex(*slot));
        auto table = widget ? widget->RefData() : Ref<IQXRefData>{};
        if (!table) continue;
        if (currentShowViewType == ShowViewType::Crystal) {
            const auto& gems = slot->get_WuqiGem();
            for (int32_t g = 0; g < 3; ++g) {
                // Each socket is judged alone: with 5 required, gems of level 5 and 4 and an empty
                // socket give on, off and off.
                bool on = false;
                if (gems && gems->contains(g)) {
                    const auto& d = gems->at(g);
                    on = d && d->get_Level() >= required;
                }
                Ext::SetVisiable(*table, EquipSubItem::kGemEffect + g, on);
                if (on) LoadEffectOnce(*table, EquipSubItem::kGemEffect + g, kGemEffectTemplate);
            }
            continue;
        }
        // An empty optional means there is nothing to measure and keeps the effect off. A plain 0
        // would not do, because it would pass when the required level is 0.
        std::optional<int32_t> measure;
        // What is compared depends on the set: the worn piece's trait for Technology, the refine
        // level for Innovation and the strengthening level for Master.
        if (currentShowViewType == ShowViewType::Technology) {
            if (slot->get_Wuqi() && slot->get_Wuqi()->get_Detail())
                measure = slot->get_Wuqi()->get_Detail()->get_Trait();
        } else if (currentShowViewType == ShowViewType::Innovation) {
            if (slot->get_WuqiRefine()) measure = slot->get_WuqiRefine()->get_Refine_level();
        } else if (slot->get_WuqiIntensify()) {
            measure = slot->get_WuqiIntensify()->get_Level();
        }
        const bool on = measure && *measure >= required;
        Ext::SetVisiable(*table, EquipSubItem::kEffect, on);
        if (on) LoadEffectOnce(*table, EquipSubItem::kEffect, kEffectTemplate);
    }
}

void EquipOperationView::OnResonateTrigge() {
    if (auto table = RefData()) Press(*table, kResonateTrigger);
}

void EquipOperationView::showResonateTab(int8_t type, bool upper) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kLowerArea, !upper);
    Ext::SetVisiable(*table, kUpperArea, upper);
    auto highlight = table->GetEngineElementTransform(kHighlight);
    auto area = table->GetEngineElementTransform(upper ? kUpperArea : kLowerArea);
    if (highlight && area) {
        // The highlight is moved under the area in use and put at its origin, so it follows when
        // showResonateInfo shifts that area.
        highlight->SetParent(area.Get(), false);
        highlight->set_localPosition(engine::Vector3(0, 0, 0));
    }
    ResonateRecords entries;
    for (const auto& e : ResonateList)
        if (e && e->get_Resonate_type() == type) entries.push_back(e);
    showResonateInfo(entries, upper);
}

// Draws the current and the next level of one resonance type. Entries share the same labels, so
// with several of them the texts of the last non-null one remain.
void EquipOperationView::showResonateInfo(const ResonateRecords& entries, bool upper) {
    auto table = RefData();
    if (!table) return;
    auto& constants = ConstDict::Instance();
    // Shown again on each call, because an entry at the top level, drawn earlier, may have hidden
    // them.
    for (int32_t id : {kNextList, kNextLevelText, kNextBlock}) Ext::SetVisiable(*table, id, true);
    const int32_t area = upper ? kUpperArea : kLowerArea;
    const float y = upper ? 54.0f : -62.0f;
    // The area starts at x -122, leaving room for the next level's block; at the top level, where
    // that block is hidden, it moves to x 20. The height stays 54 for the upper area and -62 for
    // the lower.
    Ext::SetPosition(*table, area, engine::Vector3(-122, y, 0));
    Ext::SetText(*table, upper ? kUpperTitle : kLowerTitle, constants.Get(kCurrentTitle));
    Ext::SetText(*table, upper ? kUpperNext : kLowerNext, constants.Get(kNextTitle));
    auto lines = [&constants](const OrderedMap<int8_t, int32_t>& map) {
        std::vector<std::string> out;
        for (const auto& [id, value] : map) {
            const std::string name = Utils::GetAttributeName(id);
            // These two ids are printed as value / 100 in whole numbers, so the rest is cut off:
            // 1250 gives 12.
            if (id == 26 || id == 27)
                out.push_back(TryFormat(constants.Get(kRatioLine), name, value / 100));
            else
                out.push_back(TryFormat(constants.Get(kValueLine), name, value));
        }
        return out;
    };
    for (const auto& entry : entries) {
        if (!entry) continue;
        Ext::SetText(*table, kNextDescription, entry->get_NextDescription().value_or(""));
        Ext::SetText(*table, kLevelText,
                     TryFormat(constants.Get(kLevelFormat), entry->get_Level()));
        Ext::SetText(*table, kNextLevelText,
                     TryFormat(constants.Get(kNextLevelFormat), entry->get_NextLevel()));
        Ext::SetSpriteName(*table, kCurrentImage, entry->get_CurrentImg());
        Ext::SetSpriteName(*table, kNextImage, entry->get_NextImg());
        if (const auto& current = entry->get_AttributeMap())
            bindLines(kCurrentList, labelItems, lines(*current));
        if (const auto& next = entry->get_NextAttributeMap()) {
            bindLines(kNextList, labelItems1, lines(*next));
        } else {
            // The top level: nothing comes next.
            for (int32_t id : {kNextList, kNextLevelText, kNextBlock})
                Ext::SetVisiable(*table, id, false);
            Ext::SetPosition(*table, area, engine::Vector3(20, y, 0));
            Ext::SetText(*table, upper ? kUpperTitle : kLowerTitle, constants.Get(kTopTitle));
        }
    }
}

// The current and the next list each bring their own rows vector, so filling one does not take
// over the other's rows. The layout follows the fill, as the number of lines can differ from last
// time.
void EquipOperationView::bindLines(int32_t list, std::vector<Ref<AttributeLabelItem>>& rows,
                                   const std::vector<std::string>& lines) {
    QXRefList::UpdateListRef<AttributeLabelItem, std::string>(
        *this, list, kRow, rows, lines,
        QXRefList::SetMethod<AttributeLabelItem, std::string>(
            [](Ref<AttributeLabelItem> row, const std::string& line) {
                if (row) row->Init(line, 0);
            }));
    if (auto table = RefData()) QXRefLayout::Reposition(*table, list);
}

// Closes the resonance pop-up and not the page: the view's object stays active. The panel is
// hidden at the end of the closing, with the table looked up again at that moment.
void EquipOperationView::Hide() {
    PlayClosing(*this, kResonateClosing, [](EquipOperationView& v) {
        if (auto table = v.RefData()) Ext::SetVisiable(*table, kResonatePanel, false);
    });
}

// Trigger names are registered per type, so OnFunction can stand for a slot press without an
// argument and for the page's set switch, which takes a key code.
void RegisterEquipOperationView() {
    engine::ComponentTypes::RegisterOnce<EquipSubItem>("EquipSubItem");
    engine::ComponentTypes::RegisterOnce<EquipOperationView>("EquipOperationView");
    QXTriggerDelegate::Register<EquipSubItem>("OnFunction", &EquipSubItem::OnFunction);
    QXTriggerDelegate::Register<EquipOperationView>("OnFunction", &EquipOperationView::OnFunction);
    QXTriggerDelegate::Register<EquipOperationView>("OnResonateIntensify",
                                                    &EquipOperationView::OnResonateIntensify);
    QXTriggerDelegate::Register<EquipOperationView>("OnResonateRefine",
                                                    &EquipOperationView::OnResonateRefine);
    QXTriggerDelegate::Register<EquipOperationView>("OnResonateRank",
                                                    &EquipOperationView::OnResonateRank);
    QXTriggerDelegate::Register<EquipOperationView>("OnResonateInlay",
                                                    &EquipOperationView::OnResonateInlay);
    QXTriggerDelegate::Register<EquipOperationView>("Hide", &EquipOperationView::Hide);
    QXTriggerDelegate::Register<EquipOperationView>("OnEquip", &EquipOperationView::OnEquip);
    QXTriggerDelegate::Register<EquipOperationView>("OnIntensify",
                                                    &EquipOperationView::OnIntensify);
    QXTriggerDelegate::Register<EquipOperationView>("OnRefine", &EquipOperationView::OnRefine);
    QXTriggerDelegate::Register<EquipOperationView>("OnInlay", &EquipOperationView::OnInlay);
}

}  // namespace qx::features::gear
