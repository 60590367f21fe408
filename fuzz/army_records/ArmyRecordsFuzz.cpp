// Arbitrary bytes as one of the army pages' answers (317 categories, 315 soul, 318 war drum, 320
// soldier training, 338 banquet, 321 visits, 334 tavern), chosen by the first byte and read by the
// record codec: the read fails cleanly, or the pages' rules over what it holds stay in bounds: the
// lit places of every chain are places of that chain, the interleaved grid keeps every effect once
// with guide ids past zero, an unlock slot is a slot of the list, cost lines and drum looks keep
// their ranges, restored banquet locks are at most two listed guests, once each; the visit
// manager's split of a map, loaded and then updated by the same answer, gives each page only
// generals of its roster state, ordered by potential; a tavern discount evaluates or shows 0.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "features/army/lord/DrumPage.h"
#include "features/army/recruit/AlehouseView.h"
#include "features/army/recruit/EntertainView.h"
#include "features/army/recruit/VisitManager.h"
#include "features/army/soldiers/FightingSpiritPage.h"
#include "features/army/soldiers/SoliderTrain.h"
#include "features/army/soldiers/SoliderTypePage.h"
#include "protocol/EntertainResponse.h"
#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_GeneralLotteryAllResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainTypeResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "state/generals/GeneralMgr.h"
#include "tables/ConstStringDict.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace qx::features::army;

