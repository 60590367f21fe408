/*
 * Runs a login server and a game server on loopback, so that a client can walk the whole way from
 * sign-in to the main city. On the login side a type 5 request settles the account, and a type 4
 * request picks a server and perhaps a role. That choice is kept in one State shared by both
 * sides, and the game side reads it when a type 6 request enters the game. Later game requests are
 * recorded, then offered to the tutorial fight, the feature worlds and a switch of fixed answers,
 * in that order. One mutex guards State, and failed checks are collected as text for Errors().
 */
#include "testing/devserver/LoginRoad.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

#include "base/OrderedMap.h"
#include "protocol/AccountResponse.h"
#include "protocol/CDTimeListResponse.h"
#include "protocol/CDTimeRequest.h"
#include "protocol/CDTimeResponse.h"
#include "protocol/ConstructResponse.h"
#include "protocol/EnterGameRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/NewGeneralRequest.h"
#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/OprationIdListResponse.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/OprationNotifyResponse.h"
#include "protocol/PlayerCityRequest.h"
#include "protocol/PlayerCityResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QuestListResponse.h"
#include "protocol/QuestProgressResponse.h"
#include "protocol/QuestRequest.h"
#include "protocol/QuestResponse.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRequest.h"
#include "protocol/ServerResponse.h"
#include "protocol/ServerRole.h"
#include "protocol/SystemAnnouncesResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/ShopWorld.h"
#include "thrift/Protocol.h"
#include "tools/client/DefaultLogin.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {

// The default portrait, as the portrait screen offers it: the player has not picked another.
constexpr int32_t kCaptainPortrait = 10005;
// The entry's first quest and the state of a finished one, waiting for its claim.
constexpr int32_t kFirstQuest = 101;
constexpr int8_t kQuestDone = 2;
// The first lesson's step: a role whose saved step reached it has won the first fight.
constexpr int32_t kFirstLessonStep = 100;
// The quest request and its claim.
constexpr int16_t kQuestRequestType = 38;
constexpr int8_t kClaimQuest = 1;

// The shape the message setters here take for a list field: both the vector and its elements are
// held by shared pointers, so a message and its builder can refer to the same element.
template <class T>
using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

// Wraps items for a message's list field. Callers that pass a braced list name T themselves,
// because the compiler cannot deduce it from braces.
template <class T>
List<T> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// The value goes into the 32-bit field. An attribute sent with LongAttribute fills the 64-bit
// field instead, so the choice of helper decides where a reader finds the number.
std::shared_ptr<msg::UpdatePlayerAttributeResponse> Attribute(int16_t id, int32_t value) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
    a->set_Attribute_value(value);
    return a;
}

std::shared_ptr<msg::UpdatePlayerAttributeResponse> LongAttribute(int16_t id, int64_t value) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
    a->set_Attribute_value_long(value);
    return a;
}

}  // namespace

// What both servers' handlers share. The maps are keyed by the session's Index(), with login and
// game connections in separate maps, and every field is read and written under lock once the
// servers run.
struct LoginRoad::State {
    std::mutex lock;
    std::vector<RoadAccount> accounts;
    std::vector<RoadServer> servers;
    std::map<int, std::string> loggedIn;  // login connection -> account name
    std::map<int, int32_t> roleServer;    // login connection -> server whose roles it was shown
    std::map<int, bool> entered;          // game connection -> entered the game
    std::vector<std::string> errors;      // the road's own checks
    std::vector<int16_t> unanswered;      // game requests no handler took
    std::vector<int16_t> received;        // every game request after the entry
    // Grows together with received under the same lock, so entry i here belongs to request i
    // there. A request whose kind cannot be read still adds an empty entry to keep the two in
    // step.
    std::vector<std::optional<int8_t>> kinds;  // and its kind, as received
    int guests = 0;
    // Who the last login answer sent to which server: the player the game server enters.
    std::string chosenUser = client::kDefaultUser;
    // Together with the user and level beside it, this lets a client enter the game with no login
    // first: it then plays the default user at level 12 on server 1.
    RoadServer chosenServer{1, "Loopback 1", 1, false};
    int32_t chosenLevel = 12;
    // Holds role names. A win counts from here at once, even while the role's saved guide step is
    // still below kFirstLessonStep.
    std::set<std::string> wonFirstFight;  // roles that settled the tutorial's fight

    // Takes the lock itself, and std::mutex is not recursive, so code that already holds the lock
    // must push to errors directly instead of calling this.
    void Error(std::string text) {
        std::lock_guard g(lock);
        errors.push_back(std::move(text));
    }
};

std::vector<RoadServer> LoginRoad::DefaultServers() {
    return {
        {1, "Loopback 1", 1, false}, {2, "Loopback 2", 2, false, true}, {3, "Loopback 3", 3, true}};
}

