// Random player names: the name-part lists by kind and row range, and whole names drawn with the
// engine's random source, over small tables written per test and over the built table.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "network/tests/TableFiles.h"
#include "state/tables/PlayerNameItemMgr.h"
#include "staterecords/PlayerNameItemDataList.h"
#include "staterecords/PlayerNameItemList.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Names = std::vector<std::string>;

// An empty literal stands for a part that is present but has no text, which is not the same as a
// part missing from the record.
struct Row {
    const char *first, *second, *third;
};

msg::PlayerNameItemDataList Table(const std::vector<Row>& rows) {
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::PlayerNameItemList>>>();
    for (const auto& r : rows)
        items->push_back(std::make_shared<msg::PlayerNameItemList>(r.first, r.second, r.third));
    return msg::PlayerNameItemDataList(items);
}

class RandomNameTest : public ::testing::Test {
  protected:
    void SetUp() override { tables_ = nettest::InstallTableFiles(); }
    // Removes the scripted source, so that later tests do not draw from it.
    void TearDown() override { engine::Random::SetSource(nullptr); }
    // The table has to be written before Load reads it. The explicit Load replaces rows that the
    // shared manager may still hold from an earlier table.
    void Use(const std::vector<Row>& rows) {
        tables_->Write("PlayerNameItemDataList", Table(rows));
        PlayerNameItemMgr::Instance().Load();
    }
    // Every draw answers the next of these values (then the last again).
    void Draws(std::vector<uint32_t> values) {
        // The position is shared, so copies of the source function continue one sequence instead
        // of each starting over.
        auto at = std::make_shared<std::size_t>(0);
        engine::Random::SetSource([values, at] {
            // With {1, 5, 1}, a fourth draw stays at index 2 and gives 1 again. The list must not
            // be empty, since size() - 1 would wrap around.
            const auto v = values[std::min(*at, values.size() - 1)];
            ++*at;
            return v;
        });
    }
    std::shared_ptr<nettest::TableFiles> tables_;
};

TEST_F(RandomNameTest, PartsComeByKindAndRowRangeWithoutEmptyTexts) {
    // Each column has one empty text, in a different row for each kind.
    Use({{"A", "b", "c"}, {"D", "", "f"}, {"", "h", "i"}, {"J", "k", ""}, {"M", "n", "o"}});
    struct Case {
        int32_t kind, start, end;
        Names names;
    };
    // The end row is exclusive and empty texts are dropped after the range is cut: kind 1 over
    // 1..3 covers rows 1 and 2, and row 2 has no first part, so only "D" is left. Kinds outside 1
    // to 3 give an empty list, not an error.
    const Case cases[] = {
        {1, 0, 0, {"A", "D", "J", "M"}},
        {2, 0, 0, {"b", "h", "k", "n"}},
        {3, 0, 0, {"c", "f", "i", "o"}},
        {1, 1, 3, {"D"}},
        {2, 1, 4, {"h", "k"}},
        {3, 4, 5, {"o"}},
        {1, 3, 0, {"J", "M"}},  // 0 as end is the row count
        {2, 3, 3, {}},
        {2, 4, 2, {}},
        {4, 0, 0, {}},
        {0, 0, 0, {}},
        {-1, 0, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.start) + ".." +
                     std::to_string(c.end));
        EXPECT_EQ(PlayerNameItemMgr::Instance().GetNames(c.kind, c.start, c.end), c.names);
    }
    // Each call builds its own list: changing one leaves the next call alone.
    auto first = PlayerNameItemMgr::Instance().GetNames(1, 0, 0);
    first.push_back("changed");
    EXPECT_EQ(PlayerNameItemMgr::Instance().GetNames(1, 0, 0), (Names{"A", "D", "J", "M"}));
}

TEST_F(RandomNameTest, RangesPastTheTableAreRefused) {
    Use({{"A", "b", "c"}, {"D", "e", "f"}});
    // The table has two rows, so 2 is the largest end allowed. A negative start and the ends 3 and
    // 5 each throw instead of being cut to the table.
    EXPECT_THROW(PlayerNameItemMgr::Instance().GetNames(1, -1, 2), std::out_of_range);
    EXPECT_THROW(PlayerNameItemMgr::Instance().GetNames(1, 0, 3), std::out_of_range);
    EXPECT_THROW(PlayerNameItemMgr::Instance().GetNames(1, 1, 5), std::out_of_range);
    // A start at or beyond the end is an empty range, not a fault.
    EXPECT_TRUE(PlayerNameItemMgr::Instance().GetNames(1, 5, 0).empty());
}

TEST_F(RandomNameTest, AnEmptyRangeDoesNotLoadTheTable) {
    Use({{"A", "b", "c"}});
    // Use has already loaded the table, so it is unloaded and the load log emptied before
    // counting.
    PlayerNameItemMgr::Instance().Unload();
    tables_->loads.clear();
    EXPECT_TRUE(PlayerNameItemMgr::Instance().GetNames(2, 3, 3).empty());
    EXPECT_TRUE(tables_->loads.empty());
    // The first range that is not empty loads the table, once.
    EXPECT_EQ(PlayerNameItemMgr::Instance().GetNames(2, 0, 0), Names{"b"});
    EXPECT_EQ(tables_->loads, std::vector<std::string>{"PlayerNameItemDataList"});
}