// Turns a decoding exception into false. A failed read can leave the record partly filled, so
// callers use it only when this returns true.
template <class R>
bool Read(R& record, const uint8_t* data, size_t size) {
    try {
        qx::thrift::Deserialize(record, reinterpret_cast<const char*>(data), size);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Traps instead of throwing, so no catch block can swallow a broken rule and the fuzzer records
// the input as a crash.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// No tables: the texts are the few below.
struct NoTables : qx::IVersionManager {
    // Null for every table asked for, so the results never depend on data files.
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

// Key of the one text installed below. Banquet expects FreeCountText to fill it in, so 3 free
// times must read "3 free".
constexpr int32_t kFreeFeastsText = 7024;

// Runs its body once per process; later inputs reuse the same provider and dictionary. It has to
// come before the rules that look texts up, which is why the entry point calls it before choosing
// a kind.
void UseTexts() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto versions = std::make_shared<NoTables>();
    // The lambda holds its own shared pointer, which keeps the provider's object alive after this
    // function returns.
    qx::IVersionManager::SetProvider([versions] { return versions; });
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto texts = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    texts->insert_or_assign(kFreeFeastsText, "{0} free");
    dict->set_StrDicts(texts);
    qx::ConstDict::Instance().data = std::move(dict);
}

// Takes the effect chains of the first two categories only. A missing list, a null category or a
// category without effects leaves its chain empty, and the checks still run over the empty chain.
void Categories(const CategoryAll& r) {
    std::vector<EffectInfo> chains[2];
    if (const auto& list = r.get_CategoryList())
        for (size_t k = 0; k < 2 && k < list->size(); ++k)
            if ((*list)[k] && (*list)[k]->get_CategoryEffectInfoList())
                chains[k] = *(*list)[k]->get_CategoryEffectInfoList();
    for (const auto& chain : chains)
        for (size_t place : ActiveChain(chain)) Check(place < chain.size() && chain[place]);
    const auto entries = InterleaveEffects(chains[0], chains[1]);
    // Null effects are not counted: a chain of one effect and one null beside a chain of one
    // effect must interleave to exactly 2 entries.
    size_t effects = 0;
    for (const auto& chain : chains)
        effects += static_cast<size_t>(std::count_if(
            chain.begin(), chain.end(), [](const EffectInfo& e) { return e != nullptr; }));
    Check(entries.size() == effects);
    for (const auto& e : entries) Check(EffectGuideIndex(e, chains[0].size()) > 0);
    // The second response is the one read, so the list needs more than one element before index 1
    // is touched.
    if (const auto& levels = r.get_CategoryEffectList())
        for (const auto& l : *levels)
            if (l && l->get_ListResponse() && l->get_ListResponse()->size() > 1 &&
                (*l->get_ListResponse())[1])
                (void)HeldOfNeeded(0, (*l->get_ListResponse())[1]->get_Num());
    if (const auto& props = r.get_Total_property())
        for (const auto& [attribute, value] : *props) {
            // The attribute is whatever key the input carried, so unknown attributes must also map
            // into these ranges. A name id of 0 is allowed beside 14 to 21.
            const auto [valueId, nameId] = QX8CategoryAttrsViewer::ElementsOf(attribute);
            Check(valueId >= 1 && valueId <= 8 && (nameId == 0 || (nameId >= 14 && nameId <= 21)));
            (void)value;
        }
}

void Soul(const SoulAll& r) {
    const auto& soul = r.get_GeneralSoul();
    if (!soul) return;
    std::vector<int32_t> unlocks;
    // A null skill still adds a 0, which keeps positions in unlocks equal to positions in the
    // skill list; skipping it would shift every later slot.
    if (const auto& skills = soul->get_SkillList())
        for (const auto& s : *skills) unlocks.push_back(s ? s->get_UnlockLevel() : 0);
    const int32_t slot = UnlockedSlot(unlocks, soul->get_Soul_level());
    // With three skills the slot may be -1, 0, 1 or 2; -1 means that no slot was picked.
    Check(slot >= -1 && slot < static_cast<int32_t>(unlocks.size()));
    if (const auto& costs = soul->get_ItemConditionList())
        for (const auto& c : *costs)
            if (c) {
                // The extreme arguments push the line's arithmetic to its limits. Only cost types
                // 0 and 1 may be reported as known, whatever the amounts are.
                const auto line = SoulCostLine(*c, INT64_MAX, INT32_MIN);
                Check(line.known == (c->get_Type() == 0 || c->get_Type() == 1));
            }
    if (const auto& attrs = soul->get_AttributeMap())
        for (const auto& [attribute, value] : *attrs) {
            const auto s = SoulAttributeElements(attribute);
            Check(s.value >= 4 && s.value <= 9 && s.name >= 28 && s.name <= 33);
            (void)value;
        }
}

// Both levels come straight from the input and may be negative or huge, yet the layout must stay
// within three drums and give exactly one look for each.
void Drum(const msg::QX8_FightDrumAllResponse& r) {
    for (int32_t level : {r.get_Level(), r.get_Max_level()}) {
        const auto layout = LayoutForLevel(level);
        Check(layout.drums >= 0 && layout.drums <= 3);
        Check(layout.looks.size() == static_cast<size_t>(layout.drums));
        for (int32_t look : layout.looks) Check(look >= 0 && look <= 2);
    }
}

void Training(const msg::QX8_PlayerSoldiersTrainAllResponse& r) {
    if (const auto& types = r.get_TypeListResponse())
        for (const auto& t : *types)
            if (t)
                for (int32_t k : {0, 1, t->get_Level(), t->get_Max_level()}) {
                    const int8_t s = LevelState(k, t->get_Level());
                    Check(s >= 0 && s <= 2);
                }
}

void Banquet(const msg::EntertainResponse& r) {
    std::vector<int32_t> guests, listed;
    if (const auto& ids = r.get_General_id_list()) guests = *ids;
    if (const auto& locks = r.get_Lock_general_id_list()) listed = *locks;
    // Either list may be absent, which counts as empty. The input may also repeat ids or lock
    // generals who are not guests, and the three checks below cover those cases.
    const auto locks = LocksToRestore(listed, guests, 2);
    Check(locks.size() <= 2);
    // A set drops repeats, so equal sizes prove that no guest is locked twice.
    Check(std::set<int32_t>(locks.begin(), locks.end()).size() == locks.size());
    for (int32_t id : locks) Check(std::find(guests.begin(), guests.end(), id) != guests.end());
    const std::string free = FreeCountText(r.get_Free_times());
    Check(r.get_Free_times() < 1 ? free.empty()
                                 : free == std::to_string(r.get_Free_times()) + " free");
}

// A roster of generals 0-7 in states 0-2 with potentials that repeat, so the split has ties.
int32_t PotentialOf(int32_t id) { return (id * 5) % 4; }

// Fills the GeneralMgr singleton once per process, and later inputs share that roster. Inputs may
// name ids outside 0 to 7, for which no general is seeded.
void SeedRoster() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    auto list = std::make_shared<qx::GeneralMgr::RecordList>();
    for (int32_t id = 0; id < 8; ++id) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "G");
        // State 1 gets generals 1, 4 and 7, whose potentials are 1, 0 and 3, so a page for that
        // state holding all three must list them as 7, 1, 4.
        g->set_State(static_cast<int8_t>(id % 3));
        auto attr = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, 7);
        // CheckSplit recomputes the potential with PotentialOf instead of reading this attribute,
        // so both places must keep using the same formula.
        attr->set_Attribute_value(PotentialOf(id));
        g->set_AttributeList(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
                std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>{attr}));
        list->push_back(g);
    }
    qx::GeneralMgr::Instance().Init(list);
}