// The veteran holds two roles on server 1, which makes a plain server request there answer with a
// role list. The others have one role each and go straight in. Captain and recruit also carry a
// guide step, which the constructor hands to guides_.
std::vector<RoadAccount> LoginRoad::DefaultAccounts() {
    RoadAccount player{client::kDefaultUser, client::kDefaultPassword};
    player.roles = {{1, kUserId, client::kDefaultUser, 12, 1001}};
    player.lastServer = 1;
    RoadAccount veteran{kVeteranUser, kVeteranPassword};
    veteran.history = {2, 1};
    veteran.roles = {{1, 90101, "Warden", 31, 1002},
                     {1, 90102, "Scout", 9, 1003},
                     {2, 90201, "Envoy", 18, 1001}};
    veteran.lastServer = 1;
    RoadAccount captain{kCaptainUser, kCaptainPassword};
    captain.roles = {{1, 90301, kCaptainRole, kCaptainLevel, 1004, kLastGuideStep}};
    captain.lastServer = 1;
    RoadAccount recruit{kRecruitUser, kRecruitPassword};
    recruit.roles = {{1, kRecruitUserId, kRecruitRole, kCaptainLevel, 1005, kGuidedWarStep}};
    recruit.lastServer = 1;
    return {player, veteran, captain, recruit};
}

LoginRoad::LoginRoad(std::string salt, int32_t sessionId, uint16_t loginPort, uint16_t gamePort)
    : LoginRoad(std::move(salt), LoginRoadOptions{sessionId, loginPort, gamePort, {}, {}}) {}

LoginRoad::LoginRoad(std::string salt, LoginRoadOptions options)
    : login_(salt),
      game_(salt),
      sessionId_(options.sessionId),
      desk_(ServiceWorldFile()),
      state_(std::make_shared<State>()) {
    // An empty list in the options means the defaults, so a road with no accounts or no servers at
    // all cannot be asked for this way.
    state_->accounts = options.accounts.empty() ? DefaultAccounts() : std::move(options.accounts);
    state_->servers = options.servers.empty() ? DefaultServers() : std::move(options.servers);
    // Guide progress is stored by role name, not by user id, so two roles of the same name would
    // share one step. A step of 0 is left out, as a role with nothing saved.
    for (const auto& account : state_->accounts)
        for (const auto& role : account.roles)
            if (role.guideStep > 0) guides_.Preset(role.name, role.guideStep);
    worlds_ = MakeFeatureWorlds();
    // The map holds plain pointers into worlds_, which owns the worlds and so must outlive it.
    // emplace keeps the first entry: if two worlds list the same request type, the earlier one in
    // worlds_ serves it.
    for (const auto& world : worlds_)
        for (int16_t type : world->RequestTypes()) worldOf_.emplace(type, world.get());
    // An empty script keeps the fight's own default. A bad one throws here, before either port is
    // opened.
    if (!options.firstFight.empty() && !fight_.SetScript(options.firstFight))
        throw std::invalid_argument("the first fight does not read as a fight record");
    // The port is taken from what Listen returns, not from the options, and is kept because every
    // server record and login answer tells the client to connect to it.
    gamePort_ = game_.Listen(options.gamePort, false);
    loginPort_ = login_.Listen(options.loginPort, false);
    // Every login starts without a session id; the game server's frames carry the one it gave.
    login_.SetOnAccept([](const SessionPtr& s) { s->ExpectSession(0); });
    // The handlers capture this, so the road must stay in place, neither moved nor copied, while
    // the servers run.
    login_.SetHandler([this](const SessionPtr& s, const ParsedRequest& request, int32_t) {
        OnLogin(s, request);
    });
    game_.SetOnAccept([id = sessionId_](const SessionPtr& s) { s->ExpectSession(id); });
    game_.SetHandler(
        [this](const SessionPtr& s, const ParsedRequest& request, int32_t) { OnGame(s, request); });
}

// Stops both servers before the members go, since their handlers reach into state_, worlds_ and
// the rest through this.
LoginRoad::~LoginRoad() { Stop(); }

void LoginRoad::Stop() {
    login_.Stop();
    game_.Stop();
}

// Null when no world has that name. The road keeps ownership, so the pointer is good only as long
// as the road lives.
FeatureWorld* LoginRoad::World(const std::string& name) {
    for (const auto& world : worlds_)
        if (world->Name() == name) return world.get();
    return nullptr;
}

std::vector<int16_t> LoginRoad::Received() const {
    std::lock_guard g(state_->lock);
    return state_->received;
}

std::vector<std::optional<int8_t>> LoginRoad::ReceivedKinds() const {
    std::lock_guard g(state_->lock);
    return state_->kinds;
}

// Peeks at field 1 without decoding the message. The bytes 03 00 01 02 give 2. A body shorter than
// four bytes, or one that opens with another field type such as an i32 (08 00 01), gives nullopt,
// which stays distinct from a kind of 0.
std::optional<int8_t> LoginRoad::RequestKind(std::string_view body) {
    // Binary protocol: the field header (type byte, then the field id as two bytes, big-endian)
    // and the byte's value. Writers put fields in id order, so a set kind comes first.
    constexpr char kByteField = 3;
    if (body.size() < 4 || body[0] != kByteField || body[1] != 0 || body[2] != 1)
        return std::nullopt;
    return static_cast<int8_t>(body[3]);
}

std::vector<int16_t> LoginRoad::Unanswered() const {
    std::lock_guard g(state_->lock);
    return state_->unanswered;
}

// Lists the login server's errors first, then the game server's, then the road's own, so the order
// is by source and not by time. The servers are asked before the state lock is taken.
std::vector<std::string> LoginRoad::Errors() const {
    auto all = login_.Errors();
    for (auto& e : game_.Errors()) all.push_back(std::move(e));
    std::lock_guard g(state_->lock);
    for (const auto& e : state_->errors) all.push_back(e);
    return all;
}

