// The court's screens from their content templates, fed by the dev world's decoded answers and
// by hand-made records for the edges: the kings' vote (68081), the points' leaders (68084) and
// the leader card, the ranking (68077), the fiefs (68108) and an official's details (68109).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "battle/engine/BattleAreas.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/court/ClanFightKingsView.h"
#include "features/clanwar/court/ClanFightLeaderView.h"
#include "features/clanwar/court/ClanFightRankListView.h"
#include "features/clanwar/court/FiefView.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/tests/ElementReads.h"
#include "framework/QXLoader.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_ClanPointOfficialRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/CityRequests.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/screenhost/HeldImages.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using devserver::ClanwarWorld;
using devserver::LoginRoad;

// One flat row for the two kinds of request the court sends, so that a whole queue can be compared
// with a literal. For type 225 the last two fields hold other things: clan is the replaced user's
// id and quest is the office's index.
struct Sent {
    int16_t type;
    int8_t kind;
    int32_t point, user, clan, quest;
    bool operator==(const Sent&) const = default;
};
// Lets gtest print a readable row when a comparison fails. The kind is cast to int because an
// int8_t would be written as a character.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.type << " kind " << int(s.kind) << " point " << s.point << " user "
             << s.user << " clan " << s.clan << " quest " << s.quest << "}";
}

std::string SpriteOf(IQXRefData& t, int32_t el) {
    auto o = t.GetEngineElementSceneObject(el);
    auto sprite = o ? o->GetComponent<widgets::Sprite>() : Ref<widgets::Sprite>();
    return sprite ? sprite->spriteName() : std::string("<none>");
}

// Builds one candidate. A reqType of 2 makes his clan the united one and turns the view to its
// other layout; 1 leaves it normal. The voted flag travels as IsOriginator and tells the view that
// the player has used his vote.
KingPtr King(int8_t reqType, int32_t user, int32_t votes, bool voted = false) {
    auto k = std::make_shared<msg::ClanOfficerResponse>(reqType, std::string("King"), 0);
    k->set_User_id(user);
    k->set_User_name("King " + std::to_string(user));
    k->set_Vote_num(votes);
    k->set_IsOriginator(voted ? 1 : 0);
    return k;
}

// Builds the offices of one point, the index in holders being the office's index. A holder of 0 is
// a vacancy: {5, 0} gives office 0 to user 5 and leaves office 1 vacant.
PointOfficesPtr PointOffices(int32_t point, std::vector<int32_t> holders) {
    auto all = std::make_shared<msg::ClanPointOfficialPositionAll>();
    all->set_Point_id(point);
    auto list = std::make_shared<std::vector<PositionPtr>>();
    for (size_t i = 0; i < holders.size(); ++i) {
        auto p = std::make_shared<msg::ClanPointOfficialPosition>();
        p->set_Point_id(point);
        p->set_Index(static_cast<int32_t>(i));
        p->set_OfficialName("Office " + std::to_string(i));
        // A vacant office has its position record but no info record; the missing info is what
        // marks the vacancy.
        if (holders[i] != 0) {
            auto info = std::make_shared<msg::ClanPointOfficialInfo>();
            info->set_UserId(holders[i]);
            info->set_Name("Holder " + std::to_string(holders[i]));
            p->set_ClanPointOfficialInfo(info);
        }
        list->push_back(p);
    }
    all->set_PositionList(list);
    return all;
}

// Makes the player the captain with no cabinet rank, listens to the hints and serves the war's map
// once, so each test starts with named points and an empty request queue. Tests that need an
// officer raise the rank themselves through Attribute.
class ClanFightCourtTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        QXUserInfo::GameUserId() = LoginRoad::kUserId;
        Attribute(ClanFightCtrl::PlayerClan, ClanwarWorld::kCaptainClan);
        Attribute(ClanFightCtrl::PlayerCabinet, 0);
        // From here on the text of each hint raised lands in hints, in order, so a test can check
        // both the wording and that nothing else was said.
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
        ClanFightCtrl::Instance().OnEnter();
        Serve(world, LoginRoad::kCaptainRole);  // the war's map, for the points' names
        feed::DropRequests();
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be off the manager before the fixture is
        // destroyed.
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        ClanFightCtrl::Instance().OnExit();
        // Some tests save an atlas in the static icon loader; releasing it here keeps one test's
        // faces out of the next.
        QXGeneralIconLoader::Release();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    // The three leader cards are separate scenes over one view class, and the item cell and the
    // award review are opened by the ranking, so each needs its own template here.
    std::vector<int32_t> Templates() const override {
        return {ClanFightKingsView::SceneId,
                ClanFightLeaderView::SceneId,
                ClanFightLeaderInfoView::PointLeaderScene,
                ClanFightLeaderInfoView::ClanLeaderScene,
                ClanFightLeaderInfoView::ClanNo1Scene,
                ClanFightRankListView::SceneId,
                FiefView::SceneId,
                SatrapInfoView::SceneId,
                ItemData6::TemplateId,
                AwardReview::ReviewSceneId};
    }
    static void Attribute(int32_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r);
    }
    // Takes the queue and does not just look at it: a second call sees only what was sent since
    // the first, and a request taken here can no longer be answered by the world. Requests of
    // other classes are left out of the result.
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests()) {
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.push_back({189, r->get_ReqType(), r->get_Point_id(), r->get_UserId(),
                               r->get_Clan_id(), r->get_Quest_id()});
            // The replaced user and the office's index go into the clan and quest columns, as this
            // request has neither of those fields.
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanPointOfficialRequest>(rw->request))
                out.push_back({225, r->get_ReqType(), r->get_Point_id(), r->get_UserId(),
                               r->get_Replace_userId(), r->get_Index()});
        }
        return out;
    }
    // The screen's own request answered by the dev world.
    void Answer() { Serve(world, LoginRoad::kCaptainRole); }
    // Removal needs some frames to finish; without them the scene could still be found by the
    // test's next wait.
    static void Close(int32_t id) {
        SceneMgr::Instance().Remove(id, true, true);
        Frames(5);
    }

    // Feeds the view a list of kings as the answer to its own question. The keys are clan numbers
    // and may lie outside 1-3, which one test uses; if a clan is given twice, the later king
    // stays.
    static void RouteKings(const std::vector<std::pair<int8_t, KingPtr>>& kings) {
        msg::QX8_ClanFightMapResponse r;
        r.set_RespType(ClanFightKingsView::AskKings);
        auto map = std::make_shared<KingMap>();
        for (const auto& [clan, k] : kings) map->insert_or_assign(clan, k);
        r.set_KingList(map);
        Route(ClanFightCtrl::kMapResponse, r);
    }
    // Feeds the fiefs screen an answer of the given kind. The description carries the kind's
    // number, so a test can tell from the text which answer was handled last: "desc 6" for the
    // full list, "desc 7" for a replacement.
    static void RouteOffices(int8_t kind, std::vector<PointOfficesPtr> points,
                             std::vector<PositionPtr> changed = {}, bool withList = true) {
        msg::QX8_ClanPointOfficialResponse r;
        r.set_RespType(kind);
        // With withList false the field stays unset, which is a different answer from an empty
        // list; the view has to hide its rows for it.
        if (kind == official::Fiefs && withList)
            r.set_PointOfficialPositionList(std::make_shared<std::vector<PointOfficesPtr>>(points));
        if (!changed.empty())
            r.set_ClanPointOfficialPositionList(
                std::make_shared<std::vector<PositionPtr>>(changed));
        r.set_Desc("desc " + std::to_string(kind));
        r.set_AwardState(kind == official::Fiefs ? 1 : 0);
        Route(ClanwarWorld::kOfficialResponse, r);
    }
    // Opens the screen the way the map does, so the map's entry is tested with it. The extra
    // frames let the screen settle before a test feeds it.
    static Ref<FiefView> OpenFiefs() {
        ClanFightMapView::OpenFiefs();
        auto view = WaitFor<FiefView>(FiefView::SceneId, [](FiefView&) { return true; });
        Frames(3);
        return view;
    }

    ClanwarWorld world;
    std::vector<std::string> hints;
    // The handler holds this token weakly, so it counts as alive as long as the fixture does. It
    // must stay declared above hintEar, because members are initialised in the order of their
    // declaration.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // An event without input or without a hint is passed over; a hint without a message is
            // kept as an empty string, so it still counts.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
};

