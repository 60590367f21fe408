// The sub-view container and its contents from their content templates, queued through the dialog
// queue and mounted by the real dialog host over the real screen stack.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/ArtifactBuildInfo.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/SubView.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx {
namespace {

using namespace scenetest;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;

using uitest::ContentTemplate;

// A content that keeps what it was given.
class ArgsProbe : public QXRefBehaviour, public ISubViewContainerData {
  public:
    std::vector<std::any> got;
    // Counts the Init calls, so a content initialised twice while it is mounted is noticed.
    int inits = 0;
    void Init(const std::vector<std::any>& datas) override {
        got = datas;
        ++inits;
    }
};

// An ability row of the star-up panel: where it is, and how often it refreshed.
class AbilityRow : public engine::Behaviour, public IChildAbilityRow {
  public:
    int refreshed = 0;
    int32_t SkillIcon() const override { return 4711; }
    std::string SkillName() const override { return "Swift Strike"; }
    // The flight's destination: the test places the row's object and expects the icon to land
    // exactly there.
    engine::Vector3 WorldPosition() const override { return transform().position(); }
    void Refresh() override { ++refreshed; }
};

// The plain screen opened at the end of SetUp, so that the dialog host comes up over something.
// kProbeContent is answered with inline JSON; the three ids after it use their content templates.
constexpr int32_t kBelow = 500;
constexpr int32_t kProbeContent = 900;
constexpr int32_t kStarUp = 80005;
constexpr int32_t kIconFly = 80006;
constexpr int32_t kEvaluation = 6812002;

// Prepares the scene stack, the component types, the templates and the constants the contents
// read, then offers Content to open one and WaitClosed to see it gone. A test that opens several
// contents must wait for the close in between, or Content could find the view of the case before.
class SubViewTest : public SceneFixture {
  protected:
    void SetUp() override {
        // The base goes first: the rows and the loader filled below come from it.
        SceneFixture::SetUp();
        RegisterElementTable();
        RegisterTriggers();
        RegisterDialogComponents();
        RegisterTweens();
        RegisterSubViews();
        // The probe's JSON names its component by this string, so the type has to be registered
        // before that template is built.
        engine::ComponentTypes::Register<ArgsProbe>("ArgsProbe");
        RegistGotoServices();
        rows.push_back(MakeRow(
            {.id = DialogMgr::HostSceneId, .level = 90, .priority = DialogMgr::OpeningPriority}));
        rows.push_back(MakeRow({.id = kBelow, .priority = 50}));
        // Written after both rows are added and before the first Open, which needs them.
        WriteRows();
        loader->Add(DialogMgr::HostSceneId, ContentTemplate(DialogMgr::HostSceneId));
        loader->Add(kBelow, ScreenJson());
        for (int32_t id : {SubViewContainerTip::ComponentId, kStarUp, kIconFly, kEvaluation})
            loader->Add(id, ContentTemplate(id));
        loader->Add(kProbeContent, R"({"name": "Probe", "components": [{"type": "ArgsProbe"}]})");

        FixedVersions::Install();
        auto dict = std::make_shared<msg::ConstStringDict>(std::string("1"));
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        // The evaluation puts this text before each name in brackets, so "Fire" is listed as
        // "Godhead(Fire):".
        texts->insert_or_assign(EvaluationTip::kTitleText, "Godhead");
        dict->set_StrDicts(texts);
        auto starSprites = std::make_shared<OrderedMap<int32_t, int32_t>>();
        starSprites->insert_or_assign(1, 10);
        starSprites->insert_or_assign(2, 20);
        auto maps =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        maps->insert_or_assign(ChildStarUpLvDialog::kStarMap, starSprites);
        dict->set_I32DDicts(maps);
        // The contents read their texts and star sprites from this shared instance, so it is
        // filled before a test opens one.
        ConstDict::Instance().data = dict;
        Open(kBelow);
    }
    void TearDown() override {
        // The instance outlives the fixture; clearing it keeps these constants out of the tests
        // that follow.
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }

