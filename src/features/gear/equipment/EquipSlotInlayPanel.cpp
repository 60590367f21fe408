/*
 * Fills the inlay tab from the selected slot's record and carries a socket press through to the
 * request that changes the gem. Init gives each socket its gem and a callback; a press reaches
 * SlotClick, which hands the selection view to OpenGemSelection. That asks for the bag's gems by
 * event and, in the answer, prepares the view and connects its rows to SendGemChoice. Answers can
 * arrive after widgets have gone, so the callbacks that touch them hold Refs and test them first.
 */
#include "features/gear/equipment/EquipSlotInlayPanel.h"

#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipGemCombineView.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/PopTweens.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
// The first argument of Send_WuQi_Request, which also decides what the others carry: 9 takes a bag
// gem's instance id and a socket index, 12 takes a slot and a socket index, and 13 goes out with
// zeros.
constexpr int8_t kInlayRequest = 9, kUpgradeRequest = 12, kResonanceRequest = 13;

// The first answer of a bag query as a list; none for anything else.
EquipBagList ListOf(const OutPtr& out) {
    // An answer without parameters has no element 0 to read, so it counts as no list before
    // GetParam is tried.
    if (!out || out->param.empty()) return nullptr;
    // A parameter of another type ends as a null list instead of an exception inside the event
    // callback. Callers must therefore accept null as well as an empty list.
    try {
        return out->GetParam<EquipBagList>(0);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
}
}  // namespace

// Returns early when the gem that a request needs is missing, so the closing resonance request
// goes out only behind a real change. Neither request is waited for here.
void SendGemChoice(const GemSelectItem& row, const GemIndexItem& socket) {
    switch (row.Operation()) {
        // Inlay and Replace send the same request: the bag gem's instance id and the target socket
        // are enough for both. They differ only in how the selection was opened.
        case GemOperation::Inlay:
        case GemOperation::Replace:
            if (!row.Gem) return;
            RequestFactory::Send_WuQi_Request(kInlayRequest, row.Gem->get_Instance_id(), 0, nullptr,
                                              0, socket.GemIndex);
            break;
        case GemOperation::Compose:
            if (!socket.gem) return;
            // The socket's slot travels as the instance.
            RequestFactory::Send_WuQi_Request(kUpgradeRequest, socket.gem->get_BodyPart(), 0,
                                              nullptr, 0, socket.GemIndex);
            break;
        case GemOperation::None:
            return;
    }
    RequestFactory::Send_WuQi_Request(kResonanceRequest, 0, 0, nullptr, 0, 0);
}

// The parameters are references, but the answer comes through a callback, so both are turned into
// Refs first. If either object has gone by then, the answer is dropped.
void OpenGemSelection(EquipGemSelectView& view, GemIndexItem& socket, GemOperation operation) {
    Ref<EquipGemSelectView> target(&view);
    Ref<GemIndexItem> at(&socket);
    auto in = std::make_shared<InputEventParam>(std::vector<std::any>{socket.PartId});
    GameEventManager::Instance().Dispatch(
        GameEventConst::OPEN_SELECT_GEM, in, [target, at, operation](const OutPtr& out) {
            if (!target || !at) return;
            auto list = ListOf(out);
            target->Show();
            // An empty socket counts as level 0. The search below stops at the first bag entry
            // whose detail has the socket gem's level, and entries without a detail are passed
            // over.
            const int32_t level = at->gem ? at->gem->get_Level() : 0;
            EquipBagEntry same;
            if (list)
                for (const auto& g : *list)
                    if (g && g->get_Detail() && g->get_Detail()->get_Level() == level) {
                        same = g;
                        break;
                    }
            // Composing is offered only on a Replace with at least 2 gems in the matching entry.
            // With a level 3 gem in the socket, a level 3 entry of 2 adds the Compose row; an
            // entry of 1, or no such entry, shows the socket's gem for comparison.
            if (operation == GemOperation::Replace && same && same->get_Num() >= 2)
                target->AddUseGem(GemOperation::Compose, *at);
            else
                // Every opening compares with its own socket, not one opened before.
                target->CurrentUseItem(*at);
            // Assigned anew on each opening and before Init receives the list, so a row press goes
            // to this socket and not to the one opened earlier.
            target->CallBack =
                Callback<void(GemSelectItem&)>(target->Token(), [at](GemSelectItem& row) {
                    if (at) SendGemChoice(row, *at);
                });
            target->Init(operation, list);
        });
}

void EquipSlotInlayPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    // Each showing of the tab's panel plays its opening.
    if (auto table = RefData()) PlayOpening(*table, kPanelOpening, kPanelClosing);
}

void EquipSlotInlayPanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    // Named for presses and the dump.
    for (int32_t g = 0; g < kSockets; ++g)
        if (auto socket = SocketAt(g))
            if (auto w = socket->gameObject().GetComponent<widgets::Widget>())
                w->set_elementId("socket-" + std::to_string(g));
}