// ---- kings

TEST_F(ClanFightCourtTest, KingsShowTheirShareOfTheVotesInEitherLayout) {
    auto view = Open<ClanFightKingsView>(ClanFightKingsView::SceneId);
    ASSERT_TRUE(view);
    // Opening asks for the kings by itself, once. Requests also empties the queue, so the world
    // never answers and the lists below are the only ones the view gets.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{189, 8, 0, 0, 0, 0}}));
    const std::string pct = ConstDict::Instance().Get(22725);
    // One list of kings and what the three clans must show for it. A united of 0 means the normal
    // layout, where the shares are in percent; otherwise it is the united clan's number and plain
    // vote counts are shown.
    struct Case {
        const char* name;
        std::vector<std::pair<int8_t, KingPtr>> kings;
        int32_t united;
        // Per clan 1-3: the element its item sits at, its text (empty: an empty item), whether
        // the vote button shows.
        std::array<int32_t, 3> element;
        std::array<std::string, 3> votes;
        std::array<bool, 3> button;
    };
    // Shares are of all votes: 30 of 40 is 75 percent, 10 of 40 is 25, and 5 of 20 is 25. With no
    // votes at all the total is 0 and each share must still read 0. In the united case clan 3
    // takes element 202, the others 201 and 203, and its item alone keeps a vote button.
    const std::vector<Case> cases = {
        {"shares",
         {{1, King(1, 11, 30)}, {2, King(1, 12, 0)}, {3, King(1, 13, 10)}},
         0,
         {101, 102, 103},
         {Format(pct, 75), Format(pct, 0), Format(pct, 25)},
         {true, true, true}},
        {"nobody voted",
         {{1, King(1, 11, 0)}, {2, King(1, 12, 0)}, {3, King(1, 13, 0)}},
         0,
         {101, 102, 103},
         {Format(pct, 0), Format(pct, 0), Format(pct, 0)},
         {true, true, true}},
        {"no clan 2",
         {{1, King(1, 11, 5)}, {3, King(1, 13, 15)}},
         0,
         {101, 102, 103},
         {Format(pct, 25), "", Format(pct, 75)},
         {true, true, true}},
        {"clan 3 united",
         {{1, King(1, 11, 4)}, {2, King(1, 12, 2)}, {3, King(2, 13, 8)}},
         3,
         {201, 203, 202},
         {"（4）", "（2）", "（8）"},
         {false, false, true}},
    };
    // The cases run on one view without reopening it, so the last one also proves the change from
    // the normal layout to the united one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteKings(c.kings);
        EXPECT_EQ(view->isUnit, c.united != 0);
        EXPECT_EQ(view->UnitedClanId(), c.united);
        auto table = view->RefData();
        EXPECT_EQ(Shown(*table, ClanFightKingsView::kUnited), c.united != 0);
        EXPECT_EQ(Shown(*table, ClanFightKingsView::kNormal), c.united == 0);
        for (int32_t clan = 1; clan <= 3; ++clan) {
            SCOPED_TRACE(clan);
            const size_t i = static_cast<size_t>(clan - 1);
            auto item = view->Item(clan);
            ASSERT_TRUE(item);
            // Compares the objects themselves: Item must give the item at the element of the
            // current layout, not the one the other layout holds for the same clan.
            EXPECT_EQ(item.Get(),
                      table->GetEngineElement<ClanFightKingItemView>(c.element[i]).Get());
            auto t = item->RefData();
            EXPECT_EQ(Shown(*t, ClanFightKingItemView::kFilled), !c.votes[i].empty());
            EXPECT_EQ(Shown(*t, ClanFightKingItemView::kEmpty), c.votes[i].empty());
            // An item without a king has no share to read, so its text is checked only when one is
            // expected. Its vote button still shows in the normal layout, as the case without clan
            // 2 tells.
            if (!c.votes[i].empty()) {
                const int32_t el =
                    c.united == 0 ? ClanFightKingItemView::kPercent : ClanFightKingItemView::kCount;
                EXPECT_EQ(Text(*t, el), c.votes[i]);
            }
            EXPECT_EQ(Shown(*t, ClanFightKingItemView::kVote), c.button[i]);
        }
    }
    // A list without any king is a state of its own: neither an empty row of items nor the layout
    // left by the case before.
    RouteKings({});
    EXPECT_TRUE(Shown(*view->RefData(), ClanFightKingsView::kEmptyState));
    EXPECT_FALSE(Shown(*view->RefData(), ClanFightKingsView::kNormal));
}

// The united layout loads the weapon's particles once under its mount: the world one at the
// mount's place for its set life time, the other for as long as the screen.
TEST_F(ClanFightCourtTest, TheUnitedKingsWeaponParticlesLoadOnceUnderTheirMount) {
    // The client registers the battle's components with its fights; the effects need theirs.
    battle::effect::Register();
    // The effects load by these ids, so their content templates are added to the loader before the
    // view opens.
    for (int32_t id : {31801, 31901}) loader->Add(id, uitest::ContentTemplate(id));
    auto view = Open<ClanFightKingsView>(ClanFightKingsView::SceneId);
    ASSERT_TRUE(view);
    // The normal layout comes first, to prove that the particles are loaded by the change to the
    // united layout and not by opening the screen.
    RouteKings({{1, King(1, 11, 4)}, {2, King(1, 12, 2)}, {3, King(1, 13, 8)}});
    ::qx::testing::StepSeconds(0.6);
    EXPECT_TRUE(view->WeaponParticles().empty()) << "the normal layout has no weapon";
    RouteKings({{1, King(1, 11, 4)}, {2, King(1, 12, 2)}, {3, King(2, 13, 8)}});
    ::qx::testing::StepSeconds(0.6);
    auto mount = view->RefData()->GetEngineElementTransform(ClanFightKingsView::kWeaponMount);
    ASSERT_TRUE(mount);
    // Counts the particles that are both active and still parented to the mount. The list's size
    // does not tell this, since a particle may end while its entry stays.
    auto under = [&] {
        size_t n = 0;
        for (const auto& p : view->WeaponParticles())
            if (p && p->activeInHierarchy() && p->transform().parent() == mount) ++n;
        return n;
    };
    ASSERT_EQ(view->WeaponParticles().size(), 2u);
    EXPECT_EQ(under(), 2u);
    // The second particle is the world one. The name hides the fixture's dev world for the rest of
    // this test.
    const auto& world = view->WeaponParticles()[1];
    EXPECT_FLOAT_EQ(world->transform().position().x, mount->position().x);
    EXPECT_FLOAT_EQ(world->transform().position().y, mount->position().y);
    // Shown again, nothing more is loaded.
    view->HandleUnitWeaponBuffer();
    ::qx::testing::StepSeconds(0.2);
    EXPECT_EQ(view->WeaponParticles().size(), 2u);
    ::qx::testing::StepSeconds(1.5);
    // By now the steps add up to 2.3 seconds since the united layout came: the timed particle has
    // ended and the one that lasts with the screen remains.
    EXPECT_EQ(under(), 1u) << "the timed one went back to its pool";
}

