/*
 * Drives the dungeon panel through fabricated server answers and checks what it shows and what it
 * sends back. Small builders make generals, maps and whole map answers; the fixture opens the
 * panel at progress 3-2 and feeds such answers through Route. A fill first leaves a placeholder
 * row where the map in play belongs, and some frames later the expanded strip takes its place, so
 * tests of the open strip call Expanded after filling. Fights go through a recording opener whose
 * stored callback a test runs by hand to produce the request.
 */
#include <string>
#include <vector>

#include "features/campaign/conquest/DungeonPanel.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;

// In these tests state 2 stands for a beaten general and state 1 for one still to fight. The
// default merit of -1 leaves the resource list present but empty, while 0 would add a resource
// with the number 0.
DungeonGeneralPtr General(int32_t id, int32_t state, bool boss = false, int32_t merit = -1) {
    auto g = std::make_shared<msg::QX8_DungeonGeneralResponse>();
    g->set_Dungeon_general_id(id);
    g->set_Dungeon_general_name("General " + std::to_string(id));
    g->set_State(state);
    g->set_IsBoss(boss);
    g->set_Image(id);
    using List = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
    auto list = std::make_shared<List>();
    if (merit >= 0) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Num(merit);
        list->push_back(r);
    }
    g->set_ResourceResponseList(list);
    return g;
}

DungeonMapPtr Map(int32_t dungeon, int32_t map, std::vector<DungeonGeneralPtr> generals = {},
                  bool award = false) {
    auto m = std::make_shared<msg::QX8_DungeonMapResponse>();
    m->set_Dungeon_id(dungeon);
    m->set_Dungeon_map_id(map);
    m->set_Dungeon_map_name("Map " + std::to_string(dungeon) + "-" + std::to_string(map));
    // The level follows from the map id alone, so map 3 gives the "Needs level 30" that the locked
    // row is checked for.
    m->set_RequiredLevel(map * 10);
    // Without generals the list stays unset, which is what makes a map a plain row and not the one
    // to expand.
    if (!generals.empty())
        m->set_ListGeneral(std::make_shared<std::vector<DungeonGeneralPtr>>(std::move(generals)));
    // The award list is set but holds nothing: its presence alone is enough for the strip to get a
    // reward entry.
    if (award)
        m->set_Award(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>());
    return m;
}

// Response type 1 carries the full map list and rebuilds the rows. The result of a single fight
// uses type 2 with one general instead.
msg::QX8_DungeonAllResponse Maps(std::vector<DungeonMapPtr> maps) {
    msg::QX8_DungeonAllResponse r;
    r.set_RespType(1);
    r.set_DungeonMapList(std::make_shared<std::vector<DungeonMapPtr>>(std::move(maps)));
    return r;
}

// Records each formation setup instead of showing a panel. A test then calls the stored onSend
// itself, which plays the part of the player confirming the formation.
class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

TEST(DungeonPanelRulesTest, ProgressStripWidthAndFightMessage) {
    // Progress region 3, map 2: each id is compared by itself.
    struct Reach {
        int32_t dungeon, map;
        bool reached;
    };
    // Both ids must be within the progress. Map 2-5 is therefore not reached although dungeon 2
    // lies before dungeon 3, because 5 is greater than 2, while 2-1 passes on both counts.
    for (const Reach& c : {Reach{3, 3, false}, Reach{3, 2, true}, Reach{2, 5, false},
                           Reach{2, 1, true}, Reach{4, 1, false}})
        EXPECT_EQ(DungeonMapReached(3, 2, Map(c.dungeon, c.map)), c.reached)
            << c.dungeon << "-" << c.map;
    // A missing map counts as not reached, so a row without data can be asked the same question.
    EXPECT_FALSE(DungeonMapReached(3, 2, nullptr));

    struct Width {
        size_t generals;
        bool award;
        int32_t width;
    };
    // The width is 28 plus 98 for each general and another 98 for an award. Three generals with an
    // award give 28 + 4 * 98 = 420, and an empty strip keeps the bare 28.
    for (const Width& c :
         {Width{3, true, 420}, Width{0, false, 28}, Width{0, true, 126}, Width{5, false, 518}})
        EXPECT_EQ(DungeonStripWidth(c.generals, c.award), c.width) << c.generals;

    EXPECT_EQ(DungeonFightMessage("Merit: ", General(1, 2, false, 35)), "Merit: 35");
    // No resource: the text without a number.
    EXPECT_EQ(DungeonFightMessage("Merit: ", General(1, 2)), "Merit: ");
    // General() always sets a list, so the null list has to be made by hand. Empty list, null list
    // and null general are three separate cases with the same result.
    auto bare = General(1, 2);
    bare->set_ResourceResponseList(nullptr);
    EXPECT_EQ(DungeonFightMessage("Merit: ", bare), "Merit: ");
    EXPECT_EQ(DungeonFightMessage("Merit: ", nullptr), "Merit: ");
}

