// The views' player seams over the real mirror: what a view reads and hears through them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "app/AppPlayer.h"
#include "data/IVersionManager.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXServices.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "state/player/PlayerServices.h"
#include "staterecords/QXFModelItem.h"
#include "staterecords/QXFRoleGenerateTemplete.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// Keeps what the seam tells it, in order, so a test can compare whole notifications.
// AttributeNumber turns the variant value into one int64_t, which lets 32-bit and 64-bit pushes
// share a single record type, while kind still tells which of the two arrived.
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

// The mirror and the service registry are process-wide singletons, so state would leak from one
// test to the next. The mirror is therefore cleared on both sides of each test, and the player
// services registered in SetUp are replaced by null in TearDown.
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
    // Builds a response holding just the fields that were passed, so a test can tell an absent
    // field from a zero or an empty text. It is decoded as response 37 before it reaches the
    // mirror, so the update sees a decoded object and not the one built here.
    void Push(int16_t id, std::optional<int32_t> v32, std::optional<int64_t> v64,
              std::optional<std::string> text = std::nullopt) {
        msg::UpdatePlayerAttributeResponse r;
        r.set_Attribute_id(id);
        if (v32) r.set_Attribute_value(*v32);
        if (v64) r.set_Attribute_value_long(*v64);
        if (text) r.set_Attribute_str(*text);
        auto decoded = feed::Decode(37, r);
        // A fatal assertion in a helper returns from the helper alone. After a failed decode the
        // mirror stays as it was and the calling test runs on, to fail at its own expectations.
        ASSERT_TRUE(decoded);
        PlayerMgr::Instance().Update(decoded);
    }
};

TEST_F(PlayerStateServiceTest, AViewListeningThroughTheSeamHearsADecodedPush) {
    auto seam = ui::state::Player();
    ASSERT_TRUE(seam);
    View view;
    // The view registers before the mirror holds any gold, so registering has no value to hand
    // over and the view must stay silent until the first push.
    seam->Regist(&view, AttributeId(PlayerAttribute::gold), true);
    EXPECT_TRUE(view.heard.empty()) << "nothing cached yet";
    // 1 << 36 does not fit in 32 bits, and its low 32 bits are all zero. If the value were
    // narrowed anywhere on the way, the view would hear 0 instead of 68719476736.
    Push(AttributeId(PlayerAttribute::gold), std::nullopt, int64_t{1} << 36);
    ASSERT_EQ(view.heard.size(), 1u);
    EXPECT_EQ(view.heard[0], (View::Heard{int64_t{1} << 36, AttributeId(PlayerAttribute::gold),
                                          AttributeValueType::I64}));
    EXPECT_EQ(ui::state::PlayerI64(AttributeId(PlayerAttribute::gold)), int64_t{1} << 36);
    // The seam is given a plain pointer to a local object, so the view has to leave before it goes
    // out of scope. The next push shows both halves of leaving: the view still has one record, yet
    // the mirror has moved on to 3.
    seam->Unregist(&view, AttributeId(PlayerAttribute::gold));
    Push(AttributeId(PlayerAttribute::gold), 3, std::nullopt);
    EXPECT_EQ(view.heard.size(), 1u);
    EXPECT_EQ(ui::state::PlayerI32(AttributeId(PlayerAttribute::gold)), 3);
}

TEST_F(PlayerStateServiceTest, TextsAndAttributeIdsReadAsTheSeamsPromise) {
    auto seam = ui::state::Player();
    ASSERT_TRUE(seam);
    Push(AttributeId(PlayerAttribute::userName), std::nullopt, std::nullopt, "Ada");
    // Attribute 138 is held with a number and no text, while 143 is never pushed. Both read as an
    // empty string, so a caller of GetAttributeString cannot tell the two apart.
    Push(138, 4, std::nullopt);
    EXPECT_EQ(seam->GetAttributeString(AttributeId(PlayerAttribute::userName)), "Ada");
    EXPECT_EQ(seam->GetAttributeString(138), "") << "held without a text";
    EXPECT_EQ(seam->GetAttributeString(143), "") << "not held";
    auto cell = QXServices::Instance().GetService<IItemCellPlayer>();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetAttributeType(AttributeId(PlayerAttribute::gold)),
              AttributeId(PlayerAttribute::gold));
    // 600 is not passed through as an id: it comes back as account_id, whereas gold above maps to
    // itself.
    EXPECT_EQ(cell->GetAttributeType(600), AttributeId(PlayerAttribute::account_id));
}

