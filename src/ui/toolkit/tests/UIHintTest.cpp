// Hint markers: the anchor registry by parent id and index, the routing of server hints to the
// notice overlay's event or to the screen of their id, and the pooled bubble on an anchor with
// its show animation and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/UIHintListResponse.h"
#include "protocol/UIHintResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/QXHintRows.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/TipPortraits.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/RegisterEffects.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/widgets/UIHint.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using namespace scenetest;
using engine::GameObject;
using engine::Ref;
using Hint = com::tolvo::messages::UIHintResponse;
using HintList = com::tolvo::messages::UIHintListResponse;
using Item = com::tolvo::messages::UIHintItem;

// The bubble: 1 text, 2 icon, 3 the icon's frame, 4 a picture, 10-12 show animations of 0.3 s.
std::string BubbleJson() {
    // Builds three tween groups that differ in their id alone, so a test can tell from the id that
    // is playing which animation was chosen.
    std::string groups;
    for (int id : {10, 11, 12}) {
        // The piece starts with a comma because it is pasted straight behind the UIHintView entry
        // of the component list.
        groups += R"(,{"type": "nTweenGroup", "id": "g)" + std::to_string(id) +
                  R"(", "fields": {"isAuto": false, "mMode": 0, "tweens": [{"groupId": 1,
                   "nStyle": 15, "target": {"$ref": "text"}, "tweener": {"duration": 0.3}}]}})";
    }
    // The "$ref" names tie the element table to the ids given to components and children further
    // down. The view finds its parts by the table's numbers, so both sides have to change
    // together.
    return R"({"name": "Bubble", "layer": 5, "components": [
      {"type": "QXRefData", "fields": {"elements": [
        {"id": 1, "elementType": 200, "uObj": {"$ref": "text"}},
        {"id": 2, "elementType": 200, "uObj": {"$ref": "icon"}},
        {"id": 3, "elementType": 200, "uObj": {"$ref": "frame"}},
        {"id": 4, "elementType": 200, "uObj": {"$ref": "picture"}},
        {"id": 10, "elementType": 200, "uObj": {"$ref": "g10"}},
        {"id": 11, "elementType": 200, "uObj": {"$ref": "g11"}},
        {"id": 12, "elementType": 200, "uObj": {"$ref": "g12"}}]}},
      {"type": "UIHintView"})" +
           groups + R"(],
      "children": [
        {"name": "Text", "id": "text", "components": [{"type": "Label"}]},
        {"name": "Icon", "id": "icon", "components": [{"type": "Sprite"}]},
        {"name": "Frame", "id": "frame"},
        {"name": "Picture", "id": "picture", "components": [{"type": "Texture"}]}]})";
}

std::shared_ptr<Hint> MakeHint(int32_t ui, int32_t index, const std::string& text,
                               const std::string& icon = {}, int8_t showType = 0) {
    auto h = std::make_shared<Hint>(showType, ui, index);
    h->set_WarningContent(text);
    // An empty icon leaves the field unset, which is not the same message as one carrying an empty
    // string.
    if (!icon.empty()) h->set_Icon(icon);
    return h;
}

HintList MakeList(int32_t ui, std::vector<std::shared_ptr<Hint>> hints) {
    HintList list;
    list.set_UiID(ui);
    list.set_UiHintList(std::make_shared<std::vector<std::shared_ptr<Hint>>>(std::move(hints)));
    return list;
}

// The object is switched off while the component is added, so parentId and index are filled in
// before the anchor comes to life on SetActive(true). Callers then step a frame, as the anchor
// enters the registry when it starts.
Ref<UIHintPosition> Anchor(int32_t parentId, int32_t index, Ref<engine::Transform> under = {}) {
    auto go = GameObject::Create("anchor");
    if (under) go->transform().SetParent(under.Get(), false);
    go->SetActive(false);
    auto a = go->AddComponent<UIHintPosition>();
    a->parentId = parentId;
    a->index = index;
    go->SetActive(true);
    return a;
}

