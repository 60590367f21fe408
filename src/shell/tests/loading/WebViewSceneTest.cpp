/*
 * Runs the web page screen on the fixture's scene stack and checks how it treats the settings,
 * page messages and goto lists handed to it. SetUp writes two screens into the scene table and
 * registers the goto services, and OpenPage steps frames until the page screen is there. A test
 * then calls Load or Goto, plays the browser's part through the view's Deliver calls, and reads
 * the outcome from the view's state, the stack's open ids, the log and the shared actions object.
 * Screens open and close over several frames, so Frames runs before the open ids are read.
 */
#include <gtest/gtest.h>

#include "shell/mainui/WebViewScene.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/tests/GotoFakes.h"
#include "webview/WebView.h"

namespace qx::loadingtest {
namespace {

// The goto lists further down spell these two ids out as literals inside their JSON, so a change
// here has to be made there as well.
constexpr int32_t kPage = 60221, kOther = 50101;

class WebViewSceneTest : public LoadingFixture {
  protected:
    // Shared with the service registry, so a test can read the calls of the same object the goto
    // code reaches. gtest builds a new fixture for each test, which starts the record empty.
    std::shared_ptr<gototest::Actions> actions = std::make_shared<gototest::Actions>();

    void SetUp() override {
        LoadingFixture::SetUp();
        loader->Add(kPage, uitest::ContentTemplate(kPage));
        loader->Add(kOther, scenetest::ScreenJson());
        rows.push_back(scenetest::MakeRow({kPage, 70, true}));
        rows.push_back(scenetest::MakeRow({kOther, 10, true}));
        // Both rows have to be in the list by now, since this call is what hands the list on.
        WriteRows();
        RegistGotoServices();
        QXServices::Instance().Regist<IGotoActions>(actions);
        // The consent prompts exist, so nothing is refused for want of one.
        auto prompts = std::make_shared<OrderedMap<int32_t, std::string>>();
        for (int32_t kind = 0; kind < 8; ++kind) prompts->insert_or_assign(kind, "Go on? {0}");
        auto maps = std::make_shared<
            OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
        maps->insert_or_assign(GotoRunner::ConsentTextsId, prompts);
        dict->set_StrDDicts(maps);
    }
    // Gives back an empty reference if the screen has not arrived when the wait runs out, so a
    // caller should assert on it before use. The two extra frames let the new screen settle.
    engine::Ref<WebViewScene> OpenPage() {
        engine::Ref<WebViewScene> page;
        Stack().LoadAsync<WebViewScene>(kPage, [&](engine::Ref<WebViewScene> s) { page = s; });
        testing::StepUntil([&] { return static_cast<bool>(page); }, 20, scenetest::kFrame);
        Frames(2);
        return page;
    }
    // Percent-encodes a goto list for use as a query value: letters and digits stay, other bytes
    // become % and two hex digits. {"Sid" turns into %7B%22Sid%22, so no quote, brace or & can
    // break up the address.
    static std::string Cmd(const std::string& json) {
        std::string out;
        // Unsigned, because isalnum is undefined for negative values and a sign-extended byte
        // would print as more than two hex digits.
        for (unsigned char c : json) {
            // Room for the percent sign, two digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(buf);
        }
        return out;
    }
    std::vector<int32_t> OpenIds() { return Stack().OpenScreens(); }
};

TEST_F(WebViewSceneTest, AnnouncementIgnoresTheBackKeyButClosesOnItsPagesMessage) {
    auto page = OpenPage();
    ASSERT_TRUE(page);
    int exits = 0;
    page->onExit = [&] { ++exits; };
    WebViewData settings;
    settings.enableBackKey = -1;
    page->Load("https://news.example.invalid/today", "News", settings);
    // Held in its own reference so that the state read through s does not hang on the screen,
    // which closes during the test.
    auto view = page->webView;
    ASSERT_TRUE(view);
    const auto& s = view->state();
    EXPECT_EQ(s.url, "https://news.example.invalid/today");
    EXPECT_TRUE(s.initialized && s.visible);
    EXPECT_FLOAT_EQ(s.lastTransition, 0.4f);
    EXPECT_FALSE(s.horizontalScrollBar || s.verticalScrollBar || s.longPressMenu);
    EXPECT_EQ(s.background.a, 0.0f) << "transparent by default";
    EXPECT_EQ(Ext::GetText(*page->RefData(), WebViewScene::kTitle), "News");
    EXPECT_EQ(webview::WebView::CurrentLogLevel(), webview::LogLevel::Verbose);

    EXPECT_FALSE(view->RequestClose());
    // Time for a wrongly accepted close to take effect; read at once, the stack could still list a
    // page that is on its way out.
    Frames(10);
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{kPage});
    EXPECT_TRUE(view->DeliverNavigation("qxweb://close"));
    Frames(10);
    EXPECT_TRUE(OpenIds().empty());
    EXPECT_EQ(exits, 1);
}

TEST_F(WebViewSceneTest, SettingsApplyAsGiven) {
    struct Case {
        const char* json;
        bool spinner;
        std::string spinnerText;
        bool backKey;
        std::vector<std::string> schemes;
        std::string agent;
    };
    // The switches read 1 as on and -1 as off; left out, the spinner is off and the back key
    // works. The last two rows sit outside the 32-bit range: 4294967297 is 2^32 + 1 and would pass
    // for 1 if it were cut to 32 bits. Its row also has a valid enableLoading of 1, yet expects no
    // spinner, so one bad switch discards the whole object.
    const Case cases[] = {
        {R"({"enableLoading":1,"loading":""})", true, "", true, {}, ""},
        {R"({"enableLoading":1,"loading":"Wait","enableBackKey":1,"schemes":["game"],"userAgent":"qx"})",
         true,
         "Wait",
         true,
         {"game"},
         "qx"},
        {R"({"enableLoading":-1,"loading":"Ignored","enableBackKey":-1})",
         false,
         "",
         false,
         {},
         ""},
        {"not json", false, "", true, {}, ""},
        // A switch that is no 32-bit integer refuses the data, as for text that does not read.
        {R"({"enableLoading":3e9,"loading":"Wait"})", false, "", true, {}, ""},
        {R"({"enableLoading":1,"enableBackKey":4294967297})", false, "", true, {}, ""},
    };
    for (const auto& c : cases) {
        auto page = OpenPage();
        ASSERT_TRUE(page) << c.json;
        page->Load("https://a.example.invalid", "", WebViewData::FromJson(c.json));
        const auto& s = page->webView->state();
        EXPECT_EQ(s.spinner, c.spinner) << c.json;
        EXPECT_EQ(s.spinnerText, c.spinnerText) << c.json;
        EXPECT_EQ(page->enableCloseByBackKey, c.backKey) << c.json;
        EXPECT_EQ(s.schemes, c.schemes) << c.json;
        EXPECT_EQ(s.userAgent, c.agent) << c.json;
        // Load was given an empty title, which hides the title element instead of showing a blank
        // one.
        EXPECT_FALSE(Ext::GetVisiable(*page->RefData(), WebViewScene::kTitle)) << c.json;
        page->OnBack();
        Frames(10);
    }
}

TEST_F(WebViewSceneTest, HeaderFieldsAreSetWheneverAPageStarts) {
    auto page = OpenPage();
    page->Load("https://a.example.invalid", "t",
               WebViewData::FromJson(R"({"headers":{"X-Token":"abc","X-Lang":"en"}})"));
    auto view = page->webView;
    // Load alone sets no header; the fields appear once the view reports that a page has started.
    EXPECT_TRUE(view->state().headers.empty());
    view->DeliverPageStarted("https://a.example.invalid");
    EXPECT_EQ(view->state().headers,
              (std::map<std::string, std::string>{{"X-Lang", "en"}, {"X-Token", "abc"}}));
}

TEST_F(WebViewSceneTest, APageRunsOnlyTheGotoKindsMeantForPages) {
    struct Case {
        const char* name;
        std::string cmd;
        std::vector<int32_t> open;          // screens open afterwards
        std::vector<std::string> platform;  // platform actions that ran
        bool refused;
    };
    // Only the first list may run. The expected screens leave the page itself out in every row, so
    // it closes after a refused list too.
    const Case cases[] = {
        {"open a screen", R"({"Items":[{"Sid":50101}]})", {kOther}, {}, false},
        {"recharge", R"({"Items":[{"Sid":100,"Msg":"6"}]})", {}, {}, true},
        {"outside address",
         R"({"Items":[{"Sid":103,"Msg":"http://elsewhere.invalid"}]})",
         {},
         {},
         true},
        {"exit", R"({"Items":[{"Sid":102}]})", {}, {}, true},
        {"own request", R"({"Items":[{"Request":"{\"protocolType\":6}"}]})", {}, {}, true},
    };
    for (const auto& c : cases) {
        // Clears away what the previous case left open, such as the screen opened by the first
        // one, which would otherwise show up in this case's ids.
        Stack().ClearAllScene(0, true);
        Frames(5);
        // The log carries on across the cases, so a refusal is recognised by the count growing
        // during this one.
        const int refusalsBefore = log->Count("goto list from web page refused");
        auto page = OpenPage();
        ASSERT_TRUE(page) << c.name;
        page->Load("https://a.example.invalid", "", std::nullopt);
        EXPECT_TRUE(page->webView->DeliverNavigation("qxweb://goto?cmd=" + Cmd(c.cmd))) << c.name;
        Frames(20);
        EXPECT_EQ(OpenIds(), c.open) << c.name;
        // The record is not emptied between cases, so a platform call made by one case would fail
        // the later ones as well.
        EXPECT_EQ(actions->calls, c.platform) << c.name;
        EXPECT_TRUE(DialogMgr::Instance().Items().empty()) << c.name << ": nobody is asked";
        EXPECT_EQ(log->Count("goto list from web page refused") > refusalsBefore, c.refused)
            << c.name;
    }
}

