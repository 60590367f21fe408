/*
 * Shows the player's bag as tabs over one flat list of entries, drawn through a small set of
 * reused rows. Choosing a tab rebuilds the list from the bag manager and from equipment fetched by
 * event, sorts it, rewinds the scroll and binds the rows; the wrap list then asks for further rows
 * while scrolling. Changes reported by the bag managers patch the list and the shown cell, whereas
 * equipment events rebuild the tab. Touching an entry runs its command or opens a detail, popup or
 * artifact scene, and sales go out singly or through a timed queue.
 */
#include "features/shop/bag/PlayerPackageViewer.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "app/QXUserInfo.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "data/ConstDict.h"
#include "dispatch/StepTargets.h"
#include "engine/ComponentTypes.h"
#include "features/shop/bag/PropSelectView.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/bag/PlayerWeaponBagMgr.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/EquipScreenSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/ShopSeams.h"
#include "ui/toolkit/ItemDetail.h"
#include "ui/toolkit/ItemRecycle.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataBaseExtension;

// The instance id of a bag or weapon-bag entry; none for equipment.
std::optional<int32_t> InstanceOf(const Entry& e) {
    // A null entry fails both casts and gives none as well. An empty optional never equals a
    // number, so such entries are passed over by the searches in UpdateEntry and RemoveEntry.
    if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e)) return bag->get_InstanceID();
    if (auto w = std::dynamic_pointer_cast<msg::WeaponBagResponse>(e)) return w->get_Instance_id();
    return std::nullopt;
}

// The -1 for a null entry or a missing detail matches none of the types tested by
// IsCharaterBagProp and IsCharaterWeapon, so OnSelection sends such an entry on to the ordinary
// popup.
int32_t DetailType(const ArmsEntry& e) {
    return e && e->get_Detail() ? e->get_Detail()->get_Type() : -1;
}

bool IsOneOf(int32_t v, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// A cell that shows something.
bool Shown(const engine::Ref<ItemData6>& cell) {
    return cell && cell->gameObject().activeSelf() && cell->Response();
}
}  // namespace

// One flag for the class, not one per screen. While it is true, _OnStart does not press the
// default tab; _OnDestroy clears it so that it does not carry over to a screen opened afterwards.
bool PlayerPackageViewer::_passToggle = false;

// ---- orders

void bagorder::SortGeneral(std::vector<Entry>& items) {
    // (not usable, item id, place): usable first, then by item id, ties in their order. The three
    // are packed into one number (1, 32 and 31 bits), so the sort compares integers.
    constexpr size_t kMaxPlaces = size_t{1} << 31;
    // Equipment keeps usable false and so sorts behind the usable bag items. A weapon-bag entry or
    // a null one matches neither cast and keeps item id 0.
    const auto keyOf = [](const thrift::Record* record) {
        bool usable = false;
        int32_t itemId = 0;
        // The exact type first: the casts cost more than the comparisons.
        const auto* bag = record && typeid(*record) == typeid(msg::QX8_BagResponse)
                              ? static_cast<const msg::QX8_BagResponse*>(record)
                              : dynamic_cast<const msg::QX8_BagResponse*>(record);
        if (bag) {
            usable = bag->get_ItemDetail() && bag->get_ItemDetail()->get_IsCanUse();
            itemId = bag->get_ItemId();
        } else if (const auto* arms = dynamic_cast<const msg::QX8_WuQiBagResponse*>(record)) {
            itemId = arms->get_Wuqi_id();
        }
        // Negated because false sorts before true: a usable entry yields false and comes first.
        return std::pair<bool, int32_t>(!usable, itemId);
    };
    std::vector<Entry> sorted;
    sorted.reserve(items.size());
    // A place has to fit into 31 bits for the packing to work. A longer list takes the tuple path
    // below, which orders by the same three values.
    if (items.size() < kMaxPlaces) {
        std::vector<uint64_t> keys;
        keys.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const auto [last, itemId] = keyOf(items[i].get());
            // Flipping the top bit makes unsigned comparison follow signed order: -1 becomes
            // 0x7FFFFFFF and 0 becomes 0x80000000, so -1 still sorts below 0.
            const uint64_t id = static_cast<uint32_t>(itemId) ^ 0x80000000u;  // signed order
            // Bit 63 holds the flag, bits 31 to 62 the id and bits 0 to 30 the place, so the flag
            // outweighs any id and the id any place. The places differ, hence no two keys are
            // equal and the plain std::sort below gives the result of a stable one.
            keys.push_back((uint64_t{last} << 63) | (id << 31) | i);
        }
        std::sort(keys.begin(), keys.end());
        // The low 31 bits give back the old place. Each place occurs in one key, so no entry is
        // moved out twice.
        for (const uint64_t k : keys) sorted.push_back(std::move(items[k & (kMaxPlaces - 1)]));
    } else {
        std::vector<std::tuple<bool, int32_t, size_t>> keys;
        keys.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const auto [last, itemId] = keyOf(items[i].get());
            keys.emplace_back(last, itemId, i);
        }
        std::sort(keys.begin(), keys.end());
        for (const auto& k : keys) sorted.push_back(std::move(items[std::get<2>(k)]));
    }
    items.swap(sorted);
}

// Higher level first, then higher trait. An entry that is not equipment or has no detail counts as
// level 0 and trait 0. Two equal entries are neither before the other, as std::sort requires, and
// their mutual order is left open.
bool bagorder::Artifact(const Entry& a, const Entry& b) {
    auto da = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(a);
    auto db = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(b);
    const auto* x = da && da->get_Detail() ? da->get_Detail().get() : nullptr;
    const auto* y = db && db->get_Detail() ? db->get_Detail().get() : nullptr;
    const int32_t lx = x ? x->get_Level() : 0, ly = y ? y->get_Level() : 0;
    if (lx != ly) return lx > ly;
    const int32_t tx = x ? x->get_Trait() : 0, ty = y ? y->get_Trait() : 0;
    return tx > ty;
}