// Both overlays start hidden; SlotClick brings the selection back when a socket is pressed.
void EquipSlotInlayPanel::_OnStart() {
    SupportWindowBackButtonView::_OnStart();
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kSelect, false);
        Ext::SetVisiable(*table, kSecond, false);
    }
}

// Gem indexes run from 0 to 2 and map to elements 10 to 12. Index 3 is refused before the table is
// asked, so it cannot pick up some unrelated element.
Ref<GemIndexItem> EquipSlotInlayPanel::SocketAt(int32_t gemIndex) {
    auto table = RefData();
    if (!table || gemIndex < 0 || gemIndex >= kSockets) return {};
    return table->ProbeEngineElement<GemIndexItem>(kFirstSocket + gemIndex);
}

Ref<EquipGemSelectView> EquipSlotInlayPanel::SelectView() {
    auto table = RefData();
    return table ? table->ProbeEngineElement<EquipGemSelectView>(kSelect)
                 : Ref<EquipGemSelectView>{};
}

void EquipSlotInlayPanel::Init(EquipSubItem& item) {
    currentPitchOn = Ref<EquipSubItem>(&item);
    auto table = RefData();
    const auto& slot = item.wuQiIndexResponse;
    // Without a table or a record the panel keeps what it showed, although currentPitchOn already
    // points at the new item.
    if (!table || !slot) return;
    const std::string slotName = SlotNameOf(slot->get_Index());
    auto& constants = ConstDict::Instance();
    Ext::SetText(*table, kTitle, slotName + constants.Get(kTitleText));
    Ext::SetText(*table, kSlotName, slotName);
    Ext::SetSpriteName(*table, kPicture,
                       constants.GetI32DictValue(kSlotPictures, slot->get_Index(), 0));
    Ext::SetText(*table, kSetText,
                 TryFormat(constants.Get(kSetFormat), slot->get_Gem_name().value_or("")));
    Ext::SetSpriteName(*table, kSetIcon, slot->get_Gem_icon());
    Ref<EquipSlotInlayPanel> self(this);
    for (int32_t g = 0; g < kSockets; ++g) {
        auto socket = SocketAt(g);
        if (!socket) continue;
        GemRecord gem;
        if (const auto& gems = slot->get_WuqiGem())
            if (auto it = gems->find(g); it != gems->end()) gem = it->second;
        // A socket the record leaves out shows empty rather than the slot shown before.
        socket->Init(slot->get_Index(), g, gem);
        // The socket passes itself and the operation along, so one handler serves all three. The
        // callback captures a Ref instead of this and does nothing once the panel has gone.
        socket->CallBack = Callback<void(GemIndexItem&, GemOperation)>(
            Token(), [self](GemIndexItem& at, GemOperation op) {
                if (self) self->SlotClick(at, op);
            });
    }
}

void EquipSlotInlayPanel::SlotClick(GemIndexItem& socket, GemOperation operation) {
    auto table = RefData();
    if (!table) return;
    // Made visible at the press, before the gem query is answered; the rows follow when the answer
    // reaches Init.
    Ext::SetVisiable(*table, kSelect, true);
    auto view = SelectView();
    if (!view) return;
    OpenGemSelection(*view, socket, operation);
}

// These are button codes, not element ids: 100 and 101 mean kGoto and kCombine here, while the
// same numbers name the kSelect and kSecond elements in the table.
void EquipSlotInlayPanel::OnFunction(int32_t code) {
    if (code == kGoto) {
        GotoRunner::Goto(ConstDict::Instance().Get(kGotoText), GotoSource::Config, nullptr);
        return;
    }
    if (code != kCombine) return;
    // Two asynchronous steps: first the gem list, then the screen. The list is captured by value
    // so that it is still there when the screen has loaded, and nothing of this panel is captured,
    // so closing it does not stop the sequence.
    GameEventManager::Instance().Dispatch(
        GameEventConst::OPEN_COMPSE_GEM, std::make_shared<InputEventParam>(std::vector<std::any>{}),
        [](const OutPtr& out) {
            auto list = ListOf(out);
            SceneMgr::Instance().LoadAsync<EquipGemCombineView>(
                kCombineScreen, [list](Ref<EquipGemCombineView> screen) {
                    if (screen) screen->Init(list);
                });
        });
}

void RegisterEquipSlotInlayPanel() {
    engine::ComponentTypes::RegisterOnce<EquipSlotInlayPanel>("EquipSlotInlayPanel");
    QXTriggerDelegate::Register<EquipSlotInlayPanel>("OnFunction",
                                                     &EquipSlotInlayPanel::OnFunction);
}

}  // namespace qx::features::gear
