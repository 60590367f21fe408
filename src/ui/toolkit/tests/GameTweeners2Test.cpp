// The look tweeners (grey, typewriter, UV scroll), the position loop and the slider label,
// alone and as steps of a tween group, driven by engine frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/effects/EffectTweeners.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// At the default 0.1 s a frame, Frames(5) is the middle of a one-second tween.
void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(dt);
}

TEST(TweenLabelTest, ShowsTheShareOfTheTextTruncated) {
    auto go = GameObject::Create("label");
    auto label = go->AddComponent<widgets::Label>();
    auto tw = go->AddComponent<TweenLabel>();
    // Switched off so that frames do not move the value; set_value alone drives the label here.
    tw->set_enabled(false);
    struct Case {
        std::string text;
        float value;
        std::string shown;
    };
    // The count is length times value, rounded down: 9 * 0.5 = 4.5 shows 4 and 9 * 0.99 = 8.91
    // shows 8. Length means characters, not UTF-8 bytes, so 0.3 of the four Chinese ones is 1.2
    // and shows a whole one. Values above 1 show the full text.
    const Case cases[] = {
        {"123456789", 0.5f, "1234"},   {"123456789", 0, ""},
        {"123456789", 1, "123456789"}, {"123456789", 0.99f, "12345678"},
        {"你好世界", 0.5f, "你好"},    {"你好世界", 0.3f, "你"},
        {"abc", 1.5f, "abc"},
    };
    for (const auto& c : cases) {
        tw->text = c.text;
        tw->set_value(c.value);
        EXPECT_EQ(label->text(), c.shown) << c.text << " at " << c.value;
    }
    // Four characters make the half exact: two of four read back as 0.5, where nine would give
    // 4/9.
    tw->text = "abcd";
    tw->set_value(0.5f);
    EXPECT_FLOAT_EQ(tw->value(), 0.5f) << "read back as the shown share";
}

TEST(TweenLabelTest, BeginTypesFromWhatIsShownAndZeroDurationEndsAtOnce) {
    auto go = GameObject::Create("label");
    auto label = go->AddComponent<widgets::Label>();
    label->set_text("");
    auto tw = go->AddComponent<TweenLabel>();
    tw->set_enabled(false);
    tw->text = "0123456789";
    // Begin takes over the component already on the object, with the text set above, and derives
    // from out of the label: nothing shown of ten characters is 0.
    tw = TweenLabel::Begin(*go, 1, 1);
    EXPECT_FLOAT_EQ(tw->from, 0);
    Frames(5);
    EXPECT_EQ(label->text(), "01234");
    // Five frames would reach the end exactly; the sixth leaves room for float rounding in the
    // summed time.
    Frames(6);
    EXPECT_EQ(label->text(), "0123456789");
    EXPECT_FALSE(tw->enabled());

    // No frame runs after this call, so the end value must be applied inside Begin: 10 * 0.3 shows
    // three characters.
    TweenLabel::Begin(*go, 0, 0.3f);
    EXPECT_EQ(label->text(), "012");
    EXPECT_FALSE(tw->enabled()) << "a zero duration switches it off";
}

// One material serves each object made by Textured, and its grey value starts at the shader
// default of 1. A tween on one object is therefore visible through the others.
struct GrayFixture : ::testing::Test {
    Ref<engine::Material> material =
        engine::Material::Create(engine::Shader::Register("Test/Gray", {{"_GrayValue", 1}}));
    Ref<GameObject> Textured(const char* name) {
        auto go = GameObject::Create(name);
        go->AddComponent<widgets::Texture>();
        go->AddComponent<QXWidgetMaterial>()->material = material;
        return go;
    }
};

