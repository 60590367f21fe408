// Arbitrary bytes as one of the army pages' answers (317 categories, 315 soul, 318 war drum, 320
// soldier training, 338 banquet), chosen by the first byte and read by the record codec: the read
// fails cleanly, or the pages' rules over what it holds stay in bounds: the lit places of every
// chain are places of that chain, the interleaved grid keeps every effect once with guide ids
// past zero, an unlock slot is a slot of the list, cost lines and drum looks keep their ranges,
// restored banquet locks are at most two listed guests, once each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/army/lord/DrumPage.h"
#include "features/army/recruit/EntertainView.h"
#include "features/army/soldiers/FightingSpiritPage.h"
#include "features/army/soldiers/SoliderTrain.h"
#include "features/army/soldiers/SoliderTypePage.h"
#include "protocol/EntertainResponse.h"
#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainTypeResponse.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace qx::features::army;

template <class R>
bool Read(R& record, const uint8_t* data, size_t size) {
    try {
        qx::thrift::Deserialize(record, reinterpret_cast<const char*>(data), size);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void Categories(const CategoryAll& r) {
    std::vector<EffectInfo> chains[2];
    if (const auto& list = r.get_CategoryList())
        for (size_t k = 0; k < 2 && k < list->size(); ++k)
            if ((*list)[k] && (*list)[k]->get_CategoryEffectInfoList())
                chains[k] = *(*list)[k]->get_CategoryEffectInfoList();
    for (const auto& chain : chains)
        for (size_t place : ActiveChain(chain)) Check(place < chain.size() && chain[place]);
    const auto entries = InterleaveEffects(chains[0], chains[1]);
    size_t effects = 0;
    for (const auto& chain : chains)
        effects += static_cast<size_t>(std::count_if(
            chain.begin(), chain.end(), [](const EffectInfo& e) { return e != nullptr; }));
    Check(entries.size() == effects);
    for (const auto& e : entries) Check(EffectGuideIndex(e, chains[0].size()) > 0);
    if (const auto& levels = r.get_CategoryEffectList())
        for (const auto& l : *levels)
            if (l && l->get_ListResponse() && l->get_ListResponse()->size() > 1 &&
                (*l->get_ListResponse())[1])
                (void)HeldOfNeeded(0, (*l->get_ListResponse())[1]->get_Num());
    if (const auto& props = r.get_Total_property())
        for (const auto& [attribute, value] : *props) {
            const auto [valueId, nameId] = QX8CategoryAttrsViewer::ElementsOf(attribute);
            Check(valueId >= 1 && valueId <= 8 && (nameId == 0 || (nameId >= 14 && nameId <= 21)));
            (void)value;
        }
}

void Soul(const SoulAll& r) {
    const auto& soul = r.get_GeneralSoul();
    if (!soul) return;
    std::vector<int32_t> unlocks;
    if (const auto& skills = soul->get_SkillList())
        for (const auto& s : *skills) unlocks.push_back(s ? s->get_UnlockLevel() : 0);
    const int32_t slot = UnlockedSlot(unlocks, soul->get_Soul_level());
    Check(slot >= -1 && slot < static_cast<int32_t>(unlocks.size()));
    if (const auto& costs = soul->get_ItemConditionList())
        for (const auto& c : *costs)
            if (c) {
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
    const auto locks = LocksToRestore(listed, guests, 2);
    Check(locks.size() <= 2);
    Check(std::set<int32_t>(locks.begin(), locks.end()).size() == locks.size());
    for (int32_t id : locks) Check(std::find(guests.begin(), guests.end(), id) != guests.end());
    (void)FreeCountText(r.get_Free_times());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t kind = data[0] % 5;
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
        default: {
            msg::EntertainResponse r;
            if (Read(r, data, size)) Banquet(r);
            break;
        }
    }
    return 0;
}
