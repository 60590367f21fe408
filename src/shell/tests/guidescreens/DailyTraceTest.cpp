// The daily trace panel from the content's template: the lines it draws from daily-activity
// responses (decoded from real frames), the report after each redraw, its request on creation
// and the goto command a tap runs on the real screen stack.
#include <gtest/gtest.h>

#include <any>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/ComponentTypes.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/ActiveDegreeRequest.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/ActiveMsgResponse.h"
#include "requests/RequestServices.h"
#include "shell/RegisterShell.h"
#include "shell/functions/DailyTrace.h"
#include "tables/ConstStringDict.h"
#include "testing/feed/ResponseFeed.h"
#include "thrift/Record.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using namespace scenetest;
namespace msg = com::tolvo::messages;

// Create builds the panel from the first id. The second is the screen SetUp registers and writes
// into the goto text, so a tap test can wait for it on the stack.
constexpr int32_t kPanelTemplate = 104001;
constexpr int32_t kDailyScreen = 60017;

// The state sets both colour and place in the list: 2 is drawn green and comes first, 0 is white
// and follows, 1 is grey, reads as finished and comes last. Two values are enough to build one, as
// the name then stays "Patrol".
struct Activity {
    int32_t id;
    int32_t state;
    std::string name = "Patrol";
};

// Progress and description are derived from the id, so an expected text can be traced to its
// activity: id 5 gives "5/5" and "win 5".
std::shared_ptr<msg::ActiveMsgResponse> ActivityRecord(const Activity& a) {
    auto r = std::make_shared<msg::ActiveMsgResponse>();
    r->set_Active_id(a.id);
    r->set_Active_name(a.name);
    r->set_State(a.state);
    r->set_ProgressDesc(std::to_string(a.id) + "/5");
    r->set_Complete_ques_desc("win " + std::to_string(a.id));
    return r;
}

// The record as the drain would hand it on: framed, decoded under the content's type table.
std::shared_ptr<msg::ActiveDegreeResponse> Decoded(const msg::ActiveDegreeResponse& r) {
    // 199 is the response type the parser test also frames this record under. SetUp has called
    // feed::UseContentResponseTypes before a test gets here.
    return feed::Decode<msg::ActiveDegreeResponse>(199, r);
}

// An argument of nullopt leaves its field unset in the record, which differs from setting it to an
// empty text or list. The cases in ResponsesByKind depend on that difference.
std::shared_ptr<msg::ActiveDegreeResponse> FullList(std::optional<std::string> welfare,
                                                    std::optional<std::vector<Activity>> list) {
    msg::ActiveDegreeResponse r(static_cast<int8_t>(99));
    if (welfare) r.set_TodayWelfare(*welfare);
    if (list) {
        auto items = std::make_shared<std::vector<std::shared_ptr<msg::ActiveMsgResponse>>>();
        for (const auto& a : *list) items->push_back(ActivityRecord(a));
        r.set_ActiveMsgResponseList(items);
    }
    return Decoded(r);
}

// Carries a single activity, and the kind decides what the panel does with it: 3 and 4 change a
// line that exists, 98 adds a line or rewrites the one with the same id, and 7 is ignored.
std::shared_ptr<msg::ActiveDegreeResponse> One(int8_t type, const Activity& a) {
    msg::ActiveDegreeResponse r(type);
    r.set_ActiveMsgResponse(ActivityRecord(a));
    return Decoded(r);
}

// Each test calls Create, feeds responses through Send, and then compares three things: the
// panel's own list (Ids, Lines), the drawn views (Shown) and the flags collected in reports.
class DailyTraceTest : public SceneFixture {
  protected:
    // One pair for each redraw, in order. The first flag is true once no unfinished activity is
    // left, the second when the message was a full list or an addition (kinds 99 and 98).
    std::vector<std::pair<bool, bool>> reports;
    engine::Ref<engine::GameObject> panelObject;
    engine::Ref<DailyTraceView> panel;

