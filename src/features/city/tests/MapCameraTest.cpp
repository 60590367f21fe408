// The city map as a person sees it: a stage-sized window onto a larger ground, dragged around
// and recentred, never showing past the ground's edge.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "features/city/tests/CityFixture.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/UIRoot.h"

namespace qx::features::city::test {
namespace {

constexpr int32_t kThird = 7003;

struct Rect {
    engine::Vector2 lo, hi;
    engine::Vector2 Centre() const { return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}; }
    bool Inside(const Rect& outer) const {
        constexpr float e = 0.5f;
        return lo.x >= outer.lo.x - e && lo.y >= outer.lo.y - e && hi.x <= outer.hi.x + e &&
               hi.y <= outer.hi.y + e;
    }
};

Rect ColliderRect(const engine::GameObject& go) {
    auto c = go.GetComponent<widgets::BoxCollider>();
    if (!c) return {};
    auto [lo, hi] = c->WorldRect();
    return {lo, hi};
}

std::shared_ptr<msg::QX8_DungeonPathResponse> Road(int32_t buildId, int32_t to) {
    auto p = std::make_shared<msg::QX8_DungeonPathResponse>();
    p->set_Dungeon_id(kRegion);
    p->set_Dungeon_build_id(buildId);
    p->set_Skip_dungeon_id(to);
    p->set_State(2);
    return p;
}

class MapCameraTest : public CityFixture {
  protected:
    engine::Ref<View> view;
    engine::Ref<engine::Transform> camera;

    void SetUp() override {
        CityFixture::SetUp();
        ShowThreeCities();
    }
    void ShowThreeCities() {
        view = Open();
        ASSERT_TRUE(view);
        auto own = City(kPlayer, {Build({kPlayer, 1, 0, 3}), Build({kPlayer, 2, 1, 2}),
                                  Build({kPlayer, 3, 3, 0})});
        own->set_DungeonPathList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonPathResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_DungeonPathResponse>>{Road(901, 6),
                                                                           Road(902, 0)}));
        // Three cities: the third one's far column lies at the ground's right edge.
        view->SetQXThriftData(Answer(
            0, {{1, own},
                {2, City(kAlly, {Build({kAlly, 1, 0, 5}), Build({kAlly, 2})})},
                {3, City(kThird,
                         {Build({kThird, 1, 0, 2}), Build({kThird, 2}), Build({kThird, 3})})}}));
        Frames(6);
        ASSERT_EQ(view->OutstandingPieces(), 0);
        camera = view->RefData()->GetEngineElementTransform(View::kCamera);
        ASSERT_TRUE(camera);
    }
    // The map's window in world space.
    Rect Stage() const {
        auto panel = camera->gameObject().GetComponent<widgets::Panel>();
        if (!panel) return {};
        const auto c = panel->finalClipCenter();
        const auto h = panel->clipSize * 0.5f;
        const auto a = camera->TransformPoint({c.x - h.x, c.y - h.y, 0});
        const auto b = camera->TransformPoint({c.x + h.x, c.y + h.y, 0});
        return {{a.x, a.y}, {b.x, b.y}};
    }
    // The box around what a piece draws (its pictures and texts), in the screen's space.
    widgets::Bounds DrawnBounds(const engine::Transform& piece) const {
        widgets::Bounds out{};
        bool any = false;
        auto add = [&](const widgets::Widget& w) {
            if (!w.enabled() || !w.gameObject().activeInHierarchy()) return;
            const auto b = widgets::CalculateRelativeWidgetBounds(view->transform(), w);
            if (!any) out = b;
            out.min = {std::min(out.min.x, b.min.x), std::min(out.min.y, b.min.y), 0};
            out.max = {std::max(out.max.x, b.max.x), std::max(out.max.y, b.max.y), 0};
            any = true;
        };
        for (const auto& s : piece.gameObject().GetComponentsInChildren<widgets::Sprite>()) add(*s);
        for (const auto& l : piece.gameObject().GetComponentsInChildren<widgets::Label>()) add(*l);
        for (const auto& t : piece.gameObject().GetComponentsInChildren<widgets::Texture>())
            add(*t);
        return out;
    }
    engine::Ref<engine::GameObject> Ground() const {
        return widgets::SimulatedInput::Find("#city-ground");
    }
    // No black edge: the ground covers the whole window.
    void ExpectCovered(const std::string& when) const {
        auto ground = Ground();
        ASSERT_TRUE(ground) << when;
        EXPECT_TRUE(Stage().Inside(ColliderRect(*ground))) << when;
    }
    bool OnStage(const engine::GameObject& go) const { return ColliderRect(go).Inside(Stage()); }
    void Settle() { Frames(90); }
};

