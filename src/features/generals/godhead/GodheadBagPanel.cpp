/*
 * Turns a list of godheads fetched by game event into filtered, sorted rows of pooled cells. The
 * static setters store the filters and, where they refresh, press the menu button that matches the
 * stored key; that button's action runs BuildBagItems, which passes the list through Keep and Rows
 * and hands the result to the wrapped list. Each row then binds its cells in Init, through
 * callbacks that check a binding count. Nothing is filled until both a type and a key are set.
 */
#include "features/generals/godhead/GodheadBagPanel.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <string>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using EntryList = std::shared_ptr<std::vector<GodheadEntry>>;

bool Contains(const std::vector<int32_t>& list, int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
}  // namespace

// ---- the rules

namespace godheadbag {

// Cuts the text at each ';' and keeps a piece only if all of it parses. "3;;x; 7" gives {3, 7}:
// the empty piece and "x" are skipped, and leading spaces are passed over. A space after a number,
// or a value too big for int32_t, drops that piece.
std::vector<int32_t> IntList(const std::string& text) {
    std::vector<int32_t> out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t at = text.find(';', from);
        if (at == std::string::npos) at = text.size();
        int32_t v = 0;
        const char* b = text.data() + from;
        const char* e = text.data() + at;
        while (b < e && *b == ' ') ++b;
        if (b < e) {
            auto [end, ec] = std::from_chars(b, e, v);
            if (ec == std::errc() && end == e) out.push_back(v);
        }
        // When no ';' is left, `at` is text.size(), so this step goes past the end and stops the
        // loop; empty text takes one pass and yields an empty list.
        from = at + 1;
    }
    return out;
}

std::vector<GodheadEntry> Keep(const std::vector<GodheadEntry>& entries, const Filter& f) {
    std::vector<GodheadEntry> out;
    for (const auto& e : entries) {
        const auto* d = e ? e->get_Detail().get() : nullptr;
        // Rows reads the detail of each entry unchecked while sorting, so null entries and those
        // with no detail have to go here.
        if (!d) continue;
        if (!f.states.empty() && !Contains(f.states, d->get_IdentifyState())) continue;
        // The part must be listed: an entry whose part text is empty is dropped while a part is
        // set. The general's text below works the other way, as empty there means no limit.
        if (f.onEquipPanel && f.part &&
            !Contains(IntList(d->get_NeedBodyParts().value_or("")), *f.part))
            continue;
        if (f.onEquipPanel && f.general) {
            const std::string ids = d->get_NeedGeneralIds().value_or("");
            if (!ids.empty() && !Contains(IntList(ids), *f.general)) continue;
        }
        out.push_back(e);
    }
    return out;
}

// With 12 entries and a lineCount of 5 the rows hold 5, 5 and 2, and five empty rows follow to
// reach the default minimum of 8. An empty input gives empty rows only.
std::vector<std::vector<GodheadEntry>> Rows(std::vector<GodheadEntry> entries, int32_t lineCount,
                                            size_t minRows) {
    // The lower bound of 1 also keeps the loop below moving, since it steps by `per`.
    const size_t per = static_cast<size_t>(std::clamp(lineCount, 1, GodheadBagItem::kMaxCells));
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a->get_Detail()->get_RequiredLevel() > b->get_Detail()->get_RequiredLevel();
    });
    std::vector<std::vector<GodheadEntry>> rows;
    for (size_t i = 0; i < entries.size(); i += per)
        rows.emplace_back(
            entries.begin() + static_cast<std::ptrdiff_t>(i),
            entries.begin() + static_cast<std::ptrdiff_t>(std::min(i + per, entries.size())));
    while (rows.size() < minRows) rows.emplace_back();
    return rows;
}

}  // namespace godheadbag

// ---- a row

void GodheadBagItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    UnSelectItem();
}

// Hides the marks only; _selectData stays, so a later Init can show the marks of the chosen
// entries again.
void GodheadBagItem::UnSelectItem() {
    auto table = RefData();
    if (!table) return;
    for (int32_t n = 1; n <= kMaxCells; ++n)
        if (table->Exist(n + kMarkOffset)) Ext::SetVisiable(*table, n + kMarkOffset, false);
}

