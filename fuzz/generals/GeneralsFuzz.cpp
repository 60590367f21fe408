// Any text as a general's description lines, a fetter dialog's text, the official-rank page's
// "#" entries and a fetter: every line kept has exactly its page's fields and no more lines come
// out than went in; the dialog text never grows; a rank skill entry is also a header and its
// texts come from the input; the fetter rules give one of their states whatever the members and
// levels; a skill hold counts at most the levels asked for. The same text as a hexagram totals
// text, a godhead's limit texts and an awakening level; a growth line's colour text; a medal's
// growth between two levels whose keys and values come from the bytes; a godhead's "#"
// attribute, grant and special texts (no empty piece, none more than the separators allow, every
// inner special piece shown), its colour text (only six or eight hexadecimal digits, parts in
// 0..1) and its ";" id list. Inputs starting with byte 0xF5 are page answers on the detail
// screen instead (GeneralsScreens.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "features/generals/godhead/GeneralGodheadPage.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/godhead/GodheadShowPanel.h"
#include "features/generals/notown/GeneralNotOwnView.h"
#include "features/generals/pages/GeneralAwakenPage.h"
#include "features/generals/pages/GeneralFetterPage.h"
#include "features/generals/pages/GeneralHexagramPage.h"
#include "features/generals/pages/GeneralMedalPage.h"
#include "features/generals/pages/GeneralOfficialPage.h"
#include "features/generals/pages/GeneralSkillItems.h"
#include "tables/ConstStringDict.h"
#include "testing/screenhost/FeatureHost.h"
#include "ui/toolkit/utils/Utils.h"

namespace {
namespace msg = com::tolvo::messages;

// No tables: the constants are the units below, which large medal growths are written with.
struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

void UseConstants() {
    auto versions = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([versions] { return versions; });
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto units = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    units->insert_or_assign(10000, "W");
    units->insert_or_assign(100000000, "Y");
    auto texts = std::make_shared<
        qx::OrderedMap<int32_t, std::shared_ptr<qx::OrderedMap<int32_t, std::string>>>>();
    texts->insert_or_assign(qx::Utils::UnitTexts, units);
    dict->set_StrDDicts(texts);
    auto places = std::make_shared<qx::OrderedMap<int32_t, int32_t>>();
    places->insert_or_assign(10000, 1);
    places->insert_or_assign(100000000, 2);
    auto numbers = std::make_shared<
        qx::OrderedMap<int32_t, std::shared_ptr<qx::OrderedMap<int32_t, int32_t>>>>();
    numbers->insert_or_assign(qx::Utils::UnitDecimals, places);
    dict->set_I32DDicts(numbers);
    qx::ConstDict::Instance().data = std::move(dict);
}
}  // namespace
#include "features/generals/pages/GeneralSkillReviewPage.h"