// Stands in for the owner of a bubble and counts the ends reported to it, so a second report of
// the same end would be seen.
struct Owner : engine::Behaviour, IHintParent {
    int ended = 0;
    void OnEndHintAnim() override { ++ended; }
};

// Knows 1203 as its one general, so any other icon number takes the sprite path.
struct OwnedGenerals final : ITipGenerals {
    bool IsGeneral(int32_t id) override { return id == 1203; }
};

class UIHintTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The registrations come before any bubble is built, because the template names its
        // components by type and they must be known by then.
        RegisterElementTable();
        RegisterTweens();
        RegisterEffectComponents();
        loader->Add(UIHintView::DefaultTemplateId, BubbleJson());
        // Starts with an empty constant table, so the release delay is the built-in one until a
        // test sets its own.
        Constants("");
        owner = GameObject::Create("owner")->AddComponent<Owner>();
    }
    void Constants(const std::string& release) {
        auto dict = std::make_shared<com::tolvo::messages::ConstStringDict>("1");
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        // Without a value the key is left out, which differs from a stored text that cannot be
        // read as a number.
        if (!release.empty()) texts->insert_or_assign(UIHintView::FastReleaseConstId, release);
        dict->set_StrDicts(texts);
        toolkittest::UseConstants(dict);
    }
    // Shows the item on the anchor and waits for the bubble to arrive.
    Ref<UIHintView> Show(const Ref<UIHintPosition>& anchor, const Item& item) {
        // The bubble may arrive some frames after Active returns. Comparing with the count from
        // before also works on an anchor that already shows bubbles; the newest is the last in the
        // list.
        const size_t before = anchor->hints().size();
        UIHintView::Active(owner, anchor, item);
        testing::StepUntil([&] { return anchor->hints().size() > before; }, 10, kFrame);
        return anchor->hints().empty() ? Ref<UIHintView>() : anchor->hints().back();
    }
    static Item ItemOf(const std::string& text, int8_t showType = 0, int32_t icon = 0) {
        // Index 0 and template 0. The bubble shown is the one registered for the default template.
        return *UIHintView::Parse(text, 0, icon, true, showType, 0);
    }
    Ref<Owner> owner;
};

TEST_F(UIHintTest, TheFirstAnchorStartedKeepsItsPlaceAndSettingTheIndexReplacesIt) {
    auto first = Anchor(500, 1);
    auto second = Anchor(500, 1);
    // The anchors register as they start, in this frame. The second finds index 1 taken and leaves
    // the first in place.
    Frames(1);
    auto table = UIHintPosition::GetSceneUIHintPosition(500);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at(1), first);
    // The number is the one it already has, but the call still registers the anchor and takes the
    // place from the first.
    second->set_Index(1);
    EXPECT_EQ(UIHintPosition::GetSceneUIHintPosition(500)->at(1), second);
    EXPECT_EQ(UIHintPosition::Get(500, 1), second);
    EXPECT_FALSE(UIHintPosition::Get(500, 2)) << "no anchor and no parent node: none";
    // With a parent node at hand, the lookup creates the missing anchor under that node and gives
    // it the index asked for.
    auto made = UIHintPosition::Get(500, 2, Ref<engine::Transform>(&first->transform()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->index, 2);
    EXPECT_TRUE(made->transform().parent() == &first->transform());
}

TEST_F(UIHintTest, DestroyingAnAnchorWithAnExplicitParentDropsThatWholeParent) {
    auto a = Anchor(UIHintView::TopHintParentId, 1);
    auto b = Anchor(UIHintView::TopHintParentId, 2);
    auto other = Anchor(501, 1);
    Frames(1);
    ASSERT_EQ(UIHintPosition::GetSceneUIHintPosition(102)->size(), 2u);
    // Taking away one anchor drops the table of parent 102 with b still in it, although b itself
    // lives on. Parent 501 is left alone.
    engine::DestroyImmediate(Ref<GameObject>(&a->gameObject()));
    EXPECT_FALSE(UIHintPosition::GetSceneUIHintPosition(102));
    EXPECT_TRUE(UIHintPosition::GetSceneUIHintPosition(501));
}

