// Floating feedback texts: entries from template 88888 started one interval apart, reused once
// finished, over the content's own entry template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Ref;
using Feedback = FeedbackInformationContrl;
// Frame length in seconds for each step of the loop.
constexpr float kStep = 0.05f;

using uitest::ContentTemplate;

// An award of type 0, whose line takes its name from the goods name in the detail record.
Feedback::Resource Item(const std::string& goods, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(0);
    r->set_Num(num);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_GoodsName(goods);
    r->set_ItemDetail(detail);
    return r;
}

// An award without a detail record; its type is the key into the currency name map.
Feedback::Resource Currency(int8_t type, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(type);
    r->set_Num(num);
    return r;
}

// Holds a view with the component on it, a mount under the view that receives the entries, and a
// loader that records requests. The loader and constants are installed globally, so TearDown has
// to clear them for the tests that follow.
class FeedbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::RegisterComponents();
        RegisterTweens();
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        // {0} takes the name and {1} the number, as in "Iron Sword +1".
        texts->insert_or_assign(Feedback::AwardFormatId, "{0} +{1}");
        dict->set_StrDicts(texts);
        // Two levels: a map id leads to a map from currency type to name. Type 2 is the one entry,
        // so other types have no name to show.
        auto maps = std::make_shared<
            OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
        auto names = std::make_shared<OrderedMap<int32_t, std::string>>();
        names->insert_or_assign(2, "Gold");
        maps->insert_or_assign(Feedback::CurrencyNameMapId, names);
        dict->set_StrDDicts(maps);
        toolkittest::UseConstants(dict);

        loader_->Add(Feedback::EntryTemplate, ContentTemplate(Feedback::EntryTemplate));
        QXLoader::Loader() = loader_;
        Fresh();
    }
    // A new view with its mount and component.
    void Fresh() {
        view_ = GameObject::Create("view");
        mount_ = GameObject::Create("mount");
        // With the mount below the view, hiding the view also takes the entries out of the active
        // scene.
        mount_->transform().SetParent(&view_->transform(), false);
        feedback_ = view_->AddComponent<Feedback>();
    }
    void TearDown() override {
        QXLoader::Loader() = nullptr;
        ConstDict::Instance().data = nullptr;
    }
    Ref<engine::Transform> Mount() const { return Ref<engine::Transform>(&mount_->transform()); }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.35 s is 7 frames even if the float
    // quotient lands slightly under 7.
    static void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) engine::Loop::Step(kStep);
    }
    // The entries under the mount, in creation order.
    std::vector<Ref<GameObject>> Entries() const {
        std::vector<Ref<GameObject>> out;
        for (const auto& child : mount_->transform().children())
            out.emplace_back(&child->gameObject());
        return out;
    }
    // Entries without a label are left out, so the result can be shorter than Entries(). The order
    // is that of creation, which differs from the order of the texts once an entry is reused.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (auto& e : Entries())
            if (auto label = e->GetComponentInChildren<widgets::Label>(true))
                out.push_back(label->text());
        return out;
    }

    std::shared_ptr<scenetest::TemplateLoader> loader_ =
        std::make_shared<scenetest::TemplateLoader>();
    Ref<GameObject> view_, mount_;
    Ref<Feedback> feedback_;
};

TEST_F(FeedbackTest, QueuedLinesStartOneIntervalApart) {
    struct Case {
        float interval;
        // (seconds since the add, loads so far); a wait ends at the first frame past it
        std::vector<std::pair<float, size_t>> loadsAt;
    };
    // Interval 0 means SetInterval is not called and the component's own interval holds: the
    // second load falls between 0.2 and 0.35 s and the third between 0.45 and 0.6 s. With 0.55 the
    // second falls between 0.5 and 0.65 s and the third between 1.05 and 1.25 s.
    for (const Case& c : {Case{0, {{0, 1}, {0.2f, 1}, {0.35f, 2}, {0.45f, 2}, {0.6f, 3}}},
                          Case{0.55f, {{0, 1}, {0.5f, 1}, {0.65f, 2}, {1.05f, 2}, {1.25f, 3}}}}) {
        SCOPED_TRACE(c.interval);
        Fresh();
        // The loader outlives Fresh(), so the requests of the previous case would be counted again
        // without this.
        loader_->requests.clear();
        // Long enough that no entry is free for reuse meanwhile.
        feedback_->Duration = 5;
        if (c.interval > 0) feedback_->SetInterval(c.interval);
        feedback_->AddInfo({Currency(2, 1), Currency(2, 2), Currency(2, 3)}, Mount());
        float elapsed = 0;
        for (const auto& [at, loads] : c.loadsAt) {
            // The table holds absolute times, so only the difference to the last checkpoint is
            // stepped.
            Seconds(at - elapsed);
            elapsed = at;
            EXPECT_EQ(loader_->requests.size(), loads) << "at " << at;
        }
        Seconds(1);
        // IsPlaying reports the queue being worked off, not the floating itself: with a Duration
        // of 5 the entries are still moving here.
        EXPECT_FALSE(feedback_->IsPlaying());
    }
}

