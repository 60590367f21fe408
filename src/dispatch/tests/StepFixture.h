/*
 * Turns everything a response row does into text and request records that a test can compare. Fake
 * services, fake screens and the event listeners write a short line per call into one shared
 * journal, so the order between a service call, a screen call and an event is visible too. A test
 * sets up the fixture, opens the screens it needs, routes a record, then reads the calls with
 * TakeJournal and the queued requests with Sent. Both reads empty what they return, so leftovers
 * from preparation have to be taken before the record is routed. Work that a row defers shows up
 * only after some frames have run.
 */
#pragma once
// What the multi-step row tests share: records decoded along the client's real response path and
// routed through the parser's table, the requests the rows queue (read back from the frames the
// network manager builds), the real screen stack with recording screens for the views the rows
// call, and recording services for the managers that are not built yet.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "base/StaticReset.h"
#include "dispatch/Routes.h"
#include "dispatch/StepTargets.h"
#include "dispatch/tests/Journal.h"
#include "network/FrameCodec.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "thrift/Protocol.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx::dispatch::steptest {

namespace msg = com::tolvo::messages;

// The requests queued since the last call, in order.
inline std::vector<ParsedRequest> Sent() {
    // The manager is asked for frames until it has none left, and one frame may hold several
    // requests, so they are flattened into one list. Calling this also clears the queue, which is
    // why a second call right after returns nothing.
    std::vector<ParsedRequest> out;
    while (auto frame = NetMgr::Instance().encode()) {
        ParsedRequestFrame parsed;
        std::string error;
        EXPECT_TRUE(ParseRequestFrame(frame->data(), frame->size(), parsed, &error)) << error;
        for (auto& m : parsed.messages) out.push_back(m);
    }
    return out;
}

// A queued request's body as its record.
template <class T>
T Body(const ParsedRequest& request) {
    // Nothing ties T to the request, so the caller checks the request's type number before reading
    // its body as a record.
    T record;
    thrift::Deserialize(record, request.body.data(), request.body.size());
    return record;
}

// The row of the envelope's type, run on it as the drain hands it over.
inline void RouteEnvelope(const ResponseWrapper& rw) { AllRoutes().at(rw.responseType)(rw); }

// The record framed, decoded and routed; the decoded record is returned.
template <class T>
std::shared_ptr<T> Route(int16_t type, const T& record) {
    // The round trip through the wire format means a field that was not set on the record arrives
    // unset, just as the row would see it in play.
    const auto decoded = feed::Frame({{type, &record}});
    EXPECT_EQ(decoded.size(), 1u) << "type " << type << " did not decode";
    // EXPECT_EQ only reports and carries on, and ASSERT_EQ cannot be used in a function that
    // returns a value, so this return keeps front() from being called on an empty list.
    if (decoded.size() != 1) return nullptr;
    RouteEnvelope(*decoded.front());
    return decoded.front()->template As<T>();
}

// A response of `type` that carries no record, or a record of another class.
inline void RouteNone(int16_t type, std::shared_ptr<thrift::Record> other = nullptr) {
    // The envelope is built by hand because decoding picks the class by the type number and could
    // not pair a number with a record of another class.
    ResponseWrapper rw;
    rw.responseType = type;
    rw.response = std::move(other);
    RouteEnvelope(rw);
}

using testsupport::Journal;
using testsupport::Note;
using testsupport::TakeJournal;

// Event inputs as "<id> [a, b]" (no brackets without input): numbers as written, records and
// lists by a short name.
class EventLog {
  public:
    explicit EventLog(const std::vector<int32_t>& ids) {
        for (int32_t id : ids) {
            // The id is captured by value, as the loop variable is gone by the time the handler
            // runs.
            GameEventHandler h(owner_, [id](const InputPtr& in) -> OutPtr {
                std::string line = std::to_string(id);
                // A raise without input gives just the id, while input with no parameters gives
                // "<id> []", so a test can tell the two apart.
                if (in) {
                    line += " [";
                    for (size_t i = 0; i < in->param.size(); ++i)
                        line += (i ? ", " : "") + Describe(in->param[i]);
                    line += "]";
                }
                Note(line);
                return nullptr;
            });
            GameEventManager::Instance().Register(id, h);
        }
    }

