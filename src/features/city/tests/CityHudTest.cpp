// The city in the main-city HUD: the region panels under the HUD's mounts.
#include <algorithm>
#include <any>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "engine/Template.h"
#include "features/city/map/MultipleCityComponents.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_ClanFightBarbariansResponse.h"
#include "shell/mainui/QXMainUI.h"
#include "shell/mainui/QXMapType.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/UIRoot.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Item = DungeonCityBuildingItem;
using shell::mainui::QXMainUI;
using shell::mainui::QXMapType;
using Pair = std::pair<int16_t, int32_t>;

constexpr int32_t kOverlay = 102;

class CityHudTest : public CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id : {IMainUIView::TemplateId, View::kPanel1Template, View::kPanel2Template,
                           View::kPanel4Template})
            loader->Add(id, uitest::ContentTemplate(id));
        overlayObject_ =
            engine::Template::Parse(uitest::ContentTemplate(kOverlay), "102")->Instantiate(nullptr);
    }
    void TearDown() override {
        if (recording_)
            GameEventManager::Instance().UnRegister(GameEventConst::CHANGE_RETURN_ICON, recorder_);
        if (overlayObject_) engine::DestroyImmediate(Ref<engine::Object>(overlayObject_.Get()));
        Frames(1);
        CityFixture::TearDown();
    }
    // The game server is entered: the overlay builds the HUD from its template.
    Ref<QXMainUI> Hud() {
        auto overlay = overlayObject_->GetComponent<NoticeSceneView>();
        if (!overlay) return {};
        GameEventManager::Instance().Dispatch(GameEventConst::CREATE_MAINUI);
        ::qx::testing::StepUntil([&] { return overlay->MainUI() != nullptr; }, 20,
                                 scenetest::kFrame);
        return Ref<QXMainUI>(dynamic_cast<QXMainUI*>(overlay->MainUI()));
    }
    engine::Transform* Mount(QXMainUI& hud, int32_t id) {
        return hud.RefData()->GetEngineElementTransform(id).Get();
    }
    // The map kinds the return button was told, in order.
    void RecordReturnIcons() {
        recording_ = true;
        recorder_ = GameEventHandler(std::weak_ptr<const void>(token_), [this](const InputPtr& in) {
            if (in && !in->param.empty()) {
                if (const auto* t = std::any_cast<QXMapType>(&in->param[0])) icons.push_back(*t);
                if (const auto* i = std::any_cast<int32_t>(&in->param[0]))
                    icons.push_back(static_cast<QXMapType>(*i));
            }
            return OutPtr();
        });
        GameEventManager::Instance().Register(GameEventConst::CHANGE_RETURN_ICON, recorder_);
        icons.clear();
    }
    static std::string ButtonText(MultipleCityComponent2& panel, int32_t id) {
        auto t = panel.RefData()->GetEngineElementTransform(id);
        auto label = t ? t->gameObject().GetComponentInChildren<widgets::Label>(true) : nullptr;
        return label ? label->text() : std::string("<none>");
    }
    static std::string ButtonText4(MultipleCityComponent4& panel) {
        auto t = panel.RefData()->GetEngineElementTransform(MultipleCityComponent4::kName);
        auto label = t ? t->gameObject().GetComponentInChildren<widgets::Label>(true) : nullptr;
        return label ? label->text() : std::string("<none>");
    }
    static std::string RegionName(int32_t region) {
        const auto* name = ConstDict::Instance().GetStringDictValue(View::kRegionNames, region);
        return name ? *name : std::string();
    }

    std::vector<QXMapType> icons;
    Ref<engine::GameObject> overlayObject_;
    GameEventHandler recorder_;
    bool recording_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// The HUD's button columns keep to the window's edges on a wider screen instead of the design
