// The typed setters and getters over an element table: each reaches its component kind at an
// element id, leaves anything else alone, and chains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/MissingContent.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using X = QXRefDataExtension;

// A loader that holds each texture request until the test answers it.
struct HeldLoader : IQXL {
    struct Request {
        int32_t id;
        QXLResType type;
        Ref<engine::Object> user;
        int32_t prority;
        bool firstPool;
        OnLoaded onLoaded;
    };
    // Answered requests stay in the list, so an index keeps meaning the same request through a
    // whole test and the size counts every load asked for.
    std::vector<Request> requests;
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, engine::Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object> user,
                             OnLoaded onLoaded, int32_t prority, bool firstPool, bool) override {
        // Nothing is returned and the callback is only stored, so a caller gets its result solely
        // through Answer, at a moment the test picks.
        requests.push_back({id, type, std::move(user), prority, firstPool, std::move(onLoaded)});
        return {};
    }
    void Answer(size_t i, const Ref<engine::Texture2D>& texture, bool error) {
        InvokeGuarded(requests.at(i).onLoaded, Ref<engine::Object>(texture), error);
    }
};

// A view object with an element table, filled by each test under ids of its choice. The setters
// are called on the table, and the tests then look at the components themselves.
class SettersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = GameObject::Create("view");
        table_ = root_->AddComponent<QXRefData>();
    }
    // The loader is held in a static place that outlives the test, so it is cleared here or the
    // next test would load through this one's.
    void TearDown() override { QXLoader::Loader().reset(); }
    // A child object under the view, entered as the scene object at id.
    Ref<GameObject> Child(int id, const std::string& name) {
        // The child is active from the start, so a component added to it wakes at once. Tests that
        // need something in place before waking switch the object off first and on again
        // afterwards.
        auto go = GameObject::Create(name);
        go->transform().SetParent(&root_->transform(), false);
        table_->SetElement(id, go);
        return go;
    }
    template <class T>
    Ref<T> Widget(int id) {
        return Child(id, "w" + std::to_string(id))->AddComponent<T>();
    }

    Ref<GameObject> root_;
    Ref<QXRefData> table_;
};

TEST_F(SettersTest, MissingOrOtherKindsChangeNothingAndGettersGiveTheirDefaults) {
    auto sprite = Widget<widgets::Sprite>(1);
    table_->SetElement(2, int32_t{5});
    auto gone = Widget<widgets::Label>(3);
    gone->set_text("before");
    // Only the label is destroyed; its game object stays entered at id 3. The text set before
    // shows that the getter does not read from the dead component.
    engine::DestroyImmediate(Ref<engine::Object>(gone));
    const uint64_t spriteChanges = sprite->changeCount();

    // Three ways to miss: id 2 holds a plain number, id 3 an object whose label is gone, id 99
    // nothing at all.
    for (int id : {2, 3, 99}) {
        SCOPED_TRACE(id);
        IQXRefData& t = *table_;
        // The calls nest, so the size is set first and the text last. Each must hand back the very
        // table it was given even on a miss, or a chain would break off midway.
        IQXRefData& chained = X::SetText(
            X::SetColor(X::SetAlpha(X::SetSize(t, id, {5, 5}), id, 0.5f), id, {1, 0, 0, 1}), id,
            "x");
        EXPECT_EQ(&chained, &t);
        EXPECT_EQ(&X::SetSliderValue(t, id, 0.5f), &t);
        EXPECT_EQ(&X::SetEventTrigger(t, id, QXUITriggerState::Hide, "t", 3, 4), &t);
        // The missing alpha is NaN, which no real alpha can be mistaken for. NaN equals nothing,
        // itself included, so it has to be tested with isnan.
        EXPECT_TRUE(std::isnan(X::GetAlpha(t, id)));
        EXPECT_EQ(X::GetPivot(t, id), widgets::Pivot::Center);
        EXPECT_EQ(X::GetColor(t, id), engine::Color::white());
        EXPECT_EQ(X::GetWidth(t, id), 0);
        EXPECT_EQ(X::GetHeight(t, id), 0);
        EXPECT_EQ(X::GetDepth(t, id), 0);
        EXPECT_EQ(X::GetText(t, id), "");
        EXPECT_EQ(X::GetSpriteName(t, id), "");
        EXPECT_FALSE(X::GetToggleValue(t, id));
        EXPECT_EQ(X::GetSliderValue(t, id), 0);
        EXPECT_EQ(X::GetInputValue(t, id), "");
        EXPECT_EQ(X::GetFunctionId(t, id), 0);
    }
    // A label setter on a sprite leaves the sprite alone.
    X::SetText(*table_, 1, "text");
    // An input and a toggle setter aimed at the sprite must pass it by too. The change count taken
    // earlier would reveal even a write that left the values the same.
    X::SetInputValue(*table_, 1, "text");
    X::SetToggleValue(*table_, 1, true);
    EXPECT_EQ(sprite->changeCount(), spriteChanges);
}

