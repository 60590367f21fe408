/*
 * Collects godheads pressed in the bag into slots and sends their instance ids for recycling in
 * one request. _cycleList holds the chosen ids, while slots_ and loading_ track the cells, which
 * may arrive later than the ids. A press reaches onBagPress as an event and reserves a slot
 * through AddRecycleItem; pressing a filled slot runs takeOut, which reverses both. Auto-fill adds
 * nothing itself: it presses bag cells and relies on the same event. Clear resets all of this when
 * the page is enabled and when the recycle answer arrives.
 */
#include "features/generals/godhead/GodheadRecyclePanel.h"

#include <algorithm>
#include <any>
#include <utility>

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventConst.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
}  // namespace

void GodheadRecyclePanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Registered from awake to destroy, unlike the bag handler, which exists only while the page
    // is enabled.
    _OnRegistResponseHandler(kAnswer);
}

void GodheadRecyclePanel::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    Clear();
    if (bagHandler_) return;
    bagHandler_.Set(GameEventConst::GODHEAD_BAG_ITEM_CLICK,
                    GameEventHandler(Token(), [this](const InputPtr& in) -> OutPtr {
                        onBagPress(in);
                        return nullptr;
                    }));
}

// Dropping the handler keeps bag presses made while this page is hidden from filling its slots.
void GodheadRecyclePanel::_OnDisable() {
    bagHandler_.Reset();
    QXRefThriftBehaviour::_OnDisable();
}

void GodheadRecyclePanel::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void GodheadRecyclePanel::ComponentLoadFinish() {
    engine::Ref<GodheadRecyclePanel> self(this);
    // The bag is counted after a delay, since its cells may not exist yet when this page finishes
    // loading.
    StartRoutineWaitForSeconds(kCheckDelay, std::function<void()>([self] {
                                   if (self) self->CheackBagHaveItems();
                               }));
}