    // Opens the container and waits for its content's behaviour T.
    template <class T>
    engine::Ref<T> Content(int32_t templateId, std::vector<std::any> args) {
        // The template id selects the content and is not part of what the content receives: Init
        // sees args alone.
        SubViewContainerTip::Open(templateId, std::move(args));
        engine::Ref<T> content;
        // The container passes through the dialog queue and is mounted in later frames, so the
        // loop is stepped until T turns up. The wait is bounded: if T never appears the returned
        // reference is empty, which is why callers assert on it first.
        testing::StepUntil(
            [&] {
                auto host = Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
                // The host can be on the stack before it has mounted a dialog, so both are tested
                // in each step.
                if (host && host->dialogView)
                    content = host->dialogView->gameObject().template GetComponentInChildren<T>();
                return static_cast<bool>(content);
            },
            40, kFrame);
        return content;
    }
    bool WaitClosed() {
        // The host scene leaving the stack is the sign of a finished close; the click alone does
        // not prove it.
        return testing::StepUntil([] { return !Stack().Contain(DialogMgr::HostSceneId); }, 60,
                                  kFrame);
    }
    // Reads the five star elements as text, the sprite name plus " hidden" when the sprite's alpha
    // is 0. An empty star that cannot be seen thus reads "0 hidden" and a visible one "0".
    static std::vector<std::string> Stars(QXRefBehaviour& view) {
        std::vector<std::string> out;
        auto t = view.RefData();
        for (int id = 1; id <= 5; ++id) {
            std::string s = Ext::GetSpriteName(*t, id);
            auto sprite = t->GetEngineElement<widgets::Sprite>(id, false);
            if (sprite && sprite->alpha() == 0) s += " hidden";
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(SubViewTest, TheContentGetsTheArgumentsAfterTheTemplateId) {
    struct Case {
        std::vector<std::any> args;
        size_t count;
    };
    // An empty list has to reach Init too: the content is still initialised once, with nothing in
    // it. The second case mixes an int and a string to show that types and order survive.
    const std::vector<Case> cases = {{{}, 0}, {{std::any(7), std::any(std::string("x"))}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto probe = Content<ArgsProbe>(kProbeContent, c.args);
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->inits, 1);
        // Asserted rather than expected, because the casts below index into the list.
        ASSERT_EQ(probe->got.size(), c.count);
        if (c.count == 2) {
            EXPECT_EQ(std::any_cast<int>(probe->got[0]), 7);
            EXPECT_EQ(std::any_cast<std::string>(probe->got[1]), "x");
        }
        auto container = ContainerOf(*probe);
        ASSERT_TRUE(container);
        // The content must hang directly under the container's mount element, not merely somewhere
        // below the container.
        EXPECT_EQ(
            probe->transform().parent(),
            container->RefData()->GetEngineElementTransform(SubViewContainerTip::kMount).Get());
        ASSERT_TRUE(SimulatedInput::Click("#13"));
        // The next case opens the same container, so this one has to be gone first.
        ASSERT_TRUE(WaitClosed());
    }
}

// The old row, the tier's group, then the new row with the newest star popping.
TEST_F(SubViewTest, StarUpShowsTheOldRowThenTheNewOne) {
    struct Case {
        int32_t from, to;
        // The one group among 96 to 100 expected to play: 99 for the step from 4 to 5, 100 for the
        // steps that start a new row of five.
        int32_t group;
        std::vector<std::string> before, after;
        // The element id of the star gained last. With five stars to a row, level 5 lands on star
        // 5, while 6 and 11 wrap round to star 1.
        int pops;
    };
    const std::vector<Case> cases = {
        // The first tier's empty stars are hidden.
        {4, 5, 99, {"60", "60", "60", "60", "0 hidden"}, {"60", "60", "60", "60", "60"}, 5},
        {5, 6, 100, {"60", "60", "60", "60", "60"}, {"70", "60", "60", "60", "60"}, 1},
        {10, 11, 100, {"70", "70", "70", "70", "70"}, {"50", "70", "70", "70", "70"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // The new level comes first and the old one second, the reverse of the case's fields: {4,
        // 5} is passed as 5, 4.
        auto view = Content<ChildStarUpLvDialog>(kStarUp, {std::any(c.to), std::any(c.from)});
        ASSERT_TRUE(view);
        auto& t = *view->RefData();
        // Read before any further frame is stepped, while the tier's group is still playing; the
        // new row replaces this one when the group ends.
        EXPECT_EQ(Stars(*view), c.before);
        EXPECT_TRUE(Ext::IsPlayingAnimation(t, ChildStarUpLvDialog::kOpenGroup));
        // Checks the neighbours as well, so a second tier group started by mistake would fail.
        for (int g = 96; g <= 100; ++g) EXPECT_EQ(Ext::IsPlayingAnimation(t, g), g == c.group) << g;
        // The end of the group is what brings in the new row, so the stars are compared again only
        // after it.
        ASSERT_TRUE(
            testing::StepUntil([&] { return !Ext::IsPlayingAnimation(t, c.group); }, 60, kFrame));
        EXPECT_EQ(Stars(*view), c.after);
        for (int id = 1; id <= 5; ++id) {
            // The scale tween is found on the newest star alone; the four others must not have the
            // component at all.
            auto pop = t.GetEngineElementSceneObject(id)->GetComponent<widgets::TweenScale>();
            EXPECT_EQ(static_cast<bool>(pop), id == c.pops) << id;
        }
        auto pop = t.GetEngineElementSceneObject(c.pops)->GetComponent<widgets::TweenScale>();
        // Some frames may already have passed, so the value is only known to be above its end of
        // 1.
        EXPECT_GT(pop->value().x, 1.0f) << "starts from 1.5";
        // The tween disables itself when it is done, and the star must then rest at its normal
        // size.
        ASSERT_TRUE(testing::StepUntil([&] { return !pop->enabled(); }, 60, kFrame));
        EXPECT_FLOAT_EQ(pop->value().x, 1.0f);
        ASSERT_TRUE(SimulatedInput::Click("#13"));
        ASSERT_TRUE(WaitClosed());
    }
}

TEST_F(SubViewTest, StarUpWithOneArgumentDoesNothing) {
    // Both levels are needed. With one missing the view still mounts, but the stars keep the
    // template's "0" sprites and the opening group never starts.
    auto view = Content<ChildStarUpLvDialog>(kStarUp, {std::any(5)});
    ASSERT_TRUE(view);
    EXPECT_EQ(Stars(*view), std::vector<std::string>(5, "0"));
    EXPECT_FALSE(Ext::IsPlayingAnimation(*view->RefData(), ChildStarUpLvDialog::kOpenGroup));
}

TEST_F(SubViewTest, TheAbilityIconFliesOntoItsRowAndCloses) {
    auto rowObject = engine::GameObject::Create("AbilityRow");
    rowObject->transform().set_position(engine::Vector3(120, -80, 0));
    auto row = rowObject->AddComponent<AbilityRow>();
    // std::any gives a value back only as the exact type it holds, so the row is wrapped as a Ref
    // to the base Behaviour and not as a Ref to AbilityRow.
    auto view =
        Content<IconFlyPosTip>(kIconFly, {std::any(engine::Ref<engine::Behaviour>(row.Get()))});
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_EQ(t.GetEngineElement<widgets::Label>(IconFlyPosTip::kName, false)->text(),
              "Swift Strike");
    auto container = ContainerOf(*view);
    ASSERT_TRUE(container);
    EXPECT_FALSE(container->RefData()
                     ->GetEngineElementSceneObject(IconFlyPosTip::kContainerPart)
                     ->activeSelf());
    // Nothing to press over the flying icon: the container's close goes with its frame.
    for (const auto& button : container->GetComponentsInChildren<widgets::BoxCollider>())
        ADD_FAILURE() << "a button shows over the flight: " << button->gameObject().name();
    auto icon = t.GetEngineElementSceneObject(IconFlyPosTip::kIcon);
    auto name = t.GetEngineElementSceneObject(IconFlyPosTip::kName);
    ASSERT_TRUE(icon && name);
    // The name flies under its icon: it is not left behind, written across the icon's path.
    auto offset = [&] {
        const auto a = name->transform().position(), b = icon->transform().position();
        return engine::Vector3(a.x - b.x, a.y - b.y, 0);
    };
    // The distance between the two is compared, not their positions, because both move during the
    // flight.
    const auto start = offset();
    EXPECT_LT(start.y, 0.f) << "the name is under the icon";
    // A few frames put the icon under way without letting it arrive, so the row must not have
    // refreshed yet.
    for (int i = 0; i < 3; ++i) engine::Loop::Step(kFrame);
    EXPECT_NEAR(offset().x, start.x, 0.01);
    EXPECT_NEAR(offset().y, start.y, 0.01);
    EXPECT_EQ(row->refreshed, 0);
    ASSERT_TRUE(testing::StepUntil([&] { return row->refreshed > 0; }, 60, kFrame));
    // Arrival also closes the dialog, so the icon may already be destroyed when the refresh is
    // noticed. Its position is checked only while the reference is still alive.
    if (icon) {
        const auto at = icon->transform().position();
        EXPECT_NEAR(at.x, 120, 0.01);
        EXPECT_NEAR(at.y, -80, 0.01);
    }
    ASSERT_TRUE(WaitClosed());
    // Checked again after the close, because a second refresh could come from the closing itself.
    EXPECT_EQ(row->refreshed, 1);
    // The test created the row outside the dialog, so closing the dialog does not remove it.
    engine::Destroy(engine::Ref<engine::Object>(rowObject));
}

TEST_F(SubViewTest, AFlyWithoutARowDoesNothing) {
    // An int is no row reference, so there is no place to fly to.
    auto view = Content<IconFlyPosTip>(kIconFly, {std::any(3)});
    ASSERT_TRUE(view);
    // Enough frames for a flight to have begun. The dialog must still be open with its container
    // part visible, unlike in a real flight, which hides that part and closes by itself.
    Frames(30);
    EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId));
    EXPECT_TRUE(ContainerOf(*view)
                    ->RefData()
                    ->GetEngineElementSceneObject(IconFlyPosTip::kContainerPart)
                    ->activeSelf());
}

TEST_F(SubViewTest, TheEvaluationListsEveryEntryInMapOrder) {
    using Map = OrderedMap<std::string, std::shared_ptr<msg::ArtifactBuildInfo>>;
    auto map = std::make_shared<Map>();
    auto Info = [](const char* name, const char* level, int32_t exp, int32_t max) {
        auto i = std::make_shared<msg::ArtifactBuildInfo>();
        i->set_Name(name);
        i->set_LevelDesc(level);
        i->set_Exp(exp);
        i->set_ExpMax(max);
        return i;
    };
    // "war" goes in before "art", so insertion order and alphabetical order differ; Fire coming
    // first shows that the map's own order is kept.
    map->insert_or_assign("war", Info("Fire", "Lv 2", 30, 120));
    map->insert_or_assign("art", Info("Ice", "Lv 9", 5, 0));
    auto view = Content<EvaluationTip>(kEvaluation, {std::any(map)});
    ASSERT_TRUE(view);
    ASSERT_EQ(view->rows.size(), 2u);
    struct Row {
        std::string title, level;
        float bar;
    };
    // The bar is the experience over its maximum: 30 / 120 gives 0.25. A maximum of 0 gives an
    // empty bar instead of a division by zero, even with 5 experience.
    const Row expected[] = {{"Godhead(Fire):", "Lv 2", 0.25f}, {"Godhead(Ice):", "Lv 9", 0.0f}};
    for (size_t i = 0; i < 2; ++i) {
        auto& r = *view->rows[i];
        EXPECT_TRUE(r.gameObject().activeSelf());
        EXPECT_EQ(r.GetEngineElement<widgets::Label>(1, false)->text(), expected[i].title);
        EXPECT_EQ(r.GetEngineElement<widgets::Label>(2, false)->text(), expected[i].level);
        EXPECT_FLOAT_EQ(r.GetEngineElement<widgets::Slider>(3, false)->value(), expected[i].bar);
    }
    // This content is closed through "#20", where the probe and the star-up panel use "#13".
    ASSERT_TRUE(SimulatedInput::Click("#20"));
    ASSERT_TRUE(WaitClosed());
}

}  // namespace
}  // namespace qx
