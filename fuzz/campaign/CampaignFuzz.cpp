// Arbitrary bytes as the campaign's server records, read by the record codec: a famous-general
// ladder through the lock, action and button rules, a dungeon answer through the dungeon panel's
// progress, strip width and fight message, a magic cave answer's quests through their display
// order, a road answer's power texts through their reader and the fight's ticks, a peach answer's
// points and awards through the change and award rules, and the bytes as a speed text. Reads fail
// cleanly or the rules give answers within their ranges: a lock format is one of the four, a
// button state 1 to 3, a strip at least 28 wide, the message begins with its text, the quest
// order is a permutation with the claimed quests last, by id; a tick's bar is finite and, for a
// power of at least 0, at most full with a damage within the enemy's power (an empty bar for an
// enemy of none); points never differ from themselves, lists of other lengths always do, and the
// comparison is symmetric; a speed read is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/IVersionManager.h"
#include "features/campaign/challenges/FamousGeneral.h"
#include "features/campaign/challenges/GrottoChallenge.h"
#include "features/campaign/challenges/GrottoChallengeAward.h"
#include "features/campaign/challenges/PeachPicking.h"
#include "features/campaign/challenges/RoadCampaign.h"
#include "features/campaign/conquest/DungeonPanel.h"
#include "protocol/ChildFamousGeneral.h"
#include "protocol/FamousGeneral.h"
#include "protocol/FamousGeneralResponse.h"
#include "protocol/MagicCaveQuest.h"
#include "protocol/MagicCaveResponse.h"
#include "protocol/PickPeachPoint.h"
#include "protocol/PickPeachResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_HuarongRoad.h"
#include "protocol/QX8_HuarongRoadAllResponse.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace qx::features::campaign;

// No tables: the award text's format reads as empty.
struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

void Check(bool ok) {
    if (!ok) std::abort();
}

template <class T>
std::shared_ptr<T> Read(apache::thrift::protocol::TProtocol* in) {
    auto record = std::make_shared<T>();
    try {
        record->read(in);
    } catch (const apache::thrift::TException&) {
        return nullptr;
    }
    return record;
}

void Ladder(const msg::FamousGeneralResponse& answer, int32_t level, int32_t times) {
    const auto& list = answer.get_FamousGeneralList();
    if (!list) return;
    FamousPtr previous;
    for (const auto& card : *list) {
        if (!card) continue;
        const int32_t format = FamousLockFormat(level, *card, previous);
        Check(format == 0 || format == 20802 || format == 20808 || format == 20809);
        if (const auto& enemies = card->get_ChildFamousGeneralList()) {
            for (const auto& enemy : *enemies) {
                if (!enemy) continue;
                const auto button = FamousEnemyButton(*enemy);
                Check(button.state >= 1 && button.state <= 3);
                const auto action = FamousEnemyAction(*enemy, times);
                Check((action == FamousAction::None) ==
                      (enemy->get_State() != 1 && enemy->get_State() != 2));
            }
        }
        previous = card;
    }
}

void Dungeon(const msg::QX8_DungeonAllResponse& answer, int32_t region, int32_t map) {
    const std::string text = "Merit: ";
    Check(DungeonFightMessage(text, answer.get_DungeonGeneral()).compare(0, text.size(), text) ==
          0);
    const auto& maps = answer.get_DungeonMapList();
    if (!maps) return;
    for (const auto& m : *maps) {
        if (!m) continue;
        (void)DungeonMapReached(region, map, m);
        const size_t generals = m->get_ListGeneral() ? m->get_ListGeneral()->size() : 0;
        Check(DungeonStripWidth(generals, m->get_Award() != nullptr) >= 28);
    }
}

void Quests(const msg::MagicCaveResponse& answer) {
    const auto& list = answer.get_MagicCaveQuestList();
    if (!list) return;
    std::vector<QuestPtr> quests(list->begin(), list->end());
    const auto before = quests.size();
    SortMagicCaveQuests(quests);
    Check(quests.size() == before);
    bool claimed = false;
    int32_t lastClaimedId = 0;
    for (const auto& q : quests) {
        const bool isClaimed = q && q->get_QuestState() == 2;
        // Once the claimed ones begin, nothing else follows.
        Check(!claimed || isClaimed);
        if (isClaimed) {
            Check(!claimed || q->get_QuestID() >= lastClaimedId);
            lastClaimedId = q->get_QuestID();
        }
        claimed = claimed || isClaimed;
    }
}

void Road(const msg::QX8_HuarongRoadAllResponse& answer) {
    const int64_t power = ReadRoadPower(answer.get_FightPower(), "power");
    const auto& stages = answer.get_HuarongRoadList();
    if (!stages) return;
    for (const auto& stage : *stages) {
        if (!stage) continue;
        const int64_t enemy = ReadRoadPower(stage->get_NpcFightPower(), "enemy power");
        (void)ReadRoadPower(stage->get_FightPower(), "stage power");
        for (float left = 5; left >= 0; left -= 1) {
            const auto tick = RoadFightTick(power, enemy, left);
            Check(std::isfinite(tick.slider));
            if (enemy <= 0) {
                Check(tick.slider == 0 && tick.damage == 0);
            } else if (power >= 0) {
                Check(tick.slider <= 1 && tick.damage >= 0 && tick.damage <= enemy);
            }
        }
    }
}

void Peach(const msg::PickPeachResponse& answer) {
    (void)PeachAwardText(answer.get_AwardList().get());
    const auto& list = answer.get_PickPeachPointList();
    if (!list) return;
    const std::vector<PeachPointPtr> points(list->begin(), list->end());
    Check(!PeachPointsChanged(points, points));
    std::vector<PeachPointPtr> shorter(points.begin(), points.end() - (points.empty() ? 0 : 1));
    Check(points.empty() || PeachPointsChanged(points, shorter));
    std::vector<PeachPointPtr> reversed(points.rbegin(), points.rend());
    Check(PeachPointsChanged(points, reversed) == PeachPointsChanged(reversed, points));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool tables = [] {
        auto versions = std::make_shared<NoTables>();
        qx::IVersionManager::SetProvider([versions] { return versions; });
        return true;
    }();
    (void)tables;
    if (size < 3) return 0;
    const uint8_t kind = data[0] % 6;
    const int32_t level = data[1];
    const int32_t times = static_cast<int8_t>(data[2]);
    auto in = qx::thrift::BinaryProtocol::Reader(data + 3, size - 3);
    switch (kind) {
        case 0:
            if (auto answer = Read<msg::FamousGeneralResponse>(in.get()))
                Ladder(*answer, level, times);
            break;
        case 1:
            if (auto answer = Read<msg::QX8_DungeonAllResponse>(in.get()))
                Dungeon(*answer, level % 8, times);
            break;
        case 2:
            if (auto answer = Read<msg::MagicCaveResponse>(in.get())) Quests(*answer);
            break;
        case 3:
            if (auto answer = Read<msg::QX8_HuarongRoadAllResponse>(in.get())) Road(*answer);
            break;
        case 4:
            if (auto answer = Read<msg::PickPeachResponse>(in.get())) Peach(*answer);
            break;
        default:
            if (const auto speed =
                    ReadSpeed(std::string(reinterpret_cast<const char*>(data + 3), size - 3)))
                Check(std::isfinite(*speed));
            break;
    }
    return 0;
}
