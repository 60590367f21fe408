// The where-to-find page from its content template: which id it asks for, once per id, and the
// source groups of the answer in the order their kinds first appear, reused by a later answer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dispatch/ResponseParser.h"
#include "features/generals/pages/GeneralFindPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_FindAllResponse.h"
#include "protocol/QX8_FindRequest.h"
#include "protocol/QX8_FindResponse.h"
#include "testing/LogCapture.h"

namespace qx::features::generals::test {
namespace {

// Instantiates the where-to-find page from its content template, gives it generals or ids, and
// checks both ends of its traffic: the find requests it sends and the groups it builds from
// answers. Asked drains the sent requests, so a check sees just what went out since the previous
// one. Answer passes a response through framing and the response parser, and the tests then run a
// few frames before they read the groups.
constexpr int32_t kPage = 160003001;

class GeneralFindPageTest : public GeneralsFixture {
  protected:
    engine::Ref<QXGeneralFindPageComp> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        // Has to run before the lookup below, which expects kPage among the loader's templates.
        for (int32_t id : {kPage, QXGeneralFindPageComp::kGroupTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        auto go = loader->templates.at(kPage)->Instantiate(&root->transform());
        page = go->GetComponent<QXGeneralFindPageComp>();
        ASSERT_TRUE(page);
        Frames(1);
    }
    static std::vector<int32_t> Asked() {
        std::vector<int32_t> ids;
        for (auto& r : SentOf<msg::QX8_FindRequest>()) {
            EXPECT_EQ(r->get_ReqType(), 0);
            ids.push_back(r->get_Id());
        }
        return ids;
    }
    static void Answer(int32_t id, const std::vector<int16_t>& types) {
        msg::QX8_FindAllResponse answer;
        answer.set_Id(id);
        auto finds = std::make_shared<std::vector<std::shared_ptr<msg::QX8_FindResponse>>>();
        for (size_t i = 0; i < types.size(); ++i) {
            auto find = std::make_shared<msg::QX8_FindResponse>();
            find->set_Type(types[i]);
            finds->push_back(find);
        }
        answer.set_Finds(finds);
        const auto decoded = feed::Frame({{QXGeneralFindPageComp::kFindAnswer, &answer}});
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
};

TEST_F(GeneralFindPageTest, AsksForTheFragmentItemOrTheIdLessTheOffsetOncePerId) {
    auto withItem = General({1003});
    withItem->set_ItemResource(std::make_shared<msg::QX8_ResourceResponse>());
    withItem->get_ItemResource()->set_Resource_id(20002);
    auto without = General({90123});
    struct Case {
        GeneralRecordPtr general;
        std::vector<int32_t> asked;
    };
    // The order matters, as one page serves all rows. Row two repeats 20002 and asks nothing;
    // 90123 has no item and asks for 90123 - 90000 = 123; the last row asks for 20002 again
    // because other generals came between.
    const std::vector<Case> cases = {
        {withItem, {20002}}, {withItem, {}}, {without, {123}}, {nullptr, {}}, {withItem, {20002}}};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        qx::testing::LogCapture log;
        page->SetGeneral(cases[i].general);
        EXPECT_EQ(Asked(), cases[i].asked);
        // A missing general is logged, as the page's own error.
        EXPECT_EQ(log.Contains("武将数据为空"), !cases[i].general);
    }
}

TEST_F(GeneralFindPageTest, SourcesGroupByKindInFirstAppearanceAndALaterAnswerReusesTheGroups) {
    page->SetGeneralId(123);
    (void)Asked();
    Answer(124, {1, 2});
    Frames(3);
    EXPECT_TRUE(page->Groups().empty()) << "an answer for another id is not ours";
    // Four sources of three kinds: the second 3 joins the first one's group, which leaves three
    // groups.
    Answer(123, {3, 1, 3, 2});
    Frames(3);
    ASSERT_EQ(page->Groups().size(), 3u);
    // A copy, so that the next answer's groups can be compared with these by identity.
    auto groups = page->Groups();
    // One kind needs one group: the first is reused and the spare ones stay in the list, switched
    // off.
    Answer(123, {2, 2});
    Frames(3);
    ASSERT_EQ(page->Groups().size(), 3u) << "no new group piles up";
    EXPECT_EQ(page->Groups()[0].Get(), groups[0].Get());
    EXPECT_TRUE(page->Groups()[0]->gameObject().activeSelf());
    EXPECT_FALSE(page->Groups()[1]->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::generals::test
