// The icon, feature, general, simple and store-rating guide screens opened as the game manager
// opens them, their templates from the content.
#include <memory>
#include <string>

#include "app/QXGameInfo.h"
#include "data/ConstDict.h"
#include "shell/tests/guidescreens/GuideScreenFixture.h"
#include "shell/tutorial/GuideViews.h"
#include "tables/ConstStringDict.h"
#include "utility/QXCiphers.h"
#include "utility/QXPrefs.h"
#include "widgets/Controls.h"

namespace qx {
namespace {

using namespace guidetest;
using namespace scenetest;
namespace msg = com::tolvo::messages;

// Each test opens a guide screen through the fixture, drives it with taps and stepped frames, and
// reads the outcome from the view's elements and from steps->handedOver, the ids of the steps that
// have ended. The screens take their sizes and formats from a constants dict that SetUp puts into
// the ConstDict singleton before a screen opens. Step builds the item that a screen is opened
// with, and the tests then fill in its icon or message. A step that can't be shown must still hand
// its id over, or the guide would stop there.
class GuideViewsTest : public PointerTest {
  protected:
    void SetUp() override {
        PointerTest::SetUp();
        auto dict = std::make_shared<msg::ConstStringDict>(std::string("1"));
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        // The feature card's progress text is made from this format: 3 of 5 comes out as "3/5".
        texts->insert_or_assign(GuideFeatureView::ProgressFormat, "{0}/{1}");
        dict->set_StrDicts(texts);
        auto lists = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
        // Only icon 1234 is listed as large. It takes the 120 by 80 of the large size list, and an
        // icon outside the list falls to the 60 by 60 below.
        lists->insert_or_assign(GuideIconView::LargeIconList,
                                std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1234}));
        lists->insert_or_assign(
            GuideIconView::LargeSizeList,
            std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{120, 80}));
        lists->insert_or_assign(GuideIconView::SizeList, std::make_shared<std::vector<int32_t>>(
                                                             std::vector<int32_t>{60, 60}));
        dict->set_I32LDicts(lists);
        ConstDict::Instance().data = dict;
    }
    void TearDown() override {
        // The singleton outlives the test, so the dict is taken out again and the next test
        // doesn't start with these constants.
        ConstDict::Instance().data = nullptr;
        PointerTest::TearDown();
    }
    // The default id 301 is the one most tests look for in handedOver; pass another where steps
    // must be told apart.
    static GuideItem Step(int32_t screen, int32_t guideId = 301) {
        GuideItem item;
        item.GuideId = guideId;
        item.TemplateId = screen;
        item.FunctionId = kFunction;
        return item;
    }
    // The slider's value is a fraction of the whole, so 3 of 5 reads as 0.6.
    float Bar(AbstractGuideScene& s) {
        return QXRefDataExtension::GetSliderValue(*s.RefData(), GuideFeatureView::kBar);
    }
};

TEST_F(GuideViewsTest, TheIconTakesItsSizeFromTheListsOfItsKind) {
    struct Case {
        int32_t icon;
        int w, h;
    };
    for (const Case& c : {Case{1234, 120, 80}, Case{55, 60, 60}}) {
        SCOPED_TRACE(c.icon);
        auto item = Step(kIcon);
        item.Icon = c.icon;
        // The mark %&^ is put in on purpose: the simple screen replaces it, while this one must
        // leave it untouched.
        item.message = "New: %&^";
        auto view = OpenGuide<GuideIconView>(kIcon, item);
        ASSERT_TRUE(view);
        Frames(2);
        EXPECT_EQ(QXRefDataExtension::GetWidth(*view->RefData(), GuideIconView::kIcon), c.w);
        EXPECT_EQ(QXRefDataExtension::GetHeight(*view->RefData(), GuideIconView::kIcon), c.h);
        EXPECT_EQ(Text(*view, GuideIconView::kText), "New: %&^")
            << "the icon's texts stand as they are";
        // Closed before the next round, so that the second icon is measured on a newly opened
        // screen.
        view->OnBack();
        Frames(2);
    }
}

