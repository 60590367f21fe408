// The formation page over the dev world: the cards from the list, a usable card's side panel with
// its team row, an upgrade played on the panel (count-ups, bar, fight gains), the drill's level
// count-up, the multi-team editor set up and saved through its opener; the count-ups, star rows
// and bar shares at their edges, and server texts that do not format.
#include <gtest/gtest.h>

#include <limits>

#include "base/Format.h"
#include "engine/ComponentTypes.h"
#include "engine/Template.h"
#include "features/gear/formation/CountUps.h"
#include "features/gear/formation/ZhenfaSubPanel.h"
#include "features/gear/formation/ZhenfaView.h"
#include "features/gear/mounts/MountView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "protocol/Formation.h"
#include "protocol/QX8_FormationAllResponse.h"
#include "protocol/QX8_FormationRequset.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "widgets/Label.h"

namespace qx::features::gear::test {
namespace {

using uitest::TestGeneralCard;

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;
using World = devserver::GearWorld;

// ---- the count-ups, stars and shares

struct Run {
    // Every value the setter received, in order, including what Start writes before the first
    // Step.
    std::vector<int64_t> seen;
    bool finished = false;
    int frames = 0;
};

// Runs one count to its end by calling Step by hand, so no engine loop is needed. The 10000-step
// cap turns a count that does not settle into a failed `finished` check instead of a hanging test.
Run CountOne(CountUps::Snap snap, int64_t from, int64_t to) {
    CountUps ups;
    Run r;
    ups.Start(
        from, to, [&r](int64_t v) { r.seen.push_back(v); }, [&r] { r.finished = true; }, snap);
    while (ups.Running() && r.frames < 10000) {
        ups.Step();
        ++r.frames;
    }
    return r;
}

TEST(FormationCountUpTest, EndsOnTheExactTargetInEitherDirectionAndSize) {
    struct Case {
        CountUps::Snap snap;
        int64_t from, to;
    };
    // Both targets break narrower arithmetic. The low 32 bits of 6 * 2^32 are all zero, so a cut
    // to 32 bits would give 0. The largest int64 minus 7 has no exact double: the nearest one is
    // 2^63, already out of range, so the end value must come from the integer itself.
    const int64_t big = int64_t{6} << 32, huge = std::numeric_limits<int64_t>::max() - 7;
    for (const auto& c : std::vector<Case>{{CountUps::Snap::WithinOne, 1, 10},
                                           {CountUps::Snap::WithinOne, 10, 1},
                                           {CountUps::Snap::WithinOne, 0, big + 3},
                                           {CountUps::Snap::WithinOne, 5, huge},
                                           {CountUps::Snap::Card, 1, 2},
                                           {CountUps::Snap::Card, 7, 3},
                                           {CountUps::Snap::Card, 0, big}}) {
        const auto r = CountOne(c.snap, c.from, c.to);
        ASSERT_TRUE(r.finished) << c.from << " to " << c.to;
        // back() on an empty vector is undefined, so this has to stop the test before the next
        // check.
        ASSERT_FALSE(r.seen.empty());
        EXPECT_EQ(r.seen.back(), c.to) << c.from << " to " << c.to;
        // Tighter than the cap in CountOne: even the 64-bit distances must be covered in under
        // 1000 steps, so the step has to grow with the distance.
        EXPECT_LT(r.frames, 1000);
        // Every step moves toward the target and never past it.
        for (size_t i = 1; i < r.seen.size(); ++i) {
            const bool up = c.to >= c.from;
            EXPECT_TRUE(up ? r.seen[i] >= r.seen[i - 1] : r.seen[i] <= r.seen[i - 1]);
            EXPECT_TRUE(up ? r.seen[i] <= c.to : r.seen[i] >= c.to);
        }
    }
}

// No Step is called here: the write and the finish callback must both come from inside Start, and
// nothing may be left running afterwards.
TEST(FormationCountUpTest, AnEqualStartWritesTheTargetOnceAndEndsAtOnce) {
    CountUps ups;
    Lines seen;
    bool finished = false;
    ups.Start(
        4, 4, [&](int64_t v) { seen.push_back(std::to_string(v)); }, [&] { finished = true; });
    EXPECT_EQ(seen, (Lines{"4"}));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(ups.Running());
}

// The first count's finish callback calls Start on the same CountUps, so Start must cope with
// being entered from the callback it is about to replace, and the run it sets up must survive the
// return from that callback.
TEST(FormationCountUpTest, TwoValuesEndTogetherAndAFinishMayStartTheNextRun) {
    CountUps ups;
    std::vector<std::pair<int64_t, int64_t>> pairs;
    Lines order;
    const int64_t max = int64_t{9} << 33;
    ups.Start(
        0, 5, [&](int64_t v) { order.push_back("a" + std::to_string(v)); },
        [&] {
            ups.Start(
                1, max - 1, 3, max, 0.2f,
                [&](int64_t v, int64_t w) {
                    pairs.push_back({v, w});
                },
                [&] { order.push_back("done"); });
        });
    // One loop drives both runs: Running() has to be true again right after the first finish, or
    // the loop would stop with `pairs` holding no more than the opening write.
    for (int i = 0; i < 500 && ups.Running(); ++i) ups.Step();
    EXPECT_FALSE(ups.Running());
    ASSERT_FALSE(pairs.empty());
    // Both values have to arrive in the same last call, although their starts and distances
    // differ.
    EXPECT_EQ(pairs.back(), (std::pair<int64_t, int64_t>{max - 1, max}));
    EXPECT_EQ(order.back(), "done");
    // The start value is written before any movement, so "a0" comes first; "done" from the second
    // run comes last.
    EXPECT_EQ(order.front(), "a0");
}

// Stars restart after each five levels: level 5 has five, level 6 has one again and level 10 has
// five. Zero and negative levels have none.
TEST(FormationRowsTest, StarsPerTierAndBarShares) {
    for (auto [level, stars] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 0}, {1, 1}, {4, 4}, {5, 5}, {6, 1}, {10, 5}, {-3, 0}})
        EXPECT_EQ(FormationStars(level), stars) << level;
    struct Case {
        int64_t exp, max;
        float share;
    };
    // A share is held between 0 and 1: 9 of 4 gives 1 and -2 of 4 gives 0. A maximum of zero or
    // less counts as full, which also avoids the division. In the last row both numbers have zero
    // low halves, so 32-bit arithmetic would lose them.
    for (const auto& c : std::vector<Case>{{1, 4, 0.25f},
                                           {9, 4, 1.f},
                                           {-2, 4, 0.f},
                                           {3, 0, 1.f},
                                           {3, -5, 1.f},
                                           {int64_t{3} << 40, int64_t{4} << 40, 0.75f}})
        EXPECT_FLOAT_EQ(FormationShare(c.exp, c.max), c.share) << c.exp << " of " << c.max;
}

