// The general screen's soldier-type page over the built content, hosted here as the general
// screen hosts it (loaded from its component and handed the general): the chain that lights,
// the interleaved grid and its guide ids, and the category dialogs driven by records 317.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/engine/BattleAreas.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "features/army/soldiers/SoliderTypePage.h"
#include "features/army/tests/ArmyFixture.h"
#include "framework/QXLoader.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralCategoryRequest.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXNewTagView.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx::features::army::test {
namespace {

using Ext = QXRefDataExtension;

using Page = QX8SoliderTypePage;
using Ask = std::tuple<int8_t, int32_t, int32_t, int32_t>;

// An effect at `level` of `max`.
EffectInfo Fx(int32_t category, int32_t id, int32_t level, int32_t max = 3, int32_t skill = 0) {
    // The skill argument fills only the icon field. A test that needs a pressable skill sets
    // Skill_id itself on the effects of the answer it feeds.
    auto e = std::make_shared<msg::QX8_GeneralCategoryEffectInfoResponse>();
    e->set_Category_id(category);
    e->set_Category_effect_id(id);
    e->set_Category_effect_name("Effect" + std::to_string(id));
    e->set_Level(level);
    e->set_Max_level(max);
    e->set_Skill_icon(skill);
    return e;
}

// Turns {level, max} pairs into one chain of category 1 with ids counted from 1: {{3, 3}, {0, 3}}
// becomes effect 1 at 3 of 3 and effect 2 not yet learned.
std::vector<EffectInfo> Chain(const std::vector<std::pair<int32_t, int32_t>>& levels) {
    std::vector<EffectInfo> chain;
    int32_t id = 1;
    for (auto [level, max] : levels) chain.push_back(Fx(1, id++, level, max));
    return chain;
}

// Takes a copy and sorts it, so the rule test compares which indices are lit without depending on
// the order in which ActiveChain returns them.
std::vector<size_t> Sorted(std::vector<size_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The lit values are zero-based positions in the chain, not effect ids. In {3,3},{1,3},{0,3} the
// second effect is learned but below its maximum, so the third stays dark and {0, 1} is expected.
// In {3,3},{3,3},{0,3},{0,3} the third opens behind a maximum, while the fourth follows an effect
// at level 0 and stays dark, giving {0, 1, 2}. When the whole chain is learned the first effect
// decides: {1,3},{2,3} lights index 0 alone.
TEST(SoldierTypeRules, TheChainLightsLearnedEffectsAndTheNextOnlyAfterAMaximum) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> levels;
        std::vector<size_t> lit;
    } cases[] = {
        {"empty chain", {}, {}},
        {"all learned, first below its maximum", {{1, 3}, {2, 3}}, {0}},
        {"all learned, first at its maximum", {{3, 3}, {3, 3}, {1, 3}}, {0, 1, 2}},
        {"nothing learned", {{0, 3}, {0, 3}}, {0}},
        {"next after one below its maximum", {{3, 3}, {1, 3}, {0, 3}}, {0, 1}},
        {"next after one at its maximum", {{3, 3}, {3, 3}, {0, 3}, {0, 3}}, {0, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(Sorted(ActiveChain(Chain(c.levels))), c.lit) << c.what;
}

// The categories expected here are the index of the chain, 0 or 1, not the category ids 1 and 2
// given to the effects. A guide is the one-based place in its own chain, and the second chain adds
// the length of the first. With 3+2 entries the second chain therefore gets 3+1 and 3+2, which
// interleaves to 1, 4, 2, 5, 3.
TEST(SoldierTypeRules, TheTwoChainsInterleaveAndCategoryOneGuidesContinueAfterCategoryZero) {
    struct Case {
        size_t first, second;
        std::vector<int32_t> categories, guides;
    } cases[] = {
        {3, 3, {0, 1, 0, 1, 0, 1}, {1, 4, 2, 5, 3, 6}},
        {3, 2, {0, 1, 0, 1, 0}, {1, 4, 2, 5, 3}},
        // A second chain longer than the first still keeps every entry, in order.
        {1, 3, {0, 1, 1, 1}, {1, 2, 3, 4}},
        {0, 2, {1, 1}, {1, 2}},
    };
    for (const auto& c : cases) {
        std::vector<EffectInfo> a, b;
        // Ids from 10 and from 20 only keep the two chains apart. The levels stay at 0 because
        // neither the order nor the guides are judged by them here.
        for (size_t k = 0; k < c.first; ++k) a.push_back(Fx(1, 10 + k, 0));
        for (size_t k = 0; k < c.second; ++k) b.push_back(Fx(2, 20 + k, 0));
        const auto entries = InterleaveEffects(a, b);
        std::vector<int32_t> categories, guides;
        for (const auto& e : entries) {
            categories.push_back(e.category);
            // The length of the first chain has to be passed in, since an entry of the second
            // chain cannot get its offset from its own place alone.
            guides.push_back(EffectGuideIndex(e, c.first));
        }
        EXPECT_EQ(categories, c.categories) << c.first << "+" << c.second;
        EXPECT_EQ(guides, c.guides) << c.first << "+" << c.second;
        // Calling back() on an empty vector is undefined, so this has to stop the test before the
        // next line.
        ASSERT_FALSE(entries.empty());
        EXPECT_TRUE(entries.back().last);
    }
}

// The held number is wrapped in red markup only when it is below the needed one. Equal numbers, 0
// of 0 included, stay plain.
TEST(SoldierTypeRules, HeldOfNeededAndSummaryElements) {
    EXPECT_EQ(HeldOfNeeded(3, 5), "[FF1111]3[-]/5");
    EXPECT_EQ(HeldOfNeeded(5, 5), "5/5");
    EXPECT_EQ(HeldOfNeeded(0, 0), "0/0");
    // Each row is an attribute, the element of its value and the element of its name. The summary
    // test relies on two of them: attribute 9 is read from elements 1 and 14, and the value of
    // attribute 13 from element 3.
    const std::tuple<int8_t, int32_t, int32_t> rows[] = {{4, 3, 16},  {9, 1, 14},  {10, 2, 15},
                                                         {11, 8, 20}, {12, 4, 17}, {14, 7, 18},
                                                         {15, 6, 19}, {18, 5, 21}, {13, 3, 0}};
    // The attribute is an int8_t, which a stream would print as a character, so it is widened to
    // int to be readable in a failure message.
    for (auto [attribute, value, name] : rows)
        EXPECT_EQ(QX8CategoryAttrsViewer::ElementsOf(attribute), std::make_pair(value, name))
            << int(attribute);
}

// The general screens' small skill tip as the soldier pages find it on the object they load: it
// remembers the skills it was shown.
class TestMiniSkillTip final : public QXRefBehaviour, public IMiniSkillTip {
  public:
    // The list belongs to one tip object, and that is how the tests tell a reused tip from a new
    // one: two presses on an open tip leave two names, while a freshly loaded tip starts again
    // with one.
    std::vector<std::string> shown;
    void SetSkillData(const msg::QX8_GeneralSkillResponse& skill) override {
        shown.push_back(skill.get_Skill_name().value_or(""));
    }
    // Destroys the whole game object and not just this component. The tests run a few frames
    // afterwards before they count the live tips again.
    void OnBack() override { engine::Destroy(engine::Ref<engine::Object>(&gameObject())); }
};

// Sets only the id and the name, which is enough for the tips. The summary needs a description and
// an activation flag, so its test builds its skills by hand.
std::shared_ptr<msg::QX8_GeneralSkillResponse> Skill(int32_t id, const std::string& name) {
    auto s = std::make_shared<msg::QX8_GeneralSkillResponse>();
    s->set_Skill_id(id);
    s->set_Skill_name(name);
    return s;
}

// Fixture for the page and its dialogs. A test loads the page, hands it the general, reads the
// requests this caused with Asks and answers them with Feed, using an answer built by Full, Levels
// or Changes. Because Asks empties the queue, where it is called decides which requests a later
// expectation sees. Hints raised meanwhile are gathered by hintEar.
class SoldierTypePageTest : public ArmyFixture {
  protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        // The tip's content template names its component by this string, so registering the test
        // class under it puts the recording tip in the page's hands. SetUp runs before every test,
        // hence the registration that happens only once.
        engine::ComponentTypes::RegisterOnce<TestMiniSkillTip>("OfficialMiniSkillTip");
        // These templates have to be in the loader before the page or a dialog asks for them.
        // Tests that reach further, to the soldier models or to the cost cells and the new tag,
        // add their own.
        for (int32_t id : {Page::ComponentId, CategorySwtichViewer::TemplateId,
                           QX8CategoryUpgradeViewer::TemplateId, QX8CategoryAttrsViewer::TemplateId,
                           IMiniSkillTip::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        // The generals are mirrored first because the next line looks one of them up. General 1 is
        // the second number in each expected request below.
        Mirror({{1}, {2}});
        general = GeneralMgr::Instance().GetGeneralResponse(1);
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
    }
    // The handler captures the fixture, so it is taken off the event before the fixture goes away.
    // The page is destroyed while the base fixture is still set up, and host is empty when a test
    // never loaded it.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        if (host) engine::Destroy(engine::Ref<engine::Object>(host));
        ArmyFixture::TearDown();
    }

    // The switch dialog opened from the page over both soldier types and left to run: its
    // template asks for the soldier models itself once it is open. None when it did not open.
    engine::Ref<CategorySwtichViewer> OpenSwitchDialog();
    // Loads the page through the loader as a template component. The callback keeps the object in
    // host, both to find the page on it and so that TearDown can destroy it. The frames give the
    // load and the component time to start. The result is an empty reference when nothing was
    // loaded, so callers assert on it first.
    engine::Ref<Page> Load() {
        QXLoader::Load<engine::GameObject>(
            Page::ComponentId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                [this](engine::Ref<engine::GameObject> go, bool) { host = go; }));
        Frames(3);
        return host ? host->GetComponent<Page>() : engine::Ref<Page>{};
    }
    // Drains the whole request queue and returns the category requests as request type, general,
    // category and effect. Requests of other kinds are taken off and dropped. Called without using
    // the result, it clears the queue so that the next call reports only what happened in between.
    static std::vector<Ask> Asks() {
        std::vector<Ask> out;
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_GeneralCategoryRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_General_id(), r->get_Category_id(),
                                 r->get_Category_effect_id());
        return out;
    }
    // Sends the answer through the frame helper and the response parser instead of calling the
    // page, so the page gets it the way it gets other dispatched responses. The assertion leaves
    // only this function, not the calling test. The frames let the page and its dialogs react
    // before the caller looks at them.
    static void Feed(const CategoryAll& r) {
        const auto decoded = feed::Frame({{Page::kResponse, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(3);
    }
    static std::shared_ptr<msg::QX8_GeneralCategoryResponse> Category(
        int32_t id, bool active, std::vector<EffectInfo> chain) {
        auto c = std::make_shared<msg::QX8_GeneralCategoryResponse>();
        c->set_Category_id(id);
        c->set_Category_name("Category" + std::to_string(id));
        c->set_State(static_cast<int8_t>(active ? 1 : 0));
        c->set_CategoryEffectInfoList(std::make_shared<std::vector<EffectInfo>>(std::move(chain)));
        return c;
    }
    // Both categories are always listed and activeCategory only sets which has state 1, so 0 makes
    // an answer with neither active. Category 1 has three effects, two of them at the maximum of
    // 3, and category 2 has two, the first at level 1. The unequal lengths make the interleaving
    // visible.
    static CategoryAll Full(int activeCategory) {
        CategoryAll r;
        r.set_RespType(Page::Full);
        auto list =
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralCategoryResponse>>>();
        list->push_back(
            Category(1, activeCategory == 1, {Fx(1, 11, 3), Fx(1, 12, 3), Fx(1, 13, 0)}));
        list->push_back(Category(2, activeCategory == 2, {Fx(2, 21, 1), Fx(2, 22, 0)}));
        r.set_CategoryList(list);
        return r;
    }
    // One level of an effect, costing gold (resource type 1) and an item (type 0), in that order
    // in the list. Its attribute 9 is worth ten times the id, so level 3 gives 30.
    static EffectLevel Level(int32_t id, int8_t state, int32_t goldNeeded, int32_t itemNeeded) {
        auto l = std::make_shared<msg::QX8_GeneralCategoryEffectResponse>();
        l->set_Category_effect_id(id);
        l->set_State(state);
        auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
        attrs->insert({9, 10 * id});
        l->set_AttributeMap(attrs);
        auto costs = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        auto gold = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        gold->set_Num(goldNeeded);
        costs->push_back(gold);
        auto item = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
        item->set_Num(itemNeeded);
        auto detail = std::make_shared<msg::QX8_ItemDetailResponse>(0, 5526, "Token", 1, 0, 0, 0, 0,
                                                                    "A token");
        item->set_ItemDetail(detail);
        costs->push_back(item);
        l->set_ListResponse(costs);
        return l;
    }
    // Builds the levels of one effect from their states, 1 for learned and 0 for not. Ids count
    // from 1 and the gold is 100 * id + 100, so {1, 1, 0, 0} gives levels 1 to 4 at 200, 300, 400
    // and 500 gold with five tokens each. The first state 0 is the level the dialog offers.
    static CategoryAll Levels(int8_t kind, const std::vector<int8_t>& states) {
        CategoryAll r;
        r.set_RespType(kind);
        auto list = std::make_shared<std::vector<EffectLevel>>();
        int32_t id = 1;
        for (int8_t s : states) {
            list->push_back(Level(id, s, 100 * id + 100, 5));
            ++id;
        }
        r.set_CategoryEffectList(list);
        return r;
    }
    // Answer for the switch dialog. Category ids start at 1 while names and currentSide start at
    // 0, so Side0 is category 1. The first side costs nothing and the others 300 gold, which lets
    // a test see both the free mark and a price.
    static CategoryAll Changes(int8_t kind, size_t count, int currentSide) {
        CategoryAll r;
        r.set_RespType(kind);
        auto list = std::make_shared<std::vector<CategoryChange>>();
        for (size_t k = 0; k < count; ++k) {
            auto c = std::make_shared<msg::QX8_GeneralCategoryChangeResponse>();
            c->set_Category_id(static_cast<int32_t>(k) + 1);
            c->set_Category_name("Side" + std::to_string(k));
            c->set_State(static_cast<int8_t>(static_cast<int>(k) == currentSide ? 1 : 0));
            auto costs =
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
            auto gold = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            gold->set_Num(k == 0 ? 0 : 300);
            costs->push_back(gold);
            c->set_ItemConditionList(costs);
            list->push_back(c);
        }
        r.set_CategoryChangeList(list);
        return r;
    }
    // Asks whether the element is active in the hierarchy, so one that is switched on under a
    // hidden parent counts as hidden, and so does one the reference data does not have.
    template <class B>
    static bool Shown(B& b, int32_t id) {
        auto t = b.RefData();
        auto go = t ? t->GetEngineElementSceneObject(id) : engine::Ref<engine::GameObject>{};
        return go && go->activeInHierarchy();
    }
    template <class B>
    static std::string LabelOf(B& b, int32_t id) {
        auto t = b.RefData();
        auto l = t ? t->template GetEngineElement<widgets::Label>(id, false) : nullptr;
        return l ? l->text() : std::string("<none>");
    }
    // Effect ids of the lit entries, sorted so that the expectations do not depend on the order of
    // ActiveItems.
    static std::vector<int32_t> LitIds(const Page& page) {
        std::vector<int32_t> ids;
        for (const auto& item : page.ActiveItems())
            ids.push_back(item->InfoData->get_Category_effect_id());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    engine::Ref<engine::GameObject> host;
    GeneralRecordPtr general;
    std::vector<std::shared_ptr<msg::UIHintItem>> hints;
    // The handler holds this token weakly, so it lives as long as the fixture. It has to be
    // declared before hintEar, since members are initialised in the order of their declaration.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // An event without input, or without a hint as its first parameter, is ignored, so
            // hints holds only real items.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint);
            return nullptr;
        }};
};

TEST_F(SoldierTypePageTest, ARefreshLightsTheActiveChainAndMarksTheSwitchButton) {
    auto page = Load();
    ASSERT_TRUE(page);
    // Empties the queue of whatever loading the page sent, so that the next check sees the
    // requests of SetGeneral alone.
    Asks();
    page->SetGeneral(general);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Full, 1, 0, 0}}));
    struct Case {
        int active;
        std::vector<int32_t> lit;
        const char* sprite;
        int32_t text;
    } cases[] = {
        // Category 1: effects 11, 12 at their maximum, so 13 (unlearned) opens too.
        {1, {11, 12, 13}, Page::ActiveSprite, Page::ActiveText},
        // Category 2: 21 below its maximum, so 22 stays grey.
        {2, {21}, Page::ActiveSprite, Page::ActiveText},
        {0, {}, Page::NoneSprite, Page::NoneText},
    };
    // One page is fed all three answers in turn, so each case also shows that the lighting of the
    // one before is cleared: 11, 12 and 13 give way to 21, and then to nothing.
    for (const auto& c : cases) {
        Feed(Full(c.active));
        EXPECT_EQ(LitIds(*page), c.lit) << c.active;
        auto t = page->RefData();
        EXPECT_EQ(Ext::GetSpriteName(*t, Page::kSwitchButton), c.sprite) << c.active;
        EXPECT_EQ(LabelOf(*page, Page::kSwitchLabel), ConstDict::Instance().Get(c.text));
        EXPECT_EQ(Shown(*page, Page::kMarker), c.active != 0) << c.active;
        if (c.active != 0) {
            // The side of the marker tells the category: left of zero for category 1, not left of
            // it for category 2. With no active category the marker is hidden and its place is not
            // checked.
            EXPECT_EQ(Ext::GetPosition(*t, Page::kMarker).x < 0, c.active == 1) << c.active;
        }
    }
    // Five entries, interleaved, with their guide ids; the last of each chain has no link.
    ASSERT_EQ(page->soliderTypeItems.size(), 5u);
    std::vector<int32_t> ids, guides;
    for (const auto& item : page->soliderTypeItems) {
        ids.push_back(item->InfoData->get_Category_effect_id());
        // Taking the base off leaves the one-based guide. Category 1 has three entries, so the two
        // of category 2 get 4 and 5.
        guides.push_back(item->GuideId - SoliderTypeItem::FirstGuide);
        EXPECT_EQ(Shown(*item, SoliderTypeItem::kLink), !item->IfLast);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{11, 21, 12, 22, 13}));
    EXPECT_EQ(guides, (std::vector<int32_t>{1, 4, 2, 5, 3}));
    // The same general again asks again.
    page->SetGeneral(general);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Full, 1, 0, 0}}));
    // The flag is still off while the repeated request is waiting and goes on only with its
    // answer.
    EXPECT_FALSE(page->startAnimation);
    Feed(Full(1));
    EXPECT_TRUE(page->startAnimation);
}

