// Navigation to other players and the small pieces of configuration and progress that several
// screens read.
#include <charconv>
#include <string_view>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// Strips surrounding blanks, tabs and line ends, then requires the whole rest to be one number: "
// 12 " gives 12, while "12x", "+5", blank text and values beyond 32 bits give nothing.
std::optional<int32_t> Integer(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // pattern is not replaced again. The pattern must not be empty, since it would match at every
    // position.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

bool Utils::IsMine(int32_t uId) { return uId == QXUserInfo::GameUserId(); }

void Utils::OpenPlayerInfoView(int32_t userId, bool filterMe) {
    if (filterMe && IsMine(userId)) return;
    const std::string command =
        ReplaceAll(ConstDict::Instance().Get(PlayerInfoGoto), "{0}", std::to_string(userId));
    GotoRunner::Goto(command, GotoSource::Config, nullptr);
}

// Resolves in two steps, from the cost id to a list id and from there to the entries. The first
// entry of a kind and value wins: "0|3|500", "1|12|2", "0|3|9" give two records, type 3 and item
// 12.
std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> Utils::GetCostConfig(int32_t cId) {
    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> list;
    // 0 is the fallback for a cost id without a mapping, and ends in an empty list.
    const int32_t id = ConstDict::Instance().GetI32DictValue(CostConfigMap, cId, 0);
    if (id == 0) return list;
    const auto entries = ConstDict::Instance().GetStringList(id);
    if (!entries) return list;
    for (const auto& entry : *entries) {
        const auto bar = entry.find('|');
        if (bar == std::string::npos) continue;
        const std::string_view text(entry);
        const auto rest = text.substr(bar + 1);
        const auto kind = Integer(text.substr(0, bar));
        // Reads the second part alone, up to the next bar or the end, so "0|3" and "0|3|500" both
        // give 3.
        const auto value = Integer(rest.substr(0, rest.find('|')));
        // A configuration fault: the entry names nothing.
        if (!kind || !value) continue;
        if (*kind == 0) {
            const auto type = static_cast<int8_t>(*value);
            const bool known = std::any_of(list.begin(), list.end(),
                                           [&](const auto& r) { return r->get_Type() == type; });
            if (known) continue;
            auto record = std::make_shared<msg::QX8_ResourceResponse>();
            record->set_Type(type);
            list.push_back(record);
        } else if (*kind == 1) {
            const bool known = std::any_of(list.begin(), list.end(), [&](const auto& r) {
                // Currency records in the same list get no item detail here, so it is tested
                // before its id is read.
                return r->get_ItemDetail() && r->get_ItemDetail()->get_ItemId() == *value;
            });
            if (known) continue;
            auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
            detail->set_ItemId(*value);
            auto record = std::make_shared<msg::QX8_ResourceResponse>();
            record->set_ItemDetail(detail);
            list.push_back(record);
        }
    }
    return list;
}

int32_t Utils::CurrentPassProgress() {
    const int32_t next = ui::state::PlayerI32(NextDungeonIdAttribute);
    // The second attribute is read only when the first is 0.
    return next != 0 ? next : ui::state::PlayerI32(DungeonIdAttribute);
}

bool Utils::IsCurrentUseSpecialLanguage() {
    const auto list = ConstDict::Instance().GetI32List(SpecialLanguages);
    // Without a configured list no language counts as special.
    if (!list) return false;
    const int32_t code = LanguageHelper::Instance().CurrentUseLanguageCode();
    return std::find(list->begin(), list->end(), code) != list->end();
}

}  // namespace qx
