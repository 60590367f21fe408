#pragma once
// The login road over two loopback servers, as the client meets it on a real deployment.
//
// The login server knows accounts (the client's default ones unless told otherwise) and a list of
// game servers. A login (request 5: kind 0 logs in, 1 registers, 2 changes the password, 3 is a
// guest) is answered with the account (response 4, the password as the server keeps it) and the
// server list (response 3, respType 0: the servers the account played on, and every server with
// the account's roles marked), followed by the server it recommends (response 2) when the account
// has one; or with a warning (response 27) for a wrong password, a wrong old password or a name
// already taken. A server request (4) after a login lists the servers again (operation 0), names
// the game server (operation 1: response 5 with its host, port and the session id), or, when the
// account has several roles there, answers the role list (response 3, respType 1) and names the
// game server once a role is chosen (operation 4); a full or unknown server or role is answered
// with a warning.
//
// The game server checks the session id of every frame. The enter-game request (6) is answered
// with the player (306; at the VIP level his recharge frame shows, and each world told his name,
// level and VIP level) and then the pushes a server sends after entering: attributes (38),
// cooldowns (33), quests (59), announcements (137) and the end of the entry (258). It answers the
// client's follow-ups: bag (12 -> 307), generals (107 -> 305), formations (110 -> 251) and the
// player city (24 -> 24). It keeps each account's tutorial saves (48, GuideSteps) and enters the
// player at the latest saved step (0 before any save), and plays the tutorial's first fight when
// it was given one (TutorialFight). A request before the login, or on the game
// server before entering, fails the servers' checks (Errors()).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/devserver/DevServer.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/GuideSteps.h"
#include "testing/devserver/ServiceDesk.h"
#include "testing/devserver/TutorialFight.h"

namespace com::tolvo::messages {
class NewPlayerEmbattleResponse;
class QX8_EnterGameResponse;
class QX8_GeneralListResponse;
class QX8_PlayerBagResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

struct RoadRole {
    int32_t serverId = 0;
    int32_t userId = 0;
    std::string name;
    int32_t level = 1;
    int32_t icon = 0;
    // The tutorial step the role saved before this run (0: none, the tutorial starts).
    int32_t guideStep = 0;
};

struct RoadAccount {
    std::string user;
    std::string password;
    // The servers the account played on, most recent last.
    std::vector<int32_t> history = {};
    std::vector<RoadRole> roles = {};
    // The server the login recommends (response 2); 0 for none.
    int32_t lastServer = 0;
};

struct RoadServer {
    int32_t id = 0;
    std::string name;
    int8_t state = 1;   // as the server list shows it: 0 closed, 1 open, 2 busy, 3 full
    bool full = false;  // entering is refused with the warning kServerFull
    bool isNew = false;
};

struct LoginRoadOptions {
    int32_t sessionId = 7001;
    uint16_t loginPort = 0;  // 0: any free port
    uint16_t gamePort = 0;
    // The client's default account unless the test gives others.
    std::vector<RoadAccount> accounts;
    std::vector<RoadServer> servers;
    // The tutorial's first fight (TutorialFight), the Thrift binary of one fight record; empty:
    // the server plays no fight.
    std::string firstFight = {};
};

class LoginRoad {
  public:
    // The warnings (response 27, type 0) the login server answers with.
    static constexpr const char* kWrongPassword = "The account name or the password is wrong.";
    static constexpr const char* kNameTaken = "That account name is taken.";
    static constexpr const char* kServerFull = "The server is full. Choose another server.";
    static constexpr const char* kUnknownServer = "There is no such server.";
    static constexpr const char* kWrongOldPassword = "The old password is wrong.";
    static constexpr const char* kUnknownRole = "There is no such role.";

    // The default accounts and the servers of DefaultServers(); a port that cannot be had throws.
    LoginRoad(std::string salt, int32_t sessionId = 7001, uint16_t loginPort = 0,
              uint16_t gamePort = 0);
    LoginRoad(std::string salt, LoginRoadOptions options);
    ~LoginRoad();
    LoginRoad(const LoginRoad&) = delete;
    LoginRoad& operator=(const LoginRoad&) = delete;