// The scroll to the active entry keeps the chains inside the list's clip: the first answer's
// entries are laid out before the scroll reads their places.
TEST_F(SoldierTypePageTest, TheFirstRefreshScrollsTheChainsWithinTheList) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Feed(Full(1));
    // The scroll is given time to come to rest before the places are measured.
    Frames(60);
    auto scroll = page->RefData()->GetEngineElement<widgets::Panel>(Page::kPanel);
    ASSERT_TRUE(scroll);
    for (const auto& item : page->soliderTypeItems) {
        auto w = item->gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(w);
        const auto b = widgets::CalculateRelativeWidgetBounds(scroll->transform(), *w);
        // The offset is how far the panel would have to shift these bounds to bring them into its
        // clip. Close to zero on both axes, with one unit allowed for rounding, means that the
        // entry lies inside.
        const auto off = scroll->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
        EXPECT_NEAR(off.x, 0, 1) << item->InfoData->get_Category_effect_id();
        EXPECT_NEAR(off.y, 0, 1) << item->InfoData->get_Category_effect_id();
    }
}

TEST_F(SoldierTypePageTest, AnEffectOpensItsUpgradeDialogWhichUpgradesAndClosesWhenComplete) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Feed(Full(1));
    Asks();
    auto entry = page->soliderTypeItems[4];  // effect 13, lit
    ASSERT_TRUE(entry->IsActive);
    entry->OnFunction(SoliderTypeItem::UpgradeCode);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Effect, 1, 1, 13}}));
    // Levels 1 and 2 are learned, so level 3 is the next to buy. That gives the id 3 and the 100 *
    // 3 + 100 = 400 gold checked below, and none of the five tokens is held.
    Feed(Levels(Page::Effect, {1, 1, 0, 0}));
    auto dialog = page->upgradeTip;
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->CanUpdate);
    ASSERT_TRUE(dialog->UpgradeData);
    EXPECT_EQ(dialog->UpgradeData->get_Category_effect_id(), 3);
    EXPECT_TRUE(Shown(*dialog, QX8CategoryUpgradeViewer::kUpgrade));
    EXPECT_TRUE(Shown(*dialog, QX8CategoryUpgradeViewer::kOpen));
    EXPECT_FALSE(Shown(*dialog, QX8CategoryUpgradeViewer::kDone));
    EXPECT_EQ(LabelOf(*dialog, QX8CategoryUpgradeViewer::kCost), "400");
    EXPECT_EQ(LabelOf(*dialog, QX8CategoryUpgradeViewer::kHeld), HeldOfNeeded(0, 5));
    EXPECT_EQ(LabelOf(*dialog, QX8CategoryUpgradeViewer::kName), "Effect13");
    dialog->SendUpgrade();
    // The last number is now the id of the next level, 3, whereas the request that opened the
    // dialog carried the id of the effect, 13.
    EXPECT_EQ(Asks(), (std::vector<Ask>{{QX8CategoryUpgradeViewer::UpgradeRequest, 1, 1, 3}}));
    // One level left: the dialog is refreshed, not replaced.
    Feed(Levels(Page::Upgrade, {1, 1, 1, 0}));
    EXPECT_EQ(page->upgradeTip, dialog);
    EXPECT_EQ(dialog->UpgradeData->get_Category_effect_id(), 4);
    EXPECT_TRUE(hints.empty());
    // The last level learned: the hint, the dialog closes and the page asks again.
    Feed(Levels(Page::Upgrade, {1, 1, 1, 1}));
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(
        hints[0]->get_Message().value_or(""),
        SafeFormat(ConstDict::Instance().Get(QX8CategoryUpgradeViewer::DoneText), {"Effect13"}));
    EXPECT_EQ(hints[0]->get_ShowType(), 2);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Full, 1, 0, 0}}));
    // The page lets go of the dialog at once, but the object itself may still be closing. The
    // local reference turns empty only when the object is destroyed, hence the frames before the
    // last check.
    EXPECT_FALSE(page->upgradeTip);
    Frames(60);
    EXPECT_FALSE(dialog);
}