// A page and its list must exist for both splits even when no general qualifies; the list is then
// simply empty.
void CheckSplit(VisitManager& manager, int32_t map) {
    for (int8_t split : {VisitManager::kVisitSplit, VisitManager::kWardSplit}) {
        auto page = manager.Differentiate(map, split);
        Check(page != nullptr && page->get_VisitList() != nullptr);
        // Starting at the largest value lets the first entry pass whatever its potential. After
        // that potentials may repeat or fall, but never rise.
        int32_t last = INT32_MAX;
        for (const auto& e : *page->get_VisitList()) {
            Check(e != nullptr);
            // The entry's icon serves as the general's id. An id without a general in the roster
            // fails the next check through the null test.
            auto g = qx::GeneralMgr::Instance().GetGeneralResponse(e->get_Icon());
            Check(g && g->get_State() == split);
            const int32_t potential = PotentialOf(e->get_Icon());
            Check(potential <= last);
            last = potential;
        }
    }
}

// Checks the split after the first load and again after the update, since merging must keep both
// the roster states and the order.
void Visits(const std::shared_ptr<msg::QX8_GeneralVisitAllResponse>& r) {
    SeedRoster();
    auto& manager = VisitManager::Instance();
    manager.Init(r);
    CheckSplit(manager, r->get_Dungeon_id());
    // The same answer as an update: merged into the cached map, never a second map.
    manager.UpdateData(std::make_shared<msg::QX8_GeneralVisitAllResponse>(*r));
    Check(manager.Cached().size() == 1);
    CheckSplit(manager, r->get_Dungeon_id());
    // The manager is a singleton, so a map left over from this input could break the single-map
    // check for the next one.
    manager.Destroy();
}

// An absent message is evaluated as an empty string. Messages from the input need only evaluate
// without a crash; exact results are checked for the two fixed formulas below.
void Tavern(const msg::QX8_GeneralLotteryAllResponse& r) {
    const std::string text = r.get_Msg().value_or("");
    (void)DiscountValue(text, 0);
    if (const auto& pools = r.get_ListResponse())
        for (const auto& p : *pools) {
            if (!p) continue;
            const int32_t d = p->get_Discount();
            (void)DiscountValue(text, d);
            (void)DiscountValue(p->get_Msg().value_or(""), d);
            // Negative discounts are still evaluated above, but exact values are required only
            // from 0 up. The division is integral: a discount of 85 gives 85 for "x" and 8 for
            // "x/10".
            if (d >= 0) {
                Check(DiscountValue("x", d) == d);
                Check(DiscountValue("x/10", d) == d / 10);
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    UseTexts();
    // The remainder gives every first byte a kind: 9 selects 2 and 13 selects 6, which the default
    // case handles. The kind byte is then stepped over, so a record may have zero bytes.
    const uint8_t kind = data[0] % 7;
    ++data;
    --size;
    switch (kind) {
        case 0: {
            CategoryAll r;
            if (Read(r, data, size)) Categories(r);
            break;
        }
        case 1: {
            SoulAll r;
            if (Read(r, data, size)) Soul(r);
            break;
        }
        case 2: {
            msg::QX8_FightDrumAllResponse r;
            if (Read(r, data, size)) Drum(r);
            break;
        }
        case 3: {
            msg::QX8_PlayerSoldiersTrainAllResponse r;
            if (Read(r, data, size)) Training(r);
            break;
        }
        case 4: {
            msg::EntertainResponse r;
            if (Read(r, data, size)) Banquet(r);
            break;
        }
        case 5: {
            // Held by a shared pointer because Visits passes the record on to the manager in that
            // form.
            auto r = std::make_shared<msg::QX8_GeneralVisitAllResponse>();
            if (Read(*r, data, size)) Visits(r);
            break;
        }
        default: {
            msg::QX8_GeneralLotteryAllResponse r;
            if (Read(r, data, size)) Tavern(r);
            break;
        }
    }
    return 0;
}
