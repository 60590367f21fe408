// Action rows, the level-up notice row, delays, article copies and the speech bubble.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/QXServices.h"
#include "protocol/QX8_playerUpdateNotify.h"
#include "ui/framework/GotoSeams.h"
#include "ui/toolkit/QXActionItems.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "ui/toolkit/tests/QXRoleTestSupport.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using engine::Ref;
using toolkittest::ViewUnderTest;
namespace msg = com::tolvo::messages;

// Without a dot the whole text goes to label 2 and label 4 is empty. With dots, label 4 takes what
// precedes the first and label 2 the piece up to the next: "a.b.c" loses its "c", and "x..y"
// leaves label 2 empty.
TEST(ActionItemTest, DottedTextsSplitIntoTheTextBeforeTheDotAndTheNextPiece) {
    struct Case {
        const char *content, *before, *text;
    } cases[] = {
        {"Lv.5", "Lv", "5"}, {"a.b.c", "a", "b"}, {"plain", "", "plain"}, {".5", "", "5"},
        {"Lv.", "Lv", ""},   {"", "", ""},        {"x..y", "x", ""},
    };
    for (const auto& c : cases) {
        // A new view for each case, so an empty label is a result and not a leftover.
        ViewUnderTest<ActionItem> v;
        auto text = v.Label(2);
        auto before = v.Label(4);
        v.view().SetText(c.content);
        EXPECT_EQ(before->text(), c.before) << c.content;
        EXPECT_EQ(text->text(), c.text) << c.content;
    }
}

// A sprite can be given by number or by name; 3301 becomes the name "3301". RespondState()
// switches the row's collider, which decides whether it can be tapped.
TEST(ActionItemTest, SpriteColliderAndClick) {
    ViewUnderTest<ActionItem> v;
    auto icon = v.Sprite(1);
    auto box = v.Add<widgets::BoxCollider>(3);
    v.view().SetSprite(3301);
    EXPECT_EQ(icon->spriteName(), "3301");
    v.view().SetSprite(std::string("btn_go"));
    EXPECT_EQ(icon->spriteName(), "btn_go");
    v.view().RespondState(false);
    EXPECT_FALSE(box->enabled());
    v.view().RespondState(true);
    EXPECT_TRUE(box->enabled());

    v.view().OnFunction();  // no handler: nothing
    std::vector<Ref<ActionItem>> clicked;
    v.view().OnItemClick = [&](Ref<ActionItem> item) { clicked.push_back(item); };
    v.view().OnFunction();
    ASSERT_EQ(clicked.size(), 1u);
    // The handler receives the row itself, so one handler can serve several rows.
    EXPECT_EQ(clicked[0], v.ref());

    // Element 3 is a label here, so asking for a collider finds none and the call must change
    // nothing.
    ViewUnderTest<ActionItem> label3;
    auto notABox = label3.Label(3);
    label3.view().RespondState(false);
    EXPECT_TRUE(notABox->enabled()) << "element 3 of another kind is left alone";
}

// The screen stack goto lists open screens through.
struct OpenedScreens : IGotoSceneStack {
    std::vector<int32_t> loads;
    // Records the id and never runs the callback, so no screen has to exist for a goto to be
    // observed.
    void LoadAsync(int32_t id, std::function<void(IGotoScreen*)>) override { loads.push_back(id); }
    void LoadDialogHost(std::function<void(IDialogHost*)>) override {}
};

// Replaces the two services a notice row uses: the screen stack, to see where a tap leads, and the
// loader, to see which icon is asked for.
class ActionGotoItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXServices::Instance().Regist<IGotoSceneStack>(stack_);
        loader_ = std::make_shared<toolkittest::HeldLoader>();
        QXLoader::Loader() = loader_;
    }
    void TearDown() override { QXLoader::Loader().reset(); }
    // The target is the goto list as JSON, and the sid in it is the screen a tap should open.
    static std::shared_ptr<msg::QX8_playerUpdateNotify> Notice(const std::string& target) {
        auto d = std::make_shared<msg::QX8_playerUpdateNotify>();
        d->set_Icon(5120);
        d->set_Describe("Reach level 20");
        d->set_QuestTarget(target);
        return d;
    }
    std::shared_ptr<OpenedScreens> stack_ = std::make_shared<OpenedScreens>();
    std::shared_ptr<toolkittest::HeldLoader> loader_;
};

TEST_F(ActionGotoItemTest, InitShowsTheNoticeAndATapRunsItsGotoAfterTheHandler) {
    ViewUnderTest<ActionGotoItem> v;
    auto icon = v.Add<widgets::Texture>(1);
    auto text = v.Label(2);
    std::vector<std::string> order;
    v.view().OnClickItem = [&](Ref<ActionGotoItem> item) {
        EXPECT_EQ(item, v.ref());
        // Notes how many screens were open when the handler ran. The 0 expected below proves that
        // the handler comes before the goto.
        order.push_back("handler, screens opened " + std::to_string(stack_->loads.size()));
    };
    // A tap on an unbound row must not reach the handler either, although one is set.
    v.view().OnFunction();
    EXPECT_TRUE(order.empty()) << "no notice bound yet";
    EXPECT_TRUE(stack_->loads.empty());

    v.view().Init(Notice(R"({"Items":[{"sid":61020}]})"));
    EXPECT_EQ(text->text(), "Reach level 20");
    // The loader holds its requests, so the icon is checked by what was asked for: the notice's
    // id, the texture type, the priority and the texture that will receive it.
    ASSERT_EQ(loader_->requests.size(), 1u);
    EXPECT_EQ(loader_->requests[0].id, 5120);
    EXPECT_EQ(loader_->requests[0].type, QXLResType::TextureUIImage);
    EXPECT_EQ(loader_->requests[0].prority, 50);
    EXPECT_EQ(loader_->requests[0].user, Ref<engine::Object>(icon));

    v.view().OnFunction();
    EXPECT_EQ(order, (std::vector<std::string>{"handler, screens opened 0"}));
    EXPECT_EQ(stack_->loads, (std::vector<int32_t>{61020}));
}

