#include <algorithm>

#include "features/city/levelmap/MainLevelView.h"
#include "features/city/tests/CityFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX9_MapLevelAttachData.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"

namespace qx::features::city::test {
namespace {

using LevelItem = std::shared_ptr<msg::QX9_MapLevelItem>;
using Items = std::vector<LevelItem>;

LevelItem Level(int32_t id, int32_t templateId = 1, const std::string& cmd = "68005") {
    auto p = std::make_shared<msg::QX9_MapLevelItem>();
    p->set_Id(id);
    p->set_TemplateID(templateId);
    if (templateId != 0) p->set_GotoCmd(cmd);
    return p;
}

std::shared_ptr<msg::QX8_DungeonAllResponse> Node(std::shared_ptr<msg::QX9_MapLevelNode> node) {
    auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
    r->set_RespType(1);
    r->set_MaplevelNode(std::move(node));
    return r;
}

// Two pages, given out of order: 1001, 1002 on page 0 and 1003 on page 1.
std::shared_ptr<msg::QX8_DungeonAllResponse> FullMap(std::vector<int32_t> current) {
    auto node = std::make_shared<msg::QX9_MapLevelNode>();
    node->set_Map_id(5);
    auto bg0 = std::make_shared<msg::QX9_MapLevelBackground>();
    bg0->set_BgIndex(0);
    auto bg1 = std::make_shared<msg::QX9_MapLevelBackground>();
    bg1->set_BgIndex(1);
    using Pages = std::vector<
        std::pair<std::shared_ptr<msg::QX9_MapLevelBackground>, std::shared_ptr<Items>>>;
    node->set_Levels(std::make_shared<Pages>(
        Pages{{bg1, std::make_shared<Items>(Items{Level(1003)})},
              {bg0, std::make_shared<Items>(Items{Level(1001), Level(1002)})}}));
    node->set_CurrentLevelIds(std::make_shared<std::vector<int32_t>>(std::move(current)));
    return Node(node);
}

std::shared_ptr<msg::QX8_DungeonAllResponse> Update(
    Items updates, std::shared_ptr<msg::QX9_MapLevelAttachData> a = {}) {
    auto node = std::make_shared<msg::QX9_MapLevelNode>();
    node->set_UpdateItems(std::make_shared<Items>(std::move(updates)));
    if (a) node->set_AttachData(a);
    return Node(node);
}

class MainLevelViewTest : public CityFixture {
  protected:
    engine::Ref<MainLevelView> OpenMap() {
        loader->Add(MainLevelView::SceneId, uitest::ContentTemplate(MainLevelView::SceneId));
        engine::Ref<MainLevelView> got;
        Stack().LoadAsync(
            MainLevelView::SceneId,
            [&got](SceneMgr::Viewer v) {
                got = engine::Ref<MainLevelView>(dynamic_cast<MainLevelView*>(v.Get()));
                if (got) got->Init(5, "Pine Pass");
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        return got;
    }
};

TEST_F(MainLevelViewTest, TheFullMapPlacesEveryLevelAndFlagsTheCurrentOnes) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int16_t, int32_t>>{{158, MainLevelView::kLoadMap}}));
    view->SetQXThriftData(FullMap({1002}));
    EXPECT_EQ(view->Points().size(), 3u);
    EXPECT_EQ(view->Flagged(), std::vector<int32_t>{1002});
    EXPECT_EQ(view->DungeonId(), 5);
    EXPECT_FALSE(view->IsSweep());
}

TEST_F(MainLevelViewTest, UpdatesClearPointsMoveTheFlagAndNeverLoseACommand) {
    auto view = OpenMap();
    ASSERT_TRUE(view);
    view->SetQXThriftData(FullMap({1001}));
    struct Case {
        const char* what;
        Items updates;
        std::vector<int32_t> flagged;
        std::vector<int32_t> hidden;
    };
    // Each update with or without a cleared point ends with taps enabled and targets applied.
    const std::vector<Case> cases = {
        {"cleared and next", {Level(1001, 0), Level(1002)}, {1002}, {1001}},
        {"only a new target (nothing to play)", {Level(1003)}, {1002, 1003}, {1001}},
        {"again only a new target", {Level(1003)}, {1002, 1003}, {1001}},
    };
    for (const auto& c : cases) {
        view->SetQXThriftData(Update(c.updates));
        EXPECT_TRUE(view->TapsEnabled()) << c.what;
        auto flagged = view->Flagged();
        std::sort(flagged.begin(), flagged.end());
        EXPECT_EQ(flagged, c.flagged) << c.what;
        for (int32_t id : c.hidden)
            EXPECT_FALSE(view->Point(id)->gameObject().activeSelf()) << c.what;
        // Every shown point still carries its command.
        for (const auto& p : view->Points()) {
            if (!p->gameObject().activeSelf()) continue;
            EXPECT_EQ(p->QXThriftData()->get_GotoCmd().value_or(""), "68005") << c.what;
        }
    }
    // A new target's own command is the one it keeps once taps are back.
    view->SetQXThriftData(Update({Level(1003, 1, "68020")}));
    EXPECT_TRUE(view->TapsEnabled());
    EXPECT_EQ(view->Point(1003)->QXThriftData()->get_GotoCmd().value_or(""), "68020");
    // A tap on a level of command "-9999" takes its award; its ids go with it.
    view->Point(1002)->UpdateData(*Level(1002, 1, "-9999"));
    Drain();
    view->Point(1002)->OnFunction();
    auto sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), MainLevelView::kAward);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), 5);
    EXPECT_EQ(sent[0]->get_Dungeon_general_id(), 1002);
}

