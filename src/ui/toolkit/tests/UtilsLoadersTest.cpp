/*
 * Checks the Utils helpers whose answers come from configured constants, the signed-in user id,
 * the player state and the language table. The fixture builds one constant dictionary, publishes
 * it through ConstDict and keeps a pointer to the same object, so a test can extend the
 * configuration after set-up. Opening a screen is observed through the loads that the goto fakes
 * record. The language test installs its own version manager and changes language by writing the
 * preference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "data/QXLocalizationMgr.h"
#include "framework/QXServices.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "tables/QXI18NItem.h"
#include "tables/QXI18NItemList.h"
#include "ui/framework/tests/GotoFakes.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "ui/toolkit/tests/QXRoleTestSupport.h"
#include "ui/toolkit/utils/Utils.h"
#include "uirecords/QXGotoCmd.h"
#include "uirecords/QXGotoCmdList.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// The screen id that the fake stack is expected to load when player information opens.
constexpr int32_t kPlayerScreen = 61001;

// The goto fakes, with the constants these helpers read and a language table of two rows.
class UtilsLoadersTest : public gototest::GotoFixture {
  protected:
    void SetUp() override {
        GotoFixture::SetUp();
        auto dict = toolkittest::PlayerInfoGotoDict();
        auto lists =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<std::string>>>>();
        auto add = [&](int32_t id, std::vector<std::string> entries) {
            lists->insert_or_assign(id, std::make_shared<std::vector<std::string>>(entries));
        };
        // An entry reads as kind|id: "0|1" yields currency type 1 and "1|5" yields item 5. Lists
        // 501 and 502 repeat a currency and an item respectively, so both must collapse to the
        // same two results.
        add(501, {"0|1", "0|1", "1|5"});
        add(502, {"0|1", "1|5", "1|5"});
        // Mixes good and bad entries. "2|3" has a kind that is not listed, "0" lacks an id, and
        // "x|1" and "0|y" are not numeric, so none of them yields a result. The padded " 0 | 2 "
        // still counts as type 2, and "1|7|9" adds nothing beyond the item 7 already found.
        add(503, {"1|7", "2|3", "0", "x|1", "0|y", " 0 | 2 ", "1|7|9", "0|1"});
        dict->set_StrLDicts(lists);
        auto maps =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        auto costs = std::make_shared<OrderedMap<int32_t, int32_t>>();
        // The lookup has two steps: a cost id gives a list id here, and that id gives the entries
        // above. Cost 4 points at list 999, which does not exist, to cover a break in the second
        // step.
        costs->insert_or_assign(1, 501);
        costs->insert_or_assign(2, 502);
        costs->insert_or_assign(3, 503);
        costs->insert_or_assign(4, 999);
        maps->insert_or_assign(Utils::CostConfigMap, costs);
        dict->set_I32DDicts(maps);
        // Shared with ConstDict, not copied, so later changes through constants_ are seen by
        // Utils.
        constants_ = dict;
        ConstDict::Instance().data = dict;
        QXServices::Instance().Regist<IUIPlayerState>(player_);
    }
    std::shared_ptr<msg::ConstStringDict> constants_;
    std::shared_ptr<testing::FakePlayerState> player_ =
        std::make_shared<testing::FakePlayerState>();
};

TEST_F(UtilsLoadersTest, CostListsKeepEachCurrencyAndItemOnceInEntryOrder) {
    struct Case {
        int32_t cost;
        std::vector<std::string> expected;
    } cases[] = {
        {1, {"type 1", "item 5"}},
        {2, {"type 1", "item 5"}},
        {3, {"item 7", "type 2", "type 1"}},
        {4, {}},
        {99, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        std::vector<std::string> got;
        // A result with an item detail stands for an item; without one, its type identifies the
        // currency.
        for (const auto& r : Utils::GetCostConfig(c.cost))
            got.push_back(r->get_ItemDetail()
                              ? "item " + std::to_string(r->get_ItemDetail()->get_ItemId())
                              : "type " + std::to_string(r->get_Type()));
        EXPECT_EQ(got, c.expected);
    }
    // The entries name what is spent, not how much, so the amount stays zero.
    for (const auto& r : Utils::GetCostConfig(1)) EXPECT_EQ(r->get_Num(), 0);
}

TEST_F(UtilsLoadersTest, PlayerInformationOpensThroughTheGotoUnlessItIsThePlayerHimself) {
    QXUserInfo::GameUserId() = 77;
    EXPECT_TRUE(Utils::IsMine(77));
    EXPECT_FALSE(Utils::IsMine(78));

    // With true as the second argument, the user's own id is ignored. With false the screen opens
    // even for the user himself, which is why two loads are expected below.
    Utils::OpenPlayerInfoView(77, true);
    EXPECT_TRUE(stack_->loads.empty());

    Utils::OpenPlayerInfoView(77, false);
    Utils::OpenPlayerInfoView(1234, true);
    ASSERT_EQ(stack_->loads, (std::vector<int32_t>{kPlayerScreen, kPlayerScreen}));
    gototest::RecordedScreen screen;
    // Index 1 is the load for player 1234. Running its pending callback delivers the goto command
    // to the recorder, where the player id must arrive as the extra id.
    stack_->pendingScreens[1](&screen);
    ASSERT_EQ(screen.calls.size(), 1u);
    const auto& command = screen.calls[0].data->get_Items()->at(0);
    EXPECT_EQ(command->get_ExtraId(), 1234);
}

TEST_F(UtilsLoadersTest, CampaignProgressFallsBackToTheDungeonWhileNoNextOneIsSet) {
    player_->Set(Utils::DungeonIdAttribute, int32_t{12});
    EXPECT_EQ(Utils::CurrentPassProgress(), 12);
    // Once the next dungeon is set it wins over the current one, so the result moves from 12 to
    // 14.
    player_->Set(Utils::NextDungeonIdAttribute, int32_t{14});
    EXPECT_EQ(Utils::CurrentPassProgress(), 14);
}

TEST_F(UtilsLoadersTest, SpecialLayoutFollowsTheCurrentLanguageCode) {
    // Answers only for the language table and returns null for other names. The table has English,
    // the default, and Arabic, each with its code as key.
    struct Languages : IVersionManager {
        std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                          const thrift::RecordInfo&) override {
            if (name != LanguageHelper::TableName) return nullptr;
            auto table = std::make_shared<msg::QXI18NItemList>();
            auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXI18NItem>>>();
            for (auto [code, key] :
                 {std::pair{SystemLanguage::English, "en"}, {SystemLanguage::Arabic, "ar"}})
                items->insert_or_assign(
                    static_cast<int32_t>(code),
                    std::make_shared<msg::QXI18NItem>(static_cast<int32_t>(code), key, key));
            table->set_Items(items);
            table->set_DefaultLang(static_cast<int32_t>(SystemLanguage::English));
            return table;
        }
    };
    auto versions = std::make_shared<Languages>();
    // The lambda captures the shared pointer by value, which keeps the fake alive for as long as
    // the provider is installed.
    IVersionManager::SetProvider([versions] { return versions; });
    ConstDict::Instance().data = constants_;

    utility::Prefs::SetString(LanguageHelper::PrefKey, "en");
    EXPECT_FALSE(Utils::IsCurrentUseSpecialLanguage());
    utility::Prefs::SetString(LanguageHelper::PrefKey, "ar");
    EXPECT_FALSE(Utils::IsCurrentUseSpecialLanguage());  // list 372 is not configured yet

    auto intLists = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
    intLists->insert_or_assign(Utils::SpecialLanguages,
                               std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{
                                   static_cast<int32_t>(SystemLanguage::Arabic)}));
    // The list goes into the dictionary that is already published, so the same "ar" preference now
    // gives true without publishing again.
    constants_->set_I32LDicts(intLists);
    EXPECT_TRUE(Utils::IsCurrentUseSpecialLanguage());
    // Arabic alone is listed, so going back to English turns the answer false while the list stays
    // configured.
    utility::Prefs::SetString(LanguageHelper::PrefKey, "en");
    EXPECT_FALSE(Utils::IsCurrentUseSpecialLanguage());
}

}  // namespace
}  // namespace qx