void GodheadBagItem::ResetItem() {
    // Raised before the cells go back, so that a cell still being made for the old content finds a
    // different number in its callback and is returned to the pool.
    ++binding_;
    for (auto& cell : itemData6s)
        if (cell) cell->PoolPush();
    itemData6s.clear();
    contains.clear();
    UnSelectItem();
}

// Can be called again on a row already in use: the reset returns the old cells first. Entry i goes
// to mount i + 1.
void GodheadBagItem::Init(const std::vector<GodheadEntry>& rangeData, int32_t) {
    ResetItem();
    // A row never holds more cells than it has mounts.
    const size_t n = std::min(rangeData.size(), static_cast<size_t>(kMaxCells));
    for (size_t i = 0; i < n; ++i) InstanceItem(static_cast<int32_t>(i) + 1, rangeData[i]);
}

void GodheadBagItem::InstanceItem(int32_t pNodeId, const GodheadEntry& data) {
    // An entry already in the row is not shown twice; its second mount is left without a cell, so
    // positions in `contains` need not match mount numbers.
    if (!data || std::find(contains.begin(), contains.end(), data) != contains.end()) return;
    contains.push_back(data);
    auto table = RefData();
    if (!table) return;
    const bool selected =
        std::find(_selectData.begin(), _selectData.end(), data) != _selectData.end();
    if (table->Exist(pNodeId + kMarkOffset))
        Ext::SetVisiable(*table, pNodeId + kMarkOffset, selected);
    if (!table->Exist(pNodeId)) return;
    engine::Ref<GodheadBagItem> self(this);
    // Copied now and compared when the cell arrives, by which time the row may hold other entries.
    const uint64_t binding = binding_;
    Ext::InstantiatePoolUnit<ItemData6>(
        *table, pNodeId, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<ItemData6>)>([self, binding, data](engine::Ref<ItemData6> cell) {
            if (!cell) return;
            if (!self || self->binding_ != binding) {
                // Made for a binding the row has left.
                cell->PoolPush();
                return;
            }
            cell->SetMode(ItemData6::Mode::Normal);
            cell->SetScale(kCellScale);
            engine::Ref<ItemData6> weak = cell;
            cell->SetClickEvent([self, weak](ItemData6*) {
                if (!self || !weak) return;
                // Listeners get the cell first and the row second, and have to read them in that
                // order.
                GameEventManager::Instance().Dispatch(
                    GameEventConst::GODHEAD_BAG_ITEM_CLICK,
                    std::make_shared<InputEventParam>(std::vector<std::any>{weak, self}));
            });
            cell->SetResponse(data);
            self->itemData6s.push_back(cell);
        }));
}

// Returns true only when a cell showing the entry was found. If the entry is in the row but its
// cell has not arrived, _selectData and the marks stay as they were and the result is false.
bool GodheadBagItem::SelectItem(int32_t instanceId, bool select) {
    auto it = std::find_if(contains.begin(), contains.end(), [instanceId](const auto& e) {
        return e && e->get_Instance_id() == instanceId;
    });
    if (it == contains.end()) return false;
    const GodheadEntry entry = *it;
    auto table = RefData();
    if (!table) return false;
    // The mounts are searched because itemData6s is in order of arrival and so can't tell which
    // mark belongs to the cell.
    for (int32_t n = 1; n <= kMaxCells; ++n) {
        auto mount = table->Exist(n) ? table->GetEngineElementSceneObject(n) : nullptr;
        auto cell = mount ? mount->GetComponentInChildren<ItemData6>(true) : nullptr;
        if (!cell || cell->Response() != entry) continue;
        auto at = std::find(_selectData.begin(), _selectData.end(), entry);
        // Added only when absent, so a single erase is enough to deselect.
        if (select && at == _selectData.end()) _selectData.push_back(entry);
        if (!select && at != _selectData.end()) _selectData.erase(at);
        if (table->Exist(n + kMarkOffset)) Ext::SetVisiable(*table, n + kMarkOffset, select);
        return true;
    }
    return false;
}

// ---- the panel

