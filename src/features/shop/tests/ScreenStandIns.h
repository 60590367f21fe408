#pragma once
// The screens of other features that the shop's screens open and set up, as those features serve
// them: what the shop hands them once they are loaded. Registered by the tests that load them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/StepTargets.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::shop::test {

// The generals' artifact operation screen (6812001).
class ArtifactStandIn final : public QXSceneViewerNoneResponse,
                              public dispatch::IGodheadOpertaionView {
  public:
    std::vector<std::string> calls;
    dispatch::steps::WuQiRecord item;
    void SetTargetUsereId(int32_t) override { calls.push_back("user"); }
    void SetTitle1(const std::string& text) override { calls.push_back("title " + text); }
    void SetTitle2(const std::string&) override { calls.push_back("title2"); }
    void SetItem(dispatch::steps::WuQiRecord record) override {
        calls.push_back("item");
        item = std::move(record);
    }
    void SetRecastItem(dispatch::steps::WuQiRecord) override { calls.push_back("recast"); }
    void Label102(bool visible) override { calls.push_back(visible ? "102 on" : "102 off"); }
    void Button3(bool) override {}
    void Button5(bool) override {}
    void Button7(bool) override {}
    void Button9(bool) override {}
    void Button10(bool) override {}
    void Button12(bool) override {}
    void Button13(bool) override {}
    void Button16(bool) override {}
    void SwitchNode2(bool) override {}
    void SwitchNode300(bool) override {}
    void SwitchNode301(bool) override {}
    void SetButtonState(int32_t, int32_t) override {}
    void SetBottomConsume(dispatch::steps::ResourceList, int32_t) override {}
    void OnFunction(int32_t) override {}
};

// A stand-in screen's template: the component at its root, sprites at elements 1 to 3.
inline std::string StandInJson(const char* component) {
    return std::string(R"({"name": "StandIn", "layer": 5, "components": [
  {"type": "QXRefData", "fields": {"elements": [
    {"id": 1, "elementType": 200, "uObj": {"$ref": "@1"}},
    {"id": 2, "elementType": 200, "uObj": {"$ref": "@2"}},
    {"id": 3, "elementType": 200, "uObj": {"$ref": "@3"}}]}},
  {"type": ")") +
           component + R"("}], "children": [
  {"name": "First", "id": "@1", "layer": 5, "components": [{"type": "Sprite"}]},
  {"name": "Second", "id": "@2", "layer": 5, "components": [{"type": "Sprite"}]},
  {"name": "Third", "id": "@3", "layer": 5, "components": [{"type": "Sprite"}]}]})";
}

}  // namespace qx::features::shop::test
