// The item, recycle and use screens and the customer-service form as the client opens them: their
// rows and the response types from the built tables, their content templates, the real stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/ResponseParseHelper.h"
#include "network/TypeTables.h"
#include "network/Wrappers.h"
#include "network/tests/TableFiles.h"
#include "ui/framework/CustomerService.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ItemDetail.h"
#include "ui/toolkit/ItemRecycle.h"
#include "ui/toolkit/ItemUse.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "widgets/Label.h"

namespace qx {
namespace {

using namespace scenetest;

class ContentScreenRowsTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        tables = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                            "thrift");
        SceneTemplateManager::Instance().Unload();
        // The response types as the client reads them: the built table's bytes.
        NetTables::SetLoader([](const std::string& name) -> std::optional<std::string> {
            std::ifstream in(
                std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / (name + ".bytes"),
                std::ios::binary);
            if (!in) return std::nullopt;
            return std::string(std::istreambuf_iterator<char>(in), {});
        });
        ResponseProtocolManager::Instance().Load();
        ResponseParseHelper::Instance();
        for (int32_t id : {CustomerServiceViewScript::SceneId, ResDetail::SceneId,
                           RecycleView::SceneId, UseItemView::SceneId, ItemData6::TemplateId})
            loader->Add(id, consumabletest::ContentTemplate(id));
        consumabletest::Constants constants;
        constants.Install();
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        ResponseProtocolManager::Instance().SetData(nullptr);
        NetTables::SetLoader(nullptr);
        SceneFixture::TearDown();
    }
    template <class T>
    engine::Ref<T> OpenScreen(int32_t id) {
        engine::Ref<T> got;
        Stack().LoadAsync<T>(id, [&got](engine::Ref<T> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, kFrame);
        Frames(2);
        return got;
    }

    testing::StateFakes state_;
};

TEST_F(ContentScreenRowsTest, EachScreenOpensFromItsOwnRowOverTheOnesBelow) {
    struct Case {
        int32_t id;
        std::function<bool()> open;
        bool fullScreen;
    };
    // In the order a player reaches them: the form, then the recycle list, the detail and the
    // use popup, each over the one before.
    const std::vector<Case> cases = {
        {CustomerServiceViewScript::SceneId,
         [this] { return bool(OpenScreen<CustomerServiceViewScript>(60042)); }, true},
        {RecycleView::SceneId, [this] { return bool(OpenScreen<RecycleView>(6803704)); }, false},
        {ResDetail::SceneId, [this] { return bool(OpenScreen<ResDetail>(69000)); }, false},
        {UseItemView::SceneId, [this] { return bool(OpenScreen<UseItemView>(60020)); }, false},
    };
    auto& table = SceneTemplateManager::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(table.Contains(c.id)) << "the screen needs its own row";
        EXPECT_EQ(table.GetItem(c.id)->get_FullScreen(), c.fullScreen);
        EXPECT_EQ(table.GetItem(c.id)->get_CacheInMemory(), 0) << "closed screens go";
        ASSERT_TRUE(c.open()) << log->All();
        EXPECT_EQ(Stack().TopSceneId(), c.id);
    }
    // Each popup stands above the one it opens over, so none closes another.
    EXPECT_TRUE(engine::FindObjectOfType<CustomerServiceViewScript>());
    EXPECT_TRUE(engine::FindObjectOfType<RecycleView>());
    EXPECT_TRUE(engine::FindObjectOfType<ResDetail>());
    EXPECT_TRUE(engine::FindObjectOfType<UseItemView>());
}

TEST_F(ContentScreenRowsTest, TheFormHearsItsListThroughTheResponseTable) {
    auto form = OpenScreen<CustomerServiceViewScript>(CustomerServiceViewScript::SceneId);
    ASSERT_TRUE(form) << log->All();
    const auto& types = SceneTemplateManager::Instance()
                            .GetItem(CustomerServiceViewScript::SceneId)
                            ->get_ResponseTypes();
    ASSERT_TRUE(types);
    ASSERT_EQ(types->size(), 1u);
    // The server's frame names only the type id; the table makes the record of it.
    auto rw = ResponseProtocolManager::Json2Response(
        R"({"requestType":)" + std::to_string(types->front()) +
        R"(,"request":"{\"serviceProblemList\":[{\"id\":1,\"proplemType\":0,\"state\":0,)"
        R"(\"nickName\":\"Ann\",\"problem_desc\":\"Lost item\",\"problem_reply\":\"Found\"}]}"})");
    ASSERT_TRUE(rw) << log->All();
    ASSERT_TRUE(rw->As<msg::ServiceProblemListResponse>());
    ResponseParseHelper::Instance().OnParse(*rw);
    Frames(2);
    ASSERT_TRUE(form->labelInfo);
    const std::string shown = form->labelInfo->text();
    EXPECT_NE(shown.find("Lost item"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Found"), std::string::npos) << shown;
}

}  // namespace
}  // namespace qx