// Works on two request types. Type 5 signs an account in and ties its name to the connection; type
// 4 looks that name up again to list servers, offer roles or send the client on to the game
// server. The helpers below read state_ without locking, so each call to one needs the lock
// already held.
void LoginRoad::OnLogin(const SessionPtr& s, const ParsedRequest& request) {
    // The server list as the account sees it (the state is locked by the caller).
    auto listAnswer = [this](const RoadAccount& account) {
        msg::ServerListResponse list;
        list.set_RespType(0);
        auto record = [&](const RoadServer& server) {
            const bool hasRole =
                std::any_of(account.roles.begin(), account.roles.end(),
                            [&](const RoadRole& r) { return r.serverId == server.id; });
            auto answer = std::make_shared<msg::ServerResponse>(
                server.id, server.name, server.state, "127.0.0.1", gamePort_, hasRole);
            // Set only when true, so for an older server the field stays unset rather than false.
            if (server.isNew) answer->set_IsNewServer(true);
            return answer;
        };
        std::vector<std::shared_ptr<msg::ServerResponse>> offered;
        for (const auto& server : state_->servers) offered.push_back(record(server));
        list.set_NewServerResponseList(ListOf(std::move(offered)));
        // An account without a history gets no such list at all, not an empty one.
        if (!account.history.empty()) {
            std::vector<std::shared_ptr<msg::ServerResponse>> played;
            // The account's history gives the order, not the server table: a history of {2, 1}
            // puts server 2 first. An id that matches no server is dropped.
            for (int32_t id : account.history)
                for (const auto& server : state_->servers)
                    if (server.id == id) played.push_back(record(server));
            list.set_HasLoginServerResponseList(ListOf(std::move(played)));
        }
        return RecordBytes(list);
    };
    // Empty when the id matches no server, and the login answer then goes out without a
    // recommended server.
    auto serverAnswer = [this](int32_t id) -> std::optional<std::string> {
        for (const auto& server : state_->servers)
            if (server.id == id)
                return RecordBytes(msg::ServerResponse(server.id, server.name, server.state,
                                                       "127.0.0.1", gamePort_, false));
        return std::nullopt;
    };
    // Gives an iterator into accounts, which holds only until the next push_back, since that may
    // move the vector's storage.
    auto accountOf = [this](const std::string& user) {
        return std::find_if(state_->accounts.begin(), state_->accounts.end(),
                            [&](const RoadAccount& a) { return a.user == user; });
    };
    // A new account starts on the first open server that takes players.
    auto firstOpen = [this] {
        for (const auto& server : state_->servers)
            if (server.state > 0 && !server.full) return server.id;
        return 0;
    };

    if (request.type == 5) {
        auto login = ReadRequest<msg::LoginRequest>(request);
        // An unreadable request gets no answer; it shows up only in Errors(). The same holds for
        // unreadable requests further down.
        if (!login) {
            state_->Error("a login request that does not read");
            return;
        }
        // A missing name is treated as an empty one, which the registration below refuses as if it
        // were taken.
        const std::string user = login->get_UserName().value_or("");
        const std::string password = login->get_Password().value_or("");
        // Copies filled in under the lock, so that the frame can be built and sent after the lock
        // is released.
        std::optional<RoadAccount> account;
        std::string refusal;
        std::string list;
        std::optional<std::string> recommended;
        {
            std::lock_guard g(state_->lock);
            auto found = accountOf(user);
            // The kinds are 0 for signing in, 1 for registering, 2 for a password change and 3 for
            // a guest. Each one leaves either account set or, on failure, refusal; the code after
            // the switch relies on that.
            switch (login->get_ReqType()) {
                case 0:
                    if (found != state_->accounts.end() && found->password == password)
                        account = *found;
                    else
                        refusal = kWrongPassword;
                    break;
                case 1:
                    if (found != state_->accounts.end() || user.empty()) {
                        refusal = kNameTaken;
                    } else {
                        RoadAccount created{user, password};
                        created.lastServer = firstOpen();
                        state_->accounts.push_back(created);
                        // Copied from the back of the vector and not through found, which the
                        // push_back above may have invalidated.
                        account = state_->accounts.back();
                    }
                    break;
                case 2:
                    if (found != state_->accounts.end() && found->password == password) {
                        found->password = login->get_NewPassword().value_or("");
                        // Copied after the change, so the account answer carries the new password.
                        account = *found;
                    } else {
                        refusal = kWrongOldPassword;
                    }
                    break;
                case 3:
                    // A guest gets an account of the server's making.
                    ++state_->guests;
                    // The running count makes both name and password predictable: the second guest
                    // is guest2, with 7919 * 2 = 15838 as the number in its password.
                    state_->accounts.push_back({"guest" + std::to_string(state_->guests),
                                                "g" + std::to_string(7919 * state_->guests)});
                    state_->accounts.back().lastServer = firstOpen();
                    account = state_->accounts.back();
                    break;
                default:
                    refusal = kWrongPassword;
                    // Pushed directly because the lock is held here; Error() would try to take it
                    // a second time.
                    state_->errors.push_back("a login of kind " +
                                             std::to_string(login->get_ReqType()) +
                                             " the login server does not serve");
            }
            if (account) {
                // Only a successful login reaches this, so a refused one leaves the connection's
                // earlier account, if there was one, in place. The list is built here because
                // listAnswer needs the lock.
                state_->loggedIn[s->Index()] = account->user;
                list = listAnswer(*account);
                if (account->lastServer != 0) recommended = serverAnswer(account->lastServer);
            }
        }
        if (!account) {
            s->Send(ResponseFrame({WarningRecord(refusal)}));
            return;
        }
        msg::AccountResponse answer(account->user, account->password);
        // Echoes the request's kind, so the client can tell which of its four requests this
        // answers.
        answer.set_RespType(login->get_ReqType());
        std::vector<std::pair<int16_t, std::string>> answers = {{4, RecordBytes(answer)}};
        // A password change is answered with the account alone.
        if (login->get_ReqType() != 2) {
            answers.emplace_back(3, std::move(list));
            if (recommended) answers.emplace_back(2, std::move(*recommended));
        }
        // The answers in one gzip frame, delivered a few bytes at a time.
        s->Send(ResponseFrame(answers, true), 7, std::chrono::milliseconds(1));
        return;
    }

    if (request.type == 4) {
        auto choice = ReadRequest<msg::ServerRequest>(request);
        if (!choice) {
            state_->Error("a server request that does not read");
            return;
        }
        {
            std::lock_guard g(state_->lock);
            // count looks without inserting. With operator[] the check itself would create an
            // empty name for the connection, and a second request would then pass as logged in.
            if (!state_->loggedIn.count(s->Index())) {
                state_->errors.push_back("a server request before a login");
                return;
            }
        }
        const int8_t op = choice->get_ReqType();
        // A copy, so the rest of the branch can read the roles without the lock. If the name is no
        // longer found it stays empty and simply has no roles.
        RoadAccount account;
        {
            std::lock_guard g(state_->lock);
            auto found = accountOf(state_->loggedIn[s->Index()]);
            if (found != state_->accounts.end()) account = *found;
        }
        // Operation 0 asks for the list again. It changes nothing about the chosen server, and the
        // answer is the list record alone.
        if (op == 0) {
            std::string list;
            {
                std::lock_guard g(state_->lock);
                list = listAnswer(account);
            }
            s->Send(ResponseFrame({{3, std::move(list)}}));
            return;
        }
        if (op != 1 && op != 4) {
            state_->Error("a server request of operation " + std::to_string(op) +
                          " the login server does not serve");
            return;
        }
        // A copy too, used below after the lock is gone. It stays empty for an unknown id, which
        // is how the two refusals are told apart.
        std::optional<RoadServer> server;
        {
            std::lock_guard g(state_->lock);
            for (const auto& candidate : state_->servers)
                if (candidate.id == choice->get_Server_id()) server = candidate;
        }
        if (!server || server->full) {
            s->Send(ResponseFrame({WarningRecord(server ? kServerFull : kUnknownServer)}));
            return;
        }
        std::vector<RoadRole> roles;
        for (const auto& role : account.roles)
            if (role.serverId == server->id) roles.push_back(role);
        // The fallback for an account with no role on that server: it enters under its account
        // name at level 12. The branches below replace both values when a role is found.
        std::string roleName = account.user;
        int32_t roleLevel = 12;
        // With the default veteran on server 1 this lists Warden and Scout and stops. Nothing is
        // chosen yet; the client must come back with operation 4 and the user id of one of them.
        if (op == 1 && roles.size() > 1) {
            // Several roles there: the player picks one first.
            msg::ServerListResponse list;
            list.set_RespType(1);
            std::vector<std::shared_ptr<msg::ServerRole>> shown;
            for (const auto& role : roles) {
                auto r = std::make_shared<msg::ServerRole>(role.userId);
                r->set_UserName(role.name);
                r->set_Level(role.level);
                r->set_Icon(role.icon);
                shown.push_back(r);
            }
            list.set_RoleList(ListOf(std::move(shown)));
            {
                std::lock_guard g(state_->lock);
                // Remembered per connection so that the later role choice can be checked against
                // the server whose roles the client really saw.
                state_->roleServer[s->Index()] = server->id;
            }
            s->Send(ResponseFrame({{3, RecordBytes(list)}}));
            return;
        }
        // The id is looked up among this server's roles only, so a role the account has elsewhere
        // is refused as unknown.
        if (op == 4) {
            auto role = std::find_if(roles.begin(), roles.end(), [&](const RoadRole& r) {
                return r.userId == choice->get_User_id();
            });
            bool shown = false;
            {
                std::lock_guard g(state_->lock);
                auto it = state_->roleServer.find(s->Index());
                shown = it != state_->roleServer.end() && it->second == server->id;
            }
            // Only recorded. The choice still goes through if the role exists, so a client that
            // skips the list keeps working but leaves an error behind.
            if (!shown) state_->Error("a role choice for a server whose roles were not shown");
            if (role == roles.end()) {
                s->Send(ResponseFrame({WarningRecord(kUnknownRole)}));
                return;
            }
            roleName = role->name;
            roleLevel = role->level;
        } else if (roles.size() == 1) {
            roleName = roles.front().name;
            roleLevel = roles.front().level;
        }
        {
            std::lock_guard g(state_->lock);
            // Stored before the answer is sent, because a client may connect to the game server as
            // soon as it reads the answer, and its entry request takes the role from here.
            state_->chosenUser = roleName;
            state_->chosenServer = *server;
            state_->chosenLevel = roleLevel;
        }
        // The session id sent here is the one the game server expects on the frames of each
        // connection it accepts.
        msg::LoginResponse answer(server->id, sessionId_);
        answer.set_Remote_host("127.0.0.1");
        answer.set_Remote_port(gamePort_);
        answer.set_Server_name(server->name);
        s->Send(ResponseFrame({{5, RecordBytes(answer)}}));
        return;
    }
    state_->Error("request type " + std::to_string(request.type) +
                  " on the login server, which serves 4 and 5");
}