TEST_F(UIHintTest, AnAnchorInsideAScreenRegistersUnderTheScreensIdAndAsksForItsTipStack) {
    Screens({{.id = 700}});
    auto screen = Open(700);
    ASSERT_TRUE(screen);
    // Parent id 0 means the id is looked up from the screen above, here 700. The anchor must
    // already hang below the screen when it starts.
    auto anchor = Anchor(0, 4, Ref<engine::Transform>(&screen->transform()));
    Frames(1);
    auto table = UIHintPosition::GetSceneUIHintPosition(700);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at(4), anchor);
    EXPECT_EQ(anchor->parentId, 0) << "the field itself stays 0";
    // The anchor's start also requests the tip stack, and once is enough for the screen.
    EXPECT_EQ(loader->Count(QXHintRows::TipStackTemplate), 1);
    auto outside = Anchor(0, 5);
    Frames(1);
    EXPECT_FALSE(table->count(5)) << "no screen above: not registered";
}

TEST_F(UIHintTest, AScreenThatGoesTakesItsAnchorsAndTellsTheEndOfAHintAsAnOwner) {
    Screens({{.id = 700}});
    auto screen = Open(700);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(dynamic_cast<IHintParent*>(screen.Get())) << "bubbles tell their screen";
    Anchor(0, 4, Ref<engine::Transform>(&screen->transform()));
    Frames(1);
    ASSERT_TRUE(UIHintPosition::GetSceneUIHintPosition(700));
    // Destroy takes effect at the end of a frame, not at the call, hence the frames stepped before
    // the table is checked.
    engine::Destroy(Ref<engine::Object>(&screen->gameObject()));
    Frames(2);
    EXPECT_FALSE(UIHintPosition::GetSceneUIHintPosition(700));
}

TEST_F(UIHintTest, HintsForTheOverlayBecomeOneAddHintEventEachInListOrder) {
    std::vector<Item> got;
    GameEventManager::Instance().Register(GameEventConst::ADD_HINT, [&](const InputPtr& in) {
        // The event carries a shared item as its first parameter. It is copied here, so the checks
        // do not depend on who keeps the original.
        got.push_back(*in->GetParam<std::shared_ptr<Item>>(0));
        return OutPtr();
    });
    UIHintView::AddHint(
        MakeList(102, {MakeHint(102, 1, "a"), MakeHint(102, 2, "b", "7"), MakeHint(102, 1, "c")}));
    // Two of the hints share index 1 and are still two events; nothing is merged on the way.
    ASSERT_EQ(got.size(), 3u);
    const char* texts[] = {"a", "b", "c"};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].get_Message(), texts[i]);
        EXPECT_TRUE(got[i].get_Waitfor());
        EXPECT_EQ(got[i].get_SceneId(), 102);
    }
    // The server sends the icon as text and the item holds a number, so "7" arrives as 7.
    EXPECT_EQ(got[1].get_Icon(), 7);
    UIHintView::AddHint(MakeHint(102, 3, "single"));
    EXPECT_EQ(got.back().get_Message(), "single");
}

