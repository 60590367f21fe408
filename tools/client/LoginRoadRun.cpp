/*
 * Takes a client from the login screen into the game and tells the caller how that ended. Attach()
 * hooks one shared Impl into the socket client, the response parser and the dialog queue, and from
 * then on their callbacks print the traffic and set the flags that State() reads. Start() then
 * either builds a LoginWalk over the screen's components or sends the login request itself, in
 * which case OnParseResponse() picks the server. The caller runs the frames, calls OnFrame()
 * between them and polls State() until it is no longer Running.
 */
#include "tools/client/LoginRoadRun.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "app/AppNetHost.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "dispatch/ResponseParser.h"
#include "dispatch/SessionTargets.h"
#include "framework/QXGameLifeCycle.h"
#include "network/FrameCodec.h"
#include "network/NetHost.h"
#include "network/ResponseParseHelper.h"
#include "network/SocketClient.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerResponse.h"
#include "protocol/WarningResponse.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "thrift/RecordInfo.h"
#include "tools/client/LoginWalk.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneMgr.h"

namespace qx::client {

namespace msg = com::tolvo::messages;

namespace {

// The transport's view of the account state: the flags the routing sets, and the relogin prompt
// counted (it ends the road: the transport gave up).
class RunHost final : public AppNetHost {
  public:
    // Only counted here, nothing reconnects: State() turns a count above zero into Unreachable.
    std::atomic<int> relogins{0};
    void Relogin() override { ++relogins; }
};

// Compared with the type of responses that arrive, while the 158 below is compared with message
// types in frames sent out.
constexpr int16_t kCityAnswer = 24;
constexpr int16_t kDungeonRequest = 158;
constexpr int32_t kPveFormation = 1;
constexpr int32_t kUserName = 156, kPlayerLevel = 3, kGold = 9;

std::string ClassName(const ResponseWrapper& rw) {
    return rw.response ? std::string(rw.response->GetInfo().name) : "no record";
}

// The first line of a record's text, cut short: enough to see what came.
std::string Brief(const ResponseWrapper& rw) {
    if (!rw.response) return "";
    std::string text = rw.response->ToString();
    // The limit is in bytes: a text of 150 is printed whole, one of 151 becomes its first 150 plus
    // three dots, 153 in all.
    constexpr size_t kMax = 150;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

}  // namespace

// Held by shared_ptr so that the observers can keep weak pointers to it: a callback that comes
// after the run is gone finds nothing and returns.
struct LoginRoadRun::Impl : IResponseParser, IDialogMonitor {
    std::string user, password;
    // The account came from the settings (SetAccount), not the run's default.
    bool accountGiven = false;
    // Why the account signed in is not the one the run was made with, as printed.
    std::string accountNote;
    Print print;
    std::mutex printLock;
    std::shared_ptr<RunHost> host = std::make_shared<RunHost>();
    // Running stands for "not refused"; State() looks at this before anything else, so a refusal
    // is final.
    Outcome refused = Outcome::Running;
    // Filled by a warning before the game server is reached, or by State() when it answers
    // Unreachable.
    std::string reason;
    // Set once a server was asked for, so a second server list does not send a second request.
    bool chosen = false;
    std::unique_ptr<LoginWalk> walk;
    // Not owned. The walk keeps a reference to it, so the console must outlive this run.
    ClientConsole* console = nullptr;
    bool attached = false;
    bool watchOnly = false;
    // The player city's answer ends the follow-ups the entry asks for.
    bool cityAnswered = false;
    std::atomic<bool> fightAsked{false};
    std::atomic<bool> frameTrace{true};
    // A read from the server that was not in the frame format (said once; the retries go on).
    std::atomic<bool> badFrame{false};
    // When State() first saw the game phase; empty until then. The wait for the city's answer is
    // measured from here.
    std::optional<std::chrono::steady_clock::time_point> inGameAt;

    // The lock is held while print runs, so the callback must not come back into Say(): the mutex
    // is not recursive.
    void Say(const std::string& line) {
        std::lock_guard lock(printLock);
        if (print) print(line);
    }