// width's middle, which left a band of map on each side with nothing on it.
TEST_F(CityHudTest, TheButtonColumnsKeepToTheWindowsEdgesOnAWideScreen) {
    struct Column {
        int32_t id;
        bool right;
        float inset;
    };
    const Column columns[] = {{1020, true, 8},   {1029, true, 8},   {1024, false, 252},
                              {1021, false, 40}, {1028, false, 40}, {1099, false, 8}};
    for (int width : {1600, 1280}) {
        engine::Screen::SetResolution(width, 720);
        auto hud = Hud();
        ASSERT_TRUE(hud);
        // The overlay shows the HUD once a map is entered; the layout is what is under test here.
        hud->gameObject().SetActive(true);
        Frames(2);
        ASSERT_TRUE(hud->gameObject().activeInHierarchy());
        const float edge = widgets::UIRoot::activeWidth() / 2;
        for (const auto& c : columns) {
            SCOPED_TRACE(::testing::Message() << width << " column " << c.id);
            auto t = Mount(*hud, c.id);
            ASSERT_TRUE(t);
            EXPECT_NEAR(t->position().x, c.right ? edge - c.inset : -edge + c.inset, 0.5f);
        }
        if (overlayObject_) engine::DestroyImmediate(Ref<engine::Object>(overlayObject_.Get()));
        Frames(1);
        overlayObject_ =
            engine::Template::Parse(uitest::ContentTemplate(kOverlay), "102")->Instantiate(nullptr);
    }
    engine::Screen::SetResolution(1280, 720);
}

// The top rows (the top-right buttons' two rows, the gold row, the counters under them, the
// feature notice, the more button, the news bubble and the region panels' mounts) keep their
// distance to the window's right edge at every size, so their right end meets the edge as the
// bottom bar's does.
TEST_F(CityHudTest, TheTopRowsKeepTheirPlaceToTheWindowsRightEdgeAtEveryWidth) {
    const char* mounts[] = {"TopRight",     "TopRightSecond",   "Resources",
                            "Counters",     "FeatureNotice",    "MoreHolder",
                            "BubbleNotice", "RegionPanelMount", "RegionButtonsMount"};
    std::map<std::string, float> at1280;
    for (auto [width, height] : {std::pair{1280, 720}, {1600, 720}, {1600, 900}, {1920, 720}}) {
        engine::Screen::SetResolution(width, height);
        auto hud = Hud();
        ASSERT_TRUE(hud);
        hud->gameObject().SetActive(true);
        Frames(2);
        const float edge = widgets::UIRoot::activeWidth() / 2;
        for (const std::string name : mounts) {
            SCOPED_TRACE(::testing::Message() << width << "x" << height << " " << name);
            auto t = hud->transform().Find(name);
            ASSERT_TRUE(t);
            const float fromEdge = t->position().x - edge;
            if (width == 1280)
                at1280[name] = fromEdge;
            else
                EXPECT_NEAR(fromEdge, at1280[name], 0.5f);
        }
        // The top row's last button ends at the edge, inside the window.
        auto* row = Mount(*hud, 1022);
        ASSERT_GT(row->childCount(), 0);
        float right = -1e9f;
        for (int i = 0; i < row->childCount(); ++i) {
            auto w = row->GetChild(i)->gameObject().GetComponent<widgets::Widget>();
            if (w && w->gameObject().activeSelf())
                right = std::max(right, row->GetChild(i)->position().x + w->width() / 2.f);
        }
        EXPECT_LE(right, edge) << width;
        EXPECT_GE(right, edge - 24) << width;
        if (overlayObject_) engine::DestroyImmediate(Ref<engine::Object>(overlayObject_.Get()));
        Frames(1);
        overlayObject_ =
            engine::Template::Parse(uitest::ContentTemplate(kOverlay), "102")->Instantiate(nullptr);
    }
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(CityHudTest, TheRegionPanelsLoadUnderTheHudsMountsOnceAndFollowTheRegion) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    // Plain mounts until a region fills them.
    EXPECT_TRUE(hud->gameObject().GetComponentsInChildren<MultipleCityComponent1>(true).empty());
    EXPECT_TRUE(hud->gameObject().GetComponentsInChildren<MultipleCityComponent2>(true).empty());
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    Frames(3);
    auto panel1 = view->Panel1();
    auto panel2 = view->Panel2();
    ASSERT_TRUE(panel1);
    ASSERT_TRUE(panel2);
    EXPECT_TRUE(panel1->transform().IsChildOf(*Mount(*hud, View::kPanel1Mount)));
    EXPECT_TRUE(panel2->transform().IsChildOf(*Mount(*hud, View::kPanel2Mount)));
    ASSERT_FALSE(RegionName(kRegion).empty());
    EXPECT_EQ(QXRefDataExtension::GetText(*panel1->RefData(), MultipleCityComponent1::kName),
              RegionName(kRegion));
    EXPECT_EQ(ButtonText(*panel2, MultipleCityComponent2::kName1), RegionName(kRegion));

    // Another region, then another city screen: the same two panels, renamed.
    constexpr int32_t kOther = 6;
    view->MountPanels(*hud, kOther);
    Stack().ClearAll();
    Frames(3);
    view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kOther);
    Frames(3);
    EXPECT_EQ(hud->gameObject().GetComponentsInChildren<MultipleCityComponent1>(true).size(), 1u);
    EXPECT_EQ(hud->gameObject().GetComponentsInChildren<MultipleCityComponent2>(true).size(), 1u);
    EXPECT_EQ(view->Panel1(), panel1);
    EXPECT_EQ(view->Panel2(), panel2);
    EXPECT_TRUE(panel2->gameObject().activeSelf());
    EXPECT_EQ(ButtonText(*panel2, MultipleCityComponent2::kName2), RegionName(kOther));

    // Both panels' keys reach the new screen.
    for (auto* panel : std::vector<QXRefBehaviour*>{panel1.Get(), panel2.Get()}) {
        Drain();
        if (auto* p1 = dynamic_cast<MultipleCityComponent1*>(panel)) p1->OnFunction(108);
        if (auto* p2 = dynamic_cast<MultipleCityComponent2*>(panel)) p2->OnFunction(108);
        EXPECT_EQ(Sent(), (std::vector<Pair>{{158, View::kCommand108}}));
    }
}