TEST_F(GuideViewsTest, TheIconFliesOnlyOnceItsButtonIsRegistered) {
    auto item = Step(kIcon);
    item.Icon = 55;
    auto view = OpenGuide<GuideIconView>(kIcon, item);
    ASSERT_TRUE(view);
    Frames(2);
    // This tap lands on the screen, yet it must not start anything while no button is registered
    // as the target.
    ASSERT_TRUE(Tap("UIRoot/GuideIcon/Tap"));
    Frames(2);
    EXPECT_FALSE(view->mActived) << "no button, no flight";
    Button({500, 300, 0}, 100, 60);
    ASSERT_TRUE(Tap("UIRoot/GuideIcon/Tap"));
    EXPECT_TRUE(view->mActived);
    // Long enough for the whole flight of 0.4 s and the end of the step after it.
    testing::StepSeconds(0.6, kFrame);
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{301}) << "a visible button ends the step";
}

TEST_F(GuideViewsTest, AHiddenButtonGrowsIntoPlaceAfterTheFlight) {
    Button({500, 300, 0}, 100, 60);
    // Hidden before the tap, which sends the flight down its other path: the button has to appear
    // and grow before the step can end.
    button->gameObject().SetActive(false);
    auto item = Step(kIcon);
    item.Icon = 55;
    auto view = OpenGuide<GuideIconView>(kIcon, item);
    ASSERT_TRUE(view);
    Frames(2);
    ASSERT_TRUE(Tap("UIRoot/GuideIcon/Tap"));
    // Both checks come straight after the tap: the button is already switched on but shrunk to a
    // hundredth, so it doesn't show at full size while the icon is still flying.
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(button->transform().localScale(), (engine::Vector3{0.01f, 0.01f, 1}));
    // The flight (0.4 s), then twenty frames of growth.
    testing::StepUntil(
        [&] { return button->transform().parent()->gameObject().name() == "GuideIconHolder"; }, 40,
        kFrame);
    auto holder = button->transform().parent();
    // StepUntil also returns when its 40 frames run out, so the parent is checked again before the
    // holder's scale is read.
    ASSERT_EQ(holder->gameObject().name(), "GuideIconHolder");
    EXPECT_LT(holder->localScale().x, 1.0f);
    // Twenty frames of growth and two to spare, after which the holder must have given the button
    // back to its old parent at its old position.
    Frames(22);
    EXPECT_EQ(button->transform().parent()->gameObject().name(), "City") << "back in its place";
    EXPECT_EQ(button->transform().localPosition(), (engine::Vector3{500, 300, 0}));
    // Growing into place doesn't end the step by itself; the id is handed over only during the
    // time stepped next.
    EXPECT_TRUE(steps->handedOver.empty());
    testing::StepSeconds(0.6, kFrame);
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{301});
}

TEST_F(GuideViewsTest, TheFeatureBarGainsItsLastUnitAfterTheOpening) {
    struct Case {
        int progress;
        float start, end;
    };
    // The bar opens one unit short and then fills it: 3 of 5 goes from 2/5 = 0.4 to 0.6, and 1 of
    // 5 from 0 to 0.2.
    for (const Case& c : {Case{3, 0.4f, 0.6f}, Case{1, 0.0f, 0.2f}}) {
        SCOPED_TRACE(c.progress);
        auto item = Step(kFeature);
        item.message = R"({"title":"Arena","message":"Fight other lords","image":0,"progress":)" +
                       std::to_string(c.progress) + R"(,"maxValue":5})";
        auto view = OpenGuide<GuideFeatureView>(kFeature, item);
        ASSERT_TRUE(view);
        // Read before the 0.8 s are stepped. The bar still stands at its start while the text
        // already gives the full progress.
        EXPECT_NEAR(Bar(*view), c.start, 1e-4);
        EXPECT_EQ(Text(*view, GuideFeatureView::kTitle), "Arena");
        EXPECT_EQ(Text(*view, GuideFeatureView::kProgress), std::to_string(c.progress) + "/5");
        testing::StepSeconds(0.8, kFrame);
        EXPECT_NEAR(Bar(*view), c.end, 1e-4);
        view->OnBack();
        Frames(2);
    }
}

