// The harem's rules and screens: the consort order, the heart row, merging a partial record into
// the list's own, the list's merge reaching the open consort screen, and the favour button's
// press-and-hold over a fixed frame clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "features/heirs/children/ChildView.h"
#include "features/heirs/harem/ConcubineRules.h"
#include "features/heirs/harem/ConcubineViews.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "protocol/BelleData.h"
#include "protocol/BelleEvent.h"
#include "protocol/ChildrenData.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Controls.h"
#include "widgets/Sprite.h"
#include "widgets/UIRoot.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;

// Builds a consort record with fixed values the tests below count on: level 100, room for 5 hearts
// and favour 10 of 100, which shows as "(10/100)". State 1 is treated as won and 0 as unwon.
// Records are shared pointers, so a test that keeps one can see changes made to it later.
BelleRecord Belle(int32_t id, int8_t state, std::optional<int32_t> winResource = std::nullopt) {
    auto b = std::make_shared<cmsg::BelleData>(id);
    b->set_State(state);
    b->set_Name("B" + std::to_string(id));
    b->set_RelationLevel(100);
    b->set_RelationMaxLevel(5);
    b->set_FavorDegree(10);
    b->set_MaxFavorDegree(100);
    // Without a resource id the list is never set, and the sort then counts the owned amount as 0.
    // With one, the cost is 3, which the cost tests read back as "/3".
    if (winResource) {
        auto r = std::make_shared<cmsg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Resource_id(*winResource);
        r->set_Num(3);
        b->set_ResourceList(
            std::make_shared<std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>{r}));
    }
    return b;
}

TEST(ConcubineRulesTest, WonFirstThenOwnedAmountThenIdAndATotalOrder) {
    // The amount owned is the resource id's last digit here.
    const auto owned = [](const cmsg::QX8_ResourceResponse& r) { return r.get_Resource_id() % 10; };
    // The input is shuffled so that every rule has work to do. Ids 6 and 3 both own 2 (12 % 10 and
    // 22 % 10) and stand in the wrong order, so a sort without the id as the last key could leave
    // 6 before 3. Id 4 owns 5 and leads the unwon ones.
    std::vector<BelleRecord> list = {Belle(6, 0, 12), Belle(2, 1),     Belle(5, 0),
                                     Belle(4, 0, 15), Belle(3, 0, 22), Belle(1, 1)};
    SortConcubines(list, owned);
    std::vector<int32_t> ids;
    for (const auto& b : list) ids.push_back(b->get_Id());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 4, 3, 6, 5}))
        << "won by id; then 5 owned, 2 owned (by id), none listed counts 0";
    // std::sort needs a strict order: a record may not come before itself, and of two different
    // records exactly one may come first. A missing resource is the risky case, because treating
    // it as equal to everything would make the order inconsistent.
    const auto none = Belle(9, 0), some = Belle(8, 0, 11);
    EXPECT_FALSE(ConcubineBefore(none, none, owned));
    EXPECT_NE(ConcubineBefore(none, some, owned), ConcubineBefore(some, none, owned))
        << "a record without a winning resource is not equal to all";
}

TEST(ConcubineRulesTest, TheHeartRowFillsWholeHeartsAndMovesTheOneBeingFilled) {
    // One expected row: values holds one fill from 0 to 1 per heart, so its length is also the
    // expected heart count, and animated is the index of the heart being filled.
    struct Case {
        int32_t level, max;
        std::vector<float> values;
        int animated;  // -1 none
    };
    // A heart is worth 100 levels. Level 250 gives two whole hearts and 0.5 in the third, so index
    // 2 animates. At exactly 300 three are whole and the next, still empty one at index 3
    // animates. A full row, a row with no hearts and a negative level animate nothing.
    const Case cases[] = {
        {250, 5, {1, 1, 0.5f, 0, 0}, 2},
        {300, 5, {1, 1, 1, 0, 0}, 3},
        {500, 5, {1, 1, 1, 1, 1}, -1},
        {0, 3, {0, 0, 0}, 0},
        {50, 0, {}, -1},
        {-20, 2, {0, 0}, -1},
        // A hostile maximum: the row stops at kMaxHearts.
        {250, INT32_MAX, {1, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0}, 2},
        {INT32_MAX, INT32_MAX, std::vector<float>(kMaxHearts, 1.f), -1},
    };
    for (const auto& c : cases) {
        const auto row = HeartRow(c.level, c.max);
        // This has to stop the test on a mismatch, because the loop below indexes c.values by the
        // row's own length.
        ASSERT_EQ(row.size(), c.values.size()) << c.level;
        // The index keeps the last animated heart found, so the count is needed as well to notice
        // a row in which two hearts animate.
        int animated = -1, count = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_FLOAT_EQ(row[i].value, c.values[i]) << c.level << " heart " << i;
            if (row[i].animates) {
                animated = static_cast<int>(i);
                ++count;
            }
        }
        EXPECT_EQ(animated, c.animated) << c.level;
        EXPECT_LE(count, 1) << c.level;
    }
}

