// Any text as a general's description lines, a fetter dialog's text, the official-rank page's
// "#" entries and a fetter: every line kept has exactly its page's fields and no more lines come
// out than went in; the dialog text never grows; a rank skill entry is also a header and its
// texts come from the input; the fetter rules give one of their states whatever the members and
// levels; a skill hold counts at most the levels asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/generals/notown/GeneralNotOwnView.h"
#include "features/generals/pages/GeneralFetterPage.h"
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
