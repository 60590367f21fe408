// The new-item tags: counts rolled up to parent tags, badges pushed to the registered buttons in
// their context, clicks that clear them, the response through the real parser and the reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppProbeSeams.h"
#include "dispatch/ResponseParser.h"
#include "protocol/UpdateHintListResponse.h"
#include "protocol/UpdateHintResponse.h"
#include "shell/ShellAreas.h"
#include "shell/tests/tutorial/TutorialTestSupport.h"
#include "testing/feed/ResponseFeed.h"

namespace qx::shell::tutorialtest {
namespace {

struct TagRow {
    int32_t tag;
    int32_t function;
    int32_t parent = 0;
    std::vector<int32_t> children = {};
    std::optional<int32_t> extra = std::nullopt;
    int32_t badge = 0;
};

class NewTagTest : public TutorialFixture {
  protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        // Grandparent 1 (function 10) > parent 2 (function 20) > children 3 and 4 (30, 40);
        // tag 5 (function 50) belongs to context 7 only; tag 6 (function 60) stays on click.
        Rows({{1, 10, 0, {2}},
              {2, 20, 1, {3, 4}},
              {3, 30, 2, {}, std::nullopt, 300201},
              {4, 40, 2},
              {5, 50, 0, {}, 7},
              {6, 60}});
        for (int32_t id : {10, 20, 30, 40, 50, 60}) {
            widgets_.push_back(std::make_unique<RecordingWidget>(journal, id));
            Guide().regist(widgets_.back().get());
        }
        Take();
    }
    void TearDown() override {
        for (auto& w : widgets_) Guide().unregist(w.get());
        TutorialFixture::TearDown();
    }
    void Rows(const std::vector<TagRow>& rows) {
        auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXNewTagItem>>>();
        for (const auto& r : rows) {
            auto row = std::make_shared<msg::QXNewTagItem>(r.tag);
            row->set_FunctionId(r.function);
            if (r.parent) row->set_ParentId(r.parent);
            if (!r.children.empty())
                row->set_Children(std::make_shared<std::vector<int32_t>>(r.children));
            if (r.extra) row->set_ExtraId(*r.extra);
            if (r.badge) row->set_TemplateId(r.badge);
            row->set_TagOffsetX(1.5);
            row->set_TagOffsetY(-2);
            items->insert_or_assign(r.tag, row);
        }
        tables->Write("QXNewTagItemList", msg::QXNewTagItemList(items));
        Tags().Unload();
    }
    int32_t Num(int32_t tag) {
        auto live = Tags().Live(tag);
        return live ? live->num : -1;
    }
    std::vector<std::unique_ptr<RecordingWidget>> widgets_;
};

TEST_F(NewTagTest, AFirstCountAddsItsParentsWhichCountLiveChildrenNotTheirSums) {
    Tags().Update(3, 3, true);
    EXPECT_EQ(Take(), (Journal{"widget 30 tag 3 badge 300201", "widget 20 tag 1 badge 0",
                               "widget 10 tag 1 badge 0"}));
    Tags().Update(4, 9, true);
    EXPECT_EQ(Take(), (Journal{"widget 40 tag 9 badge 0", "widget 20 tag 2 badge 0"}));
    EXPECT_EQ(Num(2), 2);
    EXPECT_EQ(Num(1), 1);
    // A change of count is pushed and leaves the parents alone.
    Tags().Update(3, 5, true);
    EXPECT_EQ(Take(), (Journal{"widget 30 tag 5 badge 300201"}));
    EXPECT_EQ(Num(2), 2);
}

TEST_F(NewTagTest, RemovingClimbsWhileTheLastLiveChildGoes) {
    Tags().Update(3, 1, true);
    Tags().Update(4, 1, true);
    Take();
    // A count of 0 for a tag with a live child leaves it as it is.
    Tags().Update(2, 0, true);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Num(2), 2);
    Tags().Update(3, 0, true);  // the parent keeps one live child: only recounted
    EXPECT_EQ(Take(), (Journal{"widget 30 tag 0", "widget 20 tag 1 badge 0"}));
    Tags().Update(4, 0, true);  // the last one: parent and grandparent go
    EXPECT_EQ(Take(), (Journal{"widget 40 tag 0", "widget 20 tag 0", "widget 10 tag 0"}));
    EXPECT_EQ(Num(1), -1);
}

TEST_F(NewTagTest, CountsThatAreNotAboveZeroForATagThatIsNotLiveAreIgnored) {
    struct Case {
        int32_t first, second;
        int32_t num;
        Journal seen;
    };
    const Case cases[] = {
        {-2, 0, -1, {}},
        {0, 0, -1, {}},
        {2, -4, -4, {"widget 60 tag 2 badge 0", "widget 60 tag -4"}},  // live: taken, hidden
    };
    for (const auto& c : cases) {
        Tags().Update(6, c.first, true);
        if (c.second != 0) Tags().Update(6, c.second, true);
        EXPECT_EQ(Num(6), c.num) << c.first;
        EXPECT_EQ(Take(), c.seen) << c.first;
        Tags().OnSingletonReset();
        for (auto& w : widgets_) Guide().regist(w.get());
        Take();
    }
}