    uint16_t LoginPort() const { return loginPort_; }
    uint16_t GamePort() const { return gamePort_; }
    DevServer& LoginServer() { return login_; }
    DevServer& GameServer() { return game_; }
    int32_t SessionId() const { return sessionId_; }
    GuideSteps& Guides() { return guides_; }
    TutorialFight& Fight() { return fight_; }
    ServiceDesk& Desk() { return desk_; }
    // The feature world of that name (FeatureWorld::Name()); null when there is none.
    FeatureWorld* World(const std::string& name);
    // The types of every game request received after the entry, in arrival order.
    std::vector<int16_t> Received() const;
    // Beside each of them, its kind: the byte of field 1 when the request sets one (most
    // requests name their kind so), else none.
    std::vector<std::optional<int8_t>> ReceivedKinds() const;
    static std::optional<int8_t> RequestKind(std::string_view body);
    // The types of the game requests that no handler took (left unanswered), in arrival order.
    std::vector<int16_t> Unanswered() const;
    // Every failed check of both servers, the login server's first.
    std::vector<std::string> Errors() const;
    void Stop();

    // Two open servers (the second one new) and a full one; the first open one is where the
    // default road goes.
    static std::vector<RoadServer> DefaultServers();
    // The client's default account, with one role on server 1; a second account with two
    // roles on server 1 and one on server 2; the captain, one role on server 1 past the
    // tutorial at a level where the features' functions are open, whom the feature walks use;
    // and the recruit, the captain's level, saved inside the clan war's guided war.
    static std::vector<RoadAccount> DefaultAccounts();
    static constexpr const char* kVeteranUser = "veteran";
    static constexpr const char* kVeteranPassword = "loopback-5521";
    static constexpr const char* kCaptainUser = "captain";
    static constexpr const char* kCaptainPassword = "loopback-6630";
    static constexpr const char* kCaptainRole = "Captain";
    static constexpr int32_t kCaptainLevel = 60;
    // The last step of the tutorial, which the captain saved.
    static constexpr int32_t kLastGuideStep = 300;
    // A second player past the main city's tutorial, saved inside the clan war's guided war (at
    // the step that brings in its map): his entry plays that war again from its start. The
    // guided clan-war walk logs in as him.
    static constexpr const char* kRecruitUser = "recruit";
    static constexpr const char* kRecruitPassword = "loopback-7712";
    static constexpr const char* kRecruitRole = "Recruit";
    static constexpr int32_t kRecruitUserId = 90401;
    static constexpr int32_t kGuidedWarStep = 11630;

    // What the game server sends, built afresh per call (tests compare the mirrors with them).
    static std::shared_ptr<com::tolvo::messages::QX8_EnterGameResponse> EnterGame(
        const std::string& userName, const std::string& serverName, int32_t serverId,
        int32_t level = 12);
    static std::shared_ptr<com::tolvo::messages::QX8_PlayerBagResponse> Bag();
    static std::shared_ptr<com::tolvo::messages::QX8_GeneralListResponse> Generals();
    static std::shared_ptr<com::tolvo::messages::NewPlayerEmbattleResponse> Formations();
    // The operation id of EnterGame's record (306's Opration_id) and the last id of the entry's end
    // (258); the road itself enters the player at the account's saved tutorial step instead.
    static constexpr int32_t kOprationId = 1200;
    static constexpr int32_t kUserId = 90001;

  private:
    struct State;
    void OnLogin(const SessionPtr& session, const ParsedRequest& request);
    void OnGame(const SessionPtr& session, const ParsedRequest& request);

    DevServer login_;
    DevServer game_;
    int32_t sessionId_;
    GuideSteps guides_;
    TutorialFight fight_;
    ServiceDesk desk_;
    std::vector<std::unique_ptr<FeatureWorld>> worlds_;
    std::map<int16_t, FeatureWorld*> worldOf_;
    uint16_t loginPort_ = 0;
    uint16_t gamePort_ = 0;
    std::shared_ptr<State> state_;
};

// The response-type table entries for the records the login road answers with.
std::vector<std::pair<int16_t, std::string>> LoginRoadResponseTypes();

}  // namespace qx::devserver