TEST_F(GuideViewsTest, StepsThatCannotBeShownFinishAtOnce) {
    struct Case {
        const char* what;
        int32_t screen;
        std::string message;
    };
    // The numbers lie just where narrowing would hide them: 3e9 is above 2147483647, and
    // 4294967297 is 2^32 + 1, which cut to 32 bits would pass as a plain 1.
    const std::vector<Case> cases = {
        {"a general the player does not own", kGeneral, ""},
        {"a feature card that is no record", kFeature, "not json"},
        {"a feature card without a positive maximum", kFeature, R"({"progress":1,"maxValue":0})"},
        {"a feature card whose maximum is past 32 bits", kFeature,
         R"({"progress":1,"maxValue":3e9})"},
        {"a feature card whose image is past 32 bits", kFeature,
         R"({"image":4294967297,"progress":1,"maxValue":5})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list grows with each ended step and every case uses id 301, so without clearing it
        // the second case would find two entries.
        steps->handedOver.clear();
        auto item = Step(c.screen);
        item.FunctionId = 10099;
        item.message = c.message;
        // Loaded directly, since no view is expected to come back: the step must end and leave
        // nothing on the stack.
        screens->LoadGuideScene(c.screen, item, nullptr);
        Frames(6);
        EXPECT_EQ(steps->handedOver, std::vector<int32_t>{301});
        EXPECT_FALSE(Stack().Get(c.screen));
    }
}

TEST_F(GuideViewsTest, TheSimpleScreenEncodesItsTexts) {
    auto item = Step(kSimple);
    item.message = "Rise, %&^!";
    item.ExtraMsg = "Your banner waits.";
    auto view = OpenGuide<GuideSimpleView>(kSimple, item);
    ASSERT_TRUE(view);
    // The mark %&^ gives way to the name, whose bracket comes out doubled, so that the label shows
    // "[b]" as text and doesn't take it for a bold tag.
    EXPECT_EQ(Text(*view, GuideSimpleView::kText), "Rise, Lord [[b]Ash!");
    EXPECT_EQ(Text(*view, GuideSimpleView::kSecondText), "Your banner waits.");
    ASSERT_TRUE(Tap("UIRoot/GuideSimple/Tap"));
    testing::StepSeconds(0.5, kFrame);
    EXPECT_EQ(steps->handedOver, std::vector<int32_t>{301});
}

TEST_F(GuideViewsTest, TheRatingPromptShowsUntilThePlayerGoesToTheStore) {
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    info->set_Lastest("1.0.1");
    // The flag is stored encrypted, so the test encrypts its JSON with the same key that
    // QXGameInfo uses.
    info->set_ExtraInfo(
        utility::Ciphers::DesEncrypt(R"({"enablePlayStoreReview": true})", QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
    // Stops here if the flag doesn't read back, since the cases below would then fail for a reason
    // that has nothing to do with the prompt.
    ASSERT_TRUE(QXGameInfo::EnablePlayStoreReview());
    // The preference must start as false, or the first case would already count as rated.
    utility::Prefs::SetBoolean(GuidePlayStoreGradeView::PP_GUIDE_PLAYSTORE_REVIEW_TAG, false);

    struct Case {
        const char* what;
        const char* button;  // none: the prompt must not show
        bool remembered;
    };
    // The order matters: each case starts from the preference the one before it left. Declining
    // leaves it false, so the second case can rate, and the third relies on that rating.
    const std::vector<Case> cases = {
        {"declining finishes the step without remembering", "Later", false},
        {"so the prompt shows again; rating is remembered", "Rate", true},
        {"after rating the step finishes at once", nullptr, true},
    };
    // Each case gets an id of its own, 401 to 403, so the id handed over can only come from the
    // step just loaded.
    int32_t guideId = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        steps->handedOver.clear();
        auto item = Step(kRating, ++guideId);
        screens->LoadGuideScene(kRating, item, nullptr);
        Frames(4);
        if (c.button) {
            auto view = Stack().Get(kRating);
            ASSERT_TRUE(view);
            auto tap = Tap(std::string("UIRoot/GuideStoreRating/Prompt/") + c.button);
            ASSERT_TRUE(tap) << tap.blockedBy;
            Frames(3);
        }
        EXPECT_EQ(steps->handedOver, std::vector<int32_t>{guideId});
        EXPECT_FALSE(Stack().Get(kRating));
        EXPECT_EQ(
            utility::Prefs::GetBoolean(GuidePlayStoreGradeView::PP_GUIDE_PLAYSTORE_REVIEW_TAG),
            c.remembered);
    }
    // The app info is static, so it is reset for the tests that follow.
    QXGameInfo::SetAppInfo(nullptr);
}

}  // namespace
}  // namespace qx