// ---- the page

// The editor's team item: name 1, fight 2 (shown for usable teams), addition 3, level 5.
class FakeTeam final : public QXRefBehaviour, public IMultiEmbattleTeam {
  public:
    int32_t id = 0;
    // Shared with the map given to InitLists, not copied. Null means no list: the sum is then 0
    // and Contains is false.
    std::shared_ptr<std::vector<int32_t>> generals;
    int32_t TeamId() const override { return id; }
    std::shared_ptr<std::vector<int32_t>> Generals() const override { return generals; }
    std::shared_ptr<OrderedMap<int32_t, int32_t>> Cells() const override { return nullptr; }
    int32_t GeneralSum() const override { return generals ? int32_t(generals->size()) : 0; }
    int64_t FightOp() const override { return 0; }
    bool Contains(int32_t g) const override {
        return generals && std::find(generals->begin(), generals->end(), g) != generals->end();
    }
    void OnSelection() override {}
};

// The "$ref" marks tie each element id to the child label of the same mark, which is how the
// opener's callbacks write texts by id. The "FakeTeam" component is found by its registered name,
// so the type has to be registered before the first instance is made.
constexpr const char* kTeamJson = R"({"name": "Team", "components": [
  {"type": "QXRefData", "fields": {"elements": [
    {"id": 1, "elementType": 200, "uObj": {"$ref": "@1"}},
    {"id": 2, "elementType": 200, "uObj": {"$ref": "@2"}},
    {"id": 3, "elementType": 200, "uObj": {"$ref": "@3"}},
    {"id": 5, "elementType": 200, "uObj": {"$ref": "@5"}}]}},
  {"type": "FakeTeam"}], "children": [
  {"name": "N", "id": "@1", "components": [{"type": "Label"}]},
  {"name": "F", "id": "@2", "components": [{"type": "Label"}]},
  {"name": "A", "id": "@3", "components": [{"type": "Label"}]},
  {"name": "L", "id": "@5", "components": [{"type": "Label"}]}]})";