    // Everything the panel relies on is in place before a test calls Create: services, response
    // types, texts, the target screen and the listener for its reports. The base fixture goes
    // first because the root object used below belongs to it.
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        RegistGotoServices();
        FixedVersions::Install();
        RegisterRequestServices();
        shell::RegisterShellServices();
        feed::UseContentResponseTypes();
        auto dict = std::make_shared<msg::ConstStringDict>(std::string("1"));
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        texts->insert_or_assign(DailyTraceView::FinishedStateTextId, "Done");
        // The pieces join to {"Items":[{"sid":60017}]}, the command a tap on a line runs.
        texts->insert_or_assign(DailyTraceItem::GotoTextId,
                                R"({"Items":[{"sid":)" + std::to_string(kDailyScreen) + "}]}");
        dict->set_StrDicts(texts);
        ConstDict::Instance().data = dict;
        Screens({{.id = kDailyScreen, .level = 30}});
        // The tap tests click through SimulatedInput, so a UI camera stands under the same root
        // that Create puts the panel under.
        auto camera = engine::GameObject::Create("HudCamera");
        camera->set_layer(5);
        camera->AddComponent<engine::Camera>();
        camera->AddComponent<widgets::UICamera>();
        camera->transform().SetParent(&root->transform(), false);
        // Keeps the two flags in the order the panel passes them. The null result means the
        // listener has nothing to hand back to the sender.
        GameEventManager::Instance().Register(
            GameEventConst::ON_OFF_TRACE_PANEL,
            GameEventHandler([this](const InputPtr& input) -> OutPtr {
                reports.emplace_back(input->GetParam<bool>(0), input->GetParam<bool>(1));
                return nullptr;
            }));
    }
    // The panel goes before the base fixture takes down its surroundings. ConstDict is a
    // singleton, so its texts are dropped here or they would carry over into the next test.
    void TearDown() override {
        if (panelObject) engine::DestroyImmediate(panelObject);
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }
    // The path of names SimulatedInput finds an object by.
    static std::string PathOf(engine::GameObject& go) {
        std::string path = go.name();
        // Climbs to the topmost parent and puts each name in front: an object "Line" under "Panel"
        // under "Root" gives "Root/Panel/Line".
        for (auto t = go.transform().parent(); t; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        return path;
    }
    // Has to run before Send, since the panel only hears DAILY_TRACE_DATA once it exists. Creating
    // it also queues a request, which the first test checks.
    void Create() {
        auto tpl = engine::Template::Parse(uitest::ContentTemplate(kPanelTemplate), "104001");
        panelObject = tpl->Instantiate(&root->transform());
        panel = panelObject->GetComponent<DailyTraceView>();
        ASSERT_TRUE(panel);
    }
    // Dispatches the event directly, without the response parser. The listeners have run by the
    // time this returns, so tests check the result without stepping the loop.
    static void Send(const std::shared_ptr<msg::ActiveDegreeResponse>& r) {
        ASSERT_TRUE(r);
        GameEventManager::Instance().Dispatch(
            GameEventConst::DAILY_TRACE_DATA,
            std::make_shared<InputEventParam>(std::vector<std::any>{r}));
    }
    // Reads the panel's list, not its views, so a change made while the panel is hidden already
    // shows here. The welfare line has the id -1.
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const auto& l : panel->Lines()) ids.push_back(l.ID);
        return ids;
    }
    // The shown line views in list order: content label and icon sprite.
    std::vector<std::pair<std::string, std::string>> Shown() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& view : panel->dailyTraceItems) {
            // Views may outnumber the lines in use, so inactive ones are passed over. activeSelf
            // looks at the line's own switch alone: lines of a hidden panel still count, which the
            // hidden-panel test needs.
            if (!view || !view->gameObject().activeSelf()) continue;
            auto table = view->RefData();
            auto label = table->GetEngineElement<widgets::Label>(DailyTraceItem::kContent, false);
            auto sprite = table->GetEngineElement<widgets::Sprite>(DailyTraceItem::kIcon, false);
            // A missing element becomes "?", so the comparison fails with a readable value instead
            // of reading through an empty reference.
            out.emplace_back(label ? label->text() : "?", sprite ? sprite->spriteName() : "?");
        }
        return out;
    }
};

