// The frame-rate meter: samples on game time, measures in unscaled time, and its scene template.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "framework/QXLoader.h"
#include "ui/framework/RegisterUI.h"
#include "ui/toolkit/utils/QXRuntimeTracker.h"
#include "widgets/Label.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

// A file that cannot be opened gives an empty string and no error here, so a wrong id or directory
// first shows up when the text is parsed.
std::string ContentTemplate(int32_t id) {
    auto path =
        std::filesystem::path(QX_CONTENT_DIR) / "templates" / (std::to_string(id) + ".json");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RuntimeTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = GameObject::Create("meter");
        // The host is switched off before the tracker is added, so the tracker does not start
        // until Wake, when its label and interval are in place.
        host_->SetActive(false);
        label_ = GameObject::Create("label")->AddComponent<widgets::Label>();
        label_->transform().SetParent(&host_->transform(), false);
        tracker_ = host_->AddComponent<QXRuntimeTracker>();
        tracker_->labelInfo = label_;
    }
    void TearDown() override {
        // The time scale is global engine state; left at 0.5 it would slow the tests that run
        // afterwards.
        engine::Time::set_timeScale(1);
        engine::DestroyImmediate(Ref<engine::Object>(host_));
    }
    void Wake(float interval) {
        // The interval has to be set before activation, because sampling starts when the object
        // wakes.
        tracker_->interval = interval;
        host_->SetActive(true);
    }
    Ref<GameObject> host_;
    Ref<widgets::Label> label_;
    Ref<QXRuntimeTracker> tracker_;
};

TEST_F(RuntimeTrackerTest, WakingTakesTheStartAndTheFirstRunShowsNothing) {
    // Running a few frames first moves the frame counter and the clock on, so a tracker that kept
    // zeros as its start would fail.
    engine::Loop::StepFrames(3, 0.25f);
    const int32_t frame = engine::Time::frameCount();
    const float now = engine::Time::unscaledTime();
    Wake(1);
    EXPECT_EQ(tracker_->startFrames, frame);
    EXPECT_EQ(tracker_->frames, frame);
    EXPECT_EQ(tracker_->startTime, now);
    EXPECT_EQ(tracker_->duration, now);
    EXPECT_EQ(label_->text(), "") << "no time has passed at the first run";
}