TEST_F(MapCameraTest, TheMapIsAClippedWindowRecentredOnTheMainHallWithoutBlackEdges) {
    auto panel = camera->gameObject().GetComponent<widgets::Panel>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->clips());
    ExpectCovered("after the answer");
    auto hall = widgets::SimulatedInput::Find("#building-10001");
    ASSERT_TRUE(hall);
    EXPECT_TRUE(OnStage(*hall));
    // Recentring again lands at the same place, and keeps the ground over the window.
    view->MoveToMainCity(false);
    const auto once = camera->localPosition();
    view->MoveToMainCity(false);
    EXPECT_FLOAT_EQ(camera->localPosition().x, once.x);
    EXPECT_FLOAT_EQ(camera->localPosition().y, once.y);
    ExpectCovered("recentred twice");
    // Off the stage, hidden by the window: a touch there reaches nothing.
    auto far = widgets::SimulatedInput::Find("#road-901");
    ASSERT_TRUE(far);
    EXPECT_FALSE(OnStage(*far));
    EXPECT_FALSE(widgets::SimulatedInput::Click("#road-901"));
}

// Opened on the main hall, what the map shows on stage lies in the part the HUD leaves free
// (wider by the extra width on a wider screen, where the HUD's right side keeps to the edge);
// the rest waits past the window's edges until the map is dragged.
TEST_F(MapCameraTest, AtTheMainHallWhatTheMapShowsLiesClearOfTheHud) {
    for (int width : {1280, 1600}) {
        SCOPED_TRACE(width);
        if (width != 1280) {
            Stack().ClearAll();
            Frames(2);
            engine::Screen::SetResolution(width, 720);
            ShowThreeCities();
        }
        const float half = widgets::UIRoot::activeWidth() / 2, extra = half - 640;
        int shown = 0;
        for (int32_t parent : {View::kPieces, View::kBuildings, View::kCaravans}) {
            auto holder = view->RefData()->GetEngineElementTransform(parent);
            ASSERT_TRUE(holder);
            for (engine::Transform* piece : holder->ChildrenRaw()) {
                if (!piece->gameObject().activeInHierarchy()) continue;
                const auto b = DrawnBounds(*piece);
                if (b.max.x <= -half || b.min.x >= half || b.max.y <= -360 || b.min.y >= 360)
                    continue;
                ++shown;
                const std::string name = piece->gameObject().name();
                EXPECT_GE(b.min.x, View::kFreeLeft - 1) << name;
                EXPECT_LE(b.max.x, View::kFreeRight + extra + 1) << name;
                EXPECT_GE(b.min.y, View::kFreeBottom - 1) << name;
                EXPECT_LE(b.max.y, View::kFreeTop + 1) << name;
            }
        }
        EXPECT_GE(shown, 3);
    }
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(MapCameraTest, EveryRoadAndBuildingCanBeDraggedOnStage) {
    std::vector<std::string> targets = {"#road-901", "#road-902"};
    for (const auto& [owner, items] : view->Buildings())
        for (const auto& item : items)
            targets.push_back("#building-" + std::to_string(item->BuildPosId));
    ASSERT_EQ(targets.size(), 10u);
    int dragged = 0;
    for (const auto& id : targets) {
        auto target = widgets::SimulatedInput::Find(id);
        ASSERT_TRUE(target) << id;
        if (!OnStage(*target)) {
            // From the main hall, drag the map (by the hall, which pans it as the ground does)
            // so the target comes to the window's centre.
            view->MoveToMainCity(false);
            auto hall = widgets::SimulatedInput::Find("#building-10001");
            ASSERT_TRUE(hall);
            const auto from = ColliderRect(*hall).Centre();
            const auto to = Stage().Centre();
            const auto at = ColliderRect(*target).Centre();
            const auto moved = widgets::SimulatedInput::DragTo(
                "#building-10001", engine::Vector2{from.x + to.x - at.x, from.y + to.y - at.y},
                widgets::DragSteps{8, 0, [] { Frames(1); }});
            EXPECT_TRUE(moved) << id << ": " << moved.blockedBy;
            Settle();
            ++dragged;
        }
        EXPECT_TRUE(OnStage(*target)) << id;
        ExpectCovered("after bringing " + id);
        // What is on stage takes a touch.
        const auto hit = widgets::SimulatedInput::At(ColliderRect(*target).Centre());
        EXPECT_EQ(hit.receiver.Get(), target.Get()) << id << " " << hit.blockedBy;
    }
    // The far road lies past the window from the main hall.
    EXPECT_GE(dragged, 1);
}

// Every row of the map, the roads at its foot too, can be brought to the part of the window the
// HUD leaves free without showing past the ground: none stays under the HUD's buttons.
TEST_F(MapCameraTest, EveryRowCanBeBroughtClearOfTheHud) {
    std::vector<std::string> targets = {"#road-901", "#road-902"};
    for (const auto& [owner, items] : view->Buildings())
        for (const auto& item : items)
            targets.push_back("#building-" + std::to_string(item->BuildPosId));
    for (const auto& id : targets) {
        auto target = widgets::SimulatedInput::Find(id);
        ASSERT_TRUE(target) << id;
        view->MoveToMainCity(false);
        view->ScrollIntoView(engine::Ref<engine::Transform>(&target->transform()));
        Settle();
        ExpectCovered("after bringing " + id);
        auto press = target->GetComponent<widgets::Widget>();
        ASSERT_TRUE(press) << id;
        const auto b = widgets::CalculateRelativeWidgetBounds(view->transform(), *press);
        EXPECT_GE(b.min.x, View::kFreeLeft - 1) << id;
        EXPECT_LE(b.max.x, View::kFreeRight + 1) << id;
        EXPECT_GE(b.min.y, View::kFreeBottom - 1) << id;
        EXPECT_LE(b.max.y, View::kFreeTop + 1) << id;
    }
}

// A building's menu opens where the player can read and press it: the map comes round far
// enough to bring the building and every entry of its menu clear of the HUD.
TEST_F(MapCameraTest, ABuildingsMenuOpensClearOfTheHud) {
    int menus = 0;
    for (const auto& [owner, items] : view->Buildings())
        for (const auto& item : items) {
            const std::string id = "#building-" + std::to_string(item->BuildPosId);
            view->MoveToMainCity(false);
            // Tapped as a finger would where it lies on stage; else as its tap.
            if (!widgets::SimulatedInput::Click(id)) item->OnFunction();
            Settle();
            if (!item->MenuShown()) continue;
            ++menus;
            auto& t = *item->RefData();
            for (int32_t e = DungeonCityBuildingItem::kFirstEntry;
                 e < DungeonCityBuildingItem::kFirstEntry + DungeonCityBuildingItem::kEntries;
                 ++e) {
                auto entry = t.GetEngineElement<widgets::Widget>(e, true);
                if (!entry || !entry->gameObject().activeInHierarchy()) continue;
                const auto b = widgets::CalculateRelativeWidgetBounds(view->transform(), *entry);
                EXPECT_GE(b.min.x, View::kFreeLeft - 1) << id << " entry " << e;
                EXPECT_LE(b.max.x, View::kFreeRight + 1) << id << " entry " << e;
                EXPECT_GE(b.min.y, View::kFreeBottom - 1) << id << " entry " << e;
                EXPECT_LE(b.max.y, View::kFreeTop + 1) << id << " entry " << e;
            }
            item->HideMenu();
        }
    EXPECT_GT(menus, 2);
}

TEST_F(MapCameraTest, SpringMovesStayWithinTheGroundAndRunEveryPendingCallbackOnce) {
    int first = 0, second = 0;
    auto road = widgets::SimulatedInput::Find("#road-902");
    ASSERT_TRUE(road);
    view->MoveTo(
        road, true, [&first] { ++first; }, true, 12);
    Frames(1);
    view->MoveTo(
        road, true, [&second] { ++second; }, true, 12);
    EXPECT_EQ(first + second, 0);
    Settle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(OnStage(*road));
    ExpectCovered("after the spring");
    // An instant move runs what is pending at once.
    int third = 0;
    view->MoveTo(
        road, false, [&third] { ++third; }, true, 12);
    EXPECT_EQ(third, 1);
    view->MoveToMainCity(false);
    ExpectCovered("back at the hall");
}

// A goto naming a function brings its button onto the window first and presses it once the
// camera's move has ended; a button that registers later is found by the half-second poll.
TEST_F(MapCameraTest, AGotoToAFunctionMovesTheCameraToItsButtonBeforePressingIt) {
    struct Case {
        const char* what;
        bool registeredLater;
    };
    for (const Case& c : {Case{"registered", false}, Case{"registered later", true}}) {
        view->MoveToMainCity(false);
        auto road = widgets::SimulatedInput::Find("#road-901");
        ASSERT_TRUE(road);
        ASSERT_FALSE(OnStage(*road)) << c.what;
        auto trigger = road->GetComponent<QXUIEventTrigger>();
        ASSERT_TRUE(trigger) << c.what;
        constexpr int32_t kFunction = 68010901;
        trigger->SetGuid(c.registeredLater ? 0 : kFunction);
        Drain();
        GotoRunner::Goto(R"({"Items":[{"Sid":68010,"functionId":68010901}]})", GotoSource::Config,
                         nullptr);
        Frames(4);
        if (c.registeredLater) {
            ::qx::testing::StepSeconds(1.2, scenetest::kFrame);
            EXPECT_TRUE(Sent().empty()) << c.what << ": nothing to press yet";
            trigger->SetGuid(kFunction);
            ::qx::testing::StepSeconds(0.6, scenetest::kFrame);
        }
        // The open road's key asks the region behind it (kind 17), only when the move has ended.
        EXPECT_TRUE(Sent().empty()) << c.what << ": pressed before the camera arrived";
        Settle();
        EXPECT_TRUE(OnStage(*road)) << c.what;
        const auto sent = Sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), std::pair<int16_t, int32_t>{158, 17}), 1)
            << c.what;
        trigger->SetGuid(0);
    }
}