// The handler binds the row to a notice for screen 400 in the middle of a tap. The tap must still
// open 300, so the row has to hold on to the tapped notice before it calls the handler.
TEST_F(ActionGotoItemTest, TheTappedNoticeRunsEvenWhenTheHandlerRebindsTheRow) {
    ViewUnderTest<ActionGotoItem> v;
    v.view().Init(Notice(R"({"Items":[{"sid":300}]})"));
    v.view().OnClickItem = [&](Ref<ActionGotoItem> item) {
        item->Init(Notice(R"({"Items":[{"sid":400}]})"));
    };
    v.view().OnFunction();
    EXPECT_EQ(stack_->loads, (std::vector<int32_t>{300}));
}

// The step is element 1 of the table: 0.25 times 3 gives 0.75, and a count of 0 gives no delay.
// The data is passed through to the callback unchanged.
TEST(AnimationGlueItemTest, DelayIsTheStepTimesTheCount) {
    ViewUnderTest<AnimationGlueItem> v;
    v.table().SetElement(1, 0.25f);
    std::vector<float> delays;
    Ref<engine::Transform> where;
    std::string data;
    AnimationGlueItem::OnDelay record = [&](float d, Ref<engine::Transform> t, const std::any& a) {
        delays.push_back(d);
        where = t;
        // The cast asks for exactly std::string, which is why the callers below wrap their
        // literals; a plain literal would make it throw.
        data = std::any_cast<std::string>(a);
    };
    v.view().CalculateDelay(3, std::string("row 3"), record);
    v.view().CalculateDelay(0, std::string("row 0"), record);
    EXPECT_EQ(delays, (std::vector<float>{0.75f, 0.0f}));
    EXPECT_EQ(where, Ref<engine::Transform>(&v.root().transform()));
    EXPECT_EQ(data, "row 0");
    // With no callback there is nobody to tell, and the call must simply return.
    v.view().CalculateDelay(3, {}, nullptr);
    EXPECT_EQ(delays.size(), 2u);
}

// Element 1 is the template and element 10 the parent for the copies. The copies carry the
// template's text but are objects of their own.
TEST(ArticleSurfaceTest, ArticlesAreCopiesOfTheTemplateUnderTheParent) {
    ViewUnderTest<ArticleSurface> v;
    auto article = v.Label(1);
    article->set_text("article");
    auto parent = v.Object(10);
    auto first = v.view().LoadArticle<widgets::Label>();
    auto second = v.view().LoadArticle<widgets::Label>();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, article);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->text(), "article");
    EXPECT_EQ(first->transform().parent(), &parent->transform());
    // Just the two copies: the template itself is not moved under the parent.
    EXPECT_EQ(parent->transform().childCount(), 2);

    ViewUnderTest<ArticleSurface> empty;
    EXPECT_FALSE(empty.view().LoadArticle<widgets::Label>()) << "no article template";
}

TEST(BubbleUICtrlTest, IconsAndTheLoopingAnimation) {
    ViewUnderTest<BubbleUICtrl> v;
    auto icon = v.Sprite(10);
    auto background = v.Sprite(11);
    v.view().SetIcon(901);
    // Called without an argument, it sets the sprite named "0".
    v.view().SetIconBg();
    EXPECT_EQ(icon->spriteName(), "901");
    EXPECT_EQ(background->spriteName(), "0");

    // The number given to EnableAnimation() is an element id, so the tween group is put on the
    // object registered under 5.
    auto holder = v.Object(5);
    auto group = holder->AddComponent<nTweenGroup>();
    nTweener step;
    step.groupId = 1;
    step.nStyle = nTweenStyle::Delay;
    step.target = holder;
    // One delay step of a second is enough to tell a running group from a finished one.
    step.tweener.duration = 1;
    group->tweens.push_back(step);
    // The scale is global and stays 0 until the last line of the test, so all the frames below run
    // with scaled time stopped.
    engine::Time::set_timeScale(0);  // the bubble runs on unscaled time
    v.view().EnableAnimation(5);
    EXPECT_TRUE(group->IsPlaying());
    EXPECT_TRUE(group->_IgnoreTimeScale);
    EXPECT_EQ(group->_Speed, 1);
    // Eight steps of 0.25 make two seconds, twice the length of the group, so it is past its end
    // if unscaled time counts.
    for (int i = 0; i < 8; ++i) engine::Loop::Step(0.25f);
    EXPECT_TRUE(group->mFinished) << "unscaled frames ran it to its end";
    // The group is finished at this point, so playing again means it was reset and not merely
    // resumed.
    v.view().EnableAnimation(5);
    EXPECT_TRUE(group->IsPlaying()) << "started again from its beginning";
    v.view().DisableAnimation(5);
    EXPECT_FALSE(group->IsPlaying());
    v.view().EnableAnimation(77);  // no group there: nothing

    // A looping bubble switched off and on again loops again.
    group->mMode = nTweenGroup::PlayMode::Loop;
    v.view().EnableAnimation(5);
    EXPECT_TRUE(group->IsPlaying());
    v.view().DisableAnimation(5);
    EXPECT_FALSE(group->IsPlaying());
    v.view().EnableAnimation(5);
    EXPECT_TRUE(group->IsPlaying()) << "the loop runs again after being switched off";
    // Put back for the tests that follow, since other components may run on scaled time.
    engine::Time::set_timeScale(1);
}

}  // namespace
}  // namespace qx