// What the HUD prints beside its pictures reads clear of them: the feature notice's line (two
// lines of it) stands right of its icon, and the region's two buttons that both carry the region's
// name say which of them opens the board and which the trade page.
TEST_F(CityHudTest, TheHudsTextsStandClearOfTheirPicturesAndTheRegionKeysSayWhatTheyOpen) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    hud->gameObject().SetActive(true);
    auto notice = hud->transform().Find("FeatureNotice/Box");
    ASSERT_TRUE(notice);
    notice->gameObject().SetActive(true);
    auto text = notice->Find("Text");
    ASSERT_TRUE(text);
    text->gameObject().GetComponent<widgets::Label>()->set_text("Daily activities at level 10");
    Frames(2);
    layouttest::Box icon, line;
    for (const auto& part : layouttest::ShownParts(notice->gameObject())) {
        if (part.go->name() == "Icon") icon = part.box;
        if (part.go->name() == "Text") line = part.box;
    }
    EXPECT_GT(line.x1 - line.x0, 0.f);
    EXPECT_FALSE(line.Overlaps(icon)) << line.Text() << " over " << icon.Text();
    EXPECT_GE(line.x0, icon.x1);

    auto view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    Frames(3);
    auto panel2 = view->Panel2();
    ASSERT_TRUE(panel2);
    auto texts = [&](int32_t id) {
        std::vector<std::string> out;
        auto t = panel2->RefData()->GetEngineElementTransform(id);
        if (t)
            for (auto& l : t->gameObject().GetComponentsInChildren<widgets::Label>(false))
                out.push_back(l->text());
        return out;
    };
    const auto board = texts(MultipleCityComponent2::kName1);
    const auto trade = texts(MultipleCityComponent2::kName2);
    EXPECT_EQ(ButtonText(*panel2, MultipleCityComponent2::kName1), RegionName(kRegion));
    EXPECT_EQ(ButtonText(*panel2, MultipleCityComponent2::kName2), RegionName(kRegion));
    EXPECT_NE(board, trade) << "two keys that read alike";
    EXPECT_EQ(layouttest::LayoutFaults(panel2->gameObject()), std::vector<std::string>{});
}