class DungeonPanelTest : public CampaignFixture {
  protected:
    // The template, the opener and the two progress attributes are in place before the panel
    // opens. The requests made while opening are dropped last, so the exact request lists in the
    // tests hold only what the test itself caused.
    void SetUp() override {
        CampaignFixture::SetUp();
        loader->Add(QX8DungeonPanel::SceneId, uitest::ContentTemplate(QX8DungeonPanel::SceneId));
        opener_ = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        Attribute(QX8DungeonPanel::kDungeonAttr, 3);
        Attribute(QX8DungeonPanel::kMapAttr, 2);
        panel_ = Open<QX8DungeonPanel>(QX8DungeonPanel::SceneId);
        ASSERT_TRUE(panel_);
        feed::DropRequests();
    }
    // Five maps, the third in play with a general to fight, a beaten one and the living boss.
    void FillFive() {
        // Around progress 3-2 the list has a reached map (3-1), one too far in the same dungeon
        // (3-3), one in a later dungeon (4-1) and one in an earlier dungeon whose map id is still
        // too high (2-5).
        Route(319, Maps({Map(2, 5), Map(3, 1),
                         Map(3, 2, {General(31, 1), General(32, 2), General(33, 1, true)}, true),
                         Map(3, 3), Map(4, 1)}));
        // Two frames are enough to build the rows but too few for the strip to appear, and the
        // first test relies on seeing that hidden state.
        Frames(2);
    }
    // Waits for the strip to become active, then runs 30 more frames so that its scale has settled
    // at 1 before anything is measured. A failed assertion leaves only this helper; the calling
    // test goes on.
    void Expanded() {
        ASSERT_TRUE(::qx::testing::StepUntil(
            [&] {
                auto strip = panel_->ExtendItem();
                return strip && strip->gameObject().activeSelf();
            },
            60, scenetest::kFrame));
        Frames(30);
    }
    // Finds a row by the map it carries. The placeholder has no data and is skipped, so after
    // FillFive a search for 3-2 gives an empty reference.
    Ref<DungeonListItem> RowOf(int32_t dungeon, int32_t map) {
        for (const auto& row : panel_->Rows())
            if (row->Data() && row->Data()->get_Dungeon_id() == dungeon &&
                row->Data()->get_Dungeon_map_id() == map)
                return row;
        return {};
    }
    // Gives the text of the newest dialog item, or an empty string when there is none, so a search
    // in it simply finds nothing.
    static std::string LastMessage() {
        const auto& items = DialogMgr::Instance().Items();
        return items.empty() ? std::string() : items.back()->ToString();
    }

    Ref<QX8DungeonPanel> panel_;
    std::shared_ptr<FakeOpener> opener_;
};