// A connection must send type 6 before anything else. After that each request is recorded and goes
// to the first taker: the tutorial fight for dungeon requests, then the world that listed the
// type, then the switch. Requests nobody takes end up in unanswered.
void LoginRoad::OnGame(const SessionPtr& s, const ParsedRequest& request) {
    // Hands its argument back, so it can wrap a check inside a condition. On failure it calls
    // Error(), which locks, so it must not be used while the state lock is held.
    auto expect = [&](bool readable) {
        if (!readable)
            state_->Error("a request of type " + std::to_string(request.type) +
                          " that does not read");
        return readable;
    };
    if (request.type == 6) {
        if (!expect(ReadRequest<msg::EnterGameRequest>(request) != nullptr)) return;
        std::shared_ptr<msg::QX8_EnterGameResponse> enter;
        std::string entered;
        {
            std::lock_guard g(state_->lock);
            entered = state_->chosenUser;
        }
        // The VIP level the player enters at is the one his recharge frame shows.
        int32_t vip = -1;
        // Asked with the lock released, on a copy of the name. Without a shop world the cast
        // yields null, vip stays -1, and the level built by EnterGame is kept.
        if (auto* shop = dynamic_cast<ShopWorld*>(World("shop"))) vip = shop->VipLevelOf(entered);
        {
            std::lock_guard g(state_->lock);
            state_->entered[s->Index()] = true;
            // Read again because a login may have changed the choice since the first lock. Name,
            // server and level in the answer thus come from a single locked stretch.
            entered = state_->chosenUser;
            enter = EnterGame(state_->chosenUser, state_->chosenServer.name,
                              state_->chosenServer.id, state_->chosenLevel);
            enter->set_Opration_id(guides_.Latest(state_->chosenUser));
            if (vip >= 0) enter->get_Player()->set_VipLvl(static_cast<int8_t>(vip));
        }
        // The answer coalesced with a heartbeat answer, then the pushes of the entry in one gzip
        // frame.
        auto first = ResponseFrame({{306, RecordBytes(*enter)}});
        // A single zero byte is the stop marker of Thrift's binary protocol, so this is a
        // heartbeat answer with no fields set. Joined to the first frame, it makes the client
        // split two frames out of one read.
        auto beat = ResponseFrame({{1, std::string(1, '\0')}});
        first.insert(first.end(), beat.begin(), beat.end());
        s->Send(std::move(first));

        // These replace values the entry answer just gave: attribute 9 goes from 500 to 560,
        // attribute 8 from 10000 to 12000 and attribute 30 from 48000 to 48200. A client that
        // ignores the push keeps showing the old numbers.
        msg::UpdatePLayerAttributeListResponse attributes(
            ListOf<msg::UpdatePlayerAttributeResponse>(
                {Attribute(9, 560), Attribute(8, 12000), LongAttribute(30, 48200)}));
        // One cooldown of each sort: Build still has 300 to run and is not usable, while Train is
        // at 0 and usable. The type 28 request below answers for the same two ids, so the names
        // must agree.
        msg::CDTimeListResponse cooldowns(ListOf<msg::CDTimeResponse>(
            {std::make_shared<msg::CDTimeResponse>(1, 1, 300, false, "Build", "", 0, 0, 1),
             std::make_shared<msg::CDTimeResponse>(2, 2, 0, true, "Train", "", 0, 0, 0)}));
        auto quest = std::make_shared<msg::QuestResponse>(kFirstQuest, "First steps");
        quest->set_QuestType(1);
        // What a server's quest carries: the task, its progress and its award. A role past its
        // first fight has won it: the quest waits to be claimed.
        bool won = guides_.Latest(entered) >= kFirstLessonStep;
        {
            std::lock_guard g(state_->lock);
            won = won || state_->wonFirstFight.count(entered) > 0;
        }
        quest->set_QuestState(won ? kQuestDone : 0);
        quest->set_QuestDesc(std::string("Win your first fight"));
        quest->set_QuestTargetProgressDesc(std::string(won ? "Fights won:1/1" : "Fights won:0/1"));
        auto award = std::make_shared<msg::QX8_ResourceResponse>(1);
        award->set_Resource(std::string("Money"));
        award->set_Num(200);
        award->set_Icon(1);
        quest->set_ResourceList(ListOf<msg::QX8_ResourceResponse>({award}));
        msg::QuestListResponse quests(0, ListOf<msg::QuestResponse>({quest}));
        msg::SystemAnnouncesResponse announces;
        announces.set_Content("Welcome to the loopback server.");
        // Two operation buttons of the main city's event column, each with the goto its press
        // runs: the first-recharge offer with its opening request, the seven-day targets of
        // notice 12 on their panel.
        // Each button has an icon of its own (content/art/lists/offers.json).
        auto event = [](int32_t id, int32_t icon, const char* name, int32_t priority,
                        const char* cmd) {
            auto e = std::make_shared<msg::OprationNotifyResponse>();
            e->set_Id(id);
            e->set_Type(21);
            e->set_Icon(icon);
            e->set_Cmd(std::string(cmd));
            e->set_FuncName(std::string(name));
            e->set_Priority(priority);
            return e;
        };
        msg::OprationNotifyListResponse operations;
        operations.set_RespType(0);
        // Each command is JSON text with more JSON inside its strings, hence the layers of
        // backslashes, which the raw literals pass on unchanged. Parsing the first once gives a
        // Request string; parsing that gives RequestType 199 and another string, {"ReqType":0},
        // which is the body of the request to send.
        operations.set_OprationNotifyList(ListOf<msg::OprationNotifyResponse>(
            {event(
                 4001, 300501, "First recharge", 1,
                 R"({"Items":[{"Sid":97116,"Request":"{\"RequestType\":199,\"Request\":\"{\\\"ReqType\\\":0}\"}"}]})"),
             event(4002, 300502, "Seven days", 2,
                   R"({"Items":[{"Sid":97216,"Msg":"Seven days,12","ExtraId":97217}]})")}));
        msg::OprationIdListResponse done(std::make_shared<std::vector<int32_t>>(
            std::vector<int32_t>{kOprationId - 1, kOprationId}));
        s->Send(ResponseFrame({{38, RecordBytes(attributes)},
                               {33, RecordBytes(cooldowns)},
                               {59, RecordBytes(quests)},
                               {137, RecordBytes(announces)},
                               {125, RecordBytes(operations)},
                               {258, RecordBytes(done)}},
                              true));
        // Worlds may keep this for pushes: it must not keep a closed connection alive.
        const Reply reply =
            [weak = std::weak_ptr(s)](const std::vector<std::pair<int16_t, std::string>>& records) {
                if (auto open = weak.lock()) open->Send(ResponseFrame(records));
            };
        // Level and VIP are read back from the answer already built, so the worlds work with the
        // very values the client was shown.
        const WorldPlayer player{entered, enter->get_Player()->get_PlayerLevel(),
                                 enter->get_Player()->get_VipLvl()};
        // Two passes on purpose of order: every world knows the player before any world gets to
        // react to the entry and push records. Both come after the entry frames, so those pushes
        // arrive behind them.
        for (const auto& world : worlds_) world->OnPlayer(entered, player);
        for (const auto& world : worlds_) world->OnEntered(entered, reply);
        return;
    }
    std::string role;
    {
        std::lock_guard g(state_->lock);
        // For a connection not seen before, operator[] adds a false entry, which reads as not
        // entered. Requests stopped here are not added to received.
        if (!state_->entered[s->Index()]) {
            state_->errors.push_back("request type " + std::to_string(request.type) +
                                     " before the enter-game request");
            return;
        }
        state_->received.push_back(request.type);
        state_->kinds.push_back(RequestKind(request.body));
        // Taken from the latest login choice on every request, not stored per game connection, so
        // a new login changes the role that later requests act for.
        role = state_->chosenUser;
    }
    // The tutorial's fight stays the road's, whichever world serves the dungeon requests.
    if (request.type == TutorialFight::kDungeonRequest) {
        // Starts true and is cleared by the fight when the body does not read, which ends the
        // request here. A readable request without an answer is not the tutorial's and falls
        // through to the worlds.
        bool readable = true;
        auto answer = fight_.OnRequest(request, readable);
        if (!expect(readable)) return;
        if (answer) {
            s->Send(std::move(*answer));
            return;
        }
    }
    // Worlds come before the switch, so a type that a world lists is served there even if a case
    // below exists for it.
    if (auto world = worldOf_.find(request.type); world != worldOf_.end()) {
        // Holds the session itself, unlike the weak one given at entry. It is for answering this
        // request; a world that stored it would keep the session object alive.
        const Reply reply = [s](const std::vector<std::pair<int16_t, std::string>>& records) {
            s->Send(ResponseFrame(records));
        };
        // A false result is recorded as an unreadable request. The switch is not tried afterwards
        // in either case.
        expect(world->second->OnRequest(role, request, reply));
        return;
    }
    // Fixed answers for types no world has claimed. In the bag, general, formation and city cases
    // the request is decoded only to check that it reads; its contents do not change the answer.
    switch (request.type) {
        case 12:
            if (expect(ReadRequest<msg::QX8_PlayerBagRequest>(request) != nullptr))
                s->Send(ResponseFrame({{307, RecordBytes(*Bag())}}));
            break;
        case 107:
            if (expect(ReadRequest<msg::NewGeneralRequest>(request) != nullptr))
                s->Send(ResponseFrame({{305, RecordBytes(*Generals())}}));
            break;
        case 110:
            if (expect(ReadRequest<msg::NewPlayerEmbattleRequest>(request) != nullptr))
                s->Send(ResponseFrame({{251, RecordBytes(*Formations())}}));
            break;
        case 24:
            if (expect(ReadRequest<msg::PlayerCityRequest>(request) != nullptr)) {
                msg::PlayerCityResponse city;
                city.set_ConstructResponseList(ListOf<msg::ConstructResponse>(
                    {std::make_shared<msg::ConstructResponse>(1, "Town hall", 5, "", 1200, 0),
                     std::make_shared<msg::ConstructResponse>(2, "Barracks", 3, "", 800, 60)}));
                s->Send(ResponseFrame({{24, RecordBytes(city)}}));
            }
            break;
        case 28:
            // A cooldown the client counted down to its end: the server's own state of it, run
            // out and usable (the entry's two, by name; another id as a bare one).
            if (auto asked = ReadRequest<msg::CDTimeRequest>(request); expect(asked != nullptr)) {
                const int32_t id = asked->get_Id();
                // Ids 1 and 2 must carry the names given at entry; another id gets an empty name.
                // Asking about id 1 therefore returns Build with 0 left and usable, whatever time
                // has really passed.
                const char* name = id == 1 ? "Build" : id == 2 ? "Train" : "";
                msg::CDTimeResponse done(id, id, 0, true, name, "Ready", 0, 0, 0);
                s->Send(ResponseFrame({{31, RecordBytes(done)}}));
            }
            break;
        case GuideSteps::kRequestType: {
            std::string user;
            {
                std::lock_guard g(state_->lock);
                user = state_->chosenUser;
            }
            // Saves the step under the role's name and sends nothing back. The saved value returns
            // as Opration_id at the next entry and decides whether the first quest counts as won.
            expect(guides_.OnRequest(user, request));
            break;
        }
        case TutorialFight::kFightRequest: {
            bool readable = true;
            // Compared with the count after the request, because an answer alone does not tell
            // that a fight was settled. A rise from 0 to 1 means this very request settled it.
            const int before = fight_.Settled();
            // The fight's own answer goes out first, so the client has the result before it hears
            // of the quest's progress.
            if (auto answer = fight_.OnRequest(request, readable)) s->Send(std::move(*answer));
            expect(readable);
            if (fight_.Settled() > before) {
                // The won fight completes the first quest, as the server tells at once.
                {
                    std::lock_guard g(state_->lock);
                    // A set, so a role that settles the fight again is stored once.
                    state_->wonFirstFight.insert(role);
                }
                msg::QuestProgressResponse done(0, kFirstQuest, 1);
                done.set_QuestName(std::string("First steps"));
                done.set_QuestTargetProgressDesc(std::string("Fights won:1/1"));
                done.set_QuestState(kQuestDone);
                s->Send(ResponseFrame({{58, RecordBytes(done)}}));
            }
            break;
        }
        case kQuestRequestType:
            // The claim of the won first quest: the server pays it and takes the quest away.
            if (auto asked = ReadRequest<msg::QuestRequest>(request); expect(asked != nullptr)) {
                // Joined from the same two sources as at entry, so a role that won before this
                // road started can claim through its saved guide step. The guide is asked outside
                // the lock.
                bool won = false;
                {
                    std::lock_guard g(state_->lock);
                    won = state_->wonFirstFight.count(role) > 0;
                }
                won = won || guides_.Latest(role) >= kFirstLessonStep;
                if (asked->get_ReqType() == kClaimQuest && asked->get_QuestID() == kFirstQuest &&
                    won) {
                    // The first argument is 1 here and 0 in the progress message after the fight;
                    // that is what marks the quest as taken away rather than moved on.
                    msg::QuestProgressResponse claimed(1, kFirstQuest, 1);
                    s->Send(ResponseFrame({{58, RecordBytes(claimed)}}));
                } else {
                    // A claim of another quest, another kind of quest request or a claim before
                    // the win gets no reply and is listed with the unanswered types.
                    std::lock_guard g(state_->lock);
                    state_->unanswered.push_back(request.type);
                }
            }
            break;
        case ServiceDesk::kRequestType: {
            std::string user;
            {
                std::lock_guard g(state_->lock);
                user = state_->chosenUser;
            }
            auto answer = desk_.OnRequest(user, request);
            // The desk chooses the record type as well as the body. An empty result is recorded as
            // a request that does not read, and nothing is sent.
            if (expect(answer.has_value())) s->Send(ResponseFrame({{answer->type, answer->body}}));
            break;
        }
        default: {
            // Taken and left unanswered, as a server does for what it ignores, but named: a
            // screen that waits on one needs its handler in the world.
            std::lock_guard g(state_->lock);
            state_->unanswered.push_back(request.type);
            break;
        }
    }
}

