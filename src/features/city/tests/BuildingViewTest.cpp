/*
 * Drives the building pop-up of the city map, the region information screen and the peach tree's
 * panel, and checks their texts, visible elements and sent requests. The fixture opens one city
 * screen holding the player's sites 10001 and 10002 and the ally's site 20001; OpenView then puts
 * a record on a site and chooses an entry of its menu. A test runs its cases one after another on
 * that screen, so a case closes its view before the next opens. The tree tests wait for the
 * component inside such a view and feed it answers through the response parser.
 */
#include <cmath>
#include <tuple>

#include "features/city/map/DungeonCityBuildingView.h"
#include "features/city/tests/CityFixture.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_BuildFunctionRequest.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_DungeonInfoRequest.h"
#include "protocol/QX8_DungeonInfoResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::city::test {
namespace {

using Ext = QXRefDataExtension;
using Item = DungeonCityBuildingItem;
using BView = DungeonCityBuildingView;
using Tree = TreeBuildingComponent;
using ResList = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
using Ask = std::tuple<int8_t, int32_t, int32_t, int32_t>;

// Keeps the order of the amounts, which the cost grid check relies on. An empty input gives an
// empty list, not null; a case that wants the field unset passes nullptr instead.
std::shared_ptr<ResList> Resources(const std::vector<int32_t>& amounts) {
    auto list = std::make_shared<ResList>();
    for (int32_t n : amounts) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
        r->set_Num(n);
        list->push_back(r);
    }
    return list;
}

class BuildingViewTest : public CityFixture {
  protected:
    engine::Ref<View> city;
    // Reads the tree requests sent since the last reading. Tests read again later and expect an
    // empty result, so SentOf has to hand each request out once. The order is request type,
    // region, building id, building type.
    static std::vector<Ask> TreeAsks() {
        std::vector<Ask> out;
        for (const auto& r : SentOf<msg::QX8_BuildFunctionRequest>())
            out.emplace_back(r->get_ReqType(), r->get_Dungeon_id(), r->get_Build_id(),
                             r->get_Build_type());
        return out;
    }
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id : {BView::InfoSceneId, BView::UpgradeSceneId, Tree::TemplateId, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        city = Open();
        ASSERT_TRUE(city);
        city->SetQXThriftData(
            Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 5}), Build({kPlayer, 2, 1, 5})})},
                       {2, City(kAlly, {Build({kAlly, 1, 0, 5})})}}));
        Frames(4);
        Drain();
        // The upgrade cases measure a farm against this level: at 5 it is held back, at 4 it shows
        // its costs.
        city->MainCityLevel = 5;
    }
    static void Privilege(int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            static_cast<int16_t>(BView::kPrivilegeAttribute));
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(BView::kPrivilegeAttribute, r, true);
    }
    // The site at pos with the record, opened through its menu in the mode asked.
    engine::Ref<BView> OpenView(int32_t pos, const BuildPtr& record, bool upgrade) {
        auto item = city->BuildingAt(pos);
        if (!item) return {};
        item->SetQXThriftData(record);
        // What setting the record may have sent is dropped here, so a request read after OpenView
        // comes from the menu choice or the view it opened. The tree test expects exactly one.
        Drain();
        item->OnHandleMenu(upgrade ? Item::kUpgrade : Item::kInformation);
        const int32_t id = upgrade ? BView::UpgradeSceneId : BView::InfoSceneId;
        ::qx::testing::StepUntil([&] { return Stack().Contain(id); }, 30, scenetest::kFrame);
        Frames(3);
        return Stack().Get<BView>(id);
    }
    static std::string Text(const engine::Ref<BView>& v, int32_t id) {
        return Ext::GetText(*v->RefData(), id);
    }
    // False covers both an element the template lacks and one that is switched off. Only the
    // element's own flag is read, so a hidden parent does not make it false.
    static bool Shown(const engine::Ref<BView>& v, int32_t id) {
        auto t = v->RefData()->GetEngineElementTransform(id);
        return t && t->gameObject().activeSelf();
    }
};