TEST_F(DungeonPanelTest, TheMapsAnswerMakesTheRowsAndExpandsTheMapInPlayAfterAMoment) {
    FillFive();
    // Four rows and the placeholder; the strip waits hidden.
    EXPECT_EQ(panel_->Rows().size(), 5u);
    // The strip already exists at this point and is merely inactive; expanding swaps its
    // visibility with that of the placeholder.
    auto strip = panel_->ExtendItem();
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->gameObject().activeSelf());
    auto fake = panel_->FakeDungeonItem();
    ASSERT_TRUE(fake);
    EXPECT_TRUE(fake->gameObject().activeSelf());
    // The placeholder shows the name of the map in play although it carries no map data of its
    // own.
    EXPECT_EQ(fake->NameLabel->text(), "Map 3-2");
    EXPECT_EQ(panel_->CurrentMapdata()->get_Dungeon_map_id(), 2);

    Expanded();
    EXPECT_FALSE(fake->gameObject().activeSelf());
    EXPECT_EQ(strip->Items().size(), 3u);
    EXPECT_TRUE(strip->Reward());
    // Three generals and the award make 28 + 4 * 98 = 420, and the title stands at half of that,
    // 210.
    EXPECT_EQ(strip->BgSprite->width(), 420);
    EXPECT_EQ(strip->TitleLabel->transform().localPosition().x, 210.0f);
    EXPECT_EQ(strip->transform().localScale().x, 1.0f);

    // A map beyond the progress is grey with its level; a reached one is not.
    auto locked = RowOf(3, 3);
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->RequrieLevel->gameObject().activeSelf());
    EXPECT_EQ(locked->RequrieLevel->text(), "Needs level 30");
    EXPECT_FALSE(locked->States->activeSelf());
    auto open = RowOf(3, 1);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->RequrieLevel->gameObject().activeSelf());
    EXPECT_TRUE(open->States->activeSelf());

    // A second fill replaces everything the first made.
    Route(319, Maps({Map(3, 1)}));
    Frames(3);
    EXPECT_EQ(panel_->Rows().size(), 1u);
    EXPECT_FALSE(panel_->ExtendItem());
    // The test still holds this reference, which turns false because the object behind it has been
    // destroyed.
    EXPECT_FALSE(strip);
}

// The expanded strip stands in the list as a row does: its back starts at the rows' left edge, the
// rows on either side keep the table's spacing (no gap left where the placeholder stood), its
// entries stand 98 apart inside its back under the title, and a general's name is under the
// portrait.
TEST_F(DungeonPanelTest, TheStripLinesUpWithTheRowsAndItsEntriesStayWithinItsBack) {
    FillFive();
    Expanded();
    auto strip = panel_->ExtendItem();
    ASSERT_TRUE(strip && strip->BgSprite && strip->TitleLabel);
    auto table = panel_->RefData()->GetEngineElementTransform(QX8DungeonPanel::kTable);
    ASSERT_TRUE(table);
    // Both helpers give bounds in the table's own space, so positions from different branches of
    // the hierarchy can be compared directly.
    auto of = [&](const engine::Transform& t) {
        return widgets::CalculateRelativeWidgetBounds(*table, t);
    };
    auto at = [&](const widgets::Widget& w) {
        return widgets::CalculateRelativeWidgetBounds(*table, w);
    };
    auto above = RowOf(3, 1), below = RowOf(3, 3);
    ASSERT_TRUE(above && below && above->BgSprite);
    const auto back = at(*strip->BgSprite);
    EXPECT_NEAR(back.min.x, at(*above->BgSprite).min.x, 0.5f);
    EXPECT_NEAR(back.size().x, 420.0f, 0.5f);
    // The table's padding is 6 above and below each entry.
    const auto whole = of(strip->transform());
    // Y grows upwards, so the gap is the lower edge of the upper entry minus the upper edge of the
    // lower one: 6 + 6 = 12. A hidden placeholder that still took up room would make one of the
    // two gaps larger.
    EXPECT_NEAR(of(above->transform()).min.y - whole.max.y, 12.0f, 0.5f);
    EXPECT_NEAR(whole.min.y - of(below->transform()).max.y, 12.0f, 0.5f);

    const auto title = at(*strip->TitleLabel);
    EXPECT_NEAR(title.center().x, back.center().x, 0.5f);
    std::vector<widgets::Bounds> entries;
    for (const auto& item : strip->Items()) {
        ASSERT_TRUE(item->BgSprite && item->NameLabel && item->TypeTex);
        entries.push_back(at(*item->BgSprite));
        EXPECT_LE(at(*item->NameLabel).max.y, at(*item->TypeTex).min.y + 0.5f)
            << item->NameLabel->text();
    }
    auto reward = strip->Reward();
    ASSERT_TRUE(reward);
    // The reward goes in last, as the fourth entry, so the loop also checks its distance from the
    // last general.
    entries.push_back(of(reward->transform()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        EXPECT_GE(e.min.x, back.min.x) << i;
        EXPECT_LE(e.max.x, back.max.x) << i;
        EXPECT_GE(e.min.y, back.min.y) << i;
        EXPECT_LE(e.max.y, title.min.y + 0.5f) << i;
        if (i > 0) {
            EXPECT_NEAR(e.center().x - entries[i - 1].center().x, 98.0f, 0.5f) << i;
        }
    }
}

// Only one map is in play: an answer that lists generals for a second map makes that map a plain
// row, so no second strip stands beside the one the panel acts on.
TEST_F(DungeonPanelTest, OnlyTheFirstMapWithGeneralsIsExpanded) {
    // The choice depends on the order in the answer. Map 3-1 is expanded although its only general
    // is already beaten and the progress attributes name 3-2.
    Route(319, Maps({Map(3, 1, {General(21, 2)}), Map(3, 2, {General(31, 1)}, true)}));
    Frames(2);
    Expanded();
    auto strip = panel_->ExtendItem();
    ASSERT_TRUE(strip);
    EXPECT_EQ(panel_->CurrentMapdata()->get_Dungeon_map_id(), 1);
    auto table = panel_->RefData()->GetEngineElementTransform(QX8DungeonPanel::kTable);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->gameObject().GetComponentsInChildren<DungeonExtendItem>(true).size(), 1u);
    // The placeholder of the first map and a plain row for the second.
    EXPECT_EQ(panel_->Rows().size(), 2u);
    EXPECT_TRUE(RowOf(3, 2));
}

