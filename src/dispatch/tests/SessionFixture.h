#pragma once
// The session rows' test bed: the real screen stack with recording login, role-list and
// find-player screens, recording managers behind the rows' service interfaces, and responses
// decoded by the network manager under the client's response-type table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppGuide.h"
#include "app/AppProbeSeams.h"
#include "app/tests/AppTestSupport.h"
#include "base/StaticReset.h"
#include "dispatch/Routes.h"
#include "dispatch/SessionTargets.h"
#include "dispatch/tests/Journal.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "protocol/ChatResponse.h"
#include "protocol/DataCollectionRequest.h"
#include "protocol/FriendResponse.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerResponse.h"
#include "protocol/UpdateHintListResponse.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx::dispatch::sessiontest {

namespace msg = com::tolvo::messages;

using testsupport::Journal;
using testsupport::Note;
using testsupport::TakeJournal;

// Tells a null list, "none", from an empty one, "[]". Two friends named a and b give "[a,b]", and
// a friend without a name adds an empty string.
inline std::string Names(const FriendList& list) {
    if (!list) return "none";
    std::string text;
    for (const auto& f : *list) text += (text.empty() ? "" : ",") + f->get_UserName().value_or("");
    return "[" + text + "]";
}

// ---- login components
class FakeServerList final : public IServerListViewer {
  public:
    // Kept beside the note so that a test can look into the record itself.
    std::shared_ptr<msg::ServerListResponse> got;
    void Response(std::shared_ptr<msg::ServerListResponse> record) override {
        got = record;
        Note("server list");
    }
};
class FakeModifyPassword final : public IModifyPasswordScript {
  public:
    void OnBackView() override { Note("modify password back"); }
};
class FakeRegistration final : public IRegristrationScript {
  public:
    void OnBackView() override { Note("registration back"); }
};
// Adds nothing to ILoginComponent, so a test can make the current component one that is none of
// the three above.
class OtherComponent final : public ILoginComponent {};

// ---- screens
class FakeLoginScreen final : public QXSceneViewerNoneResponse, public ILoginViewScript {
  public:
    // Not owned: the test sets it and keeps the component alive while rows may ask for it. Null
    // means that no component is open.
    ILoginComponent* comp = nullptr;
    std::shared_ptr<msg::ServerResponse> server;
    void SResponse(std::shared_ptr<msg::ServerResponse> record) override {
        server = record;
        // A null record is noted as "none" and not dereferenced, so a row that passes one on can
        // be observed.
        Note("SResponse " + (record ? std::to_string(record->get_Server_id()) : "none"));
    }
    void OnLogined() override { Note("OnLogined"); }
    ILoginComponent* currentComp() override { return comp; }
};

class FakeRoleList final : public QXSceneViewerNoneResponse, public IPlayerListView {
  public:
    std::shared_ptr<msg::ServerListResponse> record;
    void SetQXThriftData(std::shared_ptr<msg::ServerListResponse> value) override {
        record = value;
        Note("role list");
    }
};

class FakeFindPlayer final : public QXSceneViewerNoneResponse, public IFindPlayerListView {
  public:
    void SetActive(int32_t id, bool active) override {
        Note("element " + std::to_string(id) + (active ? " shown" : " hidden"));
    }
    void SetFrends(FriendList players) override { Note("found " + Names(players)); }
};

// A screen that serves none of the rows' interfaces.
class PlainScreen final : public QXSceneViewerNoneResponse {};

