// The new-item badge over the default badge template, alone and on click triggers through the
// real pool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Reads the content file named after the id, so 300200 comes from templates/300200.json under the
// content directory. A file that cannot be opened gives an empty string and no error here, so the
// failure would first show where the text is parsed.
std::string ContentTemplate(int32_t id) {
    auto path =
        std::filesystem::path(QX_CONTENT_DIR) / "templates" / (std::to_string(id) + ".json");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Delays in these tests are counted in steps of this length: three default frames are 0.06 s of
// engine time, with no real waiting.
void Frame(float delta = 0.02f) { engine::Loop::Step(delta); }

// Serves the badge template at once, under the parent it is given.
class BadgeLoader final : public IQXL {
  public:
    // The fixture's SetUp must fill this before a Load is answered, because both answering
    // branches instantiate it without a check.
    std::shared_ptr<const engine::Template> badge;
    // Counts every Load, held and refused ones too, which is how a test can tell a kept badge from
    // one that was asked for again.
    int requests = 0;
    // While held, answers wait for Release.
    bool hold = false;
    // Each entry captures the loader itself, so the loader has to outlive whatever is still
    // waiting here.
    std::vector<std::function<void()>> held;

    // Lowers hold before any answer runs and works on a list moved out of the member. An answer
    // that loads again is then served at once and cannot change the vector being walked.
    void Release() {
        hold = false;
        auto due = std::move(held);
        held.clear();
        for (auto& d : due) d();
    }

    // Answers in one of three ways: later through held, at once with a null object and true for an
    // id other than the default badge, or at once with a new badge and false. In the last two
    // cases the callback has run before Load returns, so callers see the result on their next
    // line. The returned reference is empty in every case.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType, Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        ++requests;
        if (hold) {
            // The parent is kept as a Ref and not as the raw pointer, since the answer may run
            // long after this call has returned.
            Ref<engine::Transform> under(parent);
            held.push_back([this, under, onLoaded] {
                auto go = badge->Instantiate(under.Get());
                InvokeGuarded(onLoaded, Ref<engine::Object>(go), false);
            });
            return {};
        }
        if (id != QXNewTagView::DefaultTemplateId) {
            InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
            return {};
        }
        auto go = badge->Instantiate(parent);
        InvokeGuarded(onLoaded, Ref<engine::Object>(go), false);
        return {};
    }
};

// The outline glow as the badge sees it.
struct RecordingGlow : engine::Behaviour, INewTagGlow {
    // Counts the starts, while bounds gains one entry for each placement, so its size tells how
    // often the badge was really moved.
    int starts = 0;
    std::vector<widgets::Bounds> bounds;
    void OnStartL() override { ++starts; }
    void SetBounds(const widgets::Bounds& b, const std::optional<NewTagInfo>&) override {
        bounds.push_back(b);
    }
};

// Offers two ways to a badge: Badge() instantiates the template directly and leaves the loader's
// counter alone, while a button's trigger goes through the loader and has its badge placed.
struct BadgeFixture : ::testing::Test {
    std::shared_ptr<BadgeLoader> loader = std::make_shared<BadgeLoader>();

    void SetUp() override {
        RegisterUIComponents();
        loader->badge =
            engine::Template::Parse(ContentTemplate(QXNewTagView::DefaultTemplateId), "300200");
        // The loader is a static slot shared by the whole process, so TearDown empties it again
        // and no later test meets this one.
        QXLoader::Loader() = loader;
    }
    void TearDown() override { QXLoader::Loader().reset(); }

