/*
 * Turns maps of attribute values into display lines and writes attribute texts and sprites into
 * row elements by number. The line builders take names from Utils, put values in through a
 * dictionary format or as plain decimals, and return the lists or pass them to a callback. The row
 * classes keep no state here: their methods fetch the reference table and write nothing without
 * one. Some use the same element number for different content, so a row's layout has to fit the
 * methods called on it.
 */
#include "ui/toolkit/QXAttributeItems.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Exception.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/XLogger.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

using X = QXRefDataExtension;

// A faulty text in the dictionary must not take the view down with it: the line stays empty.
template <class... A>
std::string FormatLine(int32_t code, const A&... args) {
    const std::string& text = ConstDict::Instance().Get(code);
    try {
        return Format(text, args...);
    } catch (const FormatException& e) {
        XLogger::LogErrorFormat("attribute text {0} is not a format: {1}", code, e.what());
        return {};
    }
}

// Bytes of the UTF-8 sequence that starts at s[0] (1 for a stray byte).
size_t FirstCharLength(const std::string& s) {
    if (s.empty()) return 0;
    // Where char is signed, a lead byte such as 0xE4 would be negative and miss each comparison
    // below, hence the cast.
    const auto lead = static_cast<unsigned char>(s[0]);
    size_t n = 1;
    if (lead >= 0xF0) {
        n = 4;
    } else if (lead >= 0xE0) {
        n = 3;
    } else if (lead >= 0xC0) {
        n = 2;
    }
    // Text cut off inside a character has fewer bytes than its lead byte announces. The clamp
    // keeps the result within the string, because the caller uses it as a substr start, which
    // throws past the end.
    return std::min(n, s.size());
}

// Keeps empty pieces and returns at least one: "a+b" gives a and b, "+5" gives an empty piece and
// 5, and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        pieces.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

void DecimalLines(const AttributeMap& map, const std::string& flag, std::vector<std::string>& out) {
    for (const auto& [id, value] : map)
        out.push_back(Utils::GetAttributeName(id) + flag + std::to_string(value));
}

}  // namespace

int AttributeEntity::CompareTo(const AttributeEntity& other) const {
    // Compared instead of subtracted, since the difference of two far-apart int32_t values can
    // overflow.
    if (Index < other.Index) return -1;
    return Index > other.Index ? 1 : 0;
}