TEST_F(ClanFightCourtTest, AVoteGoesOnceAndTheSharesFollowTheChangedKing) {
    auto view = Open<ClanFightKingsView>(ClanFightKingsView::SceneId);
    ASSERT_TRUE(view);
    Answer();
    const std::string pct = ConstDict::Instance().Get(22725);
    // The dev world's kings: 30, 0 and 10 votes.
    auto item1 = view->Item(1);
    ASSERT_TRUE(item1 && item1->QXThriftData());
    EXPECT_EQ(Text(*item1->RefData(), ClanFightKingItemView::kPercent), Format(pct, 75));
    EXPECT_EQ(State(*item1->RefData(), ClanFightKingItemView::kVote), QXUITriggerState::Normal);
    // Function 2 of an item is its vote; the item stands for clan 3, which had 10 votes.
    view->Item(3)->OnFunction(2);
    auto sent = Serve(world, LoginRoad::kCaptainRole);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(refusals, 0);
    // Clan 3 now has 11 of 41: every button is off, the shares move.
    EXPECT_TRUE(view->isVote);
    // The total is rebuilt from the changed king: 30 + 0 + 11 = 41.
    EXPECT_EQ(view->voteAllNum, 41);
    // Shares are cut, not rounded: 11 of 41 is 26.8 percent and shows 26, while 30 of 41 is 73.2
    // and shows 73. Their sum may therefore stay below 100.
    EXPECT_EQ(Text(*view->Item(3)->RefData(), ClanFightKingItemView::kPercent), Format(pct, 26));
    EXPECT_EQ(Text(*item1->RefData(), ClanFightKingItemView::kPercent), Format(pct, 73));
    // The vote is the player's one vote among all clans, so the buttons of the clans he did not
    // choose go off too.
    for (int32_t clan = 1; clan <= 3; ++clan)
        EXPECT_EQ(State(*view->Item(clan)->RefData(), ClanFightKingItemView::kVote),
                  QXUITriggerState::ShowButDisable);
    // A second vote is the server's to refuse.
    view->Item(1)->OnFunction(2);
    Serve(world, LoginRoad::kCaptainRole);
    // The call passes the disabled button by, so the request reaches the world and the refusal is
    // the world's, not the view's.
    EXPECT_EQ(refusals, 1);
}

// The product needs 64 bits: a type of up to 92 still fits below the limit of about 9.22 x 10^18.
constexpr int64_t kResourceBase = 100000000000000000LL;  // a bundle's name: type x base + id

// The world's candidates come with their looks: each card asks for its candidate's portrait and
// shows it once loaded, and no part the candidate does not wear.
TEST_F(ClanFightCourtTest, EachCandidatesCardShowsHisPortraitFromTheWorldsAnswer) {
    // Kept so that the static loader can be put back at the end; this local also hides the
    // fixture's own loader within the test.
    const auto loader = QXLoader::Loader();
    auto images = std::make_shared<::qx::testing::HeldImages>(
        loader, QXLResType::TextureRoleHalfImage, 64, 96);
    // The swap comes before the view opens, so the first portrait request is already caught. The
    // images are held back until Deliver, which lets the test look at what was asked for before
    // anything is shown.
    QXLoader::Loader() = images;
    auto view = Open<ClanFightKingsView>(ClanFightKingsView::SceneId);
    ASSERT_TRUE(view);
    Answer();
    Frames(3);
    std::vector<int32_t> portraits = images->Ids();
    std::sort(portraits.begin(), portraits.end());
    EXPECT_EQ(portraits.size(), 3u) << "one portrait a candidate";
    // Checks that each id the world hands out has a bundle in the content. Without this a wrong id
    // would pass, because the held images are delivered whether or not a file exists.
    for (int32_t id : portraits)
        EXPECT_TRUE(std::filesystem::exists(
            std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs" /
            (std::to_string(static_cast<int64_t>(QXLResType::TextureRoleHalfImage) * kResourceBase +
                            id) +
             ".bytes")))
            << "portrait " << id << " is drawn by the content";
    // Only now do the cards get their pictures; one frame more lets them show.
    images->Deliver();
    Frames(1);
    for (int32_t clan = 1; clan <= 3; ++clan) {
        SCOPED_TRACE(clan);
        auto item = view->Item(clan);
        ASSERT_TRUE(item && item->QXThriftData());
        auto parent =
            item->RefData()->GetEngineElementSceneObject(ClanFightKingItemView::kCardParent);
        ASSERT_TRUE(parent);
        auto cards = parent->GetComponentsInChildren<PlayerCharaterCard>();
        // One card under the parent: a second one would mean that a redraw had added a card
        // without taking the old one off.
        ASSERT_EQ(cards.size(), 1u);
        auto& card = *cards[0]->RefData();
        auto portrait = card.ProbeEngineElement<widgets::Texture>(8);
        ASSERT_TRUE(portrait) << "the card has a portrait";
        EXPECT_TRUE(portrait->gameObject().activeInHierarchy());
        EXPECT_TRUE(portrait->mainTexture()) << "its picture is shown";
        // Elements 1 to 5 are the parts of the look; these candidates wear none, so each must be
        // hidden and not left as an empty frame.
        for (int32_t part = 1; part <= 5; ++part) EXPECT_FALSE(Shown(card, part)) << part;
    }
    QXLoader::Loader() = loader;
}

// The profile screen a candidate's card opens, keeping whose profile it was asked for.
class KingProfile : public QXSceneViewerNoneResponse {
  public:
    // The profile's user id comes as the extra id of the move to the screen, so recording it tells
    // whose profile was asked for and how often.
    void HandleGotoExtraEvent(int32_t extraId) override { users.push_back(extraId); }
    std::vector<int32_t> users;
};