// Called with the state lock held, so it must not lock or call Error(). Name, server and level
// come from the login choice; the rest is the same for every role, including kUserId, even if the
// chosen role has an id of its own. The caller then puts in the guide step and, with a shop world,
// the VIP level.
std::shared_ptr<msg::QX8_EnterGameResponse> LoginRoad::EnterGame(const std::string& userName,
                                                                 const std::string& serverName,
                                                                 int32_t serverId, int32_t level) {
    auto player = std::make_shared<msg::QX8_PlayerResponse>(
        kUserId, 2, userName, "Ready.", 3, 40, 100, serverName, serverId, 1, 50001, level, 0, 340,
        900, kCaptainPortrait, 3);
    // The starting values. The push right after the entry raises attributes 8, 9 and 30, so a
    // change to those numbers belongs in both places.
    player->set_AttributeList(ListOf<msg::UpdatePlayerAttributeResponse>(
        {Attribute(9, 500), Attribute(8, 10000), Attribute(10, 8600), Attribute(26, 2400),
         Attribute(11, 150), Attribute(33, 3), Attribute(25, 5), LongAttribute(30, 48000)}));
    auto enter = std::make_shared<msg::QX8_EnterGameResponse>(player, 1, kOprationId);
    enter->set_SoldierImageList(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4, 5}));
    return enter;
}