// The editor as the army feature serves it, reduced to what an opener drives.
class FakeEditor final : public IMultiEmbattleEditor {
  public:
    MultiEmbattleCallbacks callbacks;
    std::vector<engine::Ref<FakeTeam>> teams;
    // The root objects of the team items, kept beside the components so that the destructor can
    // destroy them.
    std::vector<engine::Ref<engine::GameObject>> objects;
    int32_t selected = 0;
    std::string title;
    void SetCallbacks(MultiEmbattleCallbacks cb) override { callbacks = std::move(cb); }
    // Makes one item per given team, in map order. The id and the generals are set before
    // onInitEmbattle runs, because the opener fills the item's labels from them. SetCallbacks
    // therefore has to come before this call, or the labels stay blank.
    void InitLists(const OrderedMap<int32_t, TeamGenerals>& given, int32_t selectedId) override {
        static const auto tmpl = engine::Template::Parse(kTeamJson, "team");
        for (const auto& [id, generals] : given) {
            auto go = tmpl->Instantiate(nullptr);
            objects.push_back(go);
            auto team = go->GetComponent<FakeTeam>();
            team->id = id;
            team->generals = generals;
            teams.push_back(team);
            if (callbacks.onInitEmbattle) callbacks.onInitEmbattle(*team);
        }
        selected = selectedId;
    }
    void InitCells(const OrderedMap<int32_t, TeamCells>&, int32_t) override {}
    void SetTitle(const std::string& text) override { title = text; }
    bool IsLock() const override { return false; }
    void SetLock(bool) override {}
    void SetApplyGeneralType(int32_t) override {}
    void SetMaxTroopSum(int32_t) override {}
    const OrderedMap<int32_t, GeneralRecord>& ValidGenerals() override { return none_; }
    // The save button: every team the opener accepts, as the editor hands them back.
    void Save() {
        // Only accepted teams go out; in the dev world that is 1 and 2, not the locked 3. A team
        // without a list goes out with an empty one, so it is still part of the save.
        // onValidSaveEmbattle is called without a check and must have been set; an empty
        // std::function would throw.
        OrderedMap<int32_t, std::vector<int32_t>> out;
        for (auto& t : teams)
            if (callbacks.onValidSaveEmbattle(*t))
                out.insert_or_assign(t->id, t->generals ? *t->generals : std::vector<int32_t>{});
        if (callbacks.onSave) callbacks.onSave(out);
    }
    // The items were instantiated without a parent, so no parent's destruction takes them along.
    ~FakeEditor() override {
        for (auto& o : objects)
            if (o) engine::DestroyImmediate(engine::Ref<engine::Object>(o));
    }

  private:
    OrderedMap<int32_t, GeneralRecord> none_;
};

class FakeOpener final : public IMultiEmbattleEditorOpener {
  public:
    std::vector<int32_t> opened;
    // Replaced by each Open, so a reference to an earlier editor dangles after the next one.
    std::unique_ptr<FakeEditor> editor;
    // Calls onReady before returning. A test can therefore read the editor's teams, title and
    // selection right after the key press, with no frames in between.
    void Open(int32_t screenId, std::function<void(IMultiEmbattleEditor&)> onReady) override {
        opened.push_back(screenId);
        editor = std::make_unique<FakeEditor>();
        if (onReady) onReady(*editor);
    }
};