// Another candidate's Profile opens his profile; the player's own card (the captain stands for
// his clan in the world) offers no Profile, which would do nothing.
TEST_F(ClanFightCourtTest, ACandidatesProfileOpensHisAndThePlayersOwnCardOffersNone) {
    engine::ComponentTypes::RegisterOnce<KingProfile>("ClanwarKingProfile");
    // The template names the component registered above, so opening scene 97125 creates a
    // KingProfile.
    loader->Add(97125, scenetest::ScreenJson("ClanwarKingProfile"));
    auto view = Open<ClanFightKingsView>(ClanFightKingsView::SceneId);
    ASSERT_TRUE(view);
    Answer();
    Frames(3);
    for (int32_t clan = 1; clan <= 3; ++clan) {
        SCOPED_TRACE(clan);
        auto item = view->Item(clan);
        ASSERT_TRUE(item && item->QXThriftData());
        // Ownership is decided by the user id, not by the clan; the next line ties the two
        // together for the world's data.
        const bool own = item->QXThriftData()->get_User_id() == LoginRoad::kUserId;
        EXPECT_EQ(own, clan == ClanwarWorld::kCaptainClan);
        EXPECT_EQ(Shown(*item->RefData(), ClanFightKingItemView::kProfile), !own);
    }
    // Takes a clan that is not the captain's, whichever that is, since the captain's own card has
    // no Profile to press.
    auto other = view->Item(ClanwarWorld::kCaptainClan == 1 ? 2 : 1);
    // Presses the named object in the item and not a function number, so the template's wiring of
    // the button is tested as well.
    ASSERT_TRUE(uitest::PressNamed(other->gameObject(), "Profile"));
    Ref<KingProfile> profile;
    ::qx::testing::StepUntil(
        [&] {
            // The screen may exist before its extra id arrives, so the wait ends only when both
            // are there.
            profile = Stack().Get<KingProfile>(97125);
            return profile && !profile->users.empty();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->users, std::vector<int32_t>{other->QXThriftData()->get_User_id()});
}

TEST_F(ClanFightCourtTest, KingsOfNoClanAndNegativeVotesCountForNothing) {
    auto view = Open<ClanFightKingsView>(ClanFightKingsView::SceneId);
    ASSERT_TRUE(view);
    // Clans outside 1-3 count for nothing, clan 2's negative votes neither; clan 1 has none.
    RouteKings(
        {{0, King(2, 10, 50)}, {5, King(1, 15, 50)}, {2, King(1, 12, -4)}, {3, King(1, 13, 6)}});
    // The king of clan 0 has reqType 2 and would unite the kings if he counted; being outside 1-3
    // he must not switch the layout.
    EXPECT_FALSE(view->isUnit);
    // Of 50, 50, -4 and 6 just the last is added. Letting the -4 in would give 2 and push clan 3's
    // share above 100 percent.
    EXPECT_EQ(view->voteAllNum, 6);
    EXPECT_FALSE(view->Item(1)->QXThriftData());
    const std::string pct = ConstDict::Instance().Get(22725);
    EXPECT_EQ(Text(*view->Item(3)->RefData(), ClanFightKingItemView::kPercent), Format(pct, 100));
    // An update of a king no item shows leaves the total alone.
    msg::QX8_ClanFightMapResponse r;
    // Type 27 carries a single changed king. User 99 stands at no item, so his 40 votes are not
    // added, yet his voted mark still tells that the player has voted.
    r.set_RespType(27);
    r.set_ClanOfficerResponse(King(1, 99, 40, true));
    Route(ClanFightCtrl::kMapResponse, r);
    EXPECT_EQ(view->voteAllNum, 6);
    EXPECT_TRUE(view->isVote);
}

TEST_F(ClanFightCourtTest, AForcedKingListIsShownAsGiven) {
    msg::QX8_ClanFightMapResponse r;
    r.set_RespType(22);
    auto map = std::make_shared<KingMap>();
    map->insert_or_assign(2, King(2, 12, 9));
    r.set_KingList(map);
    // Handed straight to the controller and not through Route; the test goes on to open the view
    // by itself.
    ClanFightCtrl::Instance().Handle(r);
    // No map is open here: the controller only raises the event the map opens the vote on.
    auto view = Open<ClanFightKingsView>(ClanFightKingsView::SceneId);
    ASSERT_TRUE(view);
    feed::DropRequests();
    // The forced list goes in without being asked for. Its single king has reqType 2, which is
    // enough for the united layout with clan 2.
    view->ForceOpen(map);
    EXPECT_TRUE(view->isForceOpen);
    EXPECT_EQ(view->UnitedClanId(), 2);
    EXPECT_TRUE(Shown(*view->RefData(), ClanFightKingsView::kUnited));
}

// ---- leaders

TEST_F(ClanFightCourtTest, TheLeaderListShowsEachHeldPointsLeaderOrItsVacancy) {
    auto view = Open<ClanFightLeaderView>(ClanFightLeaderView::SceneId);
    ASSERT_TRUE(view);
    // Until the first answer the body stays hidden, so no half-filled list is seen.
    EXPECT_FALSE(Shown(*view->RefData(), ClanFightLeaderView::kBody));
    for (int32_t cabinet : {0, 2}) {
        SCOPED_TRACE(cabinet);
        Attribute(ClanFightCtrl::PlayerCabinet, cabinet);
        if (cabinet == 0) {
            // Reading the queue takes the screen's own question out of it, so the same request is
            // sent again by hand for the world to answer.
            EXPECT_EQ(Requests(), (std::vector<Sent>{{189, 31, 0, 0, 0, 0}}));
            RequestFactory::SendQX8_ClanFightRequest(31, 0, 0, nullptr, nullptr, 0, 0, 0, 0);
        } else {
            RequestFactory::SendQX8_ClanFightRequest(31, 0, 0, nullptr, nullptr, 0, 0, 0, 0);
        }
        Answer();
        auto table = view->RefData();
        EXPECT_TRUE(Shown(*table, ClanFightLeaderView::kBody));
        // The captain's clan holds 101, 107 and 110: the captain leads 101, a mate 107.
        const auto& items = view->Items();
        ASSERT_EQ(items.size(), 3u);
        // What one row must show: the point, whether it is led, the leader's name and the sprite
        // of the mark. The point the player leads himself has mark 1050080, the other two 1050010.
        struct Row {
            int32_t point;
            bool led;
            std::string name;
            int32_t mark;
        };
        const Row rows[] = {{101, true, "Captain", 1050080},
                            {107, true, "Brann", 1050010},
                            {110, false, "", 1050010}};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(rows[i].point);
            auto t = items[i]->RefData();
            EXPECT_EQ(items[i]->QXThriftData()->get_PointId(), rows[i].point);
            // The world names its points by their id less 100, so 107 reads "Point 7".
            EXPECT_EQ(Text(*t, ClanFightLeaderItem::kName),
                      "Point " + std::to_string(rows[i].point - 100));
            EXPECT_EQ(Shown(*t, ClanFightLeaderItem::kLeader), rows[i].led);
            EXPECT_EQ(Shown(*t, ClanFightLeaderItem::kVacancy), !rows[i].led);
            if (rows[i].led) {
                EXPECT_EQ(Text(*t, ClanFightLeaderItem::kLeader), rows[i].name);
            } else {
                // Both ranks of this loop are below 4, so the vacancy is open each time, even for
                // rank 0; the closed case follows after the loop.
                EXPECT_EQ(
                    State(*t, ClanFightLeaderItem::kVacancy),
                    cabinet < 4 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
            }
            EXPECT_EQ(SpriteOf(*t, ClanFightLeaderItem::kMark), std::to_string(rows[i].mark));
        }
        EXPECT_EQ(State(*table, ClanFightLeaderView::kSalary), QXUITriggerState::Normal);
    }
    // Rank 4 and above may not command: the vacancy is shown off.
    Attribute(ClanFightCtrl::PlayerCabinet, 4);
    // The list is asked for again after the change of rank, so that the rows are drawn anew with
    // it.
    RequestFactory::SendQX8_ClanFightRequest(31, 0, 0, nullptr, nullptr, 0, 0, 0, 0);
    Answer();
    // The third item is point 110, the one without a leader.
    EXPECT_EQ(State(*view->Items()[2]->RefData(), ClanFightLeaderItem::kVacancy),
              QXUITriggerState::ShowButDisable);
}

TEST_F(ClanFightCourtTest, TheSalaryButtonFollowsItsStateAndAnUnknownStateLeavesIt) {
    auto view = Open<ClanFightLeaderView>(ClanFightLeaderView::SceneId);
    ASSERT_TRUE(view);
    feed::DropRequests();
    struct Case {
        int8_t state;
        QXUITriggerState expected;
        std::string skin;
    };
    // Each case starts from the state the one before it left.
    const Case cases[] = {{0, QXUITriggerState::Normal, "1050010"},
                          {2, QXUITriggerState::ShowButDisable, "1050080"},
                          {3, QXUITriggerState::ShowButDisable, "1050080"},
                          {1, QXUITriggerState::Normal, "1050080"},
                          {9, QXUITriggerState::Normal, "1050080"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        msg::QX8_ClanFightMapResponse r;
        r.set_RespType(31);
        r.set_SalaryState(c.state);
        r.set_SalaryMsg(std::string("msg ") + std::to_string(c.state));
        Route(ClanFightCtrl::kMapResponse, r);
        auto table = view->RefData();
        EXPECT_EQ(State(*table, ClanFightLeaderView::kSalary), c.expected);
        auto trigger = table->GetEngineElementSceneObject(ClanFightLeaderView::kSalary);
        // The skin is not in the view's own table but in a second one on the button, where element
        // 1 is the sprite.
        auto inner = trigger->GetComponent<QXRefData>();
        EXPECT_EQ(SpriteOf(*inner, 1), c.skin);
        // The message is taken from each answer, also from the one whose state is unknown.
        EXPECT_EQ(Text(*table, ClanFightLeaderView::kSalaryMsg), "msg " + std::to_string(c.state));
        view->OnFunction(1);
        // Only state 2 stops the request in the view. State 3 also shows the button off, but the
        // direct call gets past it and sends. Requests empties the queue, so each round counts its
        // own press.
        EXPECT_EQ(Requests().size(), c.state == 2 ? 0u : 1u);
    }
}

TEST_F(ClanFightCourtTest, TheLeaderCardTakesTheGoldAtOnceAndStepsDown) {
    auto faces = engine::GameObject::Create("Faces")->AddComponent<widgets::Atlas>();
    // Puts a known atlas where the leader's icon will look for its picture, before the card is
    // opened, so the test can tell that the face came from there and not from the template.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(1), 1001, faces);
    auto view = Open<ClanFightLeaderView>(ClanFightLeaderView::SceneId);
    ASSERT_TRUE(view);
    Answer();
    ASSERT_FALSE(view->Items().empty());
    // Function 1 of a led row opens its leader's card. The first row is point 101, led by the
    // player himself.
    view->Items()[0]->OnFunction(1);
    // The scene can be up before its leader is set, and the checks read his data, so the wait is
    // for the data.
    auto card = WaitFor<ClanFightLeaderInfoView>(
        ClanFightLeaderInfoView::PointLeaderScene,
        [](ClanFightLeaderInfoView& v) { return v.QXThriftData() != nullptr; });
    ASSERT_TRUE(card);
    auto t = card->RefData();
    EXPECT_EQ(Text(*t, ClanFightLeaderInfoView::kName), "Captain");
    EXPECT_EQ(Text(*t, ClanFightLeaderInfoView::kPoint), "Point 1");
    // His face is his general's icon, from the general icons' atlas.
    auto icon = t->GetEngineElement<widgets::Sprite>(ClanFightLeaderInfoView::kIcon, false);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->ownAtlas(), faces);
    EXPECT_EQ(icon->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
    EXPECT_EQ(Text(*t, ClanFightLeaderInfoView::kGold),
              Format(ConstDict::Instance().Get(22737), 500));
    EXPECT_EQ(State(*t, ClanFightLeaderInfoView::kTakeSalary), QXUITriggerState::Normal);
    // Taking the gold is shown at once: nothing is served here, so the button going off and the
    // gold falling to 0 come from the card and not from an answer.
    card->OnFunction(5);
    EXPECT_EQ(State(*t, ClanFightLeaderInfoView::kTakeSalary), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(card->QXThriftData()->get_Gold(), 0);
    // Type 35 takes the gold of point 101, and type 34 below gives up its lead.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{189, 35, 101, 0, 0, 0}}));
    card->OnFunction(1);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{189, 34, 101, 0, 0, 0}}));
    // One hint in all: stepping down raises it and taking the gold raised none.
    EXPECT_EQ(hints, (std::vector<std::string>{ConstDict::Instance().Get(22738)}));
    Frames(30);
    EXPECT_FALSE(SceneMgr::Instance().Contain(ClanFightLeaderInfoView::PointLeaderScene));
}

