// The recruited-general dialog over templates built in code, its requests and guide conditions
// recorded by fakes of the services they go to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppProbeSeams.h"
#include "network/GameCache.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "ui/framework/GeneralTip.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using namespace tiptest;
namespace msg = com::tolvo::messages;

// Drives the dialog for a recruited general with fakes in place of the services it calls, then
// compares what was sent, shown and hidden. The fixture puts the loader, both fakes and the
// constant texts in place before a view wakes, and takes the loader and the fakes out again
// afterwards. A test adds the elements it cares about to a template, wakes the view on it, passes
// in an item from Item() and reads the template or the recorded strings. The fakes live as long as
// the fixture, so a test that loops over cases has to clear them itself.
struct Requests final : IGeneralRecruitRequests {
    std::vector<std::string> sent;
    int shared = 0;
    void SendNewGeneral(int32_t id) override { sent.push_back("new " + std::to_string(id)); }
    void SendVisit(int32_t dungeon) override { sent.push_back("visit " + std::to_string(dungeon)); }
    void SendGeneralAward(int32_t id) override { sent.push_back("award " + std::to_string(id)); }
    // Comes back as "visit 12" in the expected lists, which ties the visit to the dungeon this
    // service names.
    int32_t WardDungeonId() override { return 12; }
    void ShowShareGeneral(std::shared_ptr<msg::QX8_GeneralResponse> g) override {
        // A null general is not counted, so a count of 1 also shows that the view passed a general
        // along.
        if (g) ++shared;
    }
};

struct Conditions final : IGuideConditions {
    std::vector<std::string> calls;
    void UpdateGuideCondition(int32_t kind, int32_t value, int32_t advance, int32_t op,
                              int32_t other, bool once, bool next) override {
        // The two flags add a word only when set, so the expected "40 31 0 0 0" also asserts that
        // both were false.
        calls.push_back(std::to_string(kind) + " " + std::to_string(value) + " " +
                        std::to_string(advance) + " " + std::to_string(op) + " " +
                        std::to_string(other) + (once ? " once" : "") + (next ? " next" : ""));
    }
};

struct RecruitGeneralTipTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    std::shared_ptr<Requests> requests = std::make_shared<Requests>();
    std::shared_ptr<Conditions> guide = std::make_shared<Conditions>();
    TipTemplate tip;

    void SetUp() override {
        QXLoader::Loader() = loader;
        QXServices::Instance().Regist<IGeneralRecruitRequests>(requests);
        QXServices::Instance().Regist<IGuideConditions>(guide);
        // The flag is static and outlives a test, so it is cleared here and again in TearDown.
        GameCache::NoShowRecruitGeneralTip = false;
        // The keys have to match the general built by Item(): id 31, category 6. The level format
        // starts with a space because it is appended to the category name, as in "Archer Lv2".
        Constants()
            .Text(RecruitGeneralTip::kLevelFormat, " Lv{0}")
            .Text(RecruitGeneralTip::kNoMedal, "no medal")
            .Text(RecruitGeneralTip::kMedalFormat, "medal {0}")
            .TextMap(RecruitGeneralTip::kGeneralNames, {{31, "Aldo"}})
            .TextMap(RecruitGeneralTip::kCategoryNames, {{6, "Archer"}})
            .IntMap(RecruitGeneralTip::kCategorySprites, {{6, 4406}})
            .Use();
    }
    // The service registry and the loader slot are shared by the whole process, so the fakes are
    // replaced with null before the next test runs.
    void TearDown() override {
        QXServices::Instance().Regist<IGuideConditions>(nullptr);
        QXServices::Instance().Regist<IGeneralRecruitRequests>(nullptr);
        QXLoader::Loader().reset();
        GameCache::NoShowRecruitGeneralTip = false;
    }
    // The component id and the potential are independent: the component picks the form of the
    // dialog under test, while the potential is plain data on the general.
    static QXDialogItemPtr Item(int32_t component, int32_t potential,
                                std::vector<std::any> extra = {}) {
        auto general = std::make_shared<msg::QX8_GeneralResponse>();
        general->set_General_id(31);
        general->set_Name("Aldo");
        general->set_Potential(potential);
        general->set_Category_id(6);
        general->set_Category_level(2);
        general->set_Star_lvl(3);
        // With -1 the detail form shows the "no medal" text instead of the medal format.
        general->set_Medal_level(-1);
        auto attr = std::make_shared<msg::UpdateGeneralAttributeResponse>();
        attr->set_General_id(31);
        attr->set_Attribute_id(RecruitGeneralTip::kAttributeText);
        attr->set_Attribute_str("Brave");
        general->set_AttributeList(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
                1, attr));
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = component;
        item->data = general;
        item->extra = std::move(extra);
        return item;
    }
    // Reads the fixture's own `tip`; a test that wakes its view on a local template can't use it.
    std::string SpriteOf(int id) { return QXRefDataExtension::GetSpriteName(*tip.table, id); }
};