TEST_F(UIHintTest, TheNoticeOverlayQueuesHintsFromTheServerAndFromTheDialogQueue) {
    auto go = GameObject::Create("overlay");
    // The overlay has to exist before the hints are sent, as it hears of them through the event.
    auto overlay = go->AddComponent<NoticeSceneView>();
    UIHintView::AddHint(MakeList(102, {MakeHint(102, 1, "server a"), MakeHint(102, 1, "b")}));
    DialogMgr::Instance().AddHint(UIHintView::Parse("from a dialog", 2, 0, true, 0, 0));
    ASSERT_TRUE(overlay->pendingHints().count(1));
    // The queues are kept by index: both server hints wait under 1 in their order, the one from
    // the dialog queue under 2.
    ASSERT_EQ(overlay->pendingHints().at(1).size(), 2u);
    EXPECT_EQ(overlay->pendingHints().at(1)[0].get_Message(), "server a");
    ASSERT_TRUE(overlay->pendingHints().count(2)) << "the dialog queue's shared item arrives";
    EXPECT_EQ(overlay->pendingHints().at(2)[0].get_Message(), "from a dialog");
}

TEST_F(UIHintTest, HintsForAScreenReachItAndHintsForNoScreenVanishSilently) {
    Screens({{.id = 700}});
    auto screen = Open(700);
    ASSERT_TRUE(screen);
    UIHintView::AddHint(MakeList(700, {MakeHint(700, 3, "x"), MakeHint(700, 3, "y")}));
    // Parent 700 is an open screen, so the hints wait in its row for index 3 instead of going out
    // as overlay events.
    EXPECT_EQ(screen->HintRows().Waiting(3), 2u);
    const auto logged = engine::Debug::Entries().size();
    UIHintView::AddHint(MakeList(701, {MakeHint(701, 3, "lost")}));
    UIHintView::AddHint(MakeHint(701, 3, "lost too"));
    // Nothing may be logged for screen 701, neither for a list nor for a single hint, since a hint
    // for a closed screen is an ordinary case.
    EXPECT_EQ(engine::Debug::Entries().size(), logged);
}

TEST_F(UIHintTest, ShowTypesPlayTheirAnimationAndThePictureTypeUsesElementFour) {
    struct Case {
        int8_t showType;
        int anim;
    };
    // Types 0 and 1 have animations of their own; 2, the unlisted 3 and the picture type -1 share
    // number 12.
    for (Case c : {Case{0, 10}, Case{1, 11}, Case{2, 12}, Case{3, 12}, Case{-1, 12}})
        EXPECT_EQ(UIHintView::AnimationId(c.showType), c.anim) << int(c.showType);

    auto anchor = Anchor(510, 1);
    anchor->faster = false;
    Frames(1);
    auto view = Show(anchor, ItemOf("picture", -1, 3001));
    ASSERT_TRUE(view);
    auto table = view->RefData();
    EXPECT_FLOAT_EQ(table->GetEngineElement<widgets::Texture>(4)->alpha(), 1);
    const auto picture = std::find(loader->requests.begin(), loader->requests.end(),
                                   std::make_pair(3001, QXLResType::TextureUIImage));
    // The loader's two lists run in step, so the position of the picture's request also gives the
    // object it was loaded for.
    ASSERT_NE(picture, loader->requests.end());
    EXPECT_EQ(loader->users[static_cast<size_t>(picture - loader->requests.begin())],
              engine::Ref<engine::Object>(table->GetEngineElement<widgets::Texture>(4)))
        << "the picture widget holds the texture";
    // For a picture the icon is hidden by its alpha and its frame by switching the object off, so
    // the two need different checks.
    EXPECT_FLOAT_EQ(table->GetEngineElement<widgets::Sprite>(2)->alpha(), 0);
    EXPECT_FALSE(table->GetEngineElementSceneObject(3)->activeSelf());
    EXPECT_EQ(table->GetEngineElement<widgets::Label>(1)->text(), "picture");
    auto group = [&](int id) { return table->GetEngineElement<nTweenGroup>(id); };
    EXPECT_TRUE(group(12)->IsPlaying());
    EXPECT_FALSE(group(10)->IsPlaying());
}