TEST_F(MainLevelViewTest, ABossTalkIsReadCheckedAndRaisesThePassEvent) {
    struct Case {
        std::string json;
        bool reads;
        int32_t icon;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"bossGeneralIcon": 77, "bossGeneralTalk": "Again!", "addVisitNum": 2})", true,
              77},
             {R"({"bossGeneralIcon": 77})", true, 77},
             {R"({"bossGeneralTalk": "no icon"})", false, 0},
             {R"({"bossGeneralIcon": "77"})", false, 0},
             {R"({"bossGeneralIcon": 99999999999})", false, 0},
             {"not json", false, 0},
             {"[1, 2]", false, 0},
             {"", false, 0}}) {
        auto talk = MainLevelView::ReadBossTalk(c.json);
        EXPECT_EQ(talk.has_value(), c.reads) << c.json;
        if (talk) {
            EXPECT_EQ(talk->icon, c.icon) << c.json;
        }
    }
    auto view = OpenMap();
    ASSERT_TRUE(view);
    view->SetQXThriftData(FullMap({1001}));
    int raised = 0;
    int32_t icon = 0;
    auto token = std::make_shared<int>(0);
    GameEventHandler h(std::weak_ptr<const void>(token), [&](const InputPtr& in) {
        ++raised;
        icon = in->GetParam<int32_t>(0);
        return OutPtr{};
    });
    GameEventManager::Instance().Register(GameEventConst::DUNGEON_PASS_EVENT, h);
    for (const char* json : {"{broken", R"({"bossGeneralIcon": 42, "bossGeneralTalk": "Hm."})"}) {
        auto attach = std::make_shared<msg::QX9_MapLevelAttachData>();
        attach->set_Type(MainLevelView::kBossTalk);
        attach->set_JsonData(std::string(json));
        view->SetQXThriftData(Update({Level(1001, 0)}, attach));
        EXPECT_TRUE(view->TapsEnabled()) << json;
    }
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(icon, 42);
    GameEventManager::Instance().UnRegister(GameEventConst::DUNGEON_PASS_EVENT, h);
}

}  // namespace
}  // namespace qx::features::city::test