TEST_F(SoldierTypePageTest, ADialogOpenedWithEveryLevelLearnedShowsDoneWithoutAHint) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Feed(Full(1));
    page->soliderTypeItems[0]->OnFunction(SoliderTypeItem::UpgradeCode);
    // This is the answer to opening the dialog, not to an upgrade. The same fully learned levels
    // under Page::Upgrade would raise the hint and close the dialog, as the test above shows.
    Feed(Levels(Page::Effect, {1, 1, 1}));
    auto dialog = page->upgradeTip;
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->CanUpdate);
    EXPECT_TRUE(Shown(*dialog, QX8CategoryUpgradeViewer::kDone));
    EXPECT_FALSE(Shown(*dialog, QX8CategoryUpgradeViewer::kUpgrade));
    EXPECT_TRUE(hints.empty());
    // Clears the opening requests, so the empty result below speaks only for SendUpgrade, which
    // must send nothing when no level is left.
    Asks();
    dialog->SendUpgrade();
    EXPECT_TRUE(Asks().empty());
}

TEST_F(SoldierTypePageTest, TheSwitchDialogShowsBothSidesSwitchesAndClosesOnTheAnswer) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Feed(Full(1));
    Asks();
    // An opening with one category draws nothing and sends nothing.
    page->OnClickSwitchCategory();
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::OpenSwitch, 1, 0, 0}}));
    Feed(Changes(Page::OpenSwitch, 1, 0));
    ASSERT_TRUE(page->switchTip);
    EXPECT_TRUE(page->switchTip->mData.empty());
    Feed(Changes(Page::OpenSwitch, 2, 0));
    auto dialog = page->switchTip;
    ASSERT_EQ(dialog->mData.size(), 2u);
    const auto& s0 = CategorySwtichViewer::kSides[0];
    const auto& s1 = CategorySwtichViewer::kSides[1];
    EXPECT_EQ(LabelOf(*dialog, s0.name), "Side0");
    EXPECT_EQ(LabelOf(*dialog, s1.name), "Side1");
    EXPECT_TRUE(Shown(*dialog, s0.current));
    EXPECT_FALSE(Shown(*dialog, s0.button));
    EXPECT_TRUE(Shown(*dialog, s1.button));
    EXPECT_TRUE(Shown(*dialog, s0.free));
    EXPECT_FALSE(Shown(*dialog, s1.free));
    EXPECT_EQ(LabelOf(*dialog, s1.cost), "300");
    // The second side is category 2, and that id goes out in the request. The first side is the
    // current one and shows no button.
    dialog->OnSwitchCategory2();
    EXPECT_EQ(Asks(), (std::vector<Ask>{{CategorySwtichViewer::SwitchRequest, 1, 2, 0}}));
    Feed(Changes(Page::Switch, 2, 1));
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Full, 1, 0, 0}}));
    EXPECT_FALSE(dialog);
}

