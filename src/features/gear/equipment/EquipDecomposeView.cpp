/*
 * Lets the player pick bag entries into five slots, adds up their yield and sends the picked ids
 * for decomposition. Init turns the entries into rows; a press on a row travels through its
 * callback to the view's SelectNotify, which keeps the row's mark, the slots, decomposeList and
 * aquireds in step. Affirm only sends the request: rows go away when REMOVE_EQUIP events arrive,
 * which the view hears between _OnEable and _OnDisable. Each such event also restarts a short
 * timer, and DelayInvoke then empties whatever pick state is left.
 */
#include "features/gear/equipment/EquipDecomposeView.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/Routes.h"
#include "dispatch/StepTargets.h"
#include "engine/ComponentTypes.h"
#include "features/gear/equipment/EquipBagView.h"
#include "features/gear/equipment/EquipRules.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Events.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
constexpr int8_t kGodhead = 101;
constexpr int32_t kGodheadTitle = 6232;
// The highest level the one-press pick accepts for kinds outside notFilterList.
constexpr int32_t kLowLevel = 2;

// The pointer is borrowed from the entry, so it must not be kept longer than the entry. Null
// covers both an empty entry and one without a detail.
const com::tolvo::messages::QX8_WuQiDetailResponse* DetailOf(const EquipBagEntry& e) {
    return e ? e->get_Detail().get() : nullptr;
}
// Without a detail the kind is -1, which equals neither kGodhead nor a yield kind, so such an
// entry fails those tests without a check of its own.
int8_t KindOf(const EquipBagEntry& e) { return DetailOf(e) ? DetailOf(e)->get_Type() : -1; }
int32_t Frame(const EquipBagEntry& e) {
    return ConstDict::Instance().GetI32DictValue(kQualityFrames,
                                                 DetailOf(e) ? DetailOf(e)->get_Trait() : 0, 0);
}
}  // namespace

void OpenGodheadForDecompose(const EquipBagEntry& entry) {
    if (KindOf(entry) != kGodhead) return;
    // The callback holds its own copy of the entry, so it does not depend on the row or slot field
    // that the reference came from.
    dispatch::OpenScreenThen<dispatch::IGodheadOpertaionView>(
        dispatch::kGodheadOpertaionViewId, "The decomposition tab's godhead",
        [entry](dispatch::IGodheadOpertaionView& view) {
            view.SetTitle1(ConstDict::Instance().Get(kGodheadTitle));
            view.SetItem(entry);
            view.Label102(false);
            view.Button9(false);
            view.Button3(false);
            view.Button10(true);
        });
}

// ---- EquipDecomposeItem

void EquipDecomposeItem::Init(const EquipBagEntry& entry) {
    // Stored before the early return, so a row that cannot be drawn still carries its entry for
    // SelectNotify and RemoveEquip.
    _WuQiBagResponse = entry;
    auto table = RefData();
    const auto* d = DetailOf(entry);
    if (!table || !d) return;
    Ext::SetVisiable(*table, kPicked, false);
    Ext::SetText(*table, kName, EquipQualityName(entry));
    Ext::SetColor(*table, kName, engine::Color{1, 1, 1, 1});
    Ext::SetSpriteName(*table, kIcon, d->get_IconID());
    Ext::SetSpriteName(*table, kFrame, Frame(entry));
    // A quality without a name gives a null pointer here, and the grade then starts with "[]".
    const auto* q = ConstDict::Instance().GetStringDictValue(kQualityNames, d->get_Trait());
    std::string grade = "[" + (q ? *q : std::string()) + "]";
    // Kind 101 shows its required level, the others their quality number: a godhead requiring
    // level 30 ends in the kLevelText text and 30, another piece of trait 4 in text 6050 and 4.
    if (d->get_Type() == kGodhead)
        grade += ConstDict::Instance().Get(kLevelText) + std::to_string(d->get_RequiredLevel());
    else
        grade += ConstDict::Instance().Get(6050) + std::to_string(d->get_Trait());
    Ext::SetText(*table, kGrade, grade);
    Ext::SetColor(*table, kGrade, engine::Color{1, 1, 1, 1});
    FillEquipAttributeLines(*table, kFirstLine, entry);
}

