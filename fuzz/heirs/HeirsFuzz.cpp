// Arbitrary bytes through the heirs' parsers and rules. The first byte picks the road, the rest
// is its input:
// - 0: a study conditions text checked against a few masters (HeirStudyConditions::CheckLimitJson)
//   and the study's master filter over them: the order keeps only given masters, each once;
// - 1: the skirmish's formation settings (constant 10910): the choices for a few child counts and
//   the generator's offsets of every setting, bounded and finite;
// - 2: a soul text (rows of exactly four parts, none holding a line break) and the slot encoding
//   over the 32-bit values that follow: what encodes decodes to its slot and ability.
// Inputs starting with byte 0xF5 are answers on the heirs' screens instead (HeirsScreens.cpp).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/heirs/children/ChildRules.h"
#include "features/heirs/children/StudyEdit.h"
#include "features/heirs/hunt/ChildHookFightSimulator.h"
#include "features/heirs/hunt/SkirmishRules.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/tables/HeirStudyConditions.h"
#include "testing/screenhost/InputHistory.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace qx::features::heirs;

void Check(bool ok) {
    if (!ok) std::abort();
}

std::vector<ChildRecord> Masters() {
    std::vector<ChildRecord> out;
    for (int32_t i = 0; i < 6; ++i) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>(100 + i, 1000 + i, "M");
        g->set_GeneralType(static_cast<int8_t>(i % 3 == 0 ? 1 : 0));
        g->set_Soldiers_type(static_cast<int8_t>(i % 4));
        g->set_Potential(i * 7 % 5);
        g->set_Level(static_cast<int16_t>(i * 10));
        g->set_Sex(static_cast<int8_t>(i % 2));
        g->set_Clan(static_cast<int8_t>(i % 3));
        out.push_back(g);
    }
    return out;
}

void Conditions(const std::string& text) {
    const auto masters = Masters();
    for (const auto& m : masters) {
        std::set<int32_t> barred;
        (void)qx::HeirStudyConditions::CheckLimitJson(text, *m, barred);
    }
    for (int32_t type : {-1, 0, 1, 2, 3}) {
        std::set<int32_t> barred;
        const auto ordered = OrderMasters(masters, type, nullptr, text, barred);
        Check(ordered.size() <= masters.size());
        std::set<const msg::QX8_GeneralResponse*> seen;
        for (const auto& m : ordered) {
            bool given = false;
            for (const auto& g : masters) given = given || g == m;
            Check(given && seen.insert(m.get()).second);
        }
    }
}

void Formations(const std::string& text) {
    const auto settings = ParseFormationSettings(text);
    if (!settings) return;
    for (int32_t n : {0, 1, 2, 5, 30, -3}) {
        if (auto child = ChildFormationSetting(*settings, n))
            Check(settings->empty() || child->roleType == SimulateFormationSetting::Child ||
                  *child == settings->front());
        for (const auto& s : EnemyFormationCandidates(*settings, n, 5))
            Check(s.roleType == SimulateFormationSetting::Enemy);
    }
    size_t shapes = 0;
    for (const auto& s : *settings) {
        if (++shapes > 32) break;
        for (bool down : {false, true}) {
            const auto offsets = ChildHookFightSimulator::Offsets(s, s.count, down);
            Check(offsets.size() <=
                  static_cast<size_t>(ChildHookFightSimulator::kMaxFormationCount));
            for (const auto& o : offsets) Check(!std::isnan(o.x) && !std::isnan(o.y));
        }
    }
}

void SoulAndSlots(const uint8_t* data, size_t size) {
    const size_t textSize = size / 2;
    const std::string text(reinterpret_cast<const char*>(data), textSize);
    for (const auto& row : ParseSoulText(text))
        for (const std::string* part : {&row.IconId, &row.TypeText, &row.NameText, &row.DescText})
            Check(part->find('\n') == std::string::npos && part->find('#') == std::string::npos);
    for (size_t at = textSize; at + 8 <= size; at += 8) {
        int32_t slot = 0, ability = 0;
        std::memcpy(&slot, data + at, 4);
        std::memcpy(&ability, data + at + 4, 4);
        (void)AbilityOfSlotValue(slot);
        (void)SlotOfSlotValue(ability);
        if (auto v = EncodeSlot(slot, ability)) {
            Check(SlotOfSlotValue(*v) == slot);
            Check(AbilityOfSlotValue(*v) == ability);
        }
    }
}

}  // namespace

// HeirsScreens.cpp: the heirs' screens under their answers.
void RunHeirsScreens(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept for a finding that stands on what the inputs before it left on the host.
    qx::scenetest::NoteInput(data, size);
    if (size < 1) return 0;
    if (data[0] == 0xF5) {
        RunHeirsScreens(data + 1, size - 1);
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            Conditions(text);
            break;
        case 1:
            Formations(text);
            break;
        default:
            SoulAndSlots(data + 1, size - 1);
            break;
    }
    return 0;
}