TEST_F(SettersTest, ColourIsSetOnlyWhenItReallyDiffers) {
    auto w = Widget<widgets::Widget>(1);
    w->set_color({0.5f, 0.5f, 0.5f, 1});
    const uint64_t before = w->changeCount();
    // A difference of 0.000001 in one channel counts as equal and is not written, so the widget is
    // not marked as changed. The 0.001 further down is enough to be written.
    X::SetColor(*table_, 1, {0.500001f, 0.5f, 0.5f, 1});
    EXPECT_EQ(w->changeCount(), before);
    EXPECT_EQ(w->color().r, 0.5f);
    X::SetColor(*table_, 1, {0.501f, 0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(w->color().r, 0.501f);
    EXPECT_EQ(X::GetColor(*table_, 1), w->color());
}

TEST_F(SettersTest, SizesRoundHalvesToEven) {
    auto w = Widget<widgets::Widget>(1);
    struct Case {
        engine::Vector2 size;
        int width, height;
    };
    // Halves go to the even neighbour: 10.5 becomes 10 but 11.5 becomes 12, and 2.5 becomes 2 but
    // 3.5 becomes 4. Other fractions go to the nearest whole number.
    for (const Case& c :
         {Case{{10.5f, 11.5f}, 10, 12}, Case{{2.5f, 3.5f}, 2, 4}, Case{{20.4f, 20.6f}, 20, 21}}) {
        X::SetSize(*table_, 1, c.size);
        EXPECT_EQ(X::GetWidth(*table_, 1), c.width);
        EXPECT_EQ(X::GetHeight(*table_, 1), c.height);
    }
    // Height is set by the inner call and width by the outer one; neither may disturb the other's
    // value.
    X::SetWidth(X::SetHeight(*table_, 1, 40), 1, 30);
    EXPECT_EQ(w->width(), 30);
    EXPECT_EQ(w->height(), 40);
}

TEST_F(SettersTest, WidgetPropertiesReachTheWidgetOrItsPanel) {
    auto w = Widget<widgets::Widget>(1);
    auto panel = Widget<widgets::Panel>(2);
    X::SetAlpha(*table_, 1, 0.25f);
    // Id 2 holds a panel and no widget, so the alpha goes to the panel's own field, and the getter
    // reads it from there as well.
    X::SetAlpha(*table_, 2, 0.75f);
    EXPECT_FLOAT_EQ(X::GetAlpha(*table_, 1), 0.25f);
    EXPECT_FLOAT_EQ(panel->alpha, 0.75f);
    EXPECT_FLOAT_EQ(X::GetAlpha(*table_, 2), 0.75f);
    // Falling back from widget to panel is a normal path and must not leave an entry in the record
    // of missing content.
    for (const auto& entry : MissingContent())
        EXPECT_EQ(entry.find("found a Panel"), std::string::npos)
            << "a panel is no miss: " << entry;

    X::SetPivot(*table_, 1, widgets::Pivot::TopLeft);
    EXPECT_EQ(X::GetPivot(*table_, 1), widgets::Pivot::TopLeft);

    X::SetDepth(*table_, 1, 7);
    const uint64_t before = w->changeCount();
    // Setting the depth it already has must not count as a change; the widget would otherwise be
    // marked as changed for nothing.
    X::SetDepth(*table_, 1, 7);
    EXPECT_EQ(w->changeCount(), before);
    EXPECT_EQ(X::GetDepth(*table_, 1), 7);

    // The second number of the pair is the turn about the y axis: {0, 180} mirrors the widget and
    // leaves z at 0.
    X::SetSpriteAngle(*table_, 1, {0, 180});
    const auto e = w->transform().localEulerAngles();
    EXPECT_NEAR(e.y, 180, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST_F(SettersTest, LabelsAndFormats) {
    auto label = Widget<widgets::Label>(1);
    // The arguments may be of mixed types: {0} takes the number 3 and {1} the text "five".
    X::SetTextFormat(*table_, 1, "{0} of {1}", 3, "five");
    EXPECT_EQ(X::GetText(*table_, 1), "3 of five");
    // A label whose text changes go to a listener (an animated counter): the plain path stores
    // the text without asking it, the normal path hands the change over.
    std::vector<std::string> handed;
    // This listener only notes the new text and stores nothing, which is why the label still reads
    // "plain" after "counted" was handed over.
    label->onTextChange = [&](const std::string&, const std::string& next) {
        handed.push_back(next);
    };
    X::SetText(*table_, 1, "plain", true);
    EXPECT_EQ(label->text(), "plain");
    EXPECT_TRUE(handed.empty());
    X::SetText(*table_, 1, "counted");
    EXPECT_EQ(handed, (std::vector<std::string>{"counted"}));
    EXPECT_EQ(label->text(), "plain") << "the listener decides what is stored";
    // The listener refers to a local vector of this test, so it is taken off before that vector
    // goes out of scope.
    label->onTextChange = nullptr;
    X::SetUILabelEffect(*table_, 1, widgets::Effect::Outline);
    EXPECT_EQ(label->effectStyle, widgets::Effect::Outline);
    // The format is read before the label is looked for.
    EXPECT_THROW(X::SetTextFormat(*table_, 99, "{1}", 3), FormatException);
}

TEST_F(SettersTest, TemplateColourGradientsAndGreyLabels) {
    auto go = Child(1, "label");
    // The object is switched off so that the label gets its red before it wakes. Waking is when
    // the template colour is remembered, and later colour changes leave it alone.
    go->SetActive(false);
    auto label = go->AddComponent<widgets::Label>();
    label->set_color({1, 0, 0, 1});
    go->SetActive(true);  // wakes with its template colour
    X::SetColor(*table_, 1, {0, 1, 0, 1});
    EXPECT_EQ(X::GetDefultColor(*table_, 1), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(X::GetDefultColor(*table_, 99), engine::Color::white());

    const engine::Color top(1, 1, 0, 1), bottom(0, 0, 1, 1);
    // The last argument chooses the kind: false aims at a sprite, the default at a label. Id 1
    // holds a label, so this call must do nothing.
    X::SetGradientColor(*table_, 1, top, bottom, false);  // no sprite there
    EXPECT_FALSE(label->applyGradient());
    X::SetGradientColor(*table_, 1, top, bottom);
    // Turning the gradient on also resets the label's colour, here from green to white.
    EXPECT_TRUE(label->applyGradient());
    EXPECT_EQ(label->color(), engine::Color::white());
    EXPECT_EQ(label->gradientTop(), top);
    EXPECT_EQ(label->gradientBottom(), bottom);

    X::SetLabelGray(*table_, 1);
    EXPECT_EQ(label->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    // Taking the grey away gives plain white. It does not bring back the red the label woke with.
    X::SetLabelGray(*table_, 1, false);
    EXPECT_EQ(label->color(), engine::Color::white());

    // Switching the gradient off takes one plain colour along, and the label is left with that.
    X::ApplyGradientColor(*table_, 1, false, bottom);
    EXPECT_FALSE(label->applyGradient());
    EXPECT_EQ(label->color(), bottom);

    auto sprite = Widget<widgets::Sprite>(2);
    X::SetGradientColor(*table_, 2, top, bottom, false);
    EXPECT_EQ(sprite->gradientTop(), top);
    EXPECT_FALSE(sprite->applyGradient()) << "a sprite only takes the colours";
}

TEST_F(SettersTest, TextureShadersByIndexOrName) {
    auto texture = Widget<widgets::Texture>(1);
    // The shader is registered first so that the lookup by name behind index 1 can find it.
    engine::Shader::Register("Unlit/Transparent Colored (Gray)", {{"_Gray_Amount", 0}});
    X::SetTextureShader(*table_, 1, 1);
    // The shader is not kept on the texture widget but on a material component beside it, which
    // the setter adds when there is none.
    auto carrier = texture->gameObject().GetComponent<QXWidgetMaterial>();
    ASSERT_TRUE(carrier);
    ASSERT_TRUE(carrier->shader);
    EXPECT_EQ(carrier->shader->name(), "Unlit/Transparent Colored (Gray)");
    // The explicit string selects the overload by name. An unknown name clears the shader instead
    // of keeping the previous one, whereas an index past the list, such as 8, throws.
    X::SetTextureShader(*table_, 1, std::string("No/Such Shader"));
    EXPECT_FALSE(carrier->shader);
    EXPECT_THROW(X::SetTextureShader(*table_, 1, 8), std::out_of_range);
}

TEST_F(SettersTest, SpritesCollidersAndAtlases) {
    auto sprite = Widget<widgets::Sprite>(1);
    auto atlasObj = GameObject::Create("atlas");
    auto atlas = atlasObj->AddComponent<widgets::Atlas>();
    X::SetAtlas(*table_, 1, atlas);
    EXPECT_EQ(sprite->atlas(), atlas);
    // A numeric id is turned into its decimal text, since sprites are looked up by name: 1001
    // becomes "1001".
    X::SetSpriteName(*table_, 1, 1001);
    EXPECT_EQ(X::GetSpriteName(*table_, 1), "1001");
    X::SetSpriteName(*table_, 1, "star");
    EXPECT_EQ(sprite->spriteName(), "star");
    // -1 is no sprite: nothing is named that no atlas has.
    X::SetSpriteName(*table_, 1, -1);
    EXPECT_EQ(sprite->spriteName(), "");
    // A real name is put back first, so that the text form "-1" has something to clear and the
    // empty result proves it is treated like the number.
    X::SetSpriteName(*table_, 1, "star");
    X::SetSpriteName(*table_, 1, std::string("-1"));
    EXPECT_EQ(sprite->spriteName(), "");

    auto collider = sprite->gameObject().AddComponent<widgets::BoxCollider>();
    // The collider is reached through the sprite's element id, because it sits on the same game
    // object. An id without an element reads as disabled.
    X::SetBoxColliderEnable(*table_, 1, false);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(X::GetBoxColliderEnable(*table_, 1));
    X::SetBoxColliderEnable(*table_, 1, true);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(X::GetBoxColliderEnable(*table_, 1));
    EXPECT_FALSE(X::GetBoxColliderEnable(*table_, 99)) << "no element";
}

TEST_F(SettersTest, TogglesSlidersAndInputs) {
    auto toggle = Widget<widgets::Toggle>(1);
    int heard = 0;
    toggle->listeners.Add([&] { ++heard; });
    // The last argument says whether listeners hear of it. With false the value changes silently;
    // the next call uses the default and raises the count to 1.
    X::SetToggleValue(*table_, 1, true, false);
    EXPECT_TRUE(X::GetToggleValue(*table_, 1));
    EXPECT_EQ(heard, 0);
    X::SetToggleValue(*table_, 1, false);
    EXPECT_FALSE(toggle->value());
    EXPECT_EQ(heard, 1);

    auto slider = Widget<widgets::Slider>(2);
    int finished = 0;
    // Without animation the duration is ignored: the value jumps to 0.4 and the callback has
    // already run when the setter returns.
    X::SetSliderValue(*table_, 2, 0.4f, false, 0.25f, [&] { ++finished; });
    EXPECT_FLOAT_EQ(X::GetSliderValue(*table_, 2), 0.4f);
    EXPECT_EQ(finished, 1);

    // The target 1.7 is held to the slider's end at 1. Twenty steps of 0.05 s make 1 s, well past
    // the 0.25 s duration, and the callback runs once, at the end.
    X::SetSliderValue(*table_, 2, 1.7f, true, 0.25f, [&] { ++finished; });
    EXPECT_FLOAT_EQ(slider->value(), 0.4f) << "animates, does not jump";
    EXPECT_EQ(finished, 1);
    for (int i = 0; i < 20; ++i) engine::Loop::Step(0.05f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(finished, 2);

    auto input = Widget<widgets::Input>(3);
    X::SetInputValue(*table_, 3, "name");
    EXPECT_EQ(X::GetInputValue(*table_, 3), "name");
    EXPECT_EQ(input->value(), "name");
}

TEST_F(SettersTest, TweenersStartWithTheirOnlyFinishAndStop) {
    auto w = Widget<widgets::Widget>(1);
    auto tween = w->gameObject().AddComponent<widgets::TweenAlpha>();
    tween->from = 1;
    tween->to = 0;
    tween->duration = 0.1f;
    // The tween is switched off while it is set up, so it does not run before StartTween asks for
    // it.
    tween->set_enabled(false);
    int old = 0, now = 0;
    tween->AddOnFinished(widgets::EventDelegate([&] { ++old; }));
    // The callback given here takes the place of the finish handlers already on the tween, so the
    // old counter stays at 0. Five steps make 0.25 s, enough for the 0.1 s fade.
    X::StartTween(*table_, 1, true, true, [&] { ++now; });
    for (int i = 0; i < 5; ++i) engine::Loop::Step(0.05f);
    EXPECT_FLOAT_EQ(w->alpha(), 0);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(now, 1);

    X::StartTween(*table_, 1, false);
    X::StopTween(*table_, 1);
    EXPECT_FALSE(tween->enabled());
}

TEST_F(SettersTest, TextureLoadsShowOnlyWhatArrivesForALiveWidget) {
    auto loader = std::make_shared<HeldLoader>();
    QXLoader::Loader() = loader;
    auto texture = Widget<widgets::Texture>(1);
    auto image = engine::Texture2D::Create(4, 4);
    int finished = 0;
    X::SetTexture(
        *table_, 1, 77, QXLResType::TextureRoleHalfImage, [&] { ++finished; }, 40);
    ASSERT_EQ(loader->requests.size(), 1u);
    // This reference points into the request list and is good only until the next load is added,
    // as a growing vector may move its entries.
    const auto& r = loader->requests[0];
    EXPECT_EQ(r.id, 77);
    EXPECT_EQ(r.type, QXLResType::TextureRoleHalfImage);
    EXPECT_EQ(r.user, Ref<engine::Object>(texture));
    EXPECT_EQ(r.prority, 40);
    EXPECT_FALSE(r.firstPool);
    // A failed answer leaves the picture as it was and does not run the finish callback, so a
    // caller must not count on that callback to learn of a failure.
    loader->Answer(0, {}, true);
    EXPECT_FALSE(texture->mainTexture());
    EXPECT_EQ(finished, 0) << "a failed load drops the finish";

    X::SetTexture(*table_, 1, 78, QXLResType::TextureUIImage, [&] { ++finished; });
    loader->Answer(1, image, false);
    EXPECT_EQ(texture->mainTexture(), image);
    EXPECT_EQ(finished, 1);

    // Id 0 (or below) is an unset picture (an empty slot, a record without one): nothing to ask
    // for, and the widget keeps what it shows, as after a failed load.
    for (auto type : {QXLResType::TextureUIImage, QXLResType::TextureRoleHalfImage})
        for (int32_t none : {0, -1}) X::SetTexture(*table_, 1, none, type, [&] { ++finished; });
    // The four calls with ids 0 and -1 asked for nothing: the count is still the two loads made
    // before, and the finish callback did not run either.
    EXPECT_EQ(loader->requests.size(), 2u);
    EXPECT_EQ(texture->mainTexture(), image);
    EXPECT_EQ(finished, 1);

    // The widget goes before its image arrives.
    X::SetTexture(*table_, 1, 79, QXLResType::TextureUIImage, [&] { ++finished; });
    // The third request is still open when its widget is destroyed. The late answer has to notice
    // that and neither touch the widget nor run the finish callback.
    engine::DestroyImmediate(Ref<engine::Object>(texture));
    loader->Answer(2, image, false);
    EXPECT_EQ(finished, 1);

    X::SetTexture(*table_, 99, 80);
    EXPECT_EQ(loader->requests.size(), 3u) << "no widget, no load";
}

TEST_F(SettersTest, TriggerStateTextSpriteAndFunction) {
    auto go = Child(1, "button");
    // The button is off while its own table and the trigger are added, so the trigger finds the
    // table in place when it wakes.
    go->SetActive(false);
    go->AddComponent<QXRefData>();
    auto trigger = go->AddComponent<QXUIEventTrigger>();
    go->SetActive(true);
    X::SetFunctionId(*table_, 1, 4201);
    EXPECT_EQ(X::GetEventTriggerFunctionId(*table_, 1), 4201);

    // Text, sprite id and function id are left at their defaults here; only the state is meant to
    // change.
    X::SetEventTrigger(*table_, 1, QXUITriggerState::ShowButDisable);
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(trigger->Guid(), 4201) << "function id 0 leaves the id";
    // The numbers after the text are the sprite id and then the function id: 0 asks for no sprite
    // and 17 becomes the new function id.
    X::SetEventTrigger(*table_, 1, QXUITriggerState::Normal, "", 0, 17);
    EXPECT_EQ(X::GetFunctionId(*table_, 1), 17);
    // Hiding works by switching the whole game object off, not just the trigger.
    X::SetButtonState(*table_, 1, QXUITriggerState::Hide);
    EXPECT_FALSE(go->activeSelf());
}

// A sprite id skins the button with the configuration defaults: the icon takes the id and the
// label's own children (a name sub-mark) hide, since no function name comes with it.
TEST_F(SettersTest, TriggerSpriteIdSkinsTheButtonWithDefaults) {
    auto go = Child(1, "button");
    go->SetActive(false);
    // This is the button's own table, apart from the view's: the trigger looks up its icon and
    // label here, while the setter finds the button through the view.
    auto own = go->AddComponent<QXRefData>();
    auto add = [&](int id, const std::string& name, const Ref<GameObject>& parent) {
        auto child = GameObject::Create(name);
        child->transform().SetParent(&parent->transform(), false);
        own->SetElement(id, child);
        return child;
    };
    auto icon = add(QXUIEventTrigger::kIcon, "icon", go)->AddComponent<widgets::Sprite>();
    auto labelObject = add(QXUIEventTrigger::kLabel, "label", go);
    auto label = labelObject->AddComponent<widgets::Label>();
    // The mark is a child of the label and is entered in no table, so the trigger can reach it
    // only by way of the label's children.
    auto markObject = GameObject::Create("mark");
    markObject->transform().SetParent(&labelObject->transform(), false);
    auto mark = markObject->AddComponent<widgets::Sprite>();
    go->AddComponent<QXUIEventTrigger>();
    go->SetActive(true);

    X::SetEventTrigger(*table_, 1, QXUITriggerState::Normal, "Buy", 1203);
    EXPECT_EQ(icon->spriteName(), "1203");
    EXPECT_EQ(label->text(), "Buy");
    // The mark is hidden through its alpha while the label above it goes on showing "Buy".
    EXPECT_EQ(mark->alpha(), 0);
}

TEST_F(SettersTest, TweenGroupsStartStopAndReportPlaying) {
    auto go = Child(1, "group");
    auto group = go->AddComponent<nTweenGroup>();
    nTweener step;
    step.groupId = 1;
    step.target = go;
    // A step of this style only lets time pass, so the group plays for 0.1 s and then finishes.
    step.nStyle = nTweenStyle::Delay;
    step.tweener.duration = 0.1f;
    group->tweens.push_back(step);
    int old = 0, now = 0;
    group->SetFinish([&] { ++old; });

    EXPECT_FALSE(X::IsPlayingAnimation(*table_, 1));
    X::StartAnimation(*table_, 1, true, true, [&] { ++now; });
    EXPECT_TRUE(X::IsPlayingAnimation(*table_, 1));
    // Ten steps make 0.5 s, so the 0.1 s group has ended by itself before the next check.
    for (int i = 0; i < 10; ++i) engine::Loop::Step(0.05f);
    EXPECT_FALSE(X::IsPlayingAnimation(*table_, 1));
    EXPECT_EQ(old, 0) << "the given callback replaces the group's";
    EXPECT_EQ(now, 1);

    X::StartAnimation(*table_, 1, true, true);
    EXPECT_TRUE(X::IsPlayingAnimation(*table_, 1));
    // No frame passes between start and stop, so the group ends because it was stopped and not
    // because its time ran out.
    X::StopAnimation(*table_, 1, true);
    EXPECT_FALSE(X::IsPlayingAnimation(*table_, 1));
    // Clearing and resetting a group that has already been stopped must go through quietly, and
    // clearing hands back the table so the calls can be chained.
    X::ResetAnimation(X::ClearAnimation(*table_, 1), 1, true);
    EXPECT_FALSE(X::IsPlayingAnimation(*table_, 99));
}

TEST_F(SettersTest, ChildrenEnterOneAfterAnother) {
    auto list = Child(1, "list");
    std::vector<Ref<GameObject>> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(GameObject::Create("row" + std::to_string(i)));
        rows.back()->transform().SetParent(&list->transform(), false);
        rows.back()->transform().set_localPosition({0, -50.0f * static_cast<float>(i), 0});
    }
    X::TweenChildren(*table_, 1, nTweenStyle::Position);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto tween = rows[i]->GetComponent<widgets::TweenPosition>();
        ASSERT_TRUE(tween);
        const float y = -50.0f * static_cast<float>(i);
        // Right after the call each row already stands 2000 below its place and its tween leads
        // back: row 1 starts at -2050, ends at -50 and waits 0.1 s. Each further row waits 0.1 s
        // longer.
        EXPECT_EQ(rows[i]->transform().localPosition(), engine::Vector3(0, y - 2000, 0));
        EXPECT_EQ(tween->to, engine::Vector3(0, y, 0));
        EXPECT_FLOAT_EQ(tween->delay, 0.1f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(tween->duration, 0.2f);
    }
    // Played again before the first slide ended (a second answer in the same moment): the rows
    // still come to rest in their places, not where the first slide had taken them.
    engine::Loop::Step(0.05f);
    // After one step row 1 is still at -2050. If the second call took that as its place, the row
    // would come to rest there, so the end of the running slide has to be used instead.
    X::TweenChildren(*table_, 1, nTweenStyle::Position);
    // The last row needs 0.2 s of delay and 0.2 s of slide; twenty steps give a full second.
    for (int i = 0; i < 20; ++i) engine::Loop::Step(0.05f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i]->transform().localPosition(),
                  engine::Vector3(0, -50.0f * static_cast<float>(i), 0));

    auto fade = Child(2, "fade");
    auto cell = GameObject::Create("cell");
    cell->transform().SetParent(&fade->transform(), false);
    auto w = cell->AddComponent<widgets::Widget>();
    // The fade sets the alpha to 0 at once, before its 0.5 s delay, so the child cannot flash up
    // first.
    X::TweenChildren(*table_, 2, nTweenStyle::Alpha, 0.5f);
    EXPECT_EQ(w->alpha(), 0);
    X::TweenChildren(*table_, 2, nTweenStyle::Visiable, 0.5f);
    // The child is switched off right away too, and its tween must still run to bring it back. The
    // 1.5 s stepped below cover the delay and both effects.
    EXPECT_FALSE(cell->activeSelf());
    EXPECT_FLOAT_EQ(cell->GetComponent<TweenVisiable>()->delay, 0.5f);
    for (int i = 0; i < 30; ++i) engine::Loop::Step(0.05f);
    EXPECT_TRUE(cell->activeSelf());
    EXPECT_FLOAT_EQ(w->alpha(), 1);

    X::TweenChildren(*table_, 2, nTweenStyle::Scale);  // a style it does not act on
    EXPECT_FALSE(cell->GetComponent<widgets::TweenScale>());
}

// A table of bar fills: 5 of 4 stops at 1 and -1 of 4 at 0. Without a positive maximum the
// caller's own value is returned, so 3 of -2 gives the 1 passed in. The largest 64-bit value over
// itself must give 1 without overflowing.
TEST(QXRefDataExtensionRatio, ABarFillStaysWithinItsEndsAndNeedsAMaximum) {
    struct Case {
        int64_t value, max;
        float noMax, expected;
    };
    for (const Case& c :
         {Case{3, 4, 0.f, 0.75f}, Case{5, 4, 0.f, 1.f}, Case{-1, 4, 0.f, 0.f}, Case{3, 0, 0.f, 0.f},
          Case{3, -2, 1.f, 1.f}, Case{INT64_MAX, INT64_MAX, 0.f, 1.f}}) {
        SCOPED_TRACE(std::to_string(c.value) + "/" + std::to_string(c.max));
        EXPECT_FLOAT_EQ(X::Ratio(c.value, c.max, c.noMax), c.expected);
    }
}

}  // namespace
}  // namespace qx