TEST(ConcubineRulesTest, AMergeTakesOnlyTheFieldsSetAndKeepsKnownEventObjects) {
    // The record in the list holds one event, 70, with a name and state 0. The update will carry
    // the same event with a state alone, so the name can survive only if events too are merged
    // field by field.
    auto held = Belle(7, 1);
    auto event = std::make_shared<cmsg::BelleEvent>(70);
    event->set_Name("First");
    event->set_State(0);
    held->set_BelleEventList(std::make_shared<std::vector<std::shared_ptr<cmsg::BelleEvent>>>(
        std::vector<std::shared_ptr<cmsg::BelleEvent>>{event}));
    // The id differs from the held record's 7 on purpose, and of the plain fields only the favour
    // is set. The level and the name must therefore keep the values that Belle gave them.
    cmsg::BelleData update(999);
    update.set_FavorDegree(60);
    auto changed = std::make_shared<cmsg::BelleEvent>(70);
    changed->set_State(1);
    auto added = std::make_shared<cmsg::BelleEvent>(71);
    update.set_BelleEventList(std::make_shared<std::vector<std::shared_ptr<cmsg::BelleEvent>>>(
        std::vector<std::shared_ptr<cmsg::BelleEvent>>{changed, added}));
    MergeConcubine(*held, update);
    EXPECT_EQ(held->get_Id(), 7) << "the id is never copied";
    EXPECT_EQ(held->get_FavorDegree(), 60);
    EXPECT_EQ(held->get_RelationLevel(), 100);
    EXPECT_EQ(held->get_Name(), "B7");
    ASSERT_EQ(held->get_BelleEventList()->size(), 2u);
    // This compares pointers, not contents: whoever already holds the event must see the new state
    // through the same object. That is why the next lines read it through the test's own pointer.
    // The unknown event 71 has no object to keep, so the update's own is taken in.
    EXPECT_EQ(held->get_BelleEventList()->at(0), event) << "the known event keeps its object";
    EXPECT_EQ(event->get_State(), 1);
    EXPECT_EQ(event->get_Name(), "First");
    EXPECT_EQ(held->get_BelleEventList()->at(1), added);
}

TEST(ConcubineRulesTest, TheChildInfoOpensRightOfTheFirstAndEachFifthIconElseLeft) {
    // Side 1 is right and -1 is left. Right is chosen for index 0 and then for 4, 9 and 14, the
    // last of each five. Index 5 goes left, so a plain test for multiples of five would be wrong.
    const std::map<int32_t, int> sides = {{0, 1},  {1, -1}, {2, -1}, {3, -1}, {4, 1},  {5, -1},
                                          {6, -1}, {7, -1}, {8, -1}, {9, 1},  {14, 1}, {15, -1}};
    for (const auto& [i, side] : sides) EXPECT_EQ(ChildInfoSide(i), side) << i;
}

TEST(ConcubineRulesTest, TheChildInfoStandsBesideItsIconAndOnTheStage) {
    // The icon's x, the side asked for, and the x where the panel's centre must end up, all
    // measured from the middle of the stage.
    struct Case {
        float icon;
        int side;
        float at;
    };
    // Offset 140, a panel 100 wide each way, a stage 640 wide each way.
    const Case cases[] = {
        {-430, 1, -290},   // room on the right
        {0, -1, -140},     // room on the left
        {-450, -1, -310},  // no room on the left: the right
        {450, 1, 310},     // no room on the right: the left
        {0, 1, 140},
    };
    // The panel's centre goes 140 from the icon on the side asked for, and changes sides if its
    // edge would pass 640. For an icon at -450 asked left, -450 - 140 = -590 and the edge would be
    // at -690, so it goes right to -450 + 140 = -310.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ChildInfoAt(c.icon, c.side, 140, 100, 640), c.at) << c.icon;
    // With offset 0 both sides give the same place, so changing sides can't help and the result is
    // clamped: the centre may go no further left than -(360 - 45) = -315. At -300 the edge is at
    // -345, which fits, and nothing moves.
    EXPECT_FLOAT_EQ(ChildInfoAt(-600, 1, 0, 45, 360), -315) << "kept on the stage";
    EXPECT_FLOAT_EQ(ChildInfoAt(-300, 1, 0, 45, 360), -300);
    EXPECT_FLOAT_EQ(ChildInfoAt(10, 1, 140, 700, 640), 0) << "wider than the stage: its centre";
}

