// The contribution tab and the donation screen 60805 over the built content: pages 11 and 12
// (92, answered under 203), the event log, the contributors' ranking in its wrap list of ten
// views, and the donations.
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/social/country/CountryContribute.h"
#include "features/social/tests/SocialFixture.h"
#include "framework/QXLoader.h"
#include "protocol/ClanRequest.h"
#include "protocol/TopTypeResponse.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/WrapList.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;
using Tab = CountryContributeView;

// The name and title are derived from the rank, so a test can tell from a text which row was
// drawn: rank 12 gives "U12" and "T12".
TopRecord Row(int32_t rank, int32_t user) {
    auto r = std::make_shared<msg::TopPlayerResponse>(rank, "Rank", user,
                                                      "U" + std::to_string(rank), 0, 1);
    r->set_Guanzhi("T" + std::to_string(rank));
    return r;
}

// The tab is loaded directly from its template instead of through a screen, so the fixture holds
// it itself and has to destroy it. The load answers through a callback, which is why each test
// starts by asserting that the tab arrived.
class CountryContributeTest : public SocialFixture {
  protected:
    engine::Ref<Tab> tab;
    void SetUp() override {
        SocialFixture::SetUp();
        // The donation screen's template is added beside the tab's own because kCodeDonate opens
        // that screen from the tab.
        for (int32_t id : {6080400, Tab::kDonateScreen})
            loader->Add(id, uitest::ContentTemplate(id));
        QXLoader::Load<engine::GameObject>(
            6080400, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>([this](engine::Ref<engine::GameObject> o, bool) {
                // A failed load hands over an empty object. The tab then stays empty, and the
                // stepping below ends at its limit of 30.
                if (o) tab = o->GetComponent<Tab>();
            }));
        ::qx::testing::StepUntil([&] { return static_cast<bool>(tab); }, 30, scenetest::kFrame);
        // The tab gets two frames to settle before the requests are dropped, so whatever it sent
        // while starting does not count in a test.
        Frames(2);
        feed::DropRequests();
    }
    void TearDown() override {
        // The tab goes before the base fixture is torn down, while the services it was built on
        // are still in place.
        if (tab) engine::DestroyImmediate(engine::Ref<engine::Object>(&tab->gameObject()));
        SocialFixture::TearDown();
    }
    // The id is narrowed to 16 bits for the record but passed whole to Update, so it has to fit
    // into int16_t.
    static void Attribute(int32_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r, true);
    }
    static int64_t Now() { return Utils::GetTimeSpan(0); }
    static msg::ClanListResponse Page(int8_t page) { return msg::ClanListResponse(page); }
    // The time is the key of the map, so of two events with the same time only the later text in
    // the list remains.
    static void Events(msg::ClanListResponse& r,
                       const std::vector<std::pair<int64_t, std::string>>& e) {
        auto map = std::make_shared<OrderedMap<int64_t, std::string>>();
        for (const auto& [t, s] : e) map->insert_or_assign(t, s);
        r.set_Event_map(map);
    }
    // The index ownAt counts from 0 while ranks count from 1: Top(r, 12, 0) makes the player rank
    // 1 and gives the others the users 1001 to 1011. The default -1 matches no index, so the
    // player is not in the list.
    static void Top(msg::ClanListResponse& r, int n, int ownAt = -1) {
        auto top = std::make_shared<msg::TopTypeResponse>(0, "t", "v");
        auto rows = std::make_shared<std::vector<TopRecord>>();
        for (int i = 0; i < n; ++i) rows->push_back(Row(i + 1, i == ownAt ? kOwnId : 1000 + i));
        top->set_Top(rows);
        r.set_TopTypeResponse(top);
    }
    // Counts the row views that can be seen, from kFirstRow on. A view under a hidden parent does
    // not count, nor does an element that is missing.
    int Shown() const {
        int n = 0;
        for (int i = 0; i < Tab::kRows; ++i)
            if (auto go = tab->RefData()->GetEngineElementSceneObject(Tab::kFirstRow + i);
                go && go->activeInHierarchy())
                ++n;
        return n;
    }
};

