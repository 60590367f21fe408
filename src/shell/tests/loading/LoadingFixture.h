/*
 * SetUp registers the element types, tweens and services, writes small default tables, and then
 * instantiates the overlay, which the static helpers reach through UILoadLevel::Instance. Tests
 * change the tables and constants through helpers that replace a whole table or edit the shared
 * dict in place. The player and the dict stay reachable as members, so a test can alter what the
 * services read after SetUp has run.
 */
#pragma once
// The loading overlay's test bed: the real screen stack, the overlay's template from content,
// the loading table and constants as files and records, and an in-memory player mirror.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "framework/QXServices.h"
#include "network/ConnectMonitorManager.h"
#include "shell/ShellAreas.h"
#include "shell/login/LoadingServices.h"
#include "shell/login/LoadingViews.h"
#include "shell/login/UILoadLevel.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXLoadingData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "uirecords/LoadingItemList.h"

namespace qx::loadingtest {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using Style = UILoadLevel::LoadingStyle;

// One row of the loading table in short form. Rows leaves a field unset when it is zero or an
// empty string, so a row with an empty text can't be made this way.
struct RowSpec {
    int32_t id;
    int8_t type;
    std::string tip;
    int32_t image = 0;  // 0: unset
    std::string desc = {};
    int32_t halfImage = 0;
};

class LoadingFixture : public scenetest::SceneFixture {
  protected:
    std::shared_ptr<testing::FakePlayerState> player = std::make_shared<testing::FakePlayerState>();
    std::shared_ptr<msg::ConstStringDict> dict = std::make_shared<msg::ConstStringDict>("1");
    engine::Ref<engine::GameObject> overlayObject;

    // The order matters: types and services are registered and the tables written before the
    // template is parsed and instantiated, so the overlay finds them all when it starts.
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterElementTable();
        RegisterTweens();
        shell::loading::Register();
        QXServices::Instance().Regist<IUIPlayerState>(player);
        // The maps start empty but must exist, because SetConst and SetTexts insert into them
        // without a check.
        dict->set_I32Dicts(std::make_shared<OrderedMap<int32_t, int32_t>>());
        dict->set_StrLDicts(
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<std::string>>>>());
        scenetest::FixedVersions::Install(dict);
        ConstDict::Instance().data = dict;
        Rows({{1, 1, "first tip"}});
        Monitors({});
        auto parsed = engine::Template::Parse(uitest::ContentTemplate(104), "104");
        overlayObject = parsed->Instantiate(nullptr);
        // Instantiating the template is what makes the overlay available as the instance; without
        // it the static helpers below would have nothing to work on.
        ASSERT_TRUE(UILoadLevel::HasInstance());
        Frames(1);
    }

    // Replaces the whole table. If two specs share an id, the later one wins.
    void Rows(const std::vector<RowSpec>& specs) {
        auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::LoadingItem>>>();
        for (const auto& s : specs) {
            auto row = std::make_shared<msg::LoadingItem>(s.id, s.type);
            row->set_Priority(1);
            if (!s.tip.empty()) row->set_Tip(s.tip);
            if (s.image) row->set_Image(s.image);
            if (!s.desc.empty()) row->set_Desc(s.desc);
            if (s.halfImage) row->set_HalfImage(s.halfImage);
            items->insert_or_assign(s.id, row);
        }
        tables->Write("LoadingItemList", msg::LoadingItemList(items));
        // Drops the rows already loaded, so that the next read takes the table just written.
        LoadingDataManager::Instance().Unload();
    }
    void Monitors(const std::vector<std::shared_ptr<msg::ConnectMonitorItem>>& items) {
        tables->Write(
            "ConnectMonitorItemList",
            msg::ConnectMonitorItemList(
                std::make_shared<std::vector<std::shared_ptr<msg::ConnectMonitorItem>>>(items)));
        // As with the rows, the manager has to let go of its old items before it can see the new
        // ones.
        ConnectMonitorManager::Instance().Unload();
    }
    // Edits the map that ConstDict already shares, so the value counts from the next read without
    // installing the dict again.
    void SetConst(int32_t id, int32_t value) {
        auto map = dict->get_I32Dicts();
        map->insert_or_assign(id, value);
    }
    void SetTexts(int32_t id, std::vector<std::string> texts) {
        dict->get_StrLDicts()->insert_or_assign(
            id, std::make_shared<std::vector<std::string>>(std::move(texts)));
    }

    static engine::Ref<UILoadLevel> Overlay() { return UILoadLevel::Instance(); }
    static IQXRefData& Table() { return *Overlay()->RefData(); }
    static bool Shown(int32_t id) { return Ext::GetVisiable(Table(), id); }
    // The element ids of the views that are active.
    static std::vector<int32_t> ShownViews() {
        // Tries the ten ids from kViewBase upwards. A view counts only if its parents are active
        // too, so one that is switched on under a hidden layer is left out.
        std::vector<int32_t> ids;
        for (int32_t s = 0; s < 10; ++s) {
            auto v = Table().GetEngineElement<LoadingView>(UILoadLevel::kViewBase + s, false);
            if (v && v->gameObject().activeInHierarchy()) ids.push_back(UILoadLevel::kViewBase + s);
        }
        return ids;
    }
    // The request's number is 900 plus the id, so item 5 waits on 905, and items with different
    // ids never share a request. The list of responses is empty.
    static std::shared_ptr<msg::ConnectMonitorItem> Item(int32_t id, int32_t delay,
                                                         int32_t duration, bool lockCam) {
        auto request =
            std::make_shared<msg::ConnectMonitorProtocolItem>(static_cast<int16_t>(900 + id));
        auto responses =
            std::make_shared<std::vector<std::shared_ptr<msg::ConnectMonitorProtocolItem>>>();
        auto item = std::make_shared<msg::ConnectMonitorItem>(id, request, responses, int8_t{0});
        item->set_HandleDelay(delay);
        item->set_HandleDuration(duration);
        item->set_LockCam(lockCam);
        return item;
    }
    // Seconds of frames of 1/30 s.
    static void Seconds(double s) { testing::StepSeconds(s, scenetest::kFrame); }
};

}  // namespace qx::loadingtest