// Opens the real page over the dev world, with a general list and an editor opener of its own.
// Requests go through Serve, which has them answered and also logs them in `asked`; a test then
// compares that log with what the page shows.
class FormationPageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1509, kPage = 6803200;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        TestGeneralCard::Register();
        engine::ComponentTypes::RegisterOnce<FakeTeam>("FakeTeam");
        // The page, its two panels and the panel's float and icon templates have to be known to
        // the loader before the page asks for them.
        for (int32_t id : {kPage, ZhenfaView1::kSidePanel, ZhenfaView1::kAddPanel,
                           ZhenfaSubPanel::kFloatTemplate, ZhenfaSubPanel::kIconTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        auto list = std::make_shared<GeneralMgr::RecordList>();
        // The first two fights add up to 9300, the figure the editor test expects for team 1, and
        // the third is 0 to show a usable team without fight.
        for (auto [id, name, fight] : std::vector<std::tuple<int32_t, const char*, int64_t>>{
                 {1001, "Vanguard", 5200}, {1002, "Archer", 4100}, {1003, "Strategist", 0}}) {
            // The first id is kept apart from the general id, 7001 against 1001, so code that
            // mixes the two up finds no general.
            auto g = std::make_shared<msg::QX8_GeneralResponse>(id + 6000, id, name);
            g->set_General_fighting_capacity_long(fight);
            list->push_back(g);
        }
        GeneralMgr::Instance().Init(list);
        opener = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(opener);
    }
    // The service registry and the general list are singletons that outlive the test; without
    // these resets the next test would start with this one's opener and generals.
    void TearDown() override {
        QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(nullptr);
        GrowthPageFixture::TearDown();
        GeneralMgr::Instance().Init(std::make_shared<GeneralMgr::RecordList>());
    }
    // Serves the request the page sends on opening, so the cards exist on return and `asked`
    // already starts with "0:0". The result is empty when the page did not open, which is why
    // tests assert it first.
    engine::Ref<ZhenfaView1> Open() {
        auto page = OpenPage<ZhenfaView1>(kTab, kPage);
        if (page) Serve();
        return page;
    }
    // The formation requests as "kind:id" and a save's teams as "id=g,g;".
    void Asked(const std::vector<RequestWrapperPtr>& sent) {
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_FormationRequset>(rw->request)) {
                std::string line =
                    std::to_string(r->get_ReqType()) + ":" + std::to_string(r->get_Id());
                // Only a save carries the map, so other requests stay at "kind:id". Saving 1001
                // and 1002 for team 1 and nobody for team 2 gives "5:1 1=1001,1002,;2=;". A null
                // list prints like an empty one.
                if (const auto& map = r->get_GenrealMap()) {
                    line += " ";
                    for (const auto& [id, generals] : *map) {
                        line += std::to_string(id) + "=";
                        for (int32_t g : generals ? *generals : std::vector<int32_t>{})
                            line += std::to_string(g) + ",";
                        line += ";";
                    }
                }
                asked.push_back(line);
            }
    }
    void Serve() { Asked(GrowthPageFixture::Serve(World::kFormationRequest)); }
    using GrowthPageFixture::Serve;
    static std::string Text(IQXRefData& t, int32_t id) { return Ext::GetText(t, id); }
    // Each card: name, the level text shown, whether the bar shows, its stars' sprites.
    static Lines Cards(ZhenfaView1& page) {
        Lines out;
        for (auto& card : page.items) {
            auto& t = *card->RefData();
            // A locked card shows its text in a different element from the level, so the visible
            // one decides which is read.
            const bool locked = Ext::GetVisiable(t, ZhenfaItem::kLockedLevel);
            std::string stars;
            // The five star elements have consecutive ids. A sprite name gives "*" and none gives
            // ".", so the position of each star is compared too, not just the count.
            for (int32_t k = 0; k < 5; ++k)
                stars += Ext::GetSpriteName(t, ZhenfaItem::kFirstStar + k).empty() ? "." : "*";
            out.push_back(Text(t, ZhenfaItem::kName) + "|" +
                          Text(t, locked ? ZhenfaItem::kLockedLevel : ZhenfaItem::kLevel) + "|" +
                          (Ext::GetVisiable(t, ZhenfaItem::kBar) ? "bar" : "-") + "|" + stars);
        }
        return out;
    }
    // Presses the card and gives the panel six frames to load and fill its row. What comes back is
    // the page's current panel, not proof that the press worked: for a locked card it is whatever
    // was there before, an empty ref if no panel was opened yet.
    engine::Ref<ZhenfaSubPanel> Select(ZhenfaView1& page, size_t card) {
        page.items.at(card)->OnFunction();
        Frames(6);
        return page._zhenfaSubPanel;
    }
    // The row: general ids of the shown cards, then the shown empty slots' numbers as "e<n>".
    static Lines Row(ZhenfaSubPanel& panel) {
        Lines out;
        // The empty slots are pooled, so entries may be null or inactive after a refill and have
        // to be passed over. Generals and empty slots together make five places: two generals
        // leave e1 to e3.
        for (auto& icon : panel.ShownIcons()) out.push_back(std::to_string(icon->GeneralId()));
        for (auto& e : panel.emptyItems)
            if (e && e->gameObject().activeSelf()) out.push_back("e" + std::to_string(e->Index));
        return out;
    }
    std::shared_ptr<FakeOpener> opener;
    Lines asked;
};