// Rounds up, so a partly filled row counts: COLUMNS entries take 1 row, COLUMNS + 1 take 2, and an
// empty list takes 0.
int32_t bagorder::Rows(size_t n) {
    return static_cast<int32_t>(n / PlayerPackageViewer::COLUMNS +
                                (n % PlayerPackageViewer::COLUMNS != 0 ? 1 : 0));
}

// Rows are numbered downwards from 0, so the last of 5 rows is -4. One row would give 0, the same
// as the upper bound, and gets -1 instead. Two rows give -1 as well; at that value
// onInitializeItem binds nothing and the rows rely on the direct binds in initList.
int32_t bagorder::LowerBound(int32_t rows) { return rows == 1 ? -1 : 1 - rows; }

// ---- life cycle

void PlayerPackageViewer::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // The resting positions of the rows, and further down that of the panel, are remembered here
    // before any scrolling moves them; reposition puts them back whenever a tab is rebuilt.
    cacheWrapChildPosition.clear();
    for (int r = 0; r < WrapCount; ++r) {
        auto row = table->GetEngineElement<ItemCellList>(FirstRow + r);
        rows_[static_cast<size_t>(r)] = row;
        if (!row) continue;
        row->MParent = engine::Ref<IPackageViewer>(this);
        cacheWrapChildPosition.push_back(row->transform().localPosition());
    }
    mWrap = table->GetEngineElement<widgets::WrapList>(Wrap);
    mPanel = table->GetEngineElement<widgets::Panel>(Panel);
    if (mPanel) cachePanelPosition = mPanel->transform().localPosition();
    // The three equipment events share one handler that rebuilds the tab. InstanceOf yields no id
    // for equipment, so its cells cannot be found and patched one by one as bag items are.
    const auto bind = [this](GameEventListen& listen, int32_t id) {
        listen.Set(id, GameEventHandler(Token(), [this](const InputPtr&) -> OutPtr {
                       OnEquipEvent();
                       return nullptr;
                   }));
    };
    bind(addEquip_, GameEventConst::ADD_EQUIP);
    bind(updateEquip_, GameEventConst::UPDATE_EQUIP);
    bind(removeEquip_, GameEventConst::REMOVE_EQUIP);
}

void PlayerPackageViewer::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // The viewer is a listener twice over, once for bag entries and once for weapon entries; the
    // casts pick the base that fits each manager. listening_ then tells _OnDestroy that there is
    // something to unregister, which is not so if _OnStart never ran.
    PlayerBagMgr::Instance().Regist(static_cast<IPackageUpdateListener<BagEntry>*>(this), true);
    PlayerWeaponBagMgr::Instance().Regist(static_cast<IPackageUpdateListener<WeaponEntry>*>(this),
                                          true);
    listening_ = true;
    if (_passToggle) return;
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(DefaultTab))
        trigger->HandleTriggers(true, true);
}

void PlayerPackageViewer::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    // Catches up on equipment events, which OnEquipEvent ignores while the screen is hidden. While
    // the tab type is 0 this does nothing.
    InitPackage();
}

void PlayerPackageViewer::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    // With All already chosen, SetPackageType(All) would return at its first test and redraw
    // nothing, so the scroll and the rows are reset directly, from the items already gathered.
    // From any other tab the default tab's trigger is fired instead.
    if (mCurrentPackageType == All) {
        reposition();
        initList();
        return;
    }
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(DefaultTab))
        trigger->HandleTriggers(true, true);
}

// Hiding stops the sale's routine; without this a later sell-all would wait on it for ever.
void PlayerPackageViewer::_OnDisable() {
    QXSceneViewerNoneResponse::_OnDisable();
    // Sales not yet sent are dropped here, not resumed when the screen is shown again.
    sellQueue_.clear();
    selling_ = false;
}

void PlayerPackageViewer::_OnDestroy() {
    _passToggle = false;
    addEquip_.Reset();
    updateEquip_.Reset();
    removeEquip_.Reset();
    if (listening_) {
        // HasInstance is asked first because a manager may already be gone when the screen is torn
        // down; Instance is then not called at all.
        if (PlayerBagMgr::HasInstance())
            PlayerBagMgr::Instance().Unregist(static_cast<IPackageUpdateListener<BagEntry>*>(this));
        if (PlayerWeaponBagMgr::HasInstance())
            PlayerWeaponBagMgr::Instance().Unregist(
                static_cast<IPackageUpdateListener<WeaponEntry>*>(this));
        listening_ = false;
    }
    QXSceneViewerNoneResponse::_OnDestroy();
}

// ---- tabs

void PlayerPackageViewer::SetPackageType(int32_t packageType) {
    // Choosing the current tab again changes nothing and keeps the scroll position. The new type
    // is stored before InitPackage runs, since that method takes no argument and reads the member.
    if (packageType == mCurrentPackageType) return;
    mCurrentPackageType = packageType;
    InitPackage();
    ShowRows();
}

void PlayerPackageViewer::HandleGotoExtraEvent(int32_t extraId) {
    auto table = RefData();
    // An id that the scene's table does not hold is ignored, and the current tab stays as it is.
    if (!table || !table->Exist(extraId)) return;
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(extraId))
        trigger->HandleTriggers(true, true);
}

void PlayerPackageViewer::ShowRows() {
    auto table = RefData();
    if (!table) return;
    for (int r = 0; r < WrapCount; ++r) Ext::SetVisiable(*table, FirstRow + r, true);
}

