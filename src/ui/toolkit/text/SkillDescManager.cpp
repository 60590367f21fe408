#include "ui/toolkit/text/SkillDescManager.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/XLogger.h"
#include "staterecords/SkillDescLevelItem.h"
#include "staterecords/SkillDescStarLevelItem.h"
#include "ui/toolkit/text/ExpressionHelper.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Item = msg::SkillDescItem;
using StarEntry = msg::SkillDescStarLevelItem;
using LevelEntry = msg::SkillDescLevelItem;

template <class Map>
typename Map::mapped_type Find(const Map& map, int32_t key) {
    auto at = map.find(key);
    return at == map.end() ? nullptr : at->second;
}

std::shared_ptr<StarEntry> StarOf(const Item& item, int32_t starLevel, bool fallbackToFirst) {
    const auto& stars = item.get_Stars();
    if (!stars || stars->empty()) return nullptr;
    auto star = Find(*stars, std::min(starLevel, SkillDescManager2::MaxStarLevel));
    if (!star && fallbackToFirst) star = Find(*stars, 1);
    return star;
}

// The entry of the level itself, else of the nearest level below it down to 1. Searched over the
// keys rather than level by level, so a huge level costs no more than the table's size.
std::shared_ptr<LevelEntry> NearestLevel(const StarEntry& star, int32_t level) {
    const auto& levels = star.get_Levels();
    if (!levels || levels->empty()) return nullptr;
    if (level < 1) return Find(*levels, level);
    std::shared_ptr<LevelEntry> best;
    int32_t bestKey = 0;
    for (const auto& [key, entry] : *levels) {
        if (key < 1 || key > level || !entry || key <= bestKey) continue;
        best = entry;
        bestKey = key;
    }
    return best;
}

std::shared_ptr<LevelEntry> ExactLevel(const StarEntry& star, int32_t level) {
    const auto& levels = star.get_Levels();
    if (!levels || levels->empty()) return nullptr;
    return Find(*levels, level);
}

// The exact entry of the capped star level; the count and the older table's look-ups.
std::shared_ptr<LevelEntry> ExactEntry(const std::shared_ptr<Item>& item, int32_t level,
                                       int32_t starLevel) {
    if (!item) return nullptr;
    auto star = StarOf(*item, starLevel, false);
    return star ? ExactLevel(*star, level) : nullptr;
}

int32_t CountOf(const LevelEntry& entry) {
    const auto& numbers = entry.get_I32Vals();
    if (entry.__isset.i32Vals && numbers && !numbers->empty())
        return static_cast<int32_t>(numbers->size());
    const auto& formulas = entry.get_StrVals();
    return formulas ? static_cast<int32_t>(formulas->size()) : 0;
}

float TenThousandths(int32_t value) { return static_cast<float>(value) / 10000.0f; }

std::string Replace(std::string text, char what, const std::string& with) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == what)
            out += with;
        else
            out += c;
    }
    return out;
}

// The format text filled with the arguments; a text that asks for more values than the entry
// gives (or is malformed) is configuration at fault: logged, no text.
std::optional<std::string> Fill(const std::optional<std::string>& format,
                                const std::vector<FormatArg>& args, int32_t skillId,
                                int32_t level) {
    if (!format) return std::nullopt;
    try {
        return FormatList(*format, args);
    } catch (const std::exception& e) {
        XLogger::LogErrorFormat("Skill {0} level {1}: the description does not fill: {2}", skillId,
                                level, std::string(e.what()));
        return std::nullopt;
    }
}

}  // namespace

namespace skilldesc {

std::string ShortDecimal(float value) {
    std::string text = FormatValue(FormatArg(value), "F2");
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string WithDefaultFloatFormat(const std::string& format) {
    std::string out;
    out.reserve(format.size() + 8);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const auto close = format.find('}', i);
        if (close == std::string::npos) {
            out.append(format, i, std::string::npos);  // malformed: the formatter reports it
            break;
        }
        std::string_view inside(format.data() + i + 1, close - i - 1);
        out += '{';
        out += inside;
        if (inside.find(':') == std::string_view::npos) out += ":G7";
        out += '}';
        i = close;
    }
    return out;
}

}  // namespace skilldesc

std::optional<std::string> SkillDescManager2::GetDesc(int32_t skillId, int32_t level,
                                                      int32_t starLevel) {
    auto item = GetItem(skillId);
    if (!item) return std::nullopt;
    auto star = StarOf(*item, starLevel, true);
    if (!star) return std::nullopt;
    auto entry = NearestLevel(*star, level);
    if (!entry) return std::nullopt;

    std::vector<FormatArg> args;
    const auto& numbers = entry->get_I32Vals();
    if (entry->__isset.i32Vals && numbers && !numbers->empty()) {
        for (int32_t n : *numbers) args.emplace_back(TenThousandths(n));
        const auto& desc = item->get_Desc();
        return Fill(desc ? std::optional(skilldesc::WithDefaultFloatFormat(*desc)) : std::nullopt,
                    args, skillId, level);
    }
    // Formulas take the level asked for, also when a lower level's entry answered.
    const std::string x = std::to_string(level);
    if (const auto& formulas = entry->get_StrVals()) {
        for (const auto& formula : *formulas) {
            double value = 0;
            try {
                value = ExpressionHelper::Expression(Replace(formula, 'x', x));
            } catch (const std::exception& e) {
                XLogger::LogErrorFormat("Skill {0} level {1}: the formula \"{2}\" fails: {3}",
                                        skillId, level, formula, std::string(e.what()));
                return std::nullopt;
            }
            args.emplace_back(skilldesc::ShortDecimal(static_cast<float>(value)));
        }
    }
    return Fill(item->get_Desc(), args, skillId, level);
}

int32_t SkillDescManager2::GetCost(int32_t, int32_t level, int32_t) {
    return ConstDict::Instance().GetI32DictValue(CostDictId, level, 0);
}

int32_t SkillDescManager2::GetParamCount(int32_t skillId, int32_t level, int32_t starLevel) {
    auto entry = ExactEntry(GetItem(skillId), level, starLevel);
    return entry ? CountOf(*entry) : 0;
}

std::optional<std::string> SkillDescManager::GetDesc(int32_t skillId, int32_t level,
                                                     int32_t starLevel) {
    auto item = GetItem(skillId);
    auto entry = ExactEntry(item, level, starLevel);
    if (!entry) return std::nullopt;
    std::vector<FormatArg> args;
    if (entry->__isset.i32Vals && entry->get_I32Vals()) {
        for (int32_t n : *entry->get_I32Vals())
            args.emplace_back(skilldesc::ShortDecimal(TenThousandths(n)));
    } else if (const auto& formulas = entry->get_StrVals()) {
        for (const auto& formula : *formulas) args.emplace_back(formula);
    }
    return Fill(item->get_Desc(), args, skillId, level);
}

int32_t SkillDescManager::GetCost(int32_t skillId, int32_t level, int32_t starLevel) {
    auto entry = ExactEntry(GetItem(skillId), level, starLevel);
    return entry ? entry->get_Cost() : 0;
}

int32_t SkillDescManager::GetParamCount(int32_t skillId, int32_t level, int32_t starLevel) {
    auto entry = ExactEntry(GetItem(skillId), level, starLevel);
    return entry ? CountOf(*entry) : 0;
}

}  // namespace qx