// The building view's and the key's moves by place: the first building at that place comes on
// stage; a place without a building moves nothing. The layout's function points are found by id.
TEST_F(MapCameraTest, AMoveByPlaceBringsThatBuildingOnStage) {
    auto far = widgets::SimulatedInput::Find("#building-20002");
    ASSERT_TRUE(far);
    view->MoveToMainCity(false);
    const auto before = camera->localPosition();
    view->MoveTo(29999, false);
    EXPECT_FLOAT_EQ(camera->localPosition().x, before.x) << "no building there";
    view->MoveTo(20002, false);
    EXPECT_GT(std::abs(camera->localPosition().x - before.x), 1.f) << "the map moved";
    EXPECT_TRUE(OnStage(*far));
    ExpectCovered("at the ally's farm");
    ASSERT_TRUE(view->GetFunctionData(1));
    EXPECT_EQ(view->GetFunctionData(1)->get_FunctionId(), 6801000);
    EXPECT_FALSE(view->GetFunctionData(999));
}

// Arrows at the window's sides tell that the map goes on: each shows while there is ground past
// its side, and goes once the map is dragged to that end.
TEST_F(MapCameraTest, TheSideArrowsShowWhereTheMapGoesOn) {
    auto& t = *view->RefData();
    auto shown = [&t](int32_t id) {
        auto go = t.GetEngineElementSceneObject(id);
        return go && go->activeInHierarchy();
    };
    auto scroll = camera->gameObject().GetComponent<widgets::ScrollView>();
    ASSERT_TRUE(scroll);
    struct Case {
        const char* what;
        float dx;  // the ground dragged by, then held within its bounds
        bool left, right;
    };
    for (const auto& c : {Case{"at the main hall", 0, true, true},
                          Case{"dragged to its left end", 5000, false, true},
                          Case{"dragged to its right end", -10000, true, false}}) {
        scroll->MoveRelative(engine::Vector3(c.dx, 0, 0));
        scroll->RestrictWithinBounds(true);
        ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
        ExpectCovered(c.what);
        EXPECT_EQ(shown(View::kScrollLeft), c.left) << c.what;
        EXPECT_EQ(shown(View::kScrollRight), c.right) << c.what;
    }
    // The arrows stand clear of the HUD's side columns, on the stage.
    for (int32_t id : {View::kScrollLeft, View::kScrollRight}) {
        auto w = t.GetEngineElement<widgets::Widget>(id);
        ASSERT_TRUE(w);
        const auto b = widgets::CalculateRelativeWidgetBounds(view->transform(), *w);
        const float edge = widgets::UIRoot::activeWidth() / 2;
        EXPECT_GE(b.min.x, -edge) << id;
        EXPECT_LE(b.max.x, edge) << id;
        if (id == View::kScrollLeft) {
            EXPECT_GE(b.min.x, -edge + 150) << "right of the left column";
        }
    }
}

