// Tabbed screens: the tab row from a function group and the sub-components the tabs show, over
// templates served by the recording loader a frame after each request.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Messages.h"
#include "framework/QXServices.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/QXNavigationView.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
constexpr int8_t kGroup = 15;
constexpr int32_t kTab = 1000001, kPlainTab = 1000009;
constexpr int32_t kPanelA = 7001, kPanelB = 7002;

// Loads are answered a frame after the request, so a test has to let frames pass before it looks
// at what was loaded.
void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(scenetest::kFrame);
}

// One list for the whole process, because the panels writing to it are created from templates and
// hold no link to the test. The clearing callback is registered once, on first use, and empties
// the list in place so that references to it stay valid.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    static bool registered = [] {
        RegisterStaticReset([] { heard.clear(); });
        return true;
    }();
    (void)registered;
    return heard;
}

// A sub-component that notes the messages it hears as "<name> <message>".
class SubPanel : public engine::Behaviour {
  public:
    void ComponentLoadFinish(const std::string&) { Note("loaded"); }
    void ViewEnable() { Note("enabled"); }
    void ComponentCachePush(const std::string&) { Note("cached"); }
    // Message handlers are a code table that outlives each test: once per process.
    static void Register() {
        static bool done = false;
        if (done) return;
        done = true;
        // The registered name must equal the type text in PanelJson, or the templates could not
        // create this component.
        engine::ComponentTypes::Register<SubPanel>("SubPanel");
        engine::Messages::Register<SubPanel, const std::string&>("ComponentLoadFinish",
                                                                 &SubPanel::ComponentLoadFinish);
        engine::Messages::Register<SubPanel>("ViewEnable", &SubPanel::ViewEnable);
        engine::Messages::Register<SubPanel, const std::string&>("ComponentCachePush",
                                                                 &SubPanel::ComponentCachePush);
    }

  private:
    // The object's name is put first, so a panel from template A writes "A loaded" and the order
    // across several panels can be compared in one list.
    void Note(const std::string& what) { Heard().push_back(gameObject().name() + " " + what); }
};

// Answers the questions NavigationView leaves to its subclasses: which function group, which tab
// template, and where tabs and content go. The two notification hooks only leave traces, a counter
// and an entry in Heard.
class TabScreen : public NavigationView {
  public:
    int8_t ConfigureID() override { return kGroup; }
    int32_t NavigationItemTemplateID() override { return tabTemplate; }
    engine::Ref<engine::Transform> ItemParent() override { return row; }
    engine::Ref<engine::Transform> ComponetParent() override { return content; }
    void NavigationItemPostProcess() override { ++postProcessed; }
    void LoadPanelFinish(const Ref<GameObject>& panel) override {
        // Written with "panel" where SubPanel writes "loaded", so the order of the screen's hook
        // and the panel's own message can be checked.
        Heard().push_back(panel->name() + " panel");
    }
    int32_t tabTemplate = kTab;
    int postProcessed = 0;
    // Empty until Open fills them in, which has to happen before the first frame, when the screen
    // starts to need them.
    Ref<engine::Transform> row, content;
};

class Functions : public IQXFunctionTable {
  public:
    std::map<int8_t, std::vector<std::shared_ptr<FunctionItem>>> groups;
    std::vector<std::shared_ptr<FunctionItem>> getFunctions(int8_t type) override {
        return groups[type];
    }
};

// Keeps each extra id it is given, so a test sees both the value and how often it was set.
class ExtraIds : public INewTagExtraId {
  public:
    std::vector<int32_t> set;
    void SetExtraId(int32_t extraId) override { set.push_back(extraId); }
};

std::shared_ptr<FunctionItem> Entry(int32_t id, const std::string& name, const std::string& cmd) {
    auto f = std::make_shared<FunctionItem>();
    f->set_Id(id);
    f->set_Type(kGroup);
    f->set_FuncName(name);
    f->set_Cmd(cmd);
    return f;
}

// Builds the command text that links a tab to its sub-component: 7001 gives
// {"Items":[{"extraId":7001}]}, and the screen loads the template with that id.
std::string ShowCmd(int32_t templateId) {
    return R"({"Items":[{"extraId":)" + std::to_string(templateId) + "}]}";
}

// The name becomes the object's name, which Shown and the Heard entries use to tell the panels
// apart.
std::string PanelJson(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "SubPanel"}]})";
}

class NavigationViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The component types are registered before a template is loaded, because the JSON below
        // names components by text.
        widgets::RegisterComponents();
        RegisterElementTable();
        RegisterNavigationComponents();
        SubPanel::Register();
        // Loader and services are process-wide, so TearDown takes each of them out again.
        QXLoader::Loader() = loader_;
        QXServices::Instance().Regist<IQXFunctionTable>(functions_);
        QXServices::Instance().Regist<INewTagExtraId>(extraIds_);
        // Loads arrive in this order; the row goes by id.
        functions_->groups[kGroup] = {Entry(1503, "Court", ShowCmd(kPanelB)),
                                      Entry(1501, "Rank", ShowCmd(kPanelA)),
                                      Entry(1502, "Estate", "not a list")};
        // The QXRefData element with id 2 points to the child label through its "name" id, and the
        // item writes the function name there. That is how "Rank" and the others get into Names.
        loader_->Add(kTab, R"({"name": "Tab", "components": [
            {"type": "QXRefData", "fields": {"elements": [
              {"id": 2, "elementType": 200, "uObj": {"$ref": "name"}}]}},
            {"type": "Toggle"}, {"type": "UINavigationItem"}],
          "children": [{"name": "Name", "id": "name", "components": [{"type": "Label"}]}]})");
        // Has a toggle but neither label nor tab item, for the case where the screen must add the
        // item itself.
        loader_->Add(kPlainTab, R"({"name": "Plain", "components": [{"type": "Toggle"}]})");
        loader_->Add(kPanelA, PanelJson("A"));
        loader_->Add(kPanelB, PanelJson("B"));
    }
    void TearDown() override {
        QXLoader::Loader() = nullptr;
        QXServices::Instance().Regist<IQXFunctionTable>(nullptr);
        QXServices::Instance().Regist<INewTagExtraId>(nullptr);
    }
    Ref<TabScreen> Open(int32_t tabTemplate = kTab) {
        auto go = GameObject::Create("Screen");
        auto row = GameObject::Create("Row");
        row->transform().SetParent(&go->transform(), false);
        row->AddComponent<widgets::Table>();
        auto content = GameObject::Create("Content");
        content->transform().SetParent(&go->transform(), false);
        auto screen = go->AddComponent<TabScreen>();
        // AddComponent has already returned by now, so these fields are set late but still ahead
        // of the first frame. Stepping earlier would build the row with the default template and
        // without parents.
        screen->tabTemplate = tabTemplate;
        screen->row = Ref<engine::Transform>(&row->transform());
        screen->content = Ref<engine::Transform>(&content->transform());
        // Enough for the tab requests to go out, be answered a frame later and be placed in the
        // row.
        Frames(3);
        return screen;
    }
    // Gives "1501 Rank" for a tab with a label and just the id for one without. Inactive labels
    // are searched too, so tabs not yet shown can be listed.
    static std::vector<std::string> Names(TabScreen& s) {
        std::vector<std::string> out;
        for (auto& tab : s.uINavigationItems) {
            auto label = tab->gameObject().GetComponentInChildren<widgets::Label>(true);
            out.push_back(std::to_string(tab->Data->get_Id()) + (label ? " " + label->text() : ""));
        }
        return out;
    }
    static UINavigationItem& Tab(TabScreen& s, int32_t id) {
        for (auto& tab : s.uINavigationItems)
            if (tab->Data->get_Id() == id) return *tab;
        // Throwing ends the test with a clear message; there is no tab a reference could be
        // returned to.
        throw std::runtime_error("no tab");
    }
    // Lists active children only: a kept panel that is hidden remains under the content but does
    // not count as shown.
    static std::vector<std::string> Shown(TabScreen& s) {
        std::vector<std::string> out;
        for (const auto& child : s.content->children())
            if (child->gameObject().activeSelf()) out.push_back(child->gameObject().name());
        return out;
    }

    std::shared_ptr<scenetest::TemplateLoader> loader_ =
        std::make_shared<scenetest::TemplateLoader>();
    std::shared_ptr<Functions> functions_ = std::make_shared<Functions>();
    std::shared_ptr<ExtraIds> extraIds_ = std::make_shared<ExtraIds>();
};

