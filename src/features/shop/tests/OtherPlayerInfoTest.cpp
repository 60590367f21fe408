// Another player's profile as the client runs it: opened by the player-info goto, filled from the
// dev world's answer, its friend and compare actions, and nothing before the record arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/player/OtherPlayerInfoView.h"
#include "features/shop/player/PlayerCompareView.h"
#include "framework/QXServices.h"
#include "protocol/FriendsRequest.h"
#include "protocol/QX8_CompareRequest.h"
#include "protocol/QueryPlayerDetailRequest.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::shop::test {
namespace {

// The words the icons atlas writes on a sprite's picture: empty for a bare frame, or when the
// atlas draws no such sprite.
std::string IconCaption(const std::string& name) {
    // The parse runs with exceptions off, so a missing or malformed atlas yields a discarded value
    // and then an empty caption, not a throw.
    std::ifstream in(std::string(QX_CONTENT_SOURCE_DIR) + "/art/atlases/icons.json");
    const auto atlas = nlohmann::json::parse(in, nullptr, false);
    if (atlas.is_discarded()) return {};
    // The first sprite with the wanted name decides. A sprite without a "label" reads as empty,
    // the same answer as for a name that is not in the atlas.
    for (const auto& sprite : atlas.value("sprites", nlohmann::json::array()))
        if (sprite.value("name", "") == name) return sprite.value("label", "");
    return {};
}

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = OtherPlayerInfoView;
using devserver::LoginRoad;

// Puts the client in the captain's place and lets the dev world answer for the server. A test
// opens a profile with OpenProfile, which also stores the requests that were served, and then
// presses the view's codes or routes further records by hand.
class OtherPlayerInfoTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        // The identity has to stand before a profile opens: the card test opens this same id as
        // the player's own profile, and the compare test expects it as the asking side of the
        // pair.
        QXUserInfo::GameUserId() = LoginRoad::kUserId;
        QXUserInfo::GameRoleName() = LoginRoad::kCaptainRole;
        // Started here and destroyed in TearDown before the base fixture goes, so the manager does
        // not outlive the screens and services it was started with.
        QXServices::Instance().GetService<IPlayerCompareManager>()->Start();
    }
    void TearDown() override {
        QXServices::Instance().GetService<IPlayerCompareManager>()->Destroy();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, PlayerCompareView::SceneId, 3001};
    }
    // The profile of `userId` as the player-info goto opens it, answered by the world.
    Ref<View> OpenProfile(int32_t userId) {
        // The goto needs frames to bring the screen up and let its question leave; only then is
        // there something for Serve to answer. The frames after it let the answer reach the card.
        // The returned reference may be empty if no screen opened, so the tests assert it before
        // use.
        Utils::OpenPlayerInfoView(userId, false);
        Frames(30);
        sent = Serve(world_, LoginRoad::kCaptainRole);
        Frames(3);
        return SceneMgr::Instance().Get<View>(View::SceneId);
    }
    template <class R>
    std::vector<std::shared_ptr<R>> Sent() const {
        // Picks the requests of one class out of the batch the last OpenProfile served, in the
        // order they were sent. Requests made after that are not in it; tests read those with
        // feed::TakeRequests.
        std::vector<std::shared_ptr<R>> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<R>(rw->request)) out.push_back(r);
        return out;
    }
    static bool Shown(View& view, int32_t id) { return Ext::GetVisiable(*view.RefData(), id); }
    static std::string Text(View& view, int32_t id) { return Ext::GetText(*view.RefData(), id); }

    // Must be declared before world_, which is given its address. Members are built in this order
    // and destroyed in reverse, so the pointer stays valid for the whole life of world_.
    devserver::GeneralsWorld generals_;
    devserver::ShopWorld world_{&generals_};
    // Replaced by each OpenProfile, not appended to, so a count taken from it covers one opening.
    std::vector<RequestWrapperPtr> sent;
};

