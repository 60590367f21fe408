/*
 * Tests the general helpers: versions, paths, random draws, text forms, emptiness checks, guarded
 * callbacks and type lookup. Most checks compare a call with a literal result, and many of these
 * pin an edge case that callers can come to depend on. Path helpers are tested twice, on plain
 * text and in a real folder, because an existing file or directory changes their answer. Random
 * results are checked by range, content or frequency, not by exact sequence.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/Exception.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// Parts compare as numbers, so 1.10 is above 1.9 and 1.02 equals 1.2. Only the parts that both
// versions have count, which makes 1.2 equal to 1.2.5, and an empty version equals anything.
TEST(QXUtilityTest, CompareVersion) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},  {"2.0", "10.0", -1}, {"1.2", "", 0},        {"", "1.2", 0},
        {"1.2", "1.2.5", 0}, {"1.02", "1.2", 0},  {"3.1.4", "3.1.3", 1}, {"1", "1", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QXUtility::CompareVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
    EXPECT_THROW(QXUtility::CompareVersion("1.a", "1.2"), FormatException);
    EXPECT_THROW(QXUtility::getVersionNumber("1..2"), FormatException);
    // 2147483648 is one above the 32-bit maximum. Too large a number and text that is no number
    // raise different exceptions, while a sign is accepted.
    EXPECT_THROW(QXUtility::getVersionNumber("1.2147483648"), OverflowException);
    EXPECT_THROW(QXUtility::CompareVersion("1.99999999999", "1.2"), OverflowException);
    EXPECT_EQ(QXUtility::getVersionNumber("1.-2"), (std::vector<int32_t>{1, -2}));
}

TEST(QXUtilityTest, PathTexts) {
    EXPECT_EQ(QXUtility::EncodePath("a////b"), "a/b");
    // Runs of slashes shrink to one wherever they stand, so a URL does not survive this call.
    EXPECT_EQ(QXUtility::EncodePath("http://host/x"), "http:/host/x");
    EXPECT_EQ(QXUtility::EncodeDirectory("a//b"), "a/b/");
    EXPECT_EQ(QXUtility::EncodeDirectory("a/b/"), "a/b/");
    EXPECT_EQ(QXUtility::CombinePath("a/", "/b"), "a/b");
    EXPECT_EQ(QXUtility::CombinePath("a", "b", "/c"), "a/b/c");
    EXPECT_EQ(QXUtility::CombinePath("", "b"), "b");
    // The text after the last dot of the whole path is returned, even when that dot belongs to a
    // folder name.
    EXPECT_EQ(QXUtility::GetFileExtension("dir.v2/file"), "v2/file");
    EXPECT_EQ(QXUtility::GetFileExtension("a/b.tar.gz"), "gz");
    EXPECT_EQ(QXUtility::GetFileExtension("noext"), "");
    EXPECT_EQ(QXUtility::GetFileName("/nowhere/x/name.txt"), "name.txt");
    EXPECT_EQ(QXUtility::GetFileName("/nowhere/x/"), "");
    // Blank input gives no value at all, unlike a path that ends in a slash, which gives an empty
    // name.
    EXPECT_EQ(QXUtility::GetFileName("  "), std::nullopt);
    EXPECT_EQ(QXUtility::GetFileNameWithoutExtension("/nowhere/a.b.c"), "a.b");
    EXPECT_EQ(QXUtility::GetFileNameWithoutExtension(""), "");
    EXPECT_EQ(QXUtility::FindFolderParent("/data/a/x/", "/data/a/y/"), "/data/a/");
    // Case is ignored. The shared text ends inside the names ab and ac, so the result falls back
    // to the folder above them.
    EXPECT_EQ(QXUtility::FindFolderParent("/Data/ab/", "/data/ac/"), "/data");
}

// Gives each test an empty folder. The process id keeps parallel runs apart, and SetUp also
// deletes first, since an aborted run with the same id may have left files.
class PathOnDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = (fs::temp_directory_path() / ("qx_util_" + std::to_string(::getpid()))).string();
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

// What exists on disk decides. For a missing path the text does: a trailing slash means a
// directory, none means a file, and a blank path is no file.
TEST_F(PathOnDiskTest, FileAndDirectoryTestsLookAtTheDiskFirst) {
    std::ofstream(root_ + "/f").put('x');
    fs::create_directories(root_ + "/d");
    EXPECT_TRUE(QXUtility::IsFile(root_ + "/f"));
    EXPECT_FALSE(QXUtility::IsDirectory(root_ + "/f"));
    EXPECT_FALSE(QXUtility::IsFile(root_ + "/d"));
    EXPECT_TRUE(QXUtility::IsDirectory(root_ + "/d"));
    EXPECT_TRUE(QXUtility::IsFile(root_ + "/missing"));
    EXPECT_TRUE(QXUtility::IsDirectory(root_ + "/missing/"));
    EXPECT_FALSE(QXUtility::IsFile(" "));
    // For an existing directory the result is the path up to its last slash, not the last name.
    EXPECT_EQ(QXUtility::GetFileName(root_ + "/d"), root_);
    EXPECT_EQ(QXUtility::GetFileName(root_ + "/d/"), root_ + "/d");
}

// Without a trailing slash the last part counts as a file name, so only p is created; with one, q
// is created too. The returned path has its double slash reduced.
TEST_F(PathOnDiskTest, EnsureDirectoryCreatesTheParentOfAFilePath) {
    EXPECT_EQ(QXUtility::EnsureDirectory(root_ + "//p/q"), root_ + "/p/q");
    EXPECT_TRUE(fs::is_directory(root_ + "/p"));
    EXPECT_FALSE(fs::exists(root_ + "/p/q"));
    QXUtility::EnsureDirectory(root_ + "/p/q/");
    EXPECT_TRUE(fs::is_directory(root_ + "/p/q"));
}

TEST(QXUtilityTest, RandomDraws) {
    QXUtility::SeedRandom(7);
    EXPECT_EQ(QXUtility::GetRand(5, 5), 5);
    // With the maximum below the minimum, the minimum is returned.
    EXPECT_EQ(QXUtility::GetRand(3, 1), 3);
    for (int i = 0; i < 200; ++i) {
        int v = QXUtility::GetRand(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 2);
        float f = QXUtility::GetRandFloat(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    // An empty list has nothing to pick and gives the type's default, 0.
    EXPECT_EQ(QXUtility::GetRand(std::vector<int>{}), 0);
    EXPECT_EQ(QXUtility::GetRand(std::vector<int>{9}), 9);

    std::vector<int> list{1, 2, 3, 4, 5, 6};
    QXUtility::Shuffle(list);
    // Sorting a copy shows that the shuffle neither lost nor doubled an element, whatever order it
    // chose.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Over many draws, a list of two is swapped about half of the time.
    int swapped = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> two{0, 1};
        QXUtility::Shuffle(two);
        // The first element is 1 exactly when the two were swapped, so the sum counts swaps. For a
        // fair shuffle it is near 1000 with a standard deviation of about 22, so the limits of 150
        // either side leave ample room.
        swapped += two[0];
    }
    EXPECT_GT(swapped, 850);
    EXPECT_LT(swapped, 1150);

    for (int i = 0; i < 50; ++i) {
        auto word = QXUtility::GetRandString(3, 6, false);
        EXPECT_GE(word.size(), 3u);
        EXPECT_LE(word.size(), 6u);
        EXPECT_TRUE(
            std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
        auto mixed = QXUtility::GetRandString(4, 4, true);
        EXPECT_TRUE(mixed[0] >= 'a' && mixed[0] <= 'z');
    }
}

TEST(QXUtilityTest, TextForms) {
    EXPECT_EQ(QXUtility::ToString(std::vector<int>{1, 2, 3}), "[1,2,3]");
    EXPECT_EQ(QXUtility::ToString(std::vector<int>{}), "[]");
    EXPECT_EQ(QXUtility::ToString(std::array<int, 2>{4, 5}), "[4,5]");
    EXPECT_EQ(QXUtility::ToString(std::array<int, 0>{}), "[]");
    // A null pointer in a list adds empty text but keeps its comma.
    EXPECT_EQ(QXUtility::ToString(std::vector<std::shared_ptr<std::string>>{
                  std::make_shared<std::string>("a"), nullptr}),
              "[a,]");
    EXPECT_EQ(QXUtility::ToString(OrderedMap<int, std::string>{{1, "a"}, {2, "b"}}),
              "[(1,a) (2,b)]");
    EXPECT_EQ(QXUtility::ToString(OrderedMap<int, std::string>{}), "[]");
    EXPECT_EQ(QXUtility::ToHexString(std::vector<uint8_t>{0x0A, 0xFF, 0x00}), "0aff00");
    EXPECT_EQ(QXUtility::ToHexString(nullptr, 3), "");

    // Filled out of order on purpose: the map keeps insertion order, so ascending keys can only
    // come from the sort.
    OrderedMap<int, std::string> m{{3, "c"}, {1, "a"}, {2, "b"}};
    auto sorted = QXUtility::SortDictionary(m, std::less<int>());
    std::vector<int> keys;
    for (auto& [k, v] : sorted) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));

    // Numbering starts at the given 3 and rises by one for each nested exception, so the inner one
    // is #4. The prefix appears only once.
    ArgumentException outer("outer", std::make_exception_ptr(FormatException("inner")));
    EXPECT_EQ(QXUtility::ToString(outer, "pre ", 3), "pre #3: outer\r\n\r\n\r\n#4: inner\r\n");
}

TEST(QXUtilityTest, EmptinessAndGuardedCallbacks) {
    EXPECT_TRUE(QXUtility::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(QXUtility::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(QXUtility::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
    EXPECT_TRUE(QXUtility::IsNullOrEmpty(std::shared_ptr<std::vector<int>>()));
    EXPECT_TRUE(QXUtility::IsNotEmpty(std::vector<int>{1}));
    EXPECT_TRUE(QXUtility::IsEquals("", ""));
    EXPECT_FALSE(QXUtility::IsEquals("", "a"));
    EXPECT_TRUE(QXUtility::IsNull(std::shared_ptr<int>()));

    int calls = 0;
    auto owner = std::make_shared<int>(0);
    // The callback holds its owner weakly. Once the owner is reset, the call is skipped and the
    // count stays at 2.
    Callback<void(int)> bound(std::weak_ptr<const void>(owner), [&](int v) { calls += v; });
    QXUtility::DoCallback(bound, 2);
    EXPECT_EQ(calls, 2);
    owner.reset();
    QXUtility::DoCallback(bound, 2);  // owner gone
    EXPECT_EQ(calls, 2);
    QXUtility::DoCallback(Callback<void(int)>(), 1);  // absent
    // Static because a lambda must capture nothing to convert to a plain function pointer, so it
    // could not reach a local counter.
    static int freeCalls = 0;
    void (*freeFunction)(int) = [](int) { ++freeCalls; };
    QXUtility::DoCallback(freeFunction, 1);  // bound to no object
    EXPECT_EQ(freeCalls, 0);
    EXPECT_FALSE(QXUtility::IsValid(freeFunction));
}

// Registers three types by hand and looks them up. Assembly and type names match without regard to
// case, and "core" is enough to find Game.Core. Hidden is registered as not public, so the
// interface search returns Alpha alone.
TEST(QXUtilityTest, TypeLookUpOverTheRegistry) {
    QXUtility::RegisterType("Game.Core", {"Game.Core.Alpha", true, {"XAuto.IAuto"}, {}});
    QXUtility::RegisterType("Game.Core", {"Game.Core.Hidden", false, {"XAuto.IAuto"}, {}});
    QXUtility::RegisterType("Game.Ui", {"Game.Ui.Beta", true, {}, {}});
    ASSERT_NE(QXUtility::GetAssembly("core"), nullptr);
    EXPECT_EQ(QXUtility::GetAssembly("core")->fullName, "Game.Core");
    EXPECT_EQ(QXUtility::GetAssembly("nothing"), nullptr);
    EXPECT_EQ(QXUtility::GetPublicTypes("game.ui").size(), 1u);
    EXPECT_TRUE(QXUtility::GetPublicTypes("nothing").empty());
    auto auto_ = QXUtility::GetInterfaceTypes("XAuto.IAuto");
    ASSERT_EQ(auto_.size(), 1u);
    EXPECT_EQ(auto_[0]->fullName, "Game.Core.Alpha");
    // A simple interface name finds the interface in any namespace; a qualified one only its own.
    ASSERT_EQ(QXUtility::GetInterfaceTypes("IAuto").size(), 1u);
    EXPECT_TRUE(QXUtility::GetInterfaceTypes("Other.IAuto").empty());
    // The simple name must match in full; "Auto" is only the tail of "IAuto".
    EXPECT_TRUE(QXUtility::GetInterfaceTypes("Auto").empty());
    ASSERT_NE(QXUtility::GetRefType("game.ui.BETA"), nullptr);
    // This names an assembly, not a type, so nothing is found.
    EXPECT_EQ(QXUtility::GetRefType("Game.Ui"), nullptr);
}

}  // namespace
}  // namespace qx