TEST_F(PlayerStateServiceTest, TheStartUpReadsTheMirrorThroughIAppPlayer) {
    Push(IAppPlayer::vipLvl, 6, std::nullopt);
    // Pushed with a number and no text, so that the attribute is held but textless. Text then
    // gives nullopt for it, while payToken, which is never pushed, gives an empty string. Callers
    // must keep these two results apart.
    Push(IAppPlayer::legion_name, 1, std::nullopt);
    Push(IAppPlayer::roleCreateTime, std::nullopt, std::nullopt, "1600");
    EXPECT_EQ(app::player::I32(IAppPlayer::vipLvl), 6);
    EXPECT_EQ(app::player::I64(IAppPlayer::money), 0);
    EXPECT_EQ(app::player::Text(IAppPlayer::roleCreateTime), "1600");
    EXPECT_EQ(app::player::Text(IAppPlayer::legion_name), std::nullopt);
    EXPECT_EQ(app::player::Text(IAppPlayer::payToken), "");
    auto player = QXServices::Instance().GetService<IAppPlayer>();
    ASSERT_TRUE(player);
    // The service reports an attribute that is not held as nullopt. The I64 helper above turns the
    // same absence into 0, so code that must tell "none" from "zero" has to ask the service.
    EXPECT_EQ(player->NumberAttribute(IAppPlayer::money), std::nullopt);
}

// Records the buffer calls, which are what UpdateBuffer is checked by. The other overrides are
// empty because the interface demands them.
class Role : public IQXFAIRole {
  public:
    void PlayMotion(QXFMotionState, std::shared_ptr<QXFActionEvent>, bool, float, bool) override {}
    void PlayMotionId(int32_t, std::shared_ptr<QXFActionEvent>, bool, float, bool) override {}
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
    ui::UpdateBuffer(role);
    EXPECT_TRUE(role.calls.empty());
    // Built by hand because Push has no parameter for a list attribute. The first UpdateBuffer
    // above ran while the mirror held no list and had to leave the role untouched.
    msg::UpdatePlayerAttributeResponse r;
    r.set_Attribute_id(static_cast<int16_t>(PlayerAttribute::equipBuffer));
    r.set_Attribute_list(std::make_shared<std::vector<int32_t>>(std::vector{11, 12}));
    auto decoded = feed::Decode(37, r);
    ASSERT_TRUE(decoded);
    PlayerMgr::Instance().Update(decoded);
    ui::UpdateBuffer(role);
    ASSERT_EQ(role.calls.size(), 1u);
    EXPECT_EQ(role.calls[0].first, (std::vector{11, 12}));
    EXPECT_EQ(role.calls[0].second, QXFBufferType::Normal);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// The role loader as the battle presentation serves it: answers every request at once with a new
// role object, recording what it was asked.
class AnsweringRoleLoader final : public IQXRoleLoader {
  public:
    // Both a component and a role, so one object can be attached to a GameObject and also be
    // handed out as IQXFAIRole. The pushes counter shows whether a figure was sent back to its
    // pool.
    struct Role final : engine::Behaviour, IQXFAIRole {
        void PlayMotion(QXFMotionState, std::shared_ptr<QXFActionEvent>, bool, float,
                        bool) override {}
        void PlayMotionId(int32_t, std::shared_ptr<QXFActionEvent>, bool, float, bool) override {}
        void HandleBuffer(const std::vector<int32_t>&, QXFBufferType) override {}
        void PoolPush() override { ++pushes; }
        void SetSortingOrder(int32_t) override {}
        void ReleaseBody() override {}
        int pushes = 0;
    };
    std::vector<int32_t> ids;
    std::vector<std::shared_ptr<msg::QXFRoleGenerateTemplete>> templetes;
    std::vector<engine::Transform*> parents;
    std::vector<engine::Ref<Role>> made;
    // While this is set, Answer stores the callback in held instead of calling it, so a test can
    // change the scene between request and answer. One callback is kept: a second held request
    // would replace the first.
    bool hold = false;
    OnLoaded held;

