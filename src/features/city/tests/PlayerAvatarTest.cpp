// The player's avatar on the city map: loaded once, walked along the layout's path of a road or
// a dungeon point on the frame clock, placed at a path's end, let go on a layout without paths,
// and reloaded in place when the player's looks change.
#include <algorithm>
#include <optional>
#include <vector>

#include "data/IVersionManager.h"
#include "data/ThriftDataManager.h"
#include "features/city/map/DungeonCityDungeonItem.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXServices.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXRoleSeams.h"
#include "ui/toolkit/tween/nTween.h"

namespace qx::features::city::test {
namespace {

using engine::Vector3;

// The battle presentation's role loader as the avatar meets it: every figure it makes records
// the motions it was told, the buffers it got and its return to the pool.
class FigureLoader final : public IQXRoleLoader {
  public:
    struct Figure final : engine::Behaviour, IQXFAIRole {
        void PlayMotion(QXFMotionState state, std::shared_ptr<QXFActionEvent> event, bool, float,
                        bool) override {
            motions.push_back(state);
            lastEvent = std::move(event);
        }
        void PlayMotionId(int32_t, std::shared_ptr<QXFActionEvent>, bool, float, bool) override {}
        void HandleBuffer(const std::vector<int32_t>& ids, QXFBufferType) override {
            buffers.push_back(ids);
        }
        void PoolPush() override { ++pushes; }
        void SetSortingOrder(int32_t) override {}
        void ReleaseBody() override {}
        int Count(QXFMotionState s) const {
            return static_cast<int>(std::count(motions.begin(), motions.end(), s));
        }
        std::vector<QXFMotionState> motions;
        std::shared_ptr<QXFActionEvent> lastEvent;
        std::vector<std::vector<int32_t>> buffers;
        int pushes = 0;
    };
    std::vector<engine::Transform*> parents;
    std::vector<engine::Ref<Figure>> made;
    bool hold = false;
    // Held by reference: a parent destroyed meanwhile gets no figure under it.
    std::vector<std::pair<OnLoaded, engine::Ref<engine::Transform>>> held;

    void Load(int32_t, engine::Transform* parent, OnLoaded onLoaded) override {
        Answer(parent, std::move(onLoaded));
    }
    void LoadRecord(const std::string&, engine::Transform*, OnLoaded) override {}
    void Load(std::shared_ptr<msg::QXFRoleGenerateTemplete>, engine::Transform* parent,
              OnLoaded onLoaded) override {
        Answer(parent, std::move(onLoaded));
    }
    void Answer(engine::Transform* parent, OnLoaded onLoaded) {
        parents.push_back(parent);
        if (hold)
            held.emplace_back(std::move(onLoaded), engine::Ref<engine::Transform>(parent));
        else
            Deliver(onLoaded, engine::Ref<engine::Transform>(parent));
    }
    void Release() {
        auto pending = std::move(held);
        held.clear();
        for (auto& [onLoaded, parent] : pending) Deliver(onLoaded, parent);
    }
    void Deliver(const OnLoaded& onLoaded, const engine::Ref<engine::Transform>& parent) {
        auto go = engine::GameObject::Create("Figure");
        if (parent) go->transform().SetParent(parent.Get(), false);
        made.push_back(go->AddComponent<Figure>());
        InvokeGuarded(onLoaded, engine::Ref<IQXFAIRole>(made.back().Get()));
    }
};

// The version manager over the built content's tables, the player's figure template among them.
class ContentVersions final : public IVersionManager {
  public:
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo& info) override {
        return data::RequireTableLoader().OnLoadThrfitData(name, info);
    }
};

std::shared_ptr<msg::QX8_DungeonPathResponse> Road(int32_t buildId) {
    auto p = std::make_shared<msg::QX8_DungeonPathResponse>();
    p->set_Dungeon_id(kRegion);
    p->set_Dungeon_build_id(buildId);
    p->set_State(2);
    return p;
}

void PushAttribute(PlayerAttribute attribute, std::optional<int32_t> value,
                   std::optional<std::vector<int32_t>> list = std::nullopt) {
    msg::UpdatePlayerAttributeResponse r;
    r.set_Attribute_id(static_cast<int16_t>(attribute));
    if (value) r.set_Attribute_value(*value);
    if (list) r.set_Attribute_list(std::make_shared<std::vector<int32_t>>(*list));
    auto decoded = feed::Decode(37, r);
    ASSERT_TRUE(decoded);
    PlayerMgr::Instance().Update(decoded);
}

class PlayerAvatarTest : public CityFixture {
  protected:
    using Figure = FigureLoader::Figure;
    std::shared_ptr<FigureLoader> figures = std::make_shared<FigureLoader>();
    engine::Ref<View> view;