TEST_F(WebViewSceneTest, OtherMessagesChangeNothing) {
    auto page = OpenPage();
    page->Load("https://a.example.invalid", "", std::nullopt);
    // A goto without a query, a goto without cmd, and an unknown message. The view still reports
    // each as handled, and the page stays open.
    for (const char* url : {"qxweb://goto", "qxweb://goto?x=1", "qxweb://other?cmd=1"})
        EXPECT_TRUE(page->webView->DeliverNavigation(url)) << url;
    Frames(10);
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{kPage});
}

TEST_F(WebViewSceneTest, AGotoListLoadsThePageAndRunsTheNextCommand) {
    auto page = OpenPage();
    ASSERT_TRUE(page);
    // For this screen Request carries the address, Msg the title and Script the settings,
    // themselves JSON text inside a JSON string, hence the escaped quotes.
    auto parsed = GotoCodec::Parse(
        R"({"Items":[{"Sid":60221,"Request":"https://b.example.invalid","Msg":"Events","Script":"{\"enableBackKey\":-1}"},{"Sid":50101}]})");
    ASSERT_TRUE(parsed) << parsed.error;
    page->Goto(parsed.list, 0, true);
    EXPECT_EQ(page->webView->state().url, "https://b.example.invalid");
    EXPECT_EQ(Ext::GetText(*page->RefData(), WebViewScene::kTitle), "Events");
    EXPECT_FALSE(page->enableCloseByBackKey);
    Frames(20);
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{kOther}) << "the second command ran";
}

TEST_F(WebViewSceneTest, KeysCallTheConfirmationThenClose) {
    // Key 1 answers true, key 2 answers false and key 3 closes without an answer. Comparing the
    // whole list also catches a second call: key 2 must leave exactly {false}.
    for (int key : {1, 2, 3}) {
        auto page = OpenPage();
        std::vector<bool> answers;
        page->onConfirm = [&](bool ok) { answers.push_back(ok); };
        page->OnFunction(key);
        Frames(10);
        EXPECT_TRUE(OpenIds().empty()) << key;
        EXPECT_EQ(answers, key == 3 ? std::vector<bool>{} : std::vector<bool>{key == 1}) << key;
    }
}

}  // namespace
}  // namespace qx::loadingtest