// Item 20901 appears twice, as stacks 501 and 503 with 5 and 3 pieces, at different places in the
// bag. A client must therefore tell stacks apart by instance id, and count 8 in all for the item.
std::shared_ptr<msg::QX8_PlayerBagResponse> LoginRoad::Bag() {
    auto bag = std::make_shared<msg::QX8_PlayerBagResponse>();
    bag->set_Type(0);
    bag->set_Size(100);
    // Each stack with its item's detail, as the game server sends it: the bag draws from it.
    auto stack = [](int32_t instance, int32_t item, const char* name, const char* text,
                    int32_t count, int32_t index) {
        auto s =
            std::make_shared<msg::QX8_BagResponse>(instance, kUserId, item, 1, count, index, 0, 0);
        // Repeats the stack's instance and item ids, so the detail can be matched to the stack it
        // belongs to.
        auto detail = std::make_shared<msg::QX8_ItemDetailResponse>(instance, item, name, 2, 1,
                                                                    item, 10, 1, text);
        detail->set_GoodsType(1);  // materials: the goods tab keeps to the shop's stacks
        s->set_ItemDetail(detail);
        return s;
    };
    bag->set_PlayerBag(ListOf<msg::QX8_BagResponse>(
        {stack(501, 20901, "Field Manual", "Grants a general 150 experience.", 5, 0),
         stack(502, 20002, "War Banner", "A banner that rallies the troops.", 12, 1),
         stack(503, 20901, "Field Manual", "Grants a general 150 experience.", 3, 2)}));
    return bag;
}

