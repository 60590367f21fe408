/*
 * Drives the heir screens from test to client and back: Store fills the general store from small
 * shapes, Open loads a screen and steps frames until the stack has it, Answer routes a server
 * record in, and ChildrenRequests reads back what left. Skill and Child turn those shapes into
 * protocol records with names and icons derived from the ids, so a test states only the values it
 * cares about. The recording card works only if the template text added in SetUp and the component
 * name registered in RegisterFeature agree.
 */
#pragma once
// The heir screens as the client runs them: the built content's templates, tables and constants,
// the real screen stack, the general store holding the children, answers taken through the
// response table, and the requests as they leave. The children's portrait card is a recording
// card on template 100030004 (the roster's cards are another feature's).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "features/heirs/HeirsAreas.h"
#include "features/heirs/children/ChildrenManger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ChildrenRequest.h"
#include "protocol/QX8_FamilyRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/HintLog.h"
#include "uirecords/UIHintItem.h"

namespace qx::features::heirs::test {

namespace msg = com::tolvo::messages;

using uitest::HintLog;

// A portrait card that records what it was bound to and lets a test raise an attribute change.
class RecordingChildCard final : public QXGeneralCard {
  public:
    // Stays set after UnRegister, so a test can still see which child the card last showed.
    std::shared_ptr<msg::QX8_GeneralResponse> bound;
    bool listening = false;
    int unregistered = 0;
    AttributeChange onChange;

    void SetMode(int32_t) override {}
    void AddHiddenParts(const std::vector<int32_t>&) override {}
    void SetInvisiableConfig(const std::vector<int32_t>&) override {}
    void SetGeneralId(int32_t, bool) override {}
    void SetGeneral(std::shared_ptr<msg::QX8_GeneralResponse> g, bool listen) override {
        bound = std::move(g);
        listening = listen;
    }
    void SetStarLevel(int32_t) override {}
    void UnRegister() override {
        // Counted rather than flagged, so a test can tell one release from two. The callback is
        // dropped as well, so a test raising a change must check onChange first.
        ++unregistered;
        onChange = nullptr;
    }
    void SetOnAttributeChange(AttributeChange c) override { onChange = std::move(c); }
    // 0 stands for a card that was never bound or was bound to null.
    int32_t GeneralId() const override { return bound ? bound->get_General_id() : 0; }
};

// The second component's type must match the name given to RegisterOnce in RegisterFeature, letter
// for letter.
inline constexpr const char* kRecordingCardTemplate =
    R"({"name": "ChildCard", "components": [{"type": "Widget", "fields": {}},
        {"type": "RecordingChildCard", "fields": {}}]})";

// An id of 0 makes a skill record without name, description or master. The required level of 10 is
// above the level 5 that Child gives, so a default skill asks for more than the child has.
struct SkillShape {
    int32_t skillId = 0;
    bool active = false;
    int8_t type = 1;
    int32_t requiredLevel = 10;
    int32_t master = 0;
};

struct ChildShape {
    int32_t id;
    int64_t power;
    std::string name = {};
    // One active skill of type 0, unless the test passes its own list; an explicit empty list
    // gives a child with no skills.
    std::vector<SkillShape> skills = {{901, true, 0}};
};

inline std::shared_ptr<msg::QX8_GeneralSkillResponse> Skill(const SkillShape& s) {
    auto k = std::make_shared<msg::QX8_GeneralSkillResponse>();
    k->set_Skill_id(s.skillId);
    k->set_IsActivation(s.active);
    k->set_Skill_type(s.type);
    k->set_RequiredLevel(s.requiredLevel);
    // The icon follows from the id's last three digits: 901 gives 7901 and 10011 gives 7011. Ids a
    // multiple of 1000 apart share an icon, so pick others where a test tells skills apart by
    // picture.
    k->set_Skill_icon(s.skillId ? 7000 + s.skillId % 1000 : 0);
    if (s.skillId) {
        k->set_Skill_name("Skill " + std::to_string(s.skillId));
        k->set_Desc("Does " + std::to_string(s.skillId));
        k->set_General_id(s.master);
    }
    return k;
}