    void SetUp() override {
        CityFixture::SetUp();
        PlayerMgr::Instance().Clear(false);
        QXServices::Instance().Regist<IQXRoleLoader>(figures);
        auto versions = std::make_shared<ContentVersions>();
        IVersionManager::SetProvider([versions] { return versions; });
    }
    void TearDown() override {
        view = {};
        CityFixture::TearDown();
        QXServices::Instance().Regist<IQXRoleLoader>(nullptr);
        IVersionManager::SetProvider(nullptr);
        PlayerMgr::Instance().Clear(false);
    }
    // The multi-city region with the captain's two open roads.
    engine::Ref<DungeonCityLevelItem> OpenRoads() {
        view = Open();
        if (!view) return {};
        auto own = City(kPlayer, {Build({kPlayer, 1, 0, 3})});
        own->set_DungeonPathList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonPathResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_DungeonPathResponse>>{Road(901), Road(902)}));
        view->SetQXThriftData(Answer(0, {{1, own}}));
        Frames(6);
        return view->GetLevelItem(901);
    }
    engine::Ref<Figure> Avatar() const {
        return engine::Ref<Figure>(dynamic_cast<Figure*>(view->Player().Get()));
    }
    Vector3 Where() const { return Avatar()->transform().localPosition(); }
    bool Walking() const { return static_cast<bool>(Avatar()->GetComponent<nTween>()); }
    // The road's path in the layout: its points and the length of their straight segments.
    std::vector<Vector3> PathPoints(int32_t key) const {
        const auto& paths = *view->MapData()->get_Paths();
        auto it = paths.find(key);
        if (it == paths.end()) return {};
        return View::ToVector3(*it->second->get_Positions());
    }
    static float Polyline(const std::vector<Vector3>& pts) {
        float length = 0;
        for (size_t i = 1; i < pts.size(); ++i) length += (pts[i] - pts[i - 1]).magnitude();
        return length;
    }
    static void Near(Vector3 got, Vector3 want, float e = 0.01f) {
        EXPECT_NEAR(got.x, want.x, e);
        EXPECT_NEAR(got.y, want.y, e);
        EXPECT_NEAR(got.z, want.z, e);
    }
};

TEST_F(PlayerAvatarTest, TheAvatarWalksARoadsPathOnTheFrameClockAndEndsOnce) {
    PushAttribute(PlayerAttribute::equipBuffer, std::nullopt, std::vector<int32_t>{21, 22});
    auto road = OpenRoads();
    ASSERT_TRUE(road);
    const auto pts = PathPoints(901);
    ASSERT_GE(pts.size(), 2u);
    view->movePlayer(road, 0);
    ASSERT_EQ(figures->parents.size(), 1u);
    EXPECT_EQ(figures->parents[0], view->RefData()->GetEngineElementTransform(View::kAvatar).Get());
    auto avatar = Avatar();
    ASSERT_TRUE(avatar);
    EXPECT_FALSE(view->IsLoadingPlayer());
    EXPECT_EQ(avatar->buffers, (std::vector<std::vector<int32_t>>{{21, 22}}));
    EXPECT_EQ(view->LastestPathId(), 1);
    EXPECT_EQ(avatar->motions, std::vector<QXFMotionState>{QXFMotionState::Run});
    ASSERT_TRUE(Walking());
    Near(Where(), pts.front());

    // At 16 units a second along the path: moving away from the start each second, still short
    // of the end at four fifths of the walk's time, at its end once that time is up.
    auto tween = avatar->GetComponent<nTween>();
    EXPECT_EQ(tween->speed, View::playerMoveSpeed);
    EXPECT_TRUE(tween->isLocal);
    const float seconds = tween->time;
    EXPECT_GE(seconds, Polyline(pts) / View::playerMoveSpeed);
    float lastX = Where().x;
    int elapsed = 0;
    while (++elapsed < static_cast<int>(seconds * 0.8f)) {
        ::qx::testing::StepSeconds(1, scenetest::kFrame);
        EXPECT_GT(Where().x, lastX) << "second " << elapsed;
        lastX = Where().x;
    }
    EXPECT_TRUE(Walking());
    EXPECT_EQ(avatar->Count(QXFMotionState::Idle), 0);
    EXPECT_GT((Where() - pts.back()).magnitude(), 10);
    // Each time the run stops it starts again while the walk lasts.
    view->OnEndMoveMotion(view->Player(), {});
    EXPECT_EQ(avatar->Count(QXFMotionState::Run), 2);

    ::qx::testing::StepSeconds(seconds + 1 - static_cast<float>(elapsed - 1), scenetest::kFrame);
    Near(Where(), pts.back(), 0.5f);
    EXPECT_FALSE(Walking());
    EXPECT_EQ(avatar->Count(QXFMotionState::Idle), 1);
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    EXPECT_EQ(avatar->Count(QXFMotionState::Idle), 1) << "the end is reported once";
    view->OnEndMoveMotion(view->Player(), {});
    EXPECT_EQ(avatar->Count(QXFMotionState::Run), 2) << "no run after the walk";

    // Walking again to where it stands only idles; the figure is the same one.
    view->movePlayer(road, 0);
    EXPECT_EQ(figures->parents.size(), 1u);
    EXPECT_FALSE(Walking());
    EXPECT_EQ(avatar->Count(QXFMotionState::Idle), 2);
    EXPECT_EQ(avatar->Count(QXFMotionState::Run), 2);
}