// InitPackage passes pClipV for the tabs without a strip (All, Goods, Materials) and pClipV1 for
// those that show one of the strips 100 to 104.
void PlayerPackageViewer::SetClip(const ClipRect& clip) {
    if (!mPanel) return;
    mPanel->clipCenter = clip.center;
    mPanel->clipSize = clip.size;
}

// Asks for one kind of equipment by event and appends the non-null entries to items. The callback
// writes to a local variable that is read right after Dispatch, so the answer has to arrive within
// that call; a later one would find the variable gone.
void PlayerPackageViewer::AddEquipKind(int32_t kind) {
    EquipBagList list;
    GameEventManager::Instance().Dispatch(
        GameEventConst::OPEN_EQUIP_BAG,
        std::make_shared<InputEventParam>(
            std::vector<std::any>{static_cast<int8_t>(EquipBagTab::Decompose), kind}),
        [&list](const OutPtr& out) {
            // The list is the second parameter of the answer, hence the size test. The pointer
            // form of any_cast gives null for a value of another type instead of throwing, so an
            // unexpected answer adds nothing.
            if (!out || out->param.size() < 2) return;
            if (const auto* got = std::any_cast<EquipBagList>(&out->param[1])) list = *got;
        });
    if (!list) return;
    for (const auto& e : *list)
        if (e) items.push_back(e);
}

// The type is worked out from the cost itself, in the same way for adding and removing, so that a
// cost is taken away under the type it was added with. Without a QXUIBackground behind the screen
// nothing is shown.
void PlayerPackageViewer::ShowCosts(bool add) {
    auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get());
    for (const auto& cost : costList) {
        if (!cost || !frame) continue;
        const auto type = cost->get_ItemDetail() ? QXUIBackground::AttributeType::BagItem
                                                 : QXUIBackground::AttributeType::PlayerAttribute;
        if (add)
            frame->AddRightAttribute(type, cost);
        else
            frame->RemoveRightAttribute(type, cost);
    }
}

// Clears what the former tab left behind, gathers the new entries, sorts them, rewinds the scroll
// and only then binds the rows. The sort has to come before initList, because rows take their
// entries by place in items.
void PlayerPackageViewer::InitPackage() {
    if (mCurrentPackageType == 0) return;
    auto table = RefData();
    if (!table) return;
    items.clear();
    for (int32_t id = FirstStrip; id <= LastStrip; ++id)
        if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
    // The costs are taken off the frame by means of costList, so the list may be emptied only
    // after ShowCosts(false) has walked it. The Parts tab is the one that sets hasCostList.
    if (hasCostList) {
        ShowCosts(false);
        costList.clear();
        hasCostList = false;
    }
    const auto bagWhere = [this](auto pred) {
        for (const auto& [k, e] : PlayerBagMgr::Instance().ValueCollection())
            if (e && pred(*e)) items.push_back(e);
    };
    const auto strip = [&](int32_t id) {
        if (table->Exist(id)) Ext::SetVisiable(*table, id, true);
    };
    bool general = true;
    switch (mCurrentPackageType) {
        case All:
            SetClip(pClipV);
            bagWhere([](const msg::QX8_BagResponse&) { return true; });
            // These are the kinds of the five equipment tabs below put together. Their order here
            // matters only for ties, since SortGeneral orders the whole list afterwards.
            for (int32_t kind : {0, 1, 2, 3, 4, 5, 100, 101}) AddEquipKind(kind);
            break;
        // An entry without its detail belongs to no goods kind.
        case Goods:
        case Materials: {
            SetClip(pClipV);
            const int8_t kind = mCurrentPackageType == Goods ? 0 : 1;
            bagWhere([kind](const msg::QX8_BagResponse& e) {
                return e.get_ItemDetail() && e.get_ItemDetail()->get_GoodsType() == kind;
            });
            break;
        }
        case Equipment:
            SetClip(pClipV1);
            AddEquipKind(0);
            AddEquipKind(1);
            strip(100);
            break;
        case Gems:
            SetClip(pClipV1);
            AddEquipKind(2);
            strip(101);
            break;
        case Parts: {
            SetClip(pClipV1);
            // The config key joins the scene id and the tab type as decimal digits: in scene 97101
            // a tab type of 7 would give 9710107. This holds for types below 100.
            costList = Utils::GetCostConfig(SceneId * 100 + Parts);
            hasCostList = true;
            ShowCosts(true);
            const size_t first = items.size();
            AddEquipKind(3);
            // Lowest trait first, a missing detail counting as 0. SortGeneral still runs after
            // this and orders by item id, but it keeps ties in place, so in the rows the trait
            // decides among parts with the same id.
            std::stable_sort(
                items.begin() + static_cast<std::ptrdiff_t>(first), items.end(),
                [](const Entry& a, const Entry& b) {
                    auto x = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(a);
                    auto y = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(b);
                    const int tx = x && x->get_Detail() ? x->get_Detail()->get_Trait() : 0;
                    const int ty = y && y->get_Detail() ? y->get_Detail()->get_Trait() : 0;
                    return tx < ty;
                });
            strip(102);
            // Refills a recycle view opened through OnFunction. It is handed the list at this
            // point, ordered by trait alone, before SortGeneral runs.
            if (rv) {
                rv->Reset();
                rv->InitData(items);
            }
            break;
        }
        case Fragments:
            SetClip(pClipV1);
            AddEquipKind(4);
            AddEquipKind(5);
            strip(103);
            break;
        case Artifacts: {
            SetClip(pClipV1);
            AddEquipKind(100);
            AddEquipKind(101);
            std::sort(items.begin(), items.end(), bagorder::Artifact);
            // Keeps the order by level and trait just made; SortGeneral would replace it with one
            // by item id.
            general = false;
            strip(104);
            break;
        }
        // An unknown type gathers nothing but still reaches the two calls at the end, which hide
        // the rows of the former tab.
        default:
            general = false;
            break;
    }
    if (general && !items.empty()) bagorder::SortGeneral(items);
    reposition();
    initList();
}