TEST_F(GrayFixture, TheMaterialFloatFollowsAndSharedMaterialsTurnTogether) {
    auto a = Textured("a");
    auto b = Textured("b");
    auto widget = a->GetComponent<widgets::Widget>();
    const auto before = widget->changeCount();
    // Goes from the current 1 to 0 in one second without delay, so five frames leave 0.5.
    auto tw = TweenGray::Begin(*a, 1, 0, 0);
    EXPECT_FLOAT_EQ(tw->from, 1) << "from the material's current value";
    Frames(5);
    EXPECT_NEAR(material->GetFloat("_GrayValue"), 0.5f, 1e-5f);
    EXPECT_GT(widget->changeCount(), before) << "the widget is told to redraw";
    // b was never tweened; it starts at 0.5 because that is what the shared material holds by now.
    EXPECT_NEAR(TweenGray::Begin(*b, 1, 0, 0)->from, 0.5f, 1e-5f) << "b shares a's material";
    const auto unchanged = widget->changeCount();
    // Writing back the current value must not raise changeCount, or a resting tween would keep
    // causing redraws.
    tw->set_value(material->GetFloat("_GrayValue"));
    EXPECT_EQ(widget->changeCount(), unchanged) << "an equal value changes nothing";
}

TEST_F(GrayFixture, WithoutAMaterialItReadsZeroAndWritesNothing) {
    auto go = GameObject::Create("bare");
    // A texture is present but no QXWidgetMaterial, so there is no material to read or write. The
    // 0.3 written below is dropped and the read gives 0.
    go->AddComponent<widgets::Texture>();
    auto tw = go->AddComponent<TweenGray>();
    tw->set_enabled(false);
    tw->set_value(0.3f);
    EXPECT_FLOAT_EQ(tw->value(), 0);
}

