/*
 * Serves a general's soul: its level, the skills that open with it, and the panel that explains
 * feeding. The state is kept per role and general, and the builders read it when called, so each
 * case changes the state first and then builds the record it sends. The soul's level is the
 * ceiling for every skill, which ties the two upgrades together.
 */
#include <string>
#include <vector>

#include "protocol/QX8_GeneralSoulAllResponse.h"
#include "protocol/QX8_GeneralSoulRequest.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/SoulFullView.h"
#include "testing/devserver/ArmyWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// The scroll that feeds souls (an item picture of the content).
constexpr int32_t kSoulScroll = 7207;

// Wraps a single cost in a list, since the condition fields take lists.
std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> GoldCost(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    r->set_Resource("Money");
    r->set_Num(num);
    r->set_Icon(4070050);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    list->push_back(r);
    return list;
}
}  // namespace

bool ArmyWorld::onSoul(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralSoulRequest>(request);
    if (!asked) return false;
    std::lock_guard g(lock_);
    const int32_t general = asked->get_General_id();
    auto& held = souls_[{role, general}];
    const auto skill = [&](int32_t k) {
        // k is both the index into the held levels and the offset from the base id, so it must be
        // in range already. The cost is that of the next level: a skill at level 2 asks 50 * 3 =
        // 150.
        auto s = std::make_shared<msg::QX8_GeneralSoulSkillResponse>();
        s->set_Skill_id(kSoulSkillBase + k);
        s->set_Skill_level(held.skills[k]);
        // Each skill has its picture (a texture bundle of the content).
        s->set_Image_id(kSoulSkillBase + k);
        s->set_Name("Soul skill " + std::to_string(k + 1));
        s->set_UnlockLevel(k + 1);
        s->set_RequiredLevel(held.skills[k]);
        s->set_General_id(general);
        s->set_SkillType(static_cast<int8_t>(k == 0 ? 1 : 0));
        s->set_ItemConditionList(GoldCost(50 * (held.skills[k] + 1)));
        return s;
    };
    const auto soul = [&] {
        auto s = std::make_shared<msg::QX8_GeneralSoulResponse>();
        s->set_General_id(general);
        s->set_Soul_level(held.level);
        auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
        attrs->insert({9, 30 * held.level});
        attrs->insert({4, 200 * held.level});
        s->set_AttributeMap(attrs);
        // Level 4 gives 120 under key 9 and 800 under key 4, and asks 1200 for the next level. At
        // the maximum there is no next level, so no cost list is set.
        if (held.level < kSoulMaxLevel) s->set_ItemConditionList(GoldCost(300 * held.level));
        auto list =
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSoulSkillResponse>>>();
        for (int32_t k = 0; k < kSoulSkills; ++k) list->push_back(skill(k));
        s->set_SkillList(list);
        return s;
    };
    // A skill may grow while unlocked and below the soul's level.
    const auto grows = [&](int32_t k) {
        // At soul level 3 the skills with k 0, 1 and 2 are open and each may rise to level 3; the
        // fourth waits for soul level 4.
        return k + 1 <= held.level && held.skills[k] < held.level;
    };
    msg::QX8_GeneralSoulAllResponse answer;
    answer.set_RespType(asked->get_ReqType());
    switch (asked->get_ReqType()) {
        case 0:
            answer.set_GeneralSoul(soul());
            break;
        case 1:
            if (held.level >= kSoulMaxLevel) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            // Raised before the record is built, so the answer carries the new level and the cost
            // of the one after it.
            ++held.level;
            answer.set_GeneralSoul(soul());
            break;
        case 2: {
            const int32_t k = asked->get_Skill_id() - kSoulSkillBase;
            // The range is tested before the growth rule, which would otherwise index the held
            // levels with an id from the request.
            if (k < 0 || k >= kSoulSkills || !grows(k)) {
                reply({WarningRecord(kNotServed)});
                return true;
            }
            ++held.skills[k];
            answer.set_GeneralSoulSkill(skill(k));
            break;
        }
        case 100: {
            // Built before the skills change, which does no harm: its level and attributes depend
            // on the soul alone, and its skill list is replaced below.
            auto s = soul();
            auto list =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSoulSkillResponse>>>();
            for (int32_t k = 0; k < kSoulSkills; ++k)
                if (grows(k)) {
                    // Jumps straight to the soul's level instead of one step. Only skills raised
                    // here are listed, so the list is empty when none could grow.
                    held.skills[k] = held.level;
                    list->push_back(skill(k));
                }
            s->set_SkillList(list);
            answer.set_GeneralSoul(s);
            break;
        }
        case 5: {
            auto view = std::make_shared<msg::SoulFullView>();
            // This kind only describes; neither the soul nor its skills change.
            view->set_HaveDesc("Soul level " + std::to_string(held.level));
            // What souls are for and what feeding them takes, as the consume panel lists them.
            view->set_GeneralsSoulDesc(std::make_shared<std::vector<std::string>>(
                std::vector<std::string>{"Feeding souls raises the soul level.",
                                         "Each soul level opens the next soul skill."}));
            auto scroll = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
            scroll->set_Resource("Scroll");
            scroll->set_Resource_id(kSoulScroll);
            scroll->set_Icon(kSoulScroll);
            scroll->set_Num(1);
            view->set_ItemList(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{scroll}));
            answer.set_FullView(view);
            break;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
    reply({{kSoulResponse, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