TEST_F(NewTagTest, AClickClearsOnlyTagsThatAskForItAndHaveNoLiveChildren) {
    Tags().Update(6, 2, false);
    Tags().Update(3, 1, true);
    Take();
    Tags().OnHandle(60);  // stays on click
    Tags().OnHandle(20);  // has a live child
    EXPECT_TRUE(Take().empty());
    Tags().OnHandle(30);
    EXPECT_EQ(Take(), (Journal{"widget 30 tag 0", "widget 20 tag 0", "widget 10 tag 0"}));
    Tags().OnHandle(30);  // nothing left
    EXPECT_TRUE(Take().empty());
}

TEST_F(NewTagTest, ContextsDecideWhichRowAFunctionFindsAndWhichPushesArrive) {
    // What the button of function 50 was told.
    auto fifty = [this] {
        Journal lines;
        for (const auto& line : Take())
            if (line.rfind("widget 50 ", 0) == 0) lines.push_back(line);
        return lines;
    };
    Tags().SetDungeonId(7);
    fifty();
    Tags().Update(5, 4, true);  // pushed: its context is the dungeon
    EXPECT_EQ(fifty(), (Journal{"widget 50 tag 4 badge 0"}));
    Tags().SetExtraId(5);  // the function's row is not found in context 5: badge kept
    EXPECT_TRUE(fifty().empty());
    Tags().OnHandle(50);
    EXPECT_EQ(Num(5), 4);
    Tags().Update(5, 6, true);  // but a push still arrives: the dungeon context matches
    EXPECT_EQ(fifty(), (Journal{"widget 50 tag 6 badge 0"}));
    Tags().SetExtraId(0);  // found again through the dungeon: the button is refreshed
    EXPECT_EQ(fifty(), (Journal{"widget 50 tag 6 badge 0"}));
    Tags().SetDungeonId(8);  // out of context: nothing found, nothing changes
    EXPECT_TRUE(fifty().empty());
    Tags().Update(5, 2, true);
    EXPECT_TRUE(fifty().empty());
    EXPECT_EQ(Num(5), 2);
}

TEST_F(NewTagTest, ContextChangesRefreshEveryRegisteredFunction) {
    Tags().Update(6, 2, true);
    Take();
    Tags().SetExtraId(3);
    // In registration order: a function whose tag is not live is told to hide, one without a
    // row in the context hears nothing.
    EXPECT_EQ(Take(), (Journal{"widget 10 tag 0", "widget 20 tag 0", "widget 30 tag 0",
                               "widget 40 tag 0", "widget 60 tag 2 badge 0"}));
}

TEST_F(NewTagTest, ARegistrationShowsALiveTagOnceAndThePlacementComesFromTheRow) {
    for (auto& w : widgets_) Guide().unregist(w.get());
    Tags().Update(3, 2, true);
    EXPECT_TRUE(Take().empty());
    RecordingWidget late(journal, 30);
    Guide().regist(&late);
    EXPECT_EQ(Take(), (Journal{"widget 30 tag 2 badge 300201"}));
    Tags().Regist(30);  // a second registration does nothing at all
    EXPECT_TRUE(Take().empty());
    auto info = functions::NewTagMgr::ToInfo(*Tags().GetItem(3));
    EXPECT_EQ(functions::ToString(info),
              "templateId=300201tagOffset=(1.50, -2.00)boundsOffset=(0.00, 0.00)"
              "boundsSize=(0.00, 0.00)");
    Guide().unregist(&late);
    for (auto& w : widgets_) Guide().regist(w.get());
}

TEST_F(NewTagTest, TheServersCountsArriveThroughTheParserAndGoOnReset) {
    tutorial::Register();
    feed::UseContentResponseTypes();
    auto hints = std::make_shared<std::vector<std::shared_ptr<msg::UpdateHintResponse>>>();
    auto hint = [&](int32_t id, int32_t num, std::optional<bool> dispear) {
        auto h = std::make_shared<msg::UpdateHintResponse>();
        h->set_Id(id);
        h->set_Num(num);
        if (dispear) h->set_ClickDispear(*dispear);
        hints->push_back(h);
    };
    hint(6, 3, std::nullopt);  // unset: stays on click, as false does
    hint(4, 1, false);
    hint(999, 2, true);  // no row: live, reaching no button
    msg::UpdateHintListResponse list;
    list.set_HintList(hints);
    const msg::UpdateHintListResponse none;
    for (const auto& rw : feed::Frame({{237, &list}, {237, &none}}))
        dispatch::ResponseParser::Instance().tryParse(rw);
    EXPECT_EQ(Take(), (Journal{"widget 60 tag 3 badge 0", "widget 40 tag 1 badge 0",
                               "widget 20 tag 1 badge 0", "widget 10 tag 1 badge 0"}));
    EXPECT_EQ(Num(999), 2);
    EXPECT_FALSE(Tags().Live(6)->dispear);
    EXPECT_FALSE(Tags().Live(4)->dispear);
    EXPECT_TRUE(Tags().Live(999)->dispear);

    // The finished-quest count of the quest store goes the same way.
    QXServices::Instance().GetService<INewTags>()->Update(601, 2, false);
    EXPECT_EQ(Num(601), 2);

    Tags().SetExtraId(9);
    GuideManager::Instance().OnSingletonReset();
    Tags().OnSingletonReset();
    EXPECT_EQ(Num(6), -1);
    EXPECT_TRUE(Tags().FunctionIds().empty());
    EXPECT_EQ(Tags().ExtraId(), 9);  // the contexts stay
    EXPECT_NE(Tags().Debug().find("-->Id=[1], FunctionId=[10], ExtraId=[0], Parent=[0]"),
              std::string::npos);
    widgets_.clear();
}

}  // namespace
}  // namespace qx::shell::tutorialtest
