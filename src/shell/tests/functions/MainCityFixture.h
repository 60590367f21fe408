#pragma once
// The main city as the game builds it: the notice overlay from its content template, the HUD's
// template and the function table, scene table and constant dictionary as the content builder
// wrote them, the real screen stack, and responses decoded from real frames and routed by the
// response parser's rows. The tutorial's button registry is a recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/Routes.h"
#include "engine/Template.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/OprationNotifyListResponse.h"
#include "shell/ShellAreas.h"
#include "shell/functions/FunctionManager.h"
#include "shell/mainui/QXMainUI.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "thrift/Record.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Layout.h"

namespace qx::shell::functiontest {

namespace msg = com::tolvo::messages;
using functions::FunctionManager;
using mainui::QXMainMenuItem;
using mainui::QXMainUI;

inline std::string BuiltBytes(const std::string& name) {
    std::ifstream in(
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / (name + ".bytes"),
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The tutorial's button registry: who registered under which function id, in order.
class RecordingGuideButtons final : public IGuideButtons {
  public:
    std::vector<int32_t> registered;
    std::vector<int32_t> handled;
    void regist(IGuide* button) override { registered.push_back(button->GetFunctionId()); }
    void unregist(IGuide* button) override {
        auto it = std::find(registered.begin(), registered.end(), button->GetFunctionId());
        if (it != registered.end()) registered.erase(it);
    }
    void OnHandle(int32_t functionId) override { handled.push_back(functionId); }
};

inline std::shared_ptr<msg::OprationNotifyResponse> Entry(int32_t id, int8_t type,
                                                          int32_t priority = 0) {
    auto e = std::make_shared<msg::OprationNotifyResponse>();
    e->set_Id(id);
    e->set_Type(type);
    e->set_Priority(priority);
    e->set_FuncName("Op" + std::to_string(id));
    return e;
}

inline msg::OprationNotifyListResponse Push(
    int8_t kind, std::vector<std::shared_ptr<msg::OprationNotifyResponse>> list,
    std::shared_ptr<msg::OprationNotifyResponse> one = nullptr) {
    msg::OprationNotifyListResponse r;
    r.set_RespType(kind);
    if (!list.empty())
        r.set_OprationNotifyList(
            std::make_shared<std::vector<std::shared_ptr<msg::OprationNotifyResponse>>>(list));
    if (one) r.set_OprationNotifyResponse(one);
    return r;
}

class MainCityFixture : public scenetest::SceneFixture {
  protected:
    std::shared_ptr<RecordingGuideButtons> buttons = std::make_shared<RecordingGuideButtons>();
    engine::Ref<engine::GameObject> overlayObject;
    engine::Ref<NoticeSceneView> overlay;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        functions::Register();
        for (const char* name : {"FunctionItemList", "SceneTemplateItemList", "GuideItemList",
                                 "GuideIdRectifyItemList", "EvaluateItemList", "QXNewTagItemList"})
            tables->WriteBytes(name, BuiltBytes(name));
        auto consts = std::make_shared<msg::ConstStringDict>();
        const auto bytes = BuiltBytes("ConstStringDict");
        thrift::Deserialize(*consts, bytes.data(), bytes.size());
        scenetest::FixedVersions::Install(consts);
        ConstDict::Instance().Load();
        FunctionManager::Instance().Unload();
        SceneTemplateManager::Instance().Unload();
        RegistGotoServices();
        QXServices::Instance().Regist<IGuideButtons>(buttons);
        for (int32_t id : {IMainUIView::TemplateId, 60042, 300200})
            loader->Add(id, uitest::ContentTemplate(id));
        // A full screen at the conquest map's id: the map itself is the campaign feature's,
        // which the shell does not include; its scene row is what shows the HUD.
        loader->Add(FunctionManager::ConquestMapScreen, R"({
            "name": "ConquestMap", "layer": 5,
            "components": [{"type": "QXRefData"}, {"type": "QXSceneViewer"}],
            "children": [
                {"name": "Camera", "layer": 5,
                 "components": [{"type": "Camera", "fields": {"orthographic": true}},
                                {"type": "UICamera"}]},
                {"name": "Map", "layer": 5,
                 "components": [{"type": "Widget",
                                 "fields": {"elementId": "1", "width": 1280, "height": 720}}]}
            ]})");
        feed::UseContentResponseTypes();
        auto overlayTemplate = engine::Template::Parse(uitest::ContentTemplate(102), "102");
        overlayObject = overlayTemplate->Instantiate(nullptr);
        overlay = overlayObject->GetComponent<NoticeSceneView>();
        ASSERT_TRUE(overlay);
    }
    void TearDown() override {
        if (overlayObject)
            engine::DestroyImmediate(engine::Ref<engine::Object>(overlayObject.Get()));
        Frames(1);
        SceneFixture::TearDown();
    }

    // The game server is entered: the overlay builds the HUD from its template.
    engine::Ref<QXMainUI> Enter() {
        GameEventManager::Instance().Dispatch(GameEventConst::CREATE_MAINUI);
        ::qx::testing::StepUntil([&] { return overlay->MainUI() != nullptr; }, 20,
                                 scenetest::kFrame);
        auto* hud = overlay->MainUI();
        return hud ? engine::Ref<QXMainUI>(dynamic_cast<QXMainUI*>(hud)) : engine::Ref<QXMainUI>();
    }
    // Entered, with the city map on top, which shows the HUD.
    engine::Ref<QXMainUI> EnterShown() {
        auto hud = Enter();
        if (!hud) return hud;
        Stack().LoadAsync(FunctionManager::ConquestMapScreen, nullptr, false, false);
        ::qx::testing::StepUntil([&] { return hud && hud->isShowUI(); }, 30, scenetest::kFrame);
        return hud;
    }
    static void Route(int16_t type, const thrift::Record& record) {
        auto all = feed::Frame({{type, &record}});
        ASSERT_EQ(all.size(), 1u);
        dispatch::AllRoutes().at(type)(*all.front());
    }
    // The ids of a bar's shown buttons in the order its table lays them out.
    static std::vector<int32_t> BarIds(QXMainUI& hud, int type) {
        std::vector<int32_t> ids;
        auto table = hud.RefData()->GetEngineElement<widgets::Table>(QXMainUI::kButtonBase + type);
        if (!table) return ids;
        for (auto* child : table->GetChildList()) {
            auto item = child->gameObject().GetComponent<QXMainMenuItem>();
            if (item && child->gameObject().activeSelf() && item->QXThriftData())
                ids.push_back(item->QXThriftData()->get_Id());
        }
        return ids;
    }
    static void Frames(int n = 3) { SceneFixture::Frames(n); }
    // Game time on the engine loop.
    static void Seconds(float s) {
        const int n = static_cast<int>(s / scenetest::kFrame + 0.5f);
        for (int i = 0; i < n; ++i) engine::Loop::Step(scenetest::kFrame);
    }
};

}  // namespace qx::shell::functiontest