void AttributeEntity::Sort(std::vector<AttributeEntity>& entities) {
    std::stable_sort(entities.begin(), entities.end(),
                     [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
}

AttributeCtrl::Lines AttributeCtrl::AttributeDictToList(const AttributeMap& attributeMap,
                                                        int32_t code) {
    Lines lines;
    for (const auto& [id, value] : attributeMap)
        lines.push_back(
            FormatLine(code, Utils::GetAttributeName(id), Utils::GetValString(value, 99999)));
    return lines;
}

AttributeCtrl::Lines AttributeCtrl::AttributeDictToListSupportFloat(
    const AttributeMap* attributeMap, int32_t code, double ratio) {
    Lines lines;
    if (!attributeMap) return lines;
    for (const auto& [id, value] : *attributeMap) {
        const std::string name = Utils::GetAttributeName(id);
        if (value < 0) {
            // A value of -1500 with ratio 10000 gives 15. The value becomes a double before abs
            // because the lowest int32_t has no positive counterpart in its own type.
            const auto percent =
                static_cast<float>(std::abs(static_cast<double>(value)) / ratio * 100);
            lines.push_back(FormatLine(code, name, percent) + "%");
        } else {
            lines.push_back(FormatLine(code, name, Utils::GetValString(value, 99999)));
        }
    }
    return lines;
}

void AttributeCtrl::MakeAttributeItem(const AttributeMap& attributeMap,
                                      const Callback<void(const Lines&)>& CallBack, int32_t code) {
    // Checked first, so no lines are built when nobody receives them.
    if (!CallBack) return;
    InvokeGuarded(CallBack, AttributeDictToListSupportFloat(&attributeMap, code, 10000));
}

void AttributeCtrl::MakeAttributeItem(const AttributeMap& current, const AttributeMap& next,
                                      const std::string& extendFlag1,
                                      const std::string& extendFlag2,
                                      const Callback<void(const Lines&, const Lines&)>& CallBack) {
    Lines first, second;
    DecimalLines(current, extendFlag1, first);
    DecimalLines(next, extendFlag2, second);
    // Unequal lengths are only logged; both lists still go out, so a callback that pairs them by
    // index must check the sizes itself.
    if (first.size() != second.size()) XLogger::LogError("Item Count Not Discord");
    if (CallBack) InvokeGuarded(CallBack, first, second);
}

AttributeMap AttributeCtrl::SumCalculate(const std::vector<AttributeMap>& sources) {
    AttributeMap sum;
    for (const auto& source : sources) {
        for (const auto& [id, value] : source) {
            // The first value of an id is stored whatever its sign; later ones are added only
            // while the sum is not negative. 10 then 20 gives 30, but -500 then 20 stays -500, so
            // the order of the sources matters.
            auto it = sum.find(id);
            if (it == sum.end()) {
                sum.insert_or_assign(id, value);
            } else if (it->second >= 0) {
                it->second += value;
            }
        }
    }
    return sum;
}

void AttributeItem::Init(const std::string& current, const std::string& next,
                         const std::string& imgId) {
    auto data = RefData();
    if (!data) return;
    X::SetText(*data, 2, current);
    X::SetText(*data, 3, next);
    X::SetSpriteName(*data, 4, imgId);
}

void AttributeItem::InitTitle(const std::string& title, const std::string& current,
                              const std::string& next, const std::string& imgId) {
    if (auto data = RefData()) X::SetText(*data, 1, title);
    Init(current, next, imgId);
}

void AttributeItem::InitImage(const std::string& name, const std::string& attribute,
                              const std::string& imgId) {
    auto data = RefData();
    if (!data) return;
    X::SetSpriteName(*data, 1, imgId);
    X::SetText(*data, 2, name);
    X::SetText(*data, 3, attribute);
}

void AttributeItem::InitCurrent(const std::string& current) {
    if (auto data = RefData()) X::SetText(*data, 2, current);
}

void AttributeItem::InitNext(const std::string& next) {
    if (auto data = RefData()) X::SetText(*data, 3, next);
}

void AttributeLabelItem::Init(const std::string& attribute, int32_t type) {
    auto data = RefData();
    if (!data) return;
    if (type != 1 || attribute.find('+') == std::string::npos) {
        X::SetText(*data, 1, attribute);
        return;
    }
    const auto pieces = Split(attribute, '+');
    if (pieces.size() < 2) return;
    const std::string& head = pieces[0];
    // The first character, not the first byte: names are rarely ASCII.
    const size_t first = FirstCharLength(head);
    // "+5" has an empty head: the length is then 0 and both name parts are set to empty texts.
    X::SetText(*data, 3, head.substr(0, first));
    X::SetText(*data, 1, head.substr(first));
    // Split drops the separator, so the sign is put back in front of the value.
    X::SetText(*data, 2, "+" + pieces[1]);
}

void AttributeLabelItem::SetName(const std::string& name) {
    if (auto data = RefData()) X::SetText(*data, 1, name);
}

void AttributeLabelItem::SetIcon(int32_t icon) {
    // Element 2 takes a sprite here, while the split form of Init writes text there.
    if (auto data = RefData()) X::SetSpriteName(*data, 2, std::to_string(icon));
}

void AttributeLabelItem::SetValue(const std::string& value) {
    if (auto data = RefData()) X::SetText(*data, 3, value);
}

void AttributeLabelItem::SetValue100(const std::string& value) {
    if (auto data = RefData()) X::SetText(*data, 100, value);
}

void AttributeLabelItem::SetValue101(const std::string& value) {
    if (auto data = RefData()) X::SetText(*data, 101, value);
}

}  // namespace qx