// ---- rows

engine::Ref<ItemCellList> PlayerPackageViewer::Row(int r) const {
    // Uses the row cached in _OnAwake and asks the table only where that slot is empty or r is out
    // of range. The result can be an empty reference, so callers have to test it.
    if (r >= 0 && r < WrapCount)
        if (const auto& row = rows_[static_cast<size_t>(r)]) return row;
    auto table = const_cast<PlayerPackageViewer*>(this)->RefData();
    if (!table) return {};
    return table->ProbeEngineElement<ItemCellList>(FirstRow + r);
}

void PlayerPackageViewer::SetBounds() {
    // Needed whenever items grows, as onInitializeItem ignores rows at or beyond mRealRows. The
    // upper bound stays 0 because the first row is number 0 and later ones are negative.
    mRealRows = bagorder::Rows(items.size());
    if (!mWrap) return;
    mWrap->minIndex = bagorder::LowerBound(mRealRows);
    mWrap->maxIndex = 0;
}

void PlayerPackageViewer::initList() {
    // Every row ends either bound to its entries or hidden; a row is not hidden first, which
    // would switch its shown cells off and on again.
    listing_ = true;
    rowData_.clear();
    // Records which rows receive data during this pass, whether from the wrap list's callback or
    // from bind; the closing loop hides the others.
    bound_.fill(false);
    const auto bind = [this](int r) {
        if (auto row = Row(r)) {
            row->SetData(GetRowData(r));
            bound_[static_cast<size_t>(r)] = true;
        }
    };
    // The bounds and the callback are in place before SortAlphabetically, so that a call the wrap
    // list makes back into onInitializeItem meets the new values and not those of the former tab.
    SetBounds();
    if (mWrap) {
        // The wrap list holds on to this handler after initList returns, so it carries a checked
        // reference and does nothing once the viewer is gone.
        engine::Ref<PlayerPackageViewer> self(this);
        mWrap->onInitializeItem = [self](engine::GameObject& row, int wrapIndex, int realIndex) {
            if (self) self->onInitializeItem(row, wrapIndex, realIndex);
        };
        mWrap->SortAlphabetically();
    }
    // Binds the full rows first and then the partly filled last one: COLUMNS + 1 entries bind rows
    // 0 and 1. No more than WrapCount rows are bound here; entries beyond them appear when
    // scrolling brings a row round through onInitializeItem.
    const size_t full = items.size() / COLUMNS;
    int r = 0;
    for (; r < static_cast<int>(full) && r < WrapCount; ++r) bind(r);
    if (r < WrapCount && static_cast<size_t>(r) * COLUMNS < items.size()) bind(r);
    // A row whose cells are still on their way ignores binds: it stays hidden until they come.
    for (int i = 0; i < WrapCount; ++i)
        if (auto row = Row(i); row && (!bound_[static_cast<size_t>(i)] || row->isLoading))
            row->Hide();
    // Ends the reuse of row lists. Live updates change items from here on, and a list kept in
    // rowData_ would show the old entries.
    listing_ = false;
    rowData_.clear();
    ShowSellAll();
}

// Cuts one row's entries out of items; a row past the end gives an empty list, not null. During
// initList the same row may be asked for by the wrap list and again by bind, and the second
// request then gets the very list built for the first. At other times each call builds a new one.
ItemCellList::RecordsPtr PlayerPackageViewer::GetRowData(int32_t realIndex) {
    const auto k = static_cast<size_t>(realIndex);
    if (listing_ && k < rowData_.size() && rowData_[k]) return rowData_[k];
    auto out = std::make_shared<ItemCellList::Records>();
    const size_t from = k * COLUMNS;
    for (size_t i = from; i < items.size() && i < from + COLUMNS; ++i) out->push_back(items[i]);
    if (listing_) {
        if (rowData_.size() <= k) rowData_.resize(k + 1);
        rowData_[k] = out;
    }
    return out;
}

void PlayerPackageViewer::onInitializeItem(engine::GameObject& rowObject, int, int realIndex) {
    // The wrap list numbers rows downwards, so -3 means the fourth row, which is row 3 of items.
    // Rows past the last one are left alone, and so is everything while minIndex is -1.
    const int32_t k = std::abs(realIndex);
    if (k >= mRealRows || !mWrap || mWrap->minIndex == -1) return;
    // One of the screen's own rows as a rule; another object is asked for its row.
    size_t at = rows_.size();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] && &rows_[i]->gameObject() == &rowObject) at = i;
    auto row = at < rows_.size() ? rows_[at] : rowObject.GetComponent<ItemCellList>();
    if (row) {
        row->SetData(GetRowData(k));
        // Without this mark the last loop of initList would hide a row that the wrap list has just
        // filled.
        if (listing_ && at < rows_.size()) bound_[at] = true;
    }
    checkItemsPosition();
}

// Two rows at the same spot would draw over each other, so the one in the later slot is switched
// off. The positions are read once up front and then compared pair by pair; missing rows are
// skipped.
void PlayerPackageViewer::checkItemsPosition() {
    std::array<engine::Ref<ItemCellList>, WrapCount> rows;
    std::array<engine::Vector3, WrapCount> at{};
    for (int i = 0; i < WrapCount; ++i) {
        rows[static_cast<size_t>(i)] = Row(i);
        if (rows[static_cast<size_t>(i)])
            at[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)]->transform().localPosition();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        for (size_t j = i + 1; j < rows.size(); ++j) {
            if (!rows[j]) continue;
            const auto d = at[i] - at[j];
            // The squared distance is compared, so 1e-10 stands for rows less than 0.00001 apart.
            if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) rows[j]->gameObject().SetActive(false);
        }
    }
}

