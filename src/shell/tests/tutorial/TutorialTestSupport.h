#pragma once
// The tutorial's test bed: steps and new-tag rows written as real table files per test, a
// recording step controller, recording guide widgets and the tutorial input lock observed, all
// noting into one journal so the order of what happens is checked as a whole.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "data/tests/EmptyConstData.h"
#include "engine/Application.h"
#include "framework/QXServices.h"
#include "network/tests/TableFiles.h"
#include "shell/functions/NewTagMgr.h"
#include "shell/tutorial/GuideManager.h"
#include "tables/GuideConditionItem.h"
#include "tables/GuideItem.h"
#include "tables/GuideItemList.h"
#include "utility/QXCiphers.h"

namespace qx::shell::tutorialtest {

namespace msg = com::tolvo::messages;
using tutorial::GuideManager;
using tutorial::GuideRow;

using Journal = std::vector<std::string>;

// Never finishes a step by itself: the callbacks pile up in finishes, and the test decides when,
// or whether, to run one. The name prefixes each line, as in "ctrl active 5", so two controllers
// can share a journal.
class RecordingController final : public ISceneGuideController {
  public:
    explicit RecordingController(Journal& journal, std::string name = "ctrl")
        : journal_(journal), name_(std::move(name)) {}
    void activeGuide(const GuideItem& item, std::function<void()> onFinish) override {
        journal_.push_back(name_ + " active " + std::to_string(item.GuideId));
        finishes.push_back(std::move(onFinish));
        // Runs last, when the line is written and the callback stored, so a hook that re-enters
        // the manager adds its lines after this one.
        if (onActive) onActive(item);
    }
    void saveGuide(const GuideItem& item) override {
        journal_.push_back(name_ + " save " + std::to_string(item.GuideId));
    }
    void handleGuide(int32_t guideId) override {
        journal_.push_back(name_ + " handle " + std::to_string(guideId));
    }
    std::vector<std::function<void()>> finishes;
    std::function<void(const GuideItem&)> onActive;

  private:
    Journal& journal_;
    std::string name_;
};

inline std::string StateText(QXUITriggerState state) {
    return std::to_string(static_cast<int32_t>(state));
}

// Notes calls as lines such as "widget 7 tag 2 badge 30", where 7 is the function id, 2 the number
// passed and 30 the badge's templateId. Without a badge the line ends after the number.
class RecordingWidget final : public IGuide {
  public:
    RecordingWidget(Journal& journal, int32_t id) : journal_(journal), id_(id) {}
    int32_t GetFunctionId() override { return id_; }
    void SetState(QXUITriggerState state) override {
        journal_.push_back("widget " + std::to_string(id_) + " state " + StateText(state));
    }
    void SetGuideItem(const GuideItem*) override {}
    void OnActive() override { journal_.push_back("widget " + std::to_string(id_) + " effect"); }
    void OnTagNew(int32_t num, const std::optional<NewTagInfo>& info) override {
        journal_.push_back("widget " + std::to_string(id_) + " tag " + std::to_string(num) +
                           (info ? " badge " + std::to_string(info->templateId) : ""));
    }

  private:
    Journal& journal_;
    int32_t id_;
};

// An id with no entry in lists yields null, the case the manager treats as no list at all.
class ListConstData final : public data::test::EmptyConstData {
  public:
    std::map<int32_t, std::shared_ptr<I32List>> lists;
    std::shared_ptr<I32List> GetI32List(int32_t id) override {
        auto it = lists.find(id);
        return it == lists.end() ? nullptr : it->second;
    }
};

struct Cond {
    int8_t type;
    int32_t value;
    // Left empty, the row's AdvanceValue is not set at all, which differs from setting it to 0.
    std::optional<int8_t> advance;
};

// One step with its conditions filed under their types, as the table files them.
inline GuideRow Step(int32_t id, int32_t kind, std::initializer_list<Cond> conds = {},
                     std::optional<int8_t> op = std::nullopt) {
    auto step = std::make_shared<msg::GuideItem>(id, kind);
    if (op) step->set_GuideOpType(*op);
    // Without conditions the row gets no dictionary, and UpdateGuideCondition passes over such a
    // step; it can then start only by id or as another step's next one.
    if (conds.size() > 0) {
        auto dict =
            std::make_shared<OrderedMap<int8_t, std::shared_ptr<msg::GuideConditionItem>>>();
        for (const auto& c : conds) {
            auto cond = std::make_shared<msg::GuideConditionItem>(c.type, c.value);
            if (c.advance) cond->set_AdvanceValue(*c.advance);
            // The type is the key, so a second condition of the same type replaces the first.
            dict->insert_or_assign(c.type, cond);
        }
        step->set_ConditionDict(dict);
    }
    return step;
}

template <class F>
GuideRow With(GuideRow step, F&& edit) {
    // Edits the row in place and hands back the same pointer; no copy is made.
    edit(*step);
    return step;
}

class TutorialFixture : public ::testing::Test {
  protected:
    // Must stay above ctrl, which keeps a reference to it until the fixture is destroyed.
    Journal journal;
    std::shared_ptr<nettest::TableFiles> tables = nettest::InstallTableFiles();
    RecordingController ctrl{journal};
    std::vector<bool> lockSwitches;

    void SetUp() override {
        // One of the manager's gates: while this is false, each condition report returns false
        // before any step is looked at.
        QXGameInfo::IsConnectedToGameServer() = true;
        // The lambda captures this fixture, so TearDown has to take it out before the fixture goes
        // away.
        tutorial::GuideInputLock::SetSwitch([this](bool locked) {
            lockSwitches.push_back(locked);
            journal.push_back(locked ? "lock" : "unlock");
        });
    }
    void TearDown() override { tutorial::GuideInputLock::ResetSwitch(); }

    static GuideManager& Guide() { return GuideManager::Instance(); }
    static functions::NewTagMgr& Tags() { return functions::NewTagMgr::Instance(); }

    // Call this before reporting. It can be called again in one test to swap the table, since
    // registering the same controller twice has no further effect.
    void Steps(std::vector<GuideRow> steps, const std::string& file = "GuideItemList") {
        auto list = std::make_shared<std::vector<GuideRow>>(std::move(steps));
        tables->Write(file, msg::GuideItemList(list));
        // Files written after the table's first use are read again.
        Guide().Unload();
        Guide().RegistCtrl(&ctrl);
    }
    // The once and dryRun flags go straight through; with dryRun the result tells whether a step
    // would start, and none is started.
    bool Report(int8_t type, int32_t value, int8_t advance = 0, bool once = false,
                bool dryRun = false) {
        return Guide().UpdateGuideCondition(type, value, advance, 0, 0, once, dryRun);
    }
    // Empties the journal as it returns it, so the next check sees only what happened since.
    Journal Take() {
        Journal taken;
        taken.swap(journal);
        return taken;
    }
    // Also false when the table has no step with this id.
    bool Active(int32_t id) {
        auto step = Guide().GetGuideItem(id);
        return step && step->get_IsActived();
    }
    // A store-review build: the publisher's review version is the client's version.
    static void ReviewBuild() {
        engine::Application::SetVersion("9.9.9");
        auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(R"({"verifingVersion": "9.9.9"})",
                                                         QXGameInfo::EncryKey()));
        QXGameInfo::SetAppInfo(info);
    }
};

}  // namespace qx::shell::tutorialtest
