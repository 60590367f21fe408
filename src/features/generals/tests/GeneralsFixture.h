#pragma once
// The roster's screens and cards as the client runs them: the built content's templates, scene
// rows and constants, the real screen stack, the general mirror filled with records, the bag
// behind the soul counts, and the requests as they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/Loop.h"
#include "features/generals/GeneralsAreas.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "framework/QXLoader.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/tests/TableFiles.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "shell/RegisterShell.h"
#include "shell/tests/ContentScreenFixture.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx::features::generals::test {

using uitest::PressNamed;

namespace msg = com::tolvo::messages;

// Whether the built content carries UI image `id` as a bundle of its own.
inline bool ContentHoldsUiImage(int32_t id) {
    const auto abs = std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs";
    return std::filesystem::exists(
        abs / (std::to_string(QXLOp::GetResId(id, QXLResType::TextureUIImage)) + ".bytes"));
}

// A general as the server lists it: recruited (state 0) or not, visible or not.
struct GeneralShape {
    int32_t id;
    int32_t state = 0;
    int8_t soldiers = 1;
    int8_t clan = 0;
    int64_t fight = 100;
    int32_t visible = 1;
    int8_t type = 0;
};

inline std::shared_ptr<msg::UpdateGeneralAttributeResponse> Attr(int32_t general, int16_t id,
                                                                 int32_t value) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(general, id);
    a->set_Attribute_value(value);
    return a;
}

inline std::shared_ptr<msg::QX8_GeneralResponse> General(const GeneralShape& s) {
    auto g =
        std::make_shared<msg::QX8_GeneralResponse>(s.id * 10, s.id, "G" + std::to_string(s.id));
    g->set_Level(10);
    g->set_Star_lvl(1);
    g->set_State(s.state);
    g->set_Soldiers_type(s.soldiers);
    g->set_Clan(s.clan);
    g->set_General_fighting_capacity_long(s.fight);
    g->set_GeneralType(s.type);
    g->set_AttributeList(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
            std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>{
                Attr(s.id, 43, s.visible)}));
    return g;
}

class GeneralsFixture : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        scenetest::StartFeature(
            *this, {100030000, 100030001, 100030002, 100030003, 100030004, 100030005, 100030006,
                    100020000, 100020001, 160001, 160002, 16000201, 60017});
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        SceneFixture::TearDown();
    }

    static void Mirror(const std::vector<GeneralShape>& shapes) {
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (const auto& s : shapes) list->push_back(General(s));
        GeneralMgr::Instance().Init(list);
    }
    static void Push(int32_t general, int16_t attribute, int32_t value) {
        GeneralMgr::Instance().UpdateAttribute(Attr(general, attribute, value));
    }
    // `count` of the item in the bag, as the server's bag answer adds it.
    static void BagHolds(int32_t itemId, int32_t count) {
        msg::QX8_PlayerBagResponse added;
        added.set_BagResponse(
            std::make_shared<msg::QX8_BagResponse>(itemId, 77, itemId, 1, count, 0, 0, 0));
        auto decoded = feed::Decode(307, added);
        ASSERT_TRUE(decoded);
        PlayerBagMgr::Instance().Update(*decoded);
    }

    // The detail screen on a general of the mirror, with the mirror's generals to page through.
    engine::Ref<GeneralInfomationView> OpenDetailOn(int32_t generalId) {
        auto screen = OpenScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
        if (!screen) return screen;
        screen->Init(GeneralMgr::Instance().GetGenerals(),
                     GeneralMgr::Instance().GetGeneralResponse(generalId), true, 0);
        Frames(3);
        return screen;
    }
    // The page a tab of the detail screen shows once pressed.
    template <class Page>
    engine::Ref<Page> PressTab(GeneralInfomationView& screen, int32_t key) {
        screen.OnFunction(key);
        Frames(4);
        return screen.gameObject().GetComponentInChildren<Page>(true);
    }
};

}  // namespace qx::features::generals::test