// The gift goes out only for a general above potential 10 that was not closed with code 2; the
// visit and the guide condition go out on every path.
TEST_F(RecruitGeneralTipTest, ClosingSendsTheRequestsOfItsPath) {
    struct Case {
        int32_t potential;
        int code;
        std::vector<std::string> sent;
        // The expected value of GameCache::NoShowRecruitGeneralTip after closing.
        bool noMoreTip;
    };
    // Potentials 11 and 10 sit on either side of the gift limit. Code 2 drops "new" as well as
    // "award" and leaves the flag false. The vectors compare element by element, so the order of
    // the requests is checked too.
    const std::vector<Case> cases = {
        {11, 1, {"new 31", "visit 12", "award 31"}, true},
        {11, 2, {"visit 12"}, false},
        {10, 1, {"new 31", "visit 12"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.potential) + " code " + std::to_string(c.code));
        TipTemplate t;
        // The fakes still hold the previous case's calls; without clearing them the second case
        // would see four requests instead of one.
        requests->sent.clear();
        guide->calls.clear();
        GameCache::NoShowRecruitGeneralTip = false;
        auto view = t.Wake<RecruitGeneralTip>();
        view->SetData(Item(RecruitGeneralTip::kLowPotential, c.potential));
        view->OnFunction(c.code);
        EXPECT_EQ(requests->sent, c.sent);
        // Comparing the whole list also proves that one closing reports the condition exactly
        // once.
        EXPECT_EQ(guide->calls, std::vector<std::string>{"40 31 0 0 0"});
        EXPECT_EQ(GameCache::NoShowRecruitGeneralTip, c.noMoreTip);
    }
}

TEST_F(RecruitGeneralTipTest, OtherCodesCloseNothingAndShareOpensTheShareScreen) {
    auto view = tip.Wake<RecruitGeneralTip>();
    view->SetData(Item(RecruitGeneralTip::kLowPotential, 11));
    // Both codes go to the same view, so the checks below cover the two calls together: nothing
    // sent, and one share in total.
    view->OnFunction(7);
    view->OnFunction(3);
    EXPECT_TRUE(requests->sent.empty());
    EXPECT_EQ(requests->shared, 1);
}

