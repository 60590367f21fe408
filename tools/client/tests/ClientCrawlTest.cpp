// The crawl's own kinds of finding, each on a small stack of screens: a screen left only by the
// back key, a close that leaves its screen open, a press after which nothing reads otherwise, and
// a press the dev world answers with its "not served" warning; beside each, the clean case.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "network/ResponseParseHelper.h"
#include "protocol/WarningResponse.h"
#include "tools/client/ClientConsole.h"
#include "ui/framework/QXKeyBinding.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::client {
namespace {

using scenetest::ProbeScreen;

constexpr int32_t kHome = 900, kNext = 901;

// What a button of the home screen does when pressed.
enum class Does { Nothing, Opens, Warns, WarnsNotServed };
// What the close button of the screen it opens does; None: it has no close.
enum class Close { None, Closes, StaysOpen };

struct CrawlCase {
    const char* what;
    Does does;
    Close close;
    // The findings as "SCREEN | BUTTON | KIND", BUTTON the last name of the path (of the press
    // that opened the screen for "no way out").
    std::vector<std::string> found;
    friend void PrintTo(const CrawlCase& c, std::ostream* os) { *os << c.what; }
};

std::string ButtonJson(const std::string& name, int y) {
    return R"({"name": ")" + name + R"(", "layer": 5, "position": [0, )" + std::to_string(y) +
           R"(, 0], "components": [
      {"type": "Label", "fields": {"text": ")" +
           name + R"(", "width": 120, "height": 40}},
      {"type": "BoxCollider", "fields": {"size": [120, 40]}}, {"type": "EventListener"}]})";
}

std::string ScreenWith(const std::string& name, const std::string& children) {
    return R"({"name": ")" + name +
           R"(", "layer": 5, "components": [{"type": "ProbeScreen", "id": "screen"}],
  "children": [
    {"name": "Camera", "layer": 5, "components": [{"type": "Camera"}, {"type": "UICamera"}]},
    {"name": "Title", "layer": 5, "position": [0, 300, 0], "components": [
      {"type": "Label", "fields": {"text": "Forge", "width": 200, "height": 40}}]})" +
           (children.empty() ? "" : ", " + children) + "]}";
}

engine::Ref<engine::GameObject> Find(engine::GameObject& root, const std::string& name) {
    for (auto& t : root.GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject().name() == name)
            return engine::Ref<engine::GameObject>(&t->gameObject());
    return {};
}

void OnClick(engine::GameObject& root, const std::string& name, std::function<void()> fn) {
    auto go = Find(root, name);
    ASSERT_TRUE(go) << name;
    go->GetComponent<widgets::EventListener>()->onClickFn = std::move(fn);
}

void Warn(const std::string& text) {
    ResponseWrapper rw;
    rw.responseType = 27;
    rw.response = std::make_shared<com::tolvo::messages::WarningResponse>(0, text);
    ResponseParseHelper::Instance().OnParse(rw);
}

class CrawlKinds : public scenetest::SceneFixture, public ::testing::WithParamInterface<CrawlCase> {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        rows = {scenetest::MakeRow({kHome}), scenetest::MakeRow({kNext, 20})};
        WriteRows();
        // The device's back key leaves the top screen, as the game's key handling does.
        backHook = engine::Loop::AddHook(engine::FramePoint::Update, [] {
            if (!QXKeyInput::GetKeyUp(27)) return;
            if (auto top = SceneMgr::Instance().TopScene()) top->OnBack();
        });
    }
    void TearDown() override {
        engine::Loop::RemoveHook(backHook);
        SceneFixture::TearDown();
    }
    uint64_t backHook = 0;
};

TEST_P(CrawlKinds, NamesWhatAPersonWouldBeStuckOn) {
    const CrawlCase& c = GetParam();
    loader->Add(kHome,
                ScreenWith("Home", ButtonJson("Press", 0) + ", " +
                                       R"({"name": "Status", "layer": 5, "position": [0, -200, 0],
                                      "components": [{"type": "Label", "fields": {"text": "",
                                      "width": 300, "height": 40}}]})"));
    loader->Add(kNext, ScreenWith("Next", c.close == Close::None ? "" : ButtonJson("Close", 200)));
    auto home = Open(kHome);
    ASSERT_TRUE(home);
    auto status = Find(home->gameObject(), "Status")->GetComponent<widgets::Label>();
    const Close close = c.close;
    OnClick(home->gameObject(), "Press", [does = c.does, close, status] {
        switch (does) {
            case Does::Nothing:
                return;
            case Does::Opens:
                SceneMgr::Instance().LoadAsync<ProbeScreen>(
                    kNext, [close](engine::Ref<ProbeScreen> next) {
                        if (!next || close == Close::None) return;
                        OnClick(next->gameObject(), "Close", [close, next] {
                            if (close == Close::Closes && next) next->OnBack();
                        });
                    });
                return;
            case Does::Warns:
            case Does::WarnsNotServed:
                status->set_text("Asked");
                Warn(does == Does::Warns ? "Not enough gold." : "That request is not served here.");
                return;
        }
    });

    std::vector<std::string> out;
    ClientConsole console({[&out](const std::string& l) { out.push_back(l); },
                           [] { engine::Loop::Step(scenetest::kFrame); }, nullptr, nullptr});
    EXPECT_TRUE(console.RunLine("crawl 2 20"));
    std::vector<std::string> found;
    std::string all;
    for (const auto& line : out) {
        all += line + "\n";
        if (line.rfind("finding: ", 0) != 0) continue;
        // SCREEN | PATH | KIND | DETAIL: the path's last name.
        const std::string key = line.substr(9);
        const size_t a = key.find(" | "), b = key.find(" | ", a + 3), d = key.find(" | ", b + 3);
        const std::string path = key.substr(a + 3, b - a - 3);
        found.push_back(key.substr(0, a) + " | " + path.substr(path.rfind('/') + 1) + " | " +
                        key.substr(b + 3, d == std::string::npos ? d : d - b - 3));
    }
    EXPECT_EQ(found, c.found) << all;
    EXPECT_EQ(Stack().TopSceneId(), kHome) << "the crawl ends where it began\n" << all;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CrawlKinds,
    ::testing::Values(
        CrawlCase{"a press that changes nothing",
                  Does::Nothing,
                  Close::None,
                  {"900 | Press | changes nothing"}},
        CrawlCase{"a screen left only by the back key",
                  Does::Opens,
                  Close::None,
                  {"901 | Press | no way out"}},
        CrawlCase{"a close that leaves its screen open",
                  Does::Opens,
                  Close::StaysOpen,
                  {"901 | Close | close does not close"}},
        CrawlCase{"clean: a screen left by its own close", Does::Opens, Close::Closes, {}},
        CrawlCase{"a request the dev world does not serve",
                  Does::WarnsNotServed,
                  Close::None,
                  {"900 | Press | not served"}},
        CrawlCase{"clean: a refusal of the game's own", Does::Warns, Close::None, {}}),
    [](const ::testing::TestParamInfo<CrawlCase>& info) {
        return "Case" + std::to_string(info.index);
    });

}  // namespace
}  // namespace qx::client