void PlayerPackageViewer::reposition() {
    // A spring still running would go on pulling the panel towards its old target, so it is
    // stopped before the position is set. The clip offset goes back to zero along with the
    // position, which puts the view at the top of the list.
    if (mPanel) {
        if (auto spring = widgets::SpringPanel::Running(mPanel->gameObject()))
            spring->set_enabled(false);
        mPanel->transform().set_localPosition(cachePanelPosition);
        mPanel->clipOffset = engine::Vector2(0, 0);
    }
    for (int r = 0; r < WrapCount && r < static_cast<int>(cacheWrapChildPosition.size()); ++r)
        if (auto row = Row(r)) row->transform().set_localPosition(cacheWrapChildPosition[r]);
}

// ---- combinations

const std::vector<BagEntry>& PlayerPackageViewer::GetAllQX8_BagResponse() {
    // The result is a member that the next call overwrites, so use it before calling again. It
    // covers the bag items of the current tab, not the whole bag.
    tempList.clear();
    for (const auto& e : items)
        if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e)) tempList.push_back(bag);
    return tempList;
}

bool PlayerPackageViewer::CheckCombineMap(const BagEntry& bagItem) {
    if (!bagItem || !bagItem->get_CombineMap()) return false;
    return packageviewer::CheckCombineMap(bagItem, GetAllQX8_BagResponse());
}

// Marks the shown ingredients of a combination as usable or not, all alike. Example: the map asks
// for 3 of item 10 and 1 of item 11, and the tab holds 2 and 1. Both entries are found, but 2 is
// less than 3, so both cells are marked not usable. A missing ingredient has the same effect on
// those that are there.
void PlayerPackageViewer::CheckCombineMapChange(const BagEntry& bagItem) {
    if (!bagItem || !bagItem->get_CombineMap()) return;
    const auto& bag = GetAllQX8_BagResponse();
    std::vector<BagEntry> found;
    bool satisfied = true;
    for (const auto& [itemId, count] : *bagItem->get_CombineMap()) {
        auto it = std::find_if(bag.begin(), bag.end(),
                               [id = itemId](const BagEntry& e) { return e->get_ItemId() == id; });
        if (it == bag.end()) {
            satisfied = false;
            continue;
        }
        found.push_back(*it);
        if ((*it)->get_Nums() < count) satisfied = false;
    }
    for (int r = 0; r < WrapCount; ++r) {
        auto row = Row(r);
        if (!row) continue;
        for (const auto& cell : row->Datas()) {
            if (!Shown(cell)) continue;
            // Compares record pointers, not ids. This works because rows are filled with the same
            // shared records that items holds, and UpdateEntry puts a new record into both places.
            if (std::find(found.begin(), found.end(), cell->Response()) != found.end())
                cell->SetIsCanUse(satisfied);
        }
    }
}

// The tab counts as well as the type: equipment of type 1 or 4 opens the bag item detail only from
// the Equipment or Fragments tab, and touched under All it opens the ordinary popup.
// IsCharaterWeapon below ties types 100 and 101 to the Artifacts tab in the same way.
bool PlayerPackageViewer::IsCharaterBagProp(const ArmsEntry& entry) const {
    return IsOneOf(DetailType(entry), {1, 4}) &&
           IsOneOf(mCurrentPackageType, {Equipment, Fragments});
}

bool PlayerPackageViewer::IsCharaterWeapon(const ArmsEntry& entry) const {
    return IsOneOf(DetailType(entry), {100, 101}) && mCurrentPackageType == Artifacts;
}

// ---- live updates

bool PlayerPackageViewer::ApplyUpdate(int32_t key, const Entry& item, EUpdateType updateType) {
    // Returns whether the update was of a known type. The sell-all button is judged after the list
    // has changed, because ShowSellAll reads items.
    switch (updateType) {
        case EUpdateType::Update:
            UpdateEntry(key, item);
            ShowSellAll();
            return true;
        case EUpdateType::Remove:
            RemoveEntry(key);
            ShowSellAll();
            return true;
        case EUpdateType::Add:
            AddEntry(item);
            ShowSellAll();
            return true;
        default:
            return false;
    }
}

void PlayerPackageViewer::UpdateItem(const BagEntry& item, const int32_t& key, const int32_t&,
                                     EUpdateType updateType) {
    // The combination marks are worked out last, from the list as it stands after the change. A
    // null item, or one without a combine map, ends that check at once.
    if (ApplyUpdate(key, item, updateType)) CheckCombineMapChange(item);
}

void PlayerPackageViewer::UpdateItem(const WeaponEntry& item, const int32_t& key, const int32_t&,
                                     EUpdateType updateType) {
    ApplyUpdate(key, item, updateType);
}

void PlayerPackageViewer::UpdateEntry(int32_t instanceId, const Entry& record) {
    // The list is changed even when the entry is not on screen, since a row scrolled in later
    // takes its records from items. The loop below then renews the one cell that shows the entry
    // now, if there is one.
    for (auto& e : items)
        if (InstanceOf(e) == instanceId) {
            e = record;
            break;
        }
    for (int r = 0; r < WrapCount; ++r) {
        auto row = Row(r);
        if (!row) continue;
        for (const auto& cell : row->Datas()) {
            if (!Shown(cell) || InstanceOf(cell->Response()) != instanceId) continue;
            cell->SetResponse(record);
            return;
        }
    }
}