TEST_F(DungeonPanelTest, ARowTapAsksForTheSweepTipOnlyWithinTheProgress) {
    FillFive();
    // Each row is refused for its own reason: 3-3 and 2-5 by the map id, 4-1 by the dungeon id.
    for (auto [dungeon, map] : {std::pair{3, 3}, std::pair{2, 5}, std::pair{4, 1}})
        RowOf(dungeon, map)->OnClick();
    // The placeholder row carries no map.
    panel_->FakeDungeonItem()->OnClick();
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(panel_->SuppressData());
    // The accepted tap also remembers its map: the sweep and the fight below pass no ids, yet both
    // requests name 3-1.
    RowOf(3, 1)->OnClick();
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, QX8DungeonPanel::kAskSweep, 3, 1, 0, 0}}));
    panel_->OnSuppressDungeon(4);
    // The list holds the sweep alone, without the earlier question, so reading Requests() also
    // empties it. The 4 handed to OnSuppressDungeon arrives as the last value.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, QX8DungeonPanel::kSweep, 3, 1, 0, 4}}));
    panel_->OnSuppressBandit();
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, QX8DungeonPanel::kPveEmbattle);
    opener_->opened[0].onSend();
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, QX8DungeonPanel::kFightMap, 3, 1, 0, 0}}));
}

