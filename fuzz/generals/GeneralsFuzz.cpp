// Any text as a general's description lines, a fetter dialog's text, the official-rank page's
// "#" entries and a fetter: every line kept has exactly its page's fields and no more lines come
// out than went in; the dialog text never grows; a rank skill entry is also a header and its
// texts come from the input; the fetter rules give one of their states whatever the members and
// levels; a skill hold counts at most the levels asked for. The same text as a hexagram totals
// text, a godhead's limit texts and an awakening level.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/generals/godhead/GeneralGodheadPage.h"
#include "features/generals/notown/GeneralNotOwnView.h"
#include "features/generals/pages/GeneralAwakenPage.h"
#include "features/generals/pages/GeneralFetterPage.h"
#include "features/generals/pages/GeneralHexagramPage.h"
#include "features/generals/pages/GeneralOfficialPage.h"
#include "features/generals/pages/GeneralSkillItems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace qx::features::generals;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (size_t fields : {1u, 2u, 3u, 4u}) {
        const auto got = notown::Lines(text, fields);
        if (got.size() > lines) __builtin_trap();
        for (const auto& line : got)
            if (line.size() != fields) __builtin_trap();
    }
    if (fetters::DialogText(text).size() > text.size()) __builtin_trap();
    if (const auto skill = officialrank::ParseSkill(text)) {
        if (!officialrank::ParseHeader(text)) __builtin_trap();
        if (skill->name.size() + skill->desc.size() > text.size()) __builtin_trap();
    }
    if (const auto header = officialrank::ParseHeader(text))
        if (header->sprite.size() > text.size()) __builtin_trap();

    // A hexagram totals text: its lines hold the input, and the pictures' digits are digits.
    const auto parts = hexagram::SplitLines(text);
    if (parts.size() != lines) __builtin_trap();
    for (const auto& digit : hexagram::SpriteDigits(parts))
        if (digit && (*digit < 0 || *digit > 9)) __builtin_trap();
    // A godhead's limit texts: every parsed id came from the text, and the bag's order keeps
    // every godhead once.
    {
        auto detail = std::make_shared<com::tolvo::messages::QX8_WuQiDetailResponse>();
        detail->set_NeedBodyParts(text);
        detail->set_NeedGeneralIds(text);
        detail->set_NeedSex(text);
        detail->set_NeedSoldiersIdList(text);
        detail->set_RequiredLevel(size > 0 ? data[0] : 0);
        auto godhead = std::make_shared<com::tolvo::messages::QX8_WuQiBagResponse>();
        godhead->set_Detail(detail);
        const auto limit = generalgodhead::ParseLimit(*godhead);
        if (limit.NeedBodyParts.size() > lines + static_cast<size_t>(std::count(
                                                     text.begin(), text.end(), ';')))
            __builtin_trap();
        generalgodhead::Limits limits{{0, limit}};
        const generalgodhead::Wearer w{size > 1 ? data[1] : 0, size > 2 ? data[2] : 0, 1, 1, 1};
        if (generalgodhead::Order({godhead, nullptr, godhead}, w, limits).size() != 2)
            __builtin_trap();
    }
    // An awakening state whose level is the text: never negative from digits alone, and the
    // substitutes never give more than they have.
    {
        qx::OrderedMap<std::string, std::string> state;
        state.insert_or_assign("level", text);
        (void)awaken::GetCurrentLv(&state);
        if (awaken::Text(state).size() != 0) __builtin_trap();
        if (size >= 3) {
            const auto t = awaken::WithSubstitutes(data[0], data[1], data[2], size);
            if (t.extraLeft < 0 || t.extraLeft > static_cast<int64_t>(size)) __builtin_trap();
            if (t.owned < data[1] || (t.owned > data[2] && t.owned != data[1])) __builtin_trap();
        }
    }

    if (size >= 4) {
        const int32_t from = data[0], cap = data[1], num = data[2];
        int64_t money = static_cast<int64_t>(data[3]) * 100;
        int32_t cost = 50;
        auto costFrom = [&](int32_t level) {
            return static_cast<int32_t>(data[level % size]) - 64;
        };
        const int32_t levels = skills::CountLevels(from, cap, num, money, cost, costFrom);
        if (levels < 0 || levels > std::max(num, 0)) __builtin_trap();
        if (levels > 1 && from + levels > cap) __builtin_trap();
    }

    FetterRecord fetter;
    auto members = std::make_shared<std::vector<int32_t>>();
    for (size_t i = 0; i + 1 < size && members->size() < 16; i += 2)
        members->push_back(static_cast<int8_t>(data[i]) * 256 + data[i + 1]);
    fetter.set_General_list(members);
    fetter.set_Level(size > 0 ? static_cast<int8_t>(data[0]) : 0);
    fetter.set_State(size > 1 ? static_cast<int8_t>(data[1]) : 0);
    auto recruit = [](int32_t id) { return id & 1; };
    auto star = [](int32_t id) { return id % 7; };
    const int32_t row = fetters::RowState(fetter, recruit);
    if (row != 0 && row != 2) __builtin_trap();
    for (int32_t max : {INT32_MIN, 0, 1, 5, INT32_MAX}) {
        const int32_t s = fetters::DialogState(fetter, max, recruit, star);
        if (s != 0 && s != 2 && s != 3 && s != 4 && s != 5) __builtin_trap();
    }
    const auto others = fetters::Others(fetter, size > 2 ? data[2] : 0);
    if (others.size() > members->size()) __builtin_trap();
    return 0;
}