// Shared setup for the screen tests. It registers the content of the list, the consort screen, the
// favour screen and the child info panel with the inherited loader. The base SetUp runs first
// because the loader belongs to it.
class ConcubineScreensTest : public HeirsFixture {
  protected:
    void SetUp() override {
        HeirsFixture::SetUp();
        for (int32_t id :
             {ConcubineListView::SceneId, ConcubineView::SceneId, ConcubineUpLVView::SceneId,
              100010000, ConcubineView::kChildInfoTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // Gives the type and id of each family request waiting in the feed and passes over other
    // kinds. The hold tests rely on taking: a second call returns only what was sent since the
    // first, so an empty result means that nothing new went out.
    static std::vector<std::pair<int32_t, int32_t>> FamilySent() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_FamilyRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Id());
        return out;
    }
    // Opens the list and feeds it the server's answer, then runs frames so that the cards exist
    // before a test looks for them. The vector is copied but the records in it are shared.
    Ref<ConcubineListView> OpenList(const std::vector<BelleRecord>& list) {
        auto view = Open<ConcubineListView>(ConcubineListView::SceneId);
        msg::QX8_FamilyResponse r(ConcubineListView::kConcubines);
        r.set_BelleDataList(std::make_shared<std::vector<BelleRecord>>(list));
        Answer(kFamilyResponse, r);
        Frames(20);
        return view;
    }
};

TEST_F(ConcubineScreensTest, AMergeReachesTheCardAndTheOpenConsortScreen) {
    auto list = OpenList({Belle(11, 1), Belle(12, 0), Belle(13, 1)});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->concubineItems.size(), 3u);
    auto card = list->CardOf(13);
    ASSERT_TRUE(card);
    card->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId);
    ASSERT_TRUE(screen);
    // Pointer equality is the point here. Because the card and the open screen share one record,
    // an update merged into it in place reaches both, and replacing the record in the list would
    // leave the screen on the old one.
    EXPECT_EQ(screen->_current, card->Resp) << "the screen shows the card's own record";
    EXPECT_EQ(Text(*screen->RefData(), ConcubineView::kFavourText), "(10/100)");

    // An update for id 99, which is not in the list, must be ignored and must not add a card.
    msg::QX8_FamilyResponse unknown(7);
    unknown.set_BelleData(std::make_shared<cmsg::BelleData>(99));
    Answer(kFamilyResponse, unknown);
    EXPECT_EQ(list->concubineItems.size(), 3u) << "no card for an unknown consort";

    msg::QX8_FamilyResponse r(7);
    // A partial record for consort 13 with only four fields set. Her state and the maximum of five
    // hearts are absent, so the row below still has five hearts only if the merge leaves unset
    // fields alone.
    auto u = std::make_shared<cmsg::BelleData>(13);
    u->set_FavorDegree(100);
    u->set_RelationLevel(250);
    u->set_NextRelationName("Beloved");
    u->set_NextAttr("Attack +8%");
    r.set_BelleData(u);
    Answer(kFamilyResponse, r);
    EXPECT_EQ(card->Resp->get_FavorDegree(), 100);
    auto& t = *screen->RefData();
    EXPECT_EQ(Text(t, ConcubineView::kFavourText), "(100/100)");
    EXPECT_EQ(Text(t, ConcubineView::kNextRelation), "Beloved");
    EXPECT_TRUE(Shown(t, ConcubineView::kFullMark));
    EXPECT_EQ(screen->LastAttbrite(), "Attack +8%");
    ASSERT_EQ(screen->_progressList.size(), 5u);
    // Level 250 at 100 per heart fills hearts 0 and 1 and half of heart 2, the same sum as in the
    // heart row test.
    EXPECT_FLOAT_EQ(screen->_progressList[2]->value(), 0.5f);
    // Each heart and its fill take the row's size; the fill is a heart filled to its share over
    // the dark outline: a full one whole, a half one half, an empty one not at all.
    const auto fillShare = [&](size_t i) {
        // Returns -1 when the foreground is no sprite, is not 50 wide or is not of the filled
        // type. An empty heart properly gives 0, so a badly built one can't pass for it.
        const auto* fill =
            dynamic_cast<const widgets::Sprite*>(screen->_progressList[i]->foreground.Get());
        return fill && fill->width() == 50 && fill->type() == widgets::SpriteType::Filled
                   ? fill->fillAmount()
                   : -1.f;
    };
    EXPECT_FLOAT_EQ(fillShare(0), 1.f);
    EXPECT_FLOAT_EQ(fillShare(2), 0.5f);
    EXPECT_FLOAT_EQ(fillShare(4), 0.f);
    for (const auto& back :
         screen->_progressList[4]->gameObject().GetComponentsInChildren<widgets::Sprite>(true))
        EXPECT_EQ(back->width(), 50) << "the outline behind the fill takes the row's size too";
    EXPECT_EQ(screen->_progressList[0]->gameObject().GetComponent<widgets::Widget>()->width(), 50);
}