TEST_F(BuildingViewTest, TheRecordFillsTitleLevelOutputAndOwner) {
    struct Case {
        const char* what;
        int32_t pos;
        BuildShape shape;
        std::shared_ptr<ResList> hour, max;
        std::string title, typeLevel, output;
        // 1 where the owner panel is shown, 0.001 where it is shrunk instead of switched off. The
        // loop also uses the value 1 to decide whether a user name is set and checked.
        float ownerScale;
    };
    // The output line depends on the lists present. 120 hourly and 900 at most give both halves;
    // the barracks, type 3, with only a maximum of 40 give "At most 40"; the farm, type 1, with
    // only a maximum gives an empty line. The last case is the player's own site at level 0 with
    // guard 55, and it shows the owner panel as the ally's building does.
    const std::vector<Case> cases = {
        {"own town hall",
         10001,
         {kPlayer, 1, 0, 5},
         nullptr,
         nullptr,
         "Town Hall of Three Rivers",
         "Town Hall Lv.5",
         "",
         0.001f},
        {"own farm with output",
         10002,
         {kPlayer, 2, 1, 3},
         Resources({120}),
         Resources({900}),
         "Farm",
         "Farm Lv.3",
         "120 an hour, at most 900",
         0.001f},
        {"farm without hourly output",
         10002,
         {kPlayer, 2, 1, 3},
         nullptr,
         Resources({900}),
         "Farm",
         "Farm Lv.3",
         "",
         0.001f},
        {"barracks",
         10002,
         {kPlayer, 2, 3, 2},
         nullptr,
         Resources({40}),
         "Barracks",
         "Barracks Lv.2",
         "At most 40",
         0.001f},
        {"ally's town hall",
         20001,
         {kAlly, 1, 0, 5},
         nullptr,
         nullptr,
         "Town Hall of Three Rivers",
         "Town Hall Lv.5",
         "",
         1.f},
        {"own guarded site",
         10002,
         {kPlayer, 2, 1, 0, -1, 0, 55},
         nullptr,
         nullptr,
         "Farm",
         "Farm Lv.0",
         "",
         1.f},
    };
    for (const auto& c : cases) {
        auto record = Build(c.shape);
        record->set_Desc(std::string("A place."));
        record->set_Image(1302);
        if (c.ownerScale == 1.f) record->set_User_name(std::string("[ff0000]Ally[-]"));
        if (c.hour) record->set_HourOutputList(c.hour);
        if (c.max) record->set_MaxOutputList(c.max);
        auto v = OpenView(c.pos, record, false);
        ASSERT_TRUE(v) << c.what;
        EXPECT_EQ(v->GetTitle(), c.title) << c.what;
        EXPECT_EQ(Text(v, BView::kTitle), c.title) << c.what;
        EXPECT_EQ(Text(v, BView::kTypeLevel), c.typeLevel) << c.what;
        EXPECT_EQ(Text(v, BView::kDesc), "A place.") << c.what;
        EXPECT_EQ(Text(v, BView::kOutput), c.output) << c.what;
        EXPECT_EQ(Ext::GetSpriteName(*v->RefData(), BView::kPicture), "1302") << c.what;
        EXPECT_FLOAT_EQ(Ext::GetScale(*v->RefData(), BView::kOwnerPanel).x, c.ownerScale) << c.what;
        if (c.ownerScale == 1.f) {
            EXPECT_EQ(Text(v, BView::kOwnerName), widgets::EscapeMarkup("[ff0000]Ally[-]"))
                << c.what << ": a name, not markup";
        }
        EXPECT_FALSE(Shown(v, BView::kCell)) << c.what;
        // The view has to leave the stack before the next case. OpenView waits until the scene id
        // is on the stack, and a view left there would end that wait at once.
        v->OnBack();
        Frames(3);
    }
}