// Child 8101 gets 81010 as the first constructor argument and, with no name given, "Heir 8101".
// The two numbers differ, so a screen that mixes them up shows in a test.
inline std::shared_ptr<msg::QX8_GeneralResponse> Child(const ChildShape& s) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>(
        s.id * 10, s.id, s.name.empty() ? "Heir " + std::to_string(s.id) : s.name);
    g->set_Level(5);
    g->set_Clan(1);
    g->set_Category_id(2);
    g->set_GeneralType(kChildType);
    g->set_State(0);
    g->set_General_fighting_capacity_long(s.power);
    auto skills = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>();
    for (const auto& k : s.skills) skills->push_back(Skill(k));
    g->set_ListResponse(skills);
    return g;
}

// A request of type 232 as it left.
struct ChildrenSent {
    int8_t kind;
    int32_t child;
    int32_t general = 0;
    bool operator==(const ChildrenSent&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const ChildrenSent& s) {
    // The kind is widened to int because a stream prints an int8_t as a character.
    return o << "{232 kind " << int(s.kind) << " child " << s.child << " general " << s.general
             << "}";
}

class HeirsFixture : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        loader->Add(100030004, kRecordingCardTemplate);
        // Drops what was queued during set-up, so that ChildrenRequests starts from the test's own
        // actions.
        feed::DropRequests();
    }
    void RegisterFeature() override {
        RegisterAll();
        engine::ComponentTypes::RegisterOnce<RecordingChildCard>("RecordingChildCard");
    }
    std::vector<int32_t> Templates() const override {
        // The recording card's template is not listed here, since SetUp adds it from text.
        return {60911, 6091101, 97301, 6091202, 1000003, 97311, 97312, 6091301, 6091303, 6091304};
    }

    static void Store(const std::vector<ChildShape>& shapes) {
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (const auto& s : shapes) list->push_back(Child(s));
        GeneralMgr::Instance().Init(list);
    }
    // An answer as the server sends it, through the client's decoding and handler table.
    static void Answer(int16_t type, const thrift::Record& record) { Route(type, record, 3); }
    template <class View>
    engine::Ref<View> Opened(int32_t id, int frames = 3) {
        engine::Ref<View> got;
        ::qx::testing::StepUntil(
            [&] {
                // Assigned on each poll, so the reference is still empty if the screen never
                // appears. Nothing here fails in that case; the caller has to check the result
                // before using it.
                got = Stack().Get<View>(id);
                return static_cast<bool>(got);
            },
            40, scenetest::kFrame);
        // Extra frames after the screen is first found, for work it spreads over its first
        // updates.
        Frames(frames);
        return got;
    }
    template <class View>
    engine::Ref<View> Open(int32_t id) {
        // The callback is left empty because Opened finds the screen by polling the stack.
        Stack().LoadAsync(id, SceneMgr::OnLoadedFn{}, false, false);
        return Opened<View>(id);
    }
    template <class T>
    static engine::Ref<T> Find(engine::Component& under) {
        return under.gameObject().GetComponentInChildren<T>(true);
    }
    // Requests of other types fail the cast and are passed over, so an empty result does not mean
    // that nothing was sent.
    static std::vector<ChildrenSent> ChildrenRequests() {
        std::vector<ChildrenSent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ChildrenRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Children_id(), r->get_General_id()});
        return out;
    }
    static std::string Text(IQXRefData& t, int32_t id) {
        return QXRefDataExtension::GetText(t, id);
    }
    static bool Shown(IQXRefData& t, int32_t id) { return QXRefDataExtension::GetVisiable(t, id); }
};

}  // namespace qx::features::heirs::test
