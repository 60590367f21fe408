// The language panel on the real login screen: its list from the language table, its growth, and
// a pick that stores the language and restarts the client in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/CallbackTestSupport.h"
#include "data/IVersionManager.h"
#include "data/QXLocalizationMgr.h"
#include "shell/login/LanguagePanel.h"
#include "shell/tests/login/LoginFixture.h"
#include "tables/QXI18NItem.h"
#include "tables/QXI18NItemList.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "update/VersionCtrl.h"

namespace qx::shell::login::logintest {
namespace {

struct Language {
    int32_t id;
    const char* key;
    const char* text;
};
// English first: it is the one the device shows.
constexpr Language kLanguages[] = {{10, "en", "English"},      {40, "zh-CN", "Chinese S"},
                                   {41, "zh-TW", "Chinese T"}, {22, "ja", "Japanese"},
                                   {23, "ko", "Korean"},       {39, "vi", "Vietnamese"},
                                   {14, "fr", "French"},       {15, "de", "German"}};

// The version manager's look-up: the language table given, nothing else (as the fixture's).
class LanguageTables final : public IVersionManager {
  public:
    // Handed out by name below; any other table name gets null.
    std::shared_ptr<msg::QXI18NItemList> table;
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo&) override {
        return name == LanguageHelper::TableName ? table : nullptr;
    }
};

// Counts the change notices, so a test can tell one notice from none or two.
class LanguageListener final : public ILanguageChange {
  public:
    int changes = 0;
    void OnChange() override { ++changes; }
};

class LanguagePanelTest : public LoginFixture {
  protected:
    using Ext = QXRefDataExtension;
    // Raised by the reload hook that SetUp installs, in place of a real restart.
    int restarts = 0;
    LanguageListener listener;

    void SetUp() override {
        LoginFixture::SetUp();
        loader->Add(LoginCoreUI::LanguagePanelTemplate,
                    uitest::ContentTemplate(LoginCoreUI::LanguagePanelTemplate));
        // The publisher offers several languages, so the language button shows.
        callbacktest::SetPublisherInfo({{"enableMultiLang", true}});
        VersionCtrl::ReloadGame() = [this] { ++restarts; };
        // The manager is given the address of a fixture member, so TearDown has to unregister it
        // before the fixture goes away.
        LanguageMgr::Instance().OnRegsiter(&listener);
    }
    void TearDown() override {
        LanguageMgr::Instance().OnUnRegsiter(&listener);
        // Takes the publisher information back out, so the next test does not inherit the several
        // languages.
        QXGameInfo::SetAppInfo(nullptr);
        LoginFixture::TearDown();
    }

    // The first `count` languages as the table, English chosen.
    void Languages(size_t count) {
        // Callers pass at most 8, the length of kLanguages, since the loop indexes it without a
        // check.
        auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXI18NItem>>>();
        for (size_t i = 0; i < count; ++i)
            items->insert_or_assign(kLanguages[i].id,
                                    std::make_shared<msg::QXI18NItem>(
                                        kLanguages[i].id, kLanguages[i].key, kLanguages[i].text));
        auto table = std::make_shared<msg::QXI18NItemList>(items);
        table->set_DefaultLang(10);
        auto versions = std::make_shared<LanguageTables>();
        versions->table = table;
        // The provider captures the shared pointer by value, which keeps the tables alive after
        // this function returns.
        IVersionManager::SetProvider([versions] { return versions; });
        utility::Prefs::SetString(LanguageHelper::PrefKey, "en");
        // Unloading first makes a second call within one test take effect. Both steps come last
        // because loading depends on the provider and the stored language set above.
        LanguageHelper::Instance().UnloadLanguageConfig();
        LanguageHelper::Instance().LoadLanguageConfig();
    }