TEST_F(BuildingViewTest, PrivilegeMarksAndTheSiteButtonFollowTheRecord) {
    struct Case {
        int32_t privilege, type;
        bool mark1, mark2;
    };
    // In these cases the first mark shows from privilege 1 on types 3 and 4, and the second shows
    // at privilege 2, on type 1 as well. So privilege 2 on a type 1 building gives the second mark
    // alone.
    for (const auto& c : std::vector<Case>{
             {0, 3, false, false}, {1, 3, true, false}, {2, 4, true, true}, {2, 1, false, true}}) {
        Privilege(c.privilege);
        auto v = OpenView(10002, Build({kPlayer, 2, c.type, 2}), false);
        ASSERT_TRUE(v);
        EXPECT_EQ(Shown(v, BView::kPrivilege1), c.mark1) << c.privilege << "/" << c.type;
        EXPECT_EQ(Shown(v, BView::kPrivilege2), c.mark2) << c.privilege << "/" << c.type;
        v->OnBack();
        Frames(3);
    }
    for (auto [guard, label] :
         {std::pair<int32_t, const char*>{0, "Build"}, {55, "Attack the guard"}}) {
        auto v = OpenView(10002, Build({kPlayer, 2, 1, 0, -1, 0, guard}), false);
        ASSERT_TRUE(v);
        auto t = v->RefData()->GetEngineElementTransform(BView::kSiteButton);
        ASSERT_TRUE(t && t->childCount() > 0);
        auto text = t->GetChild(0)->gameObject().GetComponent<widgets::Label>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), label);
        v->OnBack();
        Frames(3);
    }
}

// Opens a built and an unbuilt farm in both modes. Level 0 is what makes a site unbuilt: the
// upgrade form then offers the site button, while at level 3 it offers the upgrade and gold
// buttons together. In information mode none of the three shows.
TEST_F(BuildingViewTest, OnlyTheUpgradeFormOffersToBuildOrUpgrade) {
    struct Case {
        const char* what;
        bool upgrade;
        int32_t level;
        bool site, upgradeButtons;
    };
    for (const auto& c : std::vector<Case>{
             {"information on a built farm", false, 3, false, false},
             {"information on an unbuilt site", false, 0, false, false},
             {"upgrading a built farm", true, 3, false, true},
             {"the upgrade form of an unbuilt site", true, 0, true, false},
         }) {
        auto v = OpenView(10002, Build({kPlayer, 2, 1, c.level}), c.upgrade);
        ASSERT_TRUE(v) << c.what;
        EXPECT_EQ(Shown(v, BView::kSiteButton), c.site) << c.what;
        EXPECT_EQ(Shown(v, BView::kUpgradeButton), c.upgradeButtons) << c.what;
        EXPECT_EQ(Shown(v, BView::kGoldButton), c.upgradeButtons) << c.what;
        v->OnBack();
        Frames(3);
    }
}

TEST_F(BuildingViewTest, UpgradeModeShowsCostsOrTheMainBuildingsLevelFirst) {
    struct Case {
        const char* what;
        int32_t pos;
        BuildShape shape;
        bool lowPanel;
    };
    // The farm at 5 has caught up with the main building's level from SetUp, so the low panel asks
    // for town hall 5 + 1 = 6; the farm at 4 shows its costs. The town hall at 9 is past 5 too,
    // but it is not held back by its own level and shows its costs.
    for (const auto& c : std::vector<Case>{
             {"farm at the town hall's level", 10002, {kPlayer, 2, 1, 5, -1, 3600}, true},
             {"farm below it", 10002, {kPlayer, 2, 1, 4, -1, 3600}, false},
             {"the town hall itself", 10001, {kPlayer, 1, 0, 9, -1, 3600}, false},
         }) {
        auto record = Build(c.shape);
        record->set_UpgradeConditionList(Resources({10, 20, 30}));
        auto v = OpenView(c.pos, record, true);
        ASSERT_TRUE(v) << c.what;
        EXPECT_EQ(Shown(v, BView::kLowPanel), c.lowPanel) << c.what;
        EXPECT_EQ(Shown(v, BView::kCostPanel), !c.lowPanel) << c.what;
        if (c.lowPanel) {
            EXPECT_EQ(Text(v, BView::kLowTip2), "Needs town hall Lv.6") << c.what;
        } else {
            EXPECT_FALSE(Text(v, BView::kUpgradeTime).empty()) << c.what;
            auto grid = v->RefData()->GetEngineElementTransform(BView::kCostGrid);
            ASSERT_TRUE(grid);
            // Collects the amounts in child order. Inactive cells are passed over, and a child
            // without an ItemData6 or without a resource record adds nothing, so only cells on
            // show are compared.
            std::vector<int32_t> shown;
            for (int i = 0; i < grid->childCount(); ++i)
                if (auto cell = grid->GetChild(i)->gameObject().GetComponent<ItemData6>())
                    if (cell->gameObject().activeSelf())
                        if (auto res = cell->GetResponse<msg::QX8_ResourceResponse>())
                            shown.push_back(res->get_Num());
            EXPECT_EQ(shown, (std::vector<int32_t>{10, 20, 30})) << c.what;
        }
        v->OnBack();
        Frames(3);
    }
    // Without costs the panels stay as the template has them.
    auto v = OpenView(10002, Build({kPlayer, 2, 1, 5}), true);
    ASSERT_TRUE(v);
    // Level 5 brought up the low panel in the first case, so its absence here comes from the
    // missing costs and not from the level.
    EXPECT_FALSE(Shown(v, BView::kLowPanel));
    EXPECT_FALSE(Shown(v, BView::kCostPanel));
}

