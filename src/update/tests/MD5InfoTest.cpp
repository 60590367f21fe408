/*
 * Fetches a list of name and digest pairs from a test server and checks files on disk against such
 * lists. The fixture builds content with a two-entry list, copies it to an assets folder and
 * points the application there, so the names in a list resolve one level above assets. Get runs
 * frames until the list's callback has answered, and its map can then go to Check, which runs
 * until the check preloads or exits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "network/URLMgr.h"
#include "testing/updateserver/Files.h"
#include "update/MD5InfoCtrl.h"
#include "update/VersionCtrl.h"
#include "update/tests/VersionCtrlFixture.h"

namespace qx::updatetest {
namespace {

using updateserver::Fault;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Keeps the map's own iteration order, so a comparison of Entries tests where a name stands as
// well as its digest.
Entries EntriesOf(const MD5InfoCtrl::MD5Map& map) { return {map.begin(), map.end()}; }

TEST(MD5ListTest, ReadsNameDigestLines) {
    // A digest ends at a second '=', so x=1=2 gives 1 and y== gives an empty digest. A line
    // without '=', such as c, gives no entry, while =z keeps its empty name.
    const struct {
        const char* text;
        Entries entries;
    } cases[] = {
        {"a=1\r\nb=2\n\nc", {{"a", "1"}, {"b", "2"}}},
        {"x=1=2\ny==\n=z", {{"x", "1"}, {"y", ""}, {"", "z"}}},
        // A later line replaces the digest; the name keeps its place.
        {"a=1\nb=2\na=3\n", {{"a", "3"}, {"b", "2"}}},
        {"", {}},
        {"dir/f.so=abc\r", {{"dir/f.so", "abc"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntriesOf(MD5InfoCtrl::Parse(c.text)), c.entries) << c.text;
}

class MD5InfoTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        builder.SetMD5List("lib/a.so=" + updateserver::Md5Hex(std::string("aaa")) +
                           "\r\nb.dat=" + updateserver::Md5Hex(std::string("bbb")) + "\n");
        builder.Write();
        fs::copy(ContentDir(), base.path() / "assets", fs::copy_options::recursive);
        FreshInstalled();
    }
    // A new process whose application data (a copy of the built content) lies in <base>/assets;
    // the list names files under <base>.
    void FreshInstalled() {
        Fresh();
        engine::Application::SetAssetsPath((base.path() / "assets").string());
    }
    struct Answer {
        bool success;
        std::shared_ptr<MD5InfoCtrl::MD5Map> map;
    };
    std::optional<Answer> Get() {
        std::optional<Answer> answer;
        // Marks where this call's requests begin, so that Paths afterwards tells of them alone: a
        // second Get answered from memory shows none.
        const auto before = server->Requests().size();
        MD5InfoCtrl::Instance().OnGetMD5([&](bool ok, auto map) { answer = Answer{ok, map}; });
        qx::testing::FramesUntil([&] { return answer.has_value(); });
        Served(before);
        return answer;
    }
    // checkMd5, frames until it preloads or exits.
    RecordingListener Check(const MD5InfoCtrl::MD5Map& dict) {
        return Drive([&](VersionCtrl& ctrl) { ctrl.checkMd5(dict); },
                     [&](const RecordingListener& l) { return l.preloaded || exits > 0; });
    }
    qx::testing::TempDir base{"qx-installed"};
};

TEST_F(MD5InfoTest, TheListIsFetchedUntilItHoldsEntries) {
    auto first = Get();
    ASSERT_TRUE(first && first->success && first->map) << log->All();
    EXPECT_EQ(Paths("/md5Info").size(), 1u);
    EXPECT_EQ(EntriesOf(*first->map),
              (Entries{{"lib/a.so", updateserver::Md5Hex(std::string("aaa"))},
                       {"b.dat", updateserver::Md5Hex(std::string("bbb"))}}));
    auto second = Get();
    ASSERT_TRUE(second && second->success);
    // Compares the pointers, so the second answer must be the same map object and not an equal
    // one.
    EXPECT_EQ(second->map, first->map);
    EXPECT_TRUE(Paths("/md5Info").empty());

    struct Case {
        const char* name;
        std::optional<Fault> fault;
        bool md5Url;
        bool success, requested;
    };
    // With no list URL the answer is a success with a null map and no request, while a failed
    // fetch asks once and reports failure.
    const Case cases[] = {
        {"not found", Fault::NotFound(), true, false, true},
        {"an empty text", Fault::HostilePack(""), true, false, true},
        {"no list URL", std::nullopt, false, true, false},
    };
    for (const auto& c : cases) {
        Fresh();
        server->ClearFaults();
        if (c.fault) server->SetFault("/md5Info", *c.fault);
        URLMgr::SetContext(std::make_shared<ServerURLs>(
            server->Port(),
            c.md5Url ? std::vector<std::string>{"md5Info"} : std::vector<std::string>{}));
        auto answer = Get();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->success, c.success) << c.name;
        EXPECT_FALSE(answer->map) << c.name;
        EXPECT_EQ(Paths("/md5Info").size(), c.requested ? 1u : 0u) << c.name;
    }
}

TEST_F(MD5InfoTest, InstalledFilesAreCheckedAgainstTheList) {
    WriteFile(base.path() / "lib/a.so", "aaa");
    // This file lies beside the test's folder and its digest in the list is right, so only its
    // place can make that case fail.
    WriteFile(base.path().parent_path() / "qx-outside.bin", "out");
    const std::string a = updateserver::Md5Hex(std::string("aaa"));
    std::string upper = a;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        const char* name;
        MD5InfoCtrl::MD5Map dict;
        std::vector<bool> answers;
        bool passes;
    };
    // A listed file that is missing is passed over; one that is present must match as exact text,
    // so the right digest in capitals fails. Confirming and cancelling the dialog both end in one
    // exit.
    const Case cases[] = {
        {"every file missing", {{"x.so", "0"}, {"y/z.dat", "1"}}, {}, true},
        {"present and matching", {{"lib/a.so", a}, {"missing.so", "0"}}, {}, true},
        {"a different digest, confirmed", {{"missing.so", "0"}, {"lib/a.so", "0"}}, {true}, false},
        {"a different digest, cancelled", {{"lib/a.so", std::string(32, 'f')}}, {false}, false},
        {"a digest in capitals", {{"lib/a.so", upper}}, {}, false},
        {"a name out of the folder",
         {{"../qx-outside.bin", updateserver::Md5Hex(std::string("out"))}},
         {},
         false},
    };
    for (const auto& c : cases) {
        FreshInstalled();
        dialogs->answers = c.answers;
        auto l = Check(c.dict);
        EXPECT_EQ(l.preloaded, c.passes) << c.name;
        EXPECT_EQ(exits, c.passes ? 0 : 1) << c.name;
        EXPECT_EQ(dialogs->asked, c.passes
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{VersionCtrl::Instance().S_T_S6})
            << c.name;
    }
    // It lies in the parent of the temporary folder, so the folder's own cleanup does not reach
    // it.
    fs::remove(base.path().parent_path() / "qx-outside.bin");

    // The list the server gives, against what is installed.
    WriteFile(base.path() / "b.dat", "bbb");
    FreshInstalled();
    auto list = Get();
    ASSERT_TRUE(list && list->map);
    EXPECT_TRUE(Check(*list->map).preloaded);
    // Only b.dat changes while lib/a.so still matches, so one wrong file is enough to end in an
    // exit.
    WriteFile(base.path() / "b.dat", "changed");
    FreshInstalled();
    list = Get();
    ASSERT_TRUE(list && list->map);
    Check(*list->map);
    EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace qx::updatetest