TEST_F(FeedbackTest, AwardLinesNameTheGoodsOrTheCurrency) {
    feedback_->AddInfo({Item("Iron Sword", 1), Currency(2, 500), Currency(9, 7)}, Mount());
    Seconds(1);
    // Type 9 is missing from the name map, so its line begins with the space that followed the
    // empty name.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Iron Sword +1", "Gold +500", " +7"}));
}

TEST_F(FeedbackTest, AColourMarksEveryTextAndLeavesTheLabelWhite) {
    feedback_->AddInfo(std::vector<std::string>{"a", "b"}, Mount(), std::string("[FF0000]"));
    Seconds(0.5f);
    // The colour goes into the text as a prefix. The label's own colour must stay white, because a
    // label tint would be combined with the colour given by the prefix.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"[FF0000]a", "[FF0000]b"}));
    for (auto& e : Entries())
        EXPECT_EQ(e->GetComponentInChildren<widgets::Label>(true)->color(), engine::Color::white());
}

TEST_F(FeedbackTest, AFinishedEntryIsReusedInsteadOfLoadingAgain) {
    feedback_->AddInfo("first", Mount());
    Seconds(2);
    // animations holds the finished entries that are free for reuse; an entry joins it when its
    // tween group ends.
    ASSERT_EQ(feedback_->animations.size(), 1u);
    auto entry = Entries().at(0);
    auto floatPart = entry->transform().GetChild(0);
    // The floated part is back at its origin, so a reused entry starts from the same place as a
    // new one.
    EXPECT_EQ(floatPart->localPosition(), engine::Vector3::zero());

    feedback_->AddInfo("second", Mount());
    Seconds(0.1f);
    EXPECT_EQ(loader_->Count(Feedback::EntryTemplate), 1);
    // Taking the entry for "second" removes it from the free list, so a further text cannot seize
    // it while it plays.
    EXPECT_TRUE(feedback_->animations.empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"second"}));
    EXPECT_TRUE(entry->GetComponent<nTweenGroup>()->IsPlaying());
    Seconds(2);
    // The same entry returns to the list after its second run, still without a new load.
    EXPECT_EQ(feedback_->animations.size(), 1u);
}

