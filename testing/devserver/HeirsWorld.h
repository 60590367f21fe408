#pragma once
// The heirs' part of the dev game server. The captain has two children (generals of type 1,
// sent as a roster 305 with the first family answer, so the entry's roster stays as it was),
// each with a cultivation level, ability slots and studied abilities.
// Children request 232: 100 (game entry) answers nothing; 0 answers the child's development
// data (397 kind 0, with its studied abilities by master); 1 and 2 cultivate one level (397 with
// the new cultivation info, and the child with its higher fight power as 309); 3 raises a star
// (397 kind 3 with the star-up info, up to star 5; the special abilities unlock at stars 3 and 5);
// 4 answers a master's abilities (397 kind 4: of Vanguard 1001 one this child knows, one free,
// one locked; of Archer 1002 one free and one that cannot be studied); 5 saves studied abilities
// (the encoded slots, key 0 clearing), answering the child as 309 and 397 kind 5 with its abilities
// by master; 7 answers the total attributes (397 kind 7). A child the role does not have, a master
// without abilities, a slot that is not open or does not fit, and the kinds not served, are refused
// with a warning that changes nothing. Family request 231: 0 answers the harem entry (396 kind 0:
// one activity, the texts and pictures); 1 the three concubines (396 kind 1; the third not won
// yet); 7 gives one favour item (the concubine's favour and relation level rise; 396 with the
// changed fields only, and the attribute texts), 12 fills the favour at once; 11 the concubines'
// and 13 the children's attribute summaries. A concubine or item not held, and a favour already
// full, are refused. Bandit request 233 (HeirsWorldHunt.cpp) answers 580: 0 the hunt (a leader
// with rewards, quick kills and a hang-up time, three tasks: one offered, one running, one done);
// 1 a fight (the next leader); 2 collects the box (hang-up time 0); 3 a quick kill while any is
// left; 5 finishes a running task; 6 a new offer (respType 6, the offered tasks replaced); 7 an
// offered task's detail (two slots, the children, one recommended); 8 sends children on an
// offered task (each the role's own and not out already, no more than the slots); 9 claims a
// finished task (state 4). A leader, task or child not held, and a wrong state, are refused.
// The military-flag board 242 and the suit battles 240 (HeirsWorldBoard.cpp) answer 585 and 586;
// the harem entry's "Military flag" and "Suit battles" activities open them.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class BelleData;
class ChildrenKillBandit;
class ChildrenTask;
class ChildrenSuitInfo;
class QX8_ChildrenRequest;
class QX8_FamilyRequest;
class QX8_FamilyResponse;
class QX8_GeneralListResponse;
class QX8_GeneralResponse;
class QX8_ResourceResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

// The board's and the suit battles' state of one role (HeirsWorldBoard.cpp).
struct BoardState;

// A resource of the heirs' answers, with the icon a server gives it (0 for a name it has none of).
std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> HeirsResource(const char* name,
                                                                          int32_t id, int32_t num);

class HeirsWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kFamilyRequest = 231, kFamilyResponse = 396;
    static constexpr int16_t kChildrenRequest = 232, kChildrenResponse = 397;
    static constexpr int16_t kBanditRequest = 233, kBanditResponse = 580;
    static constexpr int16_t kSuitRequest = 239, kSuitResponse = 405;
    static constexpr int16_t kBoardRequest = 242, kBoardResponse = 585;
    static constexpr int16_t kSuitBattleRequest = 240, kSuitBattleResponse = 586;
    static constexpr int16_t kRoster = 305, kGeneral = 309;
    static constexpr int8_t kBasic = 0, kCultivate = 1, kBreak = 2, kStar = 3, kMaster = 4,
                            kSave = 5, kRename = 6, kTotal = 7, kEntry = 100;
    static constexpr int8_t kHarem = 0, kConcubines = 1, kFavour = 7, kConcubineSummary = 11,
                            kFavourMost = 12, kChildrenSummary = 13;
    static constexpr int32_t kLevelPerUse = 50;
    static constexpr int32_t kMaxCultivation = 10, kPowerPerLevel = 150, kMaxStar = 5;
    // The name push of the general store (attribute 22, a text).
    static constexpr int16_t kAttributePush = 41;
    static constexpr int32_t kNameAttribute = 22;
    static constexpr size_t kMaxNameBytes = 24;

    std::string Name() const override { return "heirs"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kFamilyRequest, kChildrenRequest, kBanditRequest,
                kSuitRequest,   kBoardRequest,    kSuitBattleRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    // The role's child, as the world holds it now (none when it has no such child).
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> Child(const std::string& role,
                                                                     int32_t id);
    int32_t CultivationLevel(const std::string& role, int32_t id);
    // The hunt's task as the world holds it now (none when it has no such task).
    std::shared_ptr<com::tolvo::messages::ChildrenTask> Task(const std::string& role, int32_t id);
    // The concubine's favour and relation level now; -1 for one the role does not have.
    std::pair<int32_t, int32_t> Favour(const std::string& role, int32_t id);

  private:
    struct ChildState {
        int32_t level = 3;
        int32_t star = 2;
    };
    struct Role {
        std::shared_ptr<com::tolvo::messages::QX8_GeneralListResponse> children;
        std::map<int32_t, ChildState> states;
        std::shared_ptr<com::tolvo::messages::QX8_FamilyResponse> concubines;
        bool rosterSent = false;
        std::shared_ptr<com::tolvo::messages::ChildrenKillBandit> leader;
        std::vector<std::shared_ptr<com::tolvo::messages::ChildrenTask>> tasks;
        std::map<int32_t, int32_t> busy;  // child -> task
        int32_t nextTask = 0;
        // HeirsWorldEvents.cpp: each child's suit by body part, and the suit pieces not worn.
        std::map<int32_t, std::map<int8_t, std::shared_ptr<com::tolvo::messages::ChildrenSuitInfo>>>
            suits;
        std::vector<int32_t> spare;
        // HeirsWorldBoard.cpp: the military-flag board and the suit battles.
        std::shared_ptr<BoardState> board;
    };
    Role& roleOf(const std::string& role);
    bool onChildren(Role& r, const ParsedRequest& request, const Reply& reply);
    bool onFamily(Role& r, const ParsedRequest& request, const Reply& reply);
    bool onBandit(Role& r, const ParsedRequest& request, const Reply& reply);
    void seedHunt(Role& r);
    // HeirsWorldEvents.cpp: family kinds 5 (a consort's children) and 9 (finishing her event),
    // answered after what `out` holds already; false for a kind it does not serve. The suit
    // request 239.
    bool onFamilyEvents(Role& r, const com::tolvo::messages::QX8_FamilyRequest& asked,
                        std::vector<std::pair<int16_t, std::string>>& out, const Reply& reply);
    // A gift's favour reaches the favour condition of the consort's events.
    void syncFavourConditions(com::tolvo::messages::BelleData& held,
                              com::tolvo::messages::BelleData& changed);
    bool onSuit(Role& r, const ParsedRequest& request, const Reply& reply);
    // HeirsWorldBoard.cpp: the board request 242 and the suit-battle request 240.
    bool onBoard(Role& r, const ParsedRequest& request, const Reply& reply);
    bool onSuitBattle(Role& r, const ParsedRequest& request, const Reply& reply);
    bool onSave(const std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>& child,
                const com::tolvo::messages::QX8_ChildrenRequest& asked, const Reply& reply);

    std::mutex lock_;
    std::map<std::string, Role> roles_;
};

// The board's prop tasks (HeirsWorldTasks.cpp), in front of the world that serves the activity
// quests (request 124): a list asked with the board's quest type (31) answers the board's three
// tasks (440 kind 0: one to claim, one not done, one claimed), a claim of one of them (kind 1,
// while it is to be claimed) answers 440 kind 1 with its id; a claim of another of them is
// refused. Every other quest request goes on to `rest`, so the hub's quest types stay its own.
class HeirsBoardTasks final : public FeatureWorld {
  public:
    static constexpr int16_t kQuestRequest = 124, kQuestResponse = 440;
    static constexpr int32_t kBoardQuestType = 31;
    static constexpr int8_t kToDo = 1, kToClaim = 2, kClaimed = 4;

    explicit HeirsBoardTasks(FeatureWorld* rest) : rest_(rest) {}
    std::string Name() const override { return "heirs-tasks"; }
    std::vector<int16_t> RequestTypes() const override { return {kQuestRequest}; }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    // The task's state now (0 for a task that is not the board's).
    int8_t TaskState(const std::string& role, int32_t questId);

  private:
    std::map<int32_t, int8_t>& tasksOf(const std::string& role);

    FeatureWorld* rest_;
    std::mutex lock_;
    std::map<std::string, std::map<int32_t, int8_t>> roles_;
};

}  // namespace qx::devserver
