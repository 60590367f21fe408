// The clan awards list (68078) from its content template over the dev world's war: a row per
// award, the state line and the claim, which the world grants once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightClanAwardView.h"
#include "features/clanwar/map/ClanFightClanView.h"
#include "features/clanwar/tests/CaptainClan.h"
#include "features/clanwar/tests/ElementReads.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using View = ClanFightClanAwardView;
using devserver::ClanwarWorld;
using devserver::LoginRoad;

// Both tests talk to one process-wide controller, so the fixture clears what an earlier test may
// have left in it before entering and takes the awards out again after leaving. The list is
// reached either through the overview or straight from its scene.
class ClanFightClanAwardTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        BeCaptainInClan();
        C().Awards.clear();
        // TearDown clears the awards but not this state, so a claim made in one test would reach
        // the next without this line.
        C().AwardState = 0;
        C().OnEnter();
    }
    void TearDown() override {
        C().OnExit();
        C().Awards.clear();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    // The overview's template is needed too, since the first test opens the list from it.
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, ClanFightClanView::SceneId};
    }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }
    static std::string Dict(int32_t key) { return ConstDict::Instance().Get(key); }
    // Returns the types of the clan war requests in the order sent; a request of another class
    // fails the cast and is skipped. Comparing the result with a one-element vector therefore
    // proves both the type and that it went once.
    static std::vector<int8_t> Claims(const std::vector<RequestWrapperPtr>& sent) {
        std::vector<int8_t> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.push_back(r->get_ReqType());
        return out;
    }
    ClanwarWorld world;
};

TEST_F(ClanFightClanAwardTest, TheOverviewOpensTheListWhoseClaimTheWorldGrantsOnce) {
    Serve(world, LoginRoad::kCaptainRole);
    auto overview = Open<ClanFightClanView>(ClanFightClanView::SceneId);
    ASSERT_TRUE(overview);
    overview->OnFunction(2);
    // Waits for rows and not just for the scene, as the checks below index into them.
    auto view = WaitFor<View>(View::SceneId, [](View& v) { return !v.Rows().empty(); });
    ASSERT_TRUE(view);
    auto t = view->RefData();
    struct Row {
        const char* name;
        int32_t num;
    };
    const Row rows[] = {{"Merit", ClanwarWorld::kClanAwardMerit},
                        {"Silver", ClanwarWorld::kClanAwardSilver}};
    ASSERT_EQ(view->Rows().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].name);
        auto rt = view->Rows()[i]->RefData();
        EXPECT_EQ(Text(*rt, ClanFightClanAwardRow::kName), rows[i].name);
        // The expected text is built from the same dictionary entry the row uses, so a change of
        // wording does not break the test, while a wrong number does.
        EXPECT_EQ(Text(*rt, ClanFightClanAwardRow::kCount),
                  Format(Dict(ClanFightClanAwardRow::kCountText), rows[i].num));
    }
    EXPECT_FALSE(Shown(*t, View::kEmpty));
    EXPECT_EQ(Text(*t, View::kState), Dict(View::kClaimableText));
    EXPECT_EQ(State(*t, View::kClaim), QXUITriggerState::Normal);

    // Claimed: the list and the overview both turn the claim off.
    view->OnFunction(1);
    // Serve hands back the requests it answered, so the claim can be checked after the world has
    // already granted it.
    auto sent = Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(Claims(sent), std::vector<int8_t>{View::ClaimAwards});
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(State(*t, View::kClaim), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(Text(*t, View::kState), Dict(View::kClaimedText));
    // The overview is still alive under the list and follows the same answer, without being opened
    // again.
    EXPECT_EQ(State(*overview->RefData(), ClanFightClanView::kClaim),
              QXUITriggerState::ShowButDisable);
    // Both claims look off, not only are.
    EXPECT_TRUE(GreysWhenDisabled(*t, View::kClaim));
    EXPECT_TRUE(GreysWhenDisabled(*overview->RefData(), ClanFightClanView::kClaim));
    // A second claim is the world's to refuse; nothing changes.
    view->OnFunction(1);
    Serve(world, LoginRoad::kCaptainRole);
    // OnFunction is called directly, past the disabled trigger, so the second claim does go out
    // and the refusals rise from 0 to 1.
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(State(*t, View::kClaim), QXUITriggerState::ShowButDisable);
}

TEST_F(ClanFightClanAwardTest, WithoutAwardsTheListSaysSoAndOffersNoClaim) {
    msg::QX8_ClanFightMapResponse war;
    war.set_RespType(23);
    // State 0 alone would leave a claim open, as the overview's test shows; here it is the empty
    // list that keeps the button off.
    war.set_Award_state(0);
    Route(ClanFightCtrl::kMapResponse, war);
    auto view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    auto t = view->RefData();
    EXPECT_TRUE(view->Rows().empty());
    EXPECT_TRUE(Shown(*t, View::kEmpty));
    EXPECT_EQ(State(*t, View::kClaim), QXUITriggerState::ShowButDisable);
    // A state of 0 arriving later still finds nothing to claim.
    Route(ClanFightCtrl::kMapResponse, war);
    EXPECT_EQ(State(*t, View::kClaim), QXUITriggerState::ShowButDisable);
}

}  // namespace
}  // namespace qx::features::clanwar::test