TEST_F(NavigationViewTest, TabsComeOutInEntryOrderUnderTheRowOnceAllHaveLoaded) {
    auto screen = Open();
    // The entries were given as 1503, 1501, 1502, so this order can only come from sorting by id,
    // not from arrival.
    EXPECT_EQ(Names(*screen), (std::vector<std::string>{"1501 Rank", "1502 Estate", "1503 Court"}));
    for (auto& tab : screen->uINavigationItems) {
        EXPECT_TRUE(tab->gameObject().activeSelf());
        EXPECT_EQ(tab->transform().parent(), screen->row);
        EXPECT_EQ(tab->gameObject().layer(), screen->row->gameObject().layer());
    }
    // Called once for the finished row, not once for each of the three tabs.
    EXPECT_EQ(screen->postProcessed, 1);
    EXPECT_EQ(loader_->Count(kTab), 3);
}

// The plain template brings no UINavigationItem, yet three usable items come out, so the screen
// adds one wherever it is lacking.
TEST_F(NavigationViewTest, ATabTemplateWithoutTabComponentGetsOne) {
    auto screen = Open(kPlainTab);
    ASSERT_EQ(screen->uINavigationItems.size(), 3u);
    EXPECT_TRUE(screen->uINavigationItems[0]->gameObject().activeSelf());
}

TEST_F(NavigationViewTest, NoEntriesOrAFailedTabLeaveTheRowUnbuilt) {
    struct Case {
        const char* name;
        bool empty;
        bool fail;
    };
    for (const Case& c : {Case{"no entries", true, false}, Case{"failed tab", false, true}}) {
        SCOPED_TRACE(c.name);
        // In this round no load is requested at all; in the other one the request is made and
        // fails. Both must end without post-processing.
        if (c.empty) functions_->groups[kGroup].clear();
        if (c.fail) loader_->failing.insert(kTab);
        auto screen = Open();
        EXPECT_EQ(screen->postProcessed, 0);
        // Items that did get created may remain in the list, but they must be neither visible nor
        // under the row.
        for (auto& tab : screen->uINavigationItems) EXPECT_FALSE(tab->gameObject().activeSelf());
        EXPECT_EQ(screen->row->childCount(), 0);
        loader_->failing.clear();
        // Refills the group that the first round emptied. Otherwise the second round would pass
        // for want of entries and never reach the failing load.
        functions_->groups[kGroup] = {Entry(1501, "Rank", ShowCmd(kPanelA))};
    }
}

TEST_F(NavigationViewTest, ATabLoadsItsSubComponentOnceAndShowsTheKeptOneAgain) {
    auto screen = Open();
    screen->ShowSubComponent(Tab(*screen, 1501));
    Frames(2);
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"A"}));
    EXPECT_EQ(screen->currentShowItem->name(), "A");

    screen->ShowSubComponent(Tab(*screen, 1503));
    Frames(2);
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"B"}));

    // No frames are stepped after this call: the kept panel is shown at once, with no request to
    // the loader, so its count stays at 1.
    screen->ShowSubComponent(Tab(*screen, 1501));
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"A"}));
    EXPECT_EQ(loader_->Count(kPanelA), 1);
    // The screen's hook runs before the panel's own message, and both come again when a kept panel
    // is shown, so handlers must cope with being called more than once.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"A panel", "A loaded", "B panel", "B loaded",
                                                 "A panel", "A loaded"}));
    // Three clicks but two entries in each map: showing a kept panel adds nothing.
    EXPECT_EQ(screen->components.size(), 2u);
    EXPECT_EQ(screen->componentIds.size(), 2u);
}

TEST_F(NavigationViewTest, ASecondClickDuringALoadIsDroppedWhenItsOwnLoadArrives) {
    auto screen = Open();
    // Holds back the answers so that both clicks fall into the time when nothing has arrived yet.
    loader_->hold = true;
    screen->ShowSubComponent(Tab(*screen, 1501));
    // This click still sends its request, but its panel is thrown away on arrival: A is shown, B
    // is not kept, and the content has a single child.
    screen->ShowSubComponent(Tab(*screen, 1503));
    EXPECT_TRUE(screen->isLoading);
    loader_->Release();
    Frames(2);
    EXPECT_FALSE(screen->isLoading);
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"A"}));
    EXPECT_EQ(screen->components.count(kPanelB), 0u);
    EXPECT_EQ(screen->content->childCount(), 1);

    screen->ShowSubComponent(Tab(*screen, 1503));
    Frames(2);
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"B"}));
    // One request for the dropped click and one for this later click. The dropped panel was not
    // kept, so it had to be loaded again.
    EXPECT_EQ(loader_->Count(kPanelB), 2);
}

// The command of 1502 is the text "not a list". It yields no template id, so the panel on show
// must not be hidden in advance.
TEST_F(NavigationViewTest, ATabWhoseTextIsNoCommandListChangesNothing) {
    auto screen = Open();
    screen->ShowSubComponent(Tab(*screen, 1501));
    Frames(2);
    screen->ShowSubComponent(Tab(*screen, 1502));
    Frames(2);
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"A"}));
}