// The steps build on each other: no request before a press, one request after it, an answer for
// the wrong page, then answers for the right one.
TEST_F(CountryContributeTest, OnlyTheAskedPageIsTakenAndItsRankingFillsTheWrapList) {
    ASSERT_TRUE(tab);
    auto t = tab->RefData();
    // Nothing loads until a page is pressed.
    tab->ComponentLoadFinish("");
    EXPECT_TRUE(SentOf<msg::ClanRequest>().empty());
    tab->OnFunction(Tab::kCodeFirst);
    auto sent = SentOf<msg::ClanRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 11);
    // An answer for the other page is ignored.
    auto other = Page(12);
    // Three rows are enough to show a mistake: if the tab took page 12 while 11 is asked, Shown()
    // would give 3.
    Top(other, 3);
    Parse(203, other);
    EXPECT_EQ(Shown(), 0);
    // No own row yet: the own view waits hidden, never an empty row.
    EXPECT_FALSE(Ext::GetVisiable(*t, Tab::kOwnRow));

    // The list counts its rows downwards from 0, so the lowest index is 1 minus the row count: 12
    // rows give -11 and 4 give -3. A single row expects -1 instead of 0, so the two limits are
    // never equal. Ten views cap what is shown, hence 10 for 12 rows.
    struct Case {
        int rows;
        int shown;
        int minIndex;
    } cases[] = {{1, 1, -1}, {12, 10, -11}, {4, 4, -3}};
    // The order matters: going from 12 rows to 4 checks that views filled by the longer ranking
    // are hidden again.
    for (const auto& c : cases) {
        auto r = Page(11);
        Top(r, c.rows, 0);
        // The amount does not fit into 32 bits, so a narrowing on the way to the label would
        // change the text expected below.
        r.set_Treasury_resources(5000000000LL);
        r.set_Contribute(42);
        Parse(203, r);
        EXPECT_EQ(Shown(), c.shown) << c.rows;
        auto wrap = t->GetEngineElement<widgets::WrapList>(Tab::kWrap, false);
        EXPECT_EQ(wrap->minIndex, c.minIndex);
        EXPECT_EQ(wrap->maxIndex, 0);
    }
    EXPECT_EQ(Ext::GetText(*t, Tab::kTreasury), "Treasury: 5000000000");
    EXPECT_EQ(Ext::GetText(*t, Tab::kOwn), "Your share: 42");
    EXPECT_EQ(Ext::GetText(*t, Tab::kPageName), "This week");
    // The player's own row: in the own view, and his title on the tab.
    EXPECT_EQ(Ext::GetText(*t, Tab::kOwnTitle), "T1");
    // The own row was placed at index 0, which makes it rank 1 and its name "U1".
    auto own = t->GetEngineElement<CountryContributeRankItem>(Tab::kOwnRow, false);
    EXPECT_EQ(Ext::GetText(*own->RefData(), CountryContributeRankItem::kName), "U1");
    EXPECT_TRUE(Ext::GetVisiable(*t, Tab::kOwnRow));
    // Rows 11 and 12 come in through the wrap list as it scrolls.
    auto r = Page(11);
    // This answer has no own row; what follows looks at the list alone.
    Top(r, 12);
    Parse(203, r);
    auto wrap = t->GetEngineElement<widgets::WrapList>(Tab::kWrap, false);
    auto view = t->GetEngineElementSceneObject(Tab::kFirstRow);
    // The callback is called by hand in place of real scrolling. View 0 is given the list index
    // -11, which stands for row 11 counted from 0, so rank 12.
    wrap->onInitializeItem(*view, 0, -11);
    EXPECT_EQ(Ext::GetText(*view->GetComponent<CountryContributeRankItem>()->RefData(),
                           CountryContributeRankItem::kName),
              "U12");
}