TEST_F(FormationPageTest, ListsTheFormationsAsCardsAndKeepsTheFirstCurrent) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (Lines{"0:0"}));
    EXPECT_EQ(Cards(*page), (Lines{"Crane Wing|Lv.1|bar|.....", "Fish Scale|Lv.1|bar|.....",
                                   "Long Snake|Opens at level 30|-|....."}));
    ASSERT_EQ(page->currentItem, page->items.front());
    EXPECT_FALSE(page->_zhenfaSubPanel);
    EXPECT_EQ(page->attbutes, "Attack +20\nDefence +10");
    // A locked card is not selectable.
    EXPECT_FALSE(Select(*page, 2));
    EXPECT_EQ(page->currentItem, page->items.front());
    // A later list redraws in place and adds no card.
    page->ComponentLoadFinish("");
    Serve();
    EXPECT_EQ(page->items.size(), 3u);
}

TEST_F(FormationPageTest, TheSidePanelShowsTheFormationAndItsTeamRow) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Select(*page, 0);
    ASSERT_TRUE(panel);
    auto& t = *panel->RefData();
    auto& dict = ConstDict::Instance();
    EXPECT_EQ((Lines{Text(t, 107), Text(t, 99), Text(t, 98), Text(t, 104), Text(t, 100),
                     Text(t, 103), Text(t, 106), Text(t, 157), Text(t, 156)}),
              (Lines{"Crane Wing", "Level 1", "Attack bonus +5", "Attack of the team +10",
                     TryFormat(dict.Get(ZhenfaSubPanel::kAdd3Text), 0), "0/3",
                     "Strikes the flanks first.", "Star bonus 0%", "Stars 0"}));
    // Two of the five places are taken. The second formation has a single general, so its row
    // further down ends at e4.
    EXPECT_EQ(Row(*panel), (Lines{"1001", "1002", "e1", "e2", "e3"}));
    // Any icon or empty slot opens the editor.
    panel->ShownIcons().front()->GetComponent<TestGeneralCard>()->click(
        *panel->ShownIcons().front());
    panel->emptyItems.front()->OnFunction();
    EXPECT_EQ(opener->opened, (std::vector<int32_t>{68051, 68051}));
    // Another usable card refills the same panel: one general, four empty slots.
    EXPECT_EQ(Select(*page, 1), panel);
    Frames(4);
    EXPECT_EQ(Row(*panel), (Lines{"1003", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(Text(t, 107), "Fish Scale");
    // Its close plays the closing group, then hides it; a card pressed meanwhile keeps it open.
    panel->Hide();
    Frames(1);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "closing";
    Frames(10);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(Select(*page, 0), panel);
    panel->Hide();
    Frames(1);
    // The first close was over after 1 + 10 frames. Here 17 frames pass after Hide, 1 and then 6
    // in Select and 10 below, so a closing that was still pending would have hidden the panel by
    // the last check.
    EXPECT_EQ(Select(*page, 1), panel);
    Frames(10);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "the closing's end is called off";
}

TEST_F(FormationPageTest, ARefilledRowShowsTheGeneralsValuesNowOnTheSameIcon) {
    // The flag is static and shared by all test cards. Resetting it in a destructor also covers
    // the early return of a failed ASSERT, which would otherwise leave it set for the following
    // tests.
    struct AsTheRealCard {
        AsTheRealCard() { TestGeneralCard::keepsShownGeneral = true; }
        ~AsTheRealCard() { TestGeneralCard::keepsShownGeneral = false; }
    } asTheRealCard;
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Select(*page, 0);
    ASSERT_TRUE(panel);
    auto icon = panel->ShownIcons().front()->GetComponent<TestGeneralCard>();
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->GeneralId(), 1001);
    // Taken after the first fill, so the later check counts exactly one bind for the second
    // selection, however many the first needed.
    const int binds = icon->binds;
    // The same formation again fills the same pooled icon with the same general: it is bound
    // again, so the card draws the general's values of now.
    EXPECT_EQ(Select(*page, 0), panel);
    Frames(4);
    ASSERT_EQ(panel->ShownIcons().front()->GetComponent<TestGeneralCard>(), icon);
    EXPECT_EQ(icon->binds, binds + 1);
    EXPECT_EQ(icon->QXThriftData(), GeneralMgr::Instance().GetGeneralResponse(1001));
}

TEST_F(FormationPageTest, AnUpgradeCountsTheBonusesAndExperienceAndFloatsTheGains) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Select(*page, 0);
    ASSERT_TRUE(panel);
    auto& t = *panel->RefData();
    // The 90 frames let the animations of one training end before the next press, so the texts
    // read after the loop are end values and not a count under way.
    for (int i = 0; i < 3; ++i) {
        panel->OnFunction(101);
        Serve();
        Frames(90);
    }
    EXPECT_EQ(asked, (Lines{"0:0", "2:1", "2:1", "2:1"}));
    // Each training is paid for, including the one that completes the level.
    EXPECT_EQ(Money(), World::kStartMoney - int64_t{3} * World::kFormationCost);
    // The third training completed the level: a star, the bonuses counted up, experience 0/3.
    EXPECT_EQ((Lines{Text(t, 157), Text(t, 100), Text(t, 104), Text(t, 103), Text(t, 156)}),
              (Lines{"Star bonus 105%", TryFormat(ConstDict::Instance().Get(7114), 105),
                     "Attack of the team+20", "Experience 0/3", "Stars 1"}));
    // The formation started at level 1 with no star, so reaching level 2 fills the first star
    // element and leaves the second empty.
    EXPECT_EQ(Ext::GetSpriteName(t, 150), "40010001");
    EXPECT_EQ(Ext::GetSpriteName(t, 151), "") << "a star beyond the level shows none";
    // The card in the list has to follow the answer as well, both in its text and in the record it
    // holds.
    EXPECT_EQ(Text(*page->items.front()->RefData(), ZhenfaItem::kLevel), "Lv.2");
    EXPECT_EQ(page->items.front()->Response->get_Level(), 2);
}

