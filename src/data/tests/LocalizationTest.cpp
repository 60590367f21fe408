/*
 * Checks the whole path from language choice to translated text. Setting a language on
 * QXLocalizationMgr puts that language's database in place under the download root, opens it and
 * tells the registered listeners; markers such as @@@<GetStr###k1>@@@ are then replaced by rows of
 * that database. The later tests send records through NetLocalizationHelper, which translates the
 * strings inside them. Each LocalizationTest case gets its own folder with a packaged English
 * database, and a logger that keeps the messages for inspection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/GameServices.h"
#include "data/NetLocalizationHelper.h"
#include "data/QXLocalizationMgr.h"
#include "data/Sqlite.h"
#include "data/tests/TableFixture.h"
#include "datatest/Inner.h"
#include "datatest/Message.h"
#include "engine/Debug.h"
#include "framework/MissingContent.h"
#include "framework/QXPath.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
constexpr int32_t kEnglish = static_cast<int32_t>(SystemLanguage::English);
constexpr int32_t kGerman = static_cast<int32_t>(SystemLanguage::German);

// The packaged files are read from the streaming folder on disk.
struct DiskPlugin : IQXGameSdkPlugin {
    std::optional<std::vector<uint8_t>> getAssetBytes(const std::string& path) override {
        // A file that cannot be opened gives nullopt, while an empty one gives an empty vector, so
        // the caller can tell the two apart.
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};
struct MultiLang : IQXGameInfo {
    bool on = true;
    bool EnableMultiLang() const override { return on; }
};

struct Lines : IXLogger {
    std::mutex m;
    std::vector<std::string> texts;
    bool HandleMessage(XLogger::Message msg) override {
        std::lock_guard g(m);
        texts.push_back(msg.text);
        return true;
    }
    bool Contains(const std::string& part) {
        std::lock_guard g(m);
        for (auto& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
};

// Builds a language database with the given rows.
void MakeLanguageDb(const fs::path& file, const std::string& language,
                    const std::vector<std::pair<std::string, SqliteValue>>& rows) {
    // SQLite creates a missing file but not a missing folder.
    fs::create_directories(file.parent_path());
    SqliteHelper db(file.string());
    SqliteCommand c(*db.Connection());
    const std::string table = "language_" + language;
    // valueStr is declared without a type, so SQLite stores each value as given: the integer 5
    // stays an integer, where a TEXT column would turn it into the string '5'. The case of a
    // stored value that is no text depends on this.
    SqliteCommandExtensionBase::ExecuteSqlNonQuery(
        c, "CREATE TABLE " + QuoteIdentifier(table) + " (keyStr TEXT, valueStr)");
    for (const auto& [k, v] : rows)
        SqliteCommandExtensionCommon::Insert(c, table, {{"keyStr", k}, {"valueStr", v}});
}

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, the counter the tests within one process.
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("qx_data_lang_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // The download root starts empty and only the package root gets a database, so a first
        // change to English has to copy the file over.
        QXPath::DownloadRootPath() = (root_ / "dl").string();
        QXPath::StreamingAssetsPath() = (root_ / "pkg").string();
        IQXGameSdkPlugin::SetCurrent(std::make_shared<DiskPlugin>());
        // k3 refers to a second argument that its test does not supply, and num holds an integer
        // instead of a text; both drive cases in which a marker stays.
        MakeLanguageDb(root_ / "pkg/db/SD_English.db", "English",
                       {{"k1", std::string("gold")},
                        {"k2", std::string("{0} of {1}")},
                        {"k3", std::string("{1}")},
                        {"a", std::string("A")},
                        {"b", std::string("B")},
                        {"num", int64_t{5}}});
        XLogger::Regist(lines_);
    }
    void TearDown() override {
        XLogger::Unregist(lines_);
        fs::remove_all(root_);
    }
    fs::path Installed(const std::string& language) const {
        // The name changes on installation: the packaged db/SD_English.db becomes
        // Configure/db/SD_English.bytes below the download root.
        return root_ / "dl/Configure/db" / ("SD_" + language + ".bytes");
    }
    // Translates the texts as one batch and answers what the callbacks received.
    std::vector<std::string> Batch(const std::vector<std::string>& texts) {
        // The start value tells a callback that never ran from one that received an empty text.
        std::vector<std::string> got(texts.size(), "<not called>");
        std::vector<TransactionAction> actions;
        for (std::size_t i = 0; i < texts.size(); ++i)
            actions.push_back(
                {nullptr, nullptr, texts[i], [&got, i](const std::string& t) { got[i] = t; }});
        // The callbacks write into the local vector by reference, so the batch has to call them
        // before it returns.
        QXLocalizationMgr::Instance().TryGetDBTextTransaction(actions);
        return got;
    }

    std::shared_ptr<data::test::FixtureTables> tables_ = data::test::InstallFixtureTables();
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
    fs::path root_;
};

TEST(MarkerTest, BodiesLeftToRight) {
    struct Case {
        const char* text;
        std::vector<std::string> bodies;
    };
    // Two adjacent markers share the middle @@@, so the closing part of one must not be used up
    // before the next is matched. An empty body and a line break inside a body count; a marker
    // left open gives nothing.
    const Case cases[] = {
        {"@@@<GetStr###a>@@@<GetStr###b>@@@", {"GetStr###a", "GetStr###b"}},
        {"x @@@<GetStr###k>@@@ y", {"GetStr###k"}},
        {"@@@<>@@@", {""}},
        {"@@@<line\nbreak>@@@", {"line\nbreak"}},
        {"@@@<open only", {}},
        {"no markers", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(QXLocalizationMgr::LangRegex(c.text), c.bodies) << c.text;
}

TEST_F(LocalizationTest, BatchTranslation) {
    QXLocalizationMgr::Instance().SetCurrentLanguage(kEnglish);
    struct Case {
        std::string text, expected;
    };
    // GetStr puts in the row's text, or the key itself where there is no row. FormatStr fills
    // placeholders: k2 is "{0} of {1}", so the arguments 3 and 5 give "3 of 5". k3 is "{1}" and
    // gets a single argument, so index 1 has no value and the marker stays as it was. An unknown
    // word before the ###, or a body without one, also leaves its marker whole, including the @@@
    // it shares with a translated neighbour.
    const std::vector<Case> cases = {
        {"Win @@@<GetStr###k1>@@@!", "Win gold!"},
        {"@@@<FormatStr###k2###3###5>@@@", "3 of 5"},
        {"@@@<GetStr###nokey>@@@", "nokey"},
        {"@@@<abc>@@@", "@@@<abc>@@@"},
        {"@@@<Other###k1>@@@", "@@@<Other###k1>@@@"},
        {"@@@<FormatStr###k3###1>@@@", "@@@<FormatStr###k3###1>@@@"},
        {"@@@<GetStr###a>@@@<GetStr###b>@@@", "AB"},  // the markers share their "@@@"
        {"@@@<abc>@@@<GetStr###a>@@@", "@@@<abc>@@@A"},
        {"@@@<GetStr###a>@@@<abc>@@@", "A@@@<abc>@@@"},
        {"@@@<GetStr###a>@@@<GetStr###num>@@@<GetStr###b>@@@", "A@@@<GetStr###num>@@@B"},
        {"@@@<GetStr###k1>@@@ and @@@<GetStr###k1>@@@", "gold and gold"},
        {"@@@<GetStr###num>@@@ stays", "@@@<GetStr###num>@@@ stays"},  // stored value is no text
    };
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.push_back(c.text);
    engine::Debug::ClearEntries();
    const auto got = Batch(texts);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(got[i], cases[i].expected) << cases[i].text;
    bool logged = false;
    for (const auto& m : engine::Debug::Messages(engine::LogType::Error))
        logged |= m.find("valueStr=[{1}]") != std::string::npos;
    EXPECT_TRUE(logged);

    // Found texts are cached, keys without a row are asked again.
    {
        // This second connection changes the file behind the manager's back. With its row deleted,
        // k1 can still give "gold" only from the cache.
        SqliteHelper rw(Installed("English").string());
        SqliteCommand c(*rw.Connection());
        SqliteCommandExtensionCommon::Delete(c, "language_English", "keyStr = 'k1'");
        SqliteCommandExtensionCommon::Insert(
            c, "language_English",
            {{"keyStr", std::string("nokey")}, {"valueStr", std::string("found")}});
    }
    EXPECT_EQ(Batch({"@@@<GetStr###k1>@@@", "@@@<GetStr###nokey>@@@"}),
              (std::vector<std::string>{"gold", "found"}));
}

TEST_F(LocalizationTest, FailedLookupsKeepTheTextAndAreLogged) {
    // No language set yet: no database open. Every text still comes back, unchanged.
    EXPECT_EQ(Batch({"Win @@@<GetStr###k1>@@@!", "plain"}),
              (std::vector<std::string>{"Win @@@<GetStr###k1>@@@!", "plain"}));
    EXPECT_TRUE(lines_->Contains("[k1]"));

    // A language database without its table: the error is logged, the text kept.
    MakeLanguageDb(Installed("German"), "Other", {});
    // A file for German is already installed, so nothing is needed from the package; it opens, but
    // holds language_Other instead of language_German.
    QXLocalizationMgr::Instance().SetCurrentLanguage(kGerman);
    EXPECT_EQ(Batch({"@@@<GetStr###k1>@@@"}), (std::vector<std::string>{"@@@<GetStr###k1>@@@"}));
    EXPECT_TRUE(lines_->Contains("no such table"));
}

TEST_F(LocalizationTest, KeysTheDatabaseLacksAreRecordedAsMissingContent) {
    // No database open yet: a failed look-up, not missing content.
    Batch({"@@@<GetStr###k1>@@@"});
    EXPECT_TRUE(MissingContent().empty());
    auto& mgr = QXLocalizationMgr::Instance();
    mgr.SetCurrentLanguage(kEnglish);
    // Of these three only nokey is missing content: k1 has a row, and num has one too, though its
    // value cannot be used as text.
    Batch({"@@@<GetStr###nokey>@@@", "@@@<GetStr###k1>@@@ @@@<GetStr###num>@@@"});
    std::string got = "<not called>";
    mgr.TryGetDBText("x#language_English#gone", [&](const std::string& t) { got = t; });
    mgr.TryGetDBText("x#language_English#a", [&](const std::string& t) { got = t; });
    EXPECT_EQ(got, "A");
    // Each entry names the key and the table it was sought in; the marker form and the x#table#key
    // form record alike.
    EXPECT_EQ(MissingContent(), (std::set<std::string>{"text gone: language_English",
                                                       "text nokey: language_English"}));
}

TEST_F(LocalizationTest, LanguageChangeInstallsAndOpensTheDatabase) {
    struct Listener : ILocalization {
        std::string name;
        std::vector<std::string>* journal;
        Listener(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
        void SetLocalization(const std::string& native) override {
            journal->push_back(name + " " + native);
        }
    };
    std::vector<std::string> journal;
    Listener first{"first", &journal}, second{"second", &journal};
    auto& mgr = QXLocalizationMgr::Instance();
    // With true the listener is told the current language at once, with false only of later
    // changes. Registering second again has no effect: it appears once with "Unknown" and once
    // with "English".
    mgr.Regist(&first, false);
    mgr.Regist(&second, true);
    mgr.Regist(&second, true);

    // No file yet: the packaged copy is put in place.
    ASSERT_FALSE(fs::exists(Installed("English")));
    mgr.SetCurrentLanguage(kEnglish);
    EXPECT_TRUE(fs::exists(Installed("English")));
    EXPECT_EQ(mgr.TableName(), "language_English");
    EXPECT_EQ(QXLocalizationMgr::Localization(), "English");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"second Unknown", "second English", "first English"}));
    journal.clear();
    mgr.SetCurrentLanguage(kEnglish);  // unchanged: nothing happens
    EXPECT_TRUE(journal.empty());

    // A pending replacement takes the file's place on the next build.
    MakeLanguageDb(Installed("English").string() + ".1", "English",
                   {{"k1", std::string("silver")}});
    // The .1 file disappears and its row answers, so it was moved over the installed one rather
    // than read beside it.
    mgr.buildSqlliteQueue();
    EXPECT_FALSE(fs::exists(Installed("English").string() + ".1"));
    EXPECT_EQ(Batch({"@@@<GetStr###k1>@@@"}), (std::vector<std::string>{"silver"}));

    // Traditional Chinese: the native name differs from the file and table names.
    MakeLanguageDb(root_ / "pkg/db/SD_ChineseTraditional.db", "ChineseTraditional", {});
    // Two names come from one id: Localization() answers zh-TW, while files and tables use
    // ChineseTraditional.
    mgr.SetCurrentLanguage(static_cast<int32_t>(SystemLanguage::ChineseTraditional));
    EXPECT_EQ(QXLocalizationMgr::Localization(), "zh-TW");
    EXPECT_EQ(mgr.TableName(), "language_ChineseTraditional");
    EXPECT_TRUE(fs::exists(Installed("ChineseTraditional")));

    // No packaged copy at all: the change fails, the id has changed.
    EXPECT_THROW(mgr.SetCurrentLanguage(static_cast<int32_t>(SystemLanguage::Thai)),
                 ArgumentNullException);
    // A caller that catches the exception cannot assume that the old language is still set.
    EXPECT_EQ(mgr.CurrentLanguage(), static_cast<int32_t>(SystemLanguage::Thai));
}

TEST_F(LocalizationTest, ResetReloadsTheTableAndReopensTheDatabase) {
    auto& mgr = QXLocalizationMgr::Instance();
    mgr.SetCurrentLanguage(kEnglish);
    // Caching "gold" first matters: after the reset, "silver" proves that the cache was emptied as
    // well as the file replaced.
    EXPECT_EQ(Batch({"@@@<GetStr###k1>@@@"}), (std::vector<std::string>{"gold"}));  // now cached
    std::string text;
    EXPECT_FALSE(mgr.TryGetText(3, text));

    // An update brought a new database and a new bound-text table.
    MakeLanguageDb(Installed("English").string() + ".1", "English",
                   {{"k1", std::string("silver")}});
    com::tolvo::messages::LocalizationData table;
    table.set_Items(
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>());
    table.get_Items()->insert({3, std::make_shared<OrderedMap<int32_t, std::string>>(
                                      std::initializer_list<std::pair<const int32_t, std::string>>{
                                          {kEnglish, "Hello"}})});
    table.set_Languages(std::make_shared<OrderedMap<std::string, int32_t>>());
    tables_->Write("LocalizationData", table);

    // The reset keeps the manager object and its language, so mgr stays usable; it swaps in the
    // waiting .1 file, drops cached texts and reads the bound-text table again.
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(mgr.CurrentLanguage(), kEnglish);
    EXPECT_FALSE(fs::exists(Installed("English").string() + ".1"));
    EXPECT_EQ(Batch({"@@@<GetStr###k1>@@@"}), (std::vector<std::string>{"silver"}));
    EXPECT_TRUE(mgr.TryGetText(3, text));
    EXPECT_EQ(text, "Hello");
}

TEST_F(LocalizationTest, BoundTextsAndKeyAddressedForms) {
    com::tolvo::messages::LocalizationData table;
    table.set_Items(
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>());
    table.get_Items()->insert({3, std::make_shared<OrderedMap<int32_t, std::string>>(
                                      std::initializer_list<std::pair<const int32_t, std::string>>{
                                          {kEnglish, "Hello"}})});
    table.set_Languages(std::make_shared<OrderedMap<std::string, int32_t>>());
    tables_->Write("LocalizationData", table);
    auto& mgr = QXLocalizationMgr::Instance();
    std::string text;
    EXPECT_FALSE(mgr.TryGetText(3, text));  // language still unknown
    mgr.SetCurrentLanguage(kEnglish);
    EXPECT_TRUE(mgr.TryGetText(3, text));
    EXPECT_EQ(text, "Hello");
    EXPECT_FALSE(mgr.TryGetText(4, text));

    OrderedMap<std::string, QXLocalizationMgr::TextCallback> keys;
    std::vector<std::string> got;
    // A key text has three parts split by #; the second is the table and the third the key.
    keys.insert({"x#language_English#k1", [&](const std::string& t) { got.push_back(t); }});
    keys.insert({"x#language_English#a", nullptr});
    keys.insert({"x#language_English#b", [&](const std::string& t) { got.push_back(t); }});
    bool finished = false;
    // The entry without a callback is passed over without failing the batch. "gold" before "B" is
    // the order of insertion; sorted keys would put B first.
    mgr.TryGetDBTextTransaction(keys, [&](bool ok) { finished = ok; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(got, (std::vector<std::string>{"gold", "B"}));

    // The tail ":+3" is not part of the key: k1 is looked up and the tail is put back behind its
    // text.
    std::vector<TransactionAction> actions{{nullptr, nullptr, "x#language_English#k1:+3",
                                            [&](const std::string& t) { got.push_back(t); }}};
    mgr.TryGetDBTextTransaction_bak(actions, nullptr);
    EXPECT_EQ(got.back(), "gold:+3");

    // The table part names only language tables; a short key text is an error.
    EXPECT_THROW(mgr.TryGetDBText("x#sqlite_master#k1", [](const std::string&) {}),
                 ArgumentException);
    EXPECT_THROW(mgr.TryGetDBText("x#k1", [](const std::string&) {}), ArgumentException);
}

// ---- incoming records

using datatest::Inner;
using datatest::Message;

// Builds a record with markers in plain strings, list elements, map keys and values, nested
// records and containers inside containers, next to strings that must stay as they are. Each call
// gives a fresh record, because translation changes it in place.
std::shared_ptr<Message> Marked() {
    auto m = std::make_shared<Message>();
    m->set_Title("Reward: @@@<GetStr###k1>@@@");
    m->set_Code(1);
    m->set_Lines(std::make_shared<std::vector<std::string>>(std::vector<std::string>{
        "@@@<GetStr###a>@@@", "keep", "@@@<GetStr###b>@@@", "@@@<no split>@@@"}));
    auto inner = std::make_shared<Inner>();
    inner->set_Label("@@@<GetStr###a>@@@");
    m->set_Inners(std::make_shared<std::vector<std::shared_ptr<Inner>>>(
        std::vector<std::shared_ptr<Inner>>{inner}));
    m->set_ById(std::make_shared<OrderedMap<int32_t, std::string>>());
    m->get_ById()->insert({7, "@@@<GetStr###k1>@@@"});
    m->set_ByName(std::make_shared<OrderedMap<std::string, int32_t>>());
    m->get_ByName()->insert({"@@@<GetStr###a>@@@", 5});
    m->get_ByName()->insert({"other", 6});
    // Only the value is a string here, and the key type is one the translation does not handle.
    m->set_ByFlag(std::make_shared<OrderedMap<bool, std::string>>());
    m->get_ByFlag()->insert({true, "@@@<GetStr###a>@@@"});
    // Held as a vector in C++, but treated as a set by the translation.
    m->set_Tags(
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"@@@<GetStr###a>@@@"}));
    auto deep = std::make_shared<Inner>();
    deep->set_Lines(
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"@@@<GetStr###b>@@@"}));
    m->set_Nested(std::make_shared<OrderedMap<int32_t, std::shared_ptr<Inner>>>());
    m->get_Nested()->insert({1, deep});
    m->set_Both(std::make_shared<OrderedMap<std::string, std::string>>());
    m->get_Both()->insert({"@@@<GetStr###a>@@@", "@@@<GetStr###b>@@@"});
    m->set_Numbers(std::make_shared<std::vector<int32_t>>());
    using Texts = std::vector<std::string>;
    m->set_Grid(
        std::make_shared<std::vector<std::shared_ptr<Texts>>>(std::vector<std::shared_ptr<Texts>>{
            std::make_shared<Texts>(Texts{"keep", "@@@<GetStr###a>@@@"})}));
    m->set_Pages(std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>());
    m->get_Pages()->insert({2, std::make_shared<Texts>(Texts{"@@@<GetStr###b>@@@"})});
    auto row = std::make_shared<OrderedMap<int32_t, std::string>>();
    row->insert({4, "@@@<GetStr###k1>@@@"});
    m->set_Rows(std::make_shared<std::vector<std::shared_ptr<OrderedMap<int32_t, std::string>>>>(
        std::vector<std::shared_ptr<OrderedMap<int32_t, std::string>>>{row}));
    return m;
}

TEST_F(LocalizationTest, IncomingRecordsAreTranslatedInPlace) {
    QXLocalizationMgr::Instance().SetCurrentLanguage(kEnglish);
    auto info = std::make_shared<MultiLang>();
    IQXGameInfo::SetCurrent(info);

    auto m = Marked();
    NetLocalizationHelper::Translate(ResponseWrapper{42, m});
    EXPECT_EQ(*m->get_Title(), "Reward: gold");
    EXPECT_EQ(*m->get_Lines(), (std::vector<std::string>{"A", "keep", "B", "@@@<no split>@@@"}));
    EXPECT_EQ(*m->get_Inners()->at(0)->get_Label(), "A");
    EXPECT_EQ(m->get_ById()->at(7), "gold");
    // A translated key means a moved entry: the old key must be gone and its value 5 found under
    // "A".
    EXPECT_FALSE(m->get_ByName()->contains("@@@<GetStr###a>@@@"));
    EXPECT_EQ(m->get_ByName()->at("A"), 5);
    EXPECT_EQ(m->get_ByName()->at("other"), 6);
    EXPECT_EQ(m->get_ByFlag()->at(true), "@@@<GetStr###a>@@@");  // unsupported pair: left alone
    EXPECT_TRUE(lines_->Contains("Miss type [map<bool,string>]"));
    EXPECT_EQ(m->get_Tags()->at(0), "@@@<GetStr###a>@@@");  // sets are not changed
    EXPECT_EQ(m->get_Nested()->at(1)->get_Lines()->at(0), "B");
    EXPECT_EQ(m->get_Both()->size(), 1u);
    EXPECT_EQ(m->get_Both()->at("A"), "B");  // moved, then its value written under the new key
    // Containers inside containers.
    EXPECT_EQ(*m->get_Grid()->at(0), (std::vector<std::string>{"keep", "A"}));
    EXPECT_EQ(m->get_Pages()->at(2)->at(0), "B");
    EXPECT_EQ(m->get_Rows()->at(0)->at(4), "gold");

    // Switch off, or the heartbeat answer: untouched.
    for (auto [on, type] : {std::pair{false, int16_t{42}}, std::pair{true, int16_t{1}}}) {
        // The first round has the switch off with an ordinary type, the second the switch on with
        // type 1, so each condition is tested alone.
        info->on = on;
        auto untouched = Marked();
        NetLocalizationHelper::Translate(ResponseWrapper{type, untouched});
        EXPECT_EQ(*untouched->get_Title(), "Reward: @@@<GetStr###k1>@@@");
    }
    NetLocalizationHelper::Translate(ResponseWrapper{42, nullptr});  // no record: nothing
}

TEST(NetLocalizationHelperTest, WhatNeedsTranslation) {
    struct Case {
        const char* text;
        bool needed;
    };
    // The parts are sought independently, in no fixed order: "###>@@@@@@<" holds @@@<, ### and
    // >@@@ without being a marker and still answers true. A true result therefore means only that
    // a marker may be there.
    const Case cases[] = {{"@@@<GetStr###k>@@@", true},
                          {"@@@<GetStr k>@@@", false},
                          {"###>@@@@@@<", true},
                          {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(NetLocalizationHelper::IsNeedTranslate(c.text), c.needed) << c.text;
}

}  // namespace
}  // namespace qx