    void Load(int32_t roleId, engine::Transform* parent, OnLoaded onLoaded) override {
        ids.push_back(roleId);
        Answer(parent, std::move(onLoaded));
    }
    void LoadRecord(const std::string&, engine::Transform*, OnLoaded) override {}
    void Load(std::shared_ptr<msg::QXFRoleGenerateTemplete> templete, engine::Transform* parent,
              OnLoaded onLoaded) override {
        templetes.push_back(std::move(templete));
        Answer(parent, std::move(onLoaded));
    }
    // Both answering Load overloads end here. The parent is recorded even when the answer is held
    // back, but it is not stored with the callback, so a later Deliver has to be given one if the
    // figure should have it.
    void Answer(engine::Transform* parent, OnLoaded onLoaded) {
        parents.push_back(parent);
        if (hold) {
            held = std::move(onLoaded);
            return;
        }
        Deliver(std::move(onLoaded), parent);
    }
    // Makes the figure, puts it under the parent if there is one, and then reports it. The new
    // role goes into made before the callback runs, so a test can find it there even when the
    // receiver refuses it.
    void Deliver(const OnLoaded& onLoaded, engine::Transform* parent = nullptr) {
        auto go = engine::GameObject::Create("Figure");
        if (parent) go->transform().SetParent(parent, false);
        // An offset start makes a missing reset visible: a figure expected at the local origin
        // would otherwise pass without anybody having moved it.
        go->transform().set_localPosition({3, 3, 3});
        made.push_back(go->AddComponent<Role>());
        InvokeGuarded(onLoaded, engine::Ref<IQXFAIRole>(made.back().Get()));
    }
};

class PlayerFigureTest : public PlayerStateServiceTest {
  protected:
    std::shared_ptr<AnsweringRoleLoader> loader = std::make_shared<AnsweringRoleLoader>();
    engine::Ref<engine::GameObject> stage = engine::GameObject::Create("Stage");
    std::vector<engine::Ref<IQXFAIRole>> got;
    // The callback appends to got, so an empty list means the caller was never told and a size of
    // one means it was told once. It captures the fixture and must not be called after the test
    // ends.
    ui::OnPlayerLoaded Into() {
        return ui::OnPlayerLoaded([this](engine::Ref<IQXFAIRole> r) { got.push_back(r); });
    }
    void SetUp() override {
        PlayerStateServiceTest::SetUp();
        QXServices::Instance().Regist<IQXRoleLoader>(loader);
        // A recognisable layer, so that a figure carrying 7 must have taken it from its parent.
        stage->set_layer(7);
    }
    // Puts a player image into the mirror as a 32-bit value, by the same decode and update steps
    // as Push.
    static void Image(int32_t id) {
        msg::UpdatePlayerAttributeResponse r;
        r.set_Attribute_id(static_cast<int16_t>(PlayerAttribute::player_image));
        r.set_Attribute_value(id);
        auto decoded = feed::Decode(37, r);
        ASSERT_TRUE(decoded);
        PlayerMgr::Instance().Update(decoded);
    }
};

TEST_F(PlayerFigureTest, ThePlayersFigureComesFromItsTemplateUnderTheParent) {
    // Without the avatar table there is no figure to ask for; the error is logged, not thrown.
    ui::LoadPlayer(&stage->transform(), Into());
    EXPECT_TRUE(loader->templetes.empty());

    auto table = std::make_shared<msg::QXFRoleGenerateTemplete>();
    auto rows = std::make_shared<std::vector<std::shared_ptr<msg::QXFModelItem>>>();
    for (int32_t pos : {4, 6, 0}) {
        rows->push_back(std::make_shared<msg::QXFModelItem>());
        rows->back()->set_ChildPosId(pos);
    }
    table->set_Items(rows);
    scenetest::FixedVersions::Install(table);
    ui::LoadPlayer(&stage->transform(), Into());
    ASSERT_EQ(loader->templetes.size(), 1u);
    // Pointers are compared here: the loader must receive the very template the mirror hands out,
    // not an equal copy.
    EXPECT_EQ(loader->templetes[0], PlayerMgr::Instance().GetGenerateData());
    EXPECT_EQ(loader->parents, std::vector<engine::Transform*>{&stage->transform()});
    ASSERT_EQ(got.size(), 1u);
    // Role inherits the interface as its second base, so the cast yields the interface's address
    // within the object, which is the one the callback was given.
    EXPECT_EQ(got[0].Get(), static_cast<IQXFAIRole*>(loader->made[0].Get()));
    ui::LoadPlayer(&stage->transform(), nullptr);  // nobody to tell: still loads
    EXPECT_EQ(loader->templetes.size(), 2u);
    // The provider is global, so the installed table is removed for the tests that follow.
    IVersionManager::SetProvider(nullptr);
}

TEST_F(PlayerFigureTest, TheFigureWithoutMountIsMadeAloneAndThenPlacedUnderTheParent) {
    struct Case {
        const char* name;
        std::optional<int32_t> image;
        int32_t asked;
    };
    // The order matters because both cases share one mirror. The case without an image must run
    // before 310001 is pushed, since the pushed value stays held. Without an image the loader is
    // asked for role 0.
    const Case cases[] = {{"no image", std::nullopt, 0}, {"image 310001", 310001, 310001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader->ids.clear();
        loader->parents.clear();
        got.clear();
        if (c.image) Image(*c.image);
        ui::LoadPlayerNoMount(&stage->transform(), Into());
        EXPECT_EQ(loader->ids, std::vector<int32_t>{c.asked});
        // The loader is given no parent, so the placement checked below is done by
        // LoadPlayerNoMount once the role arrives: it moves the figure under the stage, resets the
        // offset of 3 to zero and passes on layer 7.
        EXPECT_EQ(loader->parents, std::vector<engine::Transform*>{nullptr});
        ASSERT_EQ(got.size(), 1u);
        auto obj = RoleObject(got[0]);
        EXPECT_EQ(obj->transform().parent(), &stage->transform());
        EXPECT_EQ(obj->transform().localPosition(), engine::Vector3::zero());
        EXPECT_EQ(obj->layer(), 7);
    }
}

TEST_F(PlayerFigureTest, AFigureWhoseParentWentAwayGoesBackToItsPool) {
    loader->hold = true;
    ui::LoadPlayerNoMount(&stage->transform(), Into());
    // The parent is destroyed while the request is still open. The answer then finds nowhere to
    // put the figure, so the caller is not told and the role gets exactly one PoolPush instead of
    // being left in the scene.
    engine::DestroyImmediate(engine::Ref<engine::Object>(stage.Get()));
    loader->Deliver(loader->held);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(loader->made.back()->pushes, 1);
}

}  // namespace
}  // namespace qx
