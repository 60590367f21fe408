// The clan overview (68083) from its content template over the dev world's war: the small map's
// markers, the player's point, the clans' point counts as points change hands, the alliance
// notice and the award claim's state.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightClanView.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/CityRequests.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Sprite.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = ClanFightClanView;
using devserver::ClanwarWorld;
using devserver::LoginRoad;

// Sets up the player as the captain standing on the first point, then lets each test feed the
// controller either from the dev world or with a hand-made war.
class ClanFightClanViewTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        QXUserInfo::GameUserId() = LoginRoad::kUserId;
        Attribute(ClanFightCtrl::PlayerClan, ClanwarWorld::kCaptainClan);
        // The name and the marker of the player's place are drawn from this attribute, so it is
        // set before the controller enters.
        Attribute(ClanFightCtrl::MyPointAttribute, ClanwarWorld::kFirstPoint);
        C().OnEnter();
    }
    void TearDown() override {
        C().OnExit();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override { return {View::SceneId}; }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }
    // Changes a player attribute by handing PlayerMgr a response record, the form in which it
    // takes updates, instead of writing the value directly.
    static void Attribute(int32_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r);
    }
    // Gives -1 when the point, its sprite element or the sprite is missing. A plain 0 would be
    // wrong there, since 0 is the expected alpha of a point nobody holds and a lost marker would
    // pass as a hidden one.
    static float MarkerAlpha(const Ref<View>& v, int32_t point) {
        auto marker = v->GetPoint(point);
        auto o = marker ? marker->RefData()->GetEngineElementSceneObject(View::kMarkerSprite)
                        : Ref<engine::GameObject>();
        auto sprite = o ? o->GetComponent<widgets::Sprite>() : Ref<widgets::Sprite>();
        return sprite ? sprite->alpha() : -1.f;
    }
    static std::string Text(const Ref<View>& v, int32_t el) {
        return Ext::GetText(*v->RefData(), el);
    }
    // Reads the state the trigger itself holds, so the template must carry the claim element with
    // its trigger.
    static QXUITriggerState Claim(const Ref<View>& v) {
        return v->RefData()
            ->GetEngineElementSceneObject(View::kClaim)
            ->GetComponent<QXUIEventTrigger>()
            ->State();
    }
    ClanwarWorld world;
};

TEST_F(ClanFightClanViewTest, MarkersCountsAndThePlayersPointFollowTheWar) {
    Serve(world, LoginRoad::kCaptainRole);
    auto view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    const int32_t empty = ClanwarWorld::kFirstPoint + 3;  // every fourth point is nobody's
    struct Marker {
        int32_t point;
        float alpha;
    };
    for (const Marker& m : {Marker{ClanwarWorld::kFirstPoint, 1.f}, Marker{empty, 0.f},
                            Marker{ClanwarWorld::kFirstPoint + 4, 1.f}}) {
        SCOPED_TRACE(m.point);
        EXPECT_FLOAT_EQ(MarkerAlpha(view, m.point), m.alpha);
        // The marker object stays active even for the empty point: it is hidden by alpha 0, not by
        // switching it off. When the point is taken below, the alpha goes to 1.
        EXPECT_TRUE(view->GetPoint(m.point)
                        ->RefData()
                        ->GetEngineElementSceneObject(View::kMarker)
                        ->activeSelf());
    }
    EXPECT_FALSE(view->GetPoint(ClanwarWorld::kFirstPoint + 40)) << "no marker, no point";
    // The player stands on his clan's base.
    EXPECT_TRUE(view->RefData()->GetEngineElementSceneObject(View::kHere)->activeSelf());
    EXPECT_EQ(Text(view, View::kHereName), "Point 1");
    EXPECT_EQ(Ext::GetColor(*view->RefData(), View::kHereName),
              ColorDict::GetColor(View::kClanColours, 1));
    // Three points each, and the captain's clan's dungeon point, counted one less.
    EXPECT_EQ(Text(view, View::kCounts), "Azure 3  Crimson 2  Jade 2");
    EXPECT_EQ(Text(view, View::kOwnCount), "Your clan holds 3");

    // The empty point falls to clan 2.
    msg::QX8_ClanFightMapResponse update;
    // An answer of type 1 carries a single changed point, not the whole war; the other points must
    // keep their clans.
    update.set_RespType(1);
    auto point = std::make_shared<msg::ClanFightPointResponse>(empty);
    point->set_Clan_id(2);
    update.set_ClanFightPointResponse(point);
    Route(ClanFightCtrl::kMapResponse, update);
    EXPECT_FLOAT_EQ(MarkerAlpha(view, empty), 1.f);
    // Clan 2 goes from 3 held points to 4, so Crimson moves from 2 to 3 while the other two and
    // the player's own count stay.
    EXPECT_EQ(Text(view, View::kCounts), "Azure 3  Crimson 3  Jade 2");
    EXPECT_EQ(Text(view, View::kOwnCount), "Your clan holds 3");
}