  private:
    // The pointer form of any_cast gives null on a mismatch, so the types can be tried in turn.
    // The match is exact: an int32_t is printed as a number, but an int64_t falls through to the
    // end.
    static std::string Describe(const std::any& v) {
        using Info = std::shared_ptr<msg::QX8_ClanFightBarbariansInfo>;
        using Allies =
            std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>;
        if (const auto* i = std::any_cast<int32_t>(&v)) return std::to_string(*i);
        // The value can hold this pointer type and still be a null pointer, which is written as
        // "no weapon".
        if (const auto* d = std::any_cast<std::shared_ptr<msg::WeaponDetailResponse>>(&v))
            return *d ? "weapon " + std::to_string((*d)->get_WeaponId()) : "no weapon";
        if (const auto* r =
                std::any_cast<std::shared_ptr<msg::QX8_ClanFightBarbariansResponse>>(&v))
            return "barbarians " + std::to_string((*r)->get_RespType());
        if (const auto* info = std::any_cast<Info>(&v))
            return "info " + std::to_string((*info)->get_Npc_num());
        if (const auto* allies = std::any_cast<Allies>(&v))
            return "allies " + std::to_string(*allies ? (*allies)->size() : 0);
        if (const auto* d = std::any_cast<std::shared_ptr<msg::QX8_DungeonResponse>>(&v))
            return *d ? "dungeon" : "no dungeon";
        // The text for an unlisted type differs between compilers, so a parameter that tests
        // should compare needs its own branch above.
        return v.type().name();
    }
    // Created by its initializer before the constructor body runs, so it already exists when the
    // handlers are built with it.
    std::shared_ptr<int> owner_ = std::make_shared<int>(0);
};

// ---- recording services

class FakeFightLoader final : public IQXFightLoader {
  public:
    // Tests write this directly to set the starting state without a journal line; a change made
    // through SetIsFighting is noted.
    bool fighting = false;
    bool IsFighting() override { return fighting; }
    void SetIsFighting(bool value) override {
        fighting = value;
        Note(std::string("loader fighting ") + (value ? "on" : "off"));
    }
    // The record is read for its type at once, so it must not be null; the same holds for
    // SetTempResponse.
    void SetResponse(steps::FightRecord r) override {
        Note("loader response " + std::to_string(r->get_RespType()));
    }
    void SetTempResponse(steps::FightRecord r) override {
        Note("loader temp " + std::to_string(r->get_RespType()));
    }
};

class FakeUpgradeView final : public IGeneralWeaponUpgradeView {
  public:
    std::optional<int32_t> last;
    // The dispatch flag is written as "same" or "other", because the tests expect it to tell
    // whether this view last showed the same general.
    void Open(steps::StarRecord star, bool dispatch) override {
        Note("upgrade open " + std::to_string(star->get_General_id()) +
             (dispatch ? " same" : " other"));
        // Opening updates the remembered general, so a second star for it in the same test would
        // count as already shown.
        last = star->get_General_id();
    }
    std::optional<int32_t> LastShownGeneralId() override { return last; }
};

// Keeps the callbacks it was given so that a test can call them later, as the real fight would
// when it ends.
class FakeClanFightCtrl final : public IClanFightCtrl {
  public:
    const JoinAction* join = nullptr;
    const InstanceAction* recall = nullptr;
    const InstanceAction* exit = nullptr;
    int entries = 0;
    void OnEnterDungeon(steps::FightPoint point, const JoinAction& onJoin,
                        const InstanceAction& onRecall, const InstanceAction& onExit) override {
        Note(std::string("ctrl enter ") + (point ? "point" : "none"));
        ++entries;
        // Only the addresses are stored, so the caller's function objects must still exist when a
        // test calls through these pointers.
        join = &onJoin;
        recall = &onRecall;
        exit = &onExit;
    }
    void OnExit() override { Note("ctrl exit"); }
};

// ---- recording screens

class FakeResultPanel : public QXSceneViewerNoneResponse, public IQXFightResultPanel {
  public:
    // Reads the record straight away, so the row must not pass a null one.
    void DungeonTypeLogicProess(steps::FightRecord r) override {
        Note("panel " + std::to_string(r->get_RespType()));
    }
};

