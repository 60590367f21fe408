#pragma once
// The campaign screens as the client runs them: the built content's templates, tables and
// constants, the real screen stack, the player's attributes and generals, and the requests as
// they leave.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/ComponentTypes.h"
#include "features/campaign/CampaignAreas.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_DungeonResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/ContentScreenFixture.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/ScreenLayout.h"

namespace qx::features::campaign::test {

using uitest::PressNamed;

namespace msg = com::tolvo::messages;

// A request as it left: its type and, for a dungeon request, its kind, region, stage and the
// general or count it carries, and the dungeon general it names.
struct Sent {
    int16_t type = 0;
    int32_t kind = -1, region = 0, map = 0, general = 0, num = 0, dungeonGeneral = 0;
    bool operator==(const Sent&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.type << " kind " << s.kind << " region " << s.region << " map " << s.map
             << " general " << s.general << " num " << s.num << " dungeon general "
             << s.dungeonGeneral << "}";
}

// The roster's half-length card as the campaign's cards see it: the generals feature serves the
// real one in the client; this one remembers what it was told.
class TestHalfImageCard final : public QXGeneralCard {
  public:
    int32_t mode = 0, generalId = 0;
    void SetMode(int32_t m) override { mode = m; }
    void AddHiddenParts(const std::vector<int32_t>&) override {}
    void SetInvisiableConfig(const std::vector<int32_t>&) override {}
    void SetGeneralId(int32_t id, bool) override { generalId = id; }
    void SetGeneral(std::shared_ptr<msg::QX8_GeneralResponse> g, bool) override {
        generalId = g ? g->get_General_id() : 0;
        record = g;
    }
    std::shared_ptr<msg::QX8_GeneralResponse> record;
    void SetStarLevel(int32_t) override {}
    void ShowRecord(std::shared_ptr<msg::QX8_GeneralResponse> g) override {
        ++shows;
        record = g;
    }
    int32_t shows = 0;
    int32_t GeneralId() const override { return generalId; }
};

class CampaignFixture : public shell::test::ContentScreenFixture {
  protected:
    // The half-length card template `id` holds the recording card, with the real card's
    // profession sprite (element 5), fragment bar (40) and weapon slots (50).
    void UseTestHalfImageCard(int32_t id) {
        engine::ComponentTypes::RegisterOnce<TestHalfImageCard>("TestHalfImageCard");
        loader->Add(id, R"({"name": "HalfImageCard", "components": [
            {"type": "Widget", "fields": {}},
            {"type": "QXRefData", "fields": {"elements": [
              {"id": 5, "elementType": 200, "uObj": {"$ref": "@5"}},
              {"id": 40, "elementType": 200, "uObj": {"$ref": "@40"}},
              {"id": 50, "elementType": 200, "uObj": {"$ref": "@50"}}]}},
            {"type": "TestHalfImageCard", "fields": {}}], "children": [
            {"name": "Profession", "id": "@5", "components": [{"type": "Sprite"}]},
            {"name": "Fragments", "id": "@40", "components": []},
            {"name": "Weapons", "id": "@50", "components": []}]})");
    }
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        scenetest::StartFeature(*this, {68020, 68007, 6800702, 68008, 68038});
        QXUserInfo::GameUserId() = 90001;
    }
    void TearDown() override { scenetest::StopFeature(*this); }

    static void Attribute(int16_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r, true);
    }
    static void MapAttribute(int16_t id, const std::map<int32_t, int32_t>& values) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        auto m = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (const auto& [k, v] : values) (*m)[k] = v;
        r->set_Attribute_map(m);
        PlayerMgr::Instance().Update(id, r, true);
    }
    struct GeneralShape {
        int32_t id;
        const char* name;
        int32_t potential;
        int32_t state = 0;
        int32_t prefect = 0;  // the region it governs
    };
    static void Generals(const std::vector<GeneralShape>& shapes) {
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (const auto& s : shapes) {
            auto g = std::make_shared<msg::QX8_GeneralResponse>(s.id + 6000, s.id, s.name);
            g->set_State(s.state);
            g->set_Potential(s.potential);
            auto prefect = std::make_shared<msg::UpdateGeneralAttributeResponse>(s.id, 36);
            prefect->set_Attribute_value(s.prefect);
            g->set_AttributeList(
                std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
                    std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>{prefect}));
            list->push_back(g);
        }
        GeneralMgr::Instance().Init(list);
    }

    template <class View>
    engine::Ref<View> Open(int32_t id, std::function<void(View&)> then = nullptr) {
        engine::Ref<View> got;
        Stack().LoadAsync(
            id,
            [&got, then](SceneMgr::Viewer viewer) {
                got = engine::Ref<View>(dynamic_cast<View*>(viewer.Get()));
                if (got && then) then(*got);
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        return got;
    }
    // The answer as the client takes it: the screens bound to its type, then its row.
    static void Route(int16_t type, const thrift::Record& record) {
        auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests()) {
            Sent s;
            s.type = rw->requestType;
            if (auto d = std::dynamic_pointer_cast<msg::QX8_DungeonRequest>(rw->request)) {
                s.kind = d->get_ReqType();
                s.region = d->get_Dungeon_id();
                s.map = d->get_Dungeon_map_id();
                s.general = d->get_General_id();
                s.num = d->get_Num();
                s.dungeonGeneral = d->get_Dungeon_general_id();
            }
            out.push_back(s);
        }
        return out;
    }

    // What a player reads just left of a shown text on its line (its caption), clear of it; empty
    // when nothing stands there.
    static std::string CaptionBefore(engine::GameObject& root, const widgets::Label& text) {
        const auto parts = layouttest::ShownParts(root);
        const layouttest::Part* number = nullptr;
        for (const auto& p : parts)
            if (p.label && p.go == &text.gameObject()) number = &p;
        if (!number) return {};
        const float line = (number->box.y0 + number->box.y1) / 2;
        const layouttest::Part* best = nullptr;
        for (const auto& p : parts) {
            if (!p.label || &p == number || p.box.x1 > number->box.x0 + 0.5f) continue;
            if (std::abs((p.box.y0 + p.box.y1) / 2 - line) > 4) continue;
            if (!best || p.box.x1 > best->box.x1) best = &p;
        }
        return best && number->box.x0 - best->box.x1 < 40
                   ? best->go->GetComponent<widgets::Label>()->processedText()
                   : std::string();
    }
};

}  // namespace qx::features::campaign::test
