// The loopback login road as a peer sees it on the wire: raw request frames in, response frames
// out, and the servers' checks of what a client may send when.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "network/FrameCodec.h"
#include "network/QXIOUtils.h"
#include "protocol/AccountResponse.h"
#include "protocol/CDTimeRequest.h"
#include "protocol/CDTimeResponse.h"
#include "protocol/EnterGameRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/NewGeneralRequest.h"
#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/OprationNotifyRequest.h"
#include "protocol/PlayerCityRequest.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/QuestListResponse.h"
#include "protocol/QuestProgressResponse.h"
#include "protocol/QuestRequest.h"
#include "protocol/QuestResponse.h"
#include "protocol/RpgDungeonRequest.h"
#include "protocol/RpgFightResponse.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRequest.h"
#include "protocol/ServerResponse.h"
#include "protocol/ServerRole.h"
#include "protocol/ServiceProblemListResponse.h"
#include "protocol/ServiceProblemRequest.h"
#include "protocol/ServiceProblemResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/Waits.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TutorialFight.h"
#include "thrift/Protocol.h"
#include "tools/client/DefaultLogin.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using asio::ip::tcp;

// Given both to the server and to the peer's frame writer; the two must agree on it.
constexpr const char* kSalt = "RoadSalt-7";

// A decoded message copied out of its frame, since the frame's bytes are erased from the buffer
// once it has been read.
struct Message {
    int16_t type = 0;
    std::string body;
};