void PlayerPackageViewer::RemoveEntry(int32_t instanceId) {
    // Erasing moves the later entries forward by one place, while on screen just the one cell is
    // hidden. The rows pick up the shifted places the next time they are bound.
    auto it = std::find_if(items.begin(), items.end(),
                           [instanceId](const Entry& e) { return InstanceOf(e) == instanceId; });
    if (it != items.end()) items.erase(it);
    for (int r = 0; r < WrapCount; ++r) {
        auto row = Row(r);
        if (!row) continue;
        const auto& cells = row->Datas();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!Shown(cells[i]) || InstanceOf(cells[i]->Response()) != instanceId) continue;
            row->HideCell(static_cast<int32_t>(i));
            return;
        }
    }
}

void PlayerPackageViewer::AddEntry(const Entry& record) {
    if (!record) return;
    if (std::dynamic_pointer_cast<msg::WeaponBagResponse>(record)) {
        if (!IsOneOf(mCurrentPackageType, {All, Weapons})) return;
    } else if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record)) {
        if (std::find(filterAddPage.begin(), filterAddPage.end(), mCurrentPackageType) !=
            filterAddPage.end())
            return;
        if (mCurrentPackageType == Goods || mCurrentPackageType == Materials) {
            // The same test as in InitPackage for these two tabs. The two have to change together,
            // or an added item would vanish or appear at the next rebuild.
            const int8_t kind = mCurrentPackageType == Goods ? 0 : 1;
            if (!bag->get_ItemDetail() || bag->get_ItemDetail()->get_GoodsType() != kind) return;
        }
    } else {
        // Equipment and null details aside, other record types are not added singly; new equipment
        // reaches the screen through ADD_EQUIP, which rebuilds the tab.
        return;
    }
    // The entry goes to the end, unsorted, and finds its proper place at the next InitPackage. The
    // bounds follow because it may have begun a new row. The first row whose AddData returns true
    // ends the search.
    items.push_back(record);
    SetBounds();
    for (int r = 0; r < WrapCount; ++r)
        if (auto row = Row(r); row && row->AddData(record)) return;
}

void PlayerPackageViewer::OnEquipEvent() {
    // A hidden screen skips the rebuild; _OnEable makes up for it when the screen is shown again.
    if (gameObject().activeInHierarchy()) InitPackage();
}

// ---- touching an entry

void PlayerPackageViewer::OnSelection(std::shared_ptr<thrift::Record> record) {
    // A bag item with a command runs it, and equipment goes by type and tab. All the rest ends in
    // the popup: bag items without a command, equipment touched on other tabs, and weapon-bag
    // entries, which match neither cast.
    if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record)) {
        const auto& detail = bag->get_ItemDetail();
        const auto cmd = detail ? detail->get_CmdGoTo().value_or(std::string()) : std::string();
        // The text "0" counts as no command, just as an empty one does.
        if (!cmd.empty() && cmd != "0") {
            // Set before the jump, so that a package choice opened by the command finds out which
            // item it is for.
            PropSelectView::ItemInstanceId = bag->get_InstanceID();
            PropSelectView::ItemIndex = bag->get_Index();
            // The item's command comes from the server: a payment in it asks the player first.
            GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
            return;
        }
    } else if (auto arms = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(record)) {
        if (IsCharaterBagProp(arms)) {
            ResDetailBagItemHelper::Display(arms);
            return;
        }
        if (IsCharaterWeapon(arms)) {
            OpenArtifact(arms);
            return;
        }
    }
    OpenItemPopup(record);
}

void PlayerPackageViewer::OpenGemCombine() {
    // The equipment bag's manager answers with the gem stacks in bag order.
    GameEventManager::Instance().Dispatch(
        GameEventConst::OPEN_COMPSE_GEM, std::make_shared<InputEventParam>(std::vector<std::any>{}),
        [](const OutPtr& out) {
            // The scene is loaded from within the answer, so the gems are known by then and travel
            // along by value until loading ends. An answer without a gem list still opens the
            // scene, but Init is not called.
            IGemCombineScreen::Gems gems;
            if (out && !out->param.empty())
                if (const auto* list = std::any_cast<IGemCombineScreen::Gems>(&out->param[0]))
                    gems = *list;
            SceneMgr::Instance().LoadAsync(
                kGemCombineScene,
                [gems](const SceneMgr::Viewer& viewer) {
                    auto* screen =
                        viewer ? dynamic_cast<IGemCombineScreen*>(viewer.Get()) : nullptr;
                    if (screen && gems) screen->Init(gems);
                },
                false, false);
        });
}

void PlayerPackageViewer::OpenArtifact(const ArmsEntry& entry) {
    // The entry must not be null; OnSelection ensures this, as IsCharaterWeapon is false for null.
    // The ids are copied out because loading may end long after this method has returned.
    const int32_t instanceId = entry->get_Instance_id();
    const int32_t userId = QXUserInfo::GameUserId();
    // Type 101 needs no scene from here and just sends its request. Type 100 takes the path below,
    // where the request waits for the scene.
    if (DetailType(entry) == 101) {
        RequestFactory::SendQX8_ArtifactMakeRequest(22, 0, instanceId, userId, nullptr, 0);
        return;
    }
    SceneMgr::Instance().LoadAsync(
        kArtifactScene,
        [entry, instanceId, userId](const SceneMgr::Viewer& viewer) {
            if (!viewer) return;
            if (auto* view = dynamic_cast<dispatch::IGodheadOpertaionView*>(viewer.Get())) {
                view->Label102(true);
                view->SetTitle1(ConstDict::Instance().Get(kArtifactTitle));
                if (auto root = viewer->GetSceneObject())
                    if (auto table = root->GetComponent<QXRefData>())
                        for (int32_t button : {1, 2}) Ext::SetVisiable(*table, button, false);
                view->SetItem(entry);
            }
            // Sent after the view has been set up, and also when the viewer is of another kind,
            // but not when loading gave no viewer.
            RequestFactory::SendQX8_ArtifactMakeRequest(3, 0, instanceId, userId, nullptr, 0);
        },
        false, false);
}