TEST_F(NavigationViewTest, AFailedSubComponentLeavesTheContentEmpty) {
    auto screen = Open();
    screen->ShowSubComponent(Tab(*screen, 1501));
    Frames(2);
    loader_->failing.insert(kPanelB);
    screen->ShowSubComponent(Tab(*screen, 1503));
    Frames(2);
    // A is hidden although B never comes, so the user does not see the wrong tab's content. The
    // loading flag is cleared as well; left set, it would make the screen look busy for good.
    EXPECT_TRUE(Shown(*screen).empty());
    EXPECT_FALSE(screen->isLoading);
}

TEST_F(NavigationViewTest, CachePushTellsTheKeptPanelsAndTakesTheTogglesOut) {
    // Runs once with each value of IsPushToggleState, the switch that decides whether a cache push
    // takes the tabs' toggles out of the global list.
    for (bool push : {true, false}) {
        SCOPED_TRACE(push);
        Heard().clear();
        extraIds_->set.clear();
        auto screen = Open();
        screen->IsPushToggleState = push;
        screen->ShowSubComponent(Tab(*screen, 1501));
        Frames(2);
        // Drops the messages from loading the panel, so that only what the push causes is compared
        // below.
        Heard().clear();
        screen->_OnCachePush();
        // A push sets the extra id to 0, exactly once and whatever the switch says.
        EXPECT_EQ(extraIds_->set, (std::vector<int32_t>{0}));
        EXPECT_EQ(Heard(), (std::vector<std::string>{"A cached"}));
        for (auto& tab : screen->uINavigationItems) {
            auto toggle = tab->gameObject().GetComponent<widgets::Toggle>();
            const auto& list = widgets::Toggle::list();
            // The toggle must be in the list exactly when push is false; one comparison covers
            // both rounds.
            EXPECT_EQ(std::find(list.begin(), list.end(), toggle) != list.end(), !push);
        }
        // The toggle list is shared by all screens, so this round's screen is removed at once and
        // not left for the next round to run beside.
        engine::DestroyImmediate(Ref<engine::Object>(&screen->gameObject()));
    }
}

TEST_F(NavigationViewTest, EnableTellsTheShownPanelAndPutsTheTogglesBack) {
    auto screen = Open();
    screen->ShowSubComponent(Tab(*screen, 1501));
    Frames(2);
    // The push comes first so that enabling is tested on a screen that has been through the cache,
    // not on a fresh one.
    screen->_OnCachePush();
    Heard().clear();
    screen->gameObject().SetActive(false);
    // Switching the object off and on runs the screen's enable step, which passes ViewEnable to
    // the panel on show. The single entry rules out a second message for the same activation.
    screen->gameObject().SetActive(true);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"A enabled"}));
    for (auto& tab : screen->uINavigationItems) {
        auto toggle = tab->gameObject().GetComponent<widgets::Toggle>();
        const auto& list = widgets::Toggle::list();
        EXPECT_NE(std::find(list.begin(), list.end(), toggle), list.end());
    }
}

// Two panels are loaded first, so the emptying covers the hidden A as well as the visible B.
TEST_F(NavigationViewTest, DestroyingTheComponentsEmptiesBothMaps) {
    auto screen = Open();
    screen->ShowSubComponent(Tab(*screen, 1501));
    Frames(2);
    screen->ShowSubComponent(Tab(*screen, 1503));
    Frames(2);
    screen->DestoryComponents();
    EXPECT_TRUE(screen->components.empty());
    EXPECT_TRUE(screen->componentIds.empty());
    EXPECT_EQ(screen->content->childCount(), 0);

    screen->ShowSubComponent(Tab(*screen, 1501));
    Frames(2);
    // The second load proves that A was really forgotten: a kept panel would have been shown again
    // with the count still at 1.
    EXPECT_EQ(loader_->Count(kPanelA), 2);
}

TEST_F(NavigationViewTest, AClickOnTheTabReachesTheScreen) {
    auto screen = Open();
    auto& tab = Tab(*screen, 1503);
    ASSERT_TRUE(tab.OnItemClick);
    // Calls the handler the screen attached to the tab, leaving toggle and trigger out, so just
    // the link from tab to screen is tested.
    tab.OnItemClick(tab);
    Frames(2);
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"B"}));
}

}  // namespace
}  // namespace qx