TEST_F(FormationPageTest, FightGainsFloatOverTheShownIconsInRowOrder) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Select(*page, 0);
    ASSERT_TRUE(panel && panel->source);
    // Works on deep copies, so the card's own record keeps its values while the panel is played
    // from a pair of states the server did not send.
    auto before = page->items.front()->Response->DeepCopy();
    auto after = before->DeepCopy();
    after->set_FightExp(2);
    Lines shown;
    // Gains match icons by position. With two icons, {25, 0, -3} floats "+25" and "0" and drops
    // the -3; a zero has no plus sign.
    for (const auto& gains : std::vector<std::vector<int64_t>>{{25, 0, -3}, {1}}) {
        panel->UpdateRightPanelData1(after, before, std::make_shared<std::vector<int64_t>>(gains));
        // The bar takes 0.3 s, the gains then rise for 0.8 s.
        Frames(15);
        Lines texts;
        auto floats = panel->RefData()->GetEngineElementTransform(ZhenfaSubPanel::kFloats);
        for (int i = 0; i < floats->childCount(); ++i)
            if (auto label =
                    floats->GetChild(i)->gameObject().GetComponentInChildren<widgets::Label>(true))
                texts.push_back(label->text());
        // The number of texts goes in front of each round, so a text that slips from one round to
        // the other shows up in the comparison.
        shown.push_back(std::to_string(texts.size()));
        for (auto& s : texts) shown.push_back(s);
        Frames(60);
        EXPECT_EQ(floats->childCount(), 0) << "a finished gain stays";
    }
    // Two icons: the third gain has no icon; then one gain for the first icon.
    EXPECT_EQ(shown, (Lines{"2", "+25", "0", "1", "+1"}));
}