class FakeGeneralInfo : public QXSceneViewerNoneResponse, public IGeneralInfomationView {
  public:
    void UpdateGeneralStar(steps::StarRecord star) override {
        Note("detail star " + std::to_string(star->get_General_id()));
    }
};

// A screen bound to the dungeon record, as the main-level, suppression and city-map screens are;
// the city map also shows the trade caravans.
class FakeDungeonScreen : public QXSceneViewer<msg::QX8_DungeonAllResponse>,
                          public IDungeonCityView {
  public:
    // The line starts with the screen's id because this class stands under several ids and the
    // journal is shared. A null list counts as 0, the same as an empty one.
    void AllyTradeState(steps::TradeList list) override {
        Note(std::to_string(SceneId()) + " trade list " + std::to_string(list ? list->size() : 0));
    }
    void CurrentTradeData(steps::TradeRecord trade) override {
        Note(std::to_string(SceneId()) + " trade " + (trade ? "one" : "none"));
    }

  protected:
    // Writes the type of the record the screen was bound to when it was initialised, or "none"
    // when it was opened without one.
    void _OnInit() override {
        const auto& r = QXThriftData();
        Note(std::to_string(SceneId()) + " record " +
             (r ? std::to_string(r->get_RespType()) : std::string("none")));
    }
};

// The dungeon panel, which takes the record without being bound to it.
class FakeDungeonPanel : public QXSceneViewerNoneResponse, public IDungeonPanel {
  public:
    void SetData(std::shared_ptr<msg::QX8_DungeonAllResponse> r) override {
        Note("68004 panel " + std::to_string(r->get_RespType()));
    }
};

class FakeRoom : public QXSceneViewerNoneResponse, public IDuplicateRoomView {
  public:
    // What Response() answers. Init fills it, and a test may set it directly to pretend that a
    // room is already shown.
    steps::CopyInstance shown;
    steps::CopyInstance Response() override { return shown; }
    void OnClose() override {
        // Noted before the base class closes the screen, so this line comes ahead of anything the
        // closing itself writes.
        Note("room close");
        QXSceneViewerNoneResponse::OnClose();
    }
    void KickPlayer(int32_t userId) override { Note("room kick " + std::to_string(userId)); }
    void Init(steps::CopyInstance room, int32_t times) override {
        // The room is read for the journal before it is moved into the member; after the move the
        // parameter would be null and the line would say "none".
        Note("room init " + (room ? std::to_string(room->get_InstanceId()) : std::string("none")) +
             " " + std::to_string(times));
        shown = std::move(room);
    }
};

class FakeGodhead : public QXSceneViewerNoneResponse, public IGodheadOpertaionView {
  public:
    static std::string Flag(bool b) { return b ? "on" : "off"; }
    // A null record is a valid argument and is written as "none", so clearing an item can be told
    // from setting one.
    static std::string Item(const steps::WuQiRecord& r) {
        return r ? std::to_string(r->get_Instance_id()) : "none";
    }
    void SetTargetUsereId(int32_t id) override { Note("user " + std::to_string(id)); }
    void SetTitle1(const std::string& t) override { Note("title1 " + t); }
    void SetTitle2(const std::string& t) override { Note("title2 " + t); }
    void SetItem(steps::WuQiRecord r) override { Note("item " + Item(r)); }
    void SetRecastItem(steps::WuQiRecord r) override { Note("recast " + Item(r)); }
    void Label102(bool b) override { Note("label102 " + Flag(b)); }
    void Button3(bool b) override { Note("button3 " + Flag(b)); }
    void Button5(bool b) override { Note("button5 " + Flag(b)); }
    void Button7(bool b) override { Note("button7 " + Flag(b)); }
    void Button9(bool b) override { Note("button9 " + Flag(b)); }
    void Button10(bool b) override { Note("button10 " + Flag(b)); }
    void Button12(bool b) override { Note("button12 " + Flag(b)); }
    void Button13(bool b) override { Note("button13 " + Flag(b)); }
    void Button16(bool b) override { Note("button16 " + Flag(b)); }
    void SwitchNode2(bool b) override { Note("node2 " + Flag(b)); }
    void SwitchNode300(bool b) override { Note("node300 " + Flag(b)); }
    void SwitchNode301(bool b) override { Note("node301 " + Flag(b)); }
    void SetButtonState(int32_t e, int32_t s) override {
        Note("state " + std::to_string(e) + " " + std::to_string(s));
    }
    // Only the number of resources is written, and a null list counts as 0 like an empty one.
    void SetBottomConsume(steps::ResourceList r, int32_t e) override {
        Note("consume " + std::to_string(r ? r->size() : 0) + " " + std::to_string(e));
    }
    void OnFunction(int32_t code) override { Note("function " + std::to_string(code)); }
};