TEST_F(RuntimeTrackerTest, SamplesEveryIntervalOfGameTime) {
    struct Case {
        float timeScale, interval, delta;
        int framesToSample;
        const char* shown;
    };
    // Deltas are exact in binary so that the samples fall on known frames.
    const Case cases[] = {
        {1.0f, 2.0f, 0.25f, 8, "FPS:4.00 Average:4.00"},
        {1.0f, 1.0f, 0.0625f, 16, "FPS:16.00 Average:16.00"},
        // Half speed: one game second is two unscaled seconds.
        {0.5f, 1.0f, 0.25f, 8, "FPS:4.00 Average:4.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The fixture is rebuilt by hand for each case. The time scale is set after this, since
        // TearDown puts it back to 1.
        TearDown();
        SetUp();
        engine::Time::set_timeScale(c.timeScale);
        Wake(c.interval);
        // One frame short of the interval nothing may be shown; the single step after it completes
        // the sample. With half speed, 8 frames of 0.25 s are 2 unscaled seconds but 1 game
        // second, so the sample falls on frame 8 and reads 8 / 2 = 4.00.
        engine::Loop::StepFrames(c.framesToSample - 1, c.delta);
        EXPECT_EQ(label_->text(), "");
        engine::Loop::Step(c.delta);
        EXPECT_EQ(label_->text(), c.shown);
        // Each sample moves the tracker's frame and time marks to the present, and the next rate
        // is measured from there.
        EXPECT_EQ(tracker_->frames, engine::Time::frameCount());
        EXPECT_EQ(tracker_->duration, engine::Time::unscaledTime());
    }
}

TEST_F(RuntimeTrackerTest, TheAverageRunsFromTheStart) {
    Wake(2);
    engine::Loop::StepFrames(8, 0.25f);    // 8 frames in 2 s
    engine::Loop::StepFrames(16, 0.125f);  // 16 frames in 2 s
    // The rate covers the last interval, 16 frames in 2 s, or 8. The average covers the whole run,
    // 24 frames in 4 s, or 6.
    EXPECT_EQ(label_->text(), "FPS:8.00 Average:6.00");
    EXPECT_FLOAT_EQ(tracker_->fps, 8);
    EXPECT_FLOAT_EQ(tracker_->averageFps, 6);
}

TEST_F(RuntimeTrackerTest, SamplingGoesOnAfterTheObjectWasHidden) {
    Wake(1);
    engine::Loop::StepFrames(4, 0.25f);
    ASSERT_EQ(label_->text(), "FPS:4.00 Average:4.00");
    host_->SetActive(false);
    engine::Loop::StepFrames(4, 0.25f);
    host_->SetActive(true);
    // Cleared after the object is back, so the text checked below must come from a sample taken
    // later.
    label_->set_text("");
    engine::Loop::StepFrames(4, 0.25f);
    // Sampled again on its return, then every second as before.
    EXPECT_EQ(label_->text(), "FPS:4.00 Average:4.00");
}

TEST_F(RuntimeTrackerTest, WithoutALabelTheValuesStillUpdate) {
    // The label is removed before waking, so no sample in this test has one to write to.
    tracker_->labelInfo = {};
    Wake(1);
    engine::Loop::StepFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(tracker_->fps, 4);
}

// Serves template loads from the content's scene templates, recording what was asked.
class ContentLoader final : public IQXL {
  public:
    // The recorded fields start with values the tracker does not ask for, such as priority -1
    // against the expected 50, so a request that never arrives cannot pass.
    int32_t id = 0, prority = -1;
    QXLResType resType{};
    bool firstPool = false;
    bool fail = false;
    Ref<engine::Object> Load(const std::type_info&, int32_t asked, QXLResType type, engine::Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t p, bool pool, bool) override {
        id = asked;
        resType = type;
        prority = p;
        firstPool = pool;
        if (fail) {
            // Failure is reported through the callback, with a null object and true as the second
            // argument; success passes the object and false.
            InvokeGuarded(onLoaded, Ref<engine::Object>(), true);
            return {};
        }
        auto t = engine::Template::Parse(ContentTemplate(asked), std::to_string(asked));
        auto go = t->Instantiate(parent);
        // Moves the object off the origin so that the test can see the tracker put it back to
        // zero.
        go->transform().set_localPosition({7, 8, 9});
        InvokeGuarded(onLoaded, Ref<engine::Object>(go), false);
        // The object goes out through the callback, which has already run by now; the return value
        // stays empty in both outcomes.
        return {};
    }
};

TEST(RuntimeTrackerLoad, LoadsTheMeterTemplateUnderTheRoot) {
    RegisterUIComponents();
    auto loader = std::make_shared<ContentLoader>();
    // The loader slot is global. The test keeps its own shared pointer, so the recorded request
    // can still be read after the slot is reset.
    QXLoader::Loader() = loader;
    auto root = GameObject::Create("root");
    // A layer other than the default shows whether the loaded meter takes over its parent's layer.
    root->set_layer(7);
    QXRuntimeTracker::Load(Ref<engine::Transform>(&root->transform()));
    QXLoader::Loader().reset();

    EXPECT_EQ(loader->id, QXRuntimeTracker::TemplateId);
    EXPECT_EQ(loader->resType, QXLResType::TemplateScene);
    EXPECT_EQ(loader->prority, 50);
    EXPECT_TRUE(loader->firstPool);
    // Must hold before GetChild(0) is called.
    ASSERT_EQ(root->transform().childCount(), 1);
    auto& meter = root->transform().GetChild(0)->gameObject();
    EXPECT_EQ(meter.layer(), 7);
    EXPECT_EQ(meter.transform().localPosition(), engine::Vector3::zero());
    auto tracker = meter.GetComponent<QXRuntimeTracker>();
    ASSERT_TRUE(tracker);
    ASSERT_TRUE(tracker->labelInfo) << "the template wires the meter's label";
    EXPECT_FLOAT_EQ(tracker->interval, 1);
    engine::DestroyImmediate(Ref<engine::Object>(root));
}

TEST(RuntimeTrackerLoad, AFailedLoadPlacesNothing) {
    RegisterUIComponents();
    auto loader = std::make_shared<ContentLoader>();
    loader->fail = true;
    QXLoader::Loader() = loader;
    auto root = GameObject::Create("root");
    QXRuntimeTracker::Load(Ref<engine::Transform>(&root->transform()));
    QXLoader::Loader().reset();
    // The failed load still calls back, with a null object, and the root must stay without
    // children.
    EXPECT_EQ(root->transform().childCount(), 0);
    engine::DestroyImmediate(Ref<engine::Object>(root));
}

}  // namespace
}  // namespace qx