TEST_F(RandomNameTest, ARandomNameJoinsOnePartOfEachKind) {
    Use({{"A", "b", "c"}, {"D", "", "f"}});
    // Whatever is drawn, the only second part is b.
    for (uint32_t seed = 0; seed < 20; ++seed) {
        // The seed changes which part is drawn but not the shape: every part has one letter, so
        // each name has three.
        engine::Random::InitState(seed);
        const auto name = PlayerNameItemMgr::Instance().GetRandomName();
        ASSERT_EQ(name.size(), 3u) << name;
        EXPECT_TRUE(name[0] == 'A' || name[0] == 'D') << name;
        EXPECT_EQ(name[1], 'b') << name;
        EXPECT_TRUE(name[2] == 'c' || name[2] == 'f') << name;
    }
    // The draws go first, second, third kind, each over its own list's count.
    Draws({0, 0, 0});
    EXPECT_EQ(PlayerNameItemMgr::Instance().GetRandomName(), "Abc");
    // The second list holds only "b", because the empty text does not count. The draw 5 therefore
    // has to land on index 0, while the draws of 1 pick "D" and "f".
    Draws({1, 5, 1});
    EXPECT_EQ(PlayerNameItemMgr::Instance().GetRandomName(), "Dbf");
}

TEST_F(RandomNameTest, AKindWithoutPartsAddsNothing) {
    Use({{"", "b", "c"}, {"", "e", "f"}});
    EXPECT_TRUE(PlayerNameItemMgr::Instance().GetNames(1, 0, 0).empty());
    // Kind 1 has no texts at all. The name is then made of the other two kinds, and Draw on an
    // empty list gives an empty text.
    Draws({0});
    EXPECT_EQ(PlayerNameItemMgr::Instance().GetRandomName(), "bc");
    EXPECT_EQ(PlayerNameItemMgr::Draw({}), "");
}

TEST_F(RandomNameTest, RowsMissingAPartFailToLoad) {
    // Written by hand: the records themselves refuse to write a missing part.
    auto rowBytes = [](bool first, bool second, bool third) {
        using namespace apache::thrift::protocol;
        auto out = thrift::BinaryProtocol::Writer();
        // Writes the field's name as its value, which is why the complete row loaded further down
        // answers "thirdName".
        auto text = [&](bool present, const char* name, int16_t id) {
            if (!present) return;
            out->writeFieldBegin(name, T_STRING, id);
            out->writeString(std::string(name));
            out->writeFieldEnd();
        };
        out->writeStructBegin("PlayerNameItemDataList");
        out->writeFieldBegin("items", T_LIST, 1);
        out->writeListBegin(T_STRUCT, 1);
        out->writeStructBegin("PlayerNameItemList");
        text(first, "firstName", 1);
        text(second, "secondName", 2);
        text(third, "thirdName", 3);
        // This stop ends the row inside the list; the second one below ends the outer record. A
        // reader needs both to know where the fields end.
        out->writeFieldStop();
        out->writeStructEnd();
        out->writeListEnd();
        out->writeFieldEnd();
        out->writeFieldStop();
        out->writeStructEnd();
        return out->Written();
    };
    struct Bytes {
        std::string bytes;
        const char* error;
    };
    // The first case lacks two parts and must name FirstName, which shows that the parts are
    // checked in order.
    const Bytes cases[] = {
        {rowBytes(false, false, true), "required field FirstName not set"},  // first in order
        {rowBytes(true, false, true), "required field SecondName not set"},
        {rowBytes(true, true, false), "required field ThirdName not set"},
    };
    for (const auto& c : cases) {
        tables_->WriteBytes("PlayerNameItemDataList", c.bytes);
        // Caught by hand because the message is compared too, not just the type of the exception.
        try {
            PlayerNameItemMgr::Instance().Load();
            ADD_FAILURE() << c.error << ": loaded";
        } catch (const thrift::TProtocolException& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // The same writer with all parts present loads, so the failures above come from the missing
    // parts and not from the hand-made bytes.
    tables_->WriteBytes("PlayerNameItemDataList", rowBytes(true, true, true));
    PlayerNameItemMgr::Instance().Load();
    EXPECT_EQ(PlayerNameItemMgr::Instance().GetNames(3, 0, 0), Names{"thirdName"});

    // Writing is as strict as reading: a row without its second part and a table without its items
    // both throw.
    msg::PlayerNameItemList row;
    row.set_FirstName(std::string("A"));
    row.set_ThirdName(std::string("c"));
    EXPECT_THROW(thrift::Serialize(row), thrift::TProtocolException);
    EXPECT_THROW(thrift::Serialize(msg::PlayerNameItemDataList()), thrift::TProtocolException);
    // An empty second part counts as set and prints as nothing after its label.
    EXPECT_EQ(msg::PlayerNameItemList("A", "", "c").ToString(),
              "PlayerNameItemList(FirstName: A, SecondName: , ThirdName: c)");
}

TEST(RandomNameContentTest, TheBuiltTableGivesNamesOfItsOwnParts) {
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    auto& names = PlayerNameItemMgr::Instance();
    const auto first = names.GetNames(1, 0, 0);
    const auto second = names.GetNames(2, 0, 0);
    const auto third = names.GetNames(3, 0, 0);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(third.empty());
    const std::set<std::string> firsts(first.begin(), first.end());
    engine::Random::InitState(7);
    for (int i = 0; i < 10; ++i) {
        const auto name = names.GetRandomName();
        bool known = false;
        // A name does not show where its parts meet, so this only checks that some first part
        // stands at its start; rfind with position 0 looks nowhere else.
        for (const auto& f : firsts) known = known || name.rfind(f, 0) == 0;
        EXPECT_TRUE(known) << name;
    }
    // Three lists and ten names are served from a single load.
    EXPECT_EQ(tables->loads, std::vector<std::string>{"PlayerNameItemDataList"});
}

}  // namespace
}  // namespace qx
