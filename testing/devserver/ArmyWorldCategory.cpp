/*
 * Serves the two troop categories of a general: their effect chains, the levels of one effect,
 * raising a level and switching the active category. The handler looks up the state held for the
 * role and general, defines small builders that read that state by reference, and then picks by
 * request kind which of them fill the answer. A change to the state therefore has to come before
 * the builder call that is to show it. Effect and skill ids are computed from category and place,
 * and incoming effect ids are turned back the same way.
 */
#include <algorithm>
#include <string>

#include "protocol/QX8_GeneralCategoryAllResponse.h"
#include "protocol/QX8_GeneralCategoryChangeResponse.h"
#include "protocol/QX8_GeneralCategoryEffectInfoResponse.h"
#include "protocol/QX8_GeneralCategoryEffectResponse.h"
#include "protocol/QX8_GeneralCategoryRequest.h"
#include "protocol/QX8_GeneralCategoryResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/WorldIcons.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// Indexed by category id minus one, so only ids 1 and 2 may reach it.
const char* const kCategoryNames[] = {"Shield wall", "Spear line"};
constexpr int32_t kEffectIcon = 4070050;

template <class T>
using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

template <class T>
List<T> NewList() {
    return std::make_shared<std::vector<std::shared_ptr<T>>>();
}

std::shared_ptr<msg::QX8_ResourceResponse> Gold(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource("Money");
    r->set_Num(num);
    r->set_Icon(kMoneyIcon);
    return r;
}

// Category 2, place 0 gives effect id 201; the find step in the handler undoes this sum, so the
// two must change together.
int32_t EffectId(int32_t category, int32_t k) { return category * 100 + k + 1; }
// Category 2, skill 1 gives 9100 + 20 + 1 = 9121.
int32_t SkillId(int32_t category, int32_t s) { return 9100 + category * 10 + s; }
// The pictures follow on without gaps: category 1 takes offsets 0 and 1 from the base, category 2
// takes 2 and 3.
int32_t SkillIcon(int32_t category, int32_t s) {
    return ArmyWorld::kSoulSkillBase + (category - 1) * 2 + s;
}
// The skill an effect brings: the drill (0) on the first of a chain, the charge (1) on the last,
// -1 for none.
int32_t SkillOfEffect(int32_t k) {
    return k == 0 ? 0 : k == ArmyWorld::kCategoryEffects - 1 ? 1 : -1;
}
}  // namespace