TEST_F(RecruitGeneralTipTest, TheCommonPartAndTheStarsFollowTheGeneral) {
    // The elements are in place before Wake, so the view finds them whether it looks them up on
    // waking or in SetData.
    for (int id : {RecruitGeneralTip::kCategory, RecruitGeneralTip::kPotential}) tip.Sprite(id);
    for (int id : {RecruitGeneralTip::kAttribute, RecruitGeneralTip::kTitle}) tip.Label(id);
    for (int id : {RecruitGeneralTip::kHalfImage, RecruitGeneralTip::kTankImage}) tip.Texture(id);
    auto starRoot = tip.Child(RecruitGeneralTip::kStarTable);
    auto stars = starRoot->AddComponent<QXRefData>();
    std::vector<Ref<GameObject>> starObjects;
    for (int k = 1; k <= 5; ++k) {
        auto go = GameObject::Create("star");
        go->transform().SetParent(&starRoot->transform(), false);
        // The table is keyed from 1 while `starObjects` counts from 0, hence the k - 1 in the last
        // check.
        stars->SetElement(k, go);
        starObjects.push_back(go);
    }
    tip.Group(RecruitGeneralTip::kShow);
    auto view = tip.Wake<RecruitGeneralTip>();
    view->SetData(Item(RecruitGeneralTip::kMidPotential, 12));
    EXPECT_EQ(SpriteOf(RecruitGeneralTip::kCategory), "4406");
    EXPECT_EQ(SpriteOf(RecruitGeneralTip::kPotential), "5150012");
    EXPECT_EQ(tip.Text(RecruitGeneralTip::kTitle), "Aldo");
    EXPECT_EQ(tip.Text(RecruitGeneralTip::kAttribute), "Brave");
    // The half image takes the general's id, 31; the tank image takes that id plus 100000, giving
    // 100031.
    EXPECT_EQ(tip.Image(RecruitGeneralTip::kHalfImage), "image31");
    EXPECT_EQ(tip.Image(RecruitGeneralTip::kTankImage), "image100031");
    EXPECT_TRUE(tip.Playing(RecruitGeneralTip::kShow));
    // Item() sets a star level of 3, so stars 1 to 3 are active and 4 and 5 are off.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(starObjects[k - 1]->activeSelf(), k <= 3) << k;
}

// A gift text shows the gift rows and turns off the row's own trigger; without one they hide.
TEST_F(RecruitGeneralTipTest, TheHighPotentialFormShowsTheGiftRowsOnlyWithAText) {
    for (const std::string text : {"a gift", ""}) {
        SCOPED_TRACE(text);
        TipTemplate t;
        for (int id : {100, 202, 203, 204}) t.Child(id);
        // The row's widget comes first on its object; only the trigger goes off.
        auto row = t.Child(101);
        auto widget = row->AddComponent<widgets::Widget>();
        auto trigger = row->AddComponent<QXUIEventTrigger>();
        auto view = t.Wake<RecruitGeneralTip>();
        // std::any keeps the exact type it is given, so the std::string and the explicit int8_t
        // both matter to code that casts them back.
        view->SetData(Item(RecruitGeneralTip::kHighPotential, 12, {text, int8_t{1}}));
        const bool gift = !text.empty();
        // Element 202 stays hidden in both cases, unlike 100, 203 and 204, which follow the gift
        // text.
        EXPECT_FALSE(t.Shown(202));
        for (int id : {100, 203, 204}) EXPECT_EQ(t.Shown(id), gift) << id;
        EXPECT_EQ(trigger->enabled(), !gift);
        EXPECT_TRUE(widget->enabled());
    }
}

TEST_F(RecruitGeneralTipTest, TheDetailFormShowsCategoryLevelAndMedal) {
    for (int id :
         {RecruitGeneralTip::kTitle, RecruitGeneralTip::kAttribute, RecruitGeneralTip::kMedal})
        tip.Label(id);
    auto view = tip.Wake<RecruitGeneralTip>();
    view->SetData(Item(RecruitGeneralTip::kFromDetail, 12));
    // This form uses the labels differently from the mid-potential one: the title holds category
    // and level, and the attribute label holds the general's name instead of "Brave".
    EXPECT_EQ(tip.Text(RecruitGeneralTip::kTitle), "Archer Lv2");
    EXPECT_EQ(tip.Text(RecruitGeneralTip::kAttribute), "Aldo");
    EXPECT_EQ(tip.Text(RecruitGeneralTip::kMedal), "no medal");
}

}  // namespace
}  // namespace qx