TEST_F(UIHintTest, AnOwnedGeneralsIdShowsItsIconAndAnyOtherNumberASprite) {
    // Registered before the first bubble is shown, as the view asks this service whether an icon
    // number is a general.
    QXServices::Instance().Regist<ITipGenerals>(std::make_shared<OwnedGenerals>());
    auto anchor = Anchor(511, 1);
    Frames(1);
    auto plain = Show(anchor, ItemOf("sprite", 0, 504));
    ASSERT_TRUE(plain);
    auto icon = plain->RefData()->GetEngineElement<widgets::Sprite>(2);
    // 504 is not known as a general, so the number itself becomes the sprite name.
    EXPECT_EQ(icon->spriteName(), "504");
    EXPECT_FLOAT_EQ(icon->alpha(), 1);
    EXPECT_TRUE(plain->RefData()->GetEngineElementSceneObject(3)->activeSelf());
    auto general = Show(anchor, ItemOf("general", 0, 1203));
    ASSERT_TRUE(general);
    EXPECT_NE(general->RefData()->GetEngineElement<widgets::Sprite>(2)->spriteName(), "1203")
        << "the general's icon, not a sprite named by the number";
    auto none = Show(anchor, ItemOf("no icon", 0, 0));
    ASSERT_TRUE(none);
    // Icon 0 stands for no icon, and the empty frame must go with it.
    EXPECT_FALSE(none->RefData()->GetEngineElementSceneObject(3)->activeSelf());
}

TEST_F(UIHintTest, AFastAnchorFreesAfterTheConfiguredDelayASlowOneAtTheAnimationsEnd) {
    struct Case {
        std::string constant;
        bool faster;
        float freeBy;     // seconds after the bubble started
        float busyUntil;  // still busy at
    };
    // Without a constant the anchor is busy at 0.15 s and free by 0.2 s. "0.5" is read as seconds,
    // and "abc" behaves like a missing constant. The slow anchor ignores the delay and waits for
    // the 0.3 s animation.
    const Case cases[] = {{"", true, 0.2f, 0.15f},
                          {"0.5", true, 0.55f, 0.45f},
                          {"abc", true, 0.2f, 0.15f},
                          {"", false, 0.35f, 0.25f}};
    int32_t parent = 520;
    for (const auto& c : cases) {
        Constants(c.constant);
        // A new parent id for each case keeps the anchors of earlier cases out of its table.
        auto anchor = Anchor(++parent, 1);
        anchor->faster = c.faster;
        Frames(1);
        owner->ended = 0;
        auto view = Show(anchor, ItemOf("t"));
        ASSERT_TRUE(view);
        EXPECT_FALSE(anchor->free);
        // One frame less, because waiting for the bubble in Show has already let some time pass.
        // The step after the check allows two extra frames, so rounding to whole frames cannot
        // fail the test.
        testing::StepSeconds(c.busyUntil - kFrame, kFrame);
        EXPECT_FALSE(anchor->free) << c.constant << (c.faster ? " fast" : " slow");
        testing::StepSeconds(c.freeBy - c.busyUntil + 2 * kFrame, kFrame);
        EXPECT_TRUE(anchor->free) << c.constant << (c.faster ? " fast" : " slow");
        EXPECT_EQ(owner->ended, 1);
        // Long enough for the animation to end and the bubble to return. A fast anchor was freed
        // before that, and the later end must not be told to the owner a second time.
        testing::StepSeconds(0.5, kFrame);
        EXPECT_TRUE(anchor->hints().empty()) << "the bubble went back to its pool";
        EXPECT_EQ(owner->ended, 1) << "told once";
    }
}