TEST_F(BuildingViewTest, ButtonsUpgradeThroughTheItemOrGoHomeAndAlwaysClose) {
    struct Case {
        int32_t key;
        std::vector<int32_t> kinds;
    };
    // Keys 1 and 2 send one request each, of kinds 7 and 14. Keys 3, 0 and 9 send none, yet the
    // view closes for all five.
    for (const auto& c : std::vector<Case>{{1, {7}}, {2, {14}}, {3, {}}, {0, {}}, {9, {}}}) {
        auto v = OpenView(10002, Build({kPlayer, 2, 1, 2}), true);
        ASSERT_TRUE(v);
        v->OnFunction(c.key);
        std::vector<int32_t> kinds;
        for (const auto& r : SentOf<msg::QX8_DungeonRequest>()) kinds.push_back(r->get_ReqType());
        EXPECT_EQ(kinds, c.kinds) << c.key;
        Frames(3);
        EXPECT_FALSE(Stack().Contain(BView::UpgradeSceneId)) << c.key;
    }
    // With the city screen gone the home key only closes the view.
    auto v = OpenView(10002, Build({kPlayer, 2, 1, 2}), false);
    ASSERT_TRUE(v);
    // The city screen goes while the building view is still open, so the key has no city to act
    // on. The ASSERT makes sure of that before the key is pressed.
    city->OnBack();
    Frames(3);
    ASSERT_FALSE(Stack().Contain(View::SceneId));
    v->OnFunction(BView::kMainCityKey);
    Frames(3);
    EXPECT_FALSE(Stack().Contain(BView::InfoSceneId));
    EXPECT_TRUE(SentOf<msg::QX8_DungeonRequest>().empty());
}