    // The server list screen's part until it is built: the first server of the list, the
    // servers the account plays on first.
    void OnParseResponse(const ResponseWrapper& rw) override {
        if (auto warning = rw.As<msg::WarningResponse>()) {
            // A warning ends the road only before the game server is connected. Later ones are
            // left to the other observers' output and change no outcome.
            if (!QXGameInfo::IsConnectedToGameServer()) {
                refused = Outcome::Refused;
                reason = warning->get_WarningContent().value_or("");
            }
            return;
        }
        auto list = rw.As<msg::ServerListResponse>();
        // The list is left alone when a walk or a person does the choosing, when its response type
        // is not 0, or when a server was already chosen.
        if (walk || watchOnly || !list || list->get_RespType() != 0 || chosen) return;
        std::vector<std::shared_ptr<msg::ServerResponse>> servers;
        // The order of the two parts decides the choice. With 7 in the first part and 9, 10 in the
        // second, the line names 7, 9, 10 and 7 is taken; with an empty first part it is 9. Null
        // parts and null entries are dropped, so front() below is never null.
        for (const auto* part :
             {&list->get_HasLoginServerResponseList(), &list->get_NewServerResponseList()})
            if (*part)
                for (const auto& s : **part)
                    if (s) servers.push_back(s);
        std::string names;
        for (const auto& s : servers)
            names += (names.empty() ? "" : ", ") + std::to_string(s->get_Server_id()) + " " +
                     s->get_Server_name().value_or("") + " (state " +
                     std::to_string(s->get_State()) + ")";
        Say("server list: " + (names.empty() ? std::string("(empty)") : names));
        // Leaves chosen false, so a later list that has servers can still be used.
        if (servers.empty()) return;
        chosen = true;
        const auto& first = *servers.front();
        Say("server choice: " + std::to_string(first.get_Server_id()) + " " +
            first.get_Server_name().value_or("") + " (the first of the list)");
        RequestFactory::SendServerRequest(1, first.get_Server_id(), 0);
    }

    // Every dialog is printed with its component id; only one that carries a warning record adds
    // its text.
    void OnAppendDialog(const QXDialogItem& item) override {
        std::string text;
        if (auto warning = std::dynamic_pointer_cast<msg::WarningResponse>(item.data))
            text = ": " + warning->get_WarningContent().value_or("");
        Say("dialog " + std::to_string(item.componentId) + text);
    }