    Ref<QXNewTagView> Badge() {
        auto go = loader->badge->Instantiate(nullptr);
        return go->GetComponent<QXNewTagView>();
    }
    // The view's parts are reached by id through this table on the same object, both by the
    // helpers below and for elements a test adds.
    static Ref<QXRefData> Table(const Ref<QXNewTagView>& badge) {
        return badge->gameObject().GetComponent<QXRefData>();
    }
    static std::string Count(const Ref<QXNewTagView>& badge) {
        return Table(badge)->GetEngineElement<widgets::Label>(QXNewTagView::kCount)->text();
    }
    static Ref<engine::Transform> Body(const Ref<QXNewTagView>& badge) {
        return Table(badge)->GetEngineElementTransform(QXNewTagView::kBody);
    }
    // Adds a part to a badge after it was instantiated. Being a child is not enough: the part must
    // also be entered in the table under its id.
    static Ref<GameObject> Extra(const Ref<QXNewTagView>& badge, int id) {
        auto go = GameObject::Create("e" + std::to_string(id));
        go->transform().SetParent(&badge->transform(), false);
        Table(badge)->SetElement(id, QXRefObject(go));
        return go;
    }

    // A button whose icon (element 1) is w x h around the button's origin.
    struct Button {
        Ref<GameObject> go;
        Ref<QXUIEventTrigger> trigger;
        Ref<widgets::Sprite> icon;
    };
    // The icon is in the table and has its size before the trigger is added, so the trigger never
    // sees a button without its icon.
    static Button MakeButton(const std::string& name, int w, int h) {
        Button b;
        b.go = GameObject::Create(name);
        auto table = b.go->AddComponent<QXRefData>();
        b.icon = toolkittest::AddElement(*table, *b.go, QXUIEventTrigger::kIcon)
                     ->AddComponent<widgets::Sprite>();
        b.icon->set_width(w);
        b.icon->set_height(h);
        b.trigger = b.go->AddComponent<QXUIEventTrigger>();
        return b;
    }
};

// One badge runs through all the cases, so each row depends on the one before it. The second 1
// plays nothing because the count is unchanged. From 100 to 12345 the text stays 99+, yet the
// animation plays, since the number is compared and not the text.
TEST_F(BadgeFixture, CountsShowUpToNinetyNineAndTheAnimationPlaysOnAChange) {
    auto badge = Badge();
    auto table = Table(badge);
    struct Case {
        int32_t num;
        std::string text;
        bool plays;
    };
    const Case cases[] = {
        {1, "1", true}, {1, "1", false}, {99, "99", true}, {100, "99+", true}, {12345, "99+", true},
    };
    for (const Case& c : cases) {
        // Twenty default frames are 0.4 s.
        for (int i = 0; i < 20; ++i) Frame();  // the previous pop is over
        ASSERT_FALSE(QXRefDataExtension::IsPlayingAnimation(*table, QXNewTagView::kAnim));
        badge->OnTagNew(c.num);
        EXPECT_EQ(Count(badge), c.text) << c.num;
        EXPECT_EQ(badge->tagNum, c.num);
        EXPECT_TRUE(badge->gameObject().activeSelf());
        EXPECT_EQ(QXRefDataExtension::IsPlayingAnimation(*table, QXNewTagView::kAnim), c.plays)
            << c.num;
    }
}

// The delay is started by a count and runs on although the badge itself has been switched off. The
// check reads the part's own active flag, which can be on while its parent is hidden.
TEST_F(BadgeFixture, ZeroOrLessHidesAndTheDelayedPartStillComesOn) {
    for (int32_t num : {0, -3}) {
        auto badge = Badge();
        auto delayed = Extra(badge, QXNewTagView::kDelayed);
        delayed->SetActive(false);
        badge->OnTagNew(4);
        badge->OnTagNew(num);
        EXPECT_EQ(badge->tagNum, 0);
        EXPECT_FALSE(badge->gameObject().activeSelf()) << num;
        // Twelve steps of 0.04 s make 0.48 s, just short of the half second. The thirteenth
        // reaches 0.52 s and must switch the part on.
        for (int i = 0; i < 12; ++i) Frame(0.04f);
        EXPECT_FALSE(delayed->activeSelf()) << "not before half a second";
        Frame(0.04f);
        EXPECT_TRUE(delayed->activeSelf()) << num;
    }
}

