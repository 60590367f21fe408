#pragma once
// The battle field for role creation: a fight scene whose element table holds a marker per cell
// (each at its own spot), the built role table, and a role template loader that builds in code
// and delivers at once or when the test says, in the order it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/tests/FirstFight.h"
#include "battle/engine/tests/HeldLoader.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "network/tests/TableFiles.h"
#include "thrift/Protocol.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::battle::creationtest {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Role templates built in code; held ones wait for Deliver.
class HeldTemplates final : public battletest::HeldLoader {
  public:
    HeldTemplates() : HeldLoader(QXLResType::TemplateRole, &QXFRoleTemplates::Build) {}
};

using battletest::BuiltFirstFight;

inline QXFBattleRoles::Unit MakeUnit(int32_t instance, int32_t image, int32_t general,
                                     int8_t state = 1, int64_t hp = 1000) {
    auto u = std::make_shared<msg::FightFriendDataResponse>();
    u->set_Role_instance_id(instance);
    u->set_Image(image);
    u->set_General_id(general);
    u->set_State(state);
    u->set_Hp_long(hp);
    u->set_MaxHp_long(hp);
    return u;
}

class CreationTest : public ::testing::Test {
  protected:
    std::shared_ptr<nettest::TableFiles> tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    std::shared_ptr<HeldTemplates> templates = std::make_shared<HeldTemplates>();
    QXFightLoader& loader = QXFightLoader::Instance();
    QXFBattleRoles& roles = QXFBattleRoles::Instance();
    Ref<GameObject> scene;
    Ref<QXRefData> table;

    void SetUp() override {
        toolkittest::UseConstants(std::make_shared<com::tolvo::messages::ConstStringDict>("1"));
        QXLoader::Loader() = templates;
        QXFBattleRoster::Serve();
        MakeGrid();
    }

    // Markers for grids 0..9 (team 1's side) and 60..69 (team 2's): fight cells at (g, 0, 10g),
    // start cells away from them; the reinforcement entry at (50, 0, 50).
    void MakeGrid() {
        scene = GameObject::Create("FightScene");
        table = scene->AddComponent<QXRefData>();
        for (int g = 0; g < 70; g = g == 9 ? 60 : g + 1) {
            Marker(QXFBattlePosition::FightCellId(g), {static_cast<float>(g), 0, 10.0f * g});
            Marker(QXFBattlePosition::StartCellId(1, g), {static_cast<float>(g), 0, -100});
            Marker(QXFBattlePosition::StartCellId(2, g), {static_cast<float>(g), 0, 100});
        }
        Marker(QXFBattlePosition::kReinforcementEntry, {50, 0, 50});
        scene->AddComponent<QXFBattlePosition>();
    }
    void Marker(int id, Vector3 at) {
        auto m = GameObject::Create("m" + std::to_string(id));
        m->transform().SetParent(&scene->transform(), false);
        m->transform().set_localPosition(at);
        table->AddItem<Transform>(id, Ref<Transform>(&m->transform()));
    }
    static Vector3 CellOf(int id) {
        auto t = QXFBattlePosition::GetPosition(id);
        return t ? t->position() : Vector3{-1, -1, -1};
    }
    // Places the given units as roles at once (team by sign of the grid list).
    QXFBattleRoles::RoleRef Place(const QXFBattleRoles::Unit& unit, int8_t team, int32_t grid) {
        roles.CreateRole(unit, team, grid, nullptr);
        return roles.GetRole(unit->get_Role_instance_id());
    }
};

}  // namespace qx::battle::creationtest