// The leader's mount shows only when he has one: a mount image of 0 leaves no empty frame.
TEST_F(ClanFightCourtTest, TheLeaderCardShowsAMountOnlyWhenTheLeaderHasOne) {
    // The card is opened without a leader and gets its records directly below, so both cases run
    // on the same card.
    ClanFightCtrl::OpenClanLeaderView(nullptr);
    auto card = WaitFor<ClanFightLeaderInfoView>(ClanFightLeaderInfoView::ClanLeaderScene,
                                                 [](ClanFightLeaderInfoView&) { return true; });
    ASSERT_TRUE(card);
    // The leader without a mount comes first, so the second round shows that the frame hidden for
    // him appears again.
    for (const int32_t mount : {0, 9801}) {
        SCOPED_TRACE(mount);
        auto leader = std::make_shared<msg::ClanFightPointLeader>(101);
        leader->set_UserId(90100);
        leader->set_PlayerName(std::string("Brann"));
        leader->set_Mounts_image(mount);
        card->SetQXThriftData(leader);
        auto t = card->RefData();
        EXPECT_TRUE(Shown(*t, ClanFightLeaderInfoView::kPortrait));
        EXPECT_TRUE(Shown(*t, ClanFightLeaderInfoView::kHalf));
        EXPECT_EQ(Shown(*t, ClanFightLeaderInfoView::kMount), mount > 0);
    }
}

// The three leader cards: a point's, the clan's and the first clan's, each with its opening.
struct LeaderCard {
    int32_t scene;
    // The three openers share one signature, so the tests can walk the cards with a single loop.
    // Opening with null gives a card whose leader the test sets itself.
    void (*open)(const std::shared_ptr<msg::ClanFightPointLeader>&);
};
const LeaderCard kLeaderCards[] = {
    {ClanFightLeaderInfoView::PointLeaderScene, &ClanFightCtrl::OpenPointLeaderView},
    {ClanFightLeaderInfoView::ClanLeaderScene, &ClanFightCtrl::OpenClanLeaderView},
    {ClanFightLeaderInfoView::ClanNo1Scene, &ClanFightCtrl::OpenClanNo1View}};

// Every leader card offers another leader's profile, and none on the player's own card, where
// the press would open nothing.
TEST_F(ClanFightCourtTest, ALeaderCardOffersAProfileOnlyForAnotherPlayer) {
    using View = ClanFightLeaderInfoView;
    for (const LeaderCard& c : kLeaderCards) {
        SCOPED_TRACE(c.scene);
        c.open(nullptr);
        auto card = WaitFor<View>(c.scene, [](View&) { return true; });
        ASSERT_TRUE(card);
        // The other player comes first, so on the second round the card must take away a Profile
        // button it has just shown.
        for (const int32_t user : {90100, LoginRoad::kUserId}) {
            auto leader = std::make_shared<msg::ClanFightPointLeader>(101);
            leader->set_UserId(user);
            leader->set_PlayerName(std::string("Leader"));
            card->SetQXThriftData(leader);
            EXPECT_EQ(Shown(*card->RefData(), View::kProfile), user != LoginRoad::kUserId) << user;
        }
        // Each card is closed and given two frames before the next opens, so that the cards do not
        // pile up over each other.
        card->OnBack();
        Frames(2);
    }
}