// A text already taken keeps its place even when its entry arrives after the next add.
TEST_F(FeedbackTest, TheLatestMountAndColourApplyToEveryTextStillWaiting) {
    auto other = GameObject::Create("other");
    other->transform().SetParent(&view_->transform(), false);
    // "a" is taken within this call, while "b" and "c" wait for their intervals. The next call
    // therefore changes the mount and colour of those two as well as of "d", but not of "a".
    feedback_->AddInfo(std::vector<std::string>{"a", "b", "c"}, Mount());
    feedback_->AddInfo("d", Ref<engine::Transform>(&other->transform()), std::string("[00FF00]"));
    Seconds(1.2f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a"}));
    std::vector<std::string> moved;
    for (const auto& child : other->transform().children())
        moved.push_back(child->gameObject().GetComponentInChildren<widgets::Label>(true)->text());
    EXPECT_EQ(moved, (std::vector<std::string>{"[00FF00]b", "[00FF00]c", "[00FF00]d"}));
}

TEST_F(FeedbackTest, ClearInfosDropsWaitingTextsButNotPlayingOnes) {
    feedback_->AddInfo(std::vector<std::string>{"a", "b", "c"}, Mount());
    // Enough for "a" to start, but short of the interval, so "b" and "c" are still waiting when
    // the queue is cleared.
    Seconds(0.1f);
    feedback_->ClearInfos();
    Seconds(2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a"}));
    // The playing entry runs to its end and is pooled as usual.
    EXPECT_EQ(feedback_->animations.size(), 1u);
}

TEST_F(FeedbackTest, DurationSetsEveryStepOrLeavesTheTemplatesOwn) {
    auto durations = [this] {
        std::vector<float> out;
        for (auto& step : Entries().at(0)->GetComponent<nTweenGroup>()->tweens)
            out.push_back(step.tweener.duration);
        return out;
    };
    feedback_->AddInfo("x", Mount());
    Seconds(0.1f);
    // Duration has not been set yet, so the values come from the template.
    EXPECT_EQ(durations(), (std::vector<float>{0.8f, 0.8f, 0.3f}));
    Seconds(0.4f);

    // With the first entry gone, index 0 in durations() refers to the entry of "y". Clearing the
    // free list as well makes sure "y" loads a fresh entry.
    engine::DestroyImmediate(Ref<engine::Object>(Entries().at(0)));
    feedback_->animations.clear();
    feedback_->Duration = 1.2f;
    feedback_->AddInfo("y", Mount());
    Seconds(0.1f);
    EXPECT_EQ(durations(), (std::vector<float>{1.2f, 1.2f, 1.2f}));
    Seconds(1.8f);
    // Steps of one stage run together, so three steps in two stages last 2.4 s, not 3.6. The entry
    // is still out at 1.9 s and back in the list at 2.9 s.
    EXPECT_TRUE(feedback_->animations.empty()) << "two stages of 1.2 s still play at 1.9 s";
    Seconds(1);
    EXPECT_EQ(feedback_->animations.size(), 1u);
}

TEST_F(FeedbackTest, TextsOfTheOtherKindWaitForTheirOwnNextAdd) {
    feedback_->AddInfo(Currency(2, 1), Mount());
    // Awards and plain texts wait in separate queues. The routine started for the award does not
    // go on to bubbleTips, so this text stays there until the next string is added.
    feedback_->AddInfo("bubble", Mount());
    Seconds(1);
    EXPECT_FALSE(feedback_->IsPlaying());
    EXPECT_EQ(feedback_->bubbleTips.size(), 1u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Gold +1"}));

    feedback_->AddInfo("again", Mount());
    Seconds(1);
    EXPECT_TRUE(feedback_->bubbleTips.empty());
    auto texts = Texts();
    // "Gold +1" is gone because its entry was reused. Reuse breaks the link between creation order
    // and queue order, so the texts are sorted before comparing.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"again", "bubble"}));
}

TEST_F(FeedbackTest, ARoutineStoppedByHidingTheViewDoesNotBlockLaterTexts) {
    feedback_->AddInfo(std::vector<std::string>{"a", "b", "c"}, Mount());
    Seconds(0.1f);
    // Hiding the view stops the routine while "b" and "c" are still queued. The next add has to
    // notice that and start a new routine, which then works through the old texts before "d".
    view_->SetActive(false);
    Seconds(1);
    view_->SetActive(true);
    feedback_->AddInfo("d", Mount());
    Seconds(1.5f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(FeedbackTest, AnEntryWithoutSequencerStaysAsLoadedAndIsNotPooled) {
    // Replaces the usual template with one that has a label but no nTweenGroup.
    loader_->Add(
        Feedback::EntryTemplate,
        R"({"name": "Bare", "children": [{"name": "T", "components": [{"type": "Label"}]}]})");
    feedback_->AddInfo("x", Mount());
    Seconds(1);
    ASSERT_EQ(Entries().size(), 1u);
    // The label keeps its loaded, empty text: without a tween group the text is not written, and
    // nothing would signal the end that puts an entry into the free list.
    EXPECT_EQ(Texts(), (std::vector<std::string>{""}));
    EXPECT_TRUE(feedback_->animations.empty());
}

TEST_F(FeedbackTest, AFailedLoadDropsThatText) {
    loader_->failing.insert(Feedback::EntryTemplate);
    feedback_->AddInfo(std::vector<std::string>{"a", "b"}, Mount());
    Seconds(1);
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(feedback_->IsPlaying());
    // Both texts are consumed although neither could be shown; a failed load is not retried and
    // does not hold up the queue.
    EXPECT_TRUE(feedback_->bubbleTips.empty());
}

}  // namespace
}  // namespace qx