// GeneralsScreens.cpp: the detail screen's pages under their answers.
void RunGeneralsScreens(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept for a finding that stands on what the inputs before it left on the host.
    qx::scenetest::NoteInput(data, size);
    // Inputs that start with the marker (a byte no text starts with) go to the screens.
    if (size >= 1 && data[0] == 0xF5) {
        RunGeneralsScreens(data + 1, size - 1);
        return 0;
    }
    // The texts are read against the few constants above; the screens' host gets its own back.
    const qx::scenetest::OwnConstants constants(UseConstants);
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
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        detail->set_NeedBodyParts(text);
        detail->set_NeedGeneralIds(text);
        detail->set_NeedSex(text);
        detail->set_NeedSoldiersIdList(text);
        detail->set_RequiredLevel(size > 0 ? data[0] : 0);
        auto godhead = std::make_shared<msg::QX8_WuQiBagResponse>();
        godhead->set_Detail(detail);
        const auto limit = generalgodhead::ParseLimit(*godhead);
        if (limit.NeedBodyParts.size() >
            lines + static_cast<size_t>(std::count(text.begin(), text.end(), ';')))
            __builtin_trap();
        generalgodhead::Limits limits{{0, limit}};
        const generalgodhead::Wearer w{size > 1 ? data[1] : 0, size > 2 ? data[2] : 0, 1, 1, 1};
        if (generalgodhead::Order({godhead, nullptr, godhead}, w, limits).size() != 2)
            __builtin_trap();
    }
    // A godhead's "#" texts: the attribute pieces are non-empty parts of the text, at most one
    // per "#" and one more; what it grants at most one piece per separator and one more; the two
    // label texts hold every special piece; a colour reads only from six or eight hexadecimal
    // digits into 0..1; a ";" list has at most one number per piece.
    {
        const auto count = [&](char c) {
            return static_cast<size_t>(std::count(text.begin(), text.end(), c));
        };
        const auto pieces = godhead::AttributePieces(text);
        if (pieces.size() > count('#') + 1) __builtin_trap();
        for (const auto& piece : pieces)
            if (piece.empty() || text.find(piece) == std::string::npos) __builtin_trap();
        const auto obtain = godhead::ObtainPieces(text);
        if (obtain.size() > std::max(count(','), count('#')) + 1) __builtin_trap();
        msg::QX8_WuQiDetailResponse detail;
        detail.set_AttributeStr(text);
        detail.set_ObtainAttributeStr(text);
        detail.set_SpecialAttributeStr(text);
        detail.set_NeedStr(text);
        (void)godhead::MainAttributeText(detail);
        const std::string special = godhead::SpecialAttributeText(detail);
        for (size_t from = 0; from < text.size();) {
            size_t at = text.find('#', from);
            if (at == std::string::npos) at = text.size();
            // The text is trimmed at its ends only: an inner piece shows whole but for the
            // spaces at its ends, which the last piece shown loses.
            std::string piece = text.substr(from, at - from);
            const size_t first = piece.find_first_not_of(" \t\r\n");
            piece = first == std::string::npos
                        ? std::string()
                        : piece.substr(first, piece.find_last_not_of(" \t\r\n") - first + 1);
            if (from > 0 && at < text.size() && special.find(piece) == std::string::npos)
                __builtin_trap();
            from = at + 1;
        }
        if (const auto colour = godheadshow::ParseRgba(text)) {
            for (float part : {colour->r, colour->g, colour->b, colour->a})
                if (!(part >= 0.f && part <= 1.f)) __builtin_trap();
            const size_t digits = text.size() - (text[0] == '#' ? 1 : 0);
            if (digits != 6 && digits != 8) __builtin_trap();
        }
        if (godheadbag::IntList(text).size() > count(';') + 1) __builtin_trap();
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

    // A growth line's colour: read only from six hexadecimal digits, each part within 0..1, and
    // the same text read twice gives the same colour.
    for (const std::string& hex : {text, text.substr(0, 6)}) {
        float rgb[3] = {-1, -1, -1}, again[3] = {-2, -2, -2};
        const bool read = review::ParseColor(hex, rgb);
        const bool hexDigits =
            hex.size() == 6 && std::all_of(hex.begin(), hex.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            });
        if (read != hexDigits) __builtin_trap();
        if (read) {
            for (float part : rgb)
                if (!(part >= 0.f && part <= 1.f)) __builtin_trap();
            if (!review::ParseColor(hex, again) || !std::equal(rgb, rgb + 3, again))
                __builtin_trap();
        }
    }
    // A medal's growth: one "+" entry per key of the current level, whatever the next holds;
    // equal maps compare equal both ways, and a map differs from any other of another size.
    {
        qx::features::generals::MedalMap now, next;
        for (size_t i = 0; i + 4 < size && i < 64; i += 5) {
            const int32_t value =
                static_cast<int32_t>(static_cast<uint32_t>(data[i + 1]) << 24 |
                                     static_cast<uint32_t>(data[i + 2]) << 16 |
                                     static_cast<uint32_t>(data[i + 3]) << 8 | data[i + 4]);
            (data[i] & 1 ? now : next).insert_or_assign(static_cast<int8_t>(data[i] >> 1), value);
        }
        const auto growth = medal::Growth(now, next);
        if (growth.size() != now.size()) __builtin_trap();
        for (const auto& g : growth)
            if (g.empty() || g[0] != '+') __builtin_trap();
        if (!medal::CompareDictionaries(&now, &now) || medal::CompareDictionaries(&now, nullptr))
            __builtin_trap();
        if (medal::CompareDictionaries(&now, &next) != medal::CompareDictionaries(&next, &now))
            __builtin_trap();
        if (now.size() != next.size() && medal::CompareDictionaries(&now, &next)) __builtin_trap();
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
