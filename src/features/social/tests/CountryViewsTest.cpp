// The views around the country page over the built content: the immigration screen 60807, the
// clan war's country notice 68087 and the country choice 60801, with what each sends (92).
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "features/social/country/CountryViews.h"
#include "features/social/tests/SocialFixture.h"
#include "protocol/ClanInviteListResponse.h"
#include "protocol/ClanInviteResponse.h"
#include "protocol/ClanRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;

class CountryViewsTest : public SocialFixture {
  protected:
    void SetUp() override {
        SocialFixture::SetUp();
        for (int32_t id : {CountryImmigrantViewer::SceneId, CountryNoticeComponent::SceneId,
                           CountryEntranceView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    template <class T>
    engine::Ref<T> Open(int32_t id) {
        Stack().LoadAsync(id, nullptr, false, false);
        return Opened<T>(id);
    }
    static void Attribute(int32_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r, true);
    }
    static std::vector<std::shared_ptr<msg::ClanRequest>> Asked() {
        return SentOf<msg::ClanRequest>();
    }
    static bool Usable(IQXRefData& t, int32_t id) {
        auto b = t.GetEngineElement<QXUIEventTrigger>(id, false);
        return b && b->State() == QXUITriggerState::Normal;
    }
};

TEST_F(CountryViewsTest, ImmigrationOffersTheOtherCountriesAndSendsOnlyAPickedOne) {
    for (int32_t own : {1, 2, 3}) {
        auto view = Open<CountryImmigrantViewer>(CountryImmigrantViewer::SceneId);
        ASSERT_TRUE(view);
        view->Init(own);
        auto t = view->RefData();
        for (int32_t c : {1, 2, 3}) EXPECT_EQ(Ext::GetVisiable(*t, c), c != own) << own << c;
        EXPECT_FALSE(Usable(*t, CountryImmigrantViewer::kConfirm));
        const int32_t to = own == 3 ? 1 : own + 1;
        view->OnSelectCountry(to);
        EXPECT_TRUE(Usable(*t, CountryImmigrantViewer::kConfirm));
        Asked();
        view->OnFunction(CountryImmigrantViewer::kConfirm);
        auto sent = Asked();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->get_ReqType(), 7);
        EXPECT_EQ(sent[0]->get_Clan_id(), to);
        Frames(10);
        EXPECT_FALSE(Stack().Get<CountryImmigrantViewer>(CountryImmigrantViewer::SceneId));
    }
    // Closed without a pick: nothing goes.
    auto view = Open<CountryImmigrantViewer>(CountryImmigrantViewer::SceneId);
    view->Init(2);
    Asked();
    view->OnFunction(CountryImmigrantViewer::kConfirm);
    EXPECT_TRUE(Asked().empty());
}

TEST_F(CountryViewsTest, TheNoticeShowsItsAgeAndSendsEachNewTextOnce) {
    Attribute(CountryNoticeComponent::kCountryAttribute, 2);
    Attribute(CountryNoticeComponent::kCabinetAttribute, 5);
    auto view = Open<CountryNoticeComponent>(CountryNoticeComponent::SceneId);
    ASSERT_TRUE(view);
    auto t = view->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*t, CountryNoticeComponent::kEdit)) << "not an officer";
    auto input = t->GetEngineElement<widgets::Input>(CountryNoticeComponent::kInput, false);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->characterLimit, t->GetElement(CountryNoticeComponent::kLimit).As<int32_t>());
    struct Age {
        int64_t ms;
        const char* shown;
    };
    for (const auto& c : std::vector<Age>{
             {90000, "Posted 1 min ago"}, {7200000, "Posted 2 h ago"}, {0, "Posted 1 s ago"}}) {
        // The clan war raises the update with the notice and its time.
        GameEventManager::Instance().Dispatch(
            GameEventConst::ClanFight_Update_Notice,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{std::string("[b]Rally[/b]"), static_cast<int32_t>(c.ms)}));
        EXPECT_EQ(Ext::GetText(*t, CountryNoticeComponent::kTime), c.shown);
        EXPECT_EQ(Ext::GetInputValue(*t, CountryNoticeComponent::kInput), "[b]Rally[/b]");
    }
    struct Edit {
        std::string typed;
        bool sends;
    };
    Asked();
    for (const auto& e : std::vector<Edit>{
             {"Hold the pass", true}, {"  Hold the pass ", false}, {"Hold the bridge", true}}) {
        Ext::SetInputValue(*t, CountryNoticeComponent::kInput, e.typed);
        view->OnChangeContent();
        view->OnSubmitContent();
        auto sent = Asked();
        ASSERT_EQ(sent.size(), e.sends ? 1u : 0u) << e.typed;
        if (e.sends) {
            EXPECT_EQ(sent[0]->get_ReqType(), 3);
            EXPECT_EQ(sent[0]->get_Clan_id(), 2);
            EXPECT_EQ(sent[0]->get_Notice().value_or(""), e.typed);
        }
    }
}

TEST_F(CountryViewsTest, TheCountryChoiceListsTheInvitationsAndJoinsThePickedOne) {
    Asked();
    auto view = Open<CountryEntranceView>(CountryEntranceView::SceneId);
    ASSERT_TRUE(view);
    auto sent = Asked();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 0);
    msg::ClanInviteListResponse list;
    auto entries = std::make_shared<std::vector<std::shared_ptr<msg::ClanInviteResponse>>>();
    entries->push_back(
        std::make_shared<msg::ClanInviteResponse>(7, "[i]North[/i]", "200 gold", 1, int8_t{0}));
    entries->push_back(
        std::make_shared<msg::ClanInviteResponse>(9, "South", "500 gold", 2, int8_t{1}));
    list.set_ListClan(entries);
    Parse(202, list);
    Frames(2);
    auto t = view->RefData();
    struct Shown {
        int32_t entry;
        std::string name;
        bool recommended;
    };
    for (const auto& c : std::vector<Shown>{{1, "[i]North[/i]", false}, {2, "South", true}}) {
        auto e = t->GetEngineElement<QXRefData>(c.entry, false);
        ASSERT_TRUE(e);
        EXPECT_EQ(widgets::StripMarkup(Ext::GetText(*e, CountryEntranceView::kName)), c.name);
        EXPECT_EQ(Ext::GetVisiable(*e, CountryEntranceView::kRecommend), c.recommended);
    }
    // The third entry has no country: its press sends nothing.
    view->OnFunction(3);
    EXPECT_TRUE(Asked().empty());
    view->OnFunction(2);
    sent = Asked();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_Clan_id(), 9);
    ::qx::testing::StepSeconds(2.5, 0.05f);
    EXPECT_FALSE(Stack().Get<CountryEntranceView>(CountryEntranceView::SceneId));
}

}  // namespace
}  // namespace qx::features::social::test