TEST_F(SoldierTypePageTest, SkillPressesShowTheirSkillInOneTipAtATime) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    auto full = Full(1);
    // Effect 11 gives skill 7; effect 12 names a skill the answer does not list.
    full.get_CategoryList()->at(0)->get_CategoryEffectInfoList()->at(0)->set_Skill_id(7);
    full.get_CategoryList()->at(0)->get_CategoryEffectInfoList()->at(1)->set_Skill_id(99);
    full.set_AllSkillList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>(
            std::vector{Skill(7, "Charge"), Skill(8, "Guard")}));
    Feed(full);
    // Looks the entry up by its effect each time it is needed and gives an empty reference when
    // there is none.
    auto itemOf = [&](int32_t effect) {
        for (const auto& item : page->soliderTypeItems)
            if (item && item->InfoData && item->InfoData->get_Category_effect_id() == effect)
                return item;
        return engine::Ref<SoliderTypeItem>();
    };
    auto tips = [] { return engine::FindObjectsOfType<TestMiniSkillTip>().size(); };
    // The page holds the tip by its interface, so it is cast back to the test class to read the
    // names. A missing tip yields a text that no expected list contains.
    auto shownOn = [](const engine::Ref<IMiniSkillTip>& tip) {
        auto* t = dynamic_cast<TestMiniSkillTip*>(tip.Get());
        return t ? t->shown : std::vector<std::string>{"<no tip>"};
    };
    ASSERT_TRUE(itemOf(11) && itemOf(12));
    itemOf(12)->OnFunction(SoliderTypeItem::SkillCode);
    Frames(3);
    EXPECT_EQ(tips(), 0u) << "a skill the answer does not list shows no tip";
    itemOf(11)->OnFunction(SoliderTypeItem::SkillCode);
    Frames(3);
    ASSERT_TRUE(page->skillTip);
    // A plain pointer, good only while this tip lives. Once the tap on the shade has closed it,
    // the test goes back to page->skillTip for the new one.
    auto* tipObject = dynamic_cast<TestMiniSkillTip*>(page->skillTip.Get());
    ASSERT_TRUE(tipObject);
    EXPECT_EQ(tipObject->transform().parent(),
              page->RefData()->GetEngineElementTransform(Page::kMount));
    // Its whole back takes the touches: a press on it reaches no row of the page under it.
    auto back = tipObject->gameObject().GetComponent<widgets::Sprite>();
    auto collider = tipObject->gameObject().GetComponent<widgets::BoxCollider>();
    ASSERT_TRUE(back && collider);
    EXPECT_EQ(collider->size.x, static_cast<float>(back->width()));
    EXPECT_EQ(collider->size.y, static_cast<float>(back->height()));
    // It stands on a shade over the whole stage: no row is pressed through it or beside it, and
    // a tap on the shade closes the tip.
    Frames(2);
    auto shade = tipObject->transform().Find("TipShade");
    ASSERT_TRUE(shade);
    const auto parts = layouttest::ShownParts(shade->gameObject());
    ASSERT_FALSE(parts.empty());
    EXPECT_TRUE(layouttest::CoversScreen(parts.front())) << parts.front().box.Text();
    // Tip and shade are drawn over every other panel of the screen, its close among them.
    auto own = tipObject->gameObject().GetComponent<widgets::Panel>();
    ASSERT_TRUE(own);
    // Searches from the root and includes inactive panels, so one that is hidden now but shown
    // later is held to the same order. The tip's own panels are left out of the comparison.
    for (const auto& panel :
         tipObject->transform().root()->gameObject().GetComponentsInChildren<widgets::Panel>(true))
        if (!panel->transform().IsChildOf(tipObject->transform())) {
            EXPECT_LT(panel->depth, own->depth) << panel->gameObject().name();
        }
    // A UI camera for the touches, as a screen brings.
    auto camera = engine::GameObject::Create("Camera");
    // The camera takes the tip's layer so that it serves the objects the touches are meant to
    // find.
    camera->set_layer(tipObject->gameObject().layer());
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<widgets::UICamera>();
    Frames(1);
    widgets::TouchResult onShade;
    for (const auto& item : page->soliderTypeItems) {
        auto row = item ? item->transform().Find("Trigger") : nullptr;
        if (!row) continue;
        // The touch is aimed at where the row's own trigger lies, the spot that would press the
        // row if nothing covered it.
        const auto at = row->position();
        const auto touch = widgets::SimulatedInput::At({at.x, at.y});
        EXPECT_TRUE(touch.receiver.Get() == &shade->gameObject() ||
                    touch.receiver.Get() == &tipObject->gameObject())
            << "a row's press reached " << (touch ? touch.receiver->name() : touch.blockedBy);
        // Keeps a touch that landed on the shade. A row under the tip itself would not do, because
        // the closing tap has to fall beside the tip.
        if (touch.receiver.Get() == &shade->gameObject()) onShade = touch;
    }
    ASSERT_TRUE(onShade) << "every row lies under the tip";
    itemOf(11)->OnFunction(SoliderTypeItem::SkillCode);
    Frames(3);
    EXPECT_EQ(tips(), 1u) << "the open tip shows the skill again";
    EXPECT_EQ(shownOn(page->skillTip), (std::vector<std::string>{"Charge", "Charge"}));
    // Once a tap beside it closed it, the next press loads a new one.
    widgets::SimulatedInput::SendClick(onShade);
    engine::Destroy(engine::Ref<engine::Object>(camera.Get()));
    Frames(3);
    EXPECT_EQ(tips(), 0u);
    itemOf(11)->OnFunction(SoliderTypeItem::SkillCode);
    Frames(3);
    // A single name shows that this is a new tip, since the old one already held two.
    EXPECT_EQ(shownOn(page->skillTip), (std::vector<std::string>{"Charge"}));
    dynamic_cast<TestMiniSkillTip*>(page->skillTip.Get())->OnBack();
    Frames(3);

    // The switch dialog's four icons: two skills of each category; a missing one shows nothing.
    auto changes = Changes(Page::OpenSwitch, 2, 0);
    changes.get_CategoryChangeList()->at(0)->set_SkillList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>(
            std::vector{Skill(1, "A0"), Skill(2, "A1")}));
    changes.get_CategoryChangeList()->at(1)->set_SkillList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>(
            std::vector{Skill(3, "B0")}));
    page->OnClickSwitchCategory();
    Feed(changes);
    auto dialog = page->switchTip;
    ASSERT_TRUE(dialog);
    // The icons count from 1, two for each category: 1 and 2 are A0 and A1, 3 is B0 and 4 is the
    // second skill that category 2 lacks. 0 and 5 lie outside the range. Of the five presses only
    // 3 and 2 show anything, which leaves B0 and then A1 in one tip.
    for (int32_t index : {3, 4, 0, 5, 2}) {
        dialog->OnShowSkill(index);
        Frames(3);
    }
    EXPECT_EQ(shownOn(dialog->skillTip), (std::vector<std::string>{"B0", "A1"}));
    EXPECT_EQ(tips(), 1u);
    dialog->OnBack();
    Frames(3);

    // The upgrade dialog's skill item: the skill of its levels.
    auto levels = Levels(Page::Effect, {1, 0});
    // The skill is put on the second level alone, the one not yet learned, and the dialog has to
    // find it there.
    levels.get_CategoryEffectList()->at(1)->set_Skill(Skill(9, "Volley"));
    itemOf(11)->OnFunction(SoliderTypeItem::UpgradeCode);
    Feed(levels);
    ASSERT_TRUE(page->upgradeTip);
    page->upgradeTip->ShowSkillTip();
    Frames(3);
    EXPECT_EQ(shownOn(page->upgradeTip->skillTip), (std::vector<std::string>{"Volley"}));
}

