/*
 * Runs the character screen and its equipment page in tests, from a filled bag to the requests
 * that leave. SetUp registers the types and templates, starts the bag manager and feeds it a bag;
 * the opening helpers then step the engine until the screen or page is there. Server data goes in
 * through Answer, which encodes and decodes a record before the parser hands it out, and what the
 * client sends is taken from a shared list that SetUp empties at its end. TearDown closes the
 * screens before it destroys the bag manager.
 */
#pragma once
// The character screen and the equipment page as the client runs them: the built content's
// templates, scene rows, function rows and constants, the real screen stack, the bag manager
// started with the dev world's bag, answers going through the client's response path and the
// requests as they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "engine/Loop.h"
#include "features/gear/GearAreas.h"
#include "features/gear/character/CharacterView.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "features/gear/equipment/EquipView.h"
#include "features/gear/tests/GearTestSupport.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/tests/TableFiles.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiRequest.h"
#include "shell/RegisterShell.h"
#include "shell/tests/ContentScreenFixture.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/GearWorld.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace qx::features::gear::test {

namespace msg = com::tolvo::messages;

class GearScreenFixture : public shell::test::ContentScreenFixture {
  protected:
    static constexpr int32_t kTemplates[] = {CharacterView::SceneId,
                                             CharacterView::kTabTemplate,
                                             CharacterView::kModelTemplate,
                                             6802300,
                                             6802301,
                                             6802303,
                                             6802304,
                                             680230101,
                                             680230102,
                                             680230103,
                                             680230104,
                                             680230106,
                                             680230107,
                                             9999999,
                                             100010003,
                                             3001,
                                             300200};
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        feed::UseContentResponseTypes();
        // Called only so that the instance exists.
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        for (int32_t id : kTemplates) loader->Add(id, uitest::ContentTemplate(id));
        // The manager has to be running before the bag is answered, since it takes its rows from
        // that answer.
        EquipBagManager::Instance().Start();
        msg::QX8_WuQiAllResponse bag;
        devserver::ReadWorldFile("gear_bag.json", bag);
        Answer(bag);
        // Drops what starting up has sent, so a test sees only its own requests.
        Sent();
    }
    void TearDown() override {
        // The screens go first, and the frames let their removal finish while the bag manager
        // still exists.
        Stack().ClearAll();
        Frames();
        EquipBagManager::Instance().Destroy();
        SceneFixture::TearDown();
    }

    // Through the parser: the pages' handlers, then the rows (the bag manager).
    static void Answer(const thrift::Record& record, int16_t type = 325) {
        // The record goes through the wire format, so handlers get a newly decoded object and not
        // the caller's. A failed ASSERT leaves only this function; the calling test goes on.
        const auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u) << "type " << type << " did not decode";
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(2);
    }
    static msg::QX8_WuQiAllResponse WorldSlots() { return *devserver::GearWorld::SeedSlots(); }
    // Takes everything sent so far and keeps the equipment requests; requests of other kinds are
    // dropped and cannot be read afterwards.
    static std::vector<std::shared_ptr<msg::QX8_WuQiRequest>> EquipRequests() {
        std::vector<std::shared_ptr<msg::QX8_WuQiRequest>> out;
        for (const auto& rw : testsupport::Sent())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_WuQiRequest>(rw->request))
                out.push_back(r);
        return out;
    }
    static std::vector<int> Kinds(const std::vector<std::shared_ptr<msg::QX8_WuQiRequest>>& r) {
        std::vector<int> out;
        for (const auto& x : r) out.push_back(x->get_ReqType());
        return out;
    }
    static void Sent() { testsupport::Sent(); }

    // Returns an empty ref if the screen does not arrive within the step limit. It does not set
    // `screen`, so Page() finds nothing until OpenEquipment has run.
    engine::Ref<CharacterView> OpenCharacter() {
        engine::Ref<CharacterView> got;
        Stack().LoadAsync<CharacterView>(CharacterView::SceneId,
                                         [&got](engine::Ref<CharacterView> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(4);
        return got;
    }
    // The character screen with its equipment page shown and the slot list answered.
    engine::Ref<EquipView1> OpenEquipment() {
        screen = OpenCharacter();
        if (!screen) return {};
        for (auto& tab : screen->uINavigationItems)
            if (tab->Data && tab->Data->get_Id() == 1501) screen->ShowSubComponent(*tab);
        Frames(4);
        auto page = Page();
        // Answered only once the page exists, because its handlers are what receive the slots.
        if (page) Answer(WorldSlots());
        return page;
    }
    // Empty when there is no screen, when the page was not loaded yet or when its object is gone.
    engine::Ref<EquipView1> Page() {
        if (!screen) return {};
        auto it = screen->components.find(6802300);
        return it == screen->components.end() || !it->second
                   ? engine::Ref<EquipView1>{}
                   : it->second->GetComponent<EquipView1>();
    }
    // The text of the first active label whose widget the dump names `id`.
    static std::string TextOf(engine::GameObject& under, const std::string& id) {
        for (auto& w : under.GetComponentsInChildren<widgets::Widget>(false))
            if (w->elementId() == id)
                if (auto label = w->gameObject().GetComponentInChildren<widgets::Label>(false))
                    return label->text();
        return "<none>";
    }
    static engine::Ref<engine::GameObject> Find(engine::GameObject& under, const std::string& id) {
        for (auto& w : under.GetComponentsInChildren<widgets::Widget>(false))
            if (w->elementId() == id) return engine::Ref<engine::GameObject>(&w->gameObject());
        return {};
    }

    engine::Ref<CharacterView> screen;
};

}  // namespace qx::features::gear::test