bool ArmyWorld::onCategory(const std::string& role, const ParsedRequest& request,
                           const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralCategoryRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    // Held by reference for the whole request, so changes made below stay for the next one. The
    // key pairs role and general, which keeps each general's levels apart.
    auto& held = categories_[{role, asked->get_General_id()}];
    const int8_t kind = asked->get_ReqType();
    // The effect of an id, as category (1 or 2) and place; {0, 0} when not one of ours.
    const auto find = [&](int32_t category, int32_t effect) -> std::pair<int32_t, int32_t> {
        if (category < 1 || category > 2) return {0, 0};
        // For category 2 and effect 203 this is 203 - 200 - 1 = 2, accepted as long as it is below
        // kCategoryEffects. An effect id of another category falls outside the range and is
        // refused.
        const int32_t k = effect - category * 100 - 1;
        if (k < 0 || k >= kCategoryEffects) return {0, 0};
        return {category, k};
    };
    // Skill s (0 drill, 1 charge) of category c, the drill in use on the active category.
    const auto skillOf = [&](int32_t c, int32_t s) {
        auto skill = std::make_shared<msg::QX8_GeneralSkillResponse>();
        skill->set_Skill_id(SkillId(c, s));
        skill->set_Skill_name(std::string(kCategoryNames[c - 1]) + (s == 0 ? " drill" : " charge"));
        skill->set_Skill_icon(SkillIcon(c, s));
        skill->set_Desc(s == 0 ? "Troops keep their ranks" : "Troops press forward");
        // The charge is never marked as in use, not even on the active category.
        skill->set_IsActivation(held.active == c && s == 0);
        return skill;
    };
    const auto info = [&](int32_t c, int32_t k) {
        auto e = std::make_shared<msg::QX8_GeneralCategoryEffectInfoResponse>();
        e->set_Category_id(c);
        e->set_Category_effect_id(EffectId(c, k));
        e->set_Category_effect_name(std::string(kCategoryNames[c - 1]) + " " +
                                    std::to_string(k + 1));
        e->set_Level(held.levels[c - 1][k]);
        e->set_Max_level(kCategoryMaxLevel);
        e->set_Icon(kEffectIcon);
        // The text grows by place, not by level: 5% at place 0, 10% at place 1.
        e->set_Desc("Troops hold " + std::to_string(5 * (k + 1)) + "% better");
        // The first effect of a chain brings its drill, the last its charge.
        if (const int32_t s = SkillOfEffect(k); s >= 0) {
            e->set_Skill_icon(SkillIcon(c, s));
            e->set_Skill_id(SkillId(c, s));
        }
        return e;
    };
    const auto levels = [&](int32_t c, int32_t k) {
        // One row for each level from 1 to the maximum, whatever level is held; the state marks
        // the rows already reached.
        auto list = NewList<msg::QX8_GeneralCategoryEffectResponse>();
        for (int32_t l = 1; l <= kCategoryMaxLevel; ++l) {
            auto e = std::make_shared<msg::QX8_GeneralCategoryEffectResponse>();
            e->set_Category_effect_id(EffectId(c, k));
            e->set_Category_effect_level(l);
            e->set_State(static_cast<int8_t>(l <= held.levels[c - 1][k] ? 1 : 0));
            // The last level of an effect that brings a skill gives the skill, the others
            // attributes.
            if (const int32_t s = SkillOfEffect(k); s >= 0 && l == kCategoryMaxLevel) {
                e->set_Skill(skillOf(c, s));
            } else {
                auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
                // The key is 10 for category 1 and 9 for category 2, the same pair the total
                // property uses. Level 3 at place 1 is worth 20 * 3 * 2 = 120.
                attrs->insert({static_cast<int8_t>(c == 1 ? 10 : 9), 20 * l * (k + 1)});
                e->set_AttributeMap(attrs);
            }
            auto costs = NewList<msg::QX8_ResourceResponse>();
            // The cost belongs to the row's own level: 200 for level 1, 400 for level 2.
            costs->push_back(Gold(200 * l));
            e->set_ListResponse(costs);
            list->push_back(e);
        }
        return list;
    };
    const auto changes = [&] {
        auto list = NewList<msg::QX8_GeneralCategoryChangeResponse>();
        for (int32_t c = 1; c <= 2; ++c) {
            auto e = std::make_shared<msg::QX8_GeneralCategoryChangeResponse>();
            e->set_Category_id(c);
            e->set_Category_name(kCategoryNames[c - 1]);
            e->set_Icon(kEffectIcon);
            e->set_Desc(c == 1 ? "Holds the line" : "Breaks the charge");
            e->set_State(static_cast<int8_t>(held.active == c ? 1 : 0));
            auto costs = NewList<msg::QX8_ResourceResponse>();
            costs->push_back(Gold(500));
            e->set_ItemConditionList(costs);
            // Two skills a category, the first in use on the active one, drawn with the soul
            // skills' pictures.
            auto skills = NewList<msg::QX8_GeneralSkillResponse>();
            for (int32_t k = 0; k < 2; ++k) skills->push_back(skillOf(c, k));
            e->set_SkillList(skills);
            list->push_back(e);
        }
        return list;
    };
    msg::QX8_GeneralCategoryAllResponse answer;
    answer.set_RespType(kind);
    switch (kind) {
        case 0: {
            // Both categories are listed in full, but only the active one counts towards the
            // total. Levels 2 and 1 on its first two places add 20 * 2 * 1 + 20 * 1 * 2 = 80.
            auto list = NewList<msg::QX8_GeneralCategoryResponse>();
            auto props = std::make_shared<OrderedMap<int8_t, int32_t>>();
            int32_t defence = 0;
            for (int32_t c = 1; c <= 2; ++c) {
                auto r = std::make_shared<msg::QX8_GeneralCategoryResponse>();
                r->set_Category_id(c);
                r->set_Category_name(kCategoryNames[c - 1]);
                r->set_State(static_cast<int8_t>(held.active == c ? 1 : 0));
                auto chain = NewList<msg::QX8_GeneralCategoryEffectInfoResponse>();
                for (int32_t k = 0; k < kCategoryEffects; ++k) {
                    chain->push_back(info(c, k));
                    if (held.active == c) defence += 20 * held.levels[c - 1][k] * (k + 1);
                }
                r->set_CategoryEffectInfoList(chain);
                list->push_back(r);
            }
            props->insert({static_cast<int8_t>(held.active == 1 ? 10 : 9), defence});
            answer.set_CategoryList(list);
            answer.set_Total_property(props);
            // The active category's skills for the summary; every skill an effect brings for
            // the effects' skill presses.
            auto skills = NewList<msg::QX8_GeneralSkillResponse>();
            auto all = NewList<msg::QX8_GeneralSkillResponse>();
            for (int32_t c = 1; c <= 2; ++c)
                for (int32_t s = 0; s < 2; ++s) {
                    // The summary list holds the two skills of the active category, while the
                    // other list holds all four.
                    if (c == held.active) skills->push_back(skillOf(c, s));
                    all->push_back(skillOf(c, s));
                }
            answer.set_SkillList(skills);
            answer.set_AllSkillList(all);
            break;
        }
        case 1:
            // Building the effect id from place 0 makes the place valid by construction, so this
            // tests the category alone.
            if (find(asked->get_Category_id(), EffectId(asked->get_Category_id(), 0)).first == 0) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            // Set before the list is built, because the builder reads the active category for each
            // state and for the drill in use.
            held.active = asked->get_Category_id();
            answer.set_CategoryChangeList(changes());
            break;
        // The same list as after a switch, with nothing changed.
        case 4:
            answer.set_CategoryChangeList(changes());
            break;
        case 2:
        case 3: {
            // A category of 0 means the pair of ids named no effect, and the indexes must not be
            // used then.
            const auto [c, k] = find(asked->get_Category_id(), asked->get_Category_effect_id());
            if (c == 0) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            // Kind 2 only lists the levels; kind 3 raises the effect first and then shares the
            // same answer.
            if (kind == 3) {
                // An effect opens once the one before it is at its maximum, in the active chain.
                auto& level = held.levels[c - 1][k];
                // Place 0 has no effect before it, and testing k == 0 first keeps the index k - 1
                // from going below the array.
                const bool open = c == held.active && level < kCategoryMaxLevel &&
                                  (k == 0 || held.levels[c - 1][k - 1] >= kCategoryMaxLevel);
                if (!open) {
                    reply({WarningRecord(kNotServed)});
                    return true;
                }
                // Reached only after the check, so a refused request leaves the level as it was.
                // The list built next already marks the new level.
                ++level;
            }
            answer.set_CategoryEffectList(levels(c, k));
            break;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
    reply({{kCategoryResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