// A card without a leader offers nothing to do with him: only its close is left to press.
TEST_F(ClanFightCourtTest, ACardWithoutALeaderShowsItsEmptyState) {
    using View = ClanFightLeaderInfoView;
    for (const LeaderCard& c : kLeaderCards) {
        c.open(nullptr);
        auto card = WaitFor<View>(c.scene, [](View&) { return true; });
        ASSERT_TRUE(card) << c.scene;
        // Null is set once more by hand, so the empty state is drawn even if opening with null had
        // drawn nothing yet.
        card->SetQXThriftData(nullptr);
        auto t = card->RefData();
        EXPECT_TRUE(Shown(*t, View::kNobody)) << c.scene;
        EXPECT_FALSE(Shown(*t, View::kPortrait)) << c.scene;
        EXPECT_FALSE(Shown(*t, View::kHalf)) << c.scene << ": no empty half-length frame";
        EXPECT_FALSE(Shown(*t, View::kMount)) << c.scene;
        // Gathers the keys of all active triggers in the card, so a button left showing by mistake
        // is found without being named here. The single key 0 is the close.
        std::vector<int32_t> keys;
        for (const auto& trigger : card->gameObject().GetComponentsInChildren<QXUIEventTrigger>())
            if (trigger->gameObject().activeInHierarchy())
                for (const auto& entry : trigger->triggers) keys.push_back(entry.arg);
        EXPECT_EQ(keys, (std::vector<int32_t>{0})) << c.scene << ": the close alone";
        card->OnFunction(5);
        // Function 5 takes the gold; without a leader there is no point to take it from, so
        // nothing may be sent.
        EXPECT_TRUE(Requests().empty()) << c.scene;
        card->OnBack();
        Frames(2);
    }
}

// ---- ranks

TEST(ClanFightRankOrderTest, ReadyTasksFirstCollectedLast) {
    std::vector<int32_t> states = {1, 3, 2, 0};
    // A higher key comes first, so the keys must fall in the order 2, 1, 0, 3. The sort is stable,
    // which keeps tasks of equal state in the order they came.
    std::stable_sort(states.begin(), states.end(), [](int32_t a, int32_t b) {
        return ClanFightRankAwardItemView::SortKey(a) > ClanFightRankAwardItemView::SortKey(b);
    });
    EXPECT_EQ(states, (std::vector<int32_t>{2, 1, 0, 3}));
}

TEST_F(ClanFightCourtTest, TheRankingAsksAfterAMomentAndPinsThePlayersRow) {
    auto view = Open<ClanFightRankListView>(ClanFightRankListView::SceneId);
    ASSERT_TRUE(view);
    EXPECT_TRUE(Requests().empty()) << "not at once";
    // The view waits a moment before it asks; these frames let that time pass so that the request
    // is in the queue to be served.
    Frames(40);
    auto sent = Serve(world, LoginRoad::kCaptainRole);
    ASSERT_EQ(sent.size(), 1u);
    Frames(10);
    const auto& players = view->Players();
    ASSERT_EQ(players.size(), 6u);
    for (size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(i);
        auto t = players[i]->RefData();
        // The first three places show a medal instead of a number: place 1 has sprite 40010001 and
        // place 3 has 40010003, while the fourth row reads "4".
        const bool medal = i < 3;
        EXPECT_EQ(Shown(*t, ClanFightRankPlayerItemView::kMedal), medal);
        EXPECT_EQ(Shown(*t, ClanFightRankPlayerItemView::kRank), !medal);
        if (medal)
            EXPECT_EQ(SpriteOf(*t, ClanFightRankPlayerItemView::kMedal),
                      std::to_string(40010001 + i));
        else
            EXPECT_EQ(Text(*t, ClanFightRankPlayerItemView::kRank), std::to_string(i + 1));
        EXPECT_TRUE(players[i]->award) << "the rank award's cell";
        // Another player's name opens his profile; the player's own takes no press.
        auto name = t->GetEngineElementSceneObject(ClanFightRankPlayerItemView::kName);
        auto press =
            name ? name->GetComponent<widgets::BoxCollider>() : Ref<widgets::BoxCollider>();
        ASSERT_TRUE(press);
        // The press is switched by the name's collider, so on the player's own row the name stays
        // visible but takes no touch.
        EXPECT_EQ(press->enabled(),
                  players[i]->QXThriftData()->get_User_id() != LoginRoad::kUserId);
    }
    // Six rows scroll; the player (second) is pinned without his mark.
    auto scroll =
        view->RefData()->GetEngineElement<widgets::ScrollView>(ClanFightRankListView::kScroll);
    EXPECT_TRUE(scroll->enabled());
    // The pinned row is a view of its own beside the list, and there is one only when the player
    // is ranked.
    ASSERT_TRUE(view->Self());
    EXPECT_EQ(view->Self()->QXThriftData()->get_User_id(), LoginRoad::kUserId);
    EXPECT_FALSE(Shown(*view->Self()->RefData(), ClanFightRankPlayerItemView::kPinnedMark));
    // Tasks 1-4 in states 1, 3, 2, 0: task 3 is ready, so collect-all is on; the tick marks
    // the collected task 2 alone.
    ASSERT_EQ(view->Awards().size(), 4u);
    for (const auto& a : view->Awards())
        EXPECT_EQ(Shown(*a->RefData(), ClanFightRankAwardItemView::kCollected),
                  a->QXThriftData()->get_Quest_id() == 2)
            << a->QXThriftData()->get_Quest_id();
    // The flag and the button must agree: task 3 is in state 2, ready to collect, and that one
    // task is enough to open collect-all.
    EXPECT_TRUE(view->buttonState);
    EXPECT_EQ(State(*view->RefData(), ClanFightRankListView::kCollectAll),
              QXUITriggerState::Normal);
}

TEST_F(ClanFightCourtTest, AShortRankingDoesNotScrollAndALongerOneDoesNotTurnItBack) {
    auto view = Open<ClanFightRankListView>(ClanFightRankListView::SceneId);
    ASSERT_TRUE(view);
    // Builds n ranked players with the ids 501 to 500 + n, none of whom is the player, so no row
    // may be pinned.
    auto rows = [](int n) {
        auto list = std::make_shared<std::vector<RankingPtr>>();
        for (int i = 1; i <= n; ++i) {
            auto r = std::make_shared<msg::ClanFightRanking>(i);
            r->set_User_id(500 + i);
            list->push_back(r);
        }
        return list;
    };
    auto scroll =
        view->RefData()->GetEngineElement<widgets::ScrollView>(ClanFightRankListView::kScroll);
    // Five rows switch the scrolling off. Eight would scroll in a view just opened, as six do in
    // the test above, but here the earlier off state stays; that is why the order of the two
    // matters.
    for (auto [n, enabled] : {std::pair{5, false}, std::pair{8, false}}) {
        msg::QX8_ClanFightMapResponse r;
        r.set_RespType(7);
        r.set_ClanFightRankingList(rows(n));
        Route(ClanFightCtrl::kMapResponse, r);
        EXPECT_EQ(scroll->enabled(), enabled) << n;
        EXPECT_FALSE(view->Self()) << "the player is not ranked";
    }
}

TEST_F(ClanFightCourtTest, ARankedPlayersOfficeKeepsTheServersMarkupAndHisNameDoesNot) {
    auto view = Open<ClanFightRankListView>(ClanFightRankListView::SceneId);
    ASSERT_TRUE(view);
    // The name and the office both carry markup, the name an opening tag that is never closed; it
    // would run on into the text after it if it were not escaped.
    auto row = std::make_shared<msg::ClanFightRanking>(4);
    row->set_User_id(501);
    row->set_Clan_id(1);
    row->set_PlayerName("[b]Ann");
    row->set_Position("[FFD700]Marshal[-]");
    msg::QX8_ClanFightMapResponse r;
    r.set_RespType(7);
    r.set_ClanFightRankingList(std::make_shared<std::vector<RankingPtr>>(std::vector{row}));
    Route(ClanFightCtrl::kMapResponse, r);
    ASSERT_EQ(view->Players().size(), 1u);
    auto t = view->Players()[0]->RefData();
    // The lookup gives a pointer, null when the dictionary has no such entry; the expected text
    // then has an empty clan name.
    const std::string* clan = ConstDict::Instance().GetStringDictValue(100022, 1);
    // The office goes into the clan line unchanged, because its colour is the server's to give.
    EXPECT_EQ(Text(*t, ClanFightRankPlayerItemView::kClan),
              Format(ConstDict::Instance().Get(1024), clan ? *clan : std::string(),
                     "[FFD700]Marshal[-]"));
    EXPECT_EQ(Text(*t, ClanFightRankPlayerItemView::kName), widgets::EscapeMarkup("[b]Ann"));
}