TEST_F(SoldierTypePageTest, TheUpgradeButtonWearsTheNewTagWhileEveryCostIsHeld) {
    // The cost cells and the new tag come from templates that the fixture does not add, and they
    // must be in the loader before the upgrade dialog opens.
    for (int32_t id :
         {ConsumableTemplateContrl::BarTemplate, ConsumableTemplateContrl::DefaultCellTemplate,
          QXNewTagView::DefaultTemplateId})
        loader->Add(id, uitest::ContentTemplate(id));
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Feed(Full(1));
    page->soliderTypeItems[4]->OnFunction(SoliderTypeItem::UpgradeCode);
    Feed(Levels(Page::Effect, {1, 0}));
    Frames(6);
    ASSERT_TRUE(page->upgradeTip);
    auto button = page->upgradeTip->RefData()->GetEngineElement<QXUIEventTrigger>(
        QX8CategoryUpgradeViewer::kUpgrade, false);
    ASSERT_TRUE(button);
    // No tag yet and a tag that is switched off both count as not badged.
    auto badged = [&] {
        auto tag = button->GetQXNewTagView();
        return tag && tag->gameObject().activeInHierarchy();
    };
    // The next level is 2, which asks for 300 gold and five tokens.
    EXPECT_FALSE(badged()) << "short of gold and tokens";
    // The next level costs nothing: every cost is held.
    auto free = Levels(Page::Upgrade, {1, 1, 0});
    // Index 2 is level 3, the first one not learned and so the one whose costs decide the badge.
    // At a cost of 0 even an empty purse holds enough.
    for (const auto& cost : *free.get_CategoryEffectList()->at(2)->get_ListResponse())
        cost->set_Num(0);
    Feed(free);
    Frames(6);
    EXPECT_TRUE(badged());
    // Level 4 is next and has its usual price again, 500 gold and five tokens, so the badge has to
    // go off on a dialog that already wore it.
    Feed(Levels(Page::Upgrade, {1, 1, 1, 0}));
    Frames(6);
    EXPECT_FALSE(badged());
}