// ---- managers
class FakeGuide final : public IAppGuide, public IGuideManager {
  public:
    // One object serves both guide interfaces, so an id set through one is what the other reports.
    // Assigning it directly sets a starting value without a note.
    int32_t latest = 0;
    void SetController(ISceneGuideController*) override {}
    int32_t LatestGuideId() override { return latest; }
    void SetLatestGuideId(int32_t id) override {
        latest = id;
        Note("latest guide " + std::to_string(id));
    }
    // The empty overrides here write nothing to the journal, so a call to one of them cannot be
    // seen by a test.
    void initFunctionState() override {}
    void ActiveGuide(int32_t) override {}
    void handleGuide(const GuideItem&, bool) override {}
    std::optional<GuideRectifyRow> FindRectify() override { return std::nullopt; }
    void CreateBusinessCenterLoader() override { Note("business centre"); }
    void ReleaseBusinessCenterLoader() override {}
    void updateFunctionState(int32_t functionId, int32_t state) override {
        Note("function " + std::to_string(functionId) + " " + std::to_string(state));
    }
};

class FakeTanks final : public IClanFightTankTemplates {
  public:
    void CacheTemplateTanks(std::shared_ptr<std::vector<int32_t>> images) override {
        // Null and empty are kept apart: null gives "tanks [none]", an empty list "tanks []", and
        // 3 and 5 "tanks [3,5]".
        std::string text;
        if (images)
            for (int32_t id : *images) text += (text.empty() ? "" : ",") + std::to_string(id);
        Note("tanks [" + (images ? text : "none") + "]");
    }
};

class FakeProbeRequests final : public IProbeRequests {
  public:
    // Keeps the reports in the order they were sent, so a test can check both their number and
    // their fields.
    std::vector<std::shared_ptr<msg::DataCollectionRequest>> reports;
    void SendDataCollectionRequest(std::shared_ptr<msg::DataCollectionRequest> r) override {
        reports.push_back(std::move(r));
        Note("device report");
    }
    void SendQX8_OpenPlatformRequest(int8_t, int32_t) override {}
    void SendActiveDegreeRequest(int8_t, int32_t) override {}
};

class FakeFunctions final : public IFunctionManager {
  public:
    // A list and not a single pointer, so a record delivered twice shows up as two entries.
    std::vector<std::shared_ptr<msg::OprationNotifyListResponse>> got;
    void Update(std::shared_ptr<msg::OprationNotifyListResponse> record) override {
        got.push_back(record);
        Note("functions");
    }
};

class FakeNewTags final : public INewTagMgr {
  public:
    std::vector<std::shared_ptr<msg::UpdateHintListResponse>> got;
    void Update(std::shared_ptr<msg::UpdateHintListResponse> record) override {
        got.push_back(record);
        Note("new tags");
    }
};

class FakeChat final : public IChatMgr {
  public:
    void Add(std::shared_ptr<msg::ChatResponse> chat) override {
        // The chat is dereferenced without a check, so a row has to pass a record here; the same
        // holds for Modification.
        Note("chat add " + chat->get_Content().value_or(""));
    }
    void Modification(std::shared_ptr<msg::ChatResponse> chat) override {
        Note("chat modify " + chat->get_Content().value_or(""));
    }
};

class FakeFriends final : public IFriendManager {
  public:
    std::vector<std::shared_ptr<msg::FriendResponse>> changed;
    void Response(std::shared_ptr<msg::FriendResponse> record) override {
        // Stored before it is dereferenced for the note; unlike the lists below, a null record is
        // not allowed here.
        changed.push_back(record);
        Note("friend " + record->get_UserName().value_or(""));
    }
    void InitFriendList(FriendList list, int32_t listType) override {
        // The list type comes before the names, as in "friend list 2 [a,b]", so the same players
        // under another type give a different note.
        Note("friend list " + std::to_string(listType) + " " + Names(list));
    }
};

class SessionFixture : public scenetest::SceneFixture {
  protected:
    apptest::AppFixture app;
    // The fixture shares ownership of each fake with the service registry, so a test can prepare
    // one before routing and inspect it afterwards.
    std::shared_ptr<FakeGuide> appGuide = std::make_shared<FakeGuide>();
    std::shared_ptr<FakeTanks> tanks = std::make_shared<FakeTanks>();
    std::shared_ptr<FakeProbeRequests> probes = std::make_shared<FakeProbeRequests>();
    std::shared_ptr<FakeFunctions> functions = std::make_shared<FakeFunctions>();
    std::shared_ptr<FakeNewTags> newTags = std::make_shared<FakeNewTags>();
    std::shared_ptr<FakeChat> chat = std::make_shared<FakeChat>();
    std::shared_ptr<FakeFriends> friends = std::make_shared<FakeFriends>();