    engine::Ref<LanguagePanel> Panel() {
        // Looks below the login screen's panel element with inactive objects included, so the
        // panel is found while it is closed too. The result is empty if the element is not there.
        auto go = screen->RefData()->GetEngineElementSceneObject(LoginCoreUI::kLanguagePanel);
        return go ? go->GetComponentInChildren<LanguagePanel>(true) : engine::Ref<LanguagePanel>();
    }
    // The shown buttons' texts, in list order.
    std::vector<std::string> Buttons() {
        std::vector<std::string> out;
        // The list may hold buttons that are switched off; those are skipped and do not count as
        // offered.
        for (const auto& b : Panel()->_lanBtns)
            if (b && b->gameObject().activeSelf()) {
                auto text = b->RefData()->GetEngineElementSceneObject(LanguagePanel::kButtonText);
                out.push_back(text->GetComponent<widgets::Label>()->text());
            }
        return out;
    }
    int Height() { return Ext::GetHeight(*Panel()->RefData(), LanguagePanel::kBackground); }
    float ListY() {
        return Panel()
            ->RefData()
            ->GetEngineElementTransform(LanguagePanel::kList)
            ->localPosition()
            .y;
    }
};

TEST_F(LanguagePanelTest, TheListLeavesTheShownLanguageOutAndGrowsByAtMostThreeRows) {
    struct Case {
        size_t languages;
        std::vector<std::string> buttons;
        int grownRows;
    };
    // The shown language is left out, so n languages make n - 1 buttons. The rows fit a growth of
    // one per button beyond two, stopped at three: 4 buttons grow by 2, while 7 would grow by 5
    // and get 3.
    const Case cases[] = {
        {3, {"Chinese S", "Chinese T"}, 0},
        {5, {"Chinese S", "Chinese T", "Japanese", "Korean"}, 2},
        {8, {"Chinese S", "Chinese T", "Japanese", "Korean", "Vietnamese", "French", "German"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages);
        // Comes before the login screen opens, so the panel finds this case's table when it is
        // shown.
        Languages(c.languages);
        OpenLogin();
        // As the panel's template has them.
        const int height = 220;
        const float y = 0;
        ASSERT_TRUE(ClickAndWait("#25")) << "the language button opens the panel";
        ASSERT_TRUE(Panel()->gameObject().activeInHierarchy());
        EXPECT_EQ(LabelText(ElementPath(*Panel(), 1)), "English");
        EXPECT_EQ(Buttons(), c.buttons);
        // Read from the panel itself, so the test follows a change of row height. Were it 40, five
        // languages would give 220 + 2 * 40 = 300.
        const int row = Panel()->RefData()->GetElement<int32_t>(LanguagePanel::kRowHeight);
        EXPECT_EQ(Height(), height + c.grownRows * row);
        // The list moves up by exactly what the background gains, so the two stay aligned.
        EXPECT_FLOAT_EQ(ListY(), y + static_cast<float>(c.grownRows * row));

        // Shown a second time, the panel binds again without growing again.
        screen->OnBack();
        ASSERT_FALSE(Panel()->gameObject().activeInHierarchy());
        ASSERT_TRUE(ClickAndWait("#25"));
        EXPECT_EQ(Buttons(), c.buttons);
        EXPECT_EQ(Height(), height + c.grownRows * row);
        // The back key never closes the login screen: the stack lets it go.
        Stack().ClearAll();
        Frames(5);
        // Drops the reference to the screen just cleared, so that the next case starts from a
        // newly opened one.
        screen = {};
    }
}

TEST_F(LanguagePanelTest, APickStoresTheLanguageAndRestartsTheClientInIt) {
    Languages(5);
    OpenLogin();
    ASSERT_TRUE(ClickAndWait("#25"));
    // The button's name carries the language id, 22 for Japanese in the table above.
    ASSERT_TRUE(ClickAndWait("#language-22"));
    // The preference keeps the language's key, the localization manager its id; both must name the
    // same row.
    EXPECT_EQ(utility::Prefs::GetString(LanguageHelper::PrefKey), "ja");
    EXPECT_EQ(QXLocalizationMgr::Instance().CurrentLanguage(), 22);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(listener.changes, 1);
    // The panel now names the new language and offers English among the others.
    EXPECT_EQ(LabelText(ElementPath(*Panel(), 1)), "Japanese");
    // The order is that of the table with the new language taken out: ids 10, 40, 41 and 23.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"English", "Chinese S", "Chinese T", "Korean"}));
}

TEST_F(LanguagePanelTest, AnIdOutsideTheTableChangesNothingButStillRestarts) {
    Languages(3);
    OpenLogin();
    ASSERT_TRUE(ClickAndWait("#25"));
    // Called directly because no button exists for an id the table lacks. The stored key and the
    // shown name stay English, while the restart still happens once.
    Panel()->ChangeLanguage(77);
    EXPECT_EQ(utility::Prefs::GetString(LanguageHelper::PrefKey), "en");
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(LabelText(ElementPath(*Panel(), 1)), "English");
}

}  // namespace
}  // namespace qx::shell::login::logintest
