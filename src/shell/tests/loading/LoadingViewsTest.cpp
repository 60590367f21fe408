/*
 * The overlay's views are fetched by element id from its reference table, fed a row or a fade call
 * directly, and then read back through their texts, boxes and callbacks. The views belong to the
 * one overlay that the fixture instantiates, so the loops blank texts or switch views off between
 * rounds. The layout tests compare world boxes with a stage centred on the origin, and the timing
 * tests count frames of 1/30 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/Camera.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/StateFakes.h"
#include "widgets/Sprite.h"
#include "widgets/UIRoot.h"

namespace qx::loadingtest {
namespace {

class LoadingViewsTest : public LoadingFixture {
  protected:
    // Looks the view up by its element id; the result is empty if the table has none of that type,
    // so tests assert it before use.
    template <class V>
    engine::Ref<V> View(int32_t element) {
        return Table().GetEngineElement<V>(element, false);
    }
    static std::string TextOf(LoadingView& view, int32_t id) {
        return Ext::GetText(*view.RefData(), id);
    }
};

TEST_F(LoadingViewsTest, TheChampionNoticeIsSplitIntoItsLines) {
    struct Case {
        std::string desc;
        std::vector<std::string> lines;  // elements 1, 2, 3
    };
    // Only the slash splits: "of the" keeps its space and stays on one line. A text without a
    // slash goes whole into the first line.
    const Case cases[] = {
        {"King/of the/hill", {"King", "of the", "hill"}},
        {"No parts here", {"No parts here", "", ""}},
    };
    auto view = View<LoadingChampionView>(103);
    ASSERT_TRUE(view);
    for (const auto& c : cases) {
        // Blanked before each case, or "of the" and "hill" could linger from the first case where
        // the second expects nothing.
        for (int32_t id : {1, 2, 3}) Ext::SetText(*view->RefData(), id, "");
        auto row = std::make_shared<msg::LoadingItem>(1, int8_t{3});
        row->set_Desc(c.desc);
        view->SetQXThriftData(row);
        for (int32_t id : {1, 2, 3})
            EXPECT_EQ(TextOf(*view, id), c.lines[id - 1]) << c.desc << " line " << id;
    }
}

TEST_F(LoadingViewsTest, TheBlackViewRotatesItsTipsEverySecondUntilItFades) {
    // The list is in place before the fade in, which is when the view begins to show tips.
    SetTexts(LoadingBlackView::kTipList, {"one", "two", "three"});
    auto view = View<LoadingBlackView>(104);
    ASSERT_TRUE(view);
    view->gameObject().SetActive(true);
    view->OnFadeIn(nullptr);
    // The first tip must stand as soon as the fade in is called, before any frame.
    std::vector<std::string> seen{TextOf(*view, LoadingBlackView::kTipText)};
    // Four seconds over three tips, so the list is seen to start again from its first.
    for (int i = 0; i < 4; ++i) {
        Seconds(1.0);
        seen.push_back(TextOf(*view, LoadingBlackView::kTipText));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three", "one", "two"}));
    view->OnFadeOut(nullptr);
    EXPECT_FALSE(view->isShowTips);
    // Two more seconds would have moved a running rotation from "two" by way of "three" to "one",
    // so an unchanged "two" proves that it stopped.
    Seconds(2.0);
    EXPECT_EQ(TextOf(*view, LoadingBlackView::kTipText), "two");
}

// The fixture's dict starts with no text lists, so the view finds no tips and must show an empty
// text.
TEST_F(LoadingViewsTest, TheBlackViewWithoutTipsShowsNone) {
    auto view = View<LoadingBlackView>(104);
    view->gameObject().SetActive(true);
    view->OnFadeIn(nullptr);
    EXPECT_FALSE(view->isShowTips);
    EXPECT_EQ(TextOf(*view, LoadingBlackView::kTipText), "");
}

TEST_F(LoadingViewsTest, AGeneralRowShowsTheGeneralOnlyWhenItIsKnown) {
    // Knows the general 10001 and nobody else; for any other id it returns no info, which is the
    // second case below.
    struct FakeGenerals final : public IUIGeneralState {
        bool IsGeneral(int32_t) override { return false; }
        int32_t GetAttributeI32(int32_t, int32_t) override { return 0; }
        std::optional<GeneralInfoItem> GetGeneralInfo(int32_t id) override {
            if (id != 10001) return std::nullopt;
            GeneralInfoItem g;
            g.GeneralId = id;
            g.generalName = "Aldric";
            g.desc = "Holds the wall";
            return g;
        }
        void Regist(IGeneralUpdateListener*, bool) override {}
        void Unregist(IGeneralUpdateListener*) override {}
    };
    QXServices::Instance().Regist<IUIGeneralState>(std::make_shared<FakeGenerals>());
    auto view = View<LoadingGeneralShow>(102);
    ASSERT_TRUE(view);
    for (int32_t general : {10001, 99999}) {
        // Cleared in each round, so that the name from the known general can't be taken for that
        // of the unknown one.
        Ext::SetText(*view->RefData(), LoadingGeneralShow::kName, "");
        Ext::SetText(*view->RefData(), LoadingGeneralShow::kDesc, "");
        auto row = std::make_shared<msg::LoadingItem>(3, int8_t{2});
        row->set_Image(51200364);
        // For this view the half image field carries the general's id, which is what the service
        // is asked for.
        row->set_HalfImage(general);
        view->SetQXThriftData(row);
        const bool known = general == 10001;
        EXPECT_EQ(TextOf(*view, LoadingGeneralShow::kName), known ? "Aldric" : "") << general;
        EXPECT_EQ(TextOf(*view, LoadingGeneralShow::kDesc), known ? "Holds the wall" : "")
            << general;
    }
}

// What a player sees while the overlay loads a fight: the general's picture, name and story
// whole on the stage rather than a picture stretched over it and cut at its left, and the tip
// under them in lines of the stage's width.
TEST_F(LoadingViewsTest, TheGeneralShowAndItsTipStayWholeOnTheStage) {
    auto view = View<LoadingGeneralShow>(102);
    ASSERT_TRUE(view);
    view->gameObject().SetActive(true);
    auto& t = *view->RefData();
    Ext::SetText(t, LoadingGeneralShow::kName, "Aldric Stoneward");
    Ext::SetText(t, LoadingGeneralShow::kDesc,
                 "A border captain who has never yielded a wall he was given to hold.");
    Frames(1);
    // Half sizes, because the stage is centred on the origin: a width of 1280 runs from -640 to
    // 640.
    const float w = widgets::UIRoot::activeWidth() / 2, h = widgets::UIRoot::activeHeight() / 2;
    const layouttest::Box stage{-w, -h, w, h};
    auto portrait = t.GetEngineElement<widgets::Texture>(LoadingGeneralShow::kPortrait);
    ASSERT_TRUE(portrait);
    // The rectangle is in the widget's own space, so its corners are turned into world positions
    // before they are compared with the stage.
    auto [lo, hi] = portrait->LocalRect();
    const auto picture = layouttest::WorldBox(*portrait, lo, hi);
    EXPECT_TRUE(picture.Inside(stage)) << picture.Text();
    for (int32_t id : {LoadingGeneralShow::kName, LoadingGeneralShow::kDesc}) {
        auto label = t.GetEngineElement<widgets::Label>(id);
        ASSERT_TRUE(label);
        const auto box = layouttest::TextBox(*label);
        EXPECT_TRUE(box.Inside(stage)) << id << " at " << box.Text();
        EXPECT_FALSE(box.Overlaps(picture)) << id << " at " << box.Text();
        // The first and the last line break are the same one, or there is none at all: the text
        // takes two lines at most. A third line would make the two positions differ.
        EXPECT_EQ(label->processedText().find('\n'), label->processedText().rfind('\n'))
            << id << " in a column of a word or two: " << label->processedText();
    }
    // The overlay's tip, as the fight's loading shows it.
    auto tip = Table().GetEngineElement<widgets::Label>(UILoadLevel::kTip, false);
    ASSERT_TRUE(tip);
    tip->set_text("Walls are only as strong as the captain who holds them.");
    Frames(1);
    auto [tipLo, tipHi] = tip->LocalRect();
    // The width is that of the label's rectangle, not of the words in it, so it holds for short
    // tips as well.
    EXPECT_GE(tipHi.x - tipLo.x, 600.0f) << "a tip's line runs across the stage";
    EXPECT_TRUE(layouttest::TextBox(*tip).Inside(stage)) << layouttest::TextBox(*tip).Text();
}

// The loading picture fills the whole stage at every width, in its own proportions: no black
// strips beside it on a screen wider than the design.
TEST_F(LoadingViewsTest, ThePictureCoversTheStageInItsOwnProportions) {
    // One size in the picture's own 16:9, one wider and one taller, so that covering the stage has
    // to stretch the picture by width once and by height once.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}, std::pair{1280, 960}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetResolution(w, h);
        Frames(1);
        for (int32_t viewId : {101, 102}) {
            auto view = View<LoadingView>(viewId);
            ASSERT_TRUE(view) << viewId;
            view->gameObject().SetActive(true);
            auto row = std::make_shared<msg::LoadingItem>(3, int8_t{2});
            row->set_Image(51200364);
            view->SetQXThriftData(row);
            Frames(1);
            auto picture =
                view->RefData()->GetEngineElement<widgets::Texture>(LoadingView::kPicture);
            ASSERT_TRUE(picture) << viewId;
            auto [lo, hi] = picture->LocalRect();
            const auto box = layouttest::WorldBox(*picture, lo, hi);
            const float sw = widgets::UIRoot::activeWidth() / 2;
            const float sh = widgets::UIRoot::activeHeight() / 2;
            // The other way round from the test before: here the stage must lie inside the
            // picture, which may run over its edges.
            EXPECT_TRUE((layouttest::Box{-sw, -sh, sw, sh}).Inside(box))
                << viewId << " " << box.Text();
            // Compares width / height with 1280 / 720 by cross-multiplying. At 1600 by 900 both
            // sides give 1152000, and the tolerance of 1280 allows the height to be off by one
            // unit.
            EXPECT_NEAR((box.x1 - box.x0) * 720, (box.y1 - box.y0) * 1280, 1280.0f) << viewId;
            // Switched off so that the next view is measured alone.
            view->gameObject().SetActive(false);
        }
    }
    // The resolution is global, so the design size is put back for later tests.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(LoadingViewsTest, FadesFinishAfterTheirAnimation) {
    struct Case {
        const char* name;
        int32_t element;
        int minFrames;  // frames of 1/30 s before the finish may come
        int maxFrames;
    };
    // The picture view's fade of 0.3 s finishes with it; the cloud view's, at speed 1.5, lasts
    // 0.2 s and then waits 5 frames; the plain view has no animation and finishes at once.
    const Case cases[] = {
        {"picture", 101, 8, 11},
        {"cloud", 105, 10, 13},
        {"plain", 109, 0, 0},
    };
    Ext::SetVisiable(Table(), UILoadLevel::kLayer, true);
    // At 1/30 s a frame, the picture's 0.3 s makes 9 frames, within 8 to 11. The cloud's 0.2 s
    // makes 6, and with the 5 it waits 11, within 10 to 13. Zero for the plain view means that the
    // callback runs inside OnFadeIn itself.
    for (const auto& c : cases) {
        auto view = View<LoadingView>(c.element);
        ASSERT_TRUE(view) << c.name;
        view->gameObject().SetActive(true);
        bool done = false;
        view->OnFadeIn([&] { done = true; });
        int frames = 0;
        // The limit of 60 frames turns a finish that never comes into a failed check instead of an
        // endless loop.
        while (!done && frames < 60) {
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(done) << c.name;
        EXPECT_GE(frames, c.minFrames) << c.name;
        EXPECT_LE(frames, c.maxFrames) << c.name;
    }
}

}  // namespace
}  // namespace qx::loadingtest
