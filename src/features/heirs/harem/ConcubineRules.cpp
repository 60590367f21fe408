/*
 * Supplies the ordering, heart layout, record merging and panel placement used by the concubine
 * screens, with no state of its own. SortConcubines runs ConcubineBefore over the list, and that
 * in turn asks the caller's `owned` function for amounts, so the rules need no access to the
 * inventory. MergeConcubine changes the held record in place, which lets whoever shares that
 * record see the new values. The remaining functions turn plain numbers into hearts, positions and
 * sprite names.
 */
#include "features/heirs/harem/ConcubineRules.h"

#include <algorithm>
#include <cmath>

#include "protocol/QX8_ResourceResponse.h"

namespace qx::features::heirs {

namespace {
// A missing list, an empty list and a null first entry all count as 0 owned, so such a record
// sorts with those whose resource the player has none of. Later entries are not looked at.
int64_t FirstOwned(const cmsg::BelleData& b,
                   const std::function<int64_t(const cmsg::QX8_ResourceResponse&)>& owned) {
    const auto& list = b.get_ResourceList();
    if (!list || list->empty() || !list->front()) return 0;
    return owned(*list->front());
}
}  // namespace

bool ConcubineBefore(const BelleRecord& a, const BelleRecord& b,
                     const std::function<int64_t(const cmsg::QX8_ResourceResponse&)>& owned) {
    // Null records go to the end. Two nulls compare false both ways, which std::sort needs to
    // treat them as equal.
    if (!a || !b) return a && !b;
    if (a->get_State() != b->get_State()) return a->get_State() > b->get_State();
    if (a->get_State() == 0) {
        const int64_t oa = FirstOwned(*a, owned), ob = FirstOwned(*b, owned);
        if (oa != ob) return oa > ob;
    }
    // std::sort does not keep the order of equal elements, so the id decides ties and the list
    // looks the same after each sort of records with distinct ids.
    return a->get_Id() < b->get_Id();
}

void SortConcubines(std::vector<BelleRecord>& list,
                    const std::function<int64_t(const cmsg::QX8_ResourceResponse&)>& owned) {
    std::sort(list.begin(), list.end(), [&owned](const BelleRecord& a, const BelleRecord& b) {
        return ConcubineBefore(a, b, owned);
    });
}

// Level 250 with a maximum of 5 gives 1, 1, 0.5, 0, 0 with the third heart animating. Level 300
// gives 1, 1, 1, 0, 0 with the fourth animating.
std::vector<Heart> HeartRow(int32_t relationLevel, int32_t relationMaxLevel) {
    std::vector<Heart> row;
    if (relationMaxLevel <= 0) return row;
    relationMaxLevel = std::min(relationMaxLevel, kMaxHearts);
    const float x = static_cast<float>(relationLevel) / 100.f;
    const float whole = std::trunc(x);
    float f = x - whole;
    int32_t m = static_cast<int32_t>(whole);
    for (int32_t i = 0; i < relationMaxLevel; ++i) {
        Heart h;
        if (m >= 1) {
            h.value = 1;
            --m;
        } else if (f > 0) {
            h.value = f;
            h.animates = true;
            // The fraction is spent on one heart; without this reset the hearts after it would be
            // partly filled too.
            f = 0;
        }
        row.push_back(h);
    }
    // Worked out again because the loop has already set `f` to 0. The bound on `whole` keeps the
    // index inside the row: level 500 with a maximum of 5 has no empty heart left, so none
    // animates.
    const float fraction = x - whole;
    if (std::fabs(fraction) < 1e-6f && whole >= 0 && whole < static_cast<float>(relationMaxLevel))
        row[static_cast<size_t>(whole)].animates = true;
    return row;
}

void MergeConcubine(cmsg::BelleData& held, const cmsg::BelleData& u) {
    const auto& s = u.__isset;
    if (s.name) held.set_Name(u.get_Name());
    if (s.icon) held.set_Icon(u.get_Icon());
    if (s.image) held.set_Image(u.get_Image());
    if (s.relationName) held.set_RelationName(u.get_RelationName());
    if (s.relationLevel) held.set_RelationLevel(u.get_RelationLevel());
    if (s.state) held.set_State(u.get_State());
    if (s.favorDegree) held.set_FavorDegree(u.get_FavorDegree());
    if (s.maxFavorDegree) held.set_MaxFavorDegree(u.get_MaxFavorDegree());
    if (s.attrList) held.set_AttrList(u.get_AttrList());
    if (s.childrenDataList) held.set_ChildrenDataList(u.get_ChildrenDataList());
    if (s.resourceList) held.set_ResourceList(u.get_ResourceList());
    if (s.belleDesc) held.set_BelleDesc(u.get_BelleDesc());
    if (s.currentAttr) held.set_CurrentAttr(u.get_CurrentAttr());
    if (s.nextAttr) held.set_NextAttr(u.get_NextAttr());
    if (s.updateResources) held.set_UpdateResources(u.get_UpdateResources());
    if (s.relationImg) held.set_RelationImg(u.get_RelationImg());
    if (s.relationMaxLevel) held.set_RelationMaxLevel(u.get_RelationMaxLevel());
    if (s.clan_id) held.set_Clan_id(u.get_Clan_id());
    if (s.nextRelationName) held.set_NextRelationName(u.get_NextRelationName());
    // An update that marks the event list as set but carries a null list leaves the held events as
    // they are, unlike the plain fields above, which take whatever was sent.
    if (s.belleEventList && u.get_BelleEventList()) {
        auto events = held.get_BelleEventList();
        if (!events) {
            events = std::make_shared<std::vector<std::shared_ptr<cmsg::BelleEvent>>>();
            held.set_BelleEventList(events);
        }
        for (const auto& e : *u.get_BelleEventList()) {
            if (!e) continue;
            auto it = std::find_if(events->begin(), events->end(),
                                   [&e](const auto& h) { return h && h->get_Id() == e->get_Id(); });
            if (it == events->end()) {
                // The appended entry is the update's own object, shared rather than cloned. An id
                // repeated later in the same update finds this entry and merges into it.
                events->push_back(e);
                continue;
            }
            auto& h = **it;
            const auto& es = e->__isset;
            if (es.name) h.set_Name(e->get_Name());
            if (es.image) h.set_Image(e->get_Image());
            if (es.describe) h.set_Describe(e->get_Describe());
            if (es.awardList) h.set_AwardList(e->get_AwardList());
            if (es.state) h.set_State(e->get_State());
            if (es.belle_id) h.set_Belle_id(e->get_Belle_id());
            if (es.rewardDesc) h.set_RewardDesc(e->get_RewardDesc());
            if (es.breachState) h.set_BreachState(e->get_BreachState());
        }
    }
    if (s.event_id) held.set_Event_id(u.get_Event_id());
    if (s.back_img) held.set_Back_img(u.get_Back_img());
    if (s.trait_img) held.set_Trait_img(u.get_Trait_img());
}

// Positions 0, 4, 9 and 14 give 1; positions 1 to 3 and 5 to 8 give -1.
int ChildInfoSide(int32_t i) { return i == 0 || (i + 1) % 5 == 0 ? 1 : -1; }

// With an icon at 300, side 1, offset 150, half 100 and stageHalf 480, the first try is 450, whose
// edge at 550 is off the stage; the other side gives 150, which fits. When neither side fits, the
// asked side is kept and clamped.
float ChildInfoAt(float icon, int side, float offset, float half, float stageHalf) {
    const auto fits = [&](float at) { return at - half >= -stageHalf && at + half <= stageHalf; };
    float at = icon + static_cast<float>(side) * offset;
    if (!fits(at) && fits(icon - static_cast<float>(side) * offset))
        at = icon - static_cast<float>(side) * offset;
    // A panel as large as the stage is centred. This also keeps the clamp below valid, since its
    // lower bound must not exceed its upper one.
    if (half >= stageHalf) return 0;
    return std::clamp(at, half - stageHalf, stageHalf - half);
}

std::string ChildMark(int32_t sex) { return "child_mark_" + std::to_string(sex == 0 ? 0 : 1); }

}  // namespace qx::features::heirs