TEST_F(PlayerAvatarTest, PlacedAtOnceItStandsAtThePathsEndUprightFacingTheElement) {
    auto road = OpenRoads();
    ASSERT_TRUE(road);
    view->movePlayer(view->GetLevelItem(902), 1);
    auto avatar = Avatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(view->LastestPathId(), 2);
    Near(Where(), PathPoints(902).back());
    EXPECT_FALSE(Walking());
    EXPECT_EQ(avatar->motions, std::vector<QXFMotionState>{QXFMotionState::Idle});
    const auto e = avatar->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    // The road lies to its left (negative x): the figure turned about the vertical axis to it.
    EXPECT_NEAR(e.y, 270, 1);

    // Placed mid-walk, the walk stops where it was headed.
    view->movePlayer(road, 0);
    ASSERT_TRUE(Walking());
    view->setPlayerPosition(road, 1);
    EXPECT_FALSE(Walking());
    EXPECT_EQ(view->LastestPathId(), 1);
    Near(Where(), PathPoints(901).back());
}

TEST_F(PlayerAvatarTest, OneLoadAtATimeAndALateFigureGoesBackToItsPool) {
    auto road = OpenRoads();
    ASSERT_TRUE(road);
    figures->hold = true;
    view->movePlayer(road, 0);
    view->movePlayer(road, 1);
    EXPECT_TRUE(view->IsLoadingPlayer());
    EXPECT_EQ(figures->parents.size(), 1u);
    // A load that has not answered in five seconds is given up: the next call loads again, and
    // the first figure, arriving late, goes back to its pool.
    ::qx::testing::StepSeconds(5.5, scenetest::kFrame);
    view->movePlayer(road, 0);
    EXPECT_EQ(figures->parents.size(), 2u);
    figures->Release();
    ASSERT_EQ(figures->made.size(), 2u);
    EXPECT_EQ(figures->made[0]->pushes, 1);
    auto avatar = Avatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar.Get(), figures->made[1].Get());
    EXPECT_TRUE(Walking()) << "the later call's walk";

    // A load still under way when the screen goes: the figure arrives to nobody.
    view->movePlayer(road, 0);  // the avatar exists: no further load
    EXPECT_EQ(figures->parents.size(), 2u);
    figures->hold = true;
    PushAttribute(PlayerAttribute::player_image, 310002);
    EXPECT_EQ(avatar->pushes, 1);
    EXPECT_TRUE(view->IsLoadingPlayer());
    Stack().ClearAll();
    Frames();
    figures->Release();
    ASSERT_EQ(figures->made.size(), 3u);
    EXPECT_EQ(figures->made[2]->pushes, 1);
}

TEST_F(PlayerAvatarTest, ALayoutWithoutPathsLetsTheAvatarGoAndAPathlessElementLeavesIt) {
    for (int32_t id : {View::SingleSceneId, 6801110, 6801111, 6801112})
        loader->Add(id, uitest::ContentTemplate(id));
    view = Open(11, View::SingleSceneId);
    ASSERT_TRUE(view);
    auto maps = [](int32_t layout) {
        auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
        r->set_RespType(1);
        r->set_MapId(layout);
        auto m = std::make_shared<msg::QX8_DungeonMapResponse>();
        m->set_Dungeon_id(11);
        m->set_Dungeon_map_id(1);
        auto g = std::make_shared<msg::QX8_DungeonGeneralResponse>();
        g->set_Dungeon_general_id(101);
        g->set_State(1);
        m->set_ListGeneral(std::make_shared<std::vector<decltype(g)>>(std::vector{g}));
        r->set_DungeonMapList(std::make_shared<std::vector<decltype(m)>>(std::vector{m}));
        return r;
    };
    view->SetQXThriftData(maps(9002));
    Frames(6);
    auto point = view->getDungeonGeneral(0);
    ASSERT_TRUE(point);
    view->movePlayer(point, 1);
    auto avatar = Avatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(view->LastestPathId(), 101);
    Near(Where(), PathPoints(1).back());

    // An element whose layout item has no path leaves the avatar where it is.
    auto stray = std::make_shared<msg::QXMapItem>(*point->mapData);
    stray->set_Id(99);
    point->mapData = stray;
    const auto before = Where();
    view->movePlayer(point, 0);
    EXPECT_FALSE(Walking());
    Near(Where(), before);
    EXPECT_EQ(view->LastestPathId(), 101);

    // The short layout has no paths: the avatar goes back to its pool.
    view->loadDungeonMap(9003);
    Frames(6);
    view->movePlayer(point, 0);
    EXPECT_FALSE(view->Player());
    EXPECT_EQ(avatar->pushes, 1);
    EXPECT_EQ(figures->parents.size(), 1u);
}

