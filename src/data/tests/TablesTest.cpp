/*
 * Runs the table managers against real files from the fixture folder, and checks how download
 * paths are kept under a root. The small table types each pair a root record with an item and key
 * type, so one manager template is tried with matching, mismatched and missing items. A table test
 * writes its file first and then calls Instance, because that first call triggers the load. The
 * fixture's loads list shows when the file was asked for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DownloadPaths.h"
#include "data/ThriftDataManager.h"
#include "data/tests/TableFixture.h"
#include "datatest/KeyedByText.h"
#include "datatest/NoItems.h"
#include "datatest/Sample.h"
#include "datatest/SampleDict.h"
#include "datatest/SampleList.h"
#include "datatest/TextList.h"
#include "datatest/WrongItems.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"
#include "testing/TempDir.h"

namespace qx {
namespace {

using namespace datatest;

std::shared_ptr<Sample> Item(int32_t id, std::string name) {
    auto s = std::make_shared<Sample>(id);
    s->set_Name(std::move(name));
    return s;
}

SampleList ListOf(std::vector<std::shared_ptr<Sample>> items) {
    SampleList root;
    root.set_Items(std::make_shared<std::vector<std::shared_ptr<Sample>>>(std::move(items)));
    return root;
}

// Calls Instance again from within its own Load and keeps the address, so a test can check that a
// nested call neither recurses nor makes a second object.
struct SampleTable : DefaultThriftListDataManager<SampleList, Sample, int32_t, SampleTable> {
    int loadsSeen = 0;
    SampleTable* seenInside = nullptr;
    void Load() override {
        // The base load runs first, so the nested Instance call below happens once the data has
        // been read.
        DefaultThriftListDataManager::Load();
        ++loadsSeen;
        seenInside = &Instance();
    }
};
// Same root and items as SampleTable but with a 64-bit key, while Item builds its samples from a
// 32-bit id.
struct WideKeyTable : DefaultThriftListDataManager<SampleList, Sample, int64_t, WideKeyTable> {};
struct TextKeyTable
    : DefaultThriftListDataManager<TextList, KeyedByText, std::string, TextKeyTable> {};
struct SampleMap : DefaultThriftDictDataManager<SampleDict, Sample, int32_t, SampleMap> {};
// The root does have Items, but as a map where the list manager needs a list.
struct WrongTable : DefaultThriftListDataManager<WrongItems, Sample, int32_t, WrongTable> {};
struct NoItemsTable : DefaultThriftListDataManager<NoItems, Sample, int32_t, NoItemsTable> {};
// Reads the same root type from a file with another name: the version name, not the record's
// class, picks the file.
struct RenamedTable : DefaultThriftListDataManager<SampleList, Sample, int32_t, RenamedTable> {
    std::string _VersionName() override { return "SampleList_Verifing"; }
};

struct Lines : IXLogger {
    std::vector<std::string> texts;
    bool HandleMessage(XLogger::Message m) override {
        texts.push_back(m.text);
        // Returning true reports the message as handled.
        return true;
    }
};

class TablesTest : public ::testing::Test {
  protected:
    // Built anew for each test, so files and recorded loads from one test do not show up in the
    // next.
    std::shared_ptr<data::test::FixtureTables> tables_ = data::test::InstallFixtureTables();
};

TEST_F(TablesTest, ListTableLoadsOnFirstUseAndAnswersTheFirstMatch) {
    // Id 2 appears twice on purpose; the look-up below must give "two", the earlier entry, not
    // "second two".
    tables_->Write("SampleList", ListOf({Item(1, "one"), Item(2, "two"), Item(2, "second two")}));
    auto& table = SampleTable::Instance();
    EXPECT_EQ(tables_->loads, (std::vector<std::string>{"SampleList"}));
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.seenInside, &table);  // Instance inside the load is the same object
    EXPECT_EQ(*table.GetItem(2)->get_Name(), "two");
    EXPECT_EQ(table.GetItem(3), nullptr);

    // A key of another numeric type never matches.
    tables_->Write("SampleList", ListOf({Item(1, "one")}));
    // The file does hold an item with id 1, so the null comes from comparing an int64_t key with
    // an int32_t id, not from missing data.
    EXPECT_EQ(WideKeyTable::Instance().GetItem(int64_t{1}), nullptr);
}

TEST_F(TablesTest, ResetReadsTheNewFileAndUnloadEmptiesTheRootsList) {
    tables_->Write("SampleList", ListOf({Item(1, "old")}));
    auto& table = SampleTable::Instance();
    // Shares the list with the loaded root rather than copying it, which is how the test can watch
    // the old root being emptied after the reset.
    auto kept = table._List();
    ASSERT_EQ(kept->size(), 1u);

    tables_->Write("SampleList", ListOf({Item(1, "new")}));
    // The table reference is used again afterwards: the reset reloads the data but keeps the same
    // object.
    QXSingletonHelper::SingletonReset();
    EXPECT_TRUE(kept->empty());  // the old root's own list was emptied
    EXPECT_EQ(*table.GetItem(1)->get_Name(), "new");

    table.Unload();
    EXPECT_FALSE(table.IsLoaded());
    tables_->Write("SampleList", ListOf({Item(1, "lazy")}));
    EXPECT_EQ(*table.GetItem(1)->get_Name(), "lazy");  // the look-up loads again
}

TEST_F(TablesTest, MapTableAndTextKeys) {
    SampleDict dict;
    dict.set_Items(std::make_shared<OrderedMap<int32_t, std::shared_ptr<Sample>>>());
    dict.get_Items()->insert({7, Item(7, "seven")});
    tables_->Write("SampleDict", dict);
    auto& map = SampleMap::Instance();
    EXPECT_EQ(*map.GetItem(7)->get_Name(), "seven");
    // Taken after the first look-up, so the count already includes the initial load and a change
    // can only come from the miss.
    const auto loads = tables_->loads.size();
    EXPECT_EQ(map.GetItem(8), nullptr);
    EXPECT_EQ(tables_->loads.size(), loads);  // a missing key does not reload

    TextList texts;
    auto item = std::make_shared<KeyedByText>("gold");
    item->set_Value(5);
    auto nameless = std::make_shared<KeyedByText>("silver");
    // The wanted item is put second, so a look-up that simply returned the first entry would fail;
    // the check compares pointers, not contents.
    texts.set_Items(std::make_shared<std::vector<std::shared_ptr<KeyedByText>>>(
        std::vector<std::shared_ptr<KeyedByText>>{nameless, item}));
    tables_->Write("TextList", texts);
    EXPECT_EQ(TextKeyTable::Instance().GetItem("gold"), TextKeyTable::Instance()._List()->at(1));
}

TEST_F(TablesTest, FailuresOfTheLoad) {
    // No file: loaded without a root, and the Default form refuses it; the next read tries again.
    EXPECT_THROW(SampleTable::Instance(), NullReferenceException);
    tables_->Write("SampleList", ListOf({Item(4, "four")}));
    EXPECT_EQ(*SampleTable::Instance().GetItem(4)->get_Name(), "four");

    WrongItems wrong;
    wrong.set_Items(std::make_shared<OrderedMap<int32_t, std::shared_ptr<Sample>>>());
    tables_->Write("WrongItems", wrong);
    EXPECT_THROW(WrongTable::Instance(), InvalidOperationException);
    tables_->Write("NoItems", NoItems());
    EXPECT_THROW(NoItemsTable::Instance(), InvalidOperationException);
}

TEST_F(TablesTest, UnsetItemsAndTheTableName) {
    // The file exists and holds a root with Items unset, so Instance succeeds here, unlike with a
    // missing file, and the list is null.
    tables_->Write("SampleList_Verifing", SampleList());
    Lines lines;
    // The empty deleter lets a stack object be passed as a shared pointer. The logger must
    // therefore let go of it before the test returns, so Unregist comes ahead of the ASSERT, which
    // can leave early.
    auto sink = std::shared_ptr<Lines>(&lines, [](Lines*) {});
    XLogger::Regist(sink);
    auto& table = RenamedTable::Instance();
    // Drops the load made by Instance, so that only what DebugSelf asks for is counted.
    tables_->loads.clear();
    table.DebugSelf();
    XLogger::Unregist(sink);
    EXPECT_EQ(tables_->loads, (std::vector<std::string>{"SampleList_Verifing"}));  // loads once
    ASSERT_EQ(lines.texts.size(), 1u);
    EXPECT_NE(lines.texts[0].find("ThriftListDataManager:::Debug::_List is Null"),
              std::string::npos);
    EXPECT_EQ(table.GetItem(1), nullptr);
}

TEST(TableLoaderTest, NoLoaderRegisteredIsAnError) {
    // Plain TEST installs no fixture tables, so this relies on no loader being left registered by
    // an earlier test.
    EXPECT_THROW(SampleTable::Instance(), InvalidOperationException);
}

TEST(DownloadPathsTest, StaysInsideTheRoot) {
    struct Case {
        const char* relative;
        std::optional<std::string> joined;
    };
    // Paths are reduced step by step: in "a/./b/../c.bytes" the dot vanishes and ".." cancels b,
    // leaving a/c.bytes. In "a/../../b" the first ".." is back at the root and the second climbs
    // out, so it is refused. An empty path or "." names the root itself, not a file in it, and is
    // refused as well.
    const Case cases[] = {
        {"Configure/thrift/A.bytes", "/dl/Configure/thrift/A.bytes"},
        {"a/./b/../c.bytes", "/dl/a/c.bytes"},
        {"../etc/passwd", std::nullopt},
        {"a/../../b", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::JoinInsideRoot("/dl", c.relative), c.joined) << c.relative;
}

TEST(DownloadPathsTest, LinksAreFollowedBeforeTheRootIsChecked) {
    namespace fs = std::filesystem;
    testing::TempDir scratch{"qx-inside-root"};
    const fs::path root = scratch.path() / "root";
    fs::create_directories(root / "sub");
    fs::create_directories(scratch.path() / "outside");
    // One link leads out of the root and the next stays within it, so the answer must depend on
    // where a link ends, not on where it sits.
    fs::create_symlink(scratch.path() / "outside", root / "out");
    fs::create_symlink(root / "sub", root / "in");
    fs::create_symlink(root, scratch.path() / "alias");
    struct Case {
        fs::path path;
        bool inside;
    };
    // None of these files is created, so the check must also work for a path whose last part does
    // not exist yet. "rootless" begins with the same letters as "root" and would pass a bare text
    // prefix comparison.
    const Case cases[] = {
        {root / "sub/a.bytes", true},         {root / "in/a.bytes", true},
        {root / "out/a.bytes", false},        {scratch.path() / "outside/a.bytes", false},
        {scratch.path() / "rootless", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::IsInsideRoot(root.string(), c.path.string()), c.inside) << c.path;
    // The root itself may be reached through a link.
    EXPECT_TRUE(data::IsInsideRoot((scratch.path() / "alias").string(), (root / "a").string()));
}

}  // namespace
}  // namespace qx