TEST_F(FormationPageTest, TheDrillCountsThePageLevelAndSpeaks) {
    auto page = Open();
    ASSERT_TRUE(page);
    // The presses follow each other without waiting for the level's count-up; only the state after
    // the frames below counts.
    for (int i = 0; i < 3; ++i) {
        page->OnFunction(102);
        Serve();
    }
    Frames(120);
    EXPECT_EQ(asked, (Lines{"0:0", "3:1", "3:1", "3:1"}));
    auto& t = *page->RefData();
    EXPECT_EQ(Text(t, ZhenfaView1::kLevel), "2");
    // Any line of the list is accepted, since the test does not fix which one the card says.
    const auto lines = ConstDict::Instance().GetStringList(ZhenfaItem::kSpeechList);
    ASSERT_TRUE(lines && !lines->empty());
    const auto said = Text(*page->items.front()->RefData(), ZhenfaItem::kSpeech);
    EXPECT_NE(std::find(lines->begin(), lines->end(), said), lines->end()) << said;
    // The line pops in with the card's speech group, from its start each time.
    auto speech =
        page->items.front()->RefData()->GetEngineElement<widgets::Widget>(ZhenfaItem::kSpeech);
    ASSERT_TRUE(speech);
    EXPECT_FLOAT_EQ(speech->alpha(), 1.f);
    // The speech is already fully shown at this point, so a drop in alpha one frame later proves
    // that the group restarted.
    page->items.front()->Say();
    Frames(1);
    EXPECT_LT(speech->alpha(), 1.f) << "popping in again";
    Frames(30);
    EXPECT_FLOAT_EQ(speech->alpha(), 1.f);
}

TEST_F(FormationPageTest, TheEditorOpensOnEveryTeamAndSavesUnderTheCurrentFormation) {
    auto page = Open();
    ASSERT_TRUE(page);
    // Puts Fish Scale in the side panel but leaves the page's current formation at 1. The editor
    // therefore opens on team 1 with the title "Crane Wing", and the save below goes out as "5:1".
    ASSERT_TRUE(Select(*page, 1));
    page->OnFunction(103);
    ASSERT_EQ(opener->opened, (std::vector<int32_t>{68051}));
    auto& editor = *opener->editor;
    EXPECT_EQ(editor.selected, 1);
    EXPECT_EQ(editor.title, "Crane Wing");
    Lines teams;
    // Each line is id, name, fight, level text, addition and whether the opener would save the
    // team. Team 1 has 5200 + 4100 = 9300, team 2 has only the general with 0, and the locked team
    // 3 hides its fight and is refused.
    for (auto& team : editor.teams) {
        auto& t = *team->RefData();
        teams.push_back(std::to_string(team->id) + "|" + Text(t, 1) + "|" +
                        (Ext::GetVisiable(t, 2) ? Text(t, 2) : "-") + "|" + Text(t, 5) + "|" +
                        Text(t, 3) + "|" +
                        (editor.callbacks.onValidSaveEmbattle(*team) ? "y" : "n"));
    }
    EXPECT_EQ(teams, (Lines{"1|Crane Wing|9300|Lv.1|Attack|y", "2|Fish Scale|0|Lv.1|Defence|y",
                            "3|Long Snake|-|Opens at level 30|Defence|n"}));
    // General 4242 has no record and adds nothing, so 5200 is left. The call only redraws the
    // text: the team's own list is untouched, as the save still sends 1001 and 1002.
    editor.callbacks.onUpdateEmbattle(*editor.teams[0], {1001, 4242});
    EXPECT_EQ(Text(*editor.teams[0]->RefData(), 2), "5200");
    editor.callbacks.onSelectedEmbattle(*editor.teams[1]);
    EXPECT_EQ(editor.title, "Fish Scale");
    // Team 1 takes the strategist; the save goes under the page's current formation.
    editor.teams[0]->generals->push_back(1003);
    // Empties the team the strategist came from, so he is moved and not entered twice.
    editor.teams[1]->generals->clear();
    editor.Save();
    Serve();
    Frames(60);
    // The emptied team 2 is sent as "2=;" so that the server clears it, while the refused team 3
    // is left out.
    EXPECT_EQ(asked, (Lines{"0:0", "5:1 1=1001,1002,1003,;2=;"}));
    // The panel was on Fish Scale before the save; afterwards it shows formation 1 with three
    // generals and two empty slots.
    EXPECT_EQ(Row(*page->_zhenfaSubPanel), (Lines{"1001", "1002", "1003", "e1", "e2"}));
    EXPECT_EQ(Text(*page->_zhenfaSubPanel->RefData(), ZhenfaSubPanel::kExp), "Experience 0/3");
    EXPECT_EQ(page->items.at(1)->Response->get_BattleGeneralIdList()->size(), 0u);
}