TEST_F(ConcubineScreensTest, HerTalkLineFollowsTheOpeningAndTheTapAndStopsWhenStepping) {
    // The talk lines are looked up by the icon: 7 has two lines and 99 has none. Both consorts are
    // won, so the sort puts 51 before 52 and one step forward leads from the talker to the silent
    // one.
    auto talker = Belle(51, 1), silent = Belle(52, 1);
    talker->set_Icon(7);
    silent->set_Icon(99);
    auto list = OpenList({talker, silent});
    ASSERT_TRUE(list);
    list->CardOf(51)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId, 10);
    ASSERT_TRUE(screen);
    auto& t = *screen->RefData();
    const std::vector<std::string> lines = {"Welcome back, my lord.",
                                            "The gardens bloomed while you were away."};
    const auto talk = [&] { return Text(t, ConcubineView::kTalk); };
    const auto alpha = [&] { return QXRefDataExtension::GetAlpha(t, ConcubineView::kTalk); };
    // Either of the two lines may be picked, so the test accepts both and does not depend on the
    // choice.
    EXPECT_NE(std::find(lines.begin(), lines.end(), talk()), lines.end()) << talk();
    EXPECT_TRUE(screen->IsInvoking("DealyAnimation"));
    // The clock runs 30 frames a second. These 15 frames are half a second, enough for the line to
    // have faded in. With the 90 below they make 3.5 seconds, past the 3 seconds shown and the
    // fade out.
    Frames(15);
    EXPECT_FLOAT_EQ(alpha(), 1.f) << "shown";
    Frames(90);
    EXPECT_FLOAT_EQ(alpha(), 0.f) << "hidden after the table's 3 s and its fade";
    screen->OnClickBeauty();
    EXPECT_TRUE(QXRefDataExtension::IsPlayingAnimation(t, ConcubineView::kFigureTapped));
    EXPECT_NE(std::find(lines.begin(), lines.end(), talk()), lines.end());
    Frames(15);
    // The step comes while the line from the tap is still up. The pending timer has to be
    // cancelled and the line hidden at once, since no frame runs before the checks; a timer left
    // over would act on the next consort's screen.
    screen->OnFunction(ConcubineView::kNextCode);
    EXPECT_FALSE(screen->IsInvoking("DealyAnimation")) << "stepping stops the line";
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    Frames(20);
    ASSERT_EQ(screen->_current->get_Id(), 52);
    EXPECT_EQ(talk(), "") << "no lines for her flag";
    EXPECT_FALSE(screen->IsInvoking("DealyAnimation"));
}

TEST_F(ConcubineScreensTest, ATappedCardSpringsToTheMiddleBeforeItsScreenOpens) {
    std::vector<BelleRecord> many;
    // Twelve cards make the list long enough that the last one is not already in the middle, so
    // tapping it has to move the list.
    for (int32_t id = 61; id <= 72; ++id) many.push_back(Belle(id, 1));
    auto list = OpenList(many);
    ASSERT_TRUE(list);
    auto far = list->CardOf(72), other = list->CardOf(70);
    ASSERT_TRUE(far && other);
    // Climbs three levels from the card to the panel that clips the list, whose position shows the
    // scrolling. It depends on how deep the cards are nested, so the assertion below checks that a
    // clipping panel was really reached.
    auto clip =
        far->transform().parent()->parent()->parent()->gameObject().GetComponent<widgets::Panel>();
    ASSERT_TRUE(clip && clip->clips());
    const auto before = clip->transform().localPosition();
    // Two taps with no frame between them. The second must replace the first, or the screen of 70
    // would open as well when its own spring ended.
    other->OnFunction(0);
    far->OnFunction(0);
    Frames(1);
    EXPECT_FALSE(Stack().Get<ConcubineView>(ConcubineView::SceneId)) << "the spring runs first";
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId, 40);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->_current->get_Id(), 72) << "only the last card tapped opens";
    const auto after = clip->transform().localPosition();
    EXPECT_TRUE(after.x != before.x || after.y != before.y) << "the list moved to the card";
    // Gives the replaced tap time to open late, which would show as a change from 72 to 70.
    Frames(30);
    EXPECT_EQ(screen->_current->get_Id(), 72);
}

// A card marks each child by its sex with a mark of the interface's own art: the bare number
// would name an item's icon (1 is money's).
TEST_F(ConcubineScreensTest, ACardMarksItsChildrenBySexWithMarksOfTheirOwn) {
    auto b = Belle(54, 1);
    auto kids = std::make_shared<std::vector<std::shared_ptr<cmsg::ChildrenData>>>();
    // The sexes come in the order 1, 0 so that the marks show two things: the name is made from
    // the sex, and the icons keep the order of the children.
    for (int8_t sex : {1, 0}) {
        auto c = std::make_shared<cmsg::ChildrenData>(8200 + sex);
        c->set_Sex(sex);
        kids->push_back(c);
    }
    b->set_ChildrenDataList(kids);
    auto list = OpenList({b});
    ASSERT_TRUE(list);
    auto card = list->CardOf(54);
    ASSERT_TRUE(card);
    std::vector<std::string> marks;
    for (const auto& s : card->_childs) marks.push_back(s->spriteName());
    EXPECT_EQ(marks, (std::vector<std::string>{"child_mark_1", "child_mark_0"}));
    // Both are the interface atlas's sprites as the art draws them.
    std::ifstream art(std::filesystem::path(QX_CONTENT_DIR).parent_path() / "content-art" /
                      "templates" / "ui.json");
    // Reads the whole file as text. A file that can't be opened gives an empty string, which the
    // assertion below reports before the searches do. They look for the name entry with exactly
    // one space after the colon, so the layout of the file matters.
    const std::string atlas((std::istreambuf_iterator<char>(art)), {});
    ASSERT_FALSE(atlas.empty());
    for (const auto& m : marks)
        EXPECT_NE(atlas.find("\"name\": \"" + m + "\""), std::string::npos) << m;
}

