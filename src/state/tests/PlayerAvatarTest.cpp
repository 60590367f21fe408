// The player's avatar template: parts from the built template table, models from the mirror.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PlayerTestSupport.h"
#include "data/IVersionManager.h"
#include "framework/QXSingletonHelper.h"
#include "state/player/PlayerMgr.h"
#include "staterecords/QXFModelItem.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

using namespace state::test;
using A = PlayerAttribute;
constexpr int16_t Id(A a) { return static_cast<int16_t>(a); }

// The version manager over the built content's table files; tables it is told to hide are missing.
class BuiltTables : public IVersionManager {
  public:
    // Reads the whole file afresh on each request and keeps nothing, so any saving of reads seen
    // in the tests is the work of the player manager. The name is noted before the hidden check,
    // which makes failed requests count too.
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo& type) override {
        loads.push_back(name);
        if (hidden) return nullptr;
        std::ifstream in(
            std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / (name + ".bytes"),
            std::ios::binary);
        if (!in) return nullptr;
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        auto root = type.create();
        thrift::Deserialize(*root, bytes.data(), bytes.size());
        return root;
    }
    std::vector<std::string> loads;
    bool hidden = false;
};

class PlayerAvatarTest : public ::testing::Test {
  protected:
    // The provider is installed before the singletons are reset, so whatever a reset or a later
    // first use loads comes from these tables.
    void SetUp() override {
        IVersionManager::SetProvider([t = tables_] { return t; });
        QXSingletonHelper::SingletonReset();
    }
    void TearDown() override {
        // The manager outlives the test, so its state is cleared here, while the provider is still
        // in place.
        PlayerMgr::Instance().OnSingletonReset();
        IVersionManager::SetProvider(nullptr);
    }
    // Reduces a template to pairs of model id and child position in item order, so one comparison
    // checks both.
    std::vector<std::pair<int32_t, int32_t>> Parts(
        const std::shared_ptr<msg::QXFRoleGenerateTemplete>& t) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& item : *t->get_Items())
            out.emplace_back(item->get_Id(), item->get_ChildPosId());
        return out;
    }
    // Created anew for each test, so the list of loads starts empty, unlike the manager below,
    // which is shared by the whole process.
    std::shared_ptr<BuiltTables> tables_ = std::make_shared<BuiltTables>();
    PlayerMgr& mgr_ = PlayerMgr::Instance();
};

TEST_F(PlayerAvatarTest, TheTemplateTakesItsPartsFromTheTableAndItsModelsFromTheMirror) {
    auto fresh = mgr_.CreateNewGenerateData();
    EXPECT_EQ(Parts(fresh), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {0, 2}}));
    // Position 0 takes the mount image, position 1 the figure and position 2 the signals value.
    // The last is not set yet and stays 0.
    mgr_.Update(I32(Id(A::player_mounts_image), 31));
    mgr_.Update(I32(Id(A::player_image), 32));
    auto own = mgr_.GetGenerateData();
    EXPECT_EQ(Parts(own), (std::vector<std::pair<int32_t, int32_t>>{{31, 0}, {32, 1}, {0, 2}}));
    mgr_.Update(I32(Id(A::player_signals), 33));
    // The same pointer comes back, so code that kept the template sees 33 through it without
    // fetching it again.
    EXPECT_EQ(mgr_.GetGenerateData(), own) << "made once, refreshed in place";
    EXPECT_EQ(Parts(own), (std::vector<std::pair<int32_t, int32_t>>{{31, 0}, {32, 1}, {33, 2}}));
    EXPECT_EQ(tables_->loads, std::vector<std::string>{PlayerMgr::GenerateDataName})
        << "the table is read once";
    EXPECT_EQ(Parts(fresh)[0].first, 0) << "a new template is not the player's";
}

// A failed load is not remembered. The first request yields an empty list and not null, the second
// asks again and gets the three parts, which makes two loads.
TEST_F(PlayerAvatarTest, AMissingTableGivesNoPartsAndIsAskedForAgain) {
    tables_->hidden = true;
    EXPECT_TRUE(mgr_.CreateNewGenerateData()->get_Items()->empty());
    tables_->hidden = false;
    EXPECT_EQ(mgr_.CreateNewGenerateData()->get_Items()->size(), 3u);
    EXPECT_EQ(tables_->loads.size(), 2u);
}

TEST_F(PlayerAvatarTest, ARelogDropsThePreviousPlayersTemplate) {
    mgr_.Update(I32(Id(A::player_image), 32));
    auto before = mgr_.GetGenerateData();
    QXSingletonHelper::SingletonReset();
    auto after = mgr_.GetGenerateData();
    // Holding the old template keeps its memory in use, so a new one cannot get the same address
    // and the comparison is reliable.
    EXPECT_NE(after, before);
    EXPECT_EQ(Parts(after)[1].first, 0) << "the previous account's figure is gone";
}

}  // namespace
}  // namespace qx