void PlayerPackageViewer::OpenItemPopup(const Entry& record) {
    engine::Ref<PlayerPackageViewer> self(this);
    SceneMgr::Instance().LoadAsync<ItemViewer>(
        ItemViewer::ViewerSceneId, [self, record](const engine::Ref<ItemViewer>& popup) {
            if (!popup) return;
            // The closures below copy this reference. The popup parameter does not outlast the
            // callback, whereas the copies do, and testing them tells whether the popup is still
            // there when a button is pressed.
            const engine::Ref<ItemViewer>& keep = popup;
            popup->SetLeftButton(
                [self, record, keep](int32_t count) {
                    if (!self) return;
                    // Confirm and Onsel take no arguments and read the sale from these two
                    // members, so both are set first. A record that is no bag item leaves
                    // cacheresponse null, and Onsel then sends nothing.
                    self->cacheresponse = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record);
                    self->cachenum = count;
                    self->Confirm();
                    if (keep) keep->OnClose();
                },
                ConstDict::Instance().Get(kSellText), 0, QXUITriggerState::Normal);
            popup->SetRightButton(
                [record, keep](int32_t count) {
                    auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record);
                    if (bag) {
                        const auto& detail = bag->get_ItemDetail();
                        const std::string find =
                            detail ? detail->get_FindMap().value_or(std::string()) : std::string();
                        // A find command takes the place of using the item: the player is led
                        // there and no use request is sent.
                        if (find.empty()) {
                            // Reporting to the SDK monitor must not get in the way of the use
                            // itself: whatever it throws is swallowed, and the request below still
                            // goes out.
                            try {
                                QXGameSdkMonitor::Instance().OnUse(
                                    detail ? detail->get_GoodsName().value_or(std::string())
                                           : std::string(),
                                    count);
                            } catch (...) {
                            }
                            RequestFactory::GetPackageOperation(kUse, 0, bag->get_InstanceID(),
                                                                bag->get_Index(), count);
                        } else {
                            GotoRunner::Goto(find, GotoSource::Server, nullptr);
                        }
                    }
                    if (keep) keep->OnClose();
                },
                ConstDict::Instance().Get(kUseText), 0, QXUITriggerState::Normal);
            popup->SetResponse(record);
            if (auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record))
                popup->GeneralEquipMaterial(bag);
        });
}

// ---- selling

void PlayerPackageViewer::Confirm() {
    // The answer comes later, perhaps after the screen is gone, so the callback tests the
    // reference before it sells. What is sold on yes is whatever cacheresponse and cachenum hold
    // at that moment.
    engine::Ref<PlayerPackageViewer> self(this);
    DialogMgr::Instance().OpenDialog(ConstDict::Instance().Get(kSellConfirm),
                                     Callback<void(bool)>(Token(),
                                                          [self](bool ok) {
                                                              if (ok && self) self->Onsel();
                                                          }),
                                     false, kConfirmDialog, kConfirmPriority);
}

bool PlayerPackageViewer::OnItemOp(const Entry& record, int32_t operation, int32_t count) {
    // A pending sale is forgotten first, whatever the operation. Only operation 4 sells: a trait
    // above 1 asks the player, while a lower trait or a missing detail sells at once. The result
    // is false in every case.
    cacheresponse.reset();
    cachenum = 0;
    if (operation != 4) return false;
    cacheresponse = std::dynamic_pointer_cast<msg::QX8_BagResponse>(record);
    // Kept whole: a count narrowed to 16 bits would sell another amount than asked.
    cachenum = count;
    if (cacheresponse && cacheresponse->get_ItemDetail() &&
        cacheresponse->get_ItemDetail()->get_Trait() > 1)
        Confirm();
    else
        Onsel();
    return false;
}

void PlayerPackageViewer::Onsel() {
    if (!cacheresponse) return;
    RequestFactory::GetPackageOperation(kSell, 0, cacheresponse->get_InstanceID(),
                                        cacheresponse->get_Index(), cachenum);
}

void PlayerPackageViewer::SellAll() {
    // Takes a snapshot of the current tab's bag items. Those whose detail forbids selling are left
    // out at once; those without a detail are queued, and SellOne decides about them again when
    // their turn comes.
    sellQueue_.clear();
    for (const auto& e : items) {
        auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e);
        if (!bag) continue;
        const auto& detail = bag->get_ItemDetail();
        if (detail && !detail->get_IsCanSellNpc()) continue;
        sellQueue_.push_back({bag->get_InstanceID(), bag->get_Index(), bag->get_Nums()});
    }
    // A routine already at work carries on with the refilled queue. Starting a second one would
    // have both send sales side by side and shorten the pause between them.
    if (selling_) return;
    selling_ = true;
    StartRoutine(SellRoutine());
}

void PlayerPackageViewer::SellOne() {
    // The queue must not be empty here, which SellRoutine tests before the call. The sale is taken
    // off before any check, so an entry that is passed over cannot block the ones behind it.
    const Sale sale = sellQueue_.front();
    sellQueue_.pop_front();
    // Only what the bag still holds and may be sold: the queue is a snapshot, and an entry
    // without its detail says nothing about selling.
    const auto& held = PlayerBagMgr::Instance().ValueCollection();
    auto it = held.find(sale.instanceId);
    if (it == held.end() || !it->second) return;
    const auto& entry = it->second;
    if (!entry->get_ItemDetail() || !entry->get_ItemDetail()->get_IsCanSellNpc()) return;
    // Index and count come from the bag as it is now, not from the snapshot: a stack queued with 5
    // that has since shrunk to 3 is sold as 3.
    RequestFactory::GetPackageOperation(kSell, 0, sale.instanceId, entry->get_Index(),
                                        entry->get_Nums());
}

