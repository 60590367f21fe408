/*
 * Checks how the client chooses, stores and reports its language, and who is told when it changes.
 * A version manager that logs each look-up serves a hand-built table, so a test controls the rows,
 * the stored key and the device language. The helper reads the table once and keeps it until the
 * singletons are reset, so a test that swaps the table does so before its first question or resets
 * afterwards. One test reads the client's own table files instead. The last one drives the
 * listener list, including changes made in the middle of a pass.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/IVersionManager.h"
#include "data/QXLocalizationMgr.h"
#include "framework/QXSingletonHelper.h"
#include "network/NetMgr.h"
#include "network/tests/TableFiles.h"
#include "protocol/LoginRequest.h"
#include "requests/SessionRequests.h"
#include "tables/QXI18NItem.h"
#include "tables/QXI18NItemList.h"
#include "ui/framework/RegisterUI.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

constexpr int32_t kEnglish = static_cast<int32_t>(SystemLanguage::English);
constexpr int32_t kKorean = static_cast<int32_t>(SystemLanguage::Korean);
constexpr int32_t kThai = static_cast<int32_t>(SystemLanguage::Thai);
constexpr int32_t kSimplified = static_cast<int32_t>(SystemLanguage::ChineseSimplified);

// The version manager's table look-up: the language table given, counted.
class LanguageTables final : public IVersionManager {
  public:
    std::shared_ptr<msg::QXI18NItemList> table;
    // One name per look-up, so the size tells how often the table was really read.
    std::vector<std::string> asked;
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo&) override {
        asked.push_back(name);
        // A request for another table gets null, as does this one when a test clears `table`.
        return name == LanguageHelper::TableName ? table : nullptr;
    }
};

// Each row is map key, id, language key and display text. The map key and the id are given
// separately so that a test can make them differ; without a default the field stays unset.
std::shared_ptr<msg::QXI18NItemList> Table(
    std::vector<std::tuple<int32_t, int32_t, const char*, const char*>> rows,
    std::optional<int32_t> defaultLang) {
    auto table = std::make_shared<msg::QXI18NItemList>();
    auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXI18NItem>>>();
    for (const auto& [mapKey, id, key, text] : rows)
        items->insert_or_assign(mapKey, std::make_shared<msg::QXI18NItem>(id, key, text));
    table->set_Items(items);
    if (defaultLang) table->set_DefaultLang(*defaultLang);
    return table;
}

class LanguageHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Thai has no row, which makes it the language the table does not offer in the tests
        // below.
        tables_->table = Table({{kEnglish, kEnglish, "en", "English"},
                                {kKorean, kKorean, "ko", "Korean text"},
                                {kSimplified, kSimplified, "zh", "Simplified"}},
                               kEnglish);
        // The lambda owns a share of the tables, so the provider stays valid after the fixture is
        // gone. Tests replace the table inside the shared object, and the provider sees the
        // change.
        IVersionManager::SetProvider([t = tables_] { return t; });
    }
    // The fallback text tells a key that was never written from one that was.
    std::string Stored() { return utility::Prefs::GetString(LanguageHelper::PrefKey, "<none>"); }
    std::shared_ptr<LanguageTables> tables_ = std::make_shared<LanguageTables>();
};

TEST_F(LanguageHelperTest, NothingStoredFollowsTheDeviceWhenTheTableOffersItElseStoresTheDefault) {
    struct Case {
        int32_t device;
        const char* key;
        const char* stored;
        int32_t code;
        const char* engineName;
    } cases[] = {
        {kKorean, "ko", "<none>", kKorean, "Korean"},
        {kThai, "en", "en", kEnglish, "English"},
        {kSimplified, "zh", "<none>", kSimplified, "ChineseSimplified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // The Thai case stores "en", and a stored key wins over the device, so without this the
        // Simplified case would answer "en".
        utility::Prefs::SetString(LanguageHelper::PrefKey, "");
        QXLocalizationMgr::SetDeviceLanguage(c.device);
        auto& helper = LanguageHelper::Instance();
        EXPECT_EQ(helper.CurrentLanguage(), c.key);
        EXPECT_EQ(utility::Prefs::GetString(LanguageHelper::PrefKey, "<none>"),
                  std::string(c.stored) == "<none>" ? "" : c.stored);
        EXPECT_EQ(helper.CurrentUseLanguageCode(), c.code);
        EXPECT_EQ(helper.CurrentUseLanguage(), c.engineName);
    }
}

TEST_F(LanguageHelperTest, TheLoginRequestNamesTheHelpersKeyOnceTheUiIsRegistered) {
    QXLocalizationMgr::SetDeviceLanguage(kKorean);
    // The login request gets its language through what this registers, so it has to come before
    // the request is built.
    RegisterUIServices();
    RequestFactory::GetLoginRequest(3, "0", "0", "0");
    auto rw = NetMgr::Instance().TakeRequest();
    // Stops here on a missing request, since the next line reads through the pointer.
    ASSERT_TRUE(rw);
    auto login = std::dynamic_pointer_cast<msg::LoginRequest>(rw->request);
    ASSERT_TRUE(login);
    // The table's key of the device language, not the language's own name.
    EXPECT_EQ(login->get_Language(), "ko");
}

TEST_F(LanguageHelperTest, StoredKeyWinsAndAKeyWithoutRowFallsBackToTheDefault) {
    QXLocalizationMgr::SetDeviceLanguage(kKorean);
    utility::Prefs::SetString(LanguageHelper::PrefKey, "zh");
    auto& helper = LanguageHelper::Instance();
    EXPECT_EQ(helper.CurrentLanguage(), "zh");
    EXPECT_EQ(helper.CurrentLanguageTxt(), "Simplified");

    // A key without a row is still returned as it is and stays stored; only the code and the text
    // fall back to the English default.
    utility::Prefs::SetString(LanguageHelper::PrefKey, "gone");
    EXPECT_EQ(helper.CurrentLanguage(), "gone");
    EXPECT_EQ(helper.CurrentUseLanguageCode(), kEnglish);
    EXPECT_EQ(helper.CurrentLanguageTxt(), "English");
    EXPECT_EQ(Stored(), "gone");
}

TEST_F(LanguageHelperTest, SetCurrentLanguageStoresOnlyCodesTheTableHas) {
    auto& helper = LanguageHelper::Instance();
    helper.SetCurrentLanguage(kKorean);
    EXPECT_EQ(Stored(), "ko");
    // Thai is not in the table, so the call is ignored and the "ko" stored before remains.
    helper.SetCurrentLanguage(kThai);
    EXPECT_EQ(Stored(), "ko");
    EXPECT_EQ(helper.Convert(kSimplified), "zh");
    // Converting an unknown code gives the default's key instead of failing.
    EXPECT_EQ(helper.Convert(kThai), "en");
    EXPECT_EQ(helper.GetDisplayDict().size(), 3u);
    // The engine name follows a new choice at once, although it is cached per code.
    EXPECT_EQ(helper.CurrentUseLanguage(), "Korean");
    helper.SetCurrentLanguage(kSimplified);
    EXPECT_EQ(helper.CurrentUseLanguage(), "ChineseSimplified");
}

TEST_F(LanguageHelperTest, RowIdIsTheCodeLaterRowsWinAndAMissingDefaultIsCodeZero) {
    // Map keys 1, 2, 3 differ from the ids on purpose of the checks: two rows share the English
    // id, and the later "en2" replaces "en1". Code 1 exists only as a map key, so Convert(1) falls
    // back to code 0 and gives "af".
    tables_->table = Table(
        {{1, 0, "af", "Afrikaans text"}, {2, kEnglish, "en1", "E1"}, {3, kEnglish, "en2", "E2"}},
        std::nullopt);
    auto& helper = LanguageHelper::Instance();
    EXPECT_EQ(helper.DefaultCode(), 0);
    EXPECT_EQ(helper.Convert(kEnglish), "en2");
    EXPECT_EQ(helper.Convert(1), "af");
    EXPECT_EQ(helper.GetDisplayDict().count(1), 0u);
    QXLocalizationMgr::SetDeviceLanguage(kThai);
    EXPECT_EQ(helper.CurrentUseLanguage(), "Afrikaans");
}

TEST_F(LanguageHelperTest, ResetReadsTheTableAgainAndForgetsTheCachedName) {
    auto& helper = LanguageHelper::Instance();
    helper.SetCurrentLanguage(kKorean);
    EXPECT_EQ(helper.CurrentUseLanguage(), "Korean");
    // Loading again is a no-op while a table is held, so the count of look-ups stays at 1.
    helper.LoadLanguageConfig();
    EXPECT_EQ(tables_->asked.size(), 1u);

    // The stored key is still "ko", but it now belongs to Thai. A Korean name kept in the cache
    // would show up as a wrong answer below.
    tables_->table = Table({{kThai, kThai, "ko", "Thai under the old key"}}, kThai);
    QXSingletonHelper::SingletonReset();
    // The reset itself reads the table: the second look-up is there before the helper is asked
    // anything. The helper reference stays usable across it.
    EXPECT_EQ(tables_->asked.size(), 2u);
    EXPECT_EQ(helper.CurrentUseLanguageCode(), kThai);
    EXPECT_EQ(helper.CurrentUseLanguage(), "Thai");
}

TEST_F(LanguageHelperTest, NoTableLeavesEveryAnswerEmptyButDefined) {
    tables_->table = nullptr;
    auto& helper = LanguageHelper::Instance();
    EXPECT_EQ(helper.CurrentLanguage(), "");
    EXPECT_EQ(helper.CurrentUseLanguageCode(), 0);
    // Without a table the code is 0, and the engine's name for code 0 is Afrikaans.
    EXPECT_EQ(helper.CurrentUseLanguage(), "Afrikaans");
    EXPECT_EQ(helper.CurrentLanguageTxt(), "");
}

TEST(LanguageHelperContent, TheClientsLanguageTableOffersEnglishByDefault) {
    // Reads the built content from disk, so the expectations below depend on the client's data and
    // not on rows made here.
    struct Built : IVersionManager {
        nettest::TableFiles files{std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift"};
        std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                          const thrift::RecordInfo& type) override {
            return files.OnLoadThrfitData(name, type);
        }
    };
    auto built = std::make_shared<Built>();
    IVersionManager::SetProvider([built] { return built; });
    QXLocalizationMgr::SetDeviceLanguage(kThai);
    auto& helper = LanguageHelper::Instance();
    EXPECT_EQ(helper.CurrentLanguage(), "en");
    EXPECT_EQ(helper.CurrentUseLanguage(), "English");
    // Tied to the content: adding or removing a language there changes this number.
    EXPECT_EQ(helper.GetDisplayDict().size(), 6u);
    helper.SetCurrentLanguage(kSimplified);
    // The content's key for Simplified is "zh-CN", unlike the "zh" of the hand-built table.
    EXPECT_EQ(helper.CurrentLanguage(), "zh-CN");
    EXPECT_EQ(helper.CurrentUseLanguage(), "ChineseSimplified");
}

// Logs its name and then runs the optional hook, so a listener that removes itself in the hook is
// still logged. `calls` must be set before the first pass.
struct Listener : ILanguageChange {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    std::function<void()> during;
    void OnChange() override {
        calls->push_back(name);
        if (during) during();
    }
};

TEST(LanguageMgr, ListenersOnceEachInRegistrationOrderAlsoWhenTheListChangesDuringAPass) {
    std::vector<std::string> calls;
    Listener a, b, c, d;
    for (auto [l, n] : std::initializer_list<std::pair<Listener*, const char*>>{
             {&a, "a"}, {&b, "b"}, {&c, "c"}, {&d, "d"}}) {
        l->calls = &calls;
        l->name = n;
    }
    auto& mgr = LanguageMgr::Instance();
    mgr.OnRegsiter(&a);
    mgr.OnRegsiter(&b);
    // A second registration is ignored: the count stays at 3 and `a` keeps its first place.
    mgr.OnRegsiter(&a);
    mgr.OnRegsiter(&c);
    EXPECT_EQ(mgr.Count(), 3u);
    mgr.OnLanguageChange();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

    // a removes itself and c, and adds d: b still runs once, c not, d from the next change.
    calls.clear();
    a.during = [&] {
        mgr.OnUnRegsiter(&a);
        mgr.OnUnRegsiter(&c);
        mgr.OnRegsiter(&d);
    };
    mgr.OnLanguageChange();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    // The hook does not run again because `a` is no longer registered; `d` was appended, so it
    // follows `b`.
    mgr.OnLanguageChange();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "d"}));

    // The list holds plain pointers to locals of this test, so it has to be emptied before they go
    // out of scope.
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(mgr.Count(), 0u);
}

}  // namespace
}  // namespace qx
