/*
 * Checks where VersionManager finds a table by name: among the downloads, in the package, in a
 * language folder or in a pending ".1" file, and how the table index steers that search. Test
 * tables carry a marker in their version field, so the version read back tells which file was
 * used. Most tests write files first and then call Fresh, which starts the manager over those
 * folders. Tests that swap the package set its path after SetUp and reset the manager alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "data/QXLocalizationMgr.h"
#include "data/Thriftxtension.h"
#include "engine/Application.h"
#include "framework/MissingContent.h"
#include "framework/QXServices.h"
#include "netrecords/QXURLItemList.h"
#include "network/URLMgr.h"
#include "tables/ConstStringDict.h"
#include "update/VersionManager.h"

namespace qx {
namespace {

using namespace apptest;
namespace msg = com::tolvo::messages;

constexpr const char* kTable = "ConstStringDict";

// A table whose content says where it was read from.
std::string Marked(const std::string& marker) {
    // The marker comes back through get_Version, which is what Read answers.
    return Thriftxtension::Write(msg::ConstStringDict(marker));
}

// A path left out stays unset in the written item, which is not the same as an empty path.
struct Entry {
    std::string name;
    std::optional<std::string> local;
    std::optional<std::string> asset;
};

std::string Index(const std::vector<Entry>& entries, std::optional<std::string> version) {
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::VersionItem>>>();
    for (const auto& e : entries) {
        auto item = std::make_shared<msg::VersionItem>(e.name);
        if (e.local) item->set_LocalPath(*e.local);
        if (e.asset) item->set_AssetPath(*e.asset);
        items->push_back(item);
    }
    msg::VersionItemList index(items);
    // Without a version the field stays unset, and the manager then answers nullopt as its
    // version.
    if (version) index.set_Version(*version);
    return Thriftxtension::Write(index);
}

class VersionManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    // A new process over the folders as they are now.
    void Fresh() {
        ResetAllStatics();
        app.Apply();
        // Has to follow the reset and app.Apply, and precede Install, so that the manager starts
        // with this test's root.
        QXLConst::SetDownloadRootPath(root.string());
        log = CaptureLog();
        VersionManager::Install();
    }
    std::string Read(const std::string& name = kTable) {
        auto table =
            VersionManager::Instance().GetResVersionData<msg::ConstStringDict>(name, false);
        return table ? table->get_Version().value_or("<null>") : "<none>";
    }
    void Download(const std::string& relative, const std::string& bytes) {
        WriteFile(root / relative, bytes);
    }

    AppFixture app;
    testing::TempDir scratch{"qx-versions"};
    // One level below the scratch folder, so that tests can put files outside the root that still
    // vanish with the scratch folder. It is built from `scratch` and must stay declared after it.
    fs::path root = scratch.path() / "root";
    std::string lang = QXLocalizationMgr::Localization();
    std::shared_ptr<LogCapture> log;
};

TEST_F(VersionManagerTest, ThePackageServesTheBuiltTables) {
    EXPECT_EQ(VersionManager::Instance().Version(), "1.0.0");
    EXPECT_EQ(Read(), "1.0.0");
    auto urls =
        VersionManager::Instance().GetResVersionData<msg::QXURLItemList>("QXURLItemList", false);
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->get_DefaultId(), 200);
    EXPECT_EQ(Read("NoSuchTable"), "<none>");
    // As the table-loading service, also when asked to deliver later.
    auto service = QXServices::Instance().GetService<IThriftDataLoad>();
    ASSERT_TRUE(service);
    std::shared_ptr<msg::ConstStringDict> delivered;
    service->OnLoadThrfitDataAsync<msg::ConstStringDict>(
        kTable, [&](std::shared_ptr<msg::ConstStringDict> root) { delivered = std::move(root); });
    // No frame runs between the call and this check, so the callback must have been called before
    // the asynchronous load returned.
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->get_Version(), "1.0.0");
    EXPECT_EQ(IVersionManager::Instance()
                  .GetResVersionData<msg::ConstStringDict>(kTable, false)
                  ->get_Version(),
              "1.0.0");
}

TEST_F(VersionManagerTest, WhereADownloadedTableIsFound) {
    const std::string local = "Configure/thrift/ConstStringDict.bytes";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // relative path, marker
        std::string expected;
        std::vector<std::pair<std::string, std::string>> after;  // file, marker it then holds
    };
    // In the fourth row the file holds "old" and its ".1" neighbour "new": the read gives "new",
    // the file then holds "new" and the ".1" file is gone. The last row shows that this
    // replacement does not happen for a ".1" file in the language folder.
    const Case cases[] = {
        {"nothing downloaded", {}, "1.0.0", {}},
        {"directly under the root", {{local, "root"}}, "root", {}},
        {"the language folder first",
         {{lang + "/" + local, "localized"}, {local, "root"}},
         "localized",
         {}},
        {"a pending replacement moves in",
         {{local, "old"}, {local + ".1", "new"}},
         "new",
         {{local, "new"}}},
        {"a pending replacement without the old file",
         {{local + ".1", "new"}},
         "new",
         {{local, "new"}}},
        {"a localized pending file alone is neither moved nor read",
         {{lang + "/" + local + ".1", "pending"}, {local, "root"}},
         "root",
         {{lang + "/" + local + ".1", "pending"}}},
    };
    // The file each case reads, none when it comes built in.
    const std::optional<std::string> sources[] = {
        std::nullopt,
        (root / local).string(),
        (root / lang / local).string(),
        (root / local).string(),
        (root / local).string(),
        (root / local).string(),
    };
    // `sources` is matched to `cases` by position, so a row added to one alone stops the build.
    static_assert(std::size(sources) == std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Starts each row from an empty root; a file moved in by the row before would otherwise be
        // found again.
        fs::remove_all(root);
        for (const auto& [path, marker] : c.files) Download(path, Marked(marker));
        Fresh();
        EXPECT_EQ(Read(), c.expected) << c.name;
        // Asked after Read, because it reports the file the loaded table came from; nullopt stands
        // for the package.
        EXPECT_EQ(VersionManager::Instance().DownloadedFrom(kTable), sources[i]) << c.name;
        for (const auto& [path, marker] : c.after) {
            EXPECT_EQ(ReadFile(root / path), Marked(marker)) << c.name << ": " << path;
        }
        // Holds for the two rows where a replacement moves in. The last row names the localized
        // file here, so it is passed over.
        if (!c.after.empty() && c.after[0].first == local) {
            EXPECT_FALSE(fs::exists(root / (local + ".1"))) << c.name;
        }
    }
}

TEST_F(VersionManagerTest, ACorruptDownloadFallsBackToThePackageWithOneLoggedError) {
    // The length is given because the text contains a zero byte; without it the string would end
    // after the first byte.
    Download("Configure/thrift/ConstStringDict.bytes", std::string("\x0b\x00\x01\xff\xff", 5));
    Fresh();
    EXPECT_EQ(Read(), "1.0.0");
    EXPECT_EQ(log->CountLevel(LogLevel::Exception), 1) << log->All();
    // The damaged file still exists, yet it is not named as the source once the package has
    // supplied the table.
    EXPECT_EQ(VersionManager::Instance().DownloadedFrom(kTable), std::nullopt);
}

TEST_F(VersionManagerTest, TheDownloadedIndexDecidesWhatIsListed) {
    // Not listed: only the package is asked, even though a downloaded file of that name exists.
    Download("Configure/thrift/VersionItemList.bytes", Index({}, "9.9.9"));
    Download("Configure/thrift/ConstStringDict.bytes", Marked("root"));
    Fresh();
    // The version comes from the downloaded index although that index lists nothing.
    EXPECT_EQ(VersionManager::Instance().Version(), "9.9.9");
    EXPECT_EQ(Read(), "1.0.0");

    // The first of two entries of one name; names match in their exact case only.
    Download("Configure/thrift/VersionItemList.bytes", Index({{kTable, "a.bytes", {}},
                                                              {kTable, "b.bytes", {}},
                                                              {"conststringdict", "c.bytes", {}}},
                                                             std::nullopt));
    Download("a.bytes", Marked("first"));
    Download("b.bytes", Marked("second"));
    Download("c.bytes", Marked("lower case"));
    Fresh();
    // Two entries share the exact name, and a.bytes comes before b.bytes. The lower-case entry is
    // a table of its own.
    EXPECT_EQ(Read(), "first");
    EXPECT_EQ(Read("conststringdict"), "lower case");
    EXPECT_EQ(VersionManager::Instance().Version(), std::nullopt);

    // An index that does not read leaves the package's in place, logged.
    Download("Configure/thrift/VersionItemList.bytes", "not an index");
    Fresh();
    EXPECT_EQ(VersionManager::Instance().Version(), "1.0.0");
    // One error for the unreadable index; the version above shows that the package's index was
    // used instead.
    EXPECT_EQ(log->CountLevel(LogLevel::Exception), 1) << log->All();
}

TEST_F(VersionManagerTest, ATableThatIsNowhereIsRecordedAsMissingContent) {
    Download("Configure/thrift/VersionItemList.bytes",
             Index({{"Ghost", "ghost.bytes", {}}}, std::nullopt));
    Fresh();
    // Listed with a local path, but neither the downloads nor the package hold a file for it.
    EXPECT_EQ(Read("Ghost"), "<none>");
    EXPECT_EQ(Read("NoSuchTable"), "<none>");
    EXPECT_EQ(Read(), "1.0.0");  // found by name in the package: nothing recorded
    // The two texts differ: one table is promised by the index, the other is known nowhere. The
    // downloaded index does not list ConstStringDict either, but finding it in the package keeps
    // it out of the set.
    EXPECT_EQ(MissingContent(), (std::set<std::string>{"table Ghost: the index lists it, no file",
                                                       "table NoSuchTable"}));
}

TEST_F(VersionManagerTest, IndexEntriesThatLeaveTheDownloadRootAreRefused) {
    const fs::path outside = scratch.path() / "outside.bytes";
    WriteFile(outside, Marked("outside"));
    // Bait for the pending-file step: if "../victim.bytes" were followed, this file would replace
    // the victim and its marker would become "planted".
    WriteFile(scratch.path() / "victim.bytes.1", Marked("planted"));
    WriteFile(scratch.path() / "victim.bytes", Marked("victim"));
    // The folder must exist before links can be created in it.
    fs::create_directories(root / "Configure/thrift");
    fs::create_symlink(outside, root / "Configure/thrift/link.bytes");
    fs::create_symlink(scratch.path() / "victim.bytes.1", root / "Configure/thrift/mine.bytes.1");
    // The ways out tried here: a parent step, an absolute path, a parent step behind an ordinary
    // folder, a link inside the root, and a path with a pending file beside it.
    const std::string hostile[] = {
        "../outside.bytes",
        outside.string(),
        "Configure/../../outside.bytes",
        "Configure/thrift/link.bytes",
        "../victim.bytes",
    };
    for (const auto& local : hostile) {
        // The entry also names a valid built-in asset, so a refused local path still ends in the
        // package's 1.0.0 and not in a missing table.
        Download("Configure/thrift/VersionItemList.bytes",
                 Index({{kTable, local, "Configure/thrift/ConstStringDict"}}, "6.6.6"));
        Fresh();
        EXPECT_EQ(Read(), "1.0.0") << local;
        EXPECT_TRUE(log->Contains("outside the download root")) << local << "\n" << log->All();
    }
    // A pending file that is a link out of the root is not moved in.
    Download("Configure/thrift/VersionItemList.bytes",
             Index({{kTable, "Configure/thrift/mine.bytes", "Configure/thrift/ConstStringDict"}},
                   "6.6.6"));
    Fresh();
    EXPECT_EQ(Read(), "1.0.0");
    // is_symlink looks at the link itself, where exists would follow it to its target.
    EXPECT_TRUE(fs::is_symlink(root / "Configure/thrift/mine.bytes.1"));
    EXPECT_FALSE(fs::exists(root / "Configure/thrift/mine.bytes"));
    // Nothing outside the root was touched.
    EXPECT_EQ(ReadFile(outside), Marked("outside"));
    // Still "victim", so the pending file beside it was not moved over it.
    EXPECT_EQ(ReadFile(scratch.path() / "victim.bytes"), Marked("victim"));
    EXPECT_EQ(ReadFile(scratch.path() / "victim.bytes.1"), Marked("planted"));
    // Built-in asset paths that climb out find nothing.
    Download("Configure/thrift/VersionItemList.bytes",
             Index({{kTable, std::nullopt, "../../outside"}}, "6.6.6"));
    Fresh();
    // The package does hold a table of this name, but a listed entry whose asset path fails is not
    // looked up by name instead.
    EXPECT_EQ(Read(), "<none>");
}

// The package of this test only, to show the language folder among built-in assets.
TEST_F(VersionManagerTest, BuiltInAssetsTryTheLanguageFolderFirst) {
    testing::TempDir package{"qx-versions-package"};
    engine::Application::SetAssetsPath(package.str());
    WriteFile(package.path() / "Configure/thrift/VersionItemList.bytes",
              Index({{"Listed", std::nullopt, "Configure/thrift/Listed"}}, "1.0.0"));
    WriteFile(package.path() / "Configure/thrift/Listed.bytes", Marked("plain"));
    WriteFile(package.path() / lang / "Configure/thrift/Listed.bytes", Marked("localized"));
    WriteFile(package.path() / "Configure/thrift/Unlisted.bytes", Marked("unlisted"));
    WriteFile(package.path() / lang / "Configure/thrift/Unlisted.bytes", Marked("unlisted here"));
    // SetUp installed the manager over the fixture's package; the reset makes it take the index of
    // the package written here.
    VersionManager::Instance().OnSingletonReset();
    auto read = [](const std::string& name, bool passLang) {
        auto t = VersionManager::Instance().GetResVersionData<msg::ConstStringDict>(name, passLang);
        // The version can be dereferenced without a check because the tables of this test are all
        // written by Marked.
        return t ? *t->get_Version() : std::string("<none>");
    };
    // For a listed table, passing true skips the language folder: the same name gives "localized"
    // with false and "plain" with true.
    EXPECT_EQ(read("Listed", false), "localized");
    EXPECT_EQ(read("Listed", true), "plain");
    // A table the index does not list always tries the language folder.
    EXPECT_EQ(read("Unlisted", true), "unlisted here");
    fs::remove(package.path() / lang / "Configure/thrift/Unlisted.bytes");
    // With the localized copy gone, the search goes on to the plain file.
    EXPECT_EQ(read("Unlisted", false), "unlisted");
}

TEST_F(VersionManagerTest, WithoutAnyIndexTablesAreFoundByName) {
    testing::TempDir package{"qx-versions-empty"};
    engine::Application::SetAssetsPath(package.str());
    WriteFile(package.path() / "Configure/thrift/ConstStringDict.bytes", Marked("by name"));
    // The new package has a table but no index, so after the reset the name alone has to lead to
    // the file.
    VersionManager::Instance().OnSingletonReset();
    EXPECT_EQ(VersionManager::Instance().Version(), std::nullopt);
    EXPECT_EQ(Read(), "by name");
    EXPECT_TRUE(log->Contains("No table index")) << log->All();
}

TEST_F(VersionManagerTest, TheEndpointTableLoadsThroughTheService) {
    URLMgr::SetContext(nullptr);
    auto login = URLMgr::Instance().LoginURL();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->get_Url(), "{0}");
    // A downloaded endpoint table wins over the package's.
    auto table =
        VersionManager::Instance().GetResVersionData<msg::QXURLItemList>("QXURLItemList", false);
    table->set_DefaultId(201);
    auto moved = table->get_Items()->find(200)->second;
    // The new default id needs an item of its own, so the one stored under 200 is entered under
    // 201 as well.
    table->get_Items()->insert_or_assign(201, moved);
    Download("Configure/thrift/QXURLItemList.bytes", Thriftxtension::Write(*table));
    // Only URLMgr is reset. The running VersionManager finds the file written a moment ago,
    // because it looks into the download root when a table is requested.
    URLMgr::Instance().OnSingletonReset();
    EXPECT_EQ(URLMgr::Instance().ID(), 201);
}

}  // namespace
}  // namespace qx