void PlayerPackageViewer::ShowSellAll() {
    auto table = RefData();
    if (!table) return;
    // The button is optional: a scene without it is left alone. When it is there, its state
    // depends on the whole tab, including entries that are scrolled out of view.
    auto button = table->ProbeEngineElement<QXUIEventTrigger>(SellAllButton);
    if (!button) return;
    // What SellOne would send: a bag item whose detail allows selling.
    const bool any = std::any_of(items.begin(), items.end(), [](const Entry& e) {
        auto bag = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e);
        return bag && bag->get_ItemDetail() && bag->get_ItemDetail()->get_IsCanSellNpc();
    });
    button->SetState(any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

engine::Routine PlayerPackageViewer::SellRoutine() {
    co_await engine::WaitForSeconds(kSellAllFirst);
    while (!sellQueue_.empty()) {
        // This pause comes before each sale, so the first one goes out after kSellAllFirst and
        // kSellAllNext together.
        co_await engine::WaitForSeconds(kSellAllNext);
        // Tested again because the queue can change during the pause, for instance when SellAll
        // refills it and finds nothing to sell.
        if (!sellQueue_.empty()) SellOne();
    }
    // Reached once the queue has run dry; from then on SellAll starts a new routine.
    selling_ = false;
}

// ---- buttons

void PlayerPackageViewer::OnFunction(int32_t keyCode) {
    auto& dict = ConstDict::Instance();
    const auto run = [&dict](int32_t id) {
        // Marked as coming from the config, unlike the item commands in OnSelection and the popup,
        // which are marked as coming from the server.
        GotoRunner::Goto(dict.Get(id), GotoSource::Config, nullptr);
    };
    auto& scenes = SceneMgr::Instance();
    // Codes 100, 102, 104 and 106 run a command text looked up under its own config id. The other
    // known codes open a scene, and most of those set it up once it has loaded. An unknown code
    // does nothing.
    switch (keyCode) {
        case 100:
            run(kGoto100);
            break;
        case 101:
            scenes.LoadAsync(kEquipBagScene, nullptr, false, false);
            break;
        case 103:
            OpenGemCombine();
            break;
        case 107:
        case 109: {
            // Both codes open the same equipment bag scene and differ in the decompose kind passed
            // to it; the tip is set for equipment only.
            const int32_t kind = keyCode == 107 ? kDecomposeEquipment : kDecomposeArtifact;
            scenes.LoadAsync(
                kEquipBagScene,
                [kind](const SceneMgr::Viewer& viewer) {
                    auto* bag = viewer ? dynamic_cast<IEquipBagScreen*>(viewer.Get()) : nullptr;
                    if (!bag) return;
                    bag->SetDecomposeType(kind);
                    if (kind == kDecomposeEquipment)
                        bag->SetTip(ConstDict::Instance().Get(kEquipBagTip));
                },
                false, false);
            break;
        }
        case 102:
            run(kGoto102);
            break;
        case 104:
            run(kGoto104);
            break;
        case 105: {
            engine::Ref<PlayerPackageViewer> self(this);
            scenes.LoadAsync<RecycleView>(
                kRecycleScene, [self](const engine::Ref<RecycleView>& view) {
                    // The bag may be closed while the scene loads; without it there is no list to
                    // hand over, so the view is left as it was loaded.
                    if (!view || !self) return;
                    auto& d = ConstDict::Instance();
                    // Kept so that InitPackage can refill the view when the Parts tab is rebuilt
                    // while it is open.
                    self->rv = view;
                    view->SetTitle(d.Get(kRecycleTitle) + d.Get(kRecycleTitle2));
                    view->SetDownTipsAndImage(d.Get(kRecycleTip), d.GetI32(kRecycleTipSprite, 0));
                    view->SetButtonText(static_cast<int32_t>(RecycleView::ButtonDir::Left),
                                        d.Get(kRecycleLeft));
                    view->SetButtonText(static_cast<int32_t>(RecycleView::ButtonDir::Right),
                                        d.Get(kRecycleRight));
                    view->InitData(self->items);
                });
            break;
        }
        case 106:
            run(kGoto106);
            break;
        case 108:
            scenes.LoadAsync(
                kForgeScene,
                [](const SceneMgr::Viewer& viewer) {
                    if (viewer) RequestFactory::SendQX8_ShopRequest(0, 36, 0, 0);
                },
                false, false);
            break;
        default:
            break;
    }
}

namespace {
// Lets other screens reach the static start toggle through the IBagScreenStart service, without
// depending on the viewer class.
class BagScreenStart final : public IBagScreenStart, public IService {
  public:
    void PassStartToggle() override { PlayerPackageViewer::PassStartToggle(); }
};
}  // namespace

void RegisterPlayerPackageViewer() {
    engine::ComponentTypes::RegisterOnce<PlayerPackageViewer>("PlayerPackageViewer");
    auto& services = QXServices::Instance();
    // A service already present is kept, so calling this again does not replace it.
    if (!services.GetService<IBagScreenStart>())
        services.Regist<IBagScreenStart>(std::make_shared<BagScreenStart>());
    // The strings are the names under which triggers look the methods up. Changing one cuts off
    // the triggers that still use the old name, and the compiler does not notice.
    QXTriggerDelegate::Register<PlayerPackageViewer>("SetPackageType",
                                                     &PlayerPackageViewer::SetPackageType);
    QXTriggerDelegate::Register<PlayerPackageViewer>("OnFunction",
                                                     &PlayerPackageViewer::OnFunction);
    QXTriggerDelegate::Register<PlayerPackageViewer>("SellAll", &PlayerPackageViewer::SellAll);
    QXTriggerDelegate::Register<PlayerPackageViewer>("OnClose", &PlayerPackageViewer::OnClose);
}

}  // namespace qx::features::shop