engine::Ref<GodheadBagPanel> GodheadBagPanel::_instance;
// An unset key or type differs from 0: CurrentKey and CurrentType report 0 for both, but
// BagMenuChoice does nothing while either is unset.
std::optional<int32_t> GodheadBagPanel::cKey, GodheadBagPanel::cType, GodheadBagPanel::currentPart,
    GodheadBagPanel::currentGeneral;
std::vector<int32_t> GodheadBagPanel::filtrateList;
bool GodheadBagPanel::isRecyclePanel = false, GodheadBagPanel::isOnEquipPanel = false,
     GodheadBagPanel::isOpertaing = false;

void GodheadBagPanel::_OnAwake() {
    auto table = RefData();
    if (table && table->IsThat<int32_t>(kLineCount))
        LINE_COUNT =
            std::clamp(table->GetElement<int32_t>(kLineCount), 1, GodheadBagItem::kMaxCells);
    QXRefBehaviour::_OnAwake();
    buildMenu();
    _instance = engine::Ref<GodheadBagPanel>(this);
    // Applies a choice stored before the panel existed. BagMenuChoice works through _instance and
    // menuItems, so both are set up first.
    if (cKey && cType) BagMenuChoice(Press::Toggle);
}

// The filters are static and would outlive the panel, so they are reset here and must be set again
// for the next one. _instance is cleared only if it still points to this panel.
void GodheadBagPanel::_OnDestroy() {
    filtrateList.clear();
    cKey.reset();
    cType.reset();
    currentPart.reset();
    currentGeneral.reset();
    isRecyclePanel = isOnEquipPanel = isOpertaing = false;
    if (_instance.Get() == this) _instance = nullptr;
    QXRefBehaviour::_OnDestroy();
}

void GodheadBagPanel::buildMenu() {
    auto table = RefData();
    auto texts = ConstDict::Instance().GetStringDict(kMenuTexts);
    if (!table || !texts || !table->Exist(kMenu) || !table->Exist(kButton)) return;
    struct Key {
        int32_t id;
        std::string label;
    };
    std::vector<Key> keys;
    for (const auto& [id, label] : *texts) keys.push_back({id, label});
    engine::Ref<GodheadBagPanel> self(this);
    using Set = QXRefList::SetMethod<EmptyItem, Key>;
    Ext::UpdateListRef<EmptyItem, Key>(*table, kMenu, kButton, menuItems, keys,
                                       Set([self](engine::Ref<EmptyItem> button, const Key& k) {
                                           if (!button) return;
                                           button->Index = k.id;
                                           button->SetButtonText(k.label);
                                           const int32_t id = k.id;
                                           button->SetAction(Callback<void()>([self, id] {
                                               if (!self) return;
                                               // Stored so that a later refresh presses this same
                                               // button again.
                                               cKey = id;
                                               self->BuildBagItems(id);
                                           }));
                                       }),
                                       nullptr, nullptr, true);
}

// Presses the button whose Index equals the stored key; if no button has it, the rows stay as they
// are. The menu is hidden on the recycle page, but its buttons are still used to start the fill.
void GodheadBagPanel::BagMenuChoice(Press press) {
    auto panel = _instance;
    if (!panel || !cType || !cKey) return;
    if (auto table = panel->RefData(); table && table->Exist(kMenu))
        Ext::SetVisiable(*table, kMenu, !isRecyclePanel);
    for (auto& button : panel->menuItems) {
        if (!button || button->Index != *cKey) continue;
        if (press == Press::Toggle)
            button->OnToggleClick();
        else
            button->OnFunction();
        return;
    }
}

// Setting the same key again still presses the button. Without a panel the key just waits for
// _OnAwake.
void GodheadBagPanel::SetCurrentKey(int32_t key) {
    if (!cKey || *cKey != key) cKey = key;
    if (_instance) BagMenuChoice(Press::Toggle);
}

void GodheadBagPanel::SetCurrentType(int32_t type) {
    if (!cType || *cType != type) cType = type;
    if (_instance) BagMenuChoice(Press::Toggle);
}

// Refreshes at once, while SetGeneralFiltrate only stores its value; set the general first and one
// refresh covers both.
void GodheadBagPanel::SetPartFiltrate(std::optional<int32_t> part) {
    currentPart = part;
    RefreshDisplay();
}

