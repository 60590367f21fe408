/*
 * Follows tips through their life: taken from the pool, popped in, held or pushed up by newer
 * ones, faded and returned. The fixture builds the tip template and its column on an inactive
 * root, so a test can adjust the control before Wake. Time is stepped by hand, and the checks read
 * positions, scale and alpha between steps. The hint test also replaces the shared services for
 * generals and images.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/IQXRefData.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/TipPortraits.h"
#include "ui/framework/TipsCtrl.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using UIHintItem = com::tolvo::messages::UIHintItem;

// Tells the control which icon ids are generals; the test fills the list, and an id outside it is
// treated as an ordinary icon or image.
class Generals final : public ITipGenerals {
  public:
    std::vector<int32_t> owned;
    bool IsGeneral(int32_t id) override {
        return std::find(owned.begin(), owned.end(), id) != owned.end();
    }
};

// Answers within Load itself, so the picture is on the tip by the time the call that made it
// returns.
class ImageLoader final : public IQXL {
  public:
    struct Request {
        int32_t id;
        QXLResType type;
        int32_t priority;
        // The holder the loaded asset is counted against.
        Ref<engine::Object> user;
    };
    std::vector<Request> requests;
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType resType, engine::Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object> user,
                             OnLoaded onLoaded, int32_t prority, bool, bool) override {
        // The user is kept so that the test can check which object holds the loaded asset.
        requests.push_back({id, resType, prority, user});
        auto texture = engine::Texture2D::Create(4, 4);
        texture->set_name("image" + std::to_string(id));
        InvokeGuarded(onLoaded, Ref<engine::Object>(texture), false);
        return {};
    }
};

// A stack in a template of its own: the tip template (a widget with a label, an icon, a portrait
// and an image, each an element of its own table) and the column it fills.
struct TipsFixture : ::testing::Test {
    Ref<GameObject> root = GameObject::Create("Tips");
    Ref<GameObject> column;
    Ref<TipsCtrl> tips;

    Ref<GameObject> Child(const Ref<GameObject>& parent, const std::string& name) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    void SetUp() override {
        // Inactive until Wake, which leaves room to call SetMaxCount before the pool is prepared.
        root->SetActive(false);
        auto templ = Child(root, "Tip");
        // The template itself is transparent, so an alpha of 1 on a tip comes from its being
        // shown.
        templ->AddComponent<widgets::Widget>()->set_alpha(0);
        auto label = Child(templ, "Text");
        // The format for text tips: an argument of 250 gives "+250 gold". A hint replaces the text
        // as a whole.
        label->AddComponent<widgets::Label>()->set_text("+{0} gold");
        auto icon = Child(templ, "Icon");
        icon->AddComponent<widgets::Sprite>();
        auto portrait = Child(templ, "Portrait");
        portrait->AddComponent<widgets::Sprite>();
        auto image = Child(templ, "Image");
        image->AddComponent<widgets::Texture>();
        auto own = templ->AddComponent<QXRefData>();
        // Ids 1 to 4 are the numbers the tests pass to Element: label, icon, portrait and image.
        own->AddItem<GameObject>(1, Ref<engine::Transform>(&label->transform()));
        own->AddItem<GameObject>(2, Ref<engine::Transform>(&icon->transform()));
        own->AddItem<GameObject>(3, Ref<engine::Transform>(&portrait->transform()));
        own->AddItem<GameObject>(4, Ref<engine::Transform>(&image->transform()));
        column = Child(root, "Column");
        // The offset belongs to the column. Tips are measured in local coordinates, so they still
        // start at 0.
        column->transform().set_localPosition({0, -200, 0});
        auto table = root->AddComponent<QXRefData>();
        table->AddItem<GameObject>(TipsCtrl::kTipTemplate,
                                   Ref<engine::Transform>(&templ->transform()));
        table->AddItem<GameObject>(TipsCtrl::kTipParent,
                                   Ref<engine::Transform>(&column->transform()));
        tips = root->AddComponent<TipsCtrl>();
    }
    void Wake() { root->SetActive(true); }
    static void Frames(double seconds) { testing::StepSeconds(seconds, 0.01f); }
    static float Y(const Ref<GameObject>& tip) { return tip->transform().localPosition().y; }
    static float Alpha(const Ref<GameObject>& tip) {
        return tip->GetComponent<widgets::Widget>()->alpha();
    }
    static float Scale(const Ref<GameObject>& tip) { return tip->transform().localScale().x; }
    // True once the tip is back in the pool's list, and so free to be taken for another tip.
    bool Pooled(const Ref<GameObject>& tip) const {
        const auto& list = tips->pool()->poolList();
        return std::find(list.begin(), list.end(), tip) != list.end();
    }
    template <class W>
    static Ref<W> Element(const Ref<GameObject>& tip, int id) {
        // Looks the part up in the tip's own table, because clones of one template share the same
        // ids.
        return tip->GetComponent<QXRefData>()->GetEngineElementSceneObject(id)->GetComponent<W>();
    }
};

TEST_F(TipsFixture, WakingPreparesThePoolAndTheSlots) {
    // Has to come before Wake, which sizes the slots and the pool. Slots lie 50 apart, so three
    // tips give 50, 100 and 150.
    tips->SetMaxCount(3);
    Wake();
    EXPECT_EQ(tips->slots(), (std::map<int32_t, float>{{1, 50}, {2, 100}, {3, 150}}));
    // The pool is checked after some frames, not straight after waking. Its objects already sit in
    // the column while they wait.
    Frames(0.1);
    EXPECT_EQ(tips->pool()->poolList().size(), 3u);
    EXPECT_EQ(column->transform().childCount(), 3);
}

TEST_F(TipsFixture, OneTipPopsHoldsRisesAndGoesBackToThePool) {
    Wake();
    tips->ShowTip(FormatArg(250));
    ASSERT_EQ(tips->tips().size(), 1u);
    // A copy of the reference, since the control drops the tip from its list before the last
    // checks.
    const auto tip = tips->tips()[0];
    EXPECT_EQ(tip->transform().parent().Get(), &column->transform());
    EXPECT_EQ(Element<widgets::Label>(tip, 1)->text(), "+250 gold");
    EXPECT_EQ(Alpha(tip), 1);
    // The pop begins at double size and shrinks to 1.
    EXPECT_EQ(Scale(tip), 2);

    // The times add up over the test: 0.08 s is within the pop, 0.30 s in the hold, 0.55 s in the
    // rise from 0 to 50 and 0.70 s past the end.
    Frames(0.08);  // popping in at the origin
    EXPECT_GT(Scale(tip), 1);
    EXPECT_LT(Scale(tip), 2);
    Frames(0.22);  // 0.3 s: holding
    EXPECT_EQ(Scale(tip), 1);
    EXPECT_EQ(Y(tip), 0);
    EXPECT_EQ(Alpha(tip), 1);
    Frames(0.25);  // 0.55 s: rising and fading
    EXPECT_GT(Y(tip), 0);
    EXPECT_LT(Y(tip), 50);
    EXPECT_LT(Alpha(tip), 1);
    EXPECT_GT(Alpha(tip), 0);
    Frames(0.15);  // 0.7 s: gone
    // The tip keeps its final height and transparency in the pool, so both can still be read here.
    EXPECT_EQ(Y(tip), 50);
    EXPECT_EQ(Alpha(tip), 0);
    EXPECT_TRUE(tips->tips().empty());
    EXPECT_TRUE(Pooled(tip));
}

TEST_F(TipsFixture, QuickTipsPushTheOlderOnesUpAndKeepThemThere) {
    Wake();
    tips->ShowTip(FormatArg(1));
    Frames(0.05);
    tips->ShowTip(FormatArg(2));
    Frames(0.05);
    tips->ShowTip(FormatArg(3));
    // No tip may have expired during the 0.1 s so far. The list runs from oldest to newest.
    ASSERT_EQ(tips->tips().size(), 3u);
    const auto first = tips->tips()[0], second = tips->tips()[1];
    Frames(0.25);
    // Each newer tip pushes the older ones up a slot: the first was pushed twice and stands at
    // 100, the second once and stands at 50.
    EXPECT_EQ(Y(first), 100);
    EXPECT_EQ(Y(second), 50);
    EXPECT_NEAR(Alpha(second), 1 - 0.25f / 0.6f, 0.05f);  // fading from 1 over 0.6 s
    // Their pops ended after they were pushed: they neither return to slot 1 nor fade faster.
    Frames(0.25);
    EXPECT_EQ(Y(first), 100);
    EXPECT_EQ(Y(second), 50);
    // Half a second into the fade the alpha is about 1 - 0.5 / 0.6 = 0.17. The tolerance covers
    // the steps by which time advances.
    EXPECT_NEAR(Alpha(second), 1 - 0.5f / 0.6f, 0.05f);
    EXPECT_GT(Alpha(first), 0);
    EXPECT_FALSE(Pooled(first));
    EXPECT_FALSE(Pooled(second));
    // That makes 0.65 s since the last push, just beyond the 0.6 s fade.
    Frames(0.15);
    EXPECT_EQ(Alpha(first), 0);
    EXPECT_TRUE(Pooled(first));
    EXPECT_TRUE(Pooled(second));
}

TEST_F(TipsFixture, ASixthTipRecyclesTheOldestAtOnce) {
    Wake();
    // No frame is stepped in between, so the tips are all still alive and the limit of five is
    // reached exactly.
    for (int i = 0; i < 5; ++i) tips->ShowTip(FormatArg(i));
    // A copy of the list, needed to compare the order before and after the sixth tip.
    const auto shown = tips->tips();
    ASSERT_EQ(shown.size(), 5u);
    tips->ShowTip(FormatArg(5));
    ASSERT_EQ(tips->tips().size(), 5u);
    // The list has moved up by one: the former second tip is now the oldest.
    EXPECT_EQ(tips->tips()[0], shown[1]);
    // The oldest went back to the pool at once and was the first taken for the new tip.
    EXPECT_EQ(tips->tips()[4], shown[0]);
    EXPECT_EQ(Element<widgets::Label>(shown[0], 1)->text(), "+5 gold");  // the template's format
    EXPECT_EQ(Scale(shown[0]), 2);
    // Still five objects, so the sixth tip reused one and did not clone the template again.
    EXPECT_EQ(column->transform().childCount(), 5);
}

TEST_F(TipsFixture, HintTipsShowTextIconPortraitOrImage) {
    auto generals = std::make_shared<Generals>();
    // Makes 1201 a general, so that icon takes the portrait path while 7 and 33001 do not.
    generals->owned = {1201};
    QXServices::Instance().Regist<ITipGenerals>(generals);
    // The general's icon atlas of type 0, as the icon loader caches it.
    auto iconAtlas = GameObject::Create("Icons1201")->AddComponent<widgets::Atlas>();
    // Cached in advance, so the portrait finds its atlas without a load; the request count at the
    // end relies on this.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 1201, iconAtlas);
    auto loader = std::make_shared<ImageLoader>();
    QXLoader::Loader() = loader;
    Wake();
    struct Case {
        int8_t showType;
        int32_t icon;
        float iconAlpha, portraitAlpha, imageAlpha;
        std::string sprite, portrait, image;
        bool portraitAtlas;
    };
    // Exactly one of the three parts is visible, or none when the icon is 0. With show type 0 the
    // id decides between a sprite named after it and a general's portrait; -1 sends the id to the
    // image loader.
    const Case cases[] = {
        {0, 0, 0, 0, 0, "", "", "", false},                 // text only
        {0, 7, 1, 0, 0, "7", "", "", false},                // an atlas sprite
        {0, 1201, 0, 1, 0, "", "1001", "", true},           // an owned general's portrait
        {-1, 33001, 0, 0, 1, "", "", "image33001", false},  // an image
    };
    for (const auto& c : cases) {
        UIHintItem hint;
        hint.set_ShowType(c.showType);
        hint.set_Icon(c.icon);
        hint.set_Message("Saved");
        tips->GeneraterTips(0.3f, hint, TipsCtrl::ShowType::Hint);
        // The newest tip is at the back. Four cases stay under the limit of five, so none is
        // recycled midway.
        const auto tip = tips->tips().back();
        SCOPED_TRACE(c.icon);
        EXPECT_EQ(Element<widgets::Label>(tip, 1)->text(), "Saved");
        EXPECT_EQ(Element<widgets::Sprite>(tip, 2)->alpha(), c.iconAlpha);
        EXPECT_EQ(Element<widgets::Sprite>(tip, 2)->spriteName(), c.sprite);
        EXPECT_EQ(Element<widgets::Sprite>(tip, 3)->alpha(), c.portraitAlpha);
        EXPECT_EQ(Element<widgets::Sprite>(tip, 3)->spriteName(), c.portrait);
        EXPECT_EQ(Element<widgets::Sprite>(tip, 3)->atlas() == iconAtlas, c.portraitAtlas);
        EXPECT_EQ(Element<widgets::Texture>(tip, 4)->alpha(), c.imageAlpha);
        auto texture = Element<widgets::Texture>(tip, 4)->mainTexture();
        // A widget without a texture compares as an empty name, which the first three cases
        // expect.
        EXPECT_EQ(texture ? texture->name() : "", c.image);
    }
    // Four hints but one request: the text, sprite and portrait cases must not reach the loader.
    ASSERT_EQ(loader->requests.size(), 1u);
    EXPECT_EQ(loader->requests[0].type, QXLResType::TextureUIImage);
    EXPECT_EQ(loader->requests[0].priority, 50);
    EXPECT_EQ(loader->requests[0].user,
              Ref<engine::Object>(Element<widgets::Texture>(tips->tips().back(), 4)))
        << "the image widget holds the texture";
    // The loader is shared, so it is released here to keep it from answering later tests.
    QXLoader::Loader().reset();
}

TEST_F(TipsFixture, ATextTipOnAnObjectFirstUsedForAHintFormatsTheTemplatesText) {
    Wake();
    Frames(0.1);
    UIHintItem hint;
    hint.set_Message("Saved");
    // As many hints as the control allows, so that the text tip below gets an object whose label
    // already reads "Saved".
    for (int i = 0; i < tips->MaxCount(); ++i) tips->ShowTip(hint);
    // Long enough for all of them to fade out and return to the pool.
    Frames(2);
    ASSERT_TRUE(tips->tips().empty());
    tips->ShowTip(FormatArg(7));
    ASSERT_EQ(tips->tips().size(), 1u);
    // The format has to come from the template. Formatting the label's current text would give
    // "Saved" again, as it holds no {0}.
    EXPECT_EQ(Element<widgets::Label>(tips->tips()[0], 1)->text(), "+7 gold");
}

}  // namespace
}  // namespace qx
