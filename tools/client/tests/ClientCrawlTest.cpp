// The crawl's own kinds of finding, each on a small stack of screens: a screen left only by the
// back key, a close that leaves its screen open, one that nothing leaves, a press after which
// nothing reads otherwise, and a press the dev world answers with its "not served" warning;
// beside each, the clean case.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/Wrappers.h"
#include "protocol/ServerRequest.h"
#include "protocol/WarningResponse.h"
#include "tools/client/ClientConsole.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXKeyBinding.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::client {
namespace {

using scenetest::ProbeScreen;

constexpr int32_t kHome = 900, kNext = 901;

// What a button of the home screen does when pressed.
// PaysLate: it pays, and what it bought shows once the payment backend's push came, 90 frames
// later (three seconds of game time: long after the screen stood still).
// OpensPanel: it shows a panel on its own screen (a list's detail), whose close is "PanelClose".
// SendsTyped: it shows what the screen's text field holds as sent, and does nothing while the
// field is empty, as a send does (the crawl types nothing).
enum class Does { Nothing, Opens, OpensPanel, Warns, WarnsNotServed, Hints, PaysLate, SendsTyped };
// What the close button of the screen it opens does; None: it has no close. ShowsLate: it
// closes, shown 60 frames after the screen opened, once the crawl has read it (an award's Done
// once its cells are revealed). Holds: its close stays open and the back key does not leave it
// either.
enum class Close { None, Closes, StaysOpen, ShowsLate, Holds };

// The frame hook that shows a late close, removed with the fixture.
uint64_t lateHook = 0;
// The back key leaves no screen but the home one.
bool backHeld = false;

struct CrawlCase {
    const char* what;
    Does does;
    Close close;
    // The findings as "SCREEN | BUTTON | KIND", BUTTON the last name of the path (of the press
    // that opened the screen for "no way out").
    std::vector<std::string> found;
    // The name of the opened screen's close.
    std::string closeName = "Close";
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
            if (backHeld && SceneMgr::Instance().TopSceneId() != kHome) return;
            if (auto top = SceneMgr::Instance().TopScene()) top->OnBack();
        });
    }
    void TearDown() override {
        engine::Loop::RemoveHook(backHook);
        if (lateHook) engine::Loop::RemoveHook(lateHook);
        lateHook = 0;
        backHeld = false;
        SceneFixture::TearDown();
    }
    uint64_t backHook = 0;
};

