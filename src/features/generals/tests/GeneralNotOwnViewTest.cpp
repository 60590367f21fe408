// The not-owned general screen from its content template, opened as the general mirror opens it:
// the big card with the fragments, the tabs by potential, the description pages built once from
// the record's texts, and the sources tab landing on its where-to-find page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/generals/notown/GeneralNotOwnView.h"
#include "features/generals/pages/GeneralFetterPage.h"
#include "features/generals/pages/GeneralFindPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_FindRequest.h"
#include "protocol/QX8_GeneralFetterRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/TabMarks.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using View = QXGeneralNotOwnView;

TEST(NotOwnText, LinesKeepOnlyThoseWithTheirPagesFieldCount) {
    struct Case {
        std::string text;
        size_t fields;
        std::vector<std::vector<std::string>> lines;
    };
    const std::vector<Case> cases = {
        {"1#1#Name#Desc\n2#2#N2#D2\n3#x#short",
         4,
         {{"1", "1", "Name", "Desc"}, {"2", "2", "N2", "D2"}}},
        {"a#b\nc#d#e\n\ne#f\n", 2, {{"a", "b"}, {"e", "f"}}},
        {"", 3, {}},
        {"#\n##", 2, {{"", ""}}},
        {"x", 1, {{"x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(notown::Lines(c.text, c.fields), c.lines);
    }
}

class GeneralNotOwnViewTest : public GeneralsFixture {
  protected:
    engine::Ref<View> view;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {View::SceneId, QXGeneralFindPageComp::kGroupTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // General 1003, not recruited, with `potential`, 4 of 10 fragments of item 20002 in the bag.
    void Open(int32_t potential) {
        Mirror({{1001}, {1003, 2}});
        Push(1003, 7, potential);
        auto record = GeneralMgr::Instance().GetGeneralResponse(1003);
        auto soul = std::make_shared<msg::QX8_ResourceResponse>();
        soul->set_Num(10);
        soul->set_Resource_id(20002);
        auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
        detail->set_ItemId(20002);
        soul->set_ItemDetail(detail);
        record->set_ItemResource(soul);
        record->set_GeneralSoulText("11#1#Fire soul#Burns\n12#2#Ice soul#Freezes\n13#1#broken");
        record->set_GeneralOfficialText("21#Captain#Leads a hundred");
        record->set_GeneralAwakenText("star#First stage\nstar#Second stage\nbad#three#fields");
        BagHolds(20002, 4);
        view = OpenScreen<View>(View::SceneId);
        ASSERT_TRUE(view);
        view->SetGeneral(record);
        Frames(4);
    }
    bool Shown(int32_t id) {
        return view->RefData()->GetEngineElementSceneObject(id)->activeSelf();
    }
    std::vector<std::string> Rows(const std::vector<engine::Ref<GeneralNotOwnDescItem>>& rows,
                                  int32_t element) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            if (row && row->gameObject().activeSelf())
                out.push_back(Ext::GetText(*row->RefData(), element));
        return out;
    }
};

TEST_F(GeneralNotOwnViewTest, TheCardShowsTheFragmentsAndTheAwakeningTabFollowsThePotential) {
    for (int32_t potential : {7, 8}) {
        SCOPED_TRACE(potential);
        Open(potential);
        ASSERT_TRUE(view->card);
        EXPECT_EQ(view->card->GeneralId(), 1003);
        EXPECT_EQ(Ext::GetText(*view->RefData(), View::kSoulCount), "4/10");
        EXPECT_TRUE(Shown(View::kFrame));
        EXPECT_FALSE(Shown(View::kEmptyFrame));
        EXPECT_FALSE(Shown(View::kMedalTab));
        EXPECT_EQ(Shown(View::kAwakenTab), potential > 7);
        EXPECT_TRUE(Shown(View::kFirstPanel + 1)) << "the skills tab opens first";
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(GeneralNotOwnViewTest, ALaterRecordRedrawsTheCardWithItsOwnFragments) {
    Open(8);
    ASSERT_TRUE(view->card);
    // Another not-recruited general on the same screen: its fragments, not the first one's.
    Mirror({{1001}, {1003, 2}, {1004, 1}});
    auto other = GeneralMgr::Instance().GetGeneralResponse(1004);
    auto soul = std::make_shared<msg::QX8_ResourceResponse>();
    soul->set_Num(30);
    soul->set_Resource_id(20003);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_ItemId(20003);
    soul->set_ItemDetail(detail);
    other->set_ItemResource(soul);
    BagHolds(20003, 15);
    const auto before = view->card;
    view->SetGeneral(other);
    Frames(2);
    EXPECT_EQ(view->card, before) << "one card for the screen";
    EXPECT_EQ(view->card->GeneralId(), 1004);
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kSoulCount), "15/30");
}

TEST_F(GeneralNotOwnViewTest, DescriptionPagesAreBuiltOnceFromTheirLines) {
    Open(9);
    view->OnFunction(View::kSoulTab);
    Frames(2);
    EXPECT_TRUE(Shown(View::kFirstPanel + 2));
    EXPECT_FALSE(Shown(View::kFirstPanel + 1));
    EXPECT_EQ(Rows(view->_generalNotOwnDescs1, GeneralNotOwnDescItem::kName),
              (std::vector<std::string>{"Fire soul", "Ice soul"}));
    EXPECT_EQ(Rows(view->_generalNotOwnDescs1, GeneralNotOwnDescItem::kType),
              (std::vector<std::string>{"Soul", ""}));
    view->OnFunction(View::kOfficialTab);
    Frames(2);
    EXPECT_EQ(Rows(view->_generalNotOwnDescs2, GeneralNotOwnDescItem::kDesc),
              (std::vector<std::string>{"Leads a hundred"}));
    // A changed text does not rebuild a page already built.
    view->QXThriftData()->set_GeneralSoulText("1#1#Other#Other");
    view->OnFunction(View::kSoulTab);
    Frames(2);
    EXPECT_EQ(Rows(view->_generalNotOwnDescs1, GeneralNotOwnDescItem::kName),
              (std::vector<std::string>{"Fire soul", "Ice soul"}));
    for (int i = 0; i < 2; ++i) {
        view->OnFunction(View::kAwakenTab);
        Frames(1);
    }
    auto rows = view->RefData()->GetEngineElementSceneObject(View::kAwakenRows);
    ASSERT_EQ(rows->transform().childCount(), 2);
    std::vector<std::string> texts;
    for (auto& label : rows->GetComponentsInChildren<widgets::Label>(true))
        texts.push_back(label->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"First stage", "Second stage"}));
    // The medal tab is hidden, yet its key still builds an (empty) page.
    view->OnFunction(View::kMedalTab);
    EXPECT_TRUE(Shown(View::kLastPanel));
    EXPECT_TRUE(view->_generalNotOwnDescs3.empty());
}

TEST_F(GeneralNotOwnViewTest, TheSourcesTabLandsOnWhereToFindAndTheFettersSubTabAsksForFetters) {
    Open(8);
    (void)SentOf<msg::QX8_FindRequest>();
    view->OnFunction(View::kTabs);
    Frames(2);
    EXPECT_TRUE(Shown(View::kFirstPanel));
    EXPECT_TRUE(Shown(View::kFindPage));
    EXPECT_FALSE(Shown(View::kFetterPage));
    auto asked = SentOf<msg::QX8_FindRequest>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_Id(), 20002) << "the general's fragment item";
    view->OnFunction(View::kFetterSub);
    EXPECT_TRUE(Shown(View::kFetterPage));
    EXPECT_FALSE(Shown(View::kFindPage));
    auto fetters = SentOf<msg::QX8_GeneralFetterRequest>();
    ASSERT_EQ(fetters.size(), 1u);
    EXPECT_EQ(fetters[0]->get_General_id(), 1003);
}