TEST_F(OtherPlayerInfoTest, TheCardShowsThePlayerAndTheFriendControlsByWhoItIs) {
    // One row for each relation to the viewer. 5150 is a friend holding both privilege cards, 5151
    // is a stranger without a clan who can be added, and the captain's own id offers neither
    // friend control.
    struct Case {
        int32_t user;
        const char *name, *clan;
        bool addFriend, isFriend, privilege, lifetime;
    };
    for (const auto& c : {Case{5150, "Rival [b]Knight[/b]", "Iron Wolves", false, true, true, true},
                          Case{5151, "Wanderer", "", true, false, false, false},
                          Case{LoginRoad::kUserId, "Captain", "", false, false, false, false}}) {
        SCOPED_TRACE(c.user);
        auto view = OpenProfile(c.user);
        ASSERT_TRUE(view);
        const auto asked = Sent<msg::QueryPlayerDetailRequest>();
        // Asserted, not just expected, because the next lines index the first request. Opening a
        // profile must ask exactly once.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]->get_ReqType(), 1);
        EXPECT_EQ(asked[0]->get_User_id(), c.user);
        EXPECT_EQ(view->UserId(), c.user);
        // The rival's name carries [b] tags as plain characters. The label must hold the escaped
        // form, so that a player cannot style the card through a chosen name.
        EXPECT_EQ(Text(*view, View::kName), widgets::EscapeMarkup(c.name));
        EXPECT_EQ(Text(*view, View::kClan), widgets::EscapeMarkup(c.clan));
        EXPECT_EQ(Shown(*view, View::kAddFriend), c.addFriend);
        EXPECT_EQ(Shown(*view, View::kFriend), c.isFriend);
        // The private chat takes presses for a friend only.
        auto chat = view->RefData()->GetEngineElement<QXUIEventTrigger>(View::kPrivateChat);
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->State(),
                  c.isFriend ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
        // and is drawn greyed for anyone else, so the player sees it take none.
        ASSERT_TRUE(chat->RefData());
        auto chatLabel =
            chat->RefData()->ProbeEngineElement<widgets::Label>(QXUIEventTrigger::kLabel);
        ASSERT_TRUE(chatLabel);
        // One comparison checks both directions: a friend's chat label must not have the outline
        // effect, and the label for a stranger or oneself must have it.
        EXPECT_EQ(chatLabel->effectStyle == widgets::Effect::Outline, !c.isFriend);
        EXPECT_EQ(Shown(*view, View::kPrivilege), c.privilege);
        EXPECT_EQ(Shown(*view, View::kLifetimePrivilege), c.lifetime);
        // A privilege card the player holds is named in words, not by a mark that reads as a
        // small button.
        for (const auto& [id, words] : {std::pair{View::kPrivilege, "Privilege card"},
                                        std::pair{View::kLifetimePrivilege, "for life"}})
            if (Shown(*view, id)) {
                // Reached only for a card that is on show, so the rows without privileges check no
                // words here. Their hidden state is already covered above.
                EXPECT_EQ(Text(*view, id), words);
            }
        // An office shows its own picture naming it, not a bare frame; none (0) draws nothing.
        const auto office = Ext::GetSpriteName(*view->RefData(), View::kOfficial);
        // Players without an office draw no picture, so there is no caption to look up. For the
        // others the atlas itself is read, which ties the sprite name to a picture that really
        // carries words.
        if (office != widgets::Sprite::kNoPicture) {
            EXPECT_NE(IconCaption(office), "") << office;
        }
        if (c.addFriend) {
            auto button = view->RefData()->GetEngineElementSceneObject(View::kAddFriend);
            EXPECT_EQ(button->GetComponentInChildren<widgets::Label>(true)->text(), "Add friend");
        }
        // The rows share one fixture, so the screen is closed here and given frames to go.
        // Otherwise the next row could find this player's view still open.
        Stack().ClearAll();
        Frames(2);
    }
    // Checked once after the loop, so a question the world refused in any of the three openings
    // fails the test.
    EXPECT_EQ(refusals, 0);
}