TEST_F(DailyTraceTest, CreatingThePanelAsksForTheWholeList) {
    // Empties the queue of whatever was asked for earlier, so that the requests read below come
    // from Create alone.
    while (NetMgr::Instance().TakeRequest()) {
    }
    Create();
    std::vector<std::string> sent;
    while (auto rw = NetMgr::Instance().TakeRequest()) {
        auto r = std::dynamic_pointer_cast<msg::ActiveDegreeRequest>(rw->request);
        ASSERT_TRUE(r) << rw->ToString();
        sent.push_back(std::to_string(rw->requestType) + " " + std::to_string(r->get_ReqType()) +
                       " " + std::to_string(r->get_Quest_id()));
    }
    // Exactly one request: type 90, asking for kind 99, the kind the full-list response answers
    // with, and quest id 0.
    EXPECT_EQ(sent, std::vector<std::string>{"90 99 0"});
}

TEST_F(DailyTraceTest, AFullListIsSortedDrawnAndReported) {
    Create();
    Send(FullList("Free rations", std::vector<Activity>{{5, 1}, {7, 0}, {3, 2}}));
    // State goes before id: 3 is in state 2, 7 in state 0 and 5 in state 1, so the order is 3, 7,
    // 5 with the welfare line ahead of them.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{-1, 3, 7, 5}));
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], std::make_pair(std::string("Free rations"), std::string("104001100")));
    EXPECT_EQ(shown[1].first, "[00FF00]Patrol\n[sub]win 3[/sub][-]");
    EXPECT_EQ(shown[1].second, "104001101");
    EXPECT_EQ(shown[3].first, "[7F7F7F]Patrol\n[sub]win 5[/sub][-]");
    EXPECT_EQ(panel->Lines()[3].StateTxt, "[7F7F7F]Done[-]");
    EXPECT_EQ(panel->Lines()[3].ProgressTxt, "[7F7F7F]5/5[-]");
    // Activity 7 is unfinished, so its state text is a pair of colour tags with nothing between
    // them. The layout tests strip the markup before they treat a text as empty.
    EXPECT_EQ(panel->Lines()[2].StateTxt, "[FFFFFF][-]");
    // The welfare line and the activity lines have their own content widths.
    auto width = [&](size_t i) {
        auto t = panel->dailyTraceItems[i]->RefData();
        return t->GetEngineElement<widgets::Label>(DailyTraceItem::kContent, false)->width();
    };
    EXPECT_EQ(width(0), 240);
    EXPECT_EQ(width(1), 170);
    // One redraw gives one report: 3 and 7 are still open, so the first flag is false, and the
    // list brought new lines, so the second is true.
    EXPECT_EQ(reports, (std::vector<std::pair<bool, bool>>{{false, true}}));

    // A change of one activity: the flag of added lines is down again.
    Send(One(3, {7, 1}));
    // Activity 7 is now finished like 5, and within one state the lower id comes first, so 7 moves
    // behind 5.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{-1, 3, 5, 7}));
    // With 3 finished as well, all three share a state and stand in id order. The order is
    // unchanged, but the report's first flag turns true.
    Send(One(4, {3, 1}));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{-1, 3, 5, 7}));
    EXPECT_EQ(reports,
              (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}, {true, false}}))
        << "once every activity is finished nothing is left to trace";
}