// The visible mark is itself the row's pick state; there is no separate flag. Hiding or showing
// kPicked elsewhere would therefore change what a press does and what SelectNotify subtracts.
bool EquipDecomposeItem::Picked() {
    auto table = RefData();
    return table && Ext::GetVisiable(*table, kPicked);
}

// Asks for the opposite of the current state but does not set the mark. The view decides, so a
// press while all five slots are taken leaves the row unmarked.
void EquipDecomposeItem::OnFunction() {
    if (SelectNotify) InvokeGuarded(SelectNotify, *this, !Picked());
}

// Changes the mark alone; the pick list, slots and total belong to the view's SelectNotify, which
// calls this.
void EquipDecomposeItem::SelectThis(bool showSelect) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kPicked, showSelect);
}

void EquipDecomposeItem::OnClickIcon(int32_t) { OpenGodheadForDecompose(_WuQiBagResponse); }

// ---- EquipDecomposeIndexItem

void EquipDecomposeIndexItem::_OnStart() {
    QXRefBehaviour::_OnStart();
    // A slot that was filled before its start callback keeps its entry on show.
    if (!wuQiBagResponse) DefaultView();
}

void EquipDecomposeIndexItem::SetPressable(bool pressable) {
    if (auto collider = gameObject().GetComponent<widgets::BoxCollider>())
        collider->set_enabled(pressable);
}

void EquipDecomposeIndexItem::DefaultView() {
    // A free slot does nothing when pressed: it takes no presses until a pick fills it.
    SetPressable(false);
    auto table = RefData();
    if (!table) return;
    Ext::SetSpriteName(*table, kIcon, std::string());
    Ext::SetSpriteName(*table, kFrame, std::string());
    Ext::SetVisiable(*table, kIcon, false);
    // Without a quality there is no frame to draw: the slot shows its own free look.
    Ext::SetVisiable(*table, kFrame, false);
}

void EquipDecomposeIndexItem::FillData(const EquipBagEntry& entry) {
    // A set entry is what marks the slot as taken in the view's search, so it is stored even if
    // nothing can be drawn.
    wuQiBagResponse = entry;
    SetPressable(true);
    auto table = RefData();
    if (!table || !DetailOf(entry)) return;
    Ext::SetVisiable(*table, kIcon, true);
    Ext::SetVisiable(*table, kFrame, true);
    Ext::SetSpriteName(*table, kIcon, DetailOf(entry)->get_IconID());
    Ext::SetSpriteName(*table, kFrame, Frame(entry));
}

void EquipDecomposeIndexItem::ClearData() {
    // Dropping the entry is what frees the slot for the next pick; DefaultView only resets its
    // look and its presses.
    wuQiBagResponse = nullptr;
    DefaultView();
}

void EquipDecomposeIndexItem::OnFunction(int32_t) { OpenGodheadForDecompose(wuQiBagResponse); }

// ---- EquipDecomposeView

void EquipDecomposeView::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The name must match the one RemoveEquip passes to CancelInvoke and Invoke.
    RegisterInvokable("DelayInvoke", [this] { DelayInvoke(); });
    // Kept as a member because registering and unregistering must name the same handler.
    removeHandler_ = GameEventHandler(
        Token(), [this](const InputPtr& in) { return RemoveEquip(in); }, &removeHandler_);
    if (auto table = RefData()) {
        // The two row elements are the templates Init chooses between, and the yield line has
        // nothing to show until a pick.
        Ext::SetVisiable(*table, kRow, false);
        Ext::SetVisiable(*table, kGodheadRow, false);
        Ext::SetVisiable(*table, kYield, false);
    }
}

void EquipDecomposeView::_OnEable() {
    QXRefBehaviour::_OnEable();
    // Guards against a second registration if enabling runs twice without a disable between.
    if (listening_) return;
    GameEventManager::Instance().Register(GameEventConst::REMOVE_EQUIP, removeHandler_);
    listening_ = true;
}

void EquipDecomposeView::_OnDisable() {
    // The instance check keeps a disable during shutdown from reaching for a manager that is
    // already gone.
    if (listening_ && GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::REMOVE_EQUIP, removeHandler_);
    listening_ = false;
    // Drops the picks while the rows still exist, so the tab does not come back with old marks,
    // slots or totals.
    Clear();
    QXRefBehaviour::_OnDisable();
}