// Changes the filters without refreshing the rows. If an operation is marked as running, a hint is
// shown and the mark is dropped, but the switch still goes ahead.
void GodheadBagPanel::SetFiltrateType(int32_t mappingId) {
    auto& dict = ConstDict::Instance();
    isRecyclePanel = mappingId == dict.GetI32(kRecyclePage, 0);
    isOnEquipPanel = mappingId == dict.GetI32(kEquipPage, 0);
    if (isOpertaing) {
        DialogMgr::Instance().AddHint(dict.Get(kBusyHint), 0, 0, true, 2, 0);
        isOpertaing = false;
    }
    // Cleared first, so a page with no states text keeps entries of all states rather than the
    // last page's selection.
    filtrateList.clear();
    if (const auto* states = dict.GetStringDictValue(kStates, mappingId);
        states && !states->empty())
        filtrateList = godheadbag::IntList(*states);
}

// Holds only the cells that have already arrived, row by row.
std::vector<engine::Ref<ItemData6>> GodheadBagPanel::GetItemData6s() {
    std::vector<engine::Ref<ItemData6>> out;
    if (!_instance) return out;
    for (auto& row : _instance->bagItems)
        if (row)
            for (auto& cell : row->GetItemDatas()) out.push_back(cell);
    return out;
}

void GodheadBagPanel::SelectItem(const GodheadEntry& resp) {
    if (!_instance || !resp) return;
    for (auto& row : _instance->bagItems) {
        if (!row) continue;
        const auto& cells = row->GetItemDatas();
        // Compares the shared pointer, not the instance id, so `resp` must be the very object the
        // cell was given.
        const bool shows = std::any_of(cells.begin(), cells.end(),
                                       [&](const auto& c) { return c && c->Response() == resp; });
        if (shows) {
            row->SelectItem(resp->get_Instance_id(), true);
            return;
        }
    }
}

void GodheadBagPanel::RefreshDisplay() {
    if (_instance) BagMenuChoice(Press::Click);
}

void GodheadBagPanel::BuildBagItems(int32_t key) {
    if (!cType) return;
    EntryList list;
    // `list` is a local captured by reference, so the answer has to come before Dispatch returns.
    GameEventManager::Instance().Dispatch(
        GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
        std::make_shared<InputEventParam>(
            std::vector<std::any>{*cType, isRecyclePanel ? int32_t{kAllSoldiers} : key}),
        [&list](const OutPtr& out) {
            if (!out || out->param.empty()) return;
            // The pointer form of any_cast gives null for another type instead of throwing; `list`
            // then stays null and the old rows remain. An empty list, by contrast, goes on and
            // shows empty rows.
            if (const auto* got = std::any_cast<EntryList>(&out->param[0])) list = *got;
        });
    if (!list) return;
    godheadbag::Filter filter{filtrateList, currentPart, currentGeneral, isOnEquipPanel};
    FillBagItemData(godheadbag::Keep(*list, filter));
}

void GodheadBagPanel::FillBagItemData(std::vector<GodheadEntry> itemDatas) {
    cellLine = godheadbag::Rows(std::move(itemDatas), LINE_COUNT);
    // Selections are dropped before the rows are bound again, since Init would otherwise mark any
    // chosen entry that turns up in the same row.
    for (auto& row : bagItems)
        if (row) {
            row->ClearSelectItems();
            row->UnSelectItem();
        }
    auto table = RefData();
    if (!table || !table->Exist(kRows) || !table->Exist(kRowTemplate)) return;
    const int32_t lines = LINE_COUNT;
    using Set = QXRefList::SetMethod<GodheadBagItem, CellData>;
    QXRefList::UpdateWrapListRef<GodheadBagItem, CellData>(
        *this, kRows, kRowTemplate, kRowViews, bagItems, cellLine,
        Set([lines](engine::Ref<GodheadBagItem> row, const CellData& d) {
            if (row) row->Init(d, lines);
        }));
}

void RegisterGodheadBag() {
    engine::ComponentTypes::RegisterOnce<GodheadBagPanel>("GodheadBagPanel");
    engine::ComponentTypes::RegisterOnce<GodheadBagItem>("GodheadBagItem");
}

}  // namespace qx::features::generals