    void SetUp() override {
        // The base has to be set up first, since Screen below uses the rows and loader it
        // provides.
        SceneFixture::SetUp();
        // The registered name has to equal the one passed to Screen, because the template refers
        // to its component by that string.
        engine::ComponentTypes::Register<FakeLoginScreen>("FakeLoginScreen");
        engine::ComponentTypes::Register<FakeRoleList>("FakeRoleList");
        engine::ComponentTypes::Register<FakeFindPlayer>("FakeFindPlayer");
        engine::ComponentTypes::Register<PlainScreen>("PlainScreen");
        Screen(ILoginViewScript::ScreenId, "FakeLoginScreen");
        Screen(IPlayerListView::ScreenId, "FakeRoleList");
        Screen(IFindPlayerListView::ScreenId, "FakeFindPlayer");
        // Needed before Decoded is used, as the type table decides the class a framed body
        // becomes.
        feed::UseContentResponseTypes();
    }
    // The managers behind the rows' interfaces.
    void RegisterManagers() {
        // Kept out of SetUp, so a test can also run a row while none of these services are
        // registered.
        auto& services = QXServices::Instance();
        // The same object is registered under both interfaces; the casts pick the base each entry
        // is stored as.
        services.Regist<IAppGuide>(std::static_pointer_cast<IAppGuide>(appGuide));
        services.Regist<IGuideManager>(std::static_pointer_cast<IGuideManager>(appGuide));
        services.Regist<IClanFightTankTemplates>(tanks);
        services.Regist<IProbeRequests>(probes);
        services.Regist<IFunctionManager>(functions);
        services.Regist<INewTagMgr>(newTags);
        services.Regist<IChatMgr>(chat);
        services.Regist<IFriendManager>(friends);
    }
    // A scene-table row and a template whose screen is the component.
    void Screen(int32_t id, const std::string& component) {
        rows.push_back(scenetest::MakeRow({id}));
        loader->Add(id, scenetest::ScreenJson(component));
        // Written again after each addition, so the scene table includes the new row before the
        // screen is opened.
        WriteRows();
    }
    template <class T>
    engine::Ref<T> OpenScreen(int32_t id) {
        // Filled in by the load callback while frames are stepped. If the screen does not arrive
        // within the limit, an empty reference is returned, so a test should check it before use.
        engine::Ref<T> got;
        Stack().LoadAsync<T>(id, [&got](engine::Ref<T> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 20, scenetest::kFrame);
        // Two more frames let the screen stack go on after the load before the test uses the
        // screen.
        Frames(2);
        return got;
    }

    // The record framed, cut and decoded as the drain receives it.
    template <class T>
    static ResponseWrapperPtr Decoded(int16_t type, const T& record) {
        auto all = feed::Frame({{type, &record}});
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // An empty result becomes null, which Route then refuses.
        EXPECT_EQ(all.size(), 1u) << "type " << type;
        return all.empty() ? nullptr : all.front();
    }
    static void Route(const ResponseWrapperPtr& rw) {
        ASSERT_TRUE(rw);
        // at() throws for a type without a row, where operator[] would add an empty one. A fault
        // inside the row also reaches the test, since nothing here catches it.
        AllRoutes().at(rw->responseType)(*rw);
    }
    template <class T>
    static void Route(int16_t type, const T& record) {
        // Goes through framing and decoding, so the row gets a freshly decoded record and not the
        // test's own object; fields lost on the wire are missing here too.
        Route(Decoded(type, record));
    }
};

}  // namespace qx::dispatch::sessiontest