// Two calls with 5 give two starts, so the glow does not wait for a changed count as the animation
// does, and the 0 adds none.
TEST_F(BadgeFixture, TheGlowStartsOnEveryPositiveCountAndAGlowlessElementTenFails) {
    auto badge = Badge();
    auto glow = Extra(badge, QXNewTagView::kGlow)->AddComponent<RecordingGlow>();
    badge->OnTagNew(5);
    badge->OnTagNew(5);
    badge->OnTagNew(0);
    EXPECT_EQ(glow->starts, 2);

    auto broken = Badge();
    // The element is in the table but carries no glow component, which is an error and not a
    // silent skip.
    Extra(broken, QXNewTagView::kGlow);
    EXPECT_THROW(broken->OnTagNew(5), ArgumentNullException);
}

// The callback receives the count as the badge keeps it, so -1 arrives as 0.
TEST_F(BadgeFixture, TheUpdateCallbackHearsTheCount) {
    auto badge = Badge();
    auto owner = std::make_shared<int>(0);
    std::vector<int32_t> heard;
    // The callback is tied to a weak reference, so owner has to stay alive until the last count
    // has been heard.
    badge->BindUpdate(Callback<void(int32_t)>(std::weak_ptr<const void>(owner),
                                              [&](int32_t n) { heard.push_back(n); }));
    badge->OnTagNew(3);
    badge->OnTagNew(-1);
    EXPECT_EQ(heard, (std::vector<int32_t>{3, 0}));
}

// An icon of 120 x 60 around the origin has its top right corner at (60, 30). The badge body sits
// 14 further in on both axes, at (46, 16). A tag offset is taken off again: (10, 5) gives (36,
// 11).
TEST_F(BadgeFixture, TheTriggerPlacesItsBadgeAtTheTopRightCorner) {
    struct Case {
        engine::Vector2 tagOffset;
        Vector3 at;
    };
    const Case cases[] = {{{0, 0}, {46, 16, 0}}, {{10, 5}, {36, 11, 0}}};
    for (const Case& c : cases) {
        auto button = MakeButton("button", 120, 60);
        button.trigger->OnTagNew(7, c.tagOffset, {}, {}, 0);
        // The badge is there without a frame in between because the loader is not holding and
        // answers inside OnTagNew.
        auto badge = button.trigger->GetQXNewTagView();
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->transform().parent().Get(), &button.go->transform());
        EXPECT_EQ(Body(badge)->localPosition(), c.at) << c.tagOffset.x;
        EXPECT_EQ(Count(badge), "7");
        button.trigger->OnTagNew(0);
        EXPECT_FALSE(badge->gameObject().activeSelf());
        EXPECT_EQ(button.trigger->GetQXNewTagView(), badge) << "hidden, kept";
        button.trigger->OnTagNew(2);
        EXPECT_EQ(Count(badge), "2");
        EXPECT_EQ(loader->requests, 1) << "one badge per button";
        // The loader serves both cases, so its counter starts again for the next button.
        loader->requests = 0;
    }
}

// Ten size changes in one frame must be gathered into a single placement that uses the last size.
TEST_F(BadgeFixture, SizeChangesWithinAFramePlaceTheBadgeOnceALittleLater) {
    auto button = MakeButton("button", 120, 60);
    button.trigger->OnTagNew(1);
    auto badge = button.trigger->GetQXNewTagView();
    ASSERT_TRUE(badge);
    auto glow = Extra(badge, QXNewTagView::kGlow)->AddComponent<RecordingGlow>();
    Frame();
    // The last width is 130 + 2 * 9 = 148, so the right edge is at 74 and the body goes to 74 - 14
    // = 60. The height is unchanged and y stays 16.
    for (int i = 0; i < 10; ++i) button.icon->set_width(130 + 2 * i);
    Frame(0.02f);
    EXPECT_EQ(Body(badge)->localPosition(), Vector3(46, 16, 0)) << "not yet";
    // One step of 0.02 s was too early; after three, 0.06 s in all, the badge has moved.
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(Body(badge)->localPosition(), Vector3(60, 16, 0));
    EXPECT_EQ(glow->bounds.size(), 1u);
    // A new colour changes the widget but not its size, so five further frames must bring no
    // second entry.
    button.icon->set_color(engine::Color(1, 0, 0, 1));
    for (int i = 0; i < 5; ++i) Frame(0.02f);
    EXPECT_EQ(glow->bounds.size(), 1u) << "only a new size moves it";
}

