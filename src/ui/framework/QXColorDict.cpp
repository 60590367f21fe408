/*
 * Turns hexadecimal text, packed integers and separate channels into engine colours, and keeps one
 * parsed table per dictionary id. The first lookup in a dictionary parses all its entries through
 * ParseHex and the packed converter; later lookups read the kept table. The tables are one shared
 * static that the static reset empties, after which the next lookup parses again.
 */
#include "ui/framework/QXColorDict.h"

#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

// Plain comparisons hold for negative char values too, for which std::isspace is undefined.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

OrderedMap<int32_t, ColorDict::Table>& ColorDict::colorDict() {
    static OrderedMap<int32_t, Table> tables;
    static StaticResetRegistration reset([] { tables.clear(); });
    return tables;
}

const ColorDict::Table* ColorDict::Parsed(int32_t parentId) {
    auto& tables = colorDict();
    auto it = tables.find(parentId);
    return it == tables.end() ? nullptr : &it->second;
}

engine::Color ColorDict::GetColor(int32_t parentId, int32_t id, float alpha) {
    auto& tables = colorDict();
    auto it = tables.find(parentId);
    if (it == tables.end()) {
        auto constData = QXServices::Instance().GetService<IConstData>();
        auto source = constData ? constData->GetStringDict(parentId) : nullptr;
        // Without the dictionary nothing is kept, so a table that arrives later is still read.
        if (!source) return engine::Color::white();
        Table parsed;
        for (const auto& [key, value] : *source) {
            auto rgb = ParseHex(value);
            if (!rgb) {
                XLogger::LogErrorFormat("ColorDict: dictionary {0} key {1} is not a colour: {2}",
                                        parentId, key, value);
                // A bad entry costs only its own key, which then reads as white like a missing
                // one.
                continue;
            }
            parsed.insert_or_assign(key, GetColor(*rgb, alpha));
        }
        // The table is kept even when no entry parsed, so a bad dictionary is logged once and not
        // at each lookup.
        it = tables.insert_or_assign(parentId, std::move(parsed)).first;
    }
    auto colour = it->second.find(id);
    return colour == it->second.end() ? engine::Color::white() : colour->second;
}

std::optional<uint32_t> ColorDict::ParseHex(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // Eight digits fill 32 bits exactly, so the shifts below never push a digit out.
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 1 << 4 | 15 = 31.
        value = value << 4 | digit;
    }
    return value;
}

engine::Color ColorDict::GetColor(std::string_view hexString, float a) {
    auto rgb = ParseHex(hexString);
    return rgb ? GetColor(*rgb, a) : engine::Color::white();
}

engine::Color ColorDict::GetColor(uint32_t color, float a) {
    // 0xFF8000 splits into 255, 128 and 0, giving about 1.0, 0.502 and 0.0.
    return {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
            static_cast<float>((color >> 8) & 0xFF) / 255.0f,
            static_cast<float>(color & 0xFF) / 255.0f, a};
}

engine::Color ColorDict::GetColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
            static_cast<float>(blue) / 255.0f, static_cast<float>(alpha) / 255.0f};
}

}  // namespace qx