TEST_F(UIHintTest, TheSpreadMovesOnlyAxesAboveOneAndAnInactiveAnchorShowsNothing) {
    auto anchor = Anchor(530, 1);
    // 0.5 is not above 1, so x gets no spread at all. On y the bubble may land up to 40 away on
    // either side.
    anchor->posRect = engine::Vector2(0.5f, 40);
    Frames(1);
    bool movedY = false;
    // The offset varies, and a single bubble could happen to land on 0, so one moved bubble out of
    // eight is enough.
    for (int i = 0; i < 8; ++i) {
        auto view = Show(anchor, ItemOf("spread"));
        ASSERT_TRUE(view);
        const auto p = view->transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_LE(std::abs(p.y), 40);
        movedY = movedY || p.y != 0;
    }
    EXPECT_TRUE(movedY);

    auto off = Anchor(531, 1);
    // The anchor is given its frame to start before it is switched off, so the refusal comes from
    // its being inactive and not from its never having started.
    Frames(1);
    off->gameObject().SetActive(false);
    UIHintView::Active(owner, off, ItemOf("never"));
    Frames(3);
    // A refused hint must leave the anchor free. Marked busy without a bubble, it would have no
    // animation whose end could free it.
    EXPECT_TRUE(off->free);
    EXPECT_TRUE(off->hints().empty());
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).back(), UIHintView::kInactiveAnchor);
}

TEST_F(UIHintTest, ResetFreesTheParentsAnchorsAndReturnsTheirBubbles) {
    auto anchor = Anchor(540, 1);
    // The slow release keeps the anchor busy while the second bubble is shown, which is the state
    // the reset has to clear.
    anchor->faster = false;
    Frames(1);
    ASSERT_TRUE(Show(anchor, ItemOf("one")));
    ASSERT_TRUE(Show(anchor, ItemOf("two")));
    EXPECT_EQ(anchor->hints().size(), 2u) << "a busy anchor shows the second beside the first";
    // Works by parent id, and takes effect within the call: no frame is stepped before the checks.
    UIHintPosition::Reset(540);
    EXPECT_TRUE(anchor->free);
    EXPECT_TRUE(anchor->hints().empty());
}

TEST_F(UIHintTest, TheContentBubbleShowsTheHintAndGoesBackAfterItsAnimation) {
    const std::string json = uitest::ContentTemplate(UIHintView::DefaultTemplateId);
    ASSERT_FALSE(json.empty());
    // Puts the bubble of the game's content in place of the small one from SetUp, under the same
    // template id. Element numbers and animation ids that the view relies on are thereby checked
    // against the real template.
    loader->Add(UIHintView::DefaultTemplateId, json);
    auto anchor = Anchor(550, 1);
    Frames(1);
    for (int8_t type : {0, 1, 2}) {
        auto view = Show(anchor, ItemOf("content " + std::to_string(type), type, 504));
        ASSERT_TRUE(view) << int(type);
        auto table = view->RefData();
        EXPECT_EQ(table->GetEngineElement<widgets::Label>(1)->text(),
                  "content " + std::to_string(type));
        EXPECT_EQ(table->GetEngineElement<widgets::Sprite>(2)->spriteName(), "504");
        EXPECT_TRUE(
            table->GetEngineElement<nTweenGroup>(UIHintView::AnimationId(type))->IsPlaying());
        // The time must cover the longest of the content's show animations. Afterwards the anchor
        // is free and empty for the next type.
        testing::StepSeconds(1.5, kFrame);
        EXPECT_TRUE(anchor->hints().empty()) << int(type);
        EXPECT_TRUE(anchor->free);
    }
}

TEST(UIHintParseTest, TheValueFormKeepsAByteIndexAndLeavesAZeroIconUnset) {
    // 255 is the largest index a byte can carry. Kept in a signed byte it would come back as -1.
    auto item = UIHintView::Parse("m", 255, 0, false, 2, 77);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->get_Index(), 255);
    // Icon 0 is left out of the item, so a receiver can tell "no icon" by the field not being set.
    EXPECT_FALSE(item->__isset.icon);
    EXPECT_EQ(item->get_TemplateId(), 77);
    EXPECT_FALSE(item->get_Waitfor());
    EXPECT_EQ(item->get_SceneId(), 0);
}

}  // namespace
}  // namespace qx