// The shown lines stand one under the other, each with its icon, text, progress and state side
// by side, none over another.
TEST_F(DailyTraceTest, TheShownLinesLieApartAndTheirPartsSideBySide) {
    Create();
    Send(FullList("Free rations", std::vector<Activity>{{5, 1}, {7, 0}, {3, 2}}));
    // Positions and sizes are read after a loop step, unlike the text checks, which follow Send
    // directly.
    engine::Loop::Step(1.0f / 30);
    std::vector<widgets::Widget*> lines;
    for (const auto& view : panel->dailyTraceItems)
        if (view && view->gameObject().activeSelf())
            lines.push_back(view->gameObject().GetComponent<widgets::Widget>().Get());
    ASSERT_EQ(lines.size(), 4u);
    // Left, bottom, right, top, from the widget's pivot.
    auto box = [](widgets::Widget& w) {
        const auto p = w.transform().position();
        // Pivots count row by row from the top left, so the remainder by 3 is the column and the
        // whole quotient the row. For pivot 4, the centre, a widget 240 wide at x 100 runs from
        // 100 - 240 * 0.5 * 1 = -20 to 220. The quotient must stay an integer division, or the row
        // would become a fraction.
        const int pivot = static_cast<int>(w.pivot());
        const float left = p.x - static_cast<float>(w.width()) * 0.5f * (pivot % 3);
        const float top = p.y + static_cast<float>(w.height()) * 0.5f * (pivot / 3);
        return std::array<float, 4>{left, top - w.height(), left + w.width(), top};
    };
    auto apart = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        // Boxes that only share an edge count as apart, so lines may be stacked without a gap.
        return a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
    };
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t k = i + 1; k < lines.size(); ++k)
            EXPECT_TRUE(apart(box(*lines[i]), box(*lines[k]))) << "lines " << i << " and " << k;
    for (auto* line : lines) {
        auto table = line->GetComponent<QXRefData>();
        ASSERT_TRUE(table);
        std::vector<widgets::Widget*> parts;
        for (int id : {DailyTraceItem::kIcon, DailyTraceItem::kContent, DailyTraceItem::kProgress,
                       DailyTraceItem::kState})
            if (auto w = table->GetEngineElement<widgets::Widget>(id, false)) {
                // The cast gives null for the icon, which is therefore kept whatever it shows.
                // Only labels are judged by their text.
                auto* label = dynamic_cast<widgets::Label*>(w.Get());
                // An empty text takes no room: the welfare line's text reaches over them.
                if (!label || !widgets::StripMarkup(label->text()).empty())
                    parts.push_back(w.Get());
            }
        // With fewer than two parts the pair loop below would compare nothing and pass.
        ASSERT_GE(parts.size(), 2u);
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t k = i + 1; k < parts.size(); ++k)
                EXPECT_TRUE(apart(box(*parts[i]), box(*parts[k]))) << "parts " << i << " and " << k;
    }
}

// A colour as "RRGGBB" or "RRGGBBAA" reads: red, green, blue, alpha (0 to 1).
std::array<float, 4> Rgba(const std::string& hex) {
    // Six digits leave the alpha at 1: "7F7F7F" fills three channels and the loop stops, as a
    // fourth needs eight digits. "00FF0080" sets alpha to 128 / 255, about 0.5.
    std::array<float, 4> c{0, 0, 0, 1};
    for (size_t i = 0; i < 4 && 2 * i + 2 <= hex.size(); ++i)
        c[i] = static_cast<float>(std::stoi(hex.substr(2 * i, 2), nullptr, 16)) / 255.f;
    return c;
}