TEST_F(ConcubineScreensTest, ChildIconsOpenOneInfoPanelBesideTheIconTapped) {
    auto b = Belle(53, 1);
    auto kids = std::make_shared<std::vector<std::shared_ptr<cmsg::ChildrenData>>>();
    // Six children cover both sides: the icons at index 0 and 4 ask for the right and the others
    // for the left.
    for (int32_t i = 0; i < 6; ++i) {
        auto c = std::make_shared<cmsg::ChildrenData>(8100 + i);
        c->set_Icon(100 + i);
        c->set_Sex(static_cast<int8_t>(i % 2));
        kids->push_back(c);
    }
    b->set_ChildrenDataList(kids);
    auto list = OpenList({b});
    ASSERT_TRUE(list);
    list->CardOf(53)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->_childs.size(), 6u);
    auto& mount = *screen->RefData()->GetEngineElementTransform(ConcubineView::kChildInfoMount);
    // Looked up anew at each call, since a tap on another icon replaces what stands in the mount.
    // Inactive panels are counted too, so an old panel that was merely hidden would fail the check
    // for one.
    const auto panels = [&] {
        return mount.gameObject().GetComponentsInChildren<ChildInfoPanel>(true);
    };
    // The widget's rectangle in world coordinates, so that the panel and an icon under different
    // parents can be compared directly.
    const auto boxOf = [](engine::GameObject& go) {
        auto w = go.GetComponent<widgets::Widget>();
        auto [lo, hi] = w->LocalRect();
        return layouttest::WorldBox(*w, lo, hi);
    };
    for (size_t i = 0; i < screen->_childs.size(); ++i) {
        screen->ClickChildItem(screen->_childs[i]);
        Frames(15);
        const auto open = panels();
        ASSERT_EQ(open.size(), 1u) << "one panel at a time, icon " << i;
        const auto body =
            open[0]->RefData()->GetEngineElementTransform(ConcubineView::kChildInfoAnchor);
        const auto panel = boxOf(body->gameObject());
        const auto icon = boxOf(screen->_childs[i]->gameObject());
        EXPECT_THAT(layouttest::LayoutFaults(open[0]->gameObject()), ::testing::IsEmpty())
            << "icon " << i;
        EXPECT_FALSE(panel.Overlaps(icon)) << "icon " << i << " under " << panel.Text();
        // The side the icon's place gives, unless the panel would leave the stage there.
        const float w = widgets::UIRoot::activeWidth() / 2;
        const int side = ChildInfoSide(static_cast<int32_t>(i));
        // Works out how far the panel would reach on the side its index gives, from the icon's
        // centre, the offset and the panel's measured width. The stage runs from -w to w, and a
        // reach beyond either end means the other side is expected.
        const float reach = (icon.x0 + icon.x1) / 2 +
                            side * (ConcubineView::kChildInfoOffset + panel.x1 - panel.x0);
        const bool fits = reach <= w && reach >= -w;
        // The panel stands on the right in two cases: right was asked for and fits, or left was
        // asked for and does not. The comparison is true in exactly these two, so one line checks
        // all four combinations.
        EXPECT_EQ(panel.x0 >= icon.x1, fits == (side > 0)) << "icon " << i;
    }
    panels()[0]->OnBack();
    Frames(15);
    EXPECT_TRUE(panels().empty()) << "its back closes it";
    screen->ClickChildItem({});
    Frames(5);
    EXPECT_TRUE(panels().empty()) << "no sprite, no panel";
}

TEST_F(ConcubineScreensTest, SteppingWrapsOverTheShownCards) {
    auto list = OpenList({Belle(21, 1), Belle(22, 1), Belle(23, 1)});
    ASSERT_TRUE(list);
    list->CardOf(21)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId);
    ASSERT_TRUE(screen);
    // The cards stand as 21, 22, 23. A step back from the first must wrap to 23, and a step
    // forward from there must wrap to 21 again.
    screen->OnFunction(ConcubineView::kPrevCode);
    Frames(5);
    EXPECT_EQ(screen->_current->get_Id(), 23);
    screen->OnFunction(ConcubineView::kNextCode);
    Frames(5);
    EXPECT_EQ(screen->_current->get_Id(), 21);
}

