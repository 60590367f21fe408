// The views' player seams over the real mirror: what a view reads and hears through them.
#include <gtest/gtest.h>

#include "ResponseFeed.h"
#include "app/AppPlayer.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "state/player/PlayerServices.h"
#include "ui/framework/PlayerStateService.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

class View : public IPlayerUpdateListener {
  public:
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType kind) override {
        heard.push_back({AttributeNumber(value), type, kind});
    }
    struct Heard {
        int64_t value;
        int32_t type;
        AttributeValueType kind;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
};

class PlayerStateServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        feed::UseContentResponseTypes();
        PlayerMgr::Instance().Clear(false);
        ui::RegisterPlayerStateService();
        state::RegisterPlayerServices();
    }
    void TearDown() override {
        PlayerMgr::Instance().Clear(false);
        QXServices::Instance().Regist<IUIPlayerState>(nullptr);
        QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
        QXServices::Instance().Regist<IAppPlayer>(nullptr);
    }
    void Push(int16_t id, std::optional<int32_t> v32, std::optional<int64_t> v64,
              std::optional<std::string> text = std::nullopt) {
        msg::UpdatePlayerAttributeResponse r;
        r.set_Attribute_id(id);
        if (v32) r.set_Attribute_value(*v32);
        if (v64) r.set_Attribute_value_long(*v64);
        if (text) r.set_Attribute_str(*text);
        auto decoded = feed::Decode(37, r);
        ASSERT_TRUE(decoded);
        PlayerMgr::Instance().Update(decoded);
    }
};

TEST_F(PlayerStateServiceTest, AViewListeningThroughTheSeamHearsADecodedPush) {
    auto seam = ui::state::Player();
    ASSERT_TRUE(seam);
    View view;
    seam->Regist(&view, AttributeId(PlayerAttribute::gold), true);
    EXPECT_TRUE(view.heard.empty()) << "nothing cached yet";
    Push(AttributeId(PlayerAttribute::gold), std::nullopt, int64_t{1} << 36);
    ASSERT_EQ(view.heard.size(), 1u);
    EXPECT_EQ(view.heard[0], (View::Heard{int64_t{1} << 36, AttributeId(PlayerAttribute::gold),
                                          AttributeValueType::I64}));
    EXPECT_EQ(ui::state::PlayerI64(AttributeId(PlayerAttribute::gold)), int64_t{1} << 36);
    seam->Unregist(&view, AttributeId(PlayerAttribute::gold));
    Push(AttributeId(PlayerAttribute::gold), 3, std::nullopt);
    EXPECT_EQ(view.heard.size(), 1u);
    EXPECT_EQ(ui::state::PlayerI32(AttributeId(PlayerAttribute::gold)), 3);
}

TEST_F(PlayerStateServiceTest, TextsAndAttributeIdsReadAsTheSeamsPromise) {
    auto seam = ui::state::Player();
    ASSERT_TRUE(seam);
    Push(AttributeId(PlayerAttribute::userName), std::nullopt, std::nullopt, "Ada");
    Push(138, 4, std::nullopt);
    EXPECT_EQ(seam->GetAttributeString(AttributeId(PlayerAttribute::userName)), "Ada");
    EXPECT_EQ(seam->GetAttributeString(138), "") << "held without a text";
    EXPECT_EQ(seam->GetAttributeString(143), "") << "not held";
    auto cell = QXServices::Instance().GetService<IItemCellPlayer>();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetAttributeType(AttributeId(PlayerAttribute::gold)),
              AttributeId(PlayerAttribute::gold));
    EXPECT_EQ(cell->GetAttributeType(600), AttributeId(PlayerAttribute::account_id));
}

TEST_F(PlayerStateServiceTest, TheStartUpReadsTheMirrorThroughIAppPlayer) {
    Push(IAppPlayer::vipLvl, 6, std::nullopt);
    Push(IAppPlayer::legion_name, 1, std::nullopt);
    Push(IAppPlayer::roleCreateTime, std::nullopt, std::nullopt, "1600");
    EXPECT_EQ(app::player::I32(IAppPlayer::vipLvl), 6);
    EXPECT_EQ(app::player::I64(IAppPlayer::money), 0);
    EXPECT_EQ(app::player::Text(IAppPlayer::roleCreateTime), "1600");
    EXPECT_EQ(app::player::Text(IAppPlayer::legion_name), std::nullopt);
    EXPECT_EQ(app::player::Text(IAppPlayer::payToken), "");
    auto player = QXServices::Instance().GetService<IAppPlayer>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->NumberAttribute(IAppPlayer::money), std::nullopt);
}

class Role : public IQXFAIRole {
  public:
    void PlayMotion(QXFMotionState, std::shared_ptr<QXFActionEvent>, bool, float, bool) override {}
    void HandleBuffer(const std::vector<int32_t>& ids, QXFBufferType type) override {
        calls.emplace_back(ids, type);
    }
    void PoolPush() override {}
    void SetSortingOrder(int32_t) override {}
    void ReleaseBody() override {}
    std::vector<std::pair<std::vector<int32_t>, QXFBufferType>> calls;
};

TEST_F(PlayerStateServiceTest, ARoleTakesThePlayersEquipmentBuffersOnceTheMirrorHoldsThem) {
    Role role;
    ui::UpdatePlayerBuffer(role);
    EXPECT_TRUE(role.calls.empty());
    msg::UpdatePlayerAttributeResponse r;
    r.set_Attribute_id(static_cast<int16_t>(PlayerAttribute::equipBuffer));
    r.set_Attribute_list(std::make_shared<std::vector<int32_t>>(std::vector{11, 12}));
    auto decoded = feed::Decode(37, r);
    ASSERT_TRUE(decoded);
    PlayerMgr::Instance().Update(decoded);
    ui::UpdatePlayerBuffer(role);
    ASSERT_EQ(role.calls.size(), 1u);
    EXPECT_EQ(role.calls[0].first, (std::vector{11, 12}));
    EXPECT_EQ(role.calls[0].second, QXFBufferType::Normal);
}

}  // namespace
}  // namespace qx
