/*
 * Checks the services that RegisterUIServices() installs, reached through QXServices as IAppUI and
 * IAppWidgets. The fixture first provides a language table held in memory and a device language,
 * then registers the services. The tests work on process-wide state: the stored language, the safe
 * area binding, the icon loader and the chat flag. Order therefore matters within them, most of
 * all around the restart, where preferences are saved, the singletons released and the services
 * registered again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/IVersionManager.h"
#include "data/QXLocalizationMgr.h"
#include "engine/GameObject.h"
#include "engine/ScreenSafeArea.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "tables/QXI18NItem.h"
#include "tables/QXI18NItemList.h"
#include "ui/framework/AppUIService.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "utility/QXPrefs.h"
#include "widgets/SafeArea.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

constexpr int32_t kEnglish = static_cast<int32_t>(SystemLanguage::English);
constexpr int32_t kKorean = static_cast<int32_t>(SystemLanguage::Korean);

// Serves one table from memory: a request for LanguageHelper::TableName gets it, and any other
// name gets null.
class LanguageTables final : public IVersionManager {
  public:
    std::shared_ptr<msg::QXI18NItemList> table = std::make_shared<msg::QXI18NItemList>();
    LanguageTables() {
        auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXI18NItem>>>();
        items->insert_or_assign(kEnglish, std::make_shared<msg::QXI18NItem>(kEnglish, "en", "En"));
        items->insert_or_assign(kKorean, std::make_shared<msg::QXI18NItem>(kKorean, "ko", "Ko"));
        table->set_Items(items);
        // English is both the default and the device language set in SetUp, so only a stored
        // choice can make Korean come out in the restart test.
        table->set_DefaultLang(kEnglish);
    }
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo&) override {
        return name == LanguageHelper::TableName ? table : nullptr;
    }
};

class AppUIServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The lambda holds its own shared pointer, so the tables stay alive as long as the
        // provider does, even past the fixture's end.
        IVersionManager::SetProvider([t = tables] { return t; });
        QXLocalizationMgr::SetDeviceLanguage(kEnglish);
        RegisterUIServices();
    }
    // Looked up on every call instead of being kept, because the restart test releases the
    // singletons and registers the services anew.
    static std::shared_ptr<IAppUI> UI() { return QXServices::Instance().GetService<IAppUI>(); }
    std::shared_ptr<LanguageTables> tables = std::make_shared<LanguageTables>();
};

TEST_F(AppUIServiceTest, TheLanguagePanelsChoiceIsTheStartUpsLanguageAfterARestart) {
    ASSERT_TRUE(UI());
    EXPECT_EQ(UI()->CurrentUseLanguageCode(), kEnglish);
    // The language panel stores the choice; a soft restart releases every singleton.
    LanguageHelper::Instance().SetCurrentLanguage(kKorean);
    // The choice has to reach the new singletons through the stored preferences, so it is saved
    // before the old ones are released.
    utility::Prefs::Save();
    QXSingletonHelper::Release();
    RegisterUIServices();
    EXPECT_EQ(UI()->CurrentUseLanguageCode(), kKorean);
}

TEST_F(AppUIServiceTest, TheSafeAreaIsBoundToTheScreensAndTheIconsAreDropped) {
    engine::SetScreenSafeArea({30, 0, 1220, 720});
    EXPECT_FALSE(widgets::SafeArea::Bound());
    UI()->InitWidgetSafeArea();
    ASSERT_TRUE(widgets::SafeArea::Bound());
    EXPECT_EQ(widgets::SafeArea::Current().x, 30);
    // The binding follows the screen, not the value at the time of binding.
    engine::SetScreenSafeArea({0, 0, 1000, 700});
    EXPECT_EQ(widgets::SafeArea::Current().width, 1000);

    auto widgetsService = QXServices::Instance().GetService<IAppWidgets>();
    ASSERT_TRUE(widgetsService);
    // A loader that has none of the atlases: the caching starts, nothing arrives.
    QXLoader::Loader() = std::make_shared<scenetest::TemplateLoader>();
    auto owner = engine::GameObject::Create("GameMgr");
    widgetsService->CacheGeneralIcons({1001, 1011}, owner);
    EXPECT_EQ(QXGeneralIconLoader::AtlasIds(), (std::vector<int32_t>{1001, 1011}));
    // Kept across the release so that the check afterwards looks at this very host, which must
    // then test false.
    auto host = QXGeneralIconLoader::Host();
    ASSERT_TRUE(host);
    UI()->ReleaseGeneralIcons();
    EXPECT_FALSE(host);
    // The configured atlases stay for the next start.
    EXPECT_EQ(QXGeneralIconLoader::AtlasIds(), (std::vector<int32_t>{1001, 1011}));
    QXLoader::Loader() = nullptr;
}

// Taking the flag also clears it, hence the sequence false, true, false. The first take shows that
// the flag does not start set; the last shows that one reset is good for one take.
TEST_F(AppUIServiceTest, TheReturnToLoginAsksTheChatViewForItsDefaultChannelOnce) {
    EXPECT_FALSE(ChatViewSelection::TakeSelectDefault());
    QXServices::Instance().GetService<IAppWidgets>()->ResetChatSelectDefault();
    EXPECT_TRUE(ChatViewSelection::TakeSelectDefault());
    EXPECT_FALSE(ChatViewSelection::TakeSelectDefault());
}

}  // namespace
}  // namespace qx