TEST_F(BuildingViewTest, TheRegionInformationScreenAsksAndShowsOnlyItsFirstKind) {
    loader->Add(DungeonCityInfoView::SceneId,
                uitest::ContentTemplate(DungeonCityInfoView::SceneId));
    city->OnFunction(103);
    ::qx::testing::StepUntil([&] { return Stack().Contain(DungeonCityInfoView::SceneId); }, 30,
                             scenetest::kFrame);
    Frames(2);
    auto info = Stack().Get<DungeonCityInfoView>(DungeonCityInfoView::SceneId);
    ASSERT_TRUE(info);
    auto asked = SentOf<msg::QX8_DungeonInfoRequest>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_ReqType(), 0);
    EXPECT_EQ(asked[0]->get_Dungeon_id(), kRegion);
    auto table = info->RefData();
    EXPECT_EQ(Ext::GetText(*table, DungeonCityInfoView::kTitle), "Three Rivers information");
    struct Case {
        int8_t kind;
        const char* ranking;
        std::string shown;
    };
    // The order counts: the kind 0 answer writes the ranking, and the kind 1 answer must leave
    // that text standing.
    for (const auto& c :
         std::vector<Case>{{0, "First: Mira", "First: Mira"}, {1, "Other kind", "First: Mira"}}) {
        msg::QX8_DungeonInfoResponse r(c.kind);
        r.set_AllyRankingInfoStr(std::string(c.ranking));
        r.set_ProduceAllInfoStr(std::string("Food 120"));
        const auto decoded = feed::Frame({{354, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        EXPECT_EQ(Ext::GetText(*table, DungeonCityInfoView::kRanking), c.shown) << int(c.kind);
        EXPECT_EQ(Ext::GetText(*table, DungeonCityInfoView::kProduce), "Food 120") << int(c.kind);
    }
    // The pop-up's own close leads back to the map.
    auto close = info->transform().Find("info-close");
    ASSERT_TRUE(close);
    // The click goes through simulated input at the object's path, not straight to a handler, so
    // something lying over the button fails the test and is named by blockedBy.
    const auto closed = widgets::SimulatedInput::Click(
        PathOf(engine::Ref<engine::GameObject>(&close->gameObject())));
    ASSERT_TRUE(closed) << closed.blockedBy;
    ::qx::testing::StepUntil([&] { return !Stack().Contain(DungeonCityInfoView::SceneId); }, 60,
                             scenetest::kFrame);
    EXPECT_FALSE(Stack().Contain(DungeonCityInfoView::SceneId));
}

// ---- the peach tree's panel

std::shared_ptr<msg::QX8_BuildFunctionResponse> TreeState(int8_t kind, int32_t shakes, int32_t exp,
                                                          int32_t maxExp) {
    // The ids name building 2 of the region, the site at 10002. The maximum is fixed at 3, so two
    // shakes read "2/3". Gold, output type and award stay unset until a test adds them.
    auto r = std::make_shared<msg::QX8_BuildFunctionResponse>(kind);
    r->set_Dungeon_id(kRegion);
    r->set_Build_id(2);
    r->set_Build_type(Item::kTree);
    r->set_Type(0);
    r->set_ShakeNum(shakes);
    r->set_MaxShakeNum(3);
    r->set_Peach_exp(exp);
    r->set_Max_peach_exp(maxExp);
    return r;
}

class TreePanelTest : public BuildingViewTest {
  protected:
    engine::Ref<BView> v;
    engine::Ref<Tree> tree;
    // The building id is the position without its city part: 10002 gives 2 and 20001 gives 1. The
    // component may come later than its view, so it gets a wait of its own. The ASSERT macros need
    // a void function, and a failed one leaves only this helper, not the test.
    void OpenTree(int32_t pos, int32_t owner) {
        v = OpenView(pos, Build({owner, pos % 10000, Item::kTree, 1}), false);
        ASSERT_TRUE(v);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(v->Tree()); }, 30,
                                 scenetest::kFrame);
        tree = v->Tree();
        ASSERT_TRUE(tree);
        Frames(2);
    }
    // Null stands for a missing button or one without a trigger, so a comparison with a real state
    // fails instead of reading through an empty reference.
    QXUITriggerState ShakeState() {
        auto t = tree->RefData()->GetEngineElementTransform(Tree::kShake);
        auto trigger =
            t ? t->gameObject().GetComponent<QXUIEventTrigger>() : engine::Ref<QXUIEventTrigger>{};
        return trigger ? trigger->State() : QXUITriggerState::Null;
    }
    std::string TreeText(int32_t id) { return Ext::GetText(*tree->RefData(), id); }
    // The answer the whole way: the registered views of its type, then its row.
    static void Parse(const thrift::Record& record) {
        const auto decoded = feed::Frame({{Tree::ResponseType, &record}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
};

TEST_F(TreePanelTest, TheOwnTreeAsksItsStateAndShowsGrowthShakesAndEffect) {
    OpenTree(10002, kPlayer);
    EXPECT_EQ(TreeAsks(), (std::vector<Ask>{{Tree::kAskState, kRegion, 2, Item::kTree}}));
    struct Case {
        const char* what;
        int32_t shakes, exp, maxExp;
        std::string shakeText, growthText;
        float bar;
        QXUITriggerState button;
        int32_t effect;
    };
    // The bar's share is growth over maximum: 40/100 gives 0.4 and 80/100 gives 0.8. With a
    // maximum of 0 the bar must stand at 0, with no division by zero, while the text still reads
    // "10/0". No shakes left disables the button but keeps it visible.
    for (const auto& c : std::vector<Case>{
             {"no shakes left", 0, 40, 100, "0/3", "40/100", 0.4f, QXUITriggerState::ShowButDisable,
              Tree::kEffectEmpty},
             {"two shakes", 2, 80, 100, "2/3", "80/100", 0.8f, QXUITriggerState::Normal,
              Tree::kEffectFull},
             {"no maximum", 1, 10, 0, "1/3", "10/0", 0.f, QXUITriggerState::Normal,
              Tree::kEffectFull},
         }) {
        auto state = TreeState(Tree::kState, c.shakes, c.exp, c.maxExp);
        state->set_GoldNum(25);
        // Taken before the answer arrives, since the check for a gradual move needs a bar with
        // more than 0.05 to travel, as from 0.4 to 0.8 between the first two cases.
        const float was = Ext::GetSliderValue(*tree->RefData(), Tree::kGrowthBar);
        Parse(*state);
        EXPECT_EQ(TreeText(Tree::kShakes), c.shakeText) << c.what;
        EXPECT_EQ(TreeText(Tree::kGrowth), c.growthText) << c.what;
        // The bar springs to the tree's share in 0.2 s.
        if (std::abs(was - c.bar) > 0.05f) {
            Frames(1);
            EXPECT_GT(std::abs(Ext::GetSliderValue(*tree->RefData(), Tree::kGrowthBar) - c.bar),
                      0.01f)
                << c.what << ": not there at once";
        }
        ::qx::testing::StepSeconds(0.3, scenetest::kFrame);
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(*tree->RefData(), Tree::kGrowthBar), c.bar) << c.what;
        EXPECT_EQ(ShakeState(), c.button) << c.what;
        EXPECT_EQ(tree->EffectId(), c.effect) << c.what;
        EXPECT_EQ(TreeText(Tree::kGold), "25") << c.what;
    }
    // Kinds other than the state and a shake's result change nothing.
    Parse(*TreeState(2, 3, 99, 100));
    EXPECT_EQ(TreeText(Tree::kGrowth), "10/0");
    // None of the state answers led to a new request, not even the one with no shakes left; a
    // shake's result does that, as the next test shows.
    EXPECT_TRUE(TreeAsks().empty());
}

TEST_F(TreePanelTest, ShakingSendsAndTheLastShakeAsksAgain) {
    OpenTree(10002, kPlayer);
    // Before the tree's state there is nothing to shake.
    Drain();
    tree->OnFunction(Tree::kShakeKey);
    EXPECT_TRUE(TreeAsks().empty());
    Parse(*TreeState(Tree::kState, 2, 10, 100));
    tree->OnFunction(Tree::kShakeKey);
    tree->OnFunction(7);
    EXPECT_EQ(TreeAsks(), (std::vector<Ask>{{Tree::kShakeTree, kRegion, 2, Item::kTree}}));
    // A result with one shake left updates the count and asks nothing. The result with 0 left
    // makes the panel ask again, disables the button and switches to the empty effect; it carries
    // no award, which the panel must accept.
    auto result = TreeState(Tree::kShakeResult, 1, 0, 0);
    auto award = std::make_shared<msg::QX8_AwardResponse>();
    award->set_ListResponse(Resources({5}));
    result->set_AwardResponse(award);
    Parse(*result);
    EXPECT_TRUE(TreeAsks().empty());
    EXPECT_EQ(TreeText(Tree::kShakes), "1/3");
    Parse(*TreeState(Tree::kShakeResult, 0, 0, 0));
    EXPECT_EQ(TreeAsks(), (std::vector<Ask>{{Tree::kAskAgain, kRegion, 2, Item::kTree}}));
    EXPECT_EQ(ShakeState(), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(tree->EffectId(), Tree::kEffectEmpty);
}

TEST_F(TreePanelTest, AnswersWithAnOutputTypeNameItInTheTitleOnce) {
    OpenTree(10002, kPlayer);
    // The same answer comes twice, and the second must not add another "(Food)" to a title that
    // already has one.
    for (int i = 0; i < 2; ++i) {
        auto state = TreeState(Tree::kState, 1, 1, 2);
        state->set_OutPutType(3);
        Parse(*state);
        EXPECT_EQ(Text(v, BView::kTitle), "Peach Tree (Food)") << i;
    }
}

TEST_F(TreePanelTest, AnotherPlayersTreeAsksNothingAndItsAnswersLeaveTheTitle) {
    OpenTree(20001, kAlly);
    EXPECT_TRUE(TreeAsks().empty());
    auto state = TreeState(Tree::kState, 1, 1, 2);
    state->set_OutPutType(3);
    Parse(*state);
    EXPECT_EQ(Text(v, BView::kTitle), "Peach Tree");
    // The panel goes with its view and takes its handler along.
    v->OnBack();
    Frames(3);
    // A shake result with nothing left makes the player's own panel ask again; once the view has
    // closed it must send nothing.
    Parse(*TreeState(Tree::kShakeResult, 0, 0, 0));
    EXPECT_TRUE(TreeAsks().empty());
}

}  // namespace
}  // namespace qx::features::city::test