void GodheadRecyclePanel::CheackBagHaveItems() {
    auto table = RefData();
    if (!table) return;
    // The instance is tested first, so without a bag panel the cells are not asked for and
    // auto-fill is shown disabled.
    const bool any = GodheadBagPanel::Instance() && !GodheadBagPanel::GetItemData6s().empty();
    Ext::SetButtonState(*table, kAutoFill,
                        any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

// Must run after each change to _cycleList, or the recycle button would no longer match it. Clear
// sets the disabled state itself.
void GodheadRecyclePanel::recycleState() {
    auto table = RefData();
    if (!table) return;
    Ext::SetButtonState(
        *table, kRecycle,
        _cycleList.empty() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Looks at the entries bound to the cells and not at _cycleList, so a chosen godhead whose cell is
// still loading gives -1.
int32_t GodheadRecyclePanel::GetItemIndex(int32_t itemInstanceId) const {
    for (int32_t i = 0; i < kSlots; ++i) {
        const auto& cell = slots_[static_cast<size_t>(i)];
        auto entry = cell ? cell->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
        if (entry && entry->get_Instance_id() == itemInstanceId) return i;
    }
    return -1;
}

// True means that a slot was reserved, not that the cell is visible yet; the caller records the id
// only then. No entry, no table or no free slot gives false and changes nothing.
bool GodheadRecyclePanel::AddRecycleItem(const Entry& data) {
    auto table = RefData();
    if (!data || !table) return false;
    int32_t free = -1;
    // Takes the lowest slot that exists and has neither a cell nor a load under way. With slot 0
    // filled and slot 1 loading, slot 2 is the next candidate.
    for (int32_t i = 0; i < kSlots && free < 0; ++i)
        if (table->Exist(kSlot + i) && !slots_[static_cast<size_t>(i)] &&
            !loading_[static_cast<size_t>(i)])
            free = i;
    if (free < 0) return false;
    if (table->Exist(kEnter + free)) {
        Ext::SetVisiable(*table, kEnter + free, true);
        Ext::StartAnimation(*table, kEnter + free, true, true);
    }
    const int32_t instance = data->get_Instance_id();
    // Marks the godhead in the bag, stopping at the first row whose SelectItem reports true.
    for (auto& row : _godheadBagItems)
        if (row && row->SelectItem(instance, true)) break;
    // Reserves the slot before the load, so that further presses, such as those of auto-fill, go
    // to other slots in the meantime.
    loading_[static_cast<size_t>(free)] = true;
    engine::Ref<GodheadRecyclePanel> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *table, kSlot + free, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<ItemData6>)>(
            [self, free, data, instance](engine::Ref<ItemData6> c) {
                if (!c) return;
                if (!self || !self->loading_[static_cast<size_t>(free)]) {
                    // The slots were emptied while the cell loaded.
                    c->PoolPush();
                    return;
                }
                self->loading_[static_cast<size_t>(free)] = false;
                c->SetMode(ItemData6::Mode::Simple);
                // The click keeps the instance id and not the slot number; takeOut looks the slot
                // up again.
                c->SetClickEvent([self, instance](ItemData6*) {
                    if (self) self->takeOut(instance);
                });
                c->SetResponse(data);
                self->slots_[static_cast<size_t>(free)] = c;
            }));
    return true;
}

// The slot is looked up first, because GetItemIndex needs the cell's entry and the cell is
// returned to the pool below. With an index of -1 only the bag mark and the id list are updated.
void GodheadRecyclePanel::takeOut(int32_t instanceId) {
    auto table = RefData();
    const int32_t i = GetItemIndex(instanceId);
    if (i >= 0 && table && table->Exist(kEnter + i)) Ext::SetVisiable(*table, kEnter + i, false);
    for (auto& row : _godheadBagItems)
        if (row && row->SelectItem(instanceId, false)) break;
    if (i >= 0) {
        if (auto& cell = slots_[static_cast<size_t>(i)]) cell->PoolPush();
        slots_[static_cast<size_t>(i)] = nullptr;
    }
    _cycleList.erase(std::remove(_cycleList.begin(), _cycleList.end(), instanceId),
                     _cycleList.end());
    recycleState();
}

// The event carries the cell first and its bag row second. The pointer form of any_cast gives null
// for another type instead of throwing, so an unexpected value is skipped.
void GodheadRecyclePanel::onBagPress(const InputPtr& in) {
    if (!in || in->param.size() < 2) return;
    const auto* cellAny = std::any_cast<engine::Ref<ItemData6>>(&in->param[0]);
    const auto* rowAny = std::any_cast<engine::Ref<GodheadBagItem>>(&in->param[1]);
    auto entry =
        cellAny && *cellAny ? (*cellAny)->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
    // The row must be in the list before AddRecycleItem runs, since that marks the godhead through
    // the list. Each row is kept once, and Clear uses the list to remove the marks.
    if (rowAny && *rowAny &&
        std::find(_godheadBagItems.begin(), _godheadBagItems.end(), *rowAny) ==
            _godheadBagItems.end())
        _godheadBagItems.push_back(*rowAny);
    if (entry) {
        const int32_t id = entry->get_Instance_id();
        // The duplicate test comes first, so a godhead already chosen does not take a second slot.
        // When no slot is free the id is not added.
        if (std::find(_cycleList.begin(), _cycleList.end(), id) == _cycleList.end() &&
            AddRecycleItem(entry))
            _cycleList.push_back(id);
    }
    recycleState();
}

void GodheadRecyclePanel::OnFunction(int32_t code) {
    auto table = RefData();
    if (!table) return;
    if (code == 100) {
        // The number of places left; ids whose cells are still loading count as taken.
        const int32_t n = kSlots - static_cast<int32_t>(_cycleList.size());
        if (n < 1) return;
        // Cells are gathered first and pressed afterwards, because a press can change _cycleList,
        // which both the limit and the test in this scan depend on.
        std::vector<engine::Ref<ItemData6>> picked;
        for (auto& cell : GodheadBagPanel::GetItemData6s()) {
            if (static_cast<int32_t>(picked.size()) >= n) break;
            auto entry = cell ? cell->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
            if (!entry) continue;
            if (std::find(_cycleList.begin(), _cycleList.end(), entry->get_Instance_id()) ==
                _cycleList.end())
                picked.push_back(cell);
        }
        for (auto& cell : picked)
            if (cell) cell->OnFunction();
        return;
    }
    if (code != 101 || _cycleList.empty()) return;
    bool played = false;
    for (int32_t id : _cycleList) {
        // An id whose cell has not arrived has no slot to animate, but send still includes it.
        const int32_t i = GetItemIndex(id);
        if (i < 0 || !table->Exist(kGo + i)) continue;
        Ext::SetVisiable(*table, kGo + i, true);
        Ext::StartAnimation(*table, kGo + i, true, true);
        played = true;
    }
    // With no animation to wait for, the request goes out at once.
    if (!played) return send();
    engine::Ref<GodheadRecyclePanel> self(this);
    // A timer of the page's lifetime, not a routine: a tab change during the animation hides
    // the page, and the recycle the player pressed still goes out.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self] {
                                                   if (self) self->send();
                                               }),
                          kRecycleDelay, this);
}