// A pooled badge lives longer than its use by one button, so it has to drop the old button's
// widgets when it goes back and take up the new ones when it is handed out.
TEST_F(BadgeFixture, AReusedBadgeFollowsOnlyItsLatestButton) {
    // The pool must exist before the first badge is asked for. It is what lets the cleared badge
    // come back for the second button.
    PoolMgr::CreatePool(QXNewTagView::DefaultTemplateId, QXLResType::TemplateUIComponent, 0);
    auto first = MakeButton("first", 120, 60);
    auto second = MakeButton("second", 80, 40);
    first.trigger->OnTagNew(3);
    for (int i = 0; i < 3; ++i) Frame();
    auto badge = first.trigger->GetQXNewTagView();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->Subscriptions(), 1u);
    first.trigger->ClearQXNewTagView();
    // The count of subscriptions is read after a frame, once the return to the pool has gone
    // through.
    Frame();
    EXPECT_EQ(badge->Subscriptions(), 0u) << "back in the pool";
    second.trigger->OnTagNew(4);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(second.trigger->GetQXNewTagView(), badge) << "the pooled badge again";
    EXPECT_EQ(badge->Subscriptions(), 1u);
    const Vector3 placed = Body(badge)->localPosition();
    // For the 80 x 40 icon the corner is at (40, 20), and 14 further in gives (26, 6).
    EXPECT_EQ(placed, Vector3(26, 6, 0));
    // The first button's size is no business of the badge any more.
    first.icon->set_width(300);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Body(badge)->localPosition(), placed);
    // Asking again for the same widgets does not add to them.
    badge->SetWidgets(second.trigger->Widgets());
    // Setting the same widgets twice must leave one subscription, or each size change would be
    // heard several times.
    badge->SetWidgets(second.trigger->Widgets());
    EXPECT_EQ(badge->Subscriptions(), 1u);
}

// Counts given while the badge is still loading are not lost: the last one decides. After 3 and 0
// the badge arrives hidden, after 3 and 8 it shows 8.
TEST_F(BadgeFixture, ABadgeOnItsWayShowsTheLatestCount) {
    struct Case {
        std::vector<int32_t> asked;
        bool shown;
        std::string text;
    };
    const Case cases[] = {{{3, 0}, false, ""}, {{3, 8}, true, "8"}, {{3}, true, "3"}};
    for (const Case& c : cases) {
        auto button = MakeButton("button", 120, 60);
        // Release lowers the flag, so it is raised anew for each case.
        loader->hold = true;
        for (int32_t n : c.asked) button.trigger->OnTagNew(n);
        ASSERT_FALSE(button.trigger->GetQXNewTagView());
        loader->Release();
        auto badge = button.trigger->GetQXNewTagView();
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->gameObject().activeSelf(), c.shown) << c.asked.back();
        // The text is compared just for a badge that shows; for a hidden one the active flag is
        // the whole check.
        if (c.shown) {
            EXPECT_EQ(Count(badge), c.text);
        }
    }
}

// There is no value to compare at the end. The test passes when the size change after the
// destruction is survived.
TEST_F(BadgeFixture, ADestroyedBadgeLeavesTheWidgetsItFollowed) {
    auto button = MakeButton("button", 120, 60);
    button.trigger->OnTagNew(1);
    auto badge = button.trigger->GetQXNewTagView();
    ASSERT_TRUE(badge);
    engine::Destroy(Ref<engine::Object>(&badge->gameObject()));
    // Destruction takes effect with the frame, and after it the reference reads as empty.
    Frame();
    ASSERT_FALSE(badge);
    // A listener left behind would run on a freed badge here.
    button.icon->set_width(200);
    for (int i = 0; i < 5; ++i) Frame();
    SUCCEED();
}

}  // namespace
}  // namespace qx
