// The item detail popup from its content template over the real screen stack, opened by its
// opener, pressed by simulated touches, its requests as NetMgr is handed them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiRequest.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/ItemDetail.h"
#include "ui/toolkit/RegisterItemViews.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx {
namespace {

using namespace scenetest;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using Style = ResDetailEventType;

using uitest::ContentTemplate;

// The weapon requests NetMgr is handed: "operation instance id number index".
struct SentWeaponRequests : IMonitor {
    // One string per matching request, in sending order. Tests compare the whole vector, so an
    // extra, missing or reordered request fails them.
    std::vector<std::string> sent;
    // Returns false on both paths, so the answer given to NetMgr is the same whether or not a
    // request was recorded.
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        auto r = std::dynamic_pointer_cast<msg::QX8_WuQiRequest>(rw.request);
        // The cast comes first because a request of another class gives null here. The type number
        // must match as well before anything is recorded.
        if (!r || rw.requestType != ResDetailBagItemHelper::WuQiRequestType) return false;
        // The suffix appears only when a decompose list is set. The expected strings have none, so
        // a request that carried a list would not compare equal.
        sent.push_back(std::to_string(r->get_ReqType()) + " " +
                       std::to_string(r->get_Instance_id()) + " " + std::to_string(r->get_Id()) +
                       " " + std::to_string(r->get_Num()) + " " + std::to_string(r->get_Index()) +
                       (r->get_Decompose_list() ? " with list" : ""));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// Builds the record that the expectations below are written against. Instance 77 and id 9001
// return in the request strings, trait 2 is the key of "Rare" and of frame 3002 in SetUp, and
// icons 501 and 502 are the expected sprite names. The name ends in exactly five letters after a
// space, which the sub view title tests rely on.
std::shared_ptr<msg::QX8_WuQiBagResponse> Weapon(int32_t num, int32_t perCompose,
                                                 int32_t price = 40) {
    auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
    detail->set_Name("Blade of Dawn Shard");
    detail->set_Trait(2);
    detail->set_IconID(501);
    detail->set_IconId2(502);
    detail->set_Price(price);
    detail->set_Synthesis_num(perCompose);
    detail->set_Description("Cuts through dusk");
    auto record = std::make_shared<msg::QX8_WuQiBagResponse>();
    record->set_Instance_id(77);
    record->set_Wuqi_id(9001);
    record->set_Num(num);
    record->set_Detail(detail);
    return record;
}

// Opens the popup the way its callers do and reads it back through element ids. ConstDict and
// NetMgr are process-wide, so whatever SetUp puts there TearDown has to take out.
class ItemDetailTest : public SceneFixture {
  protected:
    // Kept as a member because Unregist in TearDown must be handed the same object that Regist
    // received.
    std::shared_ptr<SentWeaponRequests> requests = std::make_shared<SentWeaponRequests>();

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterElementTable();
        RegisterTriggers();
        RegisterTweens();
        RegisterItemViews();
        FixedVersions::Install();
        auto dict = std::make_shared<msg::ConstStringDict>(std::string("1"));
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        // A sub view has two captions at neighbouring keys: the question at the caption key and
        // the label of the total at the key after it.
        texts->insert_or_assign(ResDetail::kVendText, "Sell");
        texts->insert_or_assign(ResDetail::kComposeText, "Compose");
        texts->insert_or_assign(ResDetail::kVendCaption, "Sell how many?");
        texts->insert_or_assign(ResDetail::kVendCaption + 1, "You get");
        texts->insert_or_assign(ResDetail::kComposeCaption, "Compose how many?");
        texts->insert_or_assign(ResDetail::kComposeCaption + 1, "You use");
        dict->set_StrDicts(texts);
        auto qualities = std::make_shared<OrderedMap<int32_t, std::string>>();
        // Keyed by trait, so this 2 has to agree with set_Trait(2) in Weapon. The text becomes the
        // "[Rare]" in front of the name.
        qualities->insert_or_assign(2, "Rare");
        auto textMaps = std::make_shared<
            OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
        textMaps->insert_or_assign(ResDetail::kQualityTexts, qualities);
        dict->set_StrDDicts(textMaps);
        auto frames = std::make_shared<OrderedMap<int32_t, int32_t>>();
        // Also keyed by trait: trait 2 leads to 3002, which the tests expect as the sprite name of
        // elements 3 and 99.
        frames->insert_or_assign(2, 3002);
        auto intMaps =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        intMaps->insert_or_assign(ResDetail::kQualityFrames, frames);
        dict->set_I32DDicts(intMaps);
        ConstDict::Instance().data = dict;
        NetMgr::Instance().Regist(requests);
        // The row has to be in rows before WriteRows runs, since that call takes no arguments and
        // works from the fixture's own state.
        rows.push_back(MakeRow({.id = ResDetail::SceneId, .priority = 50}));
        WriteRows();
        loader->Add(ResDetail::SceneId, ContentTemplate(ResDetail::SceneId));
    }
    // Takes the monitor and the constants out before the base fixture is torn down, so the next
    // test does not start with them.
    void TearDown() override {
        NetMgr::Instance().Unregist(requests);
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }
    // Display returns no view, so this steps frames until the stack holds one whose current record
    // is set. The wait's result is not checked: if it runs out, the last lookup is returned and
    // may be null, which is why callers assert the view first.
    engine::Ref<ResDetail> Shown(const std::shared_ptr<msg::QX8_WuQiBagResponse>& record) {
        ResDetailBagItemHelper::Display(record);
        engine::Ref<ResDetail> view;
        testing::StepUntil(
            [&] {
                view = Stack().Get<ResDetail>(ResDetail::SceneId);
                return view && view->current;
            },
            30, kFrame);
        // Two further frames pass after the record has arrived before a test reads the elements.
        Frames(2);
        return view;
    }
    static std::string Text(ResDetail& view, int id) { return Ext::GetText(*view.RefData(), id); }
    // False means either that the element has no object or that it, or a parent, is inactive. A
    // passing EXPECT_FALSE therefore does not prove that the element exists.
    static bool Shows(ResDetail& view, int id) {
        auto go = view.RefData()->GetEngineElementSceneObject(id);
        return go && go->activeInHierarchy();
    }
    // Turns a button code into a touch target by adding 1000, so code 100 touches "#1100" and code
    // 201 touches "#1201". Codes and element ids are separate: code 102 is the answer button,
    // while element 102 is a text.
    bool Press(int code) {
        Frames(20);  // past the previous press's lock
        return static_cast<bool>(SimulatedInput::Click("#" + std::to_string(1000 + code)));
    }
};

TEST_F(ItemDetailTest, TheMainViewShowsTheRecord) {
    auto view = Shown(Weapon(7, 3));
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    // The quality text for trait 2 is put in brackets directly before the name, with no space
    // between them.
    EXPECT_EQ(Text(*view, 1), "[Rare]Blade of Dawn Shard");
    EXPECT_EQ(Ext::GetSpriteName(t, 2), "501");
    EXPECT_EQ(Ext::GetSpriteName(t, 3), "3002");
    EXPECT_EQ(Ext::GetSpriteName(t, 12), "502");
    EXPECT_EQ(Text(*view, 5), "7");
    EXPECT_EQ(Text(*view, 7), "Cuts through dusk");
    EXPECT_EQ(Text(*view, 10), "Sell");
    EXPECT_EQ(Text(*view, 11), "Compose");
    EXPECT_FALSE(Shows(*view, 9)) << "the sub view waits for a button";
}

// The sub view by style: its limits, parts and what the number buttons do.
TEST_F(ItemDetailTest, TheSubViewLimitsTheNumber) {
    // maxLimit, number and cost are what the view holds right after the sub view opens. The two
    // texts are what it shows once the presses are done.
    struct Case {
        const char* name;
        int32_t num, perCompose;
        int openCode;  // 100 compose, 101 sell
        int32_t maxLimit, number, cost;
        std::vector<int> presses;
        std::string numberText, totalText;
    };
    // Composing 7 by 3 allows 7 / 3 = 2; it opens at 1 costing 3, and 202 moves to the limit, so 2
    // * 3 = 6. Selling 5 opens at 1; 201 twice gives 3, 200 takes one off, and 2 * 40 = 80. With a
    // limit of 0, 201 leaves the number at 0. A composition of 0 pieces gives limit 0 but still
    // opens at 1, and 202 then brings it down to 0.
    const std::vector<Case> cases = {
        {"selling nothing", 0, 3, 101, 0, 0, 0, {201}, "0", "0"},
        {"composing 7 by 3", 7, 3, 100, 2, 1, 3, {202}, "2", "6"},
        {"selling 5", 5, 3, 101, 5, 1, 40, {201, 201, 200}, "2", "80"},
        {"composing too few", 2, 3, 100, 0, 0, 0, {201}, "0", "0"},
        {"nothing per composition", 4, 0, 100, 0, 1, 0, {202}, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = Shown(Weapon(c.num, c.perCompose));
        ASSERT_TRUE(view);
        ASSERT_TRUE(Press(c.openCode));
        EXPECT_TRUE(Shows(*view, 9));
        // These three are read before the listed presses, because the presses change the number.
        EXPECT_EQ(view->maxLimit, c.maxLimit);
        EXPECT_EQ(view->volatileNumber, c.number);
        EXPECT_EQ(view->costOrAcquire, c.cost);
        const bool compose = c.openCode == 100;
        EXPECT_EQ(Text(*view, 202), compose ? "Compose how many?" : "Sell how many?");
        EXPECT_EQ(Text(*view, 203), compose ? "You use" : "You get");
        // These elements belong to composing only, so selling must hide them all.
        for (int id : {100, 103, 201, 204}) EXPECT_EQ(Shows(*view, id), compose) << id;
        // Hidden in both styles, even though its text is still filled in when composing, as the
        // next test reads.
        EXPECT_FALSE(Shows(*view, 102));
        for (int code : c.presses) ASSERT_TRUE(Press(code));
        EXPECT_EQ(Text(*view, 104), c.numberText);
        EXPECT_EQ(Text(*view, 105), c.totalText);
        // The popup has to leave before the next case, because Shown accepts any ResDetail with a
        // current record that it finds on the stack, including the one from this case.
        view->OnBack();
        Frames(5);
    }
}

TEST_F(ItemDetailTest, TheSubViewNamesAndColoursTheHeldPieces) {
    struct Case {
        int32_t num;
        engine::Color colour;
    };
    // The two sides of the boundary with 3 pieces per composition: 2 held is too few and shows
    // red, exactly 3 is enough and shows green.
    for (Case c : {Case{2, engine::Color(1, 0, 0, 1)}, Case{3, engine::Color(0, 1, 0, 1)}}) {
        SCOPED_TRACE(c.num);
        auto view = Shown(Weapon(c.num, 3));
        ASSERT_TRUE(view);
        ASSERT_TRUE(Press(100));
        auto& t = *view->RefData();
        EXPECT_EQ(Text(*view, 102), std::to_string(c.num));
        const auto colour = Ext::GetColor(t, 102);
        // Only red and green are compared, which is enough to tell the two cases apart.
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        // Element 103 is the number one composition takes, next to the number held in 102.
        EXPECT_EQ(Text(*view, 103), "3");
        EXPECT_EQ(Text(*view, 204), "[Rare]Blade of Dawn ") << "without the last five characters";
        EXPECT_EQ(Ext::GetSpriteName(t, 99), "3002");
        EXPECT_EQ(Ext::GetSpriteName(t, 106), "502");
        view->OnBack();
        Frames(5);
    }
}

// The sub-view title drops the last five characters of the name only; a shorter name leaves the
// quality mark in front whole.
TEST_F(ItemDetailTest, TheSubViewTitleShortensOnlyTheName) {
    struct Case {
        const char* name;
        const char* title;
    };
    // Cutting "Shard" leaves the space before it in the title. "Spear" has exactly five letters
    // and "Axe" fewer, so both leave an empty name behind the intact "[Rare]".
    for (Case c : {Case{"Blade of Dawn Shard", "[Rare]Blade of Dawn "}, Case{"Axe", "[Rare]"},
                   Case{"Spear", "[Rare]"}}) {
        SCOPED_TRACE(c.name);
        auto record = Weapon(3, 3);
        // The name is changed on the record's own detail before the popup opens, so the view is
        // filled with it from the start.
        record->get_Detail()->set_Name(c.name);
        auto view = Shown(record);
        ASSERT_TRUE(view);
        ASSERT_TRUE(Press(100));
        EXPECT_EQ(Text(*view, 204), c.title);
        view->OnBack();
        Frames(5);
    }
}

TEST_F(ItemDetailTest, TheAnswerSellsOrComposesAndGoesBack) {
    struct Case {
        int openCode;
        std::vector<int> presses;
        std::string request;
    };
    // The first number is the operation, 4 to compose and 15 to sell. Composing 7 by 3 goes to its
    // limit of 2 with 202; selling starts at 1 and two presses of 201 make it 3. The closing 0 is
    // the index.
    const Case cases[] = {{100, {202}, "4 77 9001 2 0"}, {101, {201, 201}, "15 77 9001 3 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // One monitor serves both cases, so the first case's request must be dropped before the
        // whole vector is compared again.
        requests->sent.clear();
        auto view = Shown(Weapon(7, 3));
        ASSERT_TRUE(view);
        ASSERT_TRUE(Press(c.openCode));
        for (int code : c.presses) ASSERT_TRUE(Press(code));
        // Code 102 gives the answer: it sends the request and takes the popup off the stack.
        ASSERT_TRUE(Press(102));
        EXPECT_EQ(requests->sent, std::vector<std::string>{c.request});
        ASSERT_TRUE(
            testing::StepUntil([] { return !Stack().Contain(ResDetail::SceneId); }, 30, kFrame));
    }
}

TEST_F(ItemDetailTest, OnlyTheFirstOpeningPlaysTheOpeningGroup) {
    auto view = Shown(Weapon(7, 3));
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    // The first sub view after opening plays the opening group and sets isOpen. The next press,
    // with isOpen set, plays the reopening group instead.
    ASSERT_TRUE(Press(100));
    EXPECT_TRUE(view->isOpen);
    EXPECT_TRUE(Ext::IsPlayingAnimation(t, ResDetail::kOpenGroup));
    EXPECT_FALSE(Ext::IsPlayingAnimation(t, ResDetail::kReopenGroup));
    ASSERT_TRUE(Press(101));
    EXPECT_TRUE(Ext::IsPlayingAnimation(t, ResDetail::kReopenGroup));
    EXPECT_EQ(view->currentStyle, Style::Vend);
    // Enabled again, the view starts over, its panels back in place.
    view->gameObject().SetActive(false);
    // Both calls run without a frame between them, so the reset checked below has to happen in the
    // enabling itself and not in a later update.
    view->gameObject().SetActive(true);
    EXPECT_FALSE(view->isOpen);
    // Element 9 is the sub view panel, and x 0 is its place before any animation has moved it.
    EXPECT_EQ(t.GetEngineElementTransform(9)->localPosition().x, 0);
}

TEST_F(ItemDetailTest, ButtonCallbacksRunOnceAndNoAnswerOnlyGoesBack) {
    auto view = Shown(Weapon(7, 3));
    ASSERT_TRUE(view);
    int right = 0;
    // Displays the same record again with the right button's callback as the only one given,
    // replacing the answers the opener had set. The styles are passed left then right, so compose,
    // code 100, is the right button.
    view->Display(
        view->current, nullptr, [&] { ++right; }, nullptr, nullptr, Style::Vend, Style::Compose);
    ASSERT_TRUE(Press(100));
    ASSERT_TRUE(Press(100));
    // Two accepted presses but one call: the callback is used up by the first.
    EXPECT_EQ(right, 1);
    EXPECT_FALSE(Ext::IsPlayingAnimation(*view->RefData(), ResDetail::kOpenGroup))
        << "no sub answer, no sub view animation";
    // With no sub answer set, the answer button sends nothing and still closes the popup.
    ASSERT_TRUE(Press(102));
    EXPECT_TRUE(requests->sent.empty());
    ASSERT_TRUE(
        testing::StepUntil([] { return !Stack().Contain(ResDetail::SceneId); }, 30, kFrame));
}

}  // namespace
}  // namespace qx
