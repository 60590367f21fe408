// Arbitrary fight records fed to the fight loader part by part, as the server's response 231 and as
// downloaded gzip logs: each part merged into the held script, the cursor stepped to the end (with
// queued skills and pauses on the way), then the fight replayed and stepped again, the camera
// presets (whose texts may come from the input too) and the team centre read. Headless: fakes
// stand in for the presentation's controller, view and skill button and for the role roster.
// Then the first part that decodes is replayed headless through the response route, the real
// battle field controller and reporting roles on the replay tests' stage, bounded in simulated
// time: it must end (in its result or the replay's watchdog) without a crash or a leak.
//
// Input: a header byte (1 + h % 4 parts; bit 4 queues a skill before each walk), then per part a
// kind byte (k % 3: 0 a plain record, 1 a gzip log, 2 a camera preset text; bit 4 asks for the
// latest actions after the walk, which pauses), a 16-bit little-endian length and that many bytes
// (fewer at the end of the input).
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/StaticReset.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/camera/CameraMath.h"
#include "battle/presentation/replay/QXFReplay.h"
#include "battle/presentation/tests/replay/ReplayFixture.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "network/NetMgr.h"
#include "protocol/battle/FightLog.h"
#include "tables/ConstStringDict.h"
#include "thrift/Protocol.h"

namespace msg = com::tolvo::messages;
using qx::battle::FightScript;
using qx::battle::QXFightLoader;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class Controller final : public engine::Behaviour, public qx::battle::IQXFBattleFieldController {
  public:
    void CallNextAction(bool) override {}
    void CallFightResult(bool, bool) override {}
};

class View final : public engine::Behaviour, public qx::battle::IQXFightView {
  public:
    void SetFightScript(FightScript) override {}
    void HideWaitTip() override {}
    void SetLogVisiable(bool) override {}
    void AutoUseSkill() override {}
    void Complement() override {}
};

class SkillButton final : public engine::Behaviour, public qx::battle::IQXFSkillUI {
  public:
    std::shared_ptr<msg::SkillData> data = std::make_shared<msg::SkillData>();
    std::shared_ptr<msg::SkillData> BoundSkillData() override { return data; }
    void UseSkill() override {}
};

// The units of the held script as roles; hit points read as float bits give NaN and infinite
// positions too.
struct Roster final : qx::battle::IQXFightRoleRoster {
    void RemoveAllRoles() override {}
    std::vector<qx::battle::QXFRoleSummary> RoleSummaries() override {
        std::vector<qx::battle::QXFRoleSummary> out;
        const auto& script = QXFightLoader::Instance().Response();
        if (!script) return out;
        int32_t team = 1;
        for (const auto* side : {&script->get_AttackerFriend(), &script->get_TargetFriend()}) {
            if (*side) {
                for (const auto& [grid, unit] : **side) {
                    if (!unit) continue;
                    qx::battle::QXFRoleSummary role;
                    role.teamId = team;
                    role.alive = unit->get_Hp() != 0;
                    role.general = unit->get_Category() != 0;
                    role.position = engine::Vector3(std::bit_cast<float>(unit->get_Hp()),
                                                    static_cast<float>(grid),
                                                    std::bit_cast<float>(unit->get_MaxHp()));
                    out.push_back(role);
                }
            }
            ++team;
        }
        return out;
    }
};

struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

// The camera preset texts: one list per fight kind, with a repeated last digit, a text that is no
// JSON and the slots the input may fill.
constexpr int32_t kInputTextIds[] = {503, 606};

