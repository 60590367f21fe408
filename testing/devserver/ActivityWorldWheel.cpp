// The activity world's prize wheel, quiz, consume cards and general targets.
// The wheel (91): 0 the wheel (577: eight slots, four with a rate, 3 of 3 spins, no result); 1
// spins to the next slot of a fixed sequence (one spin less). Spins without spins left are
// refused. The quiz (234): 0 the questions (575: three open, ten minutes, three players ranked
// with the captain second); 1 judges an answer (the right letters B, A, C: state 1, else 2; the
// question comes back alone); 5 the ranking. Answers to answered or unknown questions are
// refused. The consume cards (235): 0 the tracks (576: "Spend gold" at 100, 300 and 600 and
// "Spend with the pass" at 100 and 300, 350 spent; 102 and 201 claimable); 1 claims the listed
// entries that are claimable (the changed entries come back). A claim of nothing claimable is
// refused. The general targets (179): 0 the target of notice 8801 (578: three goals, the award
// claimable); 1 takes the award. Other notices and a second take are refused.
#include <algorithm>
#include <memory>
#include <vector>

#include "protocol/ActiveInfo.h"
#include "protocol/ActiveList.h"
#include "protocol/QX8_ActivityActiveRequest.h"
#include "protocol/QX8_ActivityActiveResponse.h"
#include "protocol/QX8_ActivityQuestRequest.h"
#include "protocol/QX8_ActivityQuestResponse.h"
#include "protocol/QX8_GeneralTargetRequest.h"
#include "protocol/QX8_GeneralTargetResponse.h"
#include "protocol/QuestInfo.h"
#include "protocol/TurntableRequest.h"
#include "protocol/TurntableResponse.h"
#include "testing/devserver/ActivityWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

struct WheelGames {
    std::shared_ptr<msg::TurntableResponse> wheel;
    size_t spins = 0;
    std::shared_ptr<msg::QX8_ActivityQuestResponse> quiz;
    std::shared_ptr<msg::QX8_ActivityActiveResponse> consume;
    std::shared_ptr<msg::QX8_GeneralTargetResponse> general;
};