// Wherever the map is dragged to, the names of its buildings read: the side arrows lie on the
// ground, drawn under what stands on it, and a name passing under one is drawn over it.
TEST_F(MapCameraTest, TheSideArrowsAreDrawnUnderTheNamesThatPassThem) {
    auto scroll = camera->gameObject().GetComponent<widgets::ScrollView>();
    ASSERT_TRUE(scroll);
    std::vector<std::string> faults;
    int underArrow = 0;
    auto meet = [](const webdisplay::ViewRect& a, const webdisplay::ViewRect& b) {
        return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) &&
               std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
    };
    // From one corner of the ground to the other, a building's width and a name's height at a
    // time.
    scroll->MoveRelative(engine::Vector3(0, -5000, 0));
    scroll->RestrictWithinBounds(true);
    for (int row = 0; row < 9; ++row) {
        for (int step = 0; step < 14; ++step) {
            scroll->MoveRelative(engine::Vector3(step == 0 ? 5000.f : -90.f, 0, 0));
            scroll->RestrictWithinBounds(true);
            ::qx::testing::StepSeconds(0.2, scenetest::kFrame);
            const auto shown = webdisplay::CaptureView();
            std::vector<size_t> rank(shown.nodes.size(), 0);
            const auto order = webdisplay::DrawOrder(shown);
            for (size_t k = 0; k < order.size(); ++k) rank[order[k]] = k + 1;
            std::vector<size_t> names, arrows;
            for (size_t i = 0; i < shown.nodes.size(); ++i) {
                const auto& n = shown.nodes[i];
                if (!n.box || n.alpha <= 0.01f || !rank[i]) continue;
                if (n.name == "Name" && n.kind == "Label" && !n.source.empty()) names.push_back(i);
                if (n.name == "ScrollLeft" || n.name == "ScrollRight") arrows.push_back(i);
            }
            for (size_t arrow : arrows)
                for (size_t name : names) {
                    if (!meet(shown.nodes[arrow].rect, shown.nodes[name].rect)) continue;
                    ++underArrow;
                    if (rank[arrow] > rank[name])
                        faults.push_back(shown.nodes[name].source + " under " +
                                         shown.nodes[arrow].name);
                }
        }
        scroll->MoveRelative(engine::Vector3(0, 40, 0));
        scroll->RestrictWithinBounds(true);
    }
    EXPECT_GT(underArrow, 0) << "some name passed a side arrow";
    EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
}  // namespace qx::features::city::test