// Each general has an instance id and a general id, such as 7001 and 1001. The formation below
// refers to the general id, so a change to those here must be made there too.
std::shared_ptr<msg::QX8_GeneralListResponse> LoginRoad::Generals() {
    // As the server sends a general: its portrait (its id), quality, soldier type and clan.
    auto general = [](int32_t instance, int32_t id, const char* name, int16_t level, int32_t trait,
                      int8_t soldiers, int8_t clan) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>(instance, id, name);
        g->set_Level(level);
        g->set_Star_lvl(1);
        g->set_Icon(id);
        g->set_Trait(trait);
        g->set_Soldiers_type(soldiers);
        g->set_Clan(clan);
        return g;
    };
    auto list = std::make_shared<msg::QX8_GeneralListResponse>();
    list->set_GeneralList(ListOf<msg::QX8_GeneralResponse>(
        {general(7001, 1001, "Vanguard", 12, 4, 1, 0), general(7002, 1002, "Archer", 10, 3, 2, 1),
         general(7003, 1003, "Strategist", 8, 3, 3, 2)}));
    return list;
}

std::shared_ptr<msg::NewPlayerEmbattleResponse> LoginRoad::Formations() {
    // Maps a site to a general id: site 1 holds 1001 and site 2 holds 1002, both present in
    // Generals(). General 1003 is left out, so the client has one owned general who is not placed.
    auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
    sites->insert_or_assign(1, 1001);
    sites->insert_or_assign(2, 1002);
    auto pve = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    pve->set_Embattle_type(1);
    pve->set_Sequence_id(1);
    pve->set_Sequence_name("First");
    pve->set_General_site(sites);
    auto answer = std::make_shared<msg::NewPlayerEmbattleResponse>(0);
    answer->set_Sequence(ListOf<msg::NewPlayerEmbattleSequenceResponse>({pve}));
    return answer;
}

