/*
 * Shows everything about one equipment slot in four sections and turns button presses into
 * requests. Init stores the pressed item in currentPitchOn and refills the whole panel; the refine
 * lines, the cost bars and the buttons read the slot back from there, so they do nothing before it
 * is set. Socket presses go through SlotClick to a gem selection view that is loaded on first use
 * and then kept. Opening and closing run as animations, and closing_ records whether a closing is
 * still to be completed.
 */
#include "features/gear/equipment/EquipFeatureCombinePanel.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotInlayPanel.h"
#include "features/gear/equipment/EquipSlotRefinePanel.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
constexpr int8_t kTakeOffRequest = 2, kStrengthenRequest = 5, kRefineRequest = 8;
constexpr int8_t kResonanceRequest = 13;
constexpr const char* kGap = "       ";

// Only the value and its plus sign sit between the colour tags: "Attack" and "12" give
// "Attack[00FF00]+12[-]".
std::string Entry(const std::string& name, const std::string& value) {
    return name + "[00FF00]+" + value + "[-]";
}

}  // namespace

std::string CombineAttributeLine(const OrderedMap<int8_t, int32_t>& map,
                                 const std::string& prefix) {
    std::string line;
    for (const auto& [id, value] : map) {
        // The gap goes in front of every entry but the first, so the line has none at its end and
        // an empty map gives an empty line.
        if (!line.empty()) line += kGap;
        line += Entry(prefix + Utils::GetAttributeName(id), std::to_string(value));
    }
    return line;
}

std::vector<std::string> CombineRefineLines(const msg::QX8_WuQiIndexResponse& slot) {
    std::vector<std::string> out;
    const auto& refine = slot.get_WuqiRefine();
    // A slot without a refine record or attributes gives no lines at all.
    if (!refine || !refine->get_AttributeMap()) return out;
    std::vector<std::string> entries;
    for (const auto& e : RefineEntries(slot, true))
        entries.push_back(Entry(e.AttributeName, e.AttributeValueText));
    // Two entries are not joined, so they still fill two lines. By count, 2 entries give 2 lines,
    // 3 give a pair and a single, 4 give two pairs, and 5 give 3 lines.
    if (entries.size() == 2) return entries;
    for (size_t i = 0; i < entries.size(); i += 2)
        // An odd last entry has no partner: a line of its own.
        out.push_back(i + 1 < entries.size() ? entries[i] + kGap + entries[i + 1] : entries[i]);
    return out;
}

Ref<QXRefData> EquipFeatureCombinePanel::Section(int32_t id) {
    auto table = RefData();
    return table ? table->ProbeEngineElement<QXRefData>(id) : Ref<QXRefData>{};
}

Ref<GemIndexItem> EquipFeatureCombinePanel::SocketAt(int32_t gemIndex) {
    auto gems = Section(kGemSection);
    // The range check keeps a stray index from reaching another element of the section: indices 0
    // to 2 map to elements 10 to 12.
    if (!gems || gemIndex < 0 || gemIndex >= kSockets) return {};
    return gems->ProbeEngineElement<GemIndexItem>(kFirstSocket + gemIndex);
}

// Full means there is a refine record but no next attributes in it. A slot without a record counts
// as not full.
bool EquipFeatureCombinePanel::IsFullLevel() const {
    if (!currentPitchOn || !currentPitchOn->wuQiIndexResponse) return false;
    const auto& refine = currentPitchOn->wuQiIndexResponse->get_WuqiRefine();
    return refine && !refine->get_NextAttributeMap();
}

