/*
 * These are the board's decisions as plain functions that keep no state and work only on their
 * arguments. DrawnCardToThird is the only one that changes what it is given. Where there may be no
 * answer the result is an optional, which callers must test before use.
 */
#include "features/heirs/board/BoardRules.h"

#include <algorithm>
#include <cmath>

#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"

namespace qx::features::heirs {

namespace {
// Returns -1 for a character that is no hex digit, which ParseLineColour turns into a failed
// parse.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Takes exactly six hex digits after at most one '#'; anything else gives nullopt. "#FF8000"
// becomes 1, about 0.502, 0, with alpha fixed at 1.
std::optional<engine::Color> ParseLineColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    float parts[3];
    for (int i = 0; i < 3; ++i) {
        const size_t at = 2 * static_cast<size_t>(i);
        const int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return engine::Color{parts[0], parts[1], parts[2], 1.f};
}

// True only for opaque white. FF divided by 255 is exactly 1, so a parsed "FFFFFF" passes and
// "FEFFFF" does not.
bool LineVanishes(const engine::Color& c) {
    return c.r >= 1.f && c.g >= 1.f && c.b >= 1.f && c.a >= 1.f;
}

// Reaching the threshold exactly is enough: state 0 with 50 of 50 can be claimed.
bool ScoreBoxClaimable(int32_t state, int32_t integral, int32_t threshold) {
    return state == 0 && integral >= threshold;
}

float IntegralFill(int32_t integral, std::optional<int32_t> lastThreshold) {
    // Also keeps the division below away from zero. Otherwise 30 of 120 fills 0.25 and 150 of 120
    // stays at 1.
    if (!lastThreshold || *lastThreshold <= 0) return 0.f;
    return std::clamp(static_cast<float>(integral) / static_cast<float>(*lastThreshold), 0.f, 1.f);
}

// A chest already shown is updated wherever its site is; only a new one needs the site on the
// board.
ChestStep ChestFor(bool shown, bool siteOnBoard) {
    if (shown) return ChestStep::Update;
    return siteOnBoard ? ChestStep::Create : ChestStep::Skip;
}

std::optional<size_t> DrawnCard(const DrawCards& cards) {
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i] && cards[i]->get_State() == 1) return i;
    return std::nullopt;
}

// A swap, not a shift: with the drawn card first, [d, a, b] becomes [b, a, d].
void DrawnCardToThird(DrawCards& cards) {
    if (cards.size() <= 2) return;
    if (auto i = DrawnCard(cards)) std::swap(cards[*i], cards[2]);
}

std::optional<size_t> ArrivedCard(const std::vector<float>& xsBefore, const std::vector<float>& xs,
                                  float endX, float reach) {
    std::optional<size_t> arrived;
    for (size_t i = 0; i < xs.size(); ++i) {
        const bool near = std::fabs(xs[i] - endX) <= reach;
        // Cards move towards smaller x and may jump over the reach in one step: from 10 to -8 with
        // end 0 and reach 2 is not near, but has passed. A card with no earlier position is judged
        // by nearness alone.
        const bool passed = i < xsBefore.size() && xsBefore[i] > endX && xs[i] <= endX;
        // Overwritten on purpose of the loop, so the highest matching index wins.
        if (near || passed) arrived = i;
    }
    return arrived;
}

std::array<int, 3> NumberDigits(int32_t num) {
    // Keeps the result to three digits: 7 gives 0, 0, 7 and 1200 gives 9, 9, 9.
    const int n = std::clamp(num, 0, 999);
    return {n / 100, n / 10 % 10, n % 10};
}

// True as soon as one listed general has an hp attribute below 1, false if none has, and nullopt
// when the map is missing or empty.
std::optional<bool> OnceKeyCheck(const std::shared_ptr<OrderedMap<int32_t, int32_t>>& sites,
                                 const bmsg::MilitaryFlagBossInfo& boss) {
    if (!sites) return std::nullopt;
    std::optional<bool> check;
    const auto& list = boss.get_GeneralList();
    const auto* generals = list ? list->get_GeneralList().get() : nullptr;
    for (const auto& entry : *sites) {
        const int32_t generalId = entry.second;
        if (!generals) {
            check = false;
            continue;
        }
        const auto it = std::find_if(generals->begin(), generals->end(), [&](const auto& g) {
            return g && g->get_General_id() == generalId;
        });
        // A general not found, or one without the hp attribute, does not count as spent.
        bool spent = false;
        if (it != generals->end())
            if (const auto& attributes = (*it)->get_AttributeMap()) {
                auto hp = attributes->find(static_cast<int8_t>(kHpAttribute));
                spent = hp != attributes->end() && hp->second < 1;
            }
        if (spent) return true;
        check = false;
    }
    return check;
}

// Picks the first battle with state 1 and no stars, else the last. The empty case returns first,
// so size() - 1 cannot wrap.
std::optional<size_t> DefaultBattle(const SuitBattles& battles) {
    if (battles.empty()) return std::nullopt;
    for (size_t i = 0; i < battles.size(); ++i)
        if (battles[i] && battles[i]->get_State() == 1 && battles[i]->get_Star_nun() == 0) return i;
    return battles.size() - 1;
}

// Counts battles, not stars: 3, 0 and 1 stars give 2.
int32_t StarredBattles(const SuitBattles& battles) {
    return static_cast<int32_t>(std::count_if(
        battles.begin(), battles.end(), [](const auto& b) { return b && b->get_Star_nun() > 0; }));
}

}  // namespace qx::features::heirs