// One connection of a client that writes request frames and reads the answers' message types
// and bodies, every wait bounded.
class RawPeer {
  public:
    explicit RawPeer(uint16_t port) : socket_(io_) {
        socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        // Set after the blocking connect. From here a read without data returns would_block at
        // once, which lets Receive look at its time limit instead of hanging.
        socket_.non_blocking(true);
    }
    void Send(int32_t sessionId, int16_t type, const thrift::Record& record) {
        // A new digest and writer for each call, so every request goes out as a frame of its own.
        RequestDigest digest;
        RequestFrameWriter writer(sessionId, digest, kSalt);
        writer.Add(type, thrift::Serialize(record));
        const auto frame = writer.Finish();
        asio::write(socket_, asio::buffer(frame));
    }
    // The messages that arrive until `count` have come, the connection closes or the hang guard
    // passes (a short list then fails the caller's check).
    std::vector<Message> Receive(size_t count) {
        // May return more than `count` messages when one read completes several, and those are not
        // kept back for the next call. Bytes of an unfinished frame stay in the buffer and are
        // completed by a later call.
        std::vector<Message> messages;
        const auto end = std::chrono::steady_clock::now() + ::qx::testing::kWaitLimit;
        while (messages.size() < count) {
            uint8_t chunk[4096];
            asio::error_code ec;
            const size_t n = socket_.read_some(asio::buffer(chunk), ec);
            if (!ec && n > 0) {
                buffer_.insert(buffer_.end(), chunk, chunk + n);
                Cut(messages);
                continue;
            }
            // would_block just means nothing has come yet. Another error, such as the server
            // closing the connection, ends the wait with what has arrived so far.
            if (ec && ec != asio::error::would_block) break;
            // Adds a failure of its own, so a timeout can be told from a connection that closed
            // early.
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << messages.size() << " of " << count << " messages came";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return messages;
    }

  private:
    // Takes whole frames off the front of the buffer. A read can end in the middle of a frame or
    // hold several, so it loops while a length can be read and leaves the rest for the next read.
    void Cut(std::vector<Message>& out) {
        while (buffer_.size() >= 4) {
            // The length does not count its own four bytes: a value of 10 means 14 bytes in the
            // buffer, which is why 4 is added in the test, the decoding and the erase.
            const auto length = static_cast<uint32_t>(QXIOUtils::byteArray2Int(buffer_.data()));
            if (buffer_.size() < length + 4) return;
            decoder_.Decode(
                buffer_.data(), length + 4, 1 << 24,
                [&](const ResponseMessage& m) {
                    // Messages of type 1 are dropped here, so they neither count towards what
                    // Receive waits for nor show up in the expected lists.
                    if (m.type != 1)
                        out.push_back(
                            {m.type, std::string(reinterpret_cast<const char*>(m.body), m.size)});
                },
                [](const FrameDecodeError& e) { ADD_FAILURE() << "bad frame: " << e.message; });
            buffer_.erase(buffer_.begin(), buffer_.begin() + length + 4);
        }
    }
    asio::io_context io_;
    tcp::socket socket_;
    // Starts at a frame boundary whenever Cut returns, because whole frames alone are erased from
    // it.
    std::vector<uint8_t> buffer_;
    // One decoder for the life of the connection, fed the frames in the order they arrived.
    ResponseFrameDecoder decoder_;
};

// Reduces an answer to its types, so one comparison checks how many messages came, which ones and
// in what order.
std::vector<int16_t> Types(const std::vector<Message>& messages) {
    std::vector<int16_t> types;
    for (const auto& m : messages) types.push_back(m.type);
    return types;
}

template <class T>
T Body(const Message& m) {
    T record;
    thrift::Deserialize(record, m.body.data(), m.body.size());
    return record;
}

// Kind 0 logs in, 1 makes a new account, 2 changes the password and 3 enters as a guest. The new
// password is "0" except in a password change, which overwrites it.
msg::LoginRequest Login(int8_t kind, const std::string& user, const std::string& password) {
    msg::LoginRequest login;
    login.set_ReqType(kind);
    login.set_UserName(user);
    login.set_Password(password);
    login.set_NewPassword("0");
    return login;
}

// The old password goes where a login has its password, and the server checks it before it takes
// the new one.
msg::LoginRequest ChangePassword(const std::string& user, const std::string& old,
                                 const std::string& fresh) {
    msg::LoginRequest login = Login(2, user, old);
    login.set_NewPassword(fresh);
    return login;
}

// Op 0 asks for the server list again, 1 picks a server and 4 enters a server with the role given.
// The role stays 0 for the first two.
msg::ServerRequest Choose(int8_t op, int32_t server, int32_t role = 0) {
    msg::ServerRequest choice;
    choice.set_ReqType(op);
    choice.set_Server_id(server);
    choice.set_User_id(role);
    return choice;
}

// One account of the test's own in place of the default ones, and a fixed session id that the
// answers can be compared with.
LoginRoadOptions Options() {
    LoginRoadOptions options;
    options.sessionId = 5150;
    options.accounts = {{"ann", "pw-ann"}};
    return options;
}

// What the login server answers each login and server request, in the order sent on one
// connection, and what it refuses.
TEST(LoginRoadServer, TheLoginServerAnswersLoginsAndServerChoicesInTurn) {
    struct Step {
        const char* name;
        int16_t type;
        std::shared_ptr<thrift::Record> request;
        // Also tells how many messages the step waits for.
        std::vector<int16_t> answer;
        std::string text;  // the warning's text, or the account name answered
    };
    // The steps build on one another: "cy" must be made before it can log in, and its password
    // must be changed before the old one is refused. The wrong old password comes before the real
    // change, so the change also shows that the refused one altered nothing.
    const std::vector<Step> steps = {
        {"wrong password",
         5,
         std::make_shared<msg::LoginRequest>(Login(0, "ann", "nope")),
         {27},
         LoginRoad::kWrongPassword},
        {"unknown account",
         5,
         std::make_shared<msg::LoginRequest>(Login(0, "bob", "pw-ann")),
         {27},
         LoginRoad::kWrongPassword},
        {"name taken",
         5,
         std::make_shared<msg::LoginRequest>(Login(1, "ann", "x")),
         {27},
         LoginRoad::kNameTaken},
        {"login", 5, std::make_shared<msg::LoginRequest>(Login(0, "ann", "pw-ann")), {4, 3}, "ann"},
        {"the list again", 4, std::make_shared<msg::ServerRequest>(Choose(0, 0)), {3}, ""},
        {"a full server",
         4,
         std::make_shared<msg::ServerRequest>(Choose(1, 3)),
         {27},
         LoginRoad::kServerFull},
        {"no such server",
         4,
         std::make_shared<msg::ServerRequest>(Choose(1, 9)),
         {27},
         LoginRoad::kUnknownServer},
        {"an open server", 4, std::make_shared<msg::ServerRequest>(Choose(1, 2)), {5}, ""},
        // A new account is recommended the first open server that takes players.
        {"a new account",
         5,
         std::make_shared<msg::LoginRequest>(Login(1, "cy", "pw-cy")),
         {4, 3, 2},
         "cy"},
        {"the new account logs in",
         5,
         std::make_shared<msg::LoginRequest>(Login(0, "cy", "pw-cy")),
         {4, 3, 2},
         "cy"},
        {"a wrong old password",
         5,
         std::make_shared<msg::LoginRequest>(ChangePassword("cy", "pw-nope", "pw-cy2")),
         {27},
         LoginRoad::kWrongOldPassword},
        {"a password change",
         5,
         std::make_shared<msg::LoginRequest>(ChangePassword("cy", "pw-cy", "pw-cy2")),
         {4},
         "cy"},
        {"the old password no longer works",
         5,
         std::make_shared<msg::LoginRequest>(Login(0, "cy", "pw-cy")),
         {27},
         LoginRoad::kWrongPassword},
        {"the new one does",
         5,
         std::make_shared<msg::LoginRequest>(Login(0, "cy", "pw-cy2")),
         {4, 3, 2},
         "cy"},
        // A guest gets an account of the server's making.
        {"a guest",
         5,
         std::make_shared<msg::LoginRequest>(Login(3, "0", "0")),
         {4, 3, 2},
         "guest1"},
    };
    LoginRoad road(kSalt, Options());
    // One connection for all the steps, so a refusal must leave it open and the login must still
    // hold when a server is chosen later.
    RawPeer peer(road.LoginPort());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Session id 0, because no session exists yet: the login server counts a login that
        // carries one as an error.
        peer.Send(0, step.type, *step.request);
        const auto answer = peer.Receive(step.answer.size());
        // Fatal, because the first message is read without another look, and a step out of line
        // would shift the answers of those after it.
        ASSERT_EQ(Types(answer), step.answer);
        if (answer[0].type == 27) {
            EXPECT_EQ(Body<msg::WarningResponse>(answer[0]).get_WarningContent(), step.text);
        }
        if (answer[0].type == 4) {
            EXPECT_EQ(Body<msg::AccountResponse>(answer[0]).get_UserName(), step.text);
            // A password change is answered with the account alone, so the server list is looked
            // at when one came.
            if (answer.size() > 1) {
                // 0 marks the list of servers; the same message with 1 carries a list of roles.
                EXPECT_EQ(Body<msg::ServerListResponse>(answer[1]).get_RespType(), 0);
            }
            // The third message is the recommended server, which must be server 1 for the new
            // accounts and the guest.
            if (answer.size() > 2) {
                EXPECT_EQ(Body<msg::ServerResponse>(answer[2]).get_Server_id(), 1);
            }
        }
        // The way on to the game server: the session id from the options, the server just chosen,
        // and the loopback address with the port on which the game server listens.
        if (answer[0].type == 5) {
            const auto login = Body<msg::LoginResponse>(answer[0]);
            EXPECT_EQ(login.get_SessionId(), 5150);
            EXPECT_EQ(login.get_ServerId(), 2);
            EXPECT_EQ(login.get_Remote_host(), "127.0.0.1");
            EXPECT_EQ(login.get_Remote_port(), road.GamePort());
        }
    }
    // The text after << is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

// The game server answers the entry with the player and its pushes, and each follow-up with
// its answer, on frames that carry the session id it gave.
TEST(LoginRoadServer, TheGameServerAnswersTheEntryAndItsFollowUps) {
    LoginRoad road(kSalt, Options());
    RawPeer peer(road.GamePort());
    // Enters directly, without the login server, using the session id set in the options.
    peer.Send(5150, 6, msg::EnterGameRequest(1, 2));
    // Type 38 comes twice, once early and once at the end, so the order is part of what is
    // checked.
    EXPECT_EQ(Types(peer.Receive(8)), (std::vector<int16_t>{306, 38, 33, 59, 137, 125, 258, 38}));
    const std::vector<std::pair<int16_t, std::shared_ptr<thrift::Record>>> followUps = {
        {12, std::make_shared<msg::QX8_PlayerBagRequest>(0)},
        {107, std::make_shared<msg::NewGeneralRequest>(0)},
        {110, std::make_shared<msg::NewPlayerEmbattleRequest>(0)},
        {24, std::make_shared<msg::PlayerCityRequest>(0, 0)},
    };
    std::vector<int16_t> answers;
    // Each answer is awaited before the next request goes out, so the list below pairs up by
    // position: 12 gives 307, 107 gives 305, 110 gives 251, and 24 is answered by its own type.
    for (const auto& [type, record] : followUps) {
        peer.Send(5150, type, *record);
        for (auto t : Types(peer.Receive(1))) answers.push_back(t);
    }
    EXPECT_EQ(answers, (std::vector<int16_t>{307, 305, 251, 24}));
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

// What a client sends out of turn fails the servers' checks (the dev server's exit status).
TEST(LoginRoadServer, RequestsOutOfTurnFailTheChecks) {
    struct Case {
        const char* name;
        bool game;  // on the game server, else the login server
        int32_t sessionId;
        int16_t type;
        std::shared_ptr<thrift::Record> request;
        // A part of the error's text, so the rest of the wording is free to change.
        const char* error;
    };
    const Case cases[] = {
        {"a server choice before a login", false, 0, 4,
         std::make_shared<msg::ServerRequest>(Choose(1, 1)), "before a login"},
        {"a login with a session id", false, 77, 5,
         std::make_shared<msg::LoginRequest>(Login(0, "ann", "pw-ann")), "session id 77"},
        {"the bag before entering", true, 5150, 12, std::make_shared<msg::QX8_PlayerBagRequest>(0),
         "before the enter-game request"},
        {"the entry with another session id", true, 5151, 6,
         std::make_shared<msg::EnterGameRequest>(1, 2), "session id 5151"},
    };
    // A new server pair for each case, so the single error expected belongs to the request just
    // sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginRoad road(kSalt, Options());
        RawPeer peer(c.game ? road.GamePort() : road.LoginPort());
        peer.Send(c.sessionId, c.type, *c.request);
        // No answer is awaited here. The server notes the error in its own time after the frame is
        // sent, so the test polls for it instead of reading the list once.
        ASSERT_TRUE(DevServer::WaitFor([&] { return !road.Errors().empty(); }))
            << "the check's error";
        const auto errors = road.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

// The default accounts: the veteran's list shows where it played and where its roles are; a
// server with several of its roles answers the role list first, and the chosen role enters.
TEST(LoginRoadServer, AnAccountWithSeveralRolesPicksOneBeforeEntering) {
    // With no accounts given the default ones apply, the veteran among them; 5150 is the session
    // id.
    LoginRoad road(kSalt, LoginRoadOptions{5150, 0, 0, {}, {}});
    RawPeer peer(road.LoginPort());
    peer.Send(0, 5, Login(0, LoginRoad::kVeteranUser, LoginRoad::kVeteranPassword));
    const auto login = peer.Receive(3);
    ASSERT_EQ(Types(login), (std::vector<int16_t>{4, 3, 2}));
    const auto list = Body<msg::ServerListResponse>(login[1]);
    // Gives the ids of the servers that `pick` accepts, in list order. A list that is not set
    // counts as empty, so it fails the comparison and is not followed.
    auto ids = [](const auto& servers, auto pick) {
        std::vector<int32_t> out;
        if (servers)
            for (const auto& s : *servers)
                if (pick(*s)) out.push_back(s->get_Server_id());
        return out;
    };
    auto all = [](const msg::ServerResponse&) { return true; };
    EXPECT_EQ(ids(list.get_HasLoginServerResponseList(), all), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(ids(list.get_NewServerResponseList(), all), (std::vector<int32_t>{1, 2, 3}));
    // The flags are read from the same full list: servers 1 and 2 hold roles of this account, and
    // server 2 is marked as new.
    EXPECT_EQ(ids(list.get_NewServerResponseList(),
                  [](const msg::ServerResponse& s) { return s.get_IsHasRole(); }),
              (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ids(list.get_NewServerResponseList(),
                  [](const msg::ServerResponse& s) { return s.get_IsNewServer(); }),
              (std::vector<int32_t>{2}));

    struct Step {
        const char* name;
        msg::ServerRequest request;
        int16_t answer;
        std::string text;  // the warning, or the role names listed
    };
    // Server 1 has two roles, so choosing it gives the role list and no entry. A role id of
    // another account is refused, and the choice stays open for role 90102. Server 2 has one role
    // and leads straight to the entry.
    const std::vector<Step> steps = {
        {"several roles", Choose(1, 1), 3, "Warden,Scout"},
        {"a role of another account", Choose(4, 1, 90001), 27, LoginRoad::kUnknownRole},
        {"the second role", Choose(4, 1, 90102), 5, ""},
        {"one role enters at once", Choose(1, 2), 5, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        peer.Send(0, 4, step.request);
        // Each choice has a single message as its answer, whether a role list, a warning or the
        // entry.
        const auto answer = peer.Receive(1);
        ASSERT_EQ(Types(answer), std::vector<int16_t>{step.answer});
        if (step.answer == 27) {
            EXPECT_EQ(Body<msg::WarningResponse>(answer[0]).get_WarningContent(), step.text);
        }
        if (step.answer == 3) {
            const auto roles = Body<msg::ServerListResponse>(answer[0]);
            EXPECT_EQ(roles.get_RespType(), 1);
            std::string names;
            // Joins the names with commas in list order, so "Warden,Scout" checks the order too.
            for (const auto& r : *roles.get_RoleList())
                names += (names.empty() ? "" : ",") + r->get_UserName().value_or("");
            EXPECT_EQ(names, step.text);
        }
    }
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

// The service desk answers its form's requests from the world file, each account with its own
// questions, and refuses what its form would not send with a warning.
TEST(LoginRoadServer, TheServiceDeskAndUnservedRequestsAreAnswered) {
    LoginRoad road(kSalt, Options());
    RawPeer peer(road.GamePort());
    peer.Send(5150, 6, msg::EnterGameRequest(1, 2));
    // Takes in the whole entry first; otherwise its pushes would be read as answers to the
    // questions below.
    ASSERT_EQ(peer.Receive(8).size(), 8u);
    // Kind 1 lists the questions and kind 0 asks a new one. Without a text the description is left
    // unset, as the listing sends it.
    auto ask = [](int8_t kind, int8_t category, std::optional<std::string> text) {
        msg::ServiceProblemRequest r(kind);
        r.set_ProplemType(category);
        if (text) r.set_Problem_desc(*text);
        return r;
    };
    // Writes each question as id, text and reply. One that has no reply yet ends in " | ".
    auto questions = [](const Message& m) {
        std::vector<std::string> out;
        const auto list = Body<msg::ServiceProblemListResponse>(m);
        for (const auto& q : *list.get_ServiceProblemList())
            out.push_back(std::to_string(q->get_Id()) + " " + q->get_Problem_desc().value_or("") +
                          " | " + q->get_Problem_reply().value_or(""));
        return out;
    };

    peer.Send(5150, 56, ask(1, 0, std::nullopt));
    auto listed = peer.Receive(1);
    ASSERT_EQ(Types(listed), std::vector<int16_t>{56});
    const auto seeded = questions(listed[0]);
    // An account that has asked nothing has the world file's questions, so the peer's first list
    // must be as long as that of an unknown account.
    ASSERT_EQ(seeded.size(), road.Desk().Questions("nobody").size());
    EXPECT_NE(seeded[0].find("Raise the town hall"), std::string::npos) << seeded[0];

    peer.Send(5150, 56, ask(0, 2, "Where is my mail?"));
    listed = peer.Receive(1);
    ASSERT_EQ(Types(listed), std::vector<int16_t>{56});
    const auto after = questions(listed[0]);
    // The new question is answered with the whole list. It stands last, its id one above the
    // number of seeded questions, and its reply is empty.
    ASSERT_EQ(after.size(), seeded.size() + 1);
    EXPECT_EQ(after.back(), std::to_string(seeded.size() + 1) + " Where is my mail? | ");

    struct Refusal {
        const char* name;
        int16_t type;
        std::shared_ptr<thrift::Record> request;
        const char* warning;
    };
    // Two blanks count as an empty question, and the long one is a single character over the
    // limit, so both sit right at the edge of what is refused.
    const Refusal refusals[] = {
        {"an empty question", 56, std::make_shared<msg::ServiceProblemRequest>(ask(0, 1, "  ")),
         ServiceDesk::kEmptyQuestion},
        {"a question over the form's limit", 56,
         std::make_shared<msg::ServiceProblemRequest>(
             ask(0, 1, std::string(ServiceDesk::kMaxQuestion + 1, 'q'))),
         ServiceDesk::kLongQuestion},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        peer.Send(5150, r.type, *r.request);
        const auto answer = peer.Receive(1);
        ASSERT_EQ(Types(answer), std::vector<int16_t>{27});
        EXPECT_EQ(Body<msg::WarningResponse>(answer[0]).get_WarningContent(), r.warning);
    }
    // A request no handler takes is left unanswered, and named: the list asked after it is the
    // next thing to arrive.
    peer.Send(5150, 901, msg::PlayerCityRequest(0, 0));
    peer.Send(5150, 56, ask(1, 0, std::nullopt));
    EXPECT_EQ(Types(peer.Receive(1)), std::vector<int16_t>{56});
    // One question more than the seeded ones, so the two refused were not stored. The peer entered
    // without logging in, and its question is kept under the default user.
    EXPECT_EQ(road.Desk().Questions(client::kDefaultUser).size(), seeded.size() + 1);
    EXPECT_EQ(road.Unanswered(), std::vector<int16_t>{901});
    // The enter-game request is not in this list; it starts with the first request after the
    // entry. The refused questions and the unanswered 901 are in it.
    EXPECT_EQ(road.Received(), (std::vector<int16_t>{56, 56, 56, 56, 901, 56}));
    // In step with the types above: the listing has kind 1, the question and its two refusals 0,
    // the unhandled request 0 from its own first field, and the last listing 1.
    EXPECT_EQ(road.ReceivedKinds(), (std::vector<std::optional<int8_t>>{1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

// A cooldown the client counted down to its end is answered with the server's state of it: run
// out and usable, under the id asked about.
TEST(LoginRoadServer, ACooldownThatRanOutIsAnsweredUsable) {
    LoginRoad road(kSalt, Options());
    RawPeer peer(road.GamePort());
    peer.Send(5150, 6, msg::EnterGameRequest(1, 2));
    ASSERT_EQ(peer.Receive(8).size(), 8u);
    struct Case {
        int32_t id;
        const char* name;
    };
    // 77 is an id without a name, and it is still answered as usable under that id, with an empty
    // name.
    for (const Case& c : {Case{1, "Build"}, Case{2, "Train"}, Case{77, ""}}) {
        SCOPED_TRACE(c.id);
        peer.Send(5150, 28, msg::CDTimeRequest(2, c.id));
        const auto answer = peer.Receive(1);
        ASSERT_EQ(Types(answer), std::vector<int16_t>{31});
        const auto cooldown = Body<msg::CDTimeResponse>(answer[0]);
        EXPECT_EQ(cooldown.get_Id(), c.id);
        // No time left and usable go together; the request alone brings this answer, with no
        // waiting in the test.
        EXPECT_EQ(cooldown.get_CdTime(), 0);
        EXPECT_TRUE(cooldown.get_IsCanUse());
        EXPECT_EQ(cooldown.get_Name().value_or(""), c.name);
    }
    EXPECT_TRUE(road.Unanswered().empty());
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
}

// The kind written beside a request's type: field 1's byte, when the request sets it.
TEST(LoginRoadServer, ARequestsKindIsItsFirstFieldsByte) {
    // A second field is set as well, so the kind must come from field 1 and not from whatever byte
    // is at hand.
    msg::QX8_PlayerBagRequest withIndex(7);
    withIndex.set_Index(3);
    msg::ServiceProblemRequest negative(-2);
    negative.set_Problem_desc(std::string("x"));
    msg::OprationNotifyRequest notice;
    notice.set_ReqType(4);
    struct Case {
        const char* name;
        std::string body;
        std::optional<int8_t> kind;
    };
    // No kind is different from kind 0: a body without the byte, an empty one and one cut to three
    // bytes all give nullopt, while -2 keeps its sign.
    const Case cases[] = {
        {"a kind and more fields", thrift::Serialize(withIndex), 7},
        {"a negative kind", thrift::Serialize(negative), -2},
        {"no byte as field 1", thrift::Serialize(notice), std::nullopt},
        {"an empty body", std::string(), std::nullopt},
        {"a body cut inside the header", thrift::Serialize(withIndex).substr(0, 3), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LoginRoad::RequestKind(c.body), c.kind) << c.name;
}

// Each role enters at its own level and tutorial step: the default player at the start of the
// tutorial, the captain past its end at the level the feature walks need, the recruit inside the
// clan war's guided war.
TEST(LoginRoadServer, ARoleEntersAtItsLevelAndSavedTutorialStep) {
    struct Case {
        const char* user;
        const char* password;
        int32_t level;
        int32_t guideStep;
        int8_t vip;  // the level the role's recharge frame shows: the captain's 2, else none
    };
    const Case cases[] = {
        {client::kDefaultUser, client::kDefaultPassword, 12, 0, 0},
        {LoginRoad::kCaptainUser, LoginRoad::kCaptainPassword, LoginRoad::kCaptainLevel,
         LoginRoad::kLastGuideStep, 2},
        {LoginRoad::kRecruitUser, LoginRoad::kRecruitPassword, LoginRoad::kCaptainLevel,
         LoginRoad::kGuidedWarStep, 0},
    };
    // A new road for each user, so neither the role chosen nor the tutorial step can come from the
    // case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        LoginRoad road(kSalt, LoginRoadOptions{5150, 0, 0, {}, {}});
        RawPeer login(road.LoginPort());
        login.Send(0, 5, Login(0, c.user, c.password));
        ASSERT_EQ(Types(login.Receive(3)), (std::vector<int16_t>{4, 3, 2}));
        // The game server has to learn which role enters, and the enter-game request below is the
        // same for all three users. The login and this choice on the other connection make the
        // difference.
        login.Send(0, 4, Choose(1, 1));
        ASSERT_EQ(Types(login.Receive(1)), std::vector<int16_t>{5});
        RawPeer game(road.GamePort());
        game.Send(5150, 6, msg::EnterGameRequest(1, 2));
        const auto entry = game.Receive(7);
        // Receive can return a short list, so emptiness is ruled out before the first message is
        // read. Just that message, the 306, is used from the entry.
        ASSERT_FALSE(entry.empty());
        ASSERT_EQ(entry[0].type, 306);
        const auto enter = Body<msg::QX8_EnterGameResponse>(entry[0]);
        EXPECT_EQ(enter.get_Player()->get_PlayerLevel(), c.level);
        EXPECT_EQ(enter.get_Opration_id(), c.guideStep);
        EXPECT_EQ(enter.get_Player()->get_VipLvl(), c.vip);
        EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
    }
}

// The entry's first quest asks for the first fight: open until the fight is settled, done (and
// told at once) after it, done again at the next entry, and taken away by its claim.
TEST(LoginRoadServer, TheFirstQuestIsDoneOnceTheFirstFightIsWonAndItsClaimTakesItAway) {
    msg::RpgFightResponse script(0);
    // The scripted fight belongs to general 7, the one the request below asks to fight.
    script.set_General_id(7);
    LoginRoadOptions options{5150, 0, 0, {}, {}};
    options.firstFight = thrift::Serialize(script);
    LoginRoad road(kSalt, options);
    // Returns a copy of the first quest in the entry's quest list, type 59. When there is none it
    // records a failure and returns an empty quest, so the test can go on to its comparisons.
    auto firstQuest = [](const std::vector<Message>& entry) {
        for (const auto& m : entry)
            if (m.type == 59) {
                const auto list = Body<msg::QuestListResponse>(m);
                if (list.get_QuestResponseList() && !list.get_QuestResponseList()->empty())
                    return *list.get_QuestResponseList()->front();
            }
        ADD_FAILURE() << "no quest in the entry";
        return msg::QuestResponse(0, "");
    };
    // Goes the whole way through login, server choice and entry, and hands back the open game
    // connection with the first quest. It runs twice against the same road, so what the second
    // entry shows was kept by the server and not by a connection.
    auto enter = [&] {
        RawPeer login(road.LoginPort());
        login.Send(0, 5, Login(0, client::kDefaultUser, client::kDefaultPassword));
        EXPECT_EQ(Types(login.Receive(3)), (std::vector<int16_t>{4, 3, 2}));
        login.Send(0, 4, Choose(1, 1));
        EXPECT_EQ(Types(login.Receive(1)), std::vector<int16_t>{5});
        // Held by pointer because a peer cannot be moved: its io_context can be neither copied nor
        // moved.
        auto game = std::make_unique<RawPeer>(road.GamePort());
        game->Send(5150, 6, msg::EnterGameRequest(1, 2));
        auto quest = firstQuest(game->Receive(7));
        return std::pair{std::move(game), quest};
    };
    auto [game, before] = enter();
    EXPECT_EQ(before.get_QuestTargetProgressDesc().value_or(""), "Fights won:0/1");
    // State 0 is an open quest; 2, further down, is one that is done and not yet claimed.
    EXPECT_EQ(before.get_QuestState(), 0);

    msg::QX8_DungeonRequest open;
    open.set_ReqType(TutorialFight::kFightAtPoint);
    open.set_Dungeon_general_id(7);
    game->Send(5150, TutorialFight::kDungeonRequest, open);
    // Opening the fight brings one message and no quest progress, as the quest does not count a
    // fight that has merely begun.
    ASSERT_EQ(Types(game->Receive(1)), std::vector<int16_t>{TutorialFight::kFightResponse});
    game->Send(5150, TutorialFight::kFightRequest, msg::RpgDungeonRequest(TutorialFight::kSettle));
    // Two messages: the fight's own answer first, then the quest's progress, type 58, which the
    // client did not ask for.
    const auto settled = game->Receive(2);
    ASSERT_EQ(Types(settled), (std::vector<int16_t>{TutorialFight::kFightResponse, 58}));
    const auto done = Body<msg::QuestProgressResponse>(settled[1]);
    EXPECT_EQ(done.get_QuestID(), before.get_QuestID());
    EXPECT_EQ(done.get_QuestTargetProgressDesc().value_or(""), "Fights won:1/1");
    EXPECT_EQ(done.get_QuestState(), 2);

    // The second entry reads the progress from the quest list, while the first connection is still
    // open.
    auto [again, after] = enter();
    EXPECT_EQ(after.get_QuestTargetProgressDesc().value_or(""), "Fights won:1/1");
    EXPECT_EQ(after.get_QuestState(), 2);
    msg::QuestRequest claim(1);
    claim.set_QuestType(1);
    // The id comes from the first entry, so the claim also relies on the quest keeping its id
    // between entries.
    claim.set_QuestID(before.get_QuestID());
    again->Send(5150, 38, claim);
    const auto claimed = again->Receive(1);
    ASSERT_EQ(Types(claimed), std::vector<int16_t>{58});
    // The claim is answered by the same message type as the progress; RespType 1 is what marks it
    // as a removal.
    EXPECT_EQ(Body<msg::QuestProgressResponse>(claimed[0]).get_RespType(), 1) << "taken away";
    EXPECT_TRUE(road.Errors().empty()) << road.Errors().front();
    EXPECT_TRUE(road.Unanswered().empty());
}

}  // namespace
}  // namespace qx::devserver
