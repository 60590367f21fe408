#pragma once
// The channel screens as the client opens them: the built content's scene rows, constants and
// templates, the real screen stack, dialog queue and host, the response drain over frames cut by
// the network manager, and the requests as they leave. The game manager's exit, relogin and revert
// are recorded.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/callbacks/CallbackSeams.h"
#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/Loop.h"
#include "network/FrameCodec.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/tests/TableFiles.h"
#include "shell/RegisterShell.h"
#include "shell/tests/ContentScreenFixture.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "thrift/Protocol.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "uirecords/UIHintItem.h"

namespace qx::shell::channeltest {

namespace msg = com::tolvo::messages;

// The game manager's calls, in order.
class RecordingGame final : public IGameControl {
  public:
    std::vector<std::string> calls;
    void Relogin(bool isLogined) override {
        calls.push_back(isLogined ? "Relogin true" : "Relogin false");
    }
    void ExitGame() override { calls.push_back("ExitGame"); }
    void LoadExitView() override { calls.push_back("LoadExitView"); }
    void ProcessBackKey() override { calls.push_back("ProcessBackKey"); }
    void InstallNewVerApp(const std::string&) override { calls.push_back("InstallNewVerApp"); }
    void RevertGame() override { calls.push_back("RevertGame"); }
    void OnPreload(std::function<void()>) override { calls.push_back("OnPreload"); }
};

class ChannelFixture : public test::ContentScreenFixture {
  protected:
    std::shared_ptr<RecordingGame> game = std::make_shared<RecordingGame>();
    std::vector<std::string> hints;
    engine::Ref<engine::GameObject> hintOwner;

    void SetUp() override {
        ContentScreenFixture::SetUp();
        QXServices::Instance().Regist<IGameControl>(game);
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        for (int32_t id : {DialogMgr::HostSceneId, DialogMgr::ConfirmComponentId, 100010000, 60250,
                           60251, 60252, 97126, 60255, 60256, 60257, 60258, 60259, 800001})
            loader->Add(id, uitest::ContentTemplate(id));
        hintOwner = engine::GameObject::Create("HintListener");
        GameEventManager::Instance().Register(
            GameEventConst::ADD_HINT,
            GameEventHandler(hintOwner.Token(), [this](const InputPtr& in) -> OutPtr {
                if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                    hints.push_back(hint->get_Message().value_or(""));
                return nullptr;
            }));
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        SceneFixture::TearDown();
    }

    // Opens screen `id` from its content template and waits until it is on top.
    template <class T>
    engine::Ref<T> OpenScreen(int32_t id) {
        engine::Ref<T> got;
        Stack().LoadAsync<T>(id, [&got](engine::Ref<T> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(2);
        return got;
    }

    // The path of names from the root to the object, as SimulatedInput takes it.
    static std::string PathOf(const engine::Ref<engine::GameObject>& go) {
        std::string path;
        for (engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent().Get())
            path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
        return path;
    }
    // The button of the shown dialog's element `id`, as a SimulatedInput target.
    template <class Dialog>
    static std::string DialogButton(int32_t id) {
        auto dialog = engine::FindObjectOfType<Dialog>();
        return dialog ? PathOf(dialog->RefData()->GetEngineElementSceneObject(id)) : "(no dialog)";
    }

    // The records framed as the server frames them, then the drain's passes.
    static void Receive(const std::vector<std::pair<int16_t, const thrift::Record*>>& messages) {
        std::vector<std::pair<int16_t, std::string>> bodies;
        for (const auto& [type, record] : messages)
            bodies.emplace_back(type, thrift::Serialize(*record));
        const auto frame = ResponseFrameBuilder::Build(bodies);
        ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
        Frames(6);
    }
    template <class T>
    static void Receive(int16_t type, const T& record) {
        Receive({{type, &record}});
    }

    // Every request that left since the last call, as its record.
    static std::vector<std::shared_ptr<thrift::Record>> Sent() {
        std::vector<std::shared_ptr<thrift::Record>> out;
        while (auto rw = NetMgr::Instance().TakeRequest()) out.push_back(rw->request);
        return out;
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> SentOf() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& r : Sent())
            if (auto typed = std::dynamic_pointer_cast<T>(r)) out.push_back(typed);
        return out;
    }
};

}  // namespace qx::shell::channeltest