// The single-city map's progress check brings the camera to the guard to fight and the
// player's avatar walks there along the slot's path.
TEST_F(PlayerAvatarTest, TheProgressCheckWalksTheAvatarToTheGuardToFight) {
    for (int32_t id : {View::SingleSceneId, 6801110, 6801111, 6801112})
        loader->Add(id, uitest::ContentTemplate(id));
    view = Open(11, View::SingleSceneId);
    ASSERT_TRUE(view);
    auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
    r->set_RespType(1);
    r->set_MapId(9002);
    auto m = std::make_shared<msg::QX8_DungeonMapResponse>();
    m->set_Dungeon_id(11);
    m->set_Dungeon_map_id(1);
    std::vector<std::shared_ptr<msg::QX8_DungeonGeneralResponse>> guards;
    for (const auto& [id, state] : {std::pair{101, 2}, std::pair{102, 1}}) {
        auto g = std::make_shared<msg::QX8_DungeonGeneralResponse>();
        g->set_Dungeon_general_id(id);
        g->set_State(static_cast<int8_t>(state));
        guards.push_back(g);
    }
    m->set_ListGeneral(std::make_shared<decltype(guards)>(guards));
    r->set_DungeonMapList(std::make_shared<std::vector<decltype(m)>>(std::vector{m}));
    EXPECT_FALSE(view->Player());
    view->SetQXThriftData(r);
    Frames(8);
    ASSERT_TRUE(Avatar()) << "loaded for the walk";
    EXPECT_TRUE(Walking());
    EXPECT_EQ(view->LastestPathId(), 102) << "the open guard's path";
    EXPECT_EQ(figures->parents.size(), 1u);
}

TEST_F(PlayerAvatarTest, TheAvatarsLooksReloadItInPlaceAndItsBuffersApplyAgain) {
    auto road = OpenRoads();
    ASSERT_TRUE(road);
    view->movePlayer(road, 1);
    PushAttribute(PlayerAttribute::equipBuffer, std::nullopt, std::vector<int32_t>{5});
    ASSERT_TRUE(Avatar());
    EXPECT_EQ(Avatar()->buffers, (std::vector<std::vector<int32_t>>{{5}}));

    struct Case {
        const char* name;
        PlayerAttribute attribute;
    };
    const Case cases[] = {{"figure", PlayerAttribute::player_image},
                          {"mount", PlayerAttribute::player_mounts_image},
                          {"banner", PlayerAttribute::player_signals}};
    int32_t value = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto old = Avatar();
        ASSERT_TRUE(old);
        old->transform().set_localScale({2, 2, 2});
        const auto position = old->transform().localPosition();
        const auto turn = old->transform().localEulerAngles();
        auto* parent = old->transform().parent().Get();
        PushAttribute(c.attribute, ++value);
        EXPECT_EQ(old->pushes, 1);
        auto now = Avatar();
        ASSERT_TRUE(now);
        EXPECT_NE(now.Get(), old.Get());
        EXPECT_EQ(figures->parents.back(), parent);
        Near(now->transform().localPosition(), position);
        Near(now->transform().localScale(), {2, 2, 2});
        Near(now->transform().localEulerAngles(), turn);
        EXPECT_EQ(now->buffers, (std::vector<std::vector<int32_t>>{{5}}));
    }
    // Other attributes leave the figure alone.
    auto last = Avatar();
    const auto loads = figures->parents.size();
    PushAttribute(PlayerAttribute::playerLevel, 30);
    EXPECT_EQ(figures->parents.size(), loads);
    EXPECT_EQ(Avatar().Get(), last.Get());
    EXPECT_EQ(last->pushes, 0);
}

}  // namespace
}  // namespace qx::features::city::test