// Her attributes stand in the won or the unwon block; stepping between a won and an unwon
// consort, and winning one while her screen is open, takes the shown lines into the block that
// is shown, not the one just hidden.
TEST_F(ConcubineScreensTest, HerAttributesFollowHerIntoTheBlockHerStateShows) {
    using Attrs = std::remove_cvref_t<decltype(*std::declval<cmsg::BelleData>().get_AttrList())>;
    // Key 0 fills the first attribute block and key 1 the second. The tag marks whose lines they
    // are, so lines left over from the other consort would be recognised.
    auto withAttrs = [](BelleRecord b, const std::string& tag) {
        auto attrs = std::make_shared<Attrs>();
        (*attrs)[0] = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{tag + " attack", tag + " guard"});
        (*attrs)[1] =
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{tag + " charm"});
        b->set_AttrList(attrs);
        return b;
    };
    auto list = OpenList({withAttrs(Belle(61, 1), "won"), withAttrs(Belle(62, 0), "unwon")});
    ASSERT_TRUE(list);
    list->CardOf(61)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId, 10);
    ASSERT_TRUE(screen);
    auto& t = *screen->RefData();
    // The attribute lines a player sees under each block, in order.
    auto seen = [&](int32_t block) {
        std::vector<std::string> out;
        auto parent = t.GetEngineElementTransform(block);
        if (!parent || !parent->gameObject().activeInHierarchy()) return out;
        for (const auto& child : parent->children())
            if (child->gameObject().activeInHierarchy())
                if (auto l = child->gameObject().GetComponent<widgets::Label>())
                    out.push_back(l->text());
        return out;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(seen(ConcubineView::kAttrWon), (Lines{"won attack", "won guard"}));
    EXPECT_EQ(seen(ConcubineView::kAttr2Won), (Lines{"won charm"}));

    screen->OnFunction(ConcubineView::kNextCode);
    Frames(10);
    ASSERT_EQ(screen->_current->get_Id(), 62);
    EXPECT_EQ(seen(ConcubineView::kAttrUnwon), (Lines{"unwon attack", "unwon guard"}));
    EXPECT_EQ(seen(ConcubineView::kAttr2Unwon), (Lines{"unwon charm"}));

    // She is won while her screen stands.
    msg::QX8_FamilyResponse r(7);
    // Only the state is sent, so her attributes must survive the merge. The lines therefore still
    // read "unwon" when they appear in the won block: the tag names her record, not her present
    // state.
    auto u = std::make_shared<cmsg::BelleData>(62);
    u->set_State(1);
    r.set_BelleData(u);
    Answer(kFamilyResponse, r);
    Frames(5);
    EXPECT_EQ(seen(ConcubineView::kAttrWon), (Lines{"unwon attack", "unwon guard"}));
    EXPECT_EQ(seen(ConcubineView::kAttr2Won), (Lines{"unwon charm"}));
    EXPECT_TRUE(seen(ConcubineView::kAttrUnwon).empty());
}

TEST_F(ConcubineScreensTest, HerFigureDrawsOverTheFrameItsTapTakes) {
    auto b = Belle(42, 1);
    b->set_Image(410001);
    loader->Add(410001, uitest::ContentTemplate("figure-410001"));
    auto list = OpenList({b});
    ASSERT_TRUE(list);
    list->CardOf(42)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId, 20);
    ASSERT_TRUE(screen);
    const auto shown = webdisplay::CaptureView();
    // The order lists indexes into the captured nodes from first drawn to last, so a higher
    // position means drawn later and on top.
    const auto order = webdisplay::DrawOrder(shown);
    // Where in the draw order the figure's picture and the tap's frame come, on the screen's
    // own layer (what the loader keeps of the figure is drawn by no camera of the screen's).
    const auto mount = screen->RefData()->GetEngineElementTransform(ConcubineView::kFigureMount);
    ASSERT_TRUE(mount);
    const int layer = mount->gameObject().layer();
    // Finds the first position in the draw order where the name, the layer and the text all match,
    // or -1. The layer check matters because the loader keeps a copy of the figure that the
    // screen's cameras don't draw.
    auto drawnAt = [&](const std::string& name, const std::string& holding) {
        for (size_t i = 0; i < order.size(); ++i) {
            const auto& node = shown.nodes[order[i]];
            if (node.name == name && node.layer == layer &&
                node.line.find(holding) != std::string::npos)
                return static_cast<int>(i);
        }
        return -1;
    };
    const int figure = drawnAt("Picture", "figure-410001"), frame = drawnAt("concubine-figure", "");
    ASSERT_GE(figure, 0) << "her figure is drawn";
    ASSERT_GE(frame, 0);
    EXPECT_GT(figure, frame) << "the frame's back is drawn over her figure and greys it";
}

TEST_F(ConcubineScreensTest, AFigureThatFailsToLoadIsAskedForOnce) {
    auto b = Belle(41, 1);
    b->set_Image(5551);
    auto list = OpenList({b});
    ASSERT_TRUE(list);
    // Set before the card is tapped, so the very first request for the figure fails.
    loader->failing.insert(5551);
    list->CardOf(41)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId);
    ASSERT_TRUE(screen);
    // Counts the requests for this id as a figure; loads of other types don't count.
    const auto figureLoads = [&] {
        int n = 0;
        for (const auto& [id, type] : loader->requests)
            n += id == 5551 && type == static_cast<QXLResType>(ConcubineView::kFigureType);
        return n;
    };
    Frames(20);
    // A refresh with the same record is where a second request would come from if the failure were
    // not remembered. The loading id must also be back at 0, so that the screen isn't left waiting
    // for a figure that never comes.
    screen->UpdateData();
    Frames(20);
    EXPECT_EQ(figureLoads(), 1);
    EXPECT_EQ(screen->LoadingFigure(), 0);
}