TEST(TweenUVScrollTest, MovesTheCornerAndKeepsTheSize) {
    auto go = GameObject::Create("uv");
    auto tex = go->AddComponent<widgets::Texture>();
    tex->set_uvRect({0.1f, 0.2f, 0.5f, 0.25f});
    // x runs from 0.1 to 1.1 and is 0.6 halfway. y has the same start and end, and the width and
    // height of the rectangle must survive each write.
    auto tw = TweenUVScroll::Begin(*go, 1, 0, Vector2(1.1f, 0.2f));
    EXPECT_FLOAT_EQ(tw->from.x, 0.1f);
    Frames(5);
    EXPECT_NEAR(tex->uvRect().x, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(tex->uvRect().y, 0.2f);
    EXPECT_FLOAT_EQ(tex->uvRect().width, 0.5f);
    EXPECT_FLOAT_EQ(tex->uvRect().height, 0.25f);

    auto bare = GameObject::Create("bare");
    auto none = bare->AddComponent<TweenUVScroll>();
    none->set_enabled(false);
    // The write has no texture to go to and is not remembered either, so value() still returns the
    // initial 0 and not 3.
    none->set_value(Vector2(3, 3));
    EXPECT_FLOAT_EQ(none->value().x, 0) << "no texture: the last value read";
}

TEST(TweenLoopTest, ThreePositionsRunRoundAndWrap) {
    auto go = GameObject::Create("loop");
    // Kept inactive until positions and duration are set, since Start already plays the first leg
    // from them.
    go->SetActive(false);
    auto loop = go->AddComponent<TweenLoop>();
    loop->positions = {Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(10, 10, 0)};
    loop->duration = 0.5f;
    go->SetActive(true);
    struct Leg {
        Vector3 from, to;
        int32_t indexAfter;
    };
    // index names the position a leg is heading for. The third leg returns to the first position,
    // so index wraps to 0 and the fourth leg repeats the first.
    const Leg legs[] = {{loop->positions[0], loop->positions[1], 1},
                        {loop->positions[1], loop->positions[2], 2},
                        {loop->positions[2], loop->positions[0], 0},
                        {loop->positions[0], loop->positions[1], 1}};
    engine::Loop::Step(0.01f);  // Start plays the first leg
    auto tw = go->GetComponent<widgets::TweenPosition>();
    ASSERT_TRUE(tw);
    for (const auto& leg : legs) {
        EXPECT_EQ(tw->from, leg.from);
        EXPECT_EQ(tw->to, leg.to);
        EXPECT_EQ(loop->index, leg.indexAfter);
        // Six frames are 0.6 s against a leg of 0.5 s, enough to start the next leg but not to
        // finish it.
        Frames(6);  // past the leg's end: the next one starts
    }
    EXPECT_EQ(go->GetComponents<widgets::TweenPosition>().size(), 1u) << "one tweener reused";
}

TEST(UISliderLabelTest, PrintsTheValueInPerCentWithTheFormat) {
    struct Case {
        float value;
        std::string format;
        bool percent;
        std::string shown;
    };
    // The value is multiplied by 100 before formatting: 0.333 with F1 gives 33.3. An empty format
    // prints no decimals for 50, F alone prints two, and 12.5 with N0 comes out as 12 rather than
    // 13. The per cent sign is appended after the formatted number.
    const Case cases[] = {
        {0.5f, "", true, "50%"},         {0.5f, "", false, "50"},     {0.333f, "F1", false, "33.3"},
        {0.25f, "0.00", true, "25.00%"}, {0.125f, "N0", false, "12"}, {0.4f, "F", false, "40.00"},
    };
    for (const auto& c : cases) {
        auto go = GameObject::Create("slider");
        // Inactive while the parts are put together, so the printer first runs with its format,
        // its flag and the slider above it in place.
        go->SetActive(false);
        auto slider = go->AddComponent<widgets::Slider>();
        slider->set_value(c.value);
        auto child = GameObject::Create("label");
        child->transform().SetParent(&go->transform(), false);
        auto label = child->AddComponent<widgets::Label>();
        auto printer = child->AddComponent<UISliderLabel>();
        printer->format = c.format;
        printer->isPecent = c.percent;
        go->SetActive(true);
        engine::Loop::Step(0.01f);
        EXPECT_EQ(label->text(), c.shown) << c.format << " " << c.value;
        slider->set_value(0.75f);
        // No frame is stepped after the change, so the label has to be updated by the slider's own
        // notification rather than by polling.
        EXPECT_EQ(label->text(), UISliderLabel::FormatValue(75, c.format) + (c.percent ? "%" : ""))
            << "follows the slider";
        engine::DestroyImmediate(go);
    }
}

TEST(EffectTweenerStepsTest, LabelGreyAndUVScrollStepsRunInATweenGroup) {
    auto root = GameObject::Create("root");
    auto group = root->AddComponent<nTweenGroup>();
    auto target = GameObject::Create("target");
    target->transform().SetParent(&root->transform(), false);
    auto label = target->AddComponent<widgets::Label>();
    auto tex = GameObject::Create("tex");
    tex->transform().SetParent(&root->transform(), false);
    auto texture = tex->AddComponent<widgets::Texture>();
    // Appends one step of 0.5 s to the group; stage decides which steps run together and which
    // wait for an earlier stage.
    auto add = [&](int stage, nTweenStyle kind, Ref<GameObject> go, TweenVector4 f, TweenVector4 t,
                   std::string text = {}) {
        nTweener step;
        step.groupId = stage;
        step.nStyle = kind;
        step.target = go;
        step.tweener.from = f;
        step.tweener.to = t;
        step.tweener.duration = 0.5f;
        step.tweener.text = std::move(text);
        step.callback = true;
        group->tweens.push_back(step);
    };
    // The share of the text travels in the first component of the vectors, from 0 to 1. The scroll
    // step below uses the first two.
    add(1, nTweenStyle::Label, target, {0, 0, 0, 0}, {1, 0, 0, 0}, "abcdef");
    add(2, nTweenStyle::UVScroll, tex, {0, 0, 0, 0}, {0.5f, 0.5f, 0, 0});
    int finished = 0;
    group->SetFinish([&] { ++finished; });
    group->OnStart(false, 1);
    Frames(3);
    // 0.3 s of 0.5 s is a share of 0.6, and 6 * 0.6 = 3.6 shows three characters.
    EXPECT_EQ(label->text(), "abc") << "typed along the step's duration";
    Frames(3);
    EXPECT_EQ(label->text(), "abcdef");
    // The sixth frame passes the end of stage 1, and the group moves on to stage 2 by itself.
    EXPECT_EQ(group->groupId, 2) << "the label step handed over";
    Frames(7);
    EXPECT_FLOAT_EQ(texture->uvRect().x, 0.5f);
    // The finish callback belongs to the whole group and must not fire when stage 1 ends.
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace qx