TEST_F(CityHudTest, APanelThatFailedToLoadIsAskedAgainByTheNextRegion) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    loader->failing.insert(View::kPanel2Template);
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    Frames(3);
    EXPECT_TRUE(view->Panel1());
    EXPECT_FALSE(view->Panel2());
    loader->failing.clear();
    view->MountPanels(*hud, kRegion);
    Frames(3);
    ASSERT_TRUE(view->Panel2());
    EXPECT_EQ(hud->gameObject().GetComponentsInChildren<MultipleCityComponent1>(true).size(), 1u);
}

TEST_F(CityHudTest, PanelsThatCannotServeOrArriveTooLateLeaveNothingUnderTheHud) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto children = [&](int32_t mount) { return Mount(*hud, mount)->childCount(); };
    // A template without its panel: the object goes, and the next region asks again.
    loader->Add(View::kPanel1Template, R"({"name": "Stray", "components": [{"type": "Widget"}]})");
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    Frames(3);
    EXPECT_FALSE(view->Panel1());
    EXPECT_EQ(children(View::kPanel1Mount), 0);
    loader->Add(View::kPanel1Template, uitest::ContentTemplate(View::kPanel1Template));
    view->MountPanels(*hud, kRegion);
    Frames(3);
    EXPECT_TRUE(view->Panel1());
    EXPECT_EQ(loader->Count(View::kPanel1Template), 2);
    EXPECT_EQ(children(View::kPanel1Mount), 1);

    // Another screen put a single-city panel there while ours was on its way: one panel stays.
    loader->hold = true;
    view->MountSinglePanel(*hud, kRegion + 1);
    auto other = engine::Template::Parse(uitest::ContentTemplate(View::kPanel4Template), "4")
                     ->Instantiate(Mount(*hud, View::kPanel4Mount));
    loader->Release();
    Frames(3);
    EXPECT_EQ(hud->gameObject().GetComponentsInChildren<MultipleCityComponent4>(true).size(), 1u);
    EXPECT_EQ(view->Panel4(), other->GetComponent<MultipleCityComponent4>());

    // A screen gone before its panel arrives leaves no orphan panel.
    Stack().ClearAll();
    Frames(3);
    const int before = children(View::kPanel2Mount);
    for (auto& p : hud->gameObject().GetComponentsInChildren<MultipleCityComponent2>(true))
        engine::DestroyImmediate(engine::Ref<engine::Object>(&p->gameObject()));
    auto third = Open();
    ASSERT_TRUE(third);
    loader->hold = true;
    third->MountPanels(*hud, kRegion);
    Stack().ClearAll();
    Frames(3);
    ASSERT_FALSE(third);
    loader->Release();
    Frames(4);
    EXPECT_TRUE(engine::FindObjectsOfType<MultipleCityComponent2>(true).empty());
    EXPECT_LE(children(View::kPanel2Mount), before);
}