void UseConstants(const std::vector<std::string>& inputTexts) {
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto texts = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    texts->insert_or_assign(501, R"({"EnablePosition": true, "Radius": 12000, "ZoomValue": 3000})");
    texts->insert_or_assign(502, "not json");
    texts->insert_or_assign(511, R"({"ZoomValue": 1})");
    texts->insert_or_assign(601, R"({"EnableZoom": true, "ZoomValue": -2147483648})");
    for (size_t i = 0; i < inputTexts.size() && i < std::size(kInputTextIds); ++i)
        texts->insert_or_assign(kInputTextIds[i], inputTexts[i]);
    dict->set_StrDicts(texts);
    auto lists = std::make_shared<qx::OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
    lists->insert_or_assign(
        QXFightLoader::kCameraPresetTexts,
        std::make_shared<std::vector<int32_t>>(std::vector{501, 502, 503, 511}));
    lists->insert_or_assign(QXFightLoader::kChildCameraPresetTexts,
                            std::make_shared<std::vector<int32_t>>(std::vector{601, 606}));
    lists->insert_or_assign(QXFightLoader::kSpeedFactors,
                            std::make_shared<std::vector<int32_t>>(std::vector{1000, 1500}));
    dict->set_I32LDicts(lists);
    auto ints = std::make_shared<qx::OrderedMap<int32_t, int32_t>>();
    ints->insert_or_assign(QXFightLoader::kTeamCenterXOffset, 1500);
    ints->insert_or_assign(QXFightLoader::kTeamCenterZOffset, -1500);
    dict->set_I32Dicts(ints);
    qx::ConstDict::Instance().data = std::move(dict);
}

struct Part {
    int kind = 0;
    bool askLatest = false;
    std::string_view bytes;
};

std::vector<Part> Split(const uint8_t* data, size_t size, bool& queueSkill) {
    std::vector<Part> parts;
    if (size == 0) return parts;
    const size_t count = 1 + data[0] % 4;
    queueSkill = (data[0] & 0x10) != 0;
    size_t at = 1;
    while (parts.size() < count && at + 3 <= size) {
        Part p;
        p.kind = data[at] % 3;
        p.askLatest = (data[at] & 0x10) != 0;
        size_t n = data[at + 1] | (size_t{data[at + 2]} << 8);
        at += 3;
        if (n > size - at) n = size - at;
        p.bytes = std::string_view(reinterpret_cast<const char*>(data + at), n);
        at += n;
        parts.push_back(p);
    }
    return parts;
}

FightScript Decode(const Part& p) {
    if (p.kind == 1) return qx::protocol::DecodeFightLog(p.bytes);
    auto record = std::make_shared<msg::RpgFightResponse>();
    try {
        qx::thrift::Deserialize(*record, p.bytes.data(), p.bytes.size());
    } catch (const std::exception&) {
        return nullptr;
    }
    return record;
}

size_t ListSize(const FightScript& s) {
    return s && s->get_FightActionList() ? s->get_FightActionList()->size() : 0;
}

// Steps the cursor as the controller would, until it stops; it never visits an action twice.
void Walk(QXFightLoader& loader) {
    const size_t actions = ListSize(loader.Response());
    auto current = loader.CurrentAction();
    Check(static_cast<bool>(current) == (loader.RoleIsFreeInNextAction() != -1));
    if (current) Check(current->get_Action_id() == loader.ActionId());
    size_t steps = 0;
    while (loader.RoleIsFreeInNextAction() == 0) {
        const int32_t before = loader.ActionId();
        if (!loader.Next()) break;
        Check(loader.ActionId() > before);
        Check(++steps <= actions);
        current = loader.CurrentAction();
        Check(current && current->get_Action_id() == loader.ActionId());
    }
    const int32_t state = loader.RoleIsFreeInNextAction();
    Check(state == 0 || state == -1 || state == -2);
}

void ReadCamera(QXFightLoader& loader) {
    for (int32_t id : {0, 1, 3, 6, 11, -1, 2147483647, -2147483647 - 1})
        (void)loader.GetCameraData(id);
    if (auto cur = loader.CurrentAction()) (void)loader.GetCameraData(cur->get_SkillID());
    for (int32_t team : {0, 1, 2, 10}) {
        engine::Vector3 center, size;
        loader.UpdateTeamCenter(center, size, team);
        for (const auto& zoom : {loader.GetCameraData(1), loader.GetCameraData(6)}) {
            const int32_t value = zoom ? zoom->get_ZoomValue() : 0;
            const int32_t got = qx::battle::camera::TeamZoom(size, value, 3, 0, -100, 100000);
            Check(got >= -100 && got <= 100000);
        }
    }
}

