// The random-name service the heir and rename screens ask: the name-part table of the state
// module behind IRandomNames, over a table written per test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/QXServices.h"
#include "network/tests/TableFiles.h"
#include "staterecords/PlayerNameItemDataList.h"
#include "staterecords/PlayerNameItemList.h"
#include "testing/LogCapture.h"
#include "ui/framework/RandomNameService.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Names = std::vector<std::string>;

// Each test gets its own table and a newly registered service. The service sits in the
// process-wide QXServices registry, so it has to be taken out again after each test.
class RandomNameServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tables_ = nettest::InstallTableFiles();
        auto rows = std::make_shared<std::vector<std::shared_ptr<msg::PlayerNameItemList>>>();
        // Rows 1 to 3 each leave a different column empty, so a test can tell that an empty part
        // is skipped while the other parts of its row are still offered.
        for (const auto& [a, b, c] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"A", "b", "c"}, {"D", "", "f"}, {"G", "h", ""}, {"", "k", "l"}})
            rows->push_back(std::make_shared<msg::PlayerNameItemList>(a, b, c));
        tables_->Write("PlayerNameItemDataList", msg::PlayerNameItemDataList(rows));
        ui::RegisterRandomNameService();
    }
    // Registering null replaces the service, so later tests in the same process do not find one
    // built over this table.
    void TearDown() override { QXServices::Instance().Regist<IRandomNames>(nullptr); }
    std::shared_ptr<nettest::TableFiles> tables_;
};

TEST_F(RandomNameServiceTest, TheScreensRowRangeSelectsThePartsOfEachColumn) {
    auto names = QXServices::Instance().GetService<IRandomNames>();
    ASSERT_TRUE(names);
    struct Case {
        int32_t first, end;
        Names a, b, c;
    };
    // The end row is exclusive, and an end of 0 means up to the last row. So {1, 3} reads rows 1
    // and 2, whose middle parts "" and "h" give just {"h"}; {2, 0} reads rows 2 and 3; {3, 3}
    // selects no row.
    const Case cases[] = {
        {0, 0, {"A", "D", "G"}, {"b", "h", "k"}, {"c", "f", "l"}},
        {1, 3, {"D", "G"}, {"h"}, {"f"}},
        {2, 0, {"G"}, {"h", "k"}, {"l"}},
        {3, 3, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.end));
        const auto got = names->GetNames(c.first, c.end);
        EXPECT_EQ(got.first, c.a);
        EXPECT_EQ(got.second, c.b);
        EXPECT_EQ(got.third, c.c);
    }
}

TEST_F(RandomNameServiceTest, ARangePastTheTableIsLoggedAndOffersNothing) {
    testing::LogCapture log;
    auto names = QXServices::Instance().GetService<IRandomNames>();
    ASSERT_TRUE(names);
    // The table has four rows, so 9 lies past its end, and -2 starts before it although its end is
    // valid. Neither range is clamped to the rows that do exist.
    for (auto [first, end] : {std::pair{0, 9}, std::pair{-2, 2}}) {
        const auto got = names->GetNames(first, end);
        EXPECT_TRUE(got.first.empty() && got.second.empty() && got.third.empty());
    }
    // One log line for each rejected range.
    EXPECT_EQ(log.Count("name row"), 2) << log.All();
}

}  // namespace
}  // namespace qx