TEST_F(SoldierTypePageTest, TheSummaryShowsTheCurrentCategoryTotalsAndSkills) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    auto full = Full(2);
    auto props = std::make_shared<OrderedMap<int8_t, int32_t>>();
    props->insert({9, 120});
    props->insert({13, 7});
    full.set_Total_property(props);
    page->ShowTotalAttrs();  // no record yet: nothing
    Frames(3);
    EXPECT_FALSE(page->attrsTip);
    auto skills = std::make_shared<std::vector<CategorySkill>>();
    // The active skill comes first and the inactive one second, so skills[1] below is the one
    // shown through the inactive text.
    for (bool active : {true, false}) {
        auto s = std::make_shared<msg::QX8_GeneralSkillResponse>();
        s->set_Desc(active ? "Strikes first" : "Holds the line");
        s->set_IsActivation(active);
        skills->push_back(s);
    }
    full.set_SkillList(skills);
    Feed(full);
    page->ShowTotalAttrs();
    Frames(3);
    auto dialog = page->attrsTip;
    ASSERT_TRUE(dialog);
    // Attribute 9 puts its total in element 1 and its name in element 14, as the element table
    // above has it.
    EXPECT_EQ(LabelOf(*dialog, 1), "120");
    EXPECT_EQ(LabelOf(*dialog, 14),
              *ConstDict::Instance().GetStringDictValue(QX8CategoryAttrsViewer::AttributeNames, 9));
    EXPECT_EQ(LabelOf(*dialog, 3), "7");
    EXPECT_EQ(
        LabelOf(*dialog, QX8CategoryAttrsViewer::kTitle),
        SafeFormat(ConstDict::Instance().Get(QX8CategoryAttrsViewer::TitleText), {"Category2"}));
    ASSERT_EQ(dialog->skills.size(), 2u);
    EXPECT_EQ(LabelOf(*dialog->skills[1], 11),
              SafeFormat(ConstDict::Instance().Get(QX8CategoryAttrsViewer::InactiveSkillText),
                         {"Holds the line"}));
}