    void PrintSent(const uint8_t* data, size_t size) {
        ParsedRequestFrame frame;
        std::string error;
        // Read once, so a frame is printed with all its messages or not at all, even if the trace
        // is switched meanwhile.
        const bool trace = frameTrace;
        // Parsed even with the trace off, because the loop below must still notice a fight
        // request.
        if (!ParseRequestFrame(data, size, frame, &error)) {
            if (trace)
                Say("  -> frame of " + std::to_string(size) +
                    " bytes that does not parse: " + error);
            return;
        }
        if (trace)
            Say("  -> frame " + std::to_string(size) + " bytes, session " +
                std::to_string(frame.sessionId) + ", " + std::to_string(frame.messages.size()) +
                " message(s)");
        for (const auto& m : frame.messages) {
            if (m.type == kDungeonRequest) fightAsked = true;
            if (trace)
                Say("       type " + std::to_string(m.type) + ", body " +
                    std::to_string(m.body.size()) + " bytes, digest " + m.digest);
        }
    }
};

// Only stores its arguments. Nothing is hooked up until Attach(), which leaves room for
// SetAccount() in between.
LoginRoadRun::LoginRoadRun(std::string user, std::string password, Print print,
                           ClientConsole* console)
    : impl_(std::make_shared<Impl>()) {
    impl_->user = std::move(user);
    impl_->password = std::move(password);
    impl_->print = std::move(print);
    impl_->console = console;
}

// Has to come before the first Attach(), the only call that compares this account with the
// remembered one. Later it would change what Start() uses but leave the stored account as it was.
void LoginRoadRun::SetAccount(std::string user, std::string password) {
    impl_->user = std::move(user);
    impl_->password = std::move(password);
    impl_->accountGiven = true;
}

// Settles which account is used when the run and the user data folder differ. Made with A while B
// is remembered, the run goes on under the name B and notes it; after SetAccount(C), C is written
// over B. Where no account is remembered, nothing is changed or written.
void LoginRoadRun::TakeRememberedAccount() {
    // The login screen signs a remembered account in by itself, without the account form.
    if (!QXUserInfo::HasOldAccount()) return;
    const std::string remembered = QXUserInfo::UserName();
    // Name and password must both match to skip the write: the same name with another password is
    // stored again, without a printed line.
    if (impl_->accountGiven) {
        // The account the settings name is the one signed in: it becomes the one remembered.
        if (remembered == impl_->user && QXUserInfo::Password() == impl_->password) return;
        if (remembered != impl_->user)
            impl_->Say("login screen: the settings name the account " + impl_->user +
                       "; it replaces " + remembered + ", whom this user data folder remembered");
        QXUserInfo::SetUserName(impl_->user);
        QXUserInfo::SetPassword(impl_->password);
        return;
    }
    if (remembered == impl_->user || remembered.empty()) return;
    impl_->user = remembered;
    impl_->accountNote = " (the account this user data folder remembers)";
}

void LoginRoadRun::WatchOnly() {
    // Set before Attach(), so the flag already holds when the first server list can arrive.
    impl_->watchOnly = true;
    Attach();
}

// Stays true after the entry into the game, since the walk is stopped but not released.
bool LoginRoadRun::Walking() const { return impl_->walk != nullptr; }

void LoginRoadRun::OnFrame() {
    // The walk ends with the entry into the game.
    if (impl_->walk && !QXGameInfo::IsConnectedToGameServer()) impl_->walk->OnFrame();
}

LoginRoadRun::~LoginRoadRun() {
    SocketClient::instance().SetObserver(nullptr);
    dispatch::ResponseParser::SetRouteObserver(nullptr);
    // The helper was given a bare pointer to Impl, so both registrations, the same 3 and 27 as in
    // Attach(), must go while impl_ still lives.
    if (ResponseParseHelper::HasInstance()) {
        ResponseParseHelper::Instance().Unregist(3, impl_.get());
        ResponseParseHelper::Instance().Unregist(27, impl_.get());
    }
    // The pointer is built anew but has the same address and owner as the one Attach() registered,
    // so the two compare equal.
    if (DialogMgr::HasInstance())
        DialogMgr::Instance().Unregist(std::shared_ptr<IDialogMonitor>(impl_, impl_.get()));
}

void LoginRoadRun::Attach() {
    // Start() and WatchOnly() call this too; the flag keeps a second call from registering
    // everything twice.
    if (impl_->attached) return;
    impl_->attached = true;
    TakeRememberedAccount();
    NetHost::Set(impl_->host);
    // A strong pointer in the observers would keep Impl alive for as long as they stay set.
    std::weak_ptr<Impl> weak = impl_;
    SocketClient::instance().SetObserver([weak](const std::string& event, const uint8_t* data,
                                                size_t size) {
        // The locked pointer also keeps Impl alive until this one event is handled.
        auto impl = weak.lock();
        if (!impl) return;
        if (event == "connect")
            impl->Say("connecting to " + std::string(reinterpret_cast<const char*>(data), size));
        else if (event == "connected")
            impl->Say("connected");
        else if (event == "sent")
            impl->PrintSent(data, size);
        else if (event == "received" && impl->frameTrace)
            impl->Say("  <- " + std::to_string(size) + " bytes read");
        else if (event == "bad frame" && !impl->badFrame.exchange(true))
            impl->Say("the server's answer is not in the game's frame format (" +
                      std::to_string(size) + " bytes read); connecting again");
    });
    dispatch::ResponseParser::SetRouteObserver([weak](const ResponseWrapper& rw, bool routed) {
        auto impl = weak.lock();
        if (!impl) return;
        impl->Say("response " + std::to_string(rw.responseType) + " " + ClassName(rw) +
                  (routed ? " routed: " : " failed: ") + Brief(rw));
        // Set whether or not the routing succeeded: the arrival alone ends the wait in State().
        if (rw.responseType == kCityAnswer) impl->cityAnswered = true;
    });
    ResponseParseHelper::Instance().Regist(3, impl_.get());
    ResponseParseHelper::Instance().Regist(27, impl_.get());
    DialogMgr::Instance().Regist(std::shared_ptr<IDialogMonitor>(impl_, impl_.get()));
}

void LoginRoadRun::Start() {
    Attach();
    // The login screen that serves its components is walked by hand.
    auto screen = SceneMgr::HasInstance()
                      ? SceneMgr::Instance().Get(dispatch::ILoginViewScript::ScreenId)
                      : SceneMgr::Viewer();
    // A walk needs both a console to run its commands and a screen whose script is the login view;
    // if either is lacking, the run sends the login itself.
    if (impl_->console && screen && dynamic_cast<dispatch::ILoginViewScript*>(screen.Get()))
        impl_->walk = std::make_unique<LoginWalk>(
            LoginWalk::OwnAccountSteps(impl_->user, impl_->password), *impl_->console,
            [weak = std::weak_ptr<Impl>(impl_)](const std::string& line) {
                // Impl owns the walk and the walk owns this callback, so a strong pointer here
                // would form a cycle and neither would be freed.
                if (auto impl = weak.lock()) impl->Say(line);
            });
    impl_->Say("login screen: logging in as " + impl_->user + impl_->accountNote);
    // The login screen connected itself; its components are walked between frames.
    if (impl_->walk) return;
    // The login screen's connection and its login with the game's own account.
    GameMgr::ConnectToLoginServer("", 0);
    RequestFactory::GetLoginRequest(0, impl_->user, impl_->password, "0");
}

// Checked in order: refusal, game phase, transport. It must be polled, as the wait for the city's
// answer starts with the first call that sees the game phase, and it writes to Impl although it is
// const.
LoginRoadRun::Outcome LoginRoadRun::State() const {
    if (impl_->refused != Outcome::Running) return impl_->refused;
    if (QXGameLifeCycle::Instance().LifeCycle() == GameLifeCycle::Game) {
        // The game phase may come before the answers to the entry's follow-ups: they are
        // awaited a little, so the mirrors are full when the road ends.
        const auto now = std::chrono::steady_clock::now();
        if (!impl_->inGameAt) impl_->inGameAt = now;
        // If the phase is first seen at 10.0 s and no city answer comes, calls up to 13.0 s do not
        // answer Entered and the next one after does. Until then a relogin can still make it
        // Unreachable.
        if (impl_->cityAnswered || now - *impl_->inGameAt > std::chrono::seconds(3))
            return Outcome::Entered;
    }
    if (impl_->host->relogins > 0) {
        // Written only here, so Reason() has the transport's failure only after State() has
        // answered Unreachable.
        impl_->reason = impl_->badFrame ? "the server's answer is not in the game's frame format"
                                        : "the server could not be reached";
        return Outcome::Unreachable;
    }
    return Outcome::Running;
}

// Once set by PrintSent() it stays set, and it works with the frame trace off as well.
bool LoginRoadRun::FightAsked() const { return impl_->fightAsked; }

// A reference into Impl, valid while this run lives; empty as long as nothing has ended the road
// with a failure.
const std::string& LoginRoadRun::Reason() const { return impl_->reason; }

std::string LoginRoadRun::TimeoutReason() const {
    return impl_->badFrame ? "the server's answer is not in the game's frame format"
                           : "no answer from the server in time";
}

// Silences only the lines about frames sent and bytes read; connections, responses and dialogs are
// still printed.
void LoginRoadRun::SetFrameTrace(bool on) { impl_->frameTrace = on; }

std::vector<std::string> LoginRoadRun::Summary() const {
    auto& player = PlayerMgr::Instance();
    const auto formation = EmbattleMgr::Instance().Get(kPveFormation);
    // A missing formation or a formation without a site list counts as 0 placed.
    const auto sites = formation && formation->get_General_site()
                           ? formation->get_General_site()->size()
                           : size_t{0};
    return {"player: " + player.GetAttributeString(kUserName).value_or("") + ", level " +
                std::to_string(player.GetAttributeI32(kPlayerLevel)) + ", gold " +
                std::to_string(player.GetAttributeI32(kGold)) + " on server " +
                std::to_string(QXUserInfo::GameServerId()) + " " + QXUserInfo::GameServerName(),
            "bag: " + std::to_string(PlayerBagMgr::Instance().Size()) + " stack(s)",
            "generals: " + std::to_string(GeneralMgr::Instance().Size()),
            "formation " + std::to_string(kPveFormation) + ": " + std::to_string(sites) +
                " general(s) placed"};
}

}  // namespace qx::client