TEST_F(FormationPageTest, AnEmptyListLeavesNoCardAndTheKeysSendNothing) {
    // Opens the page without the fixture's Open, which would have the dev world answer with its
    // three formations.
    auto page = OpenPage<ZhenfaView1>(kTab, kPage);
    ASSERT_TRUE(page);
    // Drops the request sent on opening, so that `asked` can only hold what the two keys send.
    Sent();
    msg::QX8_FormationAllResponse empty;
    empty.set_RespType(0);
    // The list is present but empty, which is a different case from a null one.
    empty.set_FormationList(std::make_shared<std::vector<FormationPtr>>());
    Answer(empty, World::kFormationResponse);
    EXPECT_TRUE(page->items.empty());
    EXPECT_FALSE(page->currentItem);
    page->OnFunction(102);
    page->OnFunction(103);
    // Collects anything the keys might have sent; without this call `asked` would be empty in any
    // case.
    Serve();
    EXPECT_EQ(asked, Lines{});
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(FormationPageTest, ServerPatternsThatDoNotFormatShowAsTextAndBarsStayWithinRange) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Select(*page, 0);
    ASSERT_TRUE(panel);
    auto& t = *panel->RefData();
    struct Case {
        const char *title, *starStr;
        int64_t exp, max;
        std::string add1, stars, count;
        float bar;
    };
    const int64_t big = int64_t{5} << 32;
    // The title is itself a pattern that takes the attribute name, so "{0}%" gives "Attack% +10",
    // and a pattern that cannot be formatted is shown as it stands. The count text keeps raw
    // numbers while the bar is clamped: "-4/8" has bar 0, "1/0" has bar 1, and the last row is
    // exactly half.
    for (const auto& c :
         std::vector<Case>{{"{3} broken {", "{1}{0", 1, 0, "{3} broken { +10", "{1}{0", "1/0", 1.f},
                           {"{0}", "{x}", -4, 8, "Attack +10", "{x}", "-4/8", 0.f},
                           {"{0}%", "%{0}", big, 2 * big, "Attack% +10", "%0",
                            std::to_string(big) + "/" + std::to_string(2 * big), 0.5f}}) {
        // Starts each case from a fresh copy, so no broken text carries over to the next case or
        // into the card's record.
        auto f = page->items.front()->Response->DeepCopy();
        f->set_Title(c.title);
        f->set_StarStr(c.starStr);
        f->set_FightExp(c.exp);
        f->set_MaxFightExp(c.max);
        EXPECT_NO_THROW(panel->FillRightPanelData(f, true));
        Frames(30);
        EXPECT_EQ((Lines{Text(t, 104), Text(t, 157), Text(t, 103)}),
                  (Lines{c.add1, c.stars, c.count}))
            << c.title;
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, ZhenfaSubPanel::kBar), c.bar) << c.title;
    }
    // A 64-bit experience change counts and ends on the exact value.
    auto before = page->items.front()->Response->DeepCopy();
    auto after = before->DeepCopy();
    before->set_FightExp(big - 9);
    before->set_MaxFightExp(big);
    after->set_FightExp(3 * big + 1);
    after->set_MaxFightExp(4 * big);
    panel->StartChangeAnimation(before, after);
    Frames(200);
    // The end is 64424509441 of 85899345920; cut to 32 bits it would read 1/0.
    EXPECT_EQ(Text(t, 103),
              "Experience " + std::to_string(3 * big + 1) + "/" + std::to_string(4 * big));
}

}  // namespace
}  // namespace qx::features::gear::test