// The list is copied when the request is made, not when the button is pressed, so a godhead taken
// out during the animation is left out. _cycleList itself stays until the answer clears it.
void GodheadRecyclePanel::send() {
    auto ids = std::make_shared<std::vector<int32_t>>(_cycleList);
    RequestFactory::SendQX8_ArtifactMakeRequest(kOpRecycle, 0, 0, 0, ids, 0);
}

// Works without a table as well: the ids, cells and flags are reset in any case, and only the
// visual part is skipped.
void GodheadRecyclePanel::Clear() {
    auto table = RefData();
    _cycleList.clear();
    if (table) Ext::SetButtonState(*table, kRecycle, QXUITriggerState::ShowButDisable);
    for (int32_t i = 0; i < kSlots; ++i) {
        auto& cell = slots_[static_cast<size_t>(i)];
        if (cell) cell->PoolPush();
        cell = nullptr;
        // Also cancels a load under way: its callback finds the flag false and returns the cell to
        // the pool.
        loading_[static_cast<size_t>(i)] = false;
        if (!table) continue;
        if (auto slot =
                table->Exist(kSlot + i) ? table->GetEngineElementTransform(kSlot + i) : nullptr) {
            // An animation may have left the slot moved, scaled or faded, so it is put back before
            // the next godhead uses it.
            slot->set_localPosition({0, 0, 0});
            slot->set_localScale({1, 1, 1});
            Ext::SetAlpha(*table, kSlot + i, 1.f);
        }
        for (int32_t id : {kEnter + i, kGo + i})
            if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
    }
    for (auto& row : _godheadBagItems)
        if (row) {
            // The rows drop their marks before the list forgets them; afterwards this page could
            // no longer reach them.
            row->ClearSelectItems();
            row->UnSelectItem();
        }
    _godheadBagItems.clear();
}

void GodheadRecyclePanel::_OnInit() {
    const auto& a = QXThriftData();
    // Answers to other operations arrive here too and must not empty the slots.
    if (!a || a->get_RespType() != kOpRecycle) return;
    Clear();
    CheackBagHaveItems();
    GodheadBagPanel::RefreshDisplay();
}

void RegisterGodheadRecycle() {
    // The flag keeps a repeated call from registering the message twice; the component type has
    // RegisterOnce for that.
    static bool messages = false;
    if (!messages) {
        messages = true;
        engine::Messages::Register<GodheadRecyclePanel, const std::string&>(
            "ComponentLoadFinish", &GodheadRecyclePanel::OnComponentLoadFinish);
    }
    engine::ComponentTypes::RegisterOnce<GodheadRecyclePanel>("GodheadRecyclePanel");
    QXTriggerDelegate::Register<GodheadRecyclePanel>("OnFunction",
                                                     &GodheadRecyclePanel::OnFunction);
}

}  // namespace qx::features::generals