struct Harness {
    engine::Ref<engine::GameObject> viewObject = engine::GameObject::Create("View");
    engine::Ref<View> view = viewObject->AddComponent<View>();
    std::shared_ptr<Roster> roster = std::make_shared<Roster>();
    Harness() {
        auto versions = std::make_shared<NoTables>();
        qx::IVersionManager::SetProvider([versions] { return versions; });
        QXFightLoader::SetRoleRoster(roster);
    }
};

// A fight that never ends is cut off here: 120 frames of 0.25 s, and sooner when no action
// starts for 12 s (the stage serves no fight HUD, which the controller waits 10 s for before the
// first action). The tutorial's first fight (ten actions) plays the same with frames of 0.1 s to
// 0.4 s and reaches its result at 17-19 s; most inputs never end, and their frames were nearly
// all of the time an input took.
constexpr double kReplaySeconds = 30;
constexpr double kReplayIdleSeconds = 12;
constexpr float kReplayFrame = 0.25f;

void PlayThroughTheController(const FightScript& script) {
    namespace replay = qx::battle::presentation::replay;
    qx::battle::presentation::replaytest::PrepareStage(false, false);
    replay::QXFReplayOptions options;
    options.frameSeconds = kReplayFrame;
    options.watchdogSeconds = kReplaySeconds;
    options.idleSeconds = kReplayIdleSeconds;
    replay::QXFReplay player(options, nullptr);
    const auto outcome = player.Play(script, "record");
    Check(player.Frames() <= static_cast<int64_t>(kReplaySeconds / kReplayFrame) + 2);
    Check(outcome != replay::QXFReplay::Outcome::Result || player.Trace().ResultAt().has_value());
    Check(player.Trace().ActionsSkipped() <= player.Trace().ActionsPlayed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from clean statics: the input before reset them as it ended (the first
    // finds them clean).
    Harness harness;
    bool queueSkill = false;
    const auto parts = Split(data, size, queueSkill);
    std::vector<std::string> texts;
    for (const auto& p : parts)
        if (p.kind == 2) texts.emplace_back(p.bytes);
    UseConstants(texts);

    auto& loader = QXFightLoader::Instance();
    auto ctrlObject = engine::GameObject::Create("Controller");
    auto ctrl = ctrlObject->AddComponent<Controller>();
    auto buttonObject = engine::GameObject::Create("Skill");
    auto button = buttonObject->AddComponent<SkillButton>();
    loader.SetController(engine::Ref<qx::battle::IQXFBattleFieldController>(ctrl.Get()));
    loader.SetUI(engine::Ref<qx::battle::IQXFightView>(harness.view.Get()));

    bool first = true;
    FightScript toPlay;
    for (const auto& p : parts) {
        if (p.kind == 2) continue;
        auto script = Decode(p);
        if (!script) continue;
        // Its own copy: the loader's merge changes the held record.
        if (!toPlay) toPlay = Decode(p);
        loader.SetResponse(script);
        Check(loader.Response() == script);
        if (first) (void)loader.GetCmdSkillActions();
        first = false;
        if (queueSkill) {
            if (auto cur = loader.CurrentAction()) button->data->set_Skill_id(cur->get_SkillID());
            (void)loader.OnSubscribeSkill(engine::Ref<qx::battle::IQXFSkillUI>(button.Get()));
        }
        Walk(loader);
        ReadCamera(loader);
        if (p.askLatest) loader.RequestLastestAction();
    }
    if (loader.Response()) {
        loader.Replay();
        Check(loader.IsReplay() && loader.ActionId() == 0);
        Walk(loader);
        ReadCamera(loader);
    }

    loader.ClearAll(false);
    Check(!loader.Response() && !loader.HasCameraPresets());
    while (qx::NetMgr::Instance().TakeRequest()) {
    }
    engine::Destroy(engine::Ref<engine::Object>(buttonObject.Get()));
    // Runs the frame's destroy point, so nothing of this input outlives it.
    engine::Loop::Step(0);
    if (toPlay) PlayThroughTheController(toPlay);
    qx::ResetAllStatics();
    return 0;
}