TEST_F(ConcubineScreensTest, TheWinningCostFollowsEachRefresh) {
    loader->Add(ConsumableTemplateContrl::BarTemplate,
                uitest::ContentTemplate(ConsumableTemplateContrl::BarTemplate));
    auto list = OpenList({Belle(42, 0, 20001)});
    ASSERT_TRUE(list);
    list->CardOf(42)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId, 10);
    ASSERT_TRUE(screen && screen->costBar);
    auto& t = *screen->RefData();
    const auto cost = [&] { return Text(t, ConcubineView::kCostText); };
    // Only the part from the slash on is compared, because the amount owned before it is not what
    // this test sets.
    ASSERT_EQ(cost().substr(cost().find('/')), "/3");
    msg::QX8_FamilyResponse r(7);
    auto u = std::make_shared<cmsg::BelleData>(42);
    auto more = std::make_shared<cmsg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    more->set_Resource_id(20001);
    // A cost of 0 is the edge case for the bar: the share owned can't be found by dividing by it.
    // The slider must read 0, and a result that is not a number would fail the float comparison.
    more->set_Num(0);
    u->set_ResourceList(std::make_shared<std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>{more}));
    r.set_BelleData(u);
    Answer(kFamilyResponse, r);
    EXPECT_EQ(cost().substr(cost().find('/')), "/0");
    EXPECT_FLOAT_EQ(t.GetEngineElement<widgets::Slider>(ConcubineView::kCostBar)->value(), 0.f);
}

TEST_F(ConcubineScreensTest, TheCostButtonTapsTheWinningCostCell) {
    loader->Add(ConsumableTemplateContrl::BarTemplate,
                uitest::ContentTemplate(ConsumableTemplateContrl::BarTemplate));
    auto list = OpenList({Belle(44, 0, 20001)});
    ASSERT_TRUE(list);
    list->CardOf(44)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId, 10);
    ASSERT_TRUE(screen && screen->costBar);
    ASSERT_FALSE(screen->costBar->consumableTemplates.empty());
    auto cell = screen->costBar->consumableTemplates.front();
    ASSERT_TRUE(cell);
    auto& t = *screen->RefData();
    EXPECT_EQ(Text(t, ConcubineView::kCostText), std::to_string(cell->ItemNum()) + "/3")
        << "the screen's text shows the cell's own amounts";
    int taps = 0;
    // Replaces the cell's own click action with a counter, so the test sees that the screen's
    // button passes its tap on to the cell. The handler is tied to the screen's token.
    cell->SetClickEvent(ItemData6::OnClick(screen->Token(), [&taps](ItemData6*) { ++taps; }));
    screen->ClickCostItem();
    EXPECT_EQ(taps, 1);
    // A consort without a cost: the button taps nothing new once the cell is gone.
    screen->onAdd = nullptr;
    screen->ClickCostItem();
    EXPECT_EQ(taps, 1);
}

TEST_F(ConcubineScreensTest, ChildPairsStopAtTheirSlots) {
    auto b = Belle(43, 1);
    auto kids = std::make_shared<OrderedMap<int32_t, std::string>>();
    // 120 pairs are more than the 80 slots there are. Written without a limit, the rest would go
    // on into the ids of other texts on the screen, which is why those are checked below.
    for (int32_t i = 1; i <= 120; ++i) (*kids)[i] = "[ff0000]kid " + std::to_string(i);
    b->set_ChildrenStr(kids);
    b->set_BelleDesc("Her own words");
    auto list = OpenList({b});
    ASSERT_TRUE(list);
    list->CardOf(43)->OnFunction(0);
    auto screen = Opened<ConcubineView>(ConcubineView::SceneId);
    ASSERT_TRUE(screen);
    auto& t = *screen->RefData();
    // Pair 81 on would land on the clan, the name, the description and the rest.
    EXPECT_EQ(Text(t, ConcubineView::kName), "B43");
    EXPECT_EQ(Text(t, ConcubineView::kDesc), "Her own words");
    EXPECT_EQ(Text(t, ConcubineView::kFavourText), "(10/100)");
}