TEST_F(CityHudTest, TheSingleCityPanelHidesOverAMultiCityRegionAndLeadsBackToOne) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountSinglePanel(*hud, kRegion + 1);
    Frames(3);

    auto panel4 = view->Panel4();
    ASSERT_TRUE(panel4);
    EXPECT_TRUE(panel4->transform().IsChildOf(*Mount(*hud, View::kPanel4Mount)));
    // The multi-city region's screen is open: the way back has nothing to lead to.
    EXPECT_FALSE(panel4->gameObject().activeSelf());

    Stack().ClearAll();
    Frames(3);
    panel4->gameObject().SetActive(true);
    // The player's mirror finds the multi-city regions by the constants' marks.
    QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
    panel4->Init(kRegion + 1);
    EXPECT_TRUE(panel4->gameObject().activeSelf());
    // Until a city names it, the button names the region it leads back to.
    const auto* back = ConstDict::Instance().GetStringDictValue(
        MultipleCityComponent1::kRegionNames, panel4->currentMutlCityId);
    ASSERT_TRUE(back && !back->empty()) << "region " << panel4->currentMutlCityId;
    EXPECT_EQ(ButtonText4(*panel4), *back);
    panel4->SetDungeonName("Twin Lakes");
    EXPECT_EQ(ButtonText4(*panel4), "Twin Lakes");

    // Its button opens the city screen on the region it remembers, leaving the single-city screen
    // it stood over rather than keeping it under the region.
    loader->Add(View::SingleSceneId, uitest::ContentTemplate(View::SingleSceneId));
    ASSERT_TRUE(Open(11, View::SingleSceneId));
    panel4->gameObject().SetActive(true);
    panel4->currentMutlCityId = kRegion;
    Drain();
    const auto pressed = widgets::SimulatedInput::Click(
        PathOf(panel4->RefData()->GetEngineElementSceneObject(MultipleCityComponent4::kName)));
    ASSERT_TRUE(pressed) << pressed.blockedBy;
    Ref<View> reopened;
    ::qx::testing::StepUntil(
        [&] {
            reopened = Stack().Contain(View::SceneId) ? Stack().Get<View>(View::SceneId) : nullptr;
            return reopened && reopened->DungeonId() != 0;
        },
        90, scenetest::kFrame);
    ASSERT_TRUE(reopened);
    const auto sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), Pair{158, View::kOpenCity}), sent.end());
    EXPECT_EQ(reopened->DungeonId(), kRegion);
    EXPECT_FALSE(Stack().Contain(View::SingleSceneId));
}

// The conquest map leaves a single-city region's return button showing in the slot the region
// buttons share; the multi-city region's screen that replaces the map puts it away.
TEST_F(CityHudTest, TheSingleCityReturnGivesWayToTheMultiCityRegionsButtons) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountSinglePanel(*hud, kRegion + 1);
    Frames(3);
    auto panel4 = view->Panel4();
    ASSERT_TRUE(panel4);
    Stack().ClearAll();
    Frames(3);
    panel4->gameObject().SetActive(true);
    // The player's mirror finds the multi-city regions by the constants' marks.
    QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
    panel4->Init(kRegion + 1);
    ASSERT_TRUE(panel4->gameObject().activeSelf());

    view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    Frames(3);
    ASSERT_TRUE(view->Panel2());
    EXPECT_TRUE(view->Panel2()->gameObject().activeInHierarchy());
    EXPECT_FALSE(panel4->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::city::test

namespace qx::features::city::test {
namespace {

// The region panel's invasion line and the besieged building follow the invasion data and
// events the city map gets.
// The region panels' buttons are the HUD's: a building of the map that lies under one (one
// made after the panels, as when another screen loaded them first) does not take its press.
TEST_F(CityHudTest, TheRegionPanelsButtonsTakeTheirPressesOverTheMapsBuildings) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    Frames(4);
    view->SetQXThriftData(
        Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3}), Build({kPlayer, 2, 1, 2})})}}));
    Frames(4);
    auto farm = view->BuildingAt(10002);
    ASSERT_TRUE(farm);
    const std::vector<std::pair<QXRefBehaviour*, int32_t>> buttons = {
        {view->Panel1().Get(), MultipleCityComponent1::kNext},
        {view->Panel1().Get(), MultipleCityComponent1::kPrev},
        {view->Panel2().Get(), MultipleCityComponent2::kName1},
        {view->Panel2().Get(), MultipleCityComponent2::kName2},
    };
    for (const auto& [panel, id] : buttons) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(panel);
        auto button = panel->RefData()->GetEngineElementSceneObject(id);
        ASSERT_TRUE(button);
        button->SetActive(true);
        auto collider = button->GetComponent<widgets::BoxCollider>();
        ASSERT_TRUE(collider);
        auto [lo, hi] = collider->WorldRect();
        const engine::Vector2 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
        farm->transform().set_position(engine::Vector3(centre.x, centre.y, 0));
        auto hit = widgets::SimulatedInput::At(centre);
        EXPECT_EQ(hit.receiver.Get(), button.Get())
            << "under " << (hit.receiver ? hit.receiver->name() : "nothing");
    }
}