// The tab bar and the sources' sub-tabs show which page is open: the skills on opening, then
// each page pressed or opened by its key.
// A general is looked at from many screens (a player's details, an item, the level map): the
// look opens over the screen it came from, so its close leads back there.
TEST_F(GeneralNotOwnViewTest, TheLookOpensOverTheScreenItCameFrom) {
    Mirror({{1001}, {1003, 2}});
    constexpr int32_t kLevelUpDialog = 16000201;  // a screen at level 40
    ASSERT_TRUE(OpenScreen<engine::Behaviour>(kLevelUpDialog));
    view = OpenScreen<View>(View::SceneId);
    ASSERT_TRUE(view);
    EXPECT_TRUE(Stack().Contain(kLevelUpDialog));
    ASSERT_TRUE(uitest::PressNamed(view->gameObject(), "Close"));
    Frames(4);
    EXPECT_FALSE(Stack().Contain(View::SceneId));
    EXPECT_TRUE(Stack().Contain(kLevelUpDialog));
}

TEST_F(GeneralNotOwnViewTest, TheTabOfTheOpenPageIsMarked) {
    Open(8);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), (std::vector<std::string>{"SkillsTab"}));
    struct Case {
        const char* press;  // a button pressed, or none for the key
        int32_t key;
        std::vector<std::string> marked;
    };
    const std::vector<Case> cases = {
        {nullptr, View::kTabs, {"SourcesTab", "FindSub"}},
        {"FetterSub", 0, {"SourcesTab", "FetterSub"}},
        {"SoulTab", 0, {"SoulTab"}},
        {nullptr, View::kOfficialTab, {"OfficialTab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked.back());
        if (c.press)
            ASSERT_TRUE(uitest::PressNamed(view->gameObject(), c.press));
        else
            view->OnFunction(c.key);
        Frames(2);
        EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), c.marked);
    }
}

}  // namespace
}  // namespace qx::features::generals::test