// The favour button over a fixed clock: 30 frames a second.
class FavourHoldTest : public ConcubineScreensTest {
  protected:
    Ref<ConcubineUpLVItem> button;
    // Opens the favour screen for consort 31 with a single gift, so there is one button to hold.
    // Requests sent while opening are dropped, which leaves the tests counting the button's own.
    // An assertion that fails here keeps the test body from running.
    void SetUp() override {
        ConcubineScreensTest::SetUp();
        auto b = Belle(31, 1);
        auto gift = std::make_shared<cmsg::UpdateBelleResource>(
            std::make_shared<cmsg::QX8_ResourceResponse>(static_cast<int8_t>(1)));
        gift->set_FavorDegree(10);
        b->set_UpdateResources(
            std::make_shared<std::vector<std::shared_ptr<cmsg::UpdateBelleResource>>>(
                std::vector<std::shared_ptr<cmsg::UpdateBelleResource>>{gift}));
        auto view = Open<ConcubineUpLVView>(ConcubineUpLVView::SceneId);
        ASSERT_TRUE(view);
        view->Init(b);
        Frames(2);
        ASSERT_EQ(view->_items.size(), 1u);
        button = view->_items[0];
        feed::DropRequests();
    }
    // Runs whole frames until the time is reached, so it rounds up: 0.32 seconds at 30 frames a
    // second is 9.6 and takes 10 frames.
    void Hold(float seconds) {
        for (float t = 0; t < seconds; t += scenetest::kFrame) Frames(1);
    }
};

TEST_F(ConcubineScreensTest, ARefreshBeforeTheCostCellArrivesKeepsOneCell) {
    auto b = Belle(32, 1);
    auto gift = std::make_shared<cmsg::UpdateBelleResource>(
        std::make_shared<cmsg::QX8_ResourceResponse>(static_cast<int8_t>(1)));
    b->set_UpdateResources(
        std::make_shared<std::vector<std::shared_ptr<cmsg::UpdateBelleResource>>>(
            std::vector<std::shared_ptr<cmsg::UpdateBelleResource>>{gift}));
    auto view = Open<ConcubineUpLVView>(ConcubineUpLVView::SceneId);
    ASSERT_TRUE(view);
    view->Init(b);
    // Both refreshes come before any frame has run, while the cost cell from Init is still on its
    // way. Each could ask for a cell of its own, and the late arrivals would pile up under one
    // item. The third refresh, after the frames, covers a cell that is already there.
    view->UpdateData(true);
    view->UpdateData(true);
    Frames(5);
    view->UpdateData(true);
    Frames(5);
    ASSERT_EQ(view->_items.size(), 1u);
    EXPECT_TRUE(view->_items[0]->item);
    EXPECT_EQ(view->_items[0]->gameObject().GetComponentsInChildren<ItemData6>(true).size(), 1u);
}

TEST_F(FavourHoldTest, ATapSendsOneUseAndAHoldRepeatsOneAtATime) {
    ASSERT_FLOAT_EQ(button->longPressingMaxTime, 3.f);
    // A press of a tenth of a second must give one request in all: type 7 with the consort's id,
    // 31.
    button->OnFunction(0);
    Hold(0.1f);
    button->OnFunctionRelease();
    EXPECT_EQ(FamilySent(), (std::vector<std::pair<int32_t, int32_t>>{{7, 31}}));

    // Here the request is taken while the button is still down, so it comes from the long press
    // and not from the release.
    button->OnFunction(0);
    Hold(0.4f);
    EXPECT_EQ(FamilySent(), (std::vector<std::pair<int32_t, int32_t>>{{7, 31}}))
        << "the long press's first use, then it waits for the answer";
    Hold(1.0f);
    EXPECT_TRUE(FamilySent().empty()) << "no second request in flight";
    // Stands for the server's answer, with favour not yet full. It ends the wait, so the button,
    // still held, may send its next use.
    button->Rebound(false);
    Hold(0.35f);
    EXPECT_EQ(FamilySent(), (std::vector<std::pair<int32_t, int32_t>>{{7, 31}}));
    button->OnFunctionRelease();
    EXPECT_TRUE(FamilySent().empty()) << "a release after the long press sends nothing";
}

TEST_F(FavourHoldTest, HoldTimeStartsOverEachPressAndAFullRebindEndsTheHold) {
    // Nearly the longest hold, answered each time.
    button->OnFunction(0);
    // Eight rounds of 10 frames are about 2.7 seconds, just under the maximum of 3. If the time
    // carried over into the next press, its 0.6 seconds would bring the total to about 3.3 and set
    // off the request for the longest hold.
    for (int i = 0; i < 8; ++i) {
        Hold(0.32f);
        button->Rebound(false);
    }
    button->OnFunctionRelease();
    feed::DropRequests();
    // A short hold later sends uses, not the longest-hold request.
    button->OnFunction(0);
    Hold(0.6f);
    button->OnFunctionRelease();
    for (const auto& [kind, id] : FamilySent()) EXPECT_EQ(kind, 7);
    // Full during a hold: the rebind ends it.
    button->OnFunction(0);
    Hold(0.4f);
    feed::DropRequests();
    // True says that favour is full. The button is never released here, so only the rebind itself
    // can stop the repeats during the second that follows.
    button->Rebound(true);
    Hold(1.0f);
    EXPECT_TRUE(FamilySent().empty());
}

}  // namespace
}  // namespace qx::features::heirs::test