namespace {
constexpr const char* kNoSpins = "You have no spins left.";
constexpr const char* kAnswered = "That question is answered.";
constexpr const char* kNotClaimable = "There is nothing to claim there.";
constexpr const char* kNoTarget = "There is no such target.";
constexpr const char* kNotHere = "That is not done here.";
// Where the spins stop, one after another.
constexpr int32_t kSpinSlots[] = {4, 8, 2, 6};
// The right letter of questions 1, 2, 3.
constexpr const char* kRightLetters[] = {"B", "A", "C"};

template <class T>
std::shared_ptr<T> Read(const char* file) {
    auto r = std::make_shared<T>();
    ReadWorldFile(file, *r);
    return r;
}

WheelGames& Games(std::shared_ptr<WheelGames>& held, const std::string& name) {
    if (!held) {
        held = std::make_shared<WheelGames>();
        held->wheel = Read<msg::TurntableResponse>("activity_wheel.json");
        held->quiz = std::make_shared<msg::QX8_ActivityQuestResponse>();
        ActivityWorld::ReadAs("activity_quiz.json", name, *held->quiz);
        held->consume = Read<msg::QX8_ActivityActiveResponse>("activity_consume.json");
        held->general = Read<msg::QX8_GeneralTargetResponse>("activity_general.json");
    }
    return *held;
}

bool OnWheel(WheelGames& g, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::TurntableRequest>(request);
    if (!asked) return false;
    auto& wheel = *g.wheel;
    if (asked->get_ReqType() == 0) {
        wheel.set_RespType(0);
        reply({{ActivityWorld::kWheelResponse, RecordBytes(wheel)}});
        return true;
    }
    if (asked->get_ReqType() != 1) {
        reply({WarningRecord(kNotHere)});
        return true;
    }
    if (wheel.get_Times() < 1) {
        reply({WarningRecord(kNoSpins)});
        return true;
    }
    wheel.set_Times(wheel.get_Times() - 1);
    wheel.set_Resualt(kSpinSlots[g.spins++ % std::size(kSpinSlots)]);
    msg::TurntableResponse a(wheel);
    a.set_RespType(1);
    reply({{ActivityWorld::kWheelResponse, RecordBytes(a)}});
    return true;
}

bool OnQuiz(WheelGames& g, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ActivityQuestRequest>(request);
    if (!asked) return false;
    auto& quiz = *g.quiz;
    switch (asked->get_ReqType()) {
        case 0:
            quiz.set_RespType(0);
            reply({{ActivityWorld::kQuizResponse, RecordBytes(quiz)}});
            return true;
        case 1: {
            auto& quests = *quiz.get_QuestInfoList();
            auto at = std::find_if(quests.begin(), quests.end(), [&](const auto& q) {
                return q->get_Quest_id() == asked->get_Id();
            });
            if (at == quests.end() || (*at)->get_State() != 0) {
                reply({WarningRecord(kAnswered)});
                return true;
            }
            const std::string answer = asked->get_Answer().value_or(std::string());
            const auto id = static_cast<size_t>((*at)->get_Quest_id() - 1);
            const bool right = id < std::size(kRightLetters) &&
                               answer.rfind(std::string(kRightLetters[id]) + ".", 0) == 0;
            (*at)->set_State(right ? 1 : 2);
            msg::QX8_ActivityQuestResponse a(1);
            a.set_QuestInfo(
                std::make_shared<msg::QuestInfo>((*at)->get_Quest_id(), (*at)->get_State()));
            reply({{ActivityWorld::kQuizResponse, RecordBytes(a)}});
            return true;
        }
        case 5: {
            msg::QX8_ActivityQuestResponse a(5);
            a.set_Top(quiz.get_Top());
            reply({{ActivityWorld::kQuizResponse, RecordBytes(a)}});
            return true;
        }
        default:
            reply({WarningRecord(kNotHere)});
            return true;
    }
}

bool OnConsume(WheelGames& g, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ActivityActiveRequest>(request);
    if (!asked) return false;
    auto& consume = *g.consume;
    if (asked->get_ReqType() == 0) {
        consume.set_RespType(0);
        reply({{ActivityWorld::kConsumeResponse, RecordBytes(consume)}});
        return true;
    }
    if (asked->get_ReqType() != 1) {
        reply({WarningRecord(kNotHere)});
        return true;
    }
    auto changed = std::make_shared<std::vector<std::shared_ptr<msg::ActiveInfo>>>();
    const auto& ids = asked->get_Active_ids();
    for (const auto& track : *consume.get_ActiveList())
        for (const auto& entry : *track->get_ActiveInfoList())
            if (ids && entry->get_State() == 1 &&
                std::find(ids->begin(), ids->end(), entry->get_Active_id()) != ids->end()) {
                entry->set_State(2);
                changed->push_back(std::make_shared<msg::ActiveInfo>(entry->get_Active_id(), 2));
            }
    if (changed->empty()) {
        reply({WarningRecord(kNotClaimable)});
        return true;
    }
    msg::QX8_ActivityActiveResponse a(1);
    a.set_ActiveInfos(changed);
    reply({{ActivityWorld::kConsumeResponse, RecordBytes(a)}});
    return true;
}

bool OnGeneral(WheelGames& g, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GeneralTargetRequest>(request);
    if (!asked) return false;
    auto& target = *g.general;
    if (asked->get_Opration_notify_id() != target.get_Opration_notify_id()) {
        reply({WarningRecord(kNoTarget)});
        return true;
    }
    if (asked->get_ReqType() == 0) {
        target.set_RespType(0);
        reply({{ActivityWorld::kGeneralResponse, RecordBytes(target)}});
        return true;
    }
    if (asked->get_ReqType() != 1 || target.get_Award_state() != 1) {
        reply({WarningRecord(kNotClaimable)});
        return true;
    }
    target.set_Award_state(2);
    msg::QX8_GeneralTargetResponse a(1);
    a.set_Opration_notify_id(target.get_Opration_notify_id());
    reply({{ActivityWorld::kGeneralResponse, RecordBytes(a)}});
    return true;
}
}  // namespace

bool ActivityWorld::OnWheelGames(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto& g = Games(r.wheelGames, r.name);
    switch (request.type) {
        case kWheelRequest:
            return OnWheel(g, request, reply);
        case kQuizRequest:
            return OnQuiz(g, request, reply);
        case kConsumeRequest:
            return OnConsume(g, request, reply);
        case kGeneralRequest:
            return OnGeneral(g, request, reply);
        default:
            return false;
    }
}

}  // namespace qx::devserver