TEST_F(ClanFightClanViewTest, ThePlayersPointNameShowsAsTheServerWroteIt) {
    Serve(world, LoginRoad::kCaptainRole);
    auto here = C().GetPoint(ClanwarWorld::kFirstPoint);
    ASSERT_TRUE(here);
    // The name is changed on the controller's own record before the view opens, so the view meets
    // the markup on its first drawing.
    here->set_PointName("[b]Ford[/b]");
    auto view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    EXPECT_EQ(Text(view, View::kHereName), "[b]Ford[/b]") << "markup kept, not escaped";
}

TEST_F(ClanFightClanViewTest, AClanWithoutPointsShowsNoneAndTheClaimFollowsTheAwardState) {
    // Drops what entering has queued, so the hand-made war below is the one the view shows.
    feed::DropRequests();
    // A war of ten points in which clan 3 holds none.
    msg::QX8_ClanFightMapResponse war;
    war.set_RespType(0);
    auto points = std::make_shared<std::vector<PointPtr>>();
    for (int32_t k = 0; k < 10; ++k) {
        auto p = std::make_shared<msg::ClanFightPointResponse>(ClanwarWorld::kFirstPoint + k);
        // Even k go to clan 1 and odd k to clan 2, five points each. With one taken off, the line
        // reads 4 and 4; clan 3 has nothing to take it from and shows 0, not -1.
        p->set_Clan_id(k % 2 + 1);
        p->set_PointType(2);
        points->push_back(p);
    }
    war.set_PointList(points);
    war.set_Ally_msg(std::string("[ff0000]Hold the ford"));
    Route(ClanFightCtrl::kMapResponse, war);
    auto view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    EXPECT_EQ(Text(view, View::kCounts), "Azure 4  Crimson 4  Jade 0");
    // The bracket is doubled, so the label prints the tag as text and the notice cannot colour
    // itself, unlike the point's name, whose markup is kept.
    EXPECT_EQ(Text(view, View::kAlliance), "[[ff0000]Hold the ford");
    EXPECT_EQ(Claim(view), QXUITriggerState::Normal);
    // State 0 comes between the two others to show that the claim opens again after being off, and
    // 2 shows that another state than 1 closes it as well.
    for (int8_t state : {1, 0, 2}) {
        SCOPED_TRACE(int(state));
        msg::QX8_ClanFightMapResponse r;
        r.set_RespType(23);
        r.set_Award_state(state);
        Route(ClanFightCtrl::kMapResponse, r);
        EXPECT_EQ(Claim(view),
                  state != 0 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    }
    feed::DropRequests();
    // The last state was 2, so the button is off by now; the direct call passes the trigger by and
    // still sends the claim.
    view->OnFunction(1);
    const auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(sent[0]->request);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_ReqType(), View::ClaimAwards);
}

}  // namespace
}  // namespace qx::features::clanwar::test