// An entry without a detail has kind -1 and yields false as long as aquiredsKey does not hold -1.
// SelectNotify relies on this when it reads the detail right after the test.
bool EquipDecomposeView::yieldKind(const EquipBagEntry& entry) const {
    return std::find(aquiredsKey.begin(), aquiredsKey.end(), KindOf(entry)) != aquiredsKey.end();
}

void EquipDecomposeView::Init(const EquipBagList& entries, int32_t dType) {
    kind_ = dType;
    _isNotFilter =
        std::find(notFilterList.begin(), notFilterList.end(), dType) != notFilterList.end();
    // A null list counts as empty. Entries without a detail are left out here, which is why the
    // sort below and the pick and confirm steps in OnFunction can read the detail unchecked.
    std::vector<EquipBagEntry> list;
    if (entries)
        for (const auto& e : *entries)
            if (DetailOf(e)) list.push_back(e);
    // Lowest quality first, with equal qualities in their incoming order: traits 3, 1, 3, 2 become
    // 1, 2, 3, 3. The one-press pick walks the rows in this order and so takes the lowest first.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return DetailOf(a)->get_Trait() < DetailOf(b)->get_Trait();
    });
    // Kinds 101 and 6 map to kGodheadRow; a kind missing from nodes uses kRow.
    const auto node = nodes.find(dType);
    const int32_t row = node == nodes.end() ? kRow : node->second;
    // Rows of another kind's template are not reused.
    if (row != rowTemplate_) {
        // Must come before the trim: Clear finds the picks through the rows, and with the rows
        // gone their slots and ids would stay taken.
        Clear();
        TrimRows(equipProduct, 0);
        rowTemplate_ = row;
    }
    Ref<EquipDecomposeView> self(this);
    QXRefList::UpdateListRef<EquipDecomposeItem, EquipBagEntry>(
        *this, kList, row, equipProduct, list,
        QXRefList::SetMethod<EquipDecomposeItem, EquipBagEntry>(
            [self](Ref<EquipDecomposeItem> item, const EquipBagEntry& e) {
                if (self) self->BindData(item, e);
            }));
    TrimRows(equipProduct, list.size());
    if (auto table = RefData()) QXRefLayout::Reposition(*table, kList, false);
}