TEST_P(CrawlKinds, NamesWhatAPersonWouldBeStuckOn) {
    const CrawlCase& c = GetParam();
    PaymentPushes::Reset();
    backHeld = c.close == Close::Holds;
    loader->Add(
        kHome,
        ScreenWith("Home", ButtonJson("Press", 0) + ", " +
                               R"({"name": "Status", "layer": 5, "position": [0, -200, 0],
                                      "components": [{"type": "Label", "fields": {"text": "",
                                      "width": 300, "height": 40}}]})" +
                               (c.does == Does::SendsTyped ? R"(, {"name": "Field", "layer": 5,
                                      "position": [0, 100, 0], "components": [{"type": "Input"}]})"
                                                           : "")));
    loader->Add(kNext,
                ScreenWith("Next", c.close == Close::None ? "" : ButtonJson(c.closeName, 200)));
    auto home = Open(kHome);
    ASSERT_TRUE(home);
    auto status = Find(home->gameObject(), "Status")->GetComponent<widgets::Label>();
    const Close close = c.close;
    OnClick(home->gameObject(), "Press", [does = c.does, close, status, closeName = c.closeName] {
        switch (does) {
            case Does::Nothing:
                return;
            case Does::SendsTyped: {
                auto home = SceneMgr::Instance().Get(kHome)->GetSceneObject();
                auto field = Find(*home, "Field")->GetComponent<widgets::Input>();
                if (field->value().empty()) return;
                status->set_text("Sent: " + field->value());
                field->set_value("");
                return;
            }
            case Does::Opens:
                SceneMgr::Instance().LoadAsync<ProbeScreen>(
                    kNext, [close, closeName](engine::Ref<ProbeScreen> next) {
                        if (!next || close == Close::None) return;
                        OnClick(next->gameObject(), closeName, [close, next] {
                            if (close != Close::StaysOpen && close != Close::Holds && next)
                                next->OnBack();
                        });
                        if (close != Close::ShowsLate) return;
                        auto button = Find(next->gameObject(), closeName);
                        button->SetActive(false);
                        auto frames = std::make_shared<int>(0);
                        lateHook =
                            engine::Loop::AddHook(engine::FramePoint::Update, [button, frames] {
                                if (++*frames == 60 && button) button->SetActive(true);
                            });
                    });
                return;
            case Does::OpensPanel: {
                // The panel: its title and its close, on the home screen as its other widgets.
                auto home = SceneMgr::Instance().Get(kHome)->GetSceneObject();
                auto add = [&home](const std::string& name, const std::string& text, float y) {
                    auto go = engine::GameObject::Create(name);
                    go->set_layer(home->layer());
                    go->transform().SetParent(&home->transform());
                    go->transform().set_localPosition({0, y, 0});
                    auto label = go->AddComponent<widgets::Label>();
                    label->set_text(text);
                    label->set_width(120);
                    label->set_height(40);
                    return go;
                };
                auto title = add("DetailTitle", "A trial's passes", 120);
                auto x = add(closeName, "X", -120);
                x->AddComponent<widgets::BoxCollider>()->size = {120, 40};
                x->AddComponent<widgets::EventListener>()->onClickFn = [close, title, x] {
                    if (close != Close::Closes) return;
                    if (title) title->SetActive(false);
                    if (x) x->SetActive(false);
                };
                return;
            }
            case Does::PaysLate: {
                PaymentPushes::Told();
                auto frames = std::make_shared<int>(0);
                lateHook = engine::Loop::AddHook(engine::FramePoint::Update, [status, frames] {
                    if (++*frames != 90) return;
                    ResponseWrapper push;
                    push.responseType = PaymentPushes::kPushType;
                    ResponseParseHelper::Instance().OnParse(push);
                    if (status) status->set_text("Paid");
                });
                return;
            }
            case Does::Hints:
                // A locked button's condition, as a floating hint no overlay shows here yet.
                DialogMgr::Instance().AddHint("Unlock: Reach level 30", 0, 0, true, 2, 0);
                return;
            case Does::Warns:
            case Does::WarnsNotServed:
                status->set_text("Asked");
                Warn(does == Does::Warns ? "Not enough gold." : "That request is not served here.");
                return;
        }
    });

    std::vector<std::string> out;
    // The frame each line was said on: the opened screen's check waits for a late close.
    int frames = 0, openedAt = -1, checkedAt = -1;
    ClientConsole console({[&](const std::string& l) {
                               out.push_back(l);
                               if (l.find("-> screens: 900 901") != std::string::npos)
                                   openedAt = frames;
                               else if (openedAt >= 0 && checkedAt < 0 && l.rfind("check:", 0) == 0)
                                   checkedAt = frames;
                           },
                           [&frames] {
                               ++frames;
                               engine::Loop::Step(scenetest::kFrame);
                           },
                           nullptr, nullptr, nullptr});
    EXPECT_TRUE(console.RunLine("crawl 2 20"));
    if (c.close == Close::ShowsLate) {
        ASSERT_GE(openedAt, 0);
        EXPECT_GE(checkedAt - openedAt, 40) << "the check ran before its close showed";
    }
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
    // Where nothing leads back the crawl ends on the screen that holds the player.
    EXPECT_EQ(Stack().TopSceneId(), c.close == Close::Holds ? kNext : kHome)
        << "where the crawl ends\n"
        << all;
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
        CrawlCase{"a screen neither its close nor the back key leaves",
                  Does::Opens,
                  Close::Holds,
                  {"901 | Close | stuck"}},
        CrawlCase{"clean: a screen left by its own close", Does::Opens, Close::Closes, {}},
        CrawlCase{"clean: a banner left by its Go on", Does::Opens, Close::Closes, {}, "GoOn"},
        CrawlCase{"a banner whose Go on leaves it open",
                  Does::Opens,
                  Close::StaysOpen,
                  {"901 | GoOn | close does not close"},
                  "GoOn"},
        CrawlCase{"clean: a screen left by a close that shows a while after it opened",
                  Does::Opens,
                  Close::ShowsLate,
                  {}},
        CrawlCase{"a request the dev world does not serve",
                  Does::WarnsNotServed,
                  Close::None,
                  {"900 | Press | not served"}},
        CrawlCase{"clean: a refusal of the game's own", Does::Warns, Close::None, {}},
        CrawlCase{"clean: a locked button answering with its condition's hint",
                  Does::Hints,
                  Close::None,
                  {}},
        CrawlCase{"clean: a purchase whose push comes back late", Does::PaysLate, Close::None, {}},
        CrawlCase{"clean: a send beside an empty text field", Does::SendsTyped, Close::None, {}},
        CrawlCase{"a panel whose close leaves it open",
                  Does::OpensPanel,
                  Close::StaysOpen,
                  {"900 | PanelClose | close does not close"},
                  "PanelClose"},
        CrawlCase{
            "clean: a panel left by its close", Does::OpensPanel, Close::Closes, {}, "PanelClose"}),
    [](const ::testing::TestParamInfo<CrawlCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// A stack of small screens whose buttons each say when they are pressed.
class CrawlWays : public CrawlKinds {
  protected:
    // A screen of buttons at rows of their own, opened by `Open`.
    void Screen(int32_t id, const std::vector<std::string>& buttons) {
        std::string children;
        int y = 240;
        for (const auto& b : buttons) {
            children += (children.empty() ? "" : ", ") + ButtonJson(b, y);
            y -= 60;
        }
        loader->Add(id, ScreenWith("Screen" + std::to_string(id), children));
    }
    // Each button pressed is noted; `does` says what else it does.
    void Wire(engine::GameObject& root, const std::map<std::string, std::function<void()>>& does) {
        for (auto& t : root.GetComponentsInChildren<widgets::EventListener>(true)) {
            const std::string name = t->gameObject().name();
            auto label = t->gameObject().GetComponent<widgets::Label>();
            const auto found = does.find(name);
            std::function<void()> then = found == does.end() ? nullptr : found->second;
            t->onClickFn = [this, name, label, then] {
                pressed.push_back(name);
                // The caption counts the presses: no press reads as changing nothing.
                if (label) label->set_text(name + " " + std::to_string(pressed.size()));
                if (then) then();
            };
        }
    }
    void OpenWired(int32_t id, std::map<std::string, std::function<void()>> does) {
        SceneMgr::Instance().LoadAsync<ProbeScreen>(id, [this, does](engine::Ref<ProbeScreen> s) {
            if (s) Wire(s->gameObject(), does);
        });
    }
    static std::function<void()> CloseOf(int32_t id) {
        return [id] {
            if (auto s = SceneMgr::Instance().Get(id)) s->OnBack();
        };
    }
    std::vector<std::string> Run(const std::string& line) {
        out.clear();
        ClientConsole console({[this](const std::string& l) { out.push_back(l); },
                               [] { engine::Loop::Step(scenetest::kFrame); }, nullptr, nullptr,
                               nullptr});
        EXPECT_TRUE(console.RunLine(line));
        std::vector<std::string> reached;
        for (const auto& l : out)
            if (l.rfind("crawl: /", 0) == 0) reached.push_back(l.substr(7));
        return reached;
    }
    std::string All() const {
        std::string all;
        for (const auto& l : out) all += l + "\n";
        return all;
    }
    std::vector<std::string> pressed, out;
};

// The first screen's buttons dealt out in turn: each part presses its own share only, and a
// button of the first screen that shows over the screens it opens (the HUD's) is pressed from
// the first screen, by the part it was dealt to.
TEST_F(CrawlWays, PartsShareTheFirstScreensButtonsAndRepeatNone) {
    rows.push_back(scenetest::MakeRow({902, 20}));
    WriteRows();
    Screen(kHome, {"Open", "One", "Two", "Hud"});
    // The screen opened keeps the first screen's lowest row (the HUD) in sight.
    Screen(902, {"Inner", "Close"});
    const struct {
        const char* part;
        std::vector<std::string> pressed;
    } cases[] = {
        {"1/1", {"Open", "Inner", "Close", "One", "Two", "Hud"}},
        {"1/2", {"Open", "Inner", "Close", "Two"}},
        {"2/2", {"One", "Hud"}},
        {"3/3", {"Two"}},
    };
    for (const auto& c : cases) {
        pressed.clear();
        auto home = Open(kHome);
        ASSERT_TRUE(home);
        Wire(home->gameObject(), {{"Open", [this] { OpenWired(902, {{"Close", CloseOf(902)}}); }}});
        Run(std::string("crawl 3 40 \"\" ") + c.part);
        EXPECT_EQ(pressed, c.pressed) << c.part << "\n" << All();
        EXPECT_EQ(Stack().TopSceneId(), kHome) << c.part << "\n" << All();
        SceneMgr::Instance().Remove(kHome, true, true);
        Frames(2);
    }
}

// A request the server never answers is waited for once: the presses after it, which ask
// nothing, go on without waiting for it again; one that asks again is waited for again.
TEST_F(CrawlWays, AnAnswerThatNeverComesIsWaitedForOnceForEachRequest) {
    auto& net = NetMgr::Instance();
    auto ask = [&net] {
        net.SendRequest(NetPoolHelper::CreateRequest(
            4, std::make_shared<com::tolvo::messages::ServerRequest>(1)));
        // Sent as the socket sends it; no answer comes.
        ASSERT_TRUE(net.encode());
    };
    const struct {
        std::vector<std::string> asking;
        const char* ranOut;
    } cases[] = {
        {{"Ask"}, " 1 waits for an answer ran out"},
        {{"Ask", "Again"}, " 2 waits for an answer ran out"},
    };
    for (const auto& c : cases) {
        Screen(kHome, {"Ask", "Next", "Again", "Last"});
        auto home = Open(kHome);
        ASSERT_TRUE(home);
        std::map<std::string, std::function<void()>> does;
        for (const auto& name : c.asking) does[name] = ask;
        Wire(home->gameObject(), does);
        Run("crawl 2 20");
        EXPECT_NE(All().find(c.ranOut), std::string::npos) << All();
        EXPECT_TRUE(net.AwaitingAnswer());
        net.reset();
        SceneMgr::Instance().Remove(kHome, true, true);
        Frames(2);
    }
}

// A press that takes the player elsewhere (a fight from a screen three deep lands on a screen
// of the first one's): the back key leaves it to the first screen, and the crawl walks back to
// the screen it was crawling from there, so what it presses next is named where it is.
TEST_F(CrawlWays, APressThatTookThePlayerElsewhereIsFollowedByTheWayBack) {
    for (const auto& row : {scenetest::RowShape{902, 20}, scenetest::RowShape{903, 30},
                            scenetest::RowShape{904, 20}, scenetest::RowShape{905, 40}})
        rows.push_back(scenetest::MakeRow(row));
    WriteRows();
    Screen(kHome, {"Press", "Later"});
    Screen(kNext, {"Deeper", "Close"});
    Screen(903, {"Fight", "Other", "Close"});
    Screen(902, {});
    Screen(904, {"Close"});
    Screen(905, {"Close"});
    auto home = Open(kHome);
    ASSERT_TRUE(home);
    auto deeper = [this] {
        // The fight's screen is of the level of the one opened from home: it replaces both.
        OpenWired(903, {{"Fight", [this] { OpenWired(902, {}); }},
                        {"Other",
                         [this] {
                             OpenWired(905, {{"Close", CloseOf(905)}});
                         }},
                        {"Close", CloseOf(903)}});
    };
    Wire(home->gameObject(),
         {{"Press",
           [this, deeper] {
               OpenWired(kNext, {{"Deeper", deeper}, {"Close", CloseOf(kNext)}});
           }},
          {"Later", [this] {
               OpenWired(904, {{"Close", CloseOf(904)}});
           }}});
    const auto reached = Run("crawl 3 40");
    const std::vector<std::string> expected = {
        "/Press -> screens: 900 901 (top)",
        "/Press/Deeper -> screens: 900 901 903 (top)",
        "/Press/Deeper/Fight -> screens: 900 902 (top)",
        "/Press/Deeper/Other -> screens: 900 901 903 905 (top)",
        "/Later -> screens: 900 904 (top)",
    };
    EXPECT_EQ(reached, expected) << All();
    EXPECT_NE(All().find("1 walks back from the start"), std::string::npos) << All();
    EXPECT_EQ(Stack().TopSceneId(), kHome) << All();
}

}  // namespace
}  // namespace qx::client
