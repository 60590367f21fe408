/*
 * Checks the clan war text helpers with tables of inputs and expected results. The time tests go
 * through the machine's own time zone: they build texts with NoticeTimeText and read them back, so
 * no expected text is spelled out and the results hold in whichever zone they run. The last test
 * feeds such texts to NoticeDue to pin each branch and its limits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "features/clanwar/texts/WarTexts.h"

namespace qx::features::clanwar::test {
namespace {

TEST(WarTextsTest, APointIdIsDecimalDigitsWithinRange) {
    struct Case {
        const char* text;
        std::optional<int32_t> id;
    };
    // 2147483647 is the largest int32_t, so the next number up must give none instead of wrapping.
    // Signs, spaces and trailing letters are refused too, although a number parser might take "-5"
    // or stop early at "10a".
    for (const Case& c :
         {Case{"101", 101}, Case{"0", 0}, Case{"2147483647", 2147483647},
          Case{"2147483648", std::nullopt}, Case{"", std::nullopt}, Case{"-5", std::nullopt},
          Case{"+5", std::nullopt}, Case{" 5", std::nullopt}, Case{"5 ", std::nullopt},
          Case{"10a", std::nullopt}, Case{"0x10", std::nullopt}})
        EXPECT_EQ(ParsePointId(c.text), c.id) << '"' << c.text << '"';
}

TEST(WarTextsTest, TheNoticeTimeIsStoredInOneFormAndReadBackStrictly) {
    const std::time_t now = 1767225600;  // a fixed moment; the form is local time either way
    const std::string text = NoticeTimeText(now);
    ASSERT_EQ(text.size(), 19u);
    EXPECT_EQ(ParseNoticeTime(text), now);
    // One second short of a full day later, so the round trip is also tried at another time of
    // day.
    EXPECT_EQ(ParseNoticeTime(NoticeTimeText(now + 86399)), now + 86399);
    struct Case {
        const char* text;
        bool reads;
    };
    // 2028 divides by 4 and has a 29 February, 2027 does not. The other refused rows each break a
    // single rule, such as hour 24, a one-digit month or a trailing space.
    for (const Case& c : {Case{"2026-12-31 23:59:59", true}, Case{"2028-02-29 00:00:00", true},
                          Case{"2027-02-29 00:00:00", false}, Case{"2026-04-31 10:00:00", false},
                          Case{"2026-13-01 10:00:00", false}, Case{"2026-00-10 10:00:00", false},
                          Case{"2026-01-10 24:00:00", false}, Case{"2026-01-10 10:60:00", false},
                          Case{"2026-01-10 10:00:60", false}, Case{"2026-1-10 10:00:00", false},
                          Case{"2026-01-10T10:00:00", false}, Case{"2026-01-10 10:00:00 ", false},
                          Case{"1/10/2026 10:00:00 AM", false}, Case{"1969-12-31 23:59:59", false},
                          Case{"", false}, Case{"2026-01-1a 10:00:00", false}})
        EXPECT_EQ(ParseNoticeTime(c.text).has_value(), c.reads) << c.text;
}

TEST(WarTextsTest, TheNoticeIsDueWhenNeverOpenedOrOpenedLongEnoughAgo) {
    constexpr std::time_t now = 1767225600;
    const auto ago = [](std::time_t seconds) { return NoticeTimeText(now - seconds); };
    struct Case {
        const char* what;
        bool hasNotice;
        std::string stored;
        double days;
        int32_t seconds;
        bool due;
    };
    // Limits are strict: 2 * 86400 + 1 seconds is just over 2 days and is due, while an opening at
    // this very second with no wait is not. An hour is past 60 seconds, yet with days at 1 the
    // seconds are not looked at.
    const Case cases[] = {
        {"no notice", false, "", 0, 0, false},
        {"never opened", true, "", 1, 60, true},
        {"unreadable counts as never", true, "yesterday", 1, 60, true},
        {"within the seconds", true, ago(30), 0, 60, false},
        {"past the seconds", true, ago(61), 0, 60, true},
        {"just now with no wait", true, ago(0), 0, 0, false},
        {"within the days", true, ago(86400), 2, 60, false},
        {"past the days", true, ago(2 * 86400 + 1), 2, 60, true},
        {"days win over seconds", true, ago(3600), 1, 60, false},
        {"opened in the future", true, NoticeTimeText(now + 3600), 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoticeDue(c.hasNotice, c.stored, now, c.days, c.seconds), c.due) << c.what;
}

}  // namespace
}  // namespace qx::features::clanwar::test