void EquipDecomposeView::BindData(Ref<EquipDecomposeItem> row, const EquipBagEntry& entry) {
    if (!row) return;
    Ref<EquipDecomposeView> self(this);
    row->SelectNotify = Callback<void(EquipDecomposeItem&, bool)>(
        Token(), [self](EquipDecomposeItem& item, bool on) {
            if (self) self->SelectNotify(item, on);
        });
    row->Init(entry);
    // The element id carries the instance id, so two pieces of the same type stay distinct:
    // instance 42 becomes "decompose-42".
    if (entry)
        if (auto w = row->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("decompose-" + std::to_string(entry->get_Instance_id()));
}

// Expects aquireds to be updated already. wasHidden has to be read by the caller beforehand, since
// this call changes the visibility. With picks worth 30 and 20 the line shows 50; dropping the
// first leaves it at 20, dropping the second hides it.
void EquipDecomposeView::showYield(bool picked, bool wasHidden) {
    auto table = RefData();
    if (!table) return;
    const auto tip = tips.find(kind_);
    Ext::SetText(
        *table, kYield,
        TryFormat(ConstDict::Instance().Get(tip == tips.end() ? 0 : tip->second), aquireds));
    // A pick shows the line; a drop keeps it only while something is yielded.
    const bool shown = picked || aquireds > 0;
    Ext::SetVisiable(*table, kYield, shown);
    // A line that comes up fades in.
    if (wasHidden && shown)
        if (auto fade = table->ProbeEngineElement<widgets::TweenAlpha>(kYield)) {
            fade->ResetToBeginning();
            fade->PlayForward();
        }
}

void EquipDecomposeView::SelectNotify(EquipDecomposeItem& row, bool isPitchOn) {
    auto table = RefData();
    const auto& entry = row._WuQiBagResponse;
    if (!table || !entry) return;
    if (isPitchOn) {
        // Takes the first free slot in kSlots order, so gaps are refilled: after picks into 100,
        // 101 and 102, dropping the middle one sends the next pick to 101. Its id still goes to
        // the end of decomposeList, so list order and slot order can differ.
        Ref<EquipDecomposeIndexItem> free;
        for (int32_t id : kSlots) {
            auto slot = table->ProbeEngineElement<EquipDecomposeIndexItem>(id);
            if (slot && !slot->wuQiBagResponse) {
                free = slot;
                break;
            }
        }
        // With no slot free the pick is refused before anything changes, which holds the list to
        // five ids.
        if (!free) return;
        free->FillData(entry);
        decomposeList.push_back(entry->get_Instance_id());
        row.SelectThis(true);
        if (yieldKind(entry)) {
            const bool hidden = !Ext::GetVisiable(*table, kYield);
            aquireds += DetailOf(entry)->get_Synthesis_money();
            showYield(true, hidden);
        }
        return;
    }
    const auto id = entry->get_Instance_id();
    // Has no effect when the id is absent, so Clear can pass rows that were never picked.
    decomposeList.erase(std::remove(decomposeList.begin(), decomposeList.end(), id),
                        decomposeList.end());
    // The mark must be read before SelectThis(false) below. Without this test, dropping an
    // unpicked row would subtract a yield that was never added.
    if (row.Picked() && yieldKind(entry)) {
        aquireds -= DetailOf(entry)->get_Synthesis_money();
        showYield(false, false);
    }
    // The slot is found by instance id, since a row does not remember which slot it went to.
    for (int32_t slotId : kSlots)
        if (auto slot = table->ProbeEngineElement<EquipDecomposeIndexItem>(slotId))
            if (slot->wuQiBagResponse && slot->wuQiBagResponse->get_Instance_id() == id)
                slot->ClearData();
    row.SelectThis(false);
}

// Drops every row through SelectNotify, so marks, slots, ids and total change together. Picks
// whose row no longer exists are not reached; DelayInvoke handles those.
void EquipDecomposeView::Clear() {
    for (auto& row : equipProduct)
        if (row) SelectNotify(*row, false);
}

OutPtr EquipDecomposeView::RemoveEquip(const InputPtr& input) {
    EquipBagEntry entry;
    // A missing parameter or one of another type leaves the entry empty: no row is removed, but
    // the layout and the delayed reset still run.
    if (input && !input->param.empty()) try {
            entry = input->GetParam<EquipBagEntry>(0);
        } catch (const std::bad_any_cast&) {
        }
    if (entry) {
        // Compared by instance id because the event may carry another object for the same piece.
        auto it = std::find_if(equipProduct.begin(), equipProduct.end(), [&](const auto& r) {
            return r && r->_WuQiBagResponse &&
                   r->_WuQiBagResponse->get_Instance_id() == entry->get_Instance_id();
        });
        if (it != equipProduct.end()) {
            // This copy keeps the row reachable after its place in the vector is erased.
            auto row = *it;
            equipProduct.erase(it);
            // The pick is dropped before the object is destroyed, because SelectNotify reads the
            // row's mark and entry.
            SelectNotify(*row, false);
            engine::DestroyImmediate(Ref<engine::Object>(&row->gameObject()));
            GameEventManager::Instance().Dispatch(
                GameEventConst::REFRESH_EQUIP_UI,
                std::make_shared<InputEventParam>(
                    std::vector<std::any>{entry, CharacterEquipOperation::Remove}));
        }
    }
    if (auto table = RefData()) QXRefLayout::Reposition(*table, kList, false);
    // Each removal restarts the delay, so a quick run ends in a single reset: removals at 0, 0.2
    // and 0.3 seconds reset once, at about 0.65.
    CancelInvoke("DelayInvoke");
    Invoke("DelayInvoke", kResetDelay);
    return nullptr;
}

void EquipDecomposeView::DelayInvoke() {
    auto table = RefData();
    if (!table) return;
    QXRefLayout::RepositionUIScrollView(*table, kScroll);
    // Everything the picks show goes with the pick list, so no shown pick is left unsent.
    Clear();
    // Clear reaches only picks that still have a row. The list, slots and total are emptied
    // directly so that a pick without one does not linger.
    decomposeList.clear();
    for (int32_t id : kSlots)
        if (auto slot = table->ProbeEngineElement<EquipDecomposeIndexItem>(id)) slot->ClearData();
    aquireds = 0;
    Ext::SetVisiable(*table, kYield, false);
}

void EquipDecomposeView::OnFunction(int32_t code) {
    if (code == kGoto) {
        GotoRunner::Goto(ConstDict::Instance().Get(kGotoText), GotoSource::Config, nullptr);
        return;
    }
    if (code == kPickLow) {
        // Five picks fill the slots. Returning here also keeps the unsigned subtraction below from
        // wrapping round.
        if (decomposeList.size() > 4) return;
        // Rows are gathered first and pressed afterwards, because each press adds to the
        // decomposeList this loop searches. Rows already picked are skipped, as pressing them
        // again would drop them.
        std::vector<Ref<EquipDecomposeItem>> eligible;
        for (const auto& row : equipProduct) {
            if (!row || !row->_WuQiBagResponse) continue;
            const auto id = row->_WuQiBagResponse->get_Instance_id();
            if (std::find(decomposeList.begin(), decomposeList.end(), id) != decomposeList.end())
                continue;
            if (_isNotFilter || DetailOf(row->_WuQiBagResponse)->get_Level() <= kLowLevel)
                eligible.push_back(row);
        }
        // Fixed before the presses begin to lengthen the list: with two picked and four rows
        // eligible, three places remain and the first three rows are pressed.
        const size_t places = 5 - decomposeList.size();
        for (size_t i = 0; i < eligible.size() && i < places; ++i)
            if (eligible[i]) eligible[i]->OnFunction();
        return;
    }
    if (code != kDecompose || decomposeList.empty()) return;
    const auto traits = ConstDict::Instance().GetI32List(kConfirmTraits);
    // One picked row whose quality is on the confirm list is enough to ask; if that list is
    // missing, the request goes out without a question.
    bool ask = false;
    for (int32_t id : decomposeList)
        for (const auto& row : equipProduct)
            if (row && row->_WuQiBagResponse && row->_WuQiBagResponse->get_Instance_id() == id &&
                traits &&
                std::find(traits->begin(), traits->end(),
                          DetailOf(row->_WuQiBagResponse)->get_Trait()) != traits->end())
                ask = true;
    if (!ask) {
        Affirm();
        return;
    }
    Ref<EquipDecomposeView> self(this);
    DialogMgr::Instance().OpenDialog(ConstDict::Instance().Get(kConfirmText),
                                     Callback<void(bool)>(Token(),
                                                          [self](bool ok) {
                                                              if (ok && self) self->Affirm();
                                                          }),
                                     false, kDialog, kDialogPriority);
}

void EquipDecomposeView::Affirm() {
    // Checked again because the delayed reset can empty the list while the dialog is open.
    if (decomposeList.empty()) return;
    // Sends a copy of the ids, so later picks or the reset do not alter the list handed over.
    RequestFactory::Send_WuQi_Request(kDecomposeRequest, 0, 0,
                                      std::make_shared<std::vector<int32_t>>(decomposeList), 0, 0);
    // Only the yield line goes at this point; marks, slots and ids stay until their rows are
    // removed, dropped or reset.
    if (auto table = RefData()) Ext::SetVisiable(*table, kYield, false);
}

void RegisterEquipDecomposeView() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<EquipDecomposeItem>("EquipDecomposeItem");
    ComponentTypes::RegisterOnce<EquipDecomposeIndexItem>("EquipDecomposeIndexItem");
    ComponentTypes::RegisterOnce<EquipDecomposeView>("EquipDecomposeView");
    using D = QXTriggerDelegate;
    // The same trigger name serves three types: on a row it toggles the pick, on a slot it opens
    // the godhead view, and on the tab it runs the button of the given code.
    D::Register<EquipDecomposeItem>("OnFunction", &EquipDecomposeItem::OnFunction);
    D::Register<EquipDecomposeItem>("OnClickIcon", &EquipDecomposeItem::OnClickIcon);
    D::Register<EquipDecomposeIndexItem>("OnFunction", &EquipDecomposeIndexItem::OnFunction);
    D::Register<EquipDecomposeView>("OnFunction", &EquipDecomposeView::OnFunction);
}

}  // namespace qx::features::gear