// Pairs a record's type number with the full name of the message in its body. The numbers must
// agree with those passed to ResponseFrame above: 306, for example, is sent with a
// QX8_EnterGameResponse at entry, and a reader using this table would decode the body wrongly if
// only one side changed.
std::vector<std::pair<int16_t, std::string>> LoginRoadResponseTypes() {
    return {{2, "com.tolvo.messages.ServerResponse"},
            {3, "com.tolvo.messages.ServerListResponse"},
            {4, "com.tolvo.messages.AccountResponse"},
            {5, "com.tolvo.messages.LoginResponse"},
            {24, "com.tolvo.messages.PlayerCityResponse"},
            {27, "com.tolvo.messages.WarningResponse"},
            {33, "com.tolvo.messages.CDTimeListResponse"},
            {38, "com.tolvo.messages.UpdatePLayerAttributeListResponse"},
            {56, "com.tolvo.messages.ServiceProblemListResponse"},
            {59, "com.tolvo.messages.QuestListResponse"},
            {125, "com.tolvo.messages.OprationNotifyListResponse"},
            {137, "com.tolvo.messages.SystemAnnouncesResponse"},
            {251, "com.tolvo.messages.NewPlayerEmbattleResponse"},
            {231, "com.tolvo.messages.RpgFightResponse"},
            {258, "com.tolvo.messages.OprationIdListResponse"},
            {305, "com.tolvo.messages.QX8_GeneralListResponse"},
            {306, "com.tolvo.messages.QX8_EnterGameResponse"},
            {307, "com.tolvo.messages.QX8_PlayerBagResponse"}};
}

}  // namespace qx::devserver
