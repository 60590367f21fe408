/*
 * Feeds the text and number helpers of the session code with tables of inputs and expected
 * results, including malformed ones. Most parsers report a missing or bad part through an empty
 * optional, which the tables keep apart from a part that is present but empty or zero. The
 * remaining cases map request and batch codes to actions, convert cooldown ids and compute
 * prestige gains. Table rows are checked with EXPECT where possible, so one bad row does not hide
 * the others.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "protocol/session/SessionTexts.h"

namespace qx::session {
namespace {

TEST(SessionTexts, DecimalTextsRefuseAnythingButWholeNumbers) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // The whole text must be a number: blanks, a plus sign and trailing letters are refused, while
    // a minus sign is accepted. 2147483648 is one above the largest int32_t and must be refused,
    // not wrapped to a negative number.
    const Case cases[] = {{"42", 42},
                          {"-7", -7},
                          {"0", 0},
                          {"", std::nullopt},
                          {" 1", std::nullopt},
                          {"+1", std::nullopt},
                          {"1x", std::nullopt},
                          {"2147483648", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseInt32Text(c.text), c.value) << c.text;
    // This is 2^53 + 1, which a double cannot hold, so a parser that went through floating point
    // would return a neighbouring number.
    EXPECT_EQ(ParseInt64Text("9007199254740993"), 9007199254740993LL);
}

TEST(SessionTexts, NoticeLabelSplitsAtTheSizeMarkup) {
    struct Case {
        const char* text;
        const char* main;
        std::optional<std::string> second;
    };
    // Blanks around the main label are dropped only when the markup is found: " Shop " stays
    // whole, but "Gift <size=18>..." gives "Gift". The second label is nullopt without markup and
    // an empty string when markup is there but incomplete. Text after the closing tag is lost, as
    // "tail" shows.
    const Case cases[] = {
        {"Shop", "Shop", std::nullopt},
        {" Shop ", " Shop ", std::nullopt},
        {"Gift <size=18>50% off</size>", "Gift", "50% off"},
        {"<size=18>only</size>tail", "", "only"},
        // A second label needs its closing tag; the size value is never shown.
        {"Gift<size=18>open", "Gift", ""},
        {"Gift<size=18", "Gift", ""},
        // The ">" that counts is the one closing the marker.
        {"A>B<size=18>C</size>", "A>B", "C"},
    };
    for (const Case& c : cases) {
        NoticeLabel label = SplitNoticeLabel(c.text);
        EXPECT_EQ(label.main, c.main) << c.text;
        EXPECT_EQ(label.second, c.second) << c.text;
    }
}

TEST(SessionTexts, SizesTakeEachWholeSideOnItsOwn) {
    struct Case {
        const char* text;
        std::optional<int32_t> width, height;
    };
    // Each side is parsed alone, so "a&16" still gives a height. A third part is ignored.
    // 4294967360 is 2^32 + 64: cut to 32 bits it would pass as 64, so the expected nullopt proves
    // the range check, while the 8 beside it is kept.
    const Case cases[] = {
        {"64&32", 64, 32},
        {"-10&5", -10, 5},
        {"64", 64, std::nullopt},
        {"64&", 64, std::nullopt},
        {"a&16", std::nullopt, 16},
        {"", std::nullopt, std::nullopt},
        {"1&2&3", 1, 2},
        {"4294967360&8", std::nullopt, 8},
    };
    for (const Case& c : cases) {
        const SizePair size = ParseSizePair(c.text);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
}

TEST(SessionTexts, PositionsAndChildOffsetsAreDecimals) {
    struct Case {
        const char* text;
        bool pair;
        std::optional<float> x, y;
    };
    // The "&" decides whether there is a pair at all: "12" gives none, whereas "12&abc" gives one
    // with x set and y empty.
    const Case cases[] = {
        {"12&-30", true, 12.f, -30.f},
        {"1.5&2.25", true, 1.5f, 2.25f},
        {"12&abc", true, 12.f, std::nullopt},
        {"&4", true, std::nullopt, 4.f},
        {"12", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto pair = ParsePositionPair(c.text);
        ASSERT_EQ(pair.has_value(), c.pair) << c.text;
        // Rows without a pair end here, since the checks below dereference it.
        if (!pair) continue;
        EXPECT_EQ(pair->x, c.x) << c.text;
        EXPECT_EQ(pair->y, c.y) << c.text;
    }

    // Malformed entries drop out one by one; the good ones around them still count.
    const auto offsets = ParseChildOffsets("3:10&-4##7=0&0#x:1&1#8:2.5#9:0.5&6#");
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].elementId, 3);
    EXPECT_EQ(offsets[0].x, 10.f);
    EXPECT_EQ(offsets[0].y, -4.f);
    EXPECT_EQ(offsets[1].elementId, 9);
    EXPECT_EQ(offsets[1].x, 0.5f);
    EXPECT_EQ(offsets[1].y, 6.f);
    EXPECT_TRUE(ParseChildOffsets("").empty());

    // At most two colours are returned and a third is dropped. An empty text gives an empty list,
    // not a list holding one empty colour.
    EXPECT_EQ(SplitLabelColours("ffffff"), std::vector<std::string>{"ffffff"});
    EXPECT_EQ(SplitLabelColours("ffffff&ff0000"), (std::vector<std::string>{"ffffff", "ff0000"}));
    EXPECT_EQ(SplitLabelColours("ffffff&ff0000&00ff00"),
              (std::vector<std::string>{"ffffff", "ff0000"}));
    EXPECT_TRUE(SplitLabelColours("").empty());
}

TEST(SessionTexts, InfoLinesAndQuestProgressTakeTheirParts) {
    // The line needs one "#" to count. What follows a second "#" is dropped, and nothing after the
    // first gives an empty second part instead of a failure.
    EXPECT_EQ(SplitInfoLine("Clan#Rank 3#ignored"),
              std::make_pair(std::string("Clan"), std::string("Rank 3")));
    EXPECT_EQ(SplitInfoLine("Clan#"), std::make_pair(std::string("Clan"), std::string()));
    EXPECT_FALSE(SplitInfoLine("no separator"));

    EXPECT_EQ(QuestProgressPart("Kill:3/10"), "3/10");
    // The part ends at the second colon, so "a:b:c" gives "b" and not "b:c". Without a colon there
    // is no part at all.
    EXPECT_EQ(QuestProgressPart("a:b:c"), "b");
    EXPECT_FALSE(QuestProgressPart("3/10"));
}

TEST(SessionTexts, ConfirmActionsWithAliases) {
    struct Case {
        int requestType;
        ConfirmAction action;
    };
    // Three negative codes act as aliases: -2 for 11, -3 for 12 and -1 for 20. The rows around
    // them, such as 10, 13, 19, 21 and -4, pin the edges, where the answer falls back to Callback.
    // -128 and 127 are the ends of the int8_t range.
    const Case cases[] = {
        {0, ConfirmAction::Callback},    {1, ConfirmAction::SendAnswer},
        {2, ConfirmAction::SendAnswer},  {3, ConfirmAction::CloseOnly},
        {4, ConfirmAction::Replay},      {5, ConfirmAction::SendAnswerTarget},
        {6, ConfirmAction::Callback},    {10, ConfirmAction::Callback},
        {11, ConfirmAction::Relogin},    {-2, ConfirmAction::Relogin},
        {12, ConfirmAction::ExitGame},   {-3, ConfirmAction::ExitGame},
        {13, ConfirmAction::Callback},   {19, ConfirmAction::Callback},
        {20, ConfirmAction::OpenWeb},    {-1, ConfirmAction::OpenWeb},
        {21, ConfirmAction::Callback},   {-4, ConfirmAction::Callback},
        {-128, ConfirmAction::Callback}, {127, ConfirmAction::Callback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfirmActionOf(static_cast<int8_t>(c.requestType)), c.action) << c.requestType;

    EXPECT_EQ(ConfirmWebAddress("Visit http://a.example/x now"), "http://a.example/x now");
    EXPECT_FALSE(ConfirmWebAddress("https://a.example"));
}

TEST(SessionTexts, ChatBatchCodesAreUnsigned) {
    struct Case {
        int code;
        ChatBatchKind kind;
    };
    // The code arrives as a signed byte but is read as 0 to 255. 255 comes in as -1, and a signed
    // test such as "at most 1" would take it for Add; it has to be Ignored.
    const Case cases[] = {{0, ChatBatchKind::Add},           {1, ChatBatchKind::Add},
                          {2, ChatBatchKind::Amend},         {3, ChatBatchKind::Ignored},
                          {99, ChatBatchKind::Ignored},      {100, ChatBatchKind::AmendPrivate},
                          {101, ChatBatchKind::SyncOffline}, {102, ChatBatchKind::Ignored},
                          {254, ChatBatchKind::Ignored},     {255, ChatBatchKind::Ignored}};
    for (const Case& c : cases)
        EXPECT_EQ(ChatBatchKindOf(static_cast<int8_t>(static_cast<uint8_t>(c.code))), c.kind)
            << c.code;
}

TEST(SessionTexts, ClientCooldownIdsInvertBit31BothWays) {
    struct Case {
        int32_t id;
        int32_t key;
    };
    // Inverting the top bit turns 5 into INT32_MIN + 5 and -1 into INT32_MAX. Doing it twice
    // restores the id, so the same function serves both directions, which the second check in the
    // loop shows.
    for (const Case& c : {Case{0, INT32_MIN}, Case{5, INT32_MIN + 5}, Case{-1, INT32_MAX},
                          Case{INT32_MIN, 0}, Case{INT32_MAX, -1}}) {
        EXPECT_EQ(ClientCooldownId(c.id), c.key) << c.id;
        EXPECT_EQ(ClientCooldownId(c.key), c.id) << c.id;
    }
}

TEST(SessionTexts, PrestigeGainsSkipTheLevelKeysAndSmallChanges) {
    const std::map<int8_t, int32_t> oldEntry{{50, 3},  {60, 10}, {61, 20}, {62, 1},
                                             {1, 100}, {2, 50},  {3, 7}};
    const std::map<int8_t, int32_t> newEntry{{50, 4}, {60, 0}, {61, 40}, {62, 2}, {1, 130},
                                             {2, 50}, {3, 5},  {4, 9},   {5, 0}};
    // Key 1 rises from 100 to 130 and key 4 is new with 9. Key 2 is equal, 3 falls and 5 is new
    // with 0, so none of them counts. Keys 50, 61 and 62 rise as well but are left out, as is 60.
    const std::map<int8_t, int64_t> expected{{1, 30}, {4, 9}};
    EXPECT_EQ(PrestigeGains(oldEntry, newEntry), expected);

    struct Case {
        std::map<int8_t, int32_t> before, after;
        std::map<int8_t, int64_t> gains;
    };
    const std::vector<Case> cases = {
        // A level-up: key 7 new, 9 rising, 60 falling, 50 carried.
        {{{9, 10}, {60, 30}, {61, 40}, {50, 1}},
         {{7, 5}, {9, 12}, {60, 2}, {61, 50}, {62, 9}, {50, 8}},
         {{7, 5}, {9, 2}}},
        // Falling, equal and a new key of 0 are not gains.
        {{{1, 10}, {2, 4}}, {{1, 9}, {2, 4}, {3, 0}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PrestigeGains(c.before, c.after), c.gains);

    // The widest possible rise is 4294967295, which does not fit an int32_t. The subtraction has
    // to be done in 64 bits; widening only its result would come too late.
    const std::map<int8_t, int32_t> low{{1, INT32_MIN}};
    const std::map<int8_t, int32_t> high{{1, INT32_MAX}};
    EXPECT_EQ(PrestigeGains(low, high).at(1), int64_t{INT32_MAX} - int64_t{INT32_MIN});
}

}  // namespace
}  // namespace qx::session
