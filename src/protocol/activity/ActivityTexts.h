#pragma once

// Texts that activity records carry in an encoded form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/item/TextResult.h"

namespace qx::activity {

using protocol::TextResult;

// A quest's purchase: the amount and the goods id as "amount:goodsId".
struct RechargeData {
    int32_t amount = 0;
    int32_t goodsId = 0;
};
TextResult<RechargeData> ParseRechargeData(std::string_view text);

// A quest's remaining seconds as decimal text; text that is not a number is no countdown.
std::optional<int64_t> ParseCountdown(std::string_view requiredTime);

// What a consume-card activity counts: "sprite#total"; text after a second "#" is ignored.
// A text without "#" is refused (the screen keeps its picture and counts the total as -1).
struct ConsumeMap {
    std::string sprite;
    int64_t total = 0;
};
TextResult<ConsumeMap> ParseConsumeMap(std::string_view text);

// An icon and a text as "iconId#text" (points of the card turning, costs of gift tiles).
struct IconText {
    int32_t icon = 0;
    std::string text;
};
TextResult<IconText> ParseIconText(std::string_view text);

// A store row: "order#text#more..." orders the rows (highest first) and shows the first two
// parts joined; a text without "#" shows unchanged with order 0.
struct StoreRowText {
    int32_t order = 0;
    std::string shown;
};
TextResult<StoreRowText> ParseStoreRowText(std::string_view buyStr);

// A goto template whose every "{0}" is the general id in decimal.
std::string FillGotoTemplate(std::string_view gotoCmd, int32_t generalId);

// The rich description of a gold-consumption award entry: text labels and images in order.
struct DescPiece {
    enum class Kind { Label, Image };
    Kind kind = Kind::Label;
    std::string text;  // the label, or the image's sprite name
    int32_t width = 0;
    int32_t height = 0;
};
TextResult<std::vector<DescPiece>> ParseAwardDesc(std::string_view desc);

// A goto message "title,notifyId": the title alone without a ",", the id after the first ","
// (a second "," and what follows are ignored). An id that is not a whole number is refused.
struct TitledNotify {
    std::string title;
    std::optional<int32_t> notifyId;
};
TextResult<TitledNotify> ParseTitledNotify(std::string_view msg);

// Badge count of the sign-in entry: days not after today whose state is 0 or 2.
int32_t SignInBadgeCount(int8_t currentDay,
                         const std::vector<std::pair<int8_t, int8_t>>& dayStates);

// A quiz answer "letter.text": the pieces before and after the first "."; anything after a
// second "." is dropped. None when the text holds no ".".
struct QuizAnswer {
    std::string letter;
    std::string text;
};
std::optional<QuizAnswer> SplitQuizAnswer(std::string_view answer);

// The byte lengths of a UTF-8 text's prefixes of 1, 2, ... characters, the whole text last (a
// typed-out label shows them one after another). A stray byte counts as one character.
std::vector<size_t> Utf8Prefixes(std::string_view text);

}  // namespace qx::activity