TEST_F(CityHudTest, ARepeatedCountDownTakesOverAtTheNextTickWithoutLosingASecond) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    Frames(4);
    auto panel = view->Panel1();
    ASSERT_TRUE(panel);
    auto line = [&] {
        return QXRefDataExtension::GetText(*panel->RefData(), MultipleCityComponent1::kBarbarian);
    };
    auto time = [](int32_t s) { return "in " + Utils::GetTimeHHMMSS(s, true, 1, false); };
    int ended = 0;
    panel->ShowBarbarianTip(5, "in ", [&ended] { ++ended; });
    EXPECT_EQ(line(), time(5)) << "the first tick at once";
    ::qx::testing::StepSeconds(1.05, scenetest::kFrame);
    EXPECT_EQ(line(), time(4));
    // The same answer again: the running count-down takes it at its next tick.
    panel->ShowBarbarianTip(2, "in ", [&ended] { ended += 10; });
    EXPECT_EQ(line(), time(4)) << "not ticked again at once";
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(line(), time(2)) << "no second lost";
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(line(), time(1));
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(line(), "");
    EXPECT_EQ(ended, 10) << "the latest end action, once";
    ::qx::testing::StepSeconds(2.0, scenetest::kFrame);
    EXPECT_EQ(ended, 10);
}