// The contrast of two colours as a reader's eye weighs it (1 to 21).
float Contrast(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    // Undoes the sRGB coding, because the weights below apply to linear light. The grey 7F is
    // coded as 0.498 but gives only about 0.21 of full light.
    const auto channel = [](float c) {
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const auto light = [&](const std::array<float, 4>& c) {
        return 0.2126f * channel(c[0]) + 0.7152f * channel(c[1]) + 0.0722f * channel(c[2]);
    };
    const float x = light(a), y = light(b);
    // Taking the larger value on top makes the order of the arguments irrelevant, and the added
    // 0.05 keeps black from dividing by zero. Grey 7F7F7F on black gives about 0.262 / 0.05 = 5.2,
    // white on black 21.
    return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

// The colour the UI atlas draws a sprite name in ("#RRGGBB[AA]"); empty when it has none.
std::string UiColour(const std::string& sprite) {
    std::ifstream in(std::string(QX_CONTENT_SOURCE_DIR) + "/art/atlases/ui.json");
    // Parsing with exceptions off turns a missing or malformed file into a discarded value, which
    // the next line answers with an empty colour.
    const auto atlas = nlohmann::json::parse(in, nullptr, false);
    if (atlas.is_discarded()) return {};
    for (const auto& s : atlas.value("sprites", nlohmann::json::array()))
        if (s.value("name", "") == sprite) {
            // The first sprite with the name decides, even if its colour is absent or lacks the
            // leading "#"; later entries are not looked at.
            const std::string colour = s.value("colour", "");
            return colour.size() > 1 && colour[0] == '#' ? colour.substr(1) : std::string();
        }
    return {};
}

// The HUD's lines stand over whatever the city shows under them (its yellow ground among
// others): each text has a backing of its own under it, opaque, on which its colour reads.
TEST_F(DailyTraceTest, EveryLinesTextsReadOnAnOpaqueBackingOfTheirOwn) {
    Create();
    Send(FullList("Free rations", std::vector<Activity>{{5, 1}, {7, 0}, {3, 2}}));
    engine::Loop::Step(1.0f / 30);
    int texts = 0;
    for (const auto& view : panel->dailyTraceItems) {
        if (!view || !view->gameObject().activeSelf()) continue;
        auto table = view->RefData();
        for (int id :
             {DailyTraceItem::kContent, DailyTraceItem::kProgress, DailyTraceItem::kState}) {
            auto label = table->GetEngineElement<widgets::Label>(id, false);
            if (!label || widgets::StripMarkup(label->text()).empty()) continue;
            ++texts;
            const std::string text = label->text();
            // The line's colour, as its markup opens.
            const std::string colour =
                text.size() >= 8 && text[0] == '[' && text[7] == ']' ? text.substr(1, 6) : "FFFFFF";
            const auto box = layouttest::TextBox(*label);
            engine::Ref<widgets::Sprite> under;
            for (const auto& sprite :
                 view->gameObject().GetComponentsInChildren<widgets::Sprite>()) {
                // The icon is no backing, and neither is a sprite at the label's depth or above,
                // since it would not lie under the text.
                if (sprite.Get() ==
                        table->GetEngineElement<widgets::Sprite>(DailyTraceItem::kIcon, false)
                            .Get() ||
                    sprite->depth() >= label->depth())
                    continue;
                auto [lo, hi] = sprite->LocalRect();
                // A sprite that covers the text only in part does not count; the whole text box
                // has to lie inside it.
                if (!box.Inside(layouttest::WorldBox(*sprite, lo, hi))) continue;
                // Of several fitting sprites the one with the greatest depth wins, as it is the
                // one seen directly behind the text.
                if (!under || sprite->depth() > under->depth()) under = sprite;
            }
            // Has to end the test on failure, because the lines below read through the reference.
            ASSERT_TRUE(under) << '"' << text << "\" stands on whatever lies under the HUD";
            const auto back = Rgba(UiColour(under->spriteName()));
            EXPECT_FLOAT_EQ(back[3], 1.f) << under->spriteName() << " lets the ground through";
            EXPECT_GE(Contrast(Rgba(colour), back), 4.5f)
                << '"' << text << "\" on " << under->spriteName();
        }
    }
    // Labels that are missing or empty are skipped above, so without this floor a panel that drew
    // no texts would pass.
    EXPECT_GE(texts, 6) << "the welfare line and three activities with their figures";
}

TEST_F(DailyTraceTest, ResponsesByKind) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<msg::ActiveDegreeResponse>> responses;
        std::vector<int32_t> ids;
        // One entry for each expected redraw. An empty list therefore also claims that the panel
        // did not redraw.
        std::vector<std::pair<bool, bool>> reports;
    };
    // In the case of the known activity, the second 98 message creates no line and still reports
    // true as its second flag: that flag follows the kind of message, not the number of lines.
    const std::vector<Case> cases = {
        {"all finished reports nothing left",
         {FullList(std::nullopt, std::vector<Activity>{{2, 1}, {1, 1}})},
         {1, 2},
         {{true, true}}},
        {"no activity list keeps only the welfare line and does not redraw",
         {FullList("Bread", std::nullopt)},
         {-1},
         {}},
        {"no welfare and no list leaves nothing", {FullList(std::nullopt, std::nullopt)}, {}, {}},
        {"a change of an activity without a line changes nothing",
         {FullList(std::nullopt, std::vector<Activity>{{4, 0}}), One(3, {9, 2})},
         {4},
         {{false, true}}},
        {"an added activity is sorted into place",
         {FullList("Bread", std::vector<Activity>{{4, 0}, {6, 1}}), One(98, {5, 2})},
         {-1, 5, 4, 6},
         {{false, true}, {false, true}}},
        {"an added message for a known activity rewrites it",
         {FullList(std::nullopt, std::vector<Activity>{{4, 0}}), One(98, {4, 1})},
         {4},
         {{false, true}, {true, true}}},
        {"other kinds do nothing",
         {FullList(std::nullopt, std::vector<Activity>{{4, 0}}), One(7, {8, 0})},
         {4},
         {{false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        // A new panel for each case, so no lines carry over from the one before.
        Create();
        for (const auto& r : c.responses) Send(r);
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(reports, c.reports);
        // Destroyed inside the loop, or this panel would go on listening and add its own reports
        // to the next case.
        engine::DestroyImmediate(panelObject);
        panelObject = {};
    }
}

TEST_F(DailyTraceTest, AChangeWhileHiddenIsDrawnWhenShownAgain) {
    Create();
    Send(FullList(std::nullopt, std::vector<Activity>{{4, 0}, {6, 0}}));
    panelObject->SetActive(false);
    // Drops the report of the first draw, so what is collected from here on comes from the change
    // made while hidden.
    reports.clear();
    Send(One(4, {4, 1}));
    EXPECT_TRUE(panel->NeedUpdate());
    EXPECT_TRUE(reports.empty()) << "nothing is drawn while hidden";
    // The view still shows activity 4 in white at the first place, although the panel already
    // holds it as finished.
    EXPECT_EQ(Shown()[0].first, "[FFFFFF]Patrol\n[sub]win 4[/sub][-]");
    // Activation itself triggers the pending redraw, with no loop step in between. Finished
    // activity 4 now sorts behind open activity 6, which is why it is looked up at index 1
    // afterwards.
    panelObject->SetActive(true);
    EXPECT_FALSE(panel->NeedUpdate());
    EXPECT_EQ(Shown()[1].first, "[7F7F7F]Patrol\n[sub]win 4[/sub][-]");
    // Activity 6 is still open and a change adds no line, so both flags are false. The single
    // entry shows that the panel was drawn once.
    EXPECT_EQ(reports, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

// The server writes its lines with the label's colour markup, which shows as colour.
TEST_F(DailyTraceTest, ServerTextsKeepTheirColourMarkup) {
    Create();
    Send(FullList("[ff0000]Gift[-]", std::vector<Activity>{{4, 0, "[ffd700]Patrol[-]"}}));
    EXPECT_EQ(panel->Lines()[0].Content, "[ff0000]Gift[-]");
    // The welfare text is taken as it came, while an activity's text is wrapped in the colour of
    // its state. The server's tags end up nested, and their [-] closes only the inner colour.
    EXPECT_EQ(panel->Lines()[1].Content, "[FFFFFF][ffd700]Patrol[-]\n[sub]win 4[/sub][-]");
    EXPECT_EQ(Shown()[0].first, "[ff0000]Gift[-]");
    auto label = panel->dailyTraceItems.at(0)->RefData()->GetEngineElement<widgets::Label>(
        DailyTraceItem::kContent, false);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->processedText(), "Gift") << "the player sees the text, not the tags";
}

TEST_F(DailyTraceTest, ATapOnAnyLineRunsTheConfiguredCommand) {
    Create();
    Send(FullList("Bread", std::vector<Activity>{{4, 0}}));
    // Index 0 is the welfare line, so this is activity 4.
    auto line = panel->dailyTraceItems.at(1);
    auto tapped = widgets::SimulatedInput::Click(PathOf(line->gameObject()));
    ASSERT_TRUE(tapped) << tapped.blockedBy;
    // The screen opens over several steps. The wait is bounded, so the check after it is what
    // tells an opened screen from a wait that ran out.
    testing::StepUntil([&] { return static_cast<bool>(Stack().Get(kDailyScreen)); }, 30, kFrame);
    EXPECT_TRUE(Stack().Get(kDailyScreen));
}

// The content's own texts: a finished line reads "Done" and a tap opens the daily screen on its
// daily tab.
TEST_F(DailyTraceTest, TheContentsTextsNameTheFinishedStateAndLeadToTheDailyTab) {
    std::ifstream in(
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / "ConstStringDict.bytes",
        std::ios::binary);
    // Stream-buffer iterators copy every byte, whitespace included, which binary data needs. A
    // file that cannot be opened gives an empty string, caught by the next check.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty());
    auto built = std::make_shared<msg::ConstStringDict>();
    thrift::Deserialize(*built, bytes.data(), bytes.size());
    // Replaces the texts SetUp installed, before the panel is created, so that both the finished
    // text and the tap's command come from the content. TearDown clears them again.
    ConstDict::Instance().data = built;
    constexpr int32_t kDailyHall = 60401, kDailyTab = 2;
    // Stands in for the daily screen and records each extra id the goto command hands it. The name
    // it is registered under must match the one given to ScreenJson.
    struct DailyHall final : public QXSceneViewerNoneResponse {
        std::vector<int32_t> tabs;
        void HandleGotoExtraEvent(int32_t extraId) override { tabs.push_back(extraId); }
    };
    engine::ComponentTypes::RegisterOnce<DailyHall>("TestDailyHall");
    Screens({{.id = kDailyHall, .level = 30}});
    loader->Add(kDailyHall, ScreenJson("TestDailyHall"));

    Create();
    Send(FullList("Bread", std::vector<Activity>{{4, 1}}));
    EXPECT_EQ(panel->Lines()[1].StateTxt, "[7F7F7F]Done[-]");
    auto tapped =
        widgets::SimulatedInput::Click(PathOf(panel->dailyTraceItems.at(1)->gameObject()));
    ASSERT_TRUE(tapped) << tapped.blockedBy;
    testing::StepUntil([&] { return static_cast<bool>(Stack().Get(kDailyHall)); }, 30, kFrame);
    auto view = Stack().Get<DailyHall>(kDailyHall);
    ASSERT_TRUE(view);
    // A second wait, because the screen can be on the stack before its extra event has arrived.
    // The comparison then asks for exactly one event, with tab 2.
    testing::StepUntil([&] { return !view->tabs.empty(); }, 30, kFrame);
    EXPECT_EQ(view->tabs, std::vector<int32_t>{kDailyTab});
}

TEST_F(DailyTraceTest, TheDailyActivityResponseReachesThePanelThroughTheParser) {
    Create();
    // Built by hand instead of with FullList, which would return a record already decoded. Here
    // the record goes through framing and the real parser, which has to raise the panel's event by
    // itself.
    msg::ActiveDegreeResponse r(static_cast<int8_t>(99));
    r.set_TodayWelfare("Bread");
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::ActiveMsgResponse>>>();
    items->push_back(ActivityRecord({4, 0}));
    r.set_ActiveMsgResponseList(items);
    const auto frames = feed::Frame({{199, &r}});
    ASSERT_EQ(frames.size(), 1u);
    dispatch::ResponseParser::Instance().parse(*frames.front());
    EXPECT_EQ(Ids(), (std::vector<int32_t>{-1, 4}));
    EXPECT_EQ(reports, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST_F(DailyTraceTest, DestroyingThePanelDropsEveryDailyListener) {
    Create();
    // A listener that is not the panel's own. The count goes from 2 to 0, not to 1, so destroying
    // the panel clears the whole event: whoever else listens to it has to register again
    // afterwards.
    GameEventManager::Instance().Register(
        GameEventConst::DAILY_TRACE_DATA,
        GameEventHandler([](const InputPtr&) -> OutPtr { return nullptr; }));
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::DAILY_TRACE_DATA), 2u);
    engine::DestroyImmediate(panelObject);
    panelObject = {};
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::DAILY_TRACE_DATA), 0u);
}

}  // namespace
}  // namespace qx