TEST_F(ClanFightCourtTest, CollectingOneResortsAndCollectingAllSortsOnceAndStaysOff) {
    auto view = Open<ClanFightRankListView>(ClanFightRankListView::SceneId);
    ASSERT_TRUE(view);
    Frames(40);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(5);
    // Finds a task's view by its quest id. The tests cannot go by the index in Awards, since
    // sorting moves the tasks in the grid.
    auto task = [&](int32_t quest) -> Ref<ClanFightRankAwardItemView> {
        for (const auto& a : view->Awards())
            if (a->QXThriftData()->get_Quest_id() == quest) return a;
        return {};
    };
    auto ready = task(3);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->state, 2);
    ready->OnFunction(1);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(40);
    EXPECT_EQ(ready->state, 3);
    // Task 3 was the one ready task; once it is collected nothing is left to take and collect-all
    // closes.
    EXPECT_EQ(State(*view->RefData(), ClanFightRankListView::kCollectAll),
              QXUITriggerState::ShowButDisable);
    // The grid's order: reached (1), not reached (0), collected (3, 2).
    std::vector<int32_t> order;
    std::vector<std::pair<float, int32_t>> placed;
    // Reads the order from where the views really stand. The y axis points up, so its negative
    // puts the top row first after sorting.
    for (const auto& a : view->Awards())
        placed.push_back({-a->transform().localPosition().y, a->QXThriftData()->get_Quest_id()});
    std::sort(placed.begin(), placed.end());
    for (const auto& [y, q] : placed) order.push_back(q);
    EXPECT_EQ(order.front(), 1);
    // Tasks 2 and 3 are both collected and have equal keys, so either may be last.
    EXPECT_TRUE(order.back() == 2 || order.back() == 3);
    // A collect-all of a list with a ready task: the button stays off, the sort waits.
    auto list = std::make_shared<std::vector<RankAwardPtr>>();
    // A new list with task 1 ready and task 4 not reached; a plain list like this would open
    // collect-all, as the ranking's first answer did.
    for (int32_t q : {1, 4}) {
        auto a = std::make_shared<msg::ClanFightAward>(q, "Task");
        a->set_State(q == 1 ? 2 : 0);
        list->push_back(a);
    }
    msg::QX8_ClanFightMapResponse all;
    all.set_RespType(39);
    all.set_ClanFightAwardList(list);
    Route(ClanFightCtrl::kMapResponse, all, 1);
    // While isOnekey is set the new states are already in the tasks, as the next line shows, but
    // the sort is put off until the frames below have run.
    EXPECT_TRUE(view->isOnekey);
    EXPECT_EQ(task(1)->state, 2);
    EXPECT_EQ(State(*view->RefData(), ClanFightRankListView::kCollectAll),
              QXUITriggerState::ShowButDisable);
    Frames(40);
    EXPECT_FALSE(view->isOnekey);
    // The end of the wait must not open the button again, although task 1 still stands at 2.
    EXPECT_EQ(State(*view->RefData(), ClanFightRankListView::kCollectAll),
              QXUITriggerState::ShowButDisable);
    // A collected task sends nothing and still shows what it gave; the collect-all key asks for
    // all.
    feed::DropRequests();
    // Task 2 is collected, so the press opens the review of its award and asks the server for
    // nothing.
    task(2)->OnFunction(1);
    EXPECT_TRUE(Requests().empty());
    ::qx::testing::StepUntil(
        [] { return SceneMgr::Instance().Contain(AwardReview::ReviewSceneId); }, 30,
        scenetest::kFrame);
    EXPECT_TRUE(SceneMgr::Instance().Contain(AwardReview::ReviewSceneId));
    // The review is closed first, so that it does not lie over the ranking for the last check.
    Close(AwardReview::ReviewSceneId);
    view->OnClickOneKey();
    // The request names no quest, with 0 in that field: type 39 stands for all of them.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{189, 39, 0, 0, 0, 0}}));
}

// ---- fiefs

TEST_F(ClanFightCourtTest, TheFiefsShowEveryPointsOfficesAndAnEmptyAnswerHidesTheRows) {
    // The officials' icon (the world's 1001) as the general icons' preload leaves it.
    auto faces = engine::GameObject::Create("Faces")->AddComponent<widgets::Atlas>();
    // The officials' faces use atlas 0, where the leader card above used 1. It has to be in place
    // before the offices are drawn.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 1001, faces);
    auto view = OpenFiefs();
    ASSERT_TRUE(view);
    EXPECT_FALSE(Shown(*view->RefData(), FiefView::kBody));
    auto sent = Serve(world, LoginRoad::kCaptainRole);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->requestType, ClanwarWorld::kOfficialRequest);
    Frames(5);
    auto table = view->RefData();
    EXPECT_TRUE(Shown(*table, FiefView::kBody));
    EXPECT_EQ(Text(*table, FiefView::kDesc), "Offices pay their holders each day");
    EXPECT_EQ(State(*table, FiefView::kAward), QXUITriggerState::Normal);
    // Items holds a fixed number of row views, not one per point; the rows are switched on and off
    // as the answers need.
    ASSERT_EQ(view->Items().size(), static_cast<size_t>(FiefView::kRowViews));
    auto row = view->Items()[0];
    ASSERT_TRUE(row->Resp);
    EXPECT_EQ(row->Resp->get_Point_id(), 101);
    EXPECT_EQ(Text(*row->RefData(), FiefItem::kName), "Point 1");
    // The dev world's points carry no icon of their own: the row shows the map's point marker,
    // not an empty picture.
    EXPECT_EQ(Ext::GetSpriteName(*row->RefData(), FiefItem::kIcon), FiefItem::kPlainPointIcon);
    ASSERT_EQ(row->fiefPlayerItems.size(), 3u);
    const std::string vacant = ConstDict::Instance().Get(FiefPlayerItem::kVacantText);
    const std::array<std::string, 3> names = {"Captain", "Brann", vacant};
    const std::array<std::string, 3> titles = {"Governor", "Marshal", "Steward"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto t = row->fiefPlayerItems[i]->RefData();
        EXPECT_EQ(Text(*t, FiefPlayerItem::kName), names[i]);
        EXPECT_EQ(Text(*t, FiefPlayerItem::kTitle), titles[i]);
        // Office 2 is vacant: it shows the vacancy key in place of a face, and its name reads the
        // dictionary's word for vacant.
        EXPECT_EQ(Shown(*t, FiefPlayerItem::kVacant), i == 2);
        EXPECT_EQ(Shown(*t, FiefPlayerItem::kIcon), i != 2);
        if (i != 2) {
            // The official's face comes from the general icons' atlas.
            auto icon = t->GetEngineElement<widgets::Sprite>(FiefPlayerItem::kIcon, false);
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->ownAtlas(), faces);
            EXPECT_EQ(icon->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
        }
    }
    // The player is no officer: the vacancy is grey but still answers.
    EXPECT_EQ(State(*row->fiefPlayerItems[2]->RefData(), FiefPlayerItem::kVacant),
              QXUITriggerState::GrayButEnable);
    // An answer without a list hides every row but still shows the rest.
    RouteOffices(official::Fiefs, {}, {}, false);
    // The row views are kept and just switched off, so the loop has the same rows to look at as
    // before.
    for (const auto& r : view->Items()) EXPECT_FALSE(r->gameObject().activeSelf());
    EXPECT_TRUE(Shown(*table, FiefView::kBody));
    EXPECT_EQ(Text(*table, FiefView::kDesc), "desc 6");
    // The award button claims; the world answers once and then refuses.
    view->OnFunction(1);
    Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(State(*table, FiefView::kAward), QXUITriggerState::ShowButDisable);
    view->OnFunction(1);
    Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(refusals, 1);
}