TEST_F(CityHudTest, TheInvasionCountDownTheSiegeAndItsEndShowOnThePanelAndTheBuilding) {
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto view = Open();
    ASSERT_TRUE(view);
    view->MountPanels(*hud, kRegion);
    // The player's town hall (record building id 1) and farm on the map.
    view->SetQXThriftData(
        Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3}), Build({kPlayer, 2, 1, 2})})}}));
    Frames(4);
    auto panel1 = view->Panel1();
    ASSERT_TRUE(panel1);
    auto hall = view->GetBuilding(1);
    ASSERT_TRUE(hall);
    auto& hallTable = *hall->RefData();
    Drain();
    auto line = [&] {
        return QXRefDataExtension::GetText(*panel1->RefData(), MultipleCityComponent1::kBarbarian);
    };
    auto shown = [&](int32_t id) {
        auto go = hallTable.GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    };
    auto raise = [](int32_t event, std::vector<std::any> params) {
        GameEventManager::Instance().Dispatch(event,
                                              std::make_shared<InputEventParam>(std::move(params)));
    };
    auto info = [](int8_t state) {
        auto i = std::make_shared<msg::QX8_ClanFightBarbariansInfo>();
        i->set_State(state);
        i->set_InstanceId(66);
        return i;
    };
    auto& dict = ConstDict::Instance();
    const std::string countDown =
        dict.Get(View::kBarbarianPrefix) + Utils::GetTimeHHMMSS(2, true, 1, false);

    // A camp with its own count-down: the line is not the invasion's.
    auto attack = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
    attack->set_AttackInfo(info(1));
    attack->set_Countdown(5);
    raise(GameEventConst::BARBARIAN_INIT, {attack});
    EXPECT_EQ(line(), "");
    // No camp, a count-down: the invasion's, asking kind 100 once at its end.
    auto due = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
    due->set_Countdown(2);
    raise(GameEventConst::BARBARIAN_INIT, {due});
    EXPECT_EQ(line(), countDown);
    ::qx::testing::StepSeconds(3.5, scenetest::kFrame);
    EXPECT_EQ(line(), "");
    int asked100 = 0;
    for (const auto& [type, kind] : Sent()) asked100 += type == 222 ? 1 : 0;
    EXPECT_EQ(asked100, 1);
    // The revenge count-down event shows the same line.
    raise(GameEventConst::VISIBLE_BARARIAN_INVADE_TIME, {int32_t{2}});
    EXPECT_EQ(line(), countDown);
    // The camp comes while it counts: the barbarians have arrived, the line goes.
    raise(GameEventConst::BARBARIAN_INIT, {attack});
    EXPECT_EQ(line(), "");
    EXPECT_FALSE(panel1->RefData()
                     ->GetEngineElementSceneObject(MultipleCityComponent1::kBarbarian)
                     ->activeSelf());

    // A siege of the town hall: the defence text, the fight shown, the building blocked.
    auto siege = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
    siege->set_DefensiveInfo(info(2));
    siege->set_Dungeon_build_id(1);
    raise(GameEventConst::BARBARIAN_INIT, {siege});
    EXPECT_EQ(line(), dict.Get(View::kDefenceText));
    EXPECT_TRUE(shown(Item::kBarbarian));
    EXPECT_EQ(hall->state, Item::kBlocked);
    EXPECT_EQ(hall->bararianInstanceId, 66);

    struct Case {
        const char* what;
        int8_t state;
        int32_t buildingState;
        bool fight, destroyed, award;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"still fighting: only the bar", 2, Item::kBlocked, true, false, false,
         dict.Get(View::kDefenceText)},
        {"held: the award, the block lifted", 4, Item::kIdle, false, false, true, ""},
        {"destroyed: the broken look, still blocked", 3, Item::kBlocked, false, true, true, ""},
    };
    for (const auto& c : cases) {
        raise(GameEventConst::UPDATE_BARARIAN_PROGRESS_OUR, {int32_t{1}, info(c.state)});
        EXPECT_EQ(hall->state, c.buildingState) << c.what;
        EXPECT_EQ(shown(Item::kBarbarian), c.fight) << c.what;
        EXPECT_EQ(shown(Item::kDestroyed), c.destroyed) << c.what;
        EXPECT_EQ(shown(Item::kBarbarianAward), c.award) << c.what;
        EXPECT_EQ(line(), c.line) << c.what;
    }
    // Another building's events, or none, change nothing here.
    raise(GameEventConst::UPDATE_BARARIAN_PROGRESS_OUR, {int32_t{99}, info(4)});
    raise(GameEventConst::UPDATE_BARARIAN_PROGRESS_OUR, {});
    raise(GameEventConst::COLLECTED_DEFEND_BARBARIAN_AWARD, {int32_t{99}});
    EXPECT_TRUE(shown(Item::kBarbarianAward));
    raise(GameEventConst::COLLECTED_DEFEND_BARBARIAN_AWARD, {int32_t{1}});
    EXPECT_FALSE(shown(Item::kBarbarianAward));
    // A defence award waiting in the answer shows again.
    auto award = std::make_shared<msg::QX8_ClanFightBarbariansResponse>();
    award->set_DefensiveAward(true);
    award->set_Dungeon_build_id(1);
    raise(GameEventConst::BARBARIAN_INIT, {award});
    EXPECT_TRUE(shown(Item::kBarbarianAward));

    // A region change clears the line and stops its count-down.
    raise(GameEventConst::VISIBLE_BARARIAN_INVADE_TIME, {int32_t{2}});
    view->OnFunction(101);
    EXPECT_EQ(line(), "");
    Drain();
    ::qx::testing::StepSeconds(3.5, scenetest::kFrame);
    for (const auto& [type, kind] : Sent()) EXPECT_NE(type, 222) << "no count-down end";
}

}  // namespace
}  // namespace qx::features::city::test
