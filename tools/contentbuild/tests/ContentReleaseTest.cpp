/*
 * Writes a small content tree into a temporary folder, reads it back as a list of versions and
 * checks what is built from it: the merged tables, the built-in files, the release packs and the
 * language database. The fixture's Read gives the base version first and the release after it, and
 * the tests pass these to the writers with a second temporary folder as the target. Faults are
 * tested by overwriting or adding one file, comparing the error text and putting the tree back.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bundles/BundleFormat.h"
#include "netrecords/ConnectMonitorItem.h"
#include "netrecords/ConnectMonitorItemList.h"
#include "testing/TempDir.h"
#include "testing/updateserver/BundlePack.h"
#include "testing/updateserver/ConfigPack.h"
#include "testing/updateserver/Files.h"
#include "thrift/Protocol.h"
#include "tools/contentbuild/ContentRelease.h"
#include "tools/contentbuild/tests/ContentTestSupport.h"

namespace qx::contentbuild {
namespace {

namespace fs = std::filesystem;
namespace msg = com::tolvo::messages;
using updateserver::WriteFileText;

// Takes the bytes over unchanged, so a file saved this way and written back is the same as before.
std::string ReadText(const fs::path& file) {
    const auto bytes = updateserver::ReadFileBytes(file);
    return {bytes.begin(), bytes.end()};
}

// Both rows start with a delay of 500. The release names only row 2, with 300, and a new row 3, so
// the merged table has to read 500, 300 and then the added row.
const char* kMonitors = R"({"root": "ConnectMonitorItemList", "rows": [
  {"id": 1, "request": {"protocolType": 5}, "responses": [], "handleType": 1, "handleDelay": 500},
  {"id": 2, "request": {"protocolType": 6}, "responses": [], "handleType": 1, "handleDelay": 500}]})";

// A small content tree: one table, one language, one template in a bundle, and a release that
// changes a row, adds a row, changes the template and brings scripts.
class ContentReleaseTest : public ::testing::Test {
  protected:
    // Runs before each test on a new fixture object, so every test has its own tree and may change
    // it freely.
    void SetUp() override {
        WriteFileText(root / "content.json", R"({"version": "1.0.0", "scriptRevision": 100})");
        WriteFileText(root / "tables/ConnectMonitorItemList.json", kMonitors);
        WriteFileText(root / "texts/English.json",
                      R"({"language": "English", "texts": {"hello": "Hello", "quote": "it's"}})");
        WriteFileText(root / "templates/101.json", R"({"name": "Start"})");
        // The 4000 characters of notes are the same in both versions while the template beside
        // them changes, so most of the bundle's content stays equal. The release test expects this
        // bundle to travel as a patch.
        WriteFileText(root / "bundles/start.json",
                      R"({"resource": {"type": "TemplateScene", "id": 101},
            "assets": [{"kind": "template", "name": "main", "file": "templates/101.json"},
                       {"kind": "text", "name": "notes", "text": ")" +
                          std::string(4000, 'n') + R"("}]})");
        // The folder name has to match the version inside, and the scriptRevision has to be there
        // because this release brings scripts and must be above the base's 100; the fault cases
        // below break these rules one by one.
        WriteFileText(root / "releases/1.0.1/release.json",
                      R"({"version": "1.0.1", "scriptRevision": 101})");
        // Lists only the rows that differ. Row 1 is left out and must survive from the base, as
        // rows are matched by their id.
        WriteFileText(root / "releases/1.0.1/tables/ConnectMonitorItemList.json",
                      R"({"root": "ConnectMonitorItemList", "rows": [
              {"id": 2, "request": {"protocolType": 6}, "responses": [], "handleType": 1, "handleDelay": 300},
              {"id": 3, "request": {"protocolType": 7}, "responses": [], "handleType": 1}]})");
        // Stands for the whole template file, not for a difference: the name is repeated and one
        // empty child is added.
        WriteFileText(root / "releases/1.0.1/templates/101.json",
                      R"({"name": "Start", "children": [{}]})");
        WriteFileText(root / "releases/1.0.1/scripts/main.lua", "return 101");
    }
    std::vector<ContentVersion> Read() { return ReadContent(root.path(), Classes()); }
    // The error text of a content tree that must be refused.
    std::string Refusal() {
        // Only ContentError counts as a refusal. Another exception leaves this method and fails
        // the test, so a crash in reading is not mistaken for a proper message.
        try {
            Read();
        } catch (const ContentError& e) {
            return e.what();
        }
        // Returned when reading succeeded. The fault test uses it both ways: as a mismatch when a
        // fault slips through, and as proof that the tree was put back.
        return "(accepted)";
    }

    // Content is read from root and builds go to out, so output never ends up among the files that
    // ReadContent goes through.
    testing::TempDir root{"qx-content"};
    testing::TempDir out{"qx-content-out"};
};

TEST_F(ContentReleaseTest, AReleaseChangesRowsTemplatesAndScriptsOverThePreviousVersion) {
    auto versions = Read();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].version, "1.0.1");
    EXPECT_EQ(versions[1].scriptRevision, 101);
    auto files = ConfigurationFiles(versions[1], Classes());
    const auto table = std::find_if(files.begin(), files.end(), [](const PackFile& f) {
        return f.path == "Configure/thrift/ConnectMonitorItemList.bytes";
    });
    // Stops the test when the table is not among the files, because the next lines read through
    // this iterator and the end position must not be dereferenced.
    ASSERT_NE(table, files.end());
    msg::ConnectMonitorItemList monitors;
    // Reads the bytes back with the message classes, so the check covers the encoding as well as
    // the merge.
    thrift::Deserialize(monitors, table->data.data(), table->data.size());
    ASSERT_EQ(monitors.get_Items()->size(), 3u);
    EXPECT_EQ(monitors.get_Items()->at(0)->get_HandleDelay(), 500);  // kept
    EXPECT_EQ(monitors.get_Items()->at(1)->get_HandleDelay(), 300);  // replaced by key
    EXPECT_EQ(monitors.get_Items()->at(2)->get_Id(), 3);             // added
    // The base version has a script revision but no script files, so its list is empty, while the
    // release lists the one file it brings.
    EXPECT_EQ(ScriptFiles(versions[1]).size(), 1u);
    EXPECT_TRUE(ScriptFiles(versions[0]).empty());
}

TEST_F(ContentReleaseTest, TheReleaseFolderServesPacksAndPatchesFromEveryEarlierVersion) {
    auto versions = Read();
    // The first version is what ships with the client and the release at index 1 is served on top
    // of it; both go into the same output folder.
    WriteBuiltIn(versions[0], out.path(), Classes());
    auto doc = WriteRelease(versions, 1, out.path(), Classes());
    const fs::path release = out.path() / "releases" / "1.0.1";
    EXPECT_EQ(doc["confVer"], "1.0.1");
    // The script revision is a number in the content but a string in this document, unlike
    // loginSceneVersion below, which has to stay an integer.
    EXPECT_EQ(doc["scriptVer"], "101");
    EXPECT_EQ(doc["resVer"], "1.0.1");
    // Read as a JSON integer: the login screen's background variant.
    EXPECT_EQ(doc["loginSceneVersion"], 1);
    // The digest is taken from the pack as it lies on disk, so it fails if the document is made
    // from bytes other than those written.
    EXPECT_EQ(doc["confHash"], updateserver::Md5OfFile(release / "conf/conf_1.0.1.zip"));
    EXPECT_TRUE(fs::exists(release / "conf/conf_1.0.0@1.0.1.zip"));
    EXPECT_TRUE(fs::exists(release / "src/src_101.zip"));
    // The configuration pack holds the index, the table and the language database.
    std::vector<std::string> paths;
    for (const auto& f : updateserver::ConfigPack::Read(release / "conf/conf_1.0.1.zip"))
        paths.push_back(f.path);
    // Compares the complete list in order, so an extra, missing or moved entry in the pack fails
    // as well.
    EXPECT_EQ(paths, (std::vector<std::string>{"Configure/thrift/ConnectMonitorItemList.bytes",
                                               "Configure/thrift/VersionItemList.bytes",
                                               "Configure/db/SD_English.bytes"}));
    // The changed bundle travels as a patch of the built-in one; the manifest is unchanged.
    const auto entries =
        updateserver::BundlePack::Between(BundleFiles(versions[0]), BundleFiles(versions[1]));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, BundleFileName("TemplateScene", 101));
    EXPECT_TRUE(entries[0].isDiff);
    // The built-in folder keeps naming 1.0.0: writing the release must not raise the version the
    // client ships with.
    EXPECT_EQ(ReadText(out.path() / "StreamingAssets/abs/abVer.txt"), "1.0.0");
    EXPECT_TRUE(fs::exists(out.path() / "StreamingAssets/abs" / kManifestName));
    EXPECT_TRUE(fs::exists(out.path() / kBaseConfigureFile));
}

// Two builds of the same content give the same bytes, so the same digests in the document: a
// pack does not carry the time it was built.
TEST_F(ContentReleaseTest, TwoBuildsOfTheSameContentAreByteIdentical) {
    testing::TempDir again{"qx-content-again"};
    // Reads the content anew on each call, so the two builds share no state in memory and a
    // difference cannot be hidden by reusing the first result.
    const auto build = [this](const fs::path& to) {
        auto versions = Read();
        WriteBuiltIn(versions[0], to, Classes());
        return WriteRelease(versions, 1, to, Classes());
    };
    const auto first = build(out.path());
    const auto second = build(again.path());
    EXPECT_EQ(first, second);
    const auto a = updateserver::FilesOfFolder(out.path());
    const auto b = updateserver::FilesOfFolder(again.path());
    // Checked before the loop, which pairs the two lists by index and would run past the end of a
    // shorter second one.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].path, b[i].path);
        // Compared inside EXPECT_TRUE so that a failure prints the path and not the whole content
        // of two binary files.
        EXPECT_TRUE(a[i].data == b[i].data) << a[i].path;
    }
    // The script pack's entries carry a fixed time, not the clock's.
    int error = 0;
    const auto pack = out.path() / "releases/1.0.1/src/src_101.zip";
    zip_t* zip = zip_open(pack.c_str(), ZIP_RDONLY, &error);
    // A pack that does not open gives a null pointer, which the calls below must not receive.
    ASSERT_TRUE(zip);
    const auto now = std::time(nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st), 0);
        // Both times are in seconds. An entry stamped during this build would differ by next to
        // nothing, so more than a day of distance shows that the clock was not used.
        EXPECT_GT(now - st.mtime, 24 * 3600) << st.name;
    }
    zip_close(zip);
}

TEST_F(ContentReleaseTest, TheLanguageDatabaseAnswersByKey) {
    // The apostrophe in "it's" would end a quoted SQL literal early, so this pair shows that
    // values reach the database unharmed.
    const auto bytes = LanguageDatabase("English", {{"hello", "Hello"}, {"quote", "it's"}});
    const fs::path file = out.path() / "SD_English.db";
    updateserver::WriteFileBytes(file, bytes);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, std::string> rows;
    sqlite3_stmt* select = nullptr;
    // The length -1 makes SQLite read the statement up to its terminating zero.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT keyStr, valueStr FROM language_English", -1, &select,
                                 nullptr),
              SQLITE_OK);
    // The text pointers are valid only until the next step, so each row is copied into strings at
    // once.
    while (sqlite3_step(select) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    // The statement has to be finalized first; sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(select);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::map<std::string, std::string>{{"hello", "Hello"}, {"quote", "it's"}}));
}

// Each case puts one file in place, either over an existing one or as a new one, and looks for a
// part of the message. Then the tree is restored and read again, so the cases do not depend on one
// another.
TEST_F(ContentReleaseTest, FaultsInTheContentAreRefusedNamingTheirPlace) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        std::string expected;  // part of the message
    };
    const Case cases[] = {
        {"an older release", "releases/0.9/release.json", R"({"version": "0.9"})",
         "version 0.9 is not newer than 1.0.0"},
        {"a release in another folder", "releases/1.0.1/release.json",
         R"({"version": "1.0.3", "scriptRevision": 101})", "lies in releases/1.0.3"},
        {"scripts without a revision", "releases/1.0.1/release.json", R"({"version": "1.0.1"})",
         "names its scriptRevision, and only then"},
        {"a revision going back", "releases/1.0.1/release.json",
         R"({"version": "1.0.1", "scriptRevision": 100})", "is not above 100"},
        {"another root in a release", "releases/1.0.1/tables/ConnectMonitorItemList.json",
         R"({"root": "QXURLItemList", "rows": []})", "the root must stay ConnectMonitorItemList"},
        {"a row without its key", "releases/1.0.1/tables/ConnectMonitorItemList.json",
         R"({"root": "ConnectMonitorItemList", "rows": [{"handleType": 1}]})",
         "a row has no key field 'id'"},
        {"a merged row of the wrong type", "releases/1.0.1/tables/ConnectMonitorItemList.json",
         R"({"root": "ConnectMonitorItemList", "rows": [{"id": 1, "handleType": "x"}]})",
         "tables/ConnectMonitorItemList.json (version 1.0.1): row 1: handleType: expected"},
        {"a template that does not parse", "templates/102.json", R"({"name": 5})",
         "templates/102.json: GameObject: name is a text"},
        {"a bundle of a missing template", "bundles/other.json",
         R"({"resource": {"type": "TemplateUIScene", "id": 9},
             "assets": [{"kind": "template", "name": "main", "file": "templates/9.json"}]})",
         "no template templates/9.json"},
        {"an unknown resource type", "bundles/other.json",
         R"({"resource": {"type": "Scene", "id": 9}, "assets": [{"kind": "text", "name": "a", "text": ""}]})",
         "no resource type is named 'Scene'"},
        {"two bundles for one resource", "bundles/other.json",
         R"({"resource": {"type": "TemplateScene", "id": 101}, "assets": [{"kind": "text", "name": "a", "text": ""}]})",
         "another bundle is built for the same resource"},
        {"a bundle with a resource and a name", "bundles/other.json",
         R"({"resource": {"type": "TemplateScene", "id": 9}, "name": "other",
             "assets": [{"kind": "text", "name": "a", "text": ""}]})",
         "a resource or a name, not both"},
        {"a bundle name leaving its folder", "bundles/other.json",
         R"({"name": "../other", "assets": [{"kind": "text", "name": "a", "text": ""}]})",
         "a plain name of a-z 0-9 _"},
        {"a bundle name that reads as a resource", "bundles/other.json",
         R"({"name": "1200000000000000101", "assets": [{"kind": "text", "name": "a", "text": ""}]})",
         "with a letter in it"},
        {"a dependency cycle", "bundles/start.json",
         R"({"resource": {"type": "TemplateScene", "id": 101}, "dependencies": ["start"],
             "assets": [{"kind": "text", "name": "a", "text": ""}]})",
         "manifest"},
        {"a text file of another language", "texts/French.json",
         R"({"language": "English", "texts": {}})", "is English.json"},
        {"a text that is not a text", "texts/English.json",
         R"({"language": "English", "texts": {"a": 1}})", "the text of 'a' is not a text"},
        {"a stray file", "tables/notes.txt", "x", "only .json files belong here"},
    };
    // The climb below finds what has to be removed later. For releases/0.9/release.json the folder
    // releases exists but 0.9 does not, so it stops at releases/0.9 and the whole folder goes; for
    // bundles/other.json it stays at the file itself.
    for (const auto& c : cases) {
        const fs::path file = root.path() / c.file;
        // The old content has to be taken before the case overwrites it, as it is the only copy
        // from which the file is restored.
        const std::string before = fs::exists(file) ? ReadText(file) : "";
        const bool existed = fs::exists(file);
        // The outermost folder the case makes, removed with it afterwards.
        fs::path made = file;
        while (!fs::exists(made.parent_path())) made = made.parent_path();
        WriteFileText(file, c.text);
        const std::string message = Refusal();
        // An EXPECT and not an ASSERT, so that a wrong message does not leave the test before the
        // tree has been put back.
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << c.name << "\n  got: " << message << "\n  expected: " << c.expected;
        if (existed)
            WriteFileText(file, before);
        else
            fs::remove_all(made);
        // Stops here if the tree is still refused, since the following cases would then report
        // this leftover fault instead of their own.
        ASSERT_EQ(Refusal(), "(accepted)") << c.name << ": the fixture was not restored";
    }
}

// Pieces compare as numbers, so 9 comes before 10 although "9" sorts after "10" as text. A missing
// piece counts as zero, which makes 1.0 equal to 1.0.0, and a piece that is not a number throws
// instead of comparing somehow.
TEST(ContentVersionsTest, VersionsCompareByPieces) {
    EXPECT_LT(CompareVersions("1.0.9", "1.0.10"), 0);
    EXPECT_EQ(CompareVersions("1.0", "1.0.0"), 0);
    EXPECT_GT(CompareVersions("2", "1.9.9"), 0);
    EXPECT_THROW(CompareVersions("1.x", "1"), ContentError);
}

}  // namespace
}  // namespace qx::contentbuild