TEST_F(DungeonPanelTest, GeneralsAreFoughtOnceAndTheAwardWaitsForTheBoss) {
    FillFive();
    Expanded();
    auto strip = panel_->ExtendItem();
    auto items = strip->Items();
    ASSERT_EQ(items.size(), 3u);
    // The beaten general ignores taps; the other opens the formation whose fight names it.
    items[1]->OnClick();
    EXPECT_TRUE(opener_->opened.empty());
    EXPECT_TRUE(items[1]->AttackedSprite->activeSelf());
    EXPECT_EQ(items[2]->BgSprite->spriteName(), DungeonItem::kBossBackground);
    items[0]->OnClick();
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, QX8DungeonPanel::kPveEmbattle);
    opener_->opened[0].onSend();
    // The seventh value, 31, is the id of the tapped general; a fight against a whole map leaves
    // it out.
    EXPECT_EQ(Requests(),
              (std::vector<Sent>{{158, QX8DungeonPanel::kFightGeneral, 3, 2, 0, 0, 31}}));

    // The boss still stands: the award only tells so.
    strip->Reward()->OnClick();
    EXPECT_NE(LastMessage().find(ConstDict::Instance().Get(QX8DungeonPanel::kBossAliveText)),
              std::string::npos)
        << LastMessage();
    // These frames give a wrongly started shrink or claim time to show itself before the checks.
    Frames(30);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(strip->gameObject().activeSelf());

    // The boss falls: the answer tells the merit and marks it.
    msg::QX8_DungeonAllResponse fought;
    // A type 2 answer brings only the general that was fought. Its id 33 is that of the boss in
    // FillFive, and its merit of 120 ends the message.
    fought.set_RespType(2);
    fought.set_DungeonGeneral(General(33, 2, true, 120));
    Route(319, fought);
    EXPECT_NE(LastMessage().find(ConstDict::Instance().Get(QX8DungeonPanel::kFightText) + "120"),
              std::string::npos)
        << LastMessage();
    // The entries were fetched before this answer arrived, so the check also shows that the
    // existing entry is updated in place and the strip is not rebuilt.
    EXPECT_TRUE(items[2]->AttackedSprite->activeSelf());
    EXPECT_TRUE(strip->GetCurrentBossState());

    // Now the award shrinks the strip, then claims and asks for the maps again, in that order.
    strip->Reward()->OnClick();
    // The tap itself sends nothing yet; both requests are expected only after the strip has shrunk
    // and gone inactive.
    EXPECT_TRUE(Requests().empty());
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return !strip->gameObject().activeSelf(); }, 60,
                                         scenetest::kFrame));
    EXPECT_TRUE(panel_->FakeDungeonItem()->gameObject().activeSelf());
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, QX8DungeonPanel::kClaimAward, 3, 2, 0, 0},
                                             {158, QX8DungeonPanel::kAskMaps, 3, 0, 0, 0}}));
}

TEST_F(DungeonPanelTest, TheBossStaysStandingWhileOnlyTheOthersAreBeaten) {
    DungeonExtendItem* strip = nullptr;
    Route(319, Maps({Map(3, 2, {General(31, 2), General(32, 2), General(33, 1, true)})}));
    Frames(2);
    strip = panel_->ExtendItem().Get();
    ASSERT_TRUE(strip);
    // The state follows the general flagged as boss, not the number beaten: two of three are down
    // here and the result is still false.
    EXPECT_FALSE(strip->GetCurrentBossState());
    // Built again, the strip drops what it made first.
    auto first = strip->Items();
    strip->SetData(Map(3, 2, {General(41, 1)}));
    Frames(2);
    EXPECT_EQ(strip->Items().size(), 1u);
    for (const auto& item : first) EXPECT_FALSE(item);
    // One general and no award: 28 + 98 = 126.
    EXPECT_EQ(strip->BgSprite->width(), 126);
}

TEST_F(DungeonPanelTest, BackCollapsesTheStripAndCloses) {
    FillFive();
    Expanded();
    auto strip = panel_->ExtendItem();
    auto fake = panel_->FakeDungeonItem();
    panel_->OnBack();
    // No frame runs between OnBack and these two checks, so the swap back to the placeholder must
    // happen within the call. Leaving the scene stack may take longer and is waited for.
    EXPECT_FALSE(strip->gameObject().activeSelf());
    EXPECT_TRUE(fake->gameObject().activeSelf());
    EXPECT_TRUE(::qx::testing::StepUntil([&] { return !Stack().Contain(QX8DungeonPanel::SceneId); },
                                         60, scenetest::kFrame));
}

}  // namespace
}  // namespace qx::features::campaign::test