// The cases run on one tab, each over the log left by the one before: two lines, then three, then
// three others.
TEST_F(CountryContributeTest, TheLogIsNewestFirstAndReplacedWhenItDiffers) {
    ASSERT_TRUE(tab);
    tab->OnFunction(Tab::kCodeSecond);
    // The time is read once, so the same offsets give the same keys in each case and "A" and "B"
    // of the first two cases are the same events.
    const int64_t now = Now();
    // The events are given oldest first and the lines are expected in reverse, so a log that kept
    // the order of the map would fail.
    struct Case {
        std::vector<std::pair<int64_t, std::string>> events;
        std::vector<std::string> lines;
    } cases[] = {
        {{{now - 90000, "A"}, {now - 30000, "B"}}, {"B", "A"}},
        {{{now - 90000, "A"}, {now - 30000, "B"}, {now, "C"}}, {"C", "B", "A"}},
        // As long as the shown log but different: shown anew, not ignored.
        {{{now - 90000, "X"}, {now - 30000, "[ff0000]Y"}, {now, "Z"}}, {"Z", "[ff0000]Y", "X"}},
    };
    for (const auto& c : cases) {
        auto r = Page(12);
        Events(r, c.events);
        Parse(203, r);
        // The sizes are asserted first because the loop below indexes infoLogs by the expected
        // lines.
        ASSERT_EQ(tab->infoLogs.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(tab->infoLogs[i].Content, c.lines[i]);
    }
    const std::string log = Ext::GetText(*tab->RefData(), Tab::kLog);
    // The server's event keeps its markup; each line starts with its age in one unit, apart
    // from the event.
    EXPECT_NE(log.find(Utils::GetTimeDDHHMMSS(30000) + " ago [ff0000]Y\n"), std::string::npos)
        << log;
    // The oldest event closes the log, so no line break is asked for after it, unlike the line
    // above it.
    EXPECT_NE(log.find(Utils::GetTimeDDHHMMSS(90000) + " ago X"), std::string::npos) << log;
    EXPECT_EQ(Ext::GetText(*tab->RefData(), Tab::kPageName), "All time");
    // A page without a log keeps it.
    Parse(203, Page(12));
    // This answer has no event map set, which differs from an empty log: the text from the third
    // case has to stay as it was, character for character.
    EXPECT_EQ(Ext::GetText(*tab->RefData(), Tab::kLog), log);
}

// Covers the way from the tab's record to the donation screen: data that was there before the
// opening, the requests of its buttons, and data arriving while it is open.
TEST_F(CountryContributeTest, TheDonationScreenShowsTheTabsRecordAndSendsTheThreeGifts) {
    ASSERT_TRUE(tab);
    tab->OnFunction(Tab::kCodeFirst);
    auto r = Page(11);
    // The answer is parsed before the screen opens, so the screen can show 7 only by taking over
    // what the tab already holds.
    r.set_Treasury_resources(7);
    Events(r, {{Now(), "Gift"}});
    Parse(203, r);
    tab->OnFunction(Tab::kCodeDonate);
    auto screen = Opened<CountryContributeDetailView>(Tab::kDonateScreen);
    ASSERT_TRUE(screen);
    auto t = screen->RefData();
    EXPECT_EQ(Ext::GetText(*t, CountryContributeDetailView::kTreasury), "Treasury: 7");
    EXPECT_NE(Ext::GetText(*t, CountryContributeDetailView::kLog).find("Gift"), std::string::npos);
    // The requests below are expected to carry this value, 2, as their clan id.
    Attribute(31, 2);
    // Code 100 gives money with type 1; codes 101 and 102 give gold with type 2 and differ in the
    // amount alone. The currency that is not given has to be 0.
    struct Case {
        int32_t code, money, gold;
        int8_t type;
    } cases[] = {{100, 3000000, 0, 1}, {101, 0, 100, 2}, {102, 0, 1000, 2}};
    // Requests sent by the opening are dropped, so the first press starts from none.
    feed::DropRequests();
    for (const auto& c : cases) {
        screen->OnFunction(c.code);
        // Taking the requests also removes them, so each press is expected to yield exactly one
        // and not a growing count.
        auto sent = SentOf<msg::ClanRequest>();
        ASSERT_EQ(sent.size(), 1u) << c.code;
        EXPECT_EQ(sent[0]->get_ReqType(), 6);
        EXPECT_EQ(sent[0]->get_Clan_id(), 2);
        EXPECT_EQ(sent[0]->get_User_name().value_or(""), QXUserInfo::UserName());
        EXPECT_EQ(sent[0]->get_Donate_money(), c.money);
        EXPECT_EQ(sent[0]->get_Donate_gold(), c.gold);
        EXPECT_EQ(sent[0]->get_Donate_type(), c.type);
    }
    // A later page answer reaches the open screen too.
    auto later = Page(11);
    // The screen stays open from before, and its text has to change from 7 to 9 without being
    // opened again.
    later.set_Treasury_resources(9);
    Parse(203, later);
    EXPECT_EQ(Ext::GetText(*t, CountryContributeDetailView::kTreasury), "Treasury: 9");
}

}  // namespace
}  // namespace qx::features::social::test
