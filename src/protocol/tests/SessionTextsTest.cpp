#include <gtest/gtest.h>

#include <map>

#include "protocol/session/SessionTexts.h"

namespace qx::session {
namespace {

TEST(SessionTexts, DecimalTextsRefuseAnythingButWholeNumbers) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {{"42", 42},
                          {"-7", -7},
                          {"0", 0},
                          {"", std::nullopt},
                          {" 1", std::nullopt},
                          {"+1", std::nullopt},
                          {"1x", std::nullopt},
                          {"2147483648", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseInt32Text(c.text), c.value) << c.text;
    EXPECT_EQ(ParseInt64Text("9007199254740993"), 9007199254740993LL);
}

TEST(SessionTexts, NoticeLabelSplitsAtTheSizeMarkup) {
    struct Case {
        const char* text;
        const char* main;
        std::optional<std::string> second;
    };
    const Case cases[] = {
        {"Shop", "Shop", std::nullopt},
        {"Gift<size=18>50% off</size>", "Gift", "50% off"},
        {"<size=18>only</size>tail", "", "only"},
        {"Gift<size=18>open", "Gift", "open"},
        {"Gift<size=18", "Gift", ""},
    };
    for (const Case& c : cases) {
        NoticeLabel label = SplitNoticeLabel(c.text);
        EXPECT_EQ(label.main, c.main) << c.text;
        EXPECT_EQ(label.second, c.second) << c.text;
    }
}

TEST(SessionTexts, PairsAndChildOffsets) {
    EXPECT_EQ(ParseNumberPair("64&32"), std::make_pair(64, 32));
    EXPECT_EQ(ParseNumberPair("-10&5"), std::make_pair(-10, 5));
    EXPECT_FALSE(ParseNumberPair("64"));
    EXPECT_FALSE(ParseNumberPair("64&"));
    EXPECT_FALSE(ParseNumberPair("a&1"));

    auto offsets = ParseChildOffsets("3:10&-4##7:0&0#");
    ASSERT_TRUE(offsets);
    ASSERT_EQ(offsets->size(), 2u);
    EXPECT_EQ((*offsets)[0].elementId, 3);
    EXPECT_EQ((*offsets)[0].x, 10);
    EXPECT_EQ((*offsets)[0].y, -4);
    EXPECT_EQ((*offsets)[1].elementId, 7);
    EXPECT_TRUE(ParseChildOffsets("")->empty());
    EXPECT_FALSE(ParseChildOffsets("3:10&4#7=0&0"));
    EXPECT_FALSE(ParseChildOffsets("3:10"));

    EXPECT_EQ(SplitLabelColours("ffffff"), std::vector<std::string>{"ffffff"});
    EXPECT_EQ(SplitLabelColours("ffffff&ff0000"), (std::vector<std::string>{"ffffff", "ff0000"}));
    EXPECT_TRUE(SplitLabelColours("").empty());
}

TEST(SessionTexts, InfoLinesAndQuestProgressTakeTheirParts) {
    EXPECT_EQ(SplitInfoLine("Clan#Rank 3#ignored"),
              std::make_pair(std::string("Clan"), std::string("Rank 3")));
    EXPECT_EQ(SplitInfoLine("Clan#"), std::make_pair(std::string("Clan"), std::string()));
    EXPECT_FALSE(SplitInfoLine("no separator"));

    EXPECT_EQ(QuestProgressPart("Kill:3/10"), "3/10");
    EXPECT_EQ(QuestProgressPart("a:b:c"), "b");
    EXPECT_FALSE(QuestProgressPart("3/10"));
}

TEST(SessionTexts, ConfirmActionsWithAliases) {
    struct Case {
        int requestType;
        ConfirmAction action;
    };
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
    EXPECT_EQ(ClientCooldownId(5), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(ClientCooldownId(ClientCooldownId(5)), 5);
    EXPECT_EQ(ClientCooldownId(-1), 0x7fffffff);
}

TEST(SessionTexts, PrestigeGainsSkipTheLevelKeysAndSmallChanges) {
    const std::map<int8_t, int32_t> oldEntry{{50, 3},  {60, 10}, {61, 20}, {62, 1},
                                             {1, 100}, {2, 50},  {3, 7}};
    const std::map<int8_t, int32_t> newEntry{{50, 4}, {60, 0}, {61, 40}, {62, 2}, {1, 130},
                                             {2, 50}, {3, 5},  {4, 9},   {5, 0}};
    const std::map<int8_t, int64_t> expected{{1, 30}, {4, 9}};
    EXPECT_EQ(PrestigeGains(oldEntry, newEntry), expected);

    const std::map<int8_t, int32_t> low{{1, INT32_MIN}};
    const std::map<int8_t, int32_t> high{{1, INT32_MAX}};
    EXPECT_EQ(PrestigeGains(low, high).at(1), int64_t{INT32_MAX} - int64_t{INT32_MIN});
}

}  // namespace
}  // namespace qx::session