// Gives an empty reference when the page did not load, the dialog did not open or it did not
// receive both sides, so a caller needs a single assertion. The frames at the end leave time for
// the soldier models to be asked for and placed.
engine::Ref<CategorySwtichViewer> SoldierTypePageTest::OpenSwitchDialog() {
    auto page = Load();
    if (!page) return {};
    page->SetGeneral(general);
    Feed(Full(1));
    page->OnClickSwitchCategory();
    Feed(Changes(Page::OpenSwitch, 2, 0));
    auto dialog = page->switchTip;
    if (!dialog || dialog->mData.size() != 2u) return {};
    Frames(30);
    return dialog;
}

// The soldier model of the general's type under each side, once: its own side's part shown,
// drawn in front, idling with that side's motion.
TEST_F(SoldierTypePageTest, TheSwitchDialogShowsTheSoldierModelOfEachSide) {
    battle::role::Register();
    // A minimal model for soldier type 1. Elements 31001 and 31002 point through @1 and @2 at the
    // two child parts, which are the parts the checks below fetch as kModelPart + k.
    loader->Add(CategorySwtichViewer::kSoldierRoleBase + 1, R"({"name": "Soldier", "components": [
        {"type": "QXRefData", "fields": {"elements": [
          {"id": 31001, "elementType": 200, "uObj": {"$ref": "@1"}},
          {"id": 31002, "elementType": 200, "uObj": {"$ref": "@2"}}]}},
        {"type": "QXFAIRole"}], "children": [
        {"name": "Part1", "id": "@1", "components": [{"type": "Renderer", "fields": {}}]},
        {"name": "Part2", "id": "@2", "components": [{"type": "Renderer", "fields": {}}]}]})");
    auto dialog = OpenSwitchDialog();
    ASSERT_TRUE(dialog);
    for (int32_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        auto mount =
            dialog->RefData()->GetEngineElementTransform(CategorySwtichViewer::kModelMount + side);
        ASSERT_TRUE(mount);
        // Exactly one child: the model was placed, and was not placed a second time.
        ASSERT_EQ(mount->childCount(), 1);
        auto& model = mount->GetChild(0)->gameObject();
        auto parts = model.GetComponent<QXRefData>();
        ASSERT_TRUE(parts);
        // Both mounts hold a model with both parts, and only the part with the number of the side
        // is switched on: part 0 under side 0, part 1 under side 1.
        for (int32_t k = 0; k < 2; ++k)
            EXPECT_EQ(parts->GetEngineElementTransform(CategorySwtichViewer::kModelPart + k)
                          ->gameObject()
                          .activeSelf(),
                      k == side);
    }
}

