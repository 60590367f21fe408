/*
 * Sets up the QQ screens for tests and gives them helpers to open a screen, feed it answers, touch
 * it and read it back. SetUp installs the tables and puts the templates into the loader, so that
 * OpenScreen can build a real screen; Feed then delivers records to it, and Click and Hover act on
 * objects by the names that Name hands out. Much of the state sits in process-wide singletons,
 * such as the request queue and the template manager, so SetUp clears what an earlier test may
 * have left.
 */
#pragma once
// The QQ screens as the client opens them: their rows, response types and texts from the built
// content, their templates from content/, the real screen stack, responses as decoded frames
// through the response parser, requests taken as they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/IThriftDataLoad.h"
#include "data/IVersionManager.h"
#include "dispatch/ResponseParser.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/Wrappers.h"
#include "network/tests/TableFiles.h"
#include "protocol/HoverResource.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "shell/ShellAreas.h"
#include "shell/qq/HoverTips.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::shell::qqtest {

namespace msg = com::tolvo::messages;
using engine::Ref;
using qq::HoverResourcePtr;

// Stands for the battle presentation's flight animation on a role model.
class PlaneAni final : public engine::Behaviour {};

// Every request that left, in order.
inline std::vector<RequestWrapperPtr> Sent() {
    // Taking the requests empties the queue, so a second call returns only what was sent since the
    // first.
    std::vector<RequestWrapperPtr> out;
    while (auto rw = NetMgr::Instance().TakeRequest()) out.push_back(rw);
    return out;
}

// A role model and a bone-animation figure the loader serves.
inline constexpr int32_t kRoleModel = 3101;
inline constexpr int32_t kOtherRoleModel = 3102;
inline constexpr int32_t kFigure = 4201;

// All awards describe the same item, 9001; only the count and the description differ between them.
inline std::shared_ptr<msg::QX8_ResourceResponse> Resource(int32_t num, const std::string& desc) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(1);
    r->set_Num(num);
    r->set_Resource(std::string("Award"));
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_ItemId(9001);
    detail->set_GoodsName(std::string("Sword"));
    detail->set_Type(1);
    detail->set_IconID(9001);
    detail->set_Description(desc);
    r->set_ItemDetail(detail);
    return r;
}

inline HoverResourcePtr Award(int32_t kind, int32_t num = 5, const std::string& desc = "A sword",
                              int32_t image = 0, const std::string& rowDesc = "") {
    // An image of 0 and an empty row description leave their fields unset instead of sending a
    // zero or an empty text. Award(1, 5, "One", 3101) sets the image, while Award(2, 0) still
    // sends its count of 0.
    auto h = std::make_shared<msg::HoverResource>();
    h->set_HoverType(kind);
    h->set_Resource(Resource(num, desc));
    if (image) h->set_Image(image);
    if (!rowDesc.empty()) h->set_Desc(rowDesc);
    return h;
}

class QQFixture : public scenetest::SceneFixture {
  protected:
    void SetUp() override {
        // The base comes first because it provides the loader that is filled below.
        SceneFixture::SetUp();
        RegisterUIComponents();
        qq::Register();
        // The model templates name this component as text, so it must be registered under that
        // same name before a model is built.
        engine::ComponentTypes::Register<PlaneAni>("PlaneAni");
        tables = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                            "thrift");
        SceneTemplateManager::Instance().Unload();
        auto versions = std::make_shared<nettest::TableVersions>(tables);
        // The provider captures the shared pointer by value, which keeps the versions alive after
        // SetUp returns.
        IVersionManager::SetProvider([versions] { return versions; });
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        RegistGotoServices();
        for (int32_t id : {67014, 6701402, 6701403, 6701404, 6701405, 67015, 67016,
                           static_cast<int32_t>(ItemData6::TemplateId), 60042, 69000})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(kRoleModel, Model("Role", true));
        loader->Add(kOtherRoleModel, Model("Role2", true));
        loader->Add(kFigure, Model("Figure", false));
        // Drops requests queued before the test body, so that Sent reports only the test's own.
        while (NetMgr::Instance().TakeRequest()) {
        }
    }
    void TearDown() override {
        // Screens are closed and given a frame to go away while the base fixture is still in
        // place.
        Stack().ClearAll();
        Frames();
        SceneFixture::TearDown();
    }

    // Builds a template with nothing but a name and, for flight, the animation: Model("Role",
    // true) gives {"name": "Role", "components": [{"type": "PlaneAni"}]}, and Model("Figure",
    // false) gives {"name": "Figure"}. The name goes in unescaped, so it must not contain quotes.
    static std::string Model(const std::string& name, bool flight) {
        std::string comps = flight ? R"(, "components": [{"type": "PlaneAni"}])" : "";
        return R"({"name": ")" + name + "\"" + comps + "}";
    }

    template <class T>
    Ref<T> OpenScreen(int32_t id) {
        // Filled by the load callback. It is still empty on return if the screen has not arrived
        // within the step limit, so callers assert on it.
        Ref<T> got;
        Stack().LoadAsync<T>(id, [&got](Ref<T> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        return got;
    }

    // A response of the type as the server frames it, through the parser's drain.
    template <class T>
    void Feed(int16_t type, const T& record) {
        auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u) << log->All();
        dispatch::ResponseParser::Instance().tryParse(decoded.front());
        Frames(3);
    }

    // A real touch needs a name it can find: the object gets one of its own.
    static std::string Name(const Ref<engine::GameObject>& go) {
        // The counter runs on across tests, so names are not reused: "under-test-1", then
        // "under-test-2".
        static int n = 0;
        const std::string name = "under-test-" + std::to_string(++n);
        go->set_name(name);
        return name;
    }
    static std::string Name(engine::Transform& t) {
        return Name(Ref<engine::GameObject>(&t.gameObject()));
    }
    static void Click(const std::string& target) {
        auto r = widgets::SimulatedInput::Click(target);
        // An object that covers the target fails the check too, and the message names it.
        EXPECT_TRUE(r && r.blockedBy.empty()) << target << ": " << r.blockedBy;
        Frames(2);
    }
    static void Hover(const std::string& target, bool over) {
        auto r = widgets::SimulatedInput::Hover(target, over);
        EXPECT_TRUE(r && r.blockedBy.empty()) << target << ": " << r.blockedBy;
        Frames(2);
    }

    // Counts as shown only if its parents are active as well; a missing element reads as hidden.
    static bool Shown(IQXRefData& table, int id) {
        auto go = table.GetEngineElementSceneObject(id);
        return go && go->activeInHierarchy();
    }
    // The marker text keeps a missing label apart from one that is empty.
    static std::string Text(IQXRefData& table, int id) {
        auto label = table.GetEngineElement<widgets::Label>(id);
        return label ? label->text() : "<no label>";
    }

    // As a member, it is in place before SetUp runs and lasts until after TearDown.
    testing::StateFakes state_;
};

}  // namespace qx::shell::qqtest