TEST_F(OtherPlayerInfoTest, EachBareNumberAndNameReadsBesideItsCaption) {
    auto view = OpenProfile(5151);
    ASSERT_TRUE(view);
    // Passing true also collects labels on inactive objects, so a caption is found whatever its
    // display state.
    auto labels = view->gameObject().GetComponentsInChildren<widgets::Label>(true);
    for (const auto& [id, caption] :
         std::vector<std::pair<int32_t, std::string>>{{View::kLevel, "Level"},
                                                      {View::kFighting, "Power"},
                                                      {View::kServer, "Server"},
                                                      {View::kNobility, "Nobility"}}) {
        SCOPED_TRACE(caption);
        auto value = view->RefData()->GetEngineElement<widgets::Label>(id);
        ASSERT_TRUE(value);
        EXPECT_FALSE(value->text().empty());
        // Local positions are compared directly, which works as long as a value and its caption
        // are placed in the same parent space.
        const auto at = value->transform().localPosition();
        bool found = false;
        for (const auto& l : labels) {
            // Skips the value itself and labels with other words. The search goes on past a
            // caption in the wrong place, because the same words may appear more than once on the
            // card.
            if (l.Get() == value.Get() || l->text() != caption) continue;
            const auto c = l->transform().localPosition();
            // Same row, and ending where the value begins or before.
            found = std::abs(c.y - at.y) < 1 && c.x + l->width() / 2 <= at.x - value->width() / 2;
            if (found) break;
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(OtherPlayerInfoTest, AnEmptyBadgeKeepsTheOneShown) {
    auto view = OpenProfile(5150);
    ASSERT_TRUE(view);
    EXPECT_EQ(Text(*view, View::kBadge), "Vanguard");
    // A second record of the card's kind is routed straight to the open screen, for another player
    // and with an empty badge name.
    msg::QueryPlayerDetailResponse other(5151);
    other.set_RespType(1);
    other.set_UserName("Wanderer");
    other.set_BadgeName("");
    Route(569, other);
    // The changed name proves that the second record was applied. Without this check the old badge
    // below could simply mean that the record was ignored.
    EXPECT_EQ(Text(*view, View::kName), "Wanderer");
    EXPECT_EQ(Text(*view, View::kBadge), "Vanguard");
}

TEST_F(OtherPlayerInfoTest, AddingAFriendAsksAgainAndCompareOpensThePair) {
    auto view = OpenProfile(5151);
    ASSERT_TRUE(view);
    view->OnFunction(100);
    Frames(2);
    // Both request classes go into one list, each as a class number times 100 plus its request
    // type, so their order can be compared too. A friend request of type 1 becomes 73 * 100 + 1 =
    // 7301.
    std::vector<std::pair<int, int>> asked;
    for (const auto& rw : feed::TakeRequests()) {
        if (auto f = std::dynamic_pointer_cast<msg::FriendsRequest>(rw->request))
            asked.emplace_back(73 * 100 + f->get_ReqType(), f->get_User_id());
        if (auto q = std::dynamic_pointer_cast<msg::QueryPlayerDetailRequest>(rw->request))
            asked.emplace_back(72 * 100 + q->get_ReqType(), q->get_User_id());
    }
    // The friend request must leave first and the profile question second, so that the fresh
    // record can show the new friendship. Extra or repeated requests fail the comparison as well.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{7301, 5151}, {7201, 5151}}));

    // The compare needs the record the profile already holds. The last test presses the same code
    // without a record and expects no screen.
    view->OnFunction(103);
    Frames(30);
    auto compare = SceneMgr::Instance().Get<PlayerCompareView>(PlayerCompareView::SceneId);
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->_userId, LoginRoad::kUserId);
    EXPECT_EQ(compare->_targetUserId, 5151);
    // This test serves no answer to the compare, so the target's name has to come along from the
    // profile.
    EXPECT_EQ(Ext::GetText(*compare->RefData(), PlayerCompareView::kTargetName), "Wanderer");
    std::vector<int32_t> targets;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_CompareRequest>(rw->request))
            targets.push_back(r->get_Target_user_id());
    EXPECT_EQ(targets, (std::vector<int32_t>{5151}));
}

TEST_F(OtherPlayerInfoTest, MoreIsAnsweredWithANoticeNotARefusal) {
    auto view = OpenProfile(5151);
    ASSERT_TRUE(view);
    view->OnFunction(105);
    Frames(2);
    // Counts the matching questions, because the checks inside the loop would pass silently if
    // nothing had been sent.
    int asked = 0;
    for (const auto& rw : feed::TakeRequests()) {
        auto q = std::dynamic_pointer_cast<msg::QueryPlayerDetailRequest>(rw->request);
        if (!q) continue;
        ++asked;
        EXPECT_EQ(q->get_ReqType(), 6);
        devserver::WorldRecords got;
        // The question goes to the world directly instead of through Serve, so the raw record can
        // be read: its type comes first in the pair and its text second.
        ASSERT_TRUE(devserver::AskWorld(world_, LoginRoad::kCaptainRole, rw->requestType, *q, got));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, kWarningType);
        EXPECT_NE(got[0].second.find("nothing more"), std::string::npos);
        // A refusal could also arrive as a warning, so the type alone does not settle it. The text
        // must not carry the refusal's words either.
        EXPECT_EQ(got[0].second.find("not served"), std::string::npos);
    }
    EXPECT_EQ(asked, 1);
}

TEST_F(OtherPlayerInfoTest, NothingHappensBeforeTheRecordAndOtherKindsLeaveTheCard) {
    // Opened by its scene id and not through the goto, so no profile has been asked for and the
    // view holds no record.
    auto view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    // Runs through the codes 100 to 105 and one neighbour on each side. None may send a request,
    // open the compare or fail on the absent record.
    for (int32_t code : {99, 100, 101, 102, 103, 104, 105, 106}) view->OnFunction(code);
    Frames(5);
    EXPECT_TRUE(feed::TakeRequests().empty());
    EXPECT_FALSE(SceneMgr::Instance().Get(PlayerCompareView::SceneId));

    msg::QueryPlayerDetailResponse details(5151);
    // The badge test fills the card with type 1. A record of type 0 reaches the same view but must
    // leave the name empty.
    details.set_RespType(0);
    details.set_UserName("Someone else");
    Route(569, details);
    EXPECT_EQ(Text(*view, View::kName), "");
}

}  // namespace
}  // namespace qx::features::shop::test