void EquipFeatureCombinePanel::Init(EquipSubItem& item) {
    // Set before the table check and before the fills below, since RefineDataFill and buildCosts
    // take the slot from here and not from a parameter.
    currentPitchOn = Ref<EquipSubItem>(&item);
    auto table = RefData();
    if (!table) return;
    auto& constants = ConstDict::Instance();
    const auto& slot = item.wuQiIndexResponse;
    if (slot) {
        // An index without a text empties the label, so the previous slot's text does not stay.
        const auto* text = constants.GetStringDictValue(kSlotTexts, slot->get_Index());
        Ext::SetText(*table, kSlotText, text ? *text : std::string());
        Ext::SetSpriteName(*table, kPicture,
                           constants.GetI32DictValue(kSlotPictures, slot->get_Index(), 0));
    }
    auto base = Section(kBaseSection), intensify = Section(kIntensifySection);
    auto refineSection = Section(kRefineSection), gems = Section(kGemSection);
    // Everything is emptied first because the steps below write only what this slot has. Without
    // this, a slot with no refine record would keep the lines of the one shown before.
    for (auto& [section, last] : {std::pair{base, 3}, {intensify, 2}, {refineSection, 3}})
        if (section)
            for (int32_t id = 1; id <= last; ++id) Ext::SetText(*section, id, "");
    if (gems) {
        Ext::SetText(*gems, 1, "");
        Ext::SetSpriteName(*gems, 4, -1);
    }
    if (refineSection)
        for (int32_t i = 0; i < kRefineLines; ++i) Ext::SetText(*refineSection, 2 + i, "");
    const auto& worn = slot ? slot->get_Wuqi() : nullptr;
    // Null when there is no slot, no worn piece or no detail, so the one test on d below covers
    // all three.
    const auto* d = worn ? worn->get_Detail().get() : nullptr;
    Ext::SetSpriteName(*table, kIcon, d ? d->get_IconID() : -1);
    // A cleared icon would be an empty square beside the slot's picture: it goes with the piece.
    Ext::SetVisiable(*table, kIcon, d != nullptr);
    Ext::SetText(*table, kName, d ? d->get_Name().value_or("") : "");
    if (base) {
        // The "no piece" line appears only without a detail; a piece that merely lacks attributes
        // leaves the line empty.
        if (!d)
            Ext::SetText(*base, 1, constants.Get(kNoPiece));
        else if (d->get_AttributeMap1())
            Ext::SetText(*base, 1, CombineAttributeLine(*d->get_AttributeMap1()));
    }
    // The steps from here on read the slot without testing it again.
    if (!slot) return;
    const auto& strength = slot->get_WuqiIntensify();
    if (strength && strength->get_AttributeMap()) {
        // The same strengthening line is shown twice, in the base section and beside the level in
        // its own section.
        const auto line = CombineAttributeLine(*strength->get_AttributeMap());
        if (base) Ext::SetText(*base, 2, line);
        if (intensify) {
            Ext::SetText(*intensify, 2, line);
            Ext::SetText(*intensify, 1, std::to_string(strength->get_Level()));
        }
    }
    const auto& refine = slot->get_WuqiRefine();
    if (refine && refine->get_AttributeMap()) {
        if (base)
            Ext::SetText(
                *base, 3,
                CombineAttributeLine(*refine->get_AttributeMap(), constants.Get(kRefinePrefix)));
        if (refineSection)
            Ext::SetText(*refineSection, 1, std::to_string(refine->get_Refine_level()));
        // Fills texts 2 and 3 of the refine section, so it has to come after the clearing above.
        RefineDataFill();
    }
    // Placed before the gem check, so a template without a gem section still gets its costs.
    buildCosts();
    if (!gems) return;
    // Without a gem map the set icon is cleared and each socket below is given an empty record.
    const auto& map = slot->get_WuqiGem();
    if (map) {
        Ext::SetText(*gems, 1,
                     TryFormat(constants.Get(kSetFormat), slot->get_Gem_name().value_or("")));
        Ext::SetSpriteName(*gems, 2, slot->get_Gem_icon());
    } else {
        Ext::SetSpriteName(*gems, 2, -1);
    }
    Ref<EquipFeatureCombinePanel> self(this);
    for (int32_t g = 0; g < kSockets; ++g) {
        auto socket = SocketAt(g);
        if (!socket) continue;
        GemRecord gem;
        if (map)
            if (auto it = map->find(g); it != map->end()) gem = it->second;
        // A socket this slot's record leaves out shows empty: the gem of the slot shown before
        // would otherwise stay, and its upgrade would be sent for that other slot.
        socket->Init(slot->get_Index(), g, gem);
        // Set on every Init for each socket found. The callback checks that the panel still exists
        // before it passes the press on.
        socket->CallBack = Callback<void(GemIndexItem&, GemOperation)>(
            Token(), [self](GemIndexItem& at, GemOperation op) {
                if (self) self->SlotClick(at, op);
            });
    }
}

// Runs from Init and again when the panel is enabled, which can be before any item was set; it
// then leaves the bars alone.
void EquipFeatureCombinePanel::buildCosts() {
    const auto& slot = currentPitchOn ? currentPitchOn->wuQiIndexResponse : nullptr;
    if (!slot) return;
    // A slot without a cost list empties the bar, so no other slot's cost stays on show.
    const auto& strength = slot->get_WuqiIntensify();
    if (auto section = Section(kIntensifySection))
        contrl.Show(section->GetEngineElementTransform(kIntensifyCost),
                    strength ? strength->get_ResourceList() : nullptr);
    const auto& refine = slot->get_WuqiRefine();
    if (auto section = Section(kRefineSection))
        contrl1.Show(section->GetEngineElementTransform(kRefineCost),
                     refine ? refine->get_ResourceList() : nullptr);
}

void EquipFeatureCombinePanel::RefineDataFill() {
    auto section = Section(kRefineSection);
    if (!section || !currentPitchOn || !currentPitchOn->wuQiIndexResponse) return;
    const auto lines = CombineRefineLines(*currentPitchOn->wuQiIndexResponse);
    // Lines past the section's own texts have nowhere to go.
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kRefineLines); ++i)
        Ext::SetText(*section, 2 + static_cast<int32_t>(i), lines[i]);
}