// The dialog as the content makes it shows the soldier models by itself once it is open, from
// the content's own role model of the general's soldier type.
TEST_F(SoldierTypePageTest, TheContentDialogShowsTheSoldierModelsOnItsOwn) {
    battle::role::Register();
    const int32_t role = CategorySwtichViewer::kSoldierRoleBase + 1;
    // Same role id as in the test above, but built from the content's template, so the part
    // elements must be present in the content itself.
    loader->Add(role, uitest::ContentTemplate("role-" + std::to_string(role)));
    auto dialog = OpenSwitchDialog();
    ASSERT_TRUE(dialog);
    for (int32_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        auto mount =
            dialog->RefData()->GetEngineElementTransform(CategorySwtichViewer::kModelMount + side);
        ASSERT_TRUE(mount);
        ASSERT_EQ(mount->childCount(), 1);
        auto parts = mount->GetChild(0)->gameObject().GetComponent<QXRefData>();
        ASSERT_TRUE(parts);
        for (int32_t k = 0; k < 2; ++k) {
            auto& part = parts->GetEngineElementTransform(CategorySwtichViewer::kModelPart + k)
                             ->gameObject();
            EXPECT_EQ(part.activeSelf(), k == side);
            // The parts must carry a sprite here, which the handwritten model above, with its bare
            // renderers, does not ask for.
            EXPECT_TRUE(part.GetComponent<widgets::Sprite>());
        }
    }
}

}  // namespace
}  // namespace qx::features::army::test