// The real screen stack and response path, with the recording screens under their ids.
class StepFixture : public scenetest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The component names must be registered before a screen's layout that mentions them is
        // loaded; the table below uses these same names.
        engine::ComponentTypes::Register<FakeResultPanel>("FakeResultPanel");
        engine::ComponentTypes::Register<FakeGeneralInfo>("FakeGeneralInfo");
        engine::ComponentTypes::Register<FakeDungeonScreen>("FakeDungeonScreen");
        engine::ComponentTypes::Register<FakeRoom>("FakeRoom");
        engine::ComponentTypes::Register<FakeDungeonPanel>("FakeDungeonPanel");
        engine::ComponentTypes::Register<FakeGodhead>("FakeGodhead");
        // Each screen on its own level, so opening one leaves the others open.
        int16_t level = 10;
        for (const auto& [id, component] : std::vector<std::pair<int32_t, std::string>>{
                 {kFightResultPanelId, "FakeResultPanel"},
                 {kGeneralInformationViewId, "FakeGeneralInfo"},
                 {kMainLevelViewId, "FakeDungeonScreen"},
                 {kSuppressTipViewId, "FakeDungeonScreen"},
                 {kSuppressResultsTipId, "FakeDungeonScreen"},
                 {kDungeonCityViewId, "FakeDungeonScreen"},
                 {kDungeonPanelId, "FakeDungeonPanel"},
                 {kDuplicateMainViewId, "ProbeScreen"},
                 {kDuplicateRoomViewId, "FakeRoom"},
                 {kGodheadOpertaionViewId, "FakeGodhead"},
                 {kSingleCityViewId, "FakeDungeonScreen"},
             }) {
            // Levels go up in steps of ten: the first screen gets 10, the second 20, and the
            // eleventh 110. Two screens on one level would close each other.
            scenetest::RowShape shape{id};
            shape.level = level;
            // The sum is computed as an int, so it is cast back to the narrower type.
            level = static_cast<int16_t>(level + 10);
            rows.push_back(scenetest::MakeRow(shape));
            loader->Add(id, scenetest::ScreenJson(component));
        }
        // Written once all the rows have been collected; a row added afterwards needs another call
        // to count.
        WriteRows();
        feed::UseContentResponseTypes();
        // Throws away requests queued during set-up, so the first Sent in a test returns only what
        // the test caused.
        Sent();
    }

    // Opens the screen and waits until it is on the stack.
    template <class T = IQXSceneViewer>
    T* OpenScreen(int32_t id) {
        bool loaded = false;
        // Loading ends in a later frame, so the callback only sets a flag and the next line steps
        // frames until it is set or the limit is reached.
        Stack().LoadAsync<IQXSceneViewer>(id, [&loaded](auto) { loaded = true; });
        EXPECT_TRUE(testing::StepUntil([&] { return loaded; }, 20, scenetest::kFrame)) << id;
        // The extra frames let the opening finish, and its journal lines, such as "record none"
        // from a dungeon screen, are then dropped. A test therefore starts with an empty journal
        // after opening a screen.
        Frames(2);
        TakeJournal();
        return Screen<T>(id);
    }
    template <class T>
    static T* Screen(int32_t id) {
        // Gives null both when the screen is not open and when its component is not a T, so a test
        // that needs to know which one can ask IsOpen.
        auto viewer = Stack().Get(id);
        return viewer ? dynamic_cast<T*>(viewer.Get()) : nullptr;
    }
    static bool IsOpen(int32_t id) { return static_cast<bool>(Stack().Get(id)); }
    // Lets deferred loads and actions run.
    static std::vector<std::string> Settle(int frames = 6) {
        // The returned lines include those written since the last take, not just those from these
        // frames.
        Frames(frames);
        return TakeJournal();
    }
};

}  // namespace qx::dispatch::steptest