void EquipFeatureCombinePanel::SlotClick(GemIndexItem& socket, GemOperation operation) {
    // Recorded before the branches below, so a press made while the view is loading is not lost.
    lastSocket = Ref<GemIndexItem>(&socket);
    lastOperation_ = operation;
    if (egsv) {
        OpenGemSelection(*egsv, socket, operation);
        return;
    }
    // One load at a time: pressing socket 0 and then socket 2 during the load starts no second
    // one, and the selection opens for socket 2. Without a parent nothing is loaded.
    if (selectLoading_ || !SubPanelParent) return;
    selectLoading_ = true;
    Ref<EquipFeatureCombinePanel> self(this);
    Utils::LoadComponent<EquipGemSelectView>(
        SelectTemplate, SubPanelParent, [self](Ref<EquipGemSelectView> view) {
            if (!self) return;
            // Reset even when no view came back, so that a later press can try the load again.
            self->selectLoading_ = false;
            self->egsv = view;
            // The socket pressed last while it loaded, with its own operation.
            if (view && self->lastSocket)
                OpenGemSelection(*view, *self->lastSocket, self->lastOperation_);
        });
}

void EquipFeatureCombinePanel::OnFunction(int32_t code) {
    if (!currentPitchOn || !currentPitchOn->wuQiIndexResponse) return;
    const auto& slot = *currentPitchOn->wuQiIndexResponse;
    switch (code) {
        case kChange:
            // Leaves with a return, not a break, because changing the piece must not send the
            // request after the switch.
            if (OnClickEquipButton) OnClickEquipButton();
            return;
        case kTakeOff: {
            const auto& worn = slot.get_Wuqi();
            // An empty slot has nothing to take off, and neither request is sent.
            if (!worn) return;
            RequestFactory::Send_WuQi_Request(kTakeOffRequest, worn->get_Instance_id(),
                                              worn->get_Wuqi_id(), nullptr, 0, 0);
            break;
        }
        case kStrengthen:
            // The slot index is the third argument here but the second one for refining below; the
            // two calls must not be made alike.
            RequestFactory::Send_WuQi_Request(kStrengthenRequest, 0, slot.get_Index(), nullptr, 0,
                                              0);
            break;
        case kRefine:
            RequestFactory::Send_WuQi_Request(kRefineRequest, slot.get_Index(), 0, nullptr, 0, 0);
            break;
        default:
            return;
    }
    // Reached only through a break, so it follows a take-off, strengthen or refine request and is
    // sent at once, without waiting for an answer.
    RequestFactory::Send_WuQi_Request(kResonanceRequest, 0, 0, nullptr, 0, 0);
}

void EquipFeatureCombinePanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    auto table = RefData();
    // Without an opening animation there is no finish to wait for, so the costs are built straight
    // away; otherwise they are built again when it ends.
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kOpening)) {
        buildCosts();
        return;
    }
    Ref<EquipFeatureCombinePanel> self(this);
    Ext::StartAnimation(*table, kOpening, true, true, Ext::OnFinish([self] {
        if (self) self->buildCosts();
    }));
}

void EquipFeatureCombinePanel::Show() {
    // Shown again while it closes: it stays open and opens once more.
    const bool closing = closing_;
    // This is what cancels a pending close: the finish callback in OnBack sees false and leaves
    // the panel active.
    closing_ = false;
    if (!gameObject().activeSelf()) {
        // Activating the object leads to _OnEable, which starts the opening animation, so it is
        // not started here too.
        gameObject().SetActive(true);
        return;
    }
    auto table = RefData();
    // A panel that is already open and not closing does not replay its opening.
    if (closing && table && table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, true, true);
}

void EquipFeatureCombinePanel::OnBack() {
    auto table = RefData();
    // Without a closing animation the panel is hidden at once and closing_ is not touched.
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kClosing)) {
        gameObject().SetActive(false);
    } else {
        closing_ = true;
        Ref<EquipFeatureCombinePanel> self(this);
        Ext::StartAnimation(*table, kClosing, true, true, Ext::OnFinish([self] {
            // Show may have been called while the animation ran; in that case closing_ is already
            // false and the panel must stay.
            if (!self || !self->closing_) return;
            self->closing_ = false;
            self->gameObject().SetActive(false);
        }));
    }
    // Runs in both cases right away, so with an animation the base class handles the back step
    // before the panel is hidden.
    SupportWindowBackButtonView::OnBack();
}

void RegisterEquipFeatureCombinePanel() {
    engine::ComponentTypes::RegisterOnce<EquipFeatureCombinePanel>("EquipFeatureCombinePanel");
    // This trigger hands over a button code, kChange to kRefine, and OnFunction ignores other
    // codes. OnBack has a trigger of its own and takes no code.
    QXTriggerDelegate::Register<EquipFeatureCombinePanel>("OnFunction",
                                                          &EquipFeatureCombinePanel::OnFunction);
    QXTriggerDelegate::Register<EquipFeatureCombinePanel>("OnBack",
                                                          &EquipFeatureCombinePanel::OnBack);
}

}  // namespace qx::features::gear
