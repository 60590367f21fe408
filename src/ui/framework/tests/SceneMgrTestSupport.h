#pragma once
// Shared pieces of the screen-stack tests: a screen that records what the stack asks of it and
// the fixture over the screen host (testing/screenhost: the template loader, the recording
// stand-ins and the scene-table rows).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/StaticReset.h"
#include "engine/ComponentTypes.h"
#include "testing/EngineSteps.h"
#include "testing/screenhost/SceneHost.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SceneMgr.h"

namespace qx::scenetest {

// What the stack asked of the recording screens, as "<id> <operation>", in order.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    static bool registered = [] {
        RegisterStaticReset([] { calls.clear(); });
        return true;
    }();
    (void)registered;
    return calls;
}
inline std::vector<std::string> CallsOf(const std::string& op) {
    std::vector<std::string> out;
    for (const auto& c : Calls())
        if (c.find(" " + op) != std::string::npos) out.push_back(c);
    return out;
}

class ProbeScreen : public QXSceneViewerNoneResponse {
  public:
    static void Register() { engine::ComponentTypes::Register<ProbeScreen>("ProbeScreen"); }
    void Note(const std::string& op) { Calls().push_back(std::to_string(SceneId()) + " " + op); }

    void SetLayer(int layer, int level) override {
        Note("layer " + std::to_string(layer) + " " + std::to_string(level));
        QXSceneViewerNoneResponse::SetLayer(layer, level);
    }
    void _OnForceground(bool full) override {
        Note(std::string("top") + (full ? " full" : ""));
        QXSceneViewerNoneResponse::_OnForceground(full);
    }
    void _OnBackground(bool full, int32_t topId) override {
        Note(std::string("covered") + (full ? " full " : " ") + std::to_string(topId));
        QXSceneViewerNoneResponse::_OnBackground(full, topId);
    }
    void _OnCachePop() override {
        Note("cache pop");
        QXSceneViewerNoneResponse::_OnCachePop();
    }
    void _OnRevert() override { Note("revert"); }
    void _OnCachePush() override {
        Note("cache push");
        QXSceneViewerNoneResponse::_OnCachePush();
    }
    void PrepareDestroy() override {
        Note("destroy");
        QXSceneViewerNoneResponse::PrepareDestroy();
    }
    void _OnProcessBackKey() override { Note("back key"); }
};

// A screen template: the screen, a UI camera with its camera, and a widget with an id.
inline std::string ScreenJson(const std::string& component = "ProbeScreen",
                              const std::string& fields = "{}") {
    return R"({"name": "Screen", "layer": 5, "components": [{"type": ")" + component +
           R"(", "id": "screen", "fields": )" + fields + R"(}],
  "children": [
    {"name": "Camera", "layer": 5, "components": [{"type": "Camera"}, {"type": "UICamera"}]},
    {"name": "Title", "components": [{"type": "Widget", "fields": {"elementId": "7"}}]}
  ]})";
}

// The host's stack, set up before each test and its loader taken back after.
class SceneFixture : public ::testing::Test, public SceneHost {
  protected:
    void SetUp() override {
        StartScene();
        ProbeScreen::Register();
    }
    void TearDown() override { StopScene(); }

    // Rows and a probe template for each.
    void Screens(const std::vector<RowShape>& shapes) {
        for (const auto& s : shapes) {
            rows.push_back(MakeRow(s));
            loader->Add(s.id, ScreenJson());
        }
        WriteRows();
    }
    // Opens and waits for the screen.
    engine::Ref<ProbeScreen> Open(int32_t id) {
        engine::Ref<ProbeScreen> got;
        Stack().LoadAsync<ProbeScreen>(id, [&got](engine::Ref<ProbeScreen> s) { got = s; });
        testing::StepUntil([&] { return static_cast<bool>(got); }, 20, kFrame);
        Frames(2);
        return got;
    }
};

}  // namespace qx::scenetest