TEST_F(ClanFightCourtTest, AVacantOfficeAppointsOnlyForAnOfficerOfTheHoldingClan) {
    auto view = OpenFiefs();
    ASSERT_TRUE(view);
    // Drops the screen's own question, so the hand-made offices are not replaced by the world's.
    feed::DropRequests();
    // Point 101 is the player's clan's, 102 another's; office 1 of each is vacant.
    RouteOffices(official::Fiefs, {PointOffices(101, {5, 0}), PointOffices(102, {6, 0})});
    struct Case {
        int32_t cabinet;
        size_t row;
        int32_t hint;  // 0: none, the member list opens
    };
    // Rank is judged before the clan: rank 0 at another clan's point hears that he is no officer,
    // while rank 2 there hears that the point is not his. At his own point rank 4 is refused like
    // 0, and rank 1 may appoint.
    const Case cases[] = {{2, 1, FiefPlayerItem::kNotOwnPoint},
                          {0, 1, FiefPlayerItem::kNotOfficer},
                          {0, 0, FiefPlayerItem::kNotOfficer},
                          {4, 0, FiefPlayerItem::kNotOfficer},
                          {1, 0, 0}};
    for (const auto& c : cases) {
        // Packs rank and row into one number for the trace: 21 is rank 2 at row 1.
        SCOPED_TRACE(c.cabinet * 10 + static_cast<int32_t>(c.row));
        Attribute(ClanFightCtrl::PlayerCabinet, c.cabinet);
        // The offices are fed again after the change of rank, because the right to appoint is
        // worked out when they are drawn.
        RouteOffices(official::Fiefs, {PointOffices(101, {5, 0}), PointOffices(102, {6, 0})});
        hints.clear();
        auto office = view->Items()[c.row]->fiefPlayerItems[1];
        // The member list is the social feature's screen: not pressed for here.
        if (c.hint != 0) office->OnFunction(1);
        Frames(5);
        if (c.hint != 0) {
            EXPECT_FALSE(office->canOpertaionFief);
            EXPECT_EQ(hints, (std::vector<std::string>{ConstDict::Instance().Get(c.hint)}));
        } else {
            EXPECT_TRUE(office->canOpertaionFief);
            EXPECT_TRUE(hints.empty());
        }
        // A held office's first key does nothing.
        view->Items()[c.row]->fiefPlayerItems[0]->OnFunction(1);
        // The count must stay as it was after the vacancy's press, so the held office raised no
        // hint of its own.
        EXPECT_EQ(hints.size(), c.hint != 0 ? 1u : 0u);
    }
}

TEST_F(ClanFightCourtTest, AChangedOfficeRedrawsOnlyItselfAndStaysInTheRowsRecord) {
    auto view = OpenFiefs();
    ASSERT_TRUE(view);
    RouteOffices(official::Fiefs, {PointOffices(101, {0, 0, 0}), PointOffices(105, {0, 0, 0})});
    // Takes just the third office out of a freshly built point: its record carries point 105 and
    // index 2, which is all the view has to find its place.
    auto changed = PointOffices(105, {0, 0, 777})->get_PositionList()->at(2);
    RouteOffices(official::Replace, {}, {changed});
    const std::string vacant = ConstDict::Instance().Get(FiefPlayerItem::kVacantText);
    for (size_t row = 0; row < 2; ++row)
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(row * 10 + i);
            auto t = view->Items()[row]->fiefPlayerItems[i]->RefData();
            // All six offices are read, so a change that landed in the other point or in a
            // neighbouring office would be seen.
            EXPECT_EQ(Text(*t, FiefPlayerItem::kName), row == 1 && i == 2 ? "Holder 777" : vacant);
        }
    // The row's record must change along with the picture, or the next redraw from it would bring
    // the vacancy back.
    const auto& kept = view->Items()[1]->Resp->get_PositionList()->at(2);
    ASSERT_TRUE(kept->get_ClanPointOfficialInfo());
    EXPECT_EQ(kept->get_ClanPointOfficialInfo()->get_UserId(), 777);
    EXPECT_EQ(Text(*view->RefData(), FiefView::kDesc), "desc 7");
    // A change of a point no row shows changes nothing.
    RouteOffices(official::Remove, {}, {PointOffices(109, {0})->get_PositionList()->at(0)});
    EXPECT_EQ(Text(*view->Items()[1]->fiefPlayerItems[2]->RefData(), FiefPlayerItem::kName),
              "Holder 777");
}

TEST_F(ClanFightCourtTest, AnOfficialsDetailsShowHisTimeAndRemoveHimThroughTheServer) {
    auto view = OpenFiefs();
    ASSERT_TRUE(view);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(5);
    ASSERT_FALSE(view->Items().empty());
    // Who looks, at which office, and what he must see: rights is the state shared by the replace
    // and remove buttons.
    struct Case {
        int32_t cabinet;
        size_t office;
        std::string time;
        QXUITriggerState rights;
    };
    // The captain's office has 3600 seconds, an hour, left and is looked at without rank, so both
    // buttons are off. The mate's has no time set and is looked at with rank 2, which may replace
    // and remove him.
    const Case cases[] = {
        {0, 0, Utils::GetTimeResidue(3600, false), QXUITriggerState::ShowButDisable},
        {2, 1, ConstDict::Instance().Get(SatrapInfoView::kNoTime), QXUITriggerState::Normal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.office);
        Attribute(ClanFightCtrl::PlayerCabinet, c.cabinet);
        view->Items()[0]->fiefPlayerItems[c.office]->OnFunction(2);
        // The details are filled after the scene opens; a user id being there tells that they have
        // arrived.
        auto details = WaitFor<SatrapInfoView>(
            SatrapInfoView::SceneId, [](SatrapInfoView& v) { return v.UserId().has_value(); });
        ASSERT_TRUE(details);
        auto t = details->RefData();
        EXPECT_EQ(Text(*t, SatrapInfoView::kTime), c.time);
        EXPECT_EQ(State(*t, SatrapInfoView::kReplace), c.rights);
        EXPECT_EQ(State(*t, SatrapInfoView::kRemove), c.rights);
        // The first case only looks. It closes the screen, so that the second one waits for a new
        // one and not for the old.
        if (c.office == 0) {
            Close(SatrapInfoView::SceneId);
            continue;
        }
        feed::DropRequests();
        details->OnFunction(8);
        Frames(30);
        // The details close on the press itself, before the world has answered.
        EXPECT_FALSE(SceneMgr::Instance().Contain(SatrapInfoView::SceneId));
        auto sent = Serve(world, LoginRoad::kCaptainRole);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(refusals, 0);
        // The world took the mate off: the office is vacant now.
        EXPECT_EQ(Text(*view->Items()[0]->fiefPlayerItems[1]->RefData(), FiefPlayerItem::kName),
                  ConstDict::Instance().Get(FiefPlayerItem::kVacantText));
    }
    // A vacant office has no details.
    view->Items()[0]->fiefPlayerItems[1]->OnFunction(2);
    // Nothing can be waited for when nothing should open, so some frames pass before the scene is
    // looked for.
    Frames(10);
    EXPECT_FALSE(SceneMgr::Instance().Contain(SatrapInfoView::SceneId));
}

}  // namespace
}  // namespace qx::features::clanwar::test
