/*
 * Stages the army formation panels for tests and gives short ways to fill the state they read.
 * SetUp registers the parts and templates before a test body runs. A test then writes player,
 * general and formation records into the shared managers and calls Open, which goes through the
 * opener service and steps the engine until the panel appears. Because those managers are reached
 * through Instance(), data has to be in place before the panel that reads it opens.
 */
#pragma once
// The army screens as the client runs them: the built content's templates, scene rows and
// constants, the real screen stack, the general and player mirrors filled with records, the
// formation store, and the requests as they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/ComponentTypes.h"
#include "engine/Loop.h"
#include "features/army/ArmyAreas.h"
#include "features/army/formation/BattleArrayPanel.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/tests/TableFiles.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/RegisterShell.h"
#include "shell/tests/ContentScreenFixture.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx::features::army::test {

namespace msg = com::tolvo::messages;
using Page = OrderedMap<int32_t, int32_t>;

// A general as the server lists it.
struct GeneralShape {
    int32_t id;
    int8_t soldiers = 1;
    int64_t fight = 100;
    int32_t level = 10;
};

// The roster's card as the formation screens see it through QXGeneralCard: the generals feature
// serves the real one in the client; here a small card on the same pooled template draws the
// name into the template's name label and remembers the mode and the general it was given.
class TestGeneralCard final : public QXGeneralCard {
  public:
    static constexpr int32_t kNameLabel = 2;
    int32_t mode = 0;
    int32_t generalId = 0;
    int32_t binds = 0;

    void SetMode(int32_t m) override { mode = m; }
    void AddHiddenParts(const std::vector<int32_t>&) override {}
    void SetInvisiableConfig(const std::vector<int32_t>&) override {}
    void SetGeneralId(int32_t id, bool) override { generalId = id; }
    // A null general is a valid bind: it resets the id to 0, clears the name and still counts in
    // binds. With no RefData the name is skipped, but the id and the count are kept.
    void SetGeneral(std::shared_ptr<msg::QX8_GeneralResponse> g, bool) override {
        generalId = g ? g->get_General_id() : 0;
        ++binds;
        if (auto table = RefData())
            QXRefDataExtension::SetText(*table, kNameLabel,
                                        g ? g->get_Name().value_or(std::string()) : "");
    }
    void SetStarLevel(int32_t) override {}
    int32_t GeneralId() const override { return generalId; }
};

inline std::shared_ptr<msg::QX8_GeneralResponse> General(const GeneralShape& s) {
    // The first argument is ten times the id, so general 7 is built from 70, 7 and "G7", and a
    // mix-up of the two numbers shows in a test.
    auto g =
        std::make_shared<msg::QX8_GeneralResponse>(s.id * 10, s.id, "G" + std::to_string(s.id));
    g->set_Level(static_cast<int16_t>(s.level));
    g->set_Star_lvl(1);
    g->set_State(0);
    g->set_Soldiers_type(s.soldiers);
    g->set_General_fighting_capacity_long(s.fight);
    return g;
}

class ArmyFixture : public shell::test::ContentScreenFixture {
  protected:
    static constexpr int32_t QXGeneralCardTemplate = 100020000;
    using Panel = QX8BattleArrayPanel1;

    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        engine::ComponentTypes::RegisterOnce<TestGeneralCard>("QXGeneralIconItem");
        loader->Add(QXGeneralCardTemplate, uitest::ContentTemplate(QXGeneralCardTemplate));
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        for (int32_t id : {68005, 68997, 69095}) loader->Add(id, uitest::ContentTemplate(id));
        // Screen id 60914 is served with the template of 68005, so both ids load the same layout.
        loader->Add(60914, uitest::ContentTemplate(68005));
        // Defaults for every test: level 60, six generals at most, power 1000. A test calls Player
        // again for other values.
        Player(60, 6);
    }
    void TearDown() override {
        // The screens close first and the frames let that play out, so requests sent while closing
        // are dropped as well.
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        SceneFixture::TearDown();
    }

    static void Player(int32_t level, int32_t maxCount, int64_t power = 1000) {
        for (auto [id, value] : {std::pair<int32_t, int64_t>{Panel::PlayerLevel, level},
                                 {Panel::MaxEmbattleCount, maxCount},
                                 {Panel::PlayerPower, power}}) {
            auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
            // Power goes in the 64-bit field, level and count in the 32-bit one. The pairs hold
            // int64_t only so that one loop can carry all three.
            if (id == Panel::PlayerPower)
                r->set_Attribute_value_long(value);
            else
                r->set_Attribute_value(static_cast<int32_t>(value));
            PlayerMgr::Instance().Update(id, r, true);
        }
    }
    static void Mirror(const std::vector<GeneralShape>& shapes) {
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (const auto& s : shapes) list->push_back(General(s));
        GeneralMgr::Instance().Init(list);
    }
    // The stored formation of a type: site -> general.
    static void Saved(int32_t type, const Page& sites) {
        auto r = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
        r->set_Embattle_type(type);
        // The page is copied, so later changes to the caller's map do not reach the stored record.
        r->set_General_site(std::make_shared<Page>(sites));
        EmbattleMgr::Instance().Update(type, r, false);
    }

    // Returns an empty Ref when no opener is registered or the panel does not appear within 30
    // steps, so callers must check it before use.
    engine::Ref<Panel> Open(FormationPanelSetup setup, int frames = 30) {
        auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
        EXPECT_TRUE(opener);
        if (!opener) return {};
        // Read before the move below, which may leave setup without its values.
        const int32_t screen = setup.screenId;
        opener->Open(std::move(setup));
        engine::Ref<Panel> got;
        ::qx::testing::StepUntil(
            [&] {
                got = SceneMgr::Instance().Get<Panel>(screen);
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        // Extra frames after the panel is found; pass a smaller count to look at it earlier.
        Frames(frames);
        return got;
    }
};

}  // namespace qx::features::army::test
