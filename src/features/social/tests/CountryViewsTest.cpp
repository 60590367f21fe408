// The views around the country page over the built content: the immigration screen 60807, the
// clan war's country notice 68087 and the country choice 60801, with what each sends (92).
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "features/social/country/ClanPlayerListView.h"
#include "features/social/country/CountryViews.h"
#include "features/social/tests/SocialFixture.h"
#include "protocol/CabinetMemberInfo.h"
#include "protocol/CabinetPlayerInfo.h"
#include "protocol/ClanInviteListResponse.h"
#include "protocol/ClanInviteResponse.h"
#include "protocol/ClanRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "utility/QXPrefs.h"
#include "widgets/Controls.h"
#include "widgets/TweenKinds.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;

// Drives the country views through the real screen stack: a test loads a scene, calls the view's
// handlers or presses its controls, steps frames, then reads the widgets and the requests that
// went out. The helpers here feed player attributes in, drain sent clan requests and read button
// states, and the member list tests below build on the same fixture. State outlives a single view
// in the stack, the preferences, the player attributes and a static clicked user id, so the order
// of opening, draining and closing matters.
class CountryViewsTest : public SocialFixture {
  protected:
    // The base fixture goes first because the templates are added to the loader it provides. A
    // scene id missing from this list has no content registered here for Open to load.
    void SetUp() override {
        SocialFixture::SetUp();
        for (int32_t id : {CountryImmigrantViewer::SceneId, CountryNoticeComponent::SceneId,
                           CountryEntranceView::SceneId, ClanPlayerListView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // Loads the scene and hands back the view found under that id. The result can be empty, so
    // callers assert it before use.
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
    // Reading also drains: each call returns only the clan requests sent since the previous one.
    // That is why a bare Asked() stands before an action, discarding what opening or setup has
    // sent so the next count covers that action alone.
    static std::vector<std::shared_ptr<msg::ClanRequest>> Asked() {
        return SentOf<msg::ClanRequest>();
    }
    // A trigger that is absent counts as unusable, the same as one that is greyed or hidden, so a
    // false result alone doesn't tell these apart.
    static bool Usable(IQXRefData& t, int32_t id) {
        auto b = t.GetEngineElement<QXUIEventTrigger>(id, false);
        return b && b->State() == QXUITriggerState::Normal;
    }
};

TEST_F(CountryViewsTest, ImmigrationOffersTheOtherCountriesAndSendsOnlyAPickedOne) {
    // Three rounds, so that each country is once the player's own. Every round ends with the view
    // gone from the stack, which lets the next one open and initialise afresh.
    for (int32_t own : {1, 2, 3}) {
        auto view = Open<CountryImmigrantViewer>(CountryImmigrantViewer::SceneId);
        ASSERT_TRUE(view);
        view->Init(own);
        auto t = view->RefData();
        for (int32_t c : {1, 2, 3}) EXPECT_EQ(Ext::GetVisiable(*t, c), c != own) << own << c;
        EXPECT_FALSE(Usable(*t, CountryImmigrantViewer::kConfirm));
        // Picks the next country, wrapping at the end: own 1 gives 2, own 2 gives 3, own 3 gives
        // 1. The target therefore never equals the player's own country, whose entry is hidden.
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
    // Calls the handler directly, past the greyed button, so the view itself has to refuse when no
    // country was picked.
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
    // The limit comes from the scene's own data, so changing it there needs no change here.
    EXPECT_EQ(input->characterLimit, t->GetElement(CountryNoticeComponent::kLimit).As<int32_t>());
    struct Age {
        int64_t ms;
        const char* shown;
    };
    // Ages are in milliseconds and round down to the largest whole unit: 90000 is 90 seconds and
    // reads 1m, 7200000 is exactly 2h. Zero is raised to 1s, so a fresh notice never reads 0s.
    for (const auto& c : std::vector<Age>{
             {90000, "Posted 1m ago"}, {7200000, "Posted 2h ago"}, {0, "Posted 1s ago"}}) {
        // The clan war raises the update with the notice and its time.
        GameEventManager::Instance().Dispatch(
            GameEventConst::ClanFight_Update_Notice,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{std::string("[b]Rally[/b]"), static_cast<int32_t>(c.ms)}));
        EXPECT_EQ(Ext::GetText(*t, CountryNoticeComponent::kTime), c.shown);
        // The input holds the raw text with its markup, so an officer edits exactly what was
        // posted.
        EXPECT_EQ(Ext::GetInputValue(*t, CountryNoticeComponent::kInput), "[b]Rally[/b]");
    }
    struct Edit {
        std::string typed;
        bool sends;
    };
    Asked();
    // The rows depend on their order, as each text is compared with the last one sent. The second
    // differs from the first only in outer spaces, which are trimmed before comparing, so nothing
    // goes; the third is new and is sent.
    for (const auto& e : std::vector<Edit>{
             {"Hold the pass", true}, {"  Hold the pass ", false}, {"Hold the bridge", true}}) {
        Ext::SetInputValue(*t, CountryNoticeComponent::kInput, e.typed);
        // The change handler has to run before the submit: it is what marks the text as edited.
        // Without it a submit carries no notice at all, as the next test shows.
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

TEST_F(CountryViewsTest, TheNoticeSubmittedUneditedGoesOnceWithoutAText) {
    Attribute(CountryNoticeComponent::kCountryAttribute, 3);
    auto view = Open<CountryNoticeComponent>(CountryNoticeComponent::SceneId);
    ASSERT_TRUE(view);
    Asked();
    // The publish shows whether a press sends anything: greyed once there is nothing new.
    auto submit = [&] {
        auto trigger =
            view->RefData()->GetEngineElement<QXUIEventTrigger>(CountryNoticeComponent::kSubmit);
        return trigger ? trigger->State() : QXUITriggerState::Hide;
    };
    EXPECT_EQ(submit(), QXUITriggerState::Normal);
    // Greyed by its caption, which is the trigger's own element.
    auto trigger =
        view->RefData()->GetEngineElement<QXUIEventTrigger>(CountryNoticeComponent::kSubmit);
    ASSERT_TRUE(trigger && trigger->RefData() &&
                trigger->RefData()->GetEngineElementSceneObject(QXUIEventTrigger::kLabel));
    ASSERT_TRUE(uitest::PressNamed(view->gameObject(), "NoticeSubmit"));
    auto sent = Asked();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0]->get_Notice().has_value());
    EXPECT_EQ(submit(), QXUITriggerState::ShowButDisable);
    // Nothing edited since: the same (absent) notice is not sent again.
    view->OnSubmitContent();
    EXPECT_TRUE(Asked().empty());
    // An edit to an empty text differs from no edit at all.
    Ext::SetInputValue(*view->RefData(), CountryNoticeComponent::kInput, "   ");
    view->OnChangeContent();
    EXPECT_EQ(submit(), QXUITriggerState::Normal);
    view->OnSubmitContent();
    sent = Asked();
    ASSERT_EQ(sent.size(), 1u);
    // The fallback "-" separates the two cases: an absent notice would yield "-" and fail, while a
    // present but empty one yields the empty text.
    EXPECT_EQ(sent[0]->get_Notice().value_or("-"), "");
    EXPECT_EQ(submit(), QXUITriggerState::ShowButDisable);
}

// The country choice opens over the bare main city: its shade covers the stage at every width.
TEST_F(CountryViewsTest, TheCountryChoiceStandsOnAShadeOverTheWholeStage) {
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1280, 720}, {1600, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The resolution is set before the view opens, so the scene is laid out at that width from
        // the start.
        engine::Screen::SetResolution(width, height);
        Frames(2);
        auto view = Open<CountryEntranceView>(CountryEntranceView::SceneId);
        ASSERT_TRUE(view);
        Frames(2);
        EXPECT_EQ(layouttest::ShortOfScreen(view->gameObject(), "Shade"), "");
        view->OnClose();
        Frames(5);
    }
    // The resolution is global to the engine, so it is put back for the tests that run afterwards.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(CountryViewsTest, TheCountryChoiceListsTheInvitationsAndJoinsThePickedOne) {
    // Drained before opening, not after, because opening itself sends the request for the list
    // that is checked next.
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
    // Delivers the list as a server answer, so the entries are filled by the view's own response
    // handling.
    Parse(202, list);
    Frames(2);
    auto t = view->RefData();
    struct Shown {
        int32_t entry;
        std::string name;
        bool recommended;
    };
    // Entries count from 1 in the order of the list. The recommended mark follows the last
    // constructor argument above: 0 for the first, 1 for the second.
    for (const auto& c : std::vector<Shown>{{1, "[i]North[/i]", false}, {2, "South", true}}) {
        auto e = t->GetEngineElement<QXRefData>(c.entry, false);
        ASSERT_TRUE(e);
        // The server's country names keep their markup.
        EXPECT_EQ(Ext::GetText(*e, CountryEntranceView::kName), c.name);
        EXPECT_EQ(Ext::GetVisiable(*e, CountryEntranceView::kRecommend), c.recommended);
    }
    // The third entry has no country: its press sends nothing.
    view->OnFunction(3);
    EXPECT_TRUE(Asked().empty());
    view->OnFunction(2);
    sent = Asked();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    // The request carries the clan id from the answer, 9, and not the entry's position, 2.
    EXPECT_EQ(sent[0]->get_Clan_id(), 9);
    ::qx::testing::StepSeconds(2.5, 0.05f);
    EXPECT_FALSE(Stack().Get<CountryEntranceView>(CountryEntranceView::SceneId));
}

// Short form of one cabinet office for the tables below. Fields left out default to zero, so {2,
// 0} is office 2 with nobody in it.
struct MemberShape {
    int8_t office;
    int32_t user = 0;  // 0: vacant
    int64_t power = 0;
    int64_t efficacy = 0;
    int8_t trait = 0;
};

// Turns the shapes into the records the view takes. A vacant office still yields a record, but
// without player info, and that absence is how the list can tell it from a held one.
std::shared_ptr<std::vector<MemberRecord>> Members(const std::vector<MemberShape>& shapes) {
    auto out = std::make_shared<std::vector<MemberRecord>>();
    for (const auto& s : shapes) {
        auto m = std::make_shared<msg::CabinetMemberInfo>();
        m->set_Index(s.office);
        m->set_CabinetName("Office " + std::to_string(s.office));
        m->set_Trait(s.trait);
        if (s.user) {
            auto p = std::make_shared<msg::CabinetPlayerInfo>();
            p->set_User_id(s.user);
            p->set_User_name("U" + std::to_string(s.user));
            p->set_Max_fighting_capacity(s.power);
            p->set_EfficacyNum(s.efficacy);
            p->set_EfficacyNumToDay(0);
            m->set_PlayerInfo(p);
        }
        out->push_back(m);
    }
    return out;
}

// Adds the member list's helpers and one shared set of offices, so the tests can state an expected
// order as plain office numbers.
class ClanPlayerListTest : public CountryViewsTest {
  protected:
    engine::Ref<ClanPlayerListView> OpenList(const std::vector<MemberShape>& members) {
        auto view = Open<ClanPlayerListView>(ClanPlayerListView::SceneId);
        // The members are handed over after opening, and the frames that follow let the rows
        // settle before a test reads them. An empty view is returned as it is for the caller's
        // assertion.
        if (view) view->Init(Members(members));
        Frames(2);
        return view;
    }
    // Reads the office numbers in the order of the rows, skipping empty slots and inactive rows,
    // so only what is shown counts.
    static std::vector<int8_t> Offices(ClanPlayerListView& view) {
        std::vector<int8_t> out;
        for (const auto& row : view.playerItems)
            if (row && row->gameObject().activeSelf()) out.push_back(row->Response->get_Index());
        return out;
    }
    // The values make the orders differ. By power 900, 700, 500 the offices run 3, 4, 1; by
    // efficacy 9, 5, 3 they run 1, 4, 3; by office number 1, 3, 4. Office 2 is vacant and ends
    // each of them, even the last, where its number would place it second.
    const std::vector<MemberShape> members = {
        {1, 11, 500, 9, 1}, {2, 0}, {3, 13, 900, 3, 7}, {4, 14, 700, 5, 2}};
};

TEST_F(ClanPlayerListTest, TheListSortsByTheCriterionChosenLastAndVacantOfficesGoLast) {
    struct Case {
        int32_t stored;
        std::vector<int8_t> order;
    };
    // A stored criterion no tab names sorts as the first.
    for (const auto& c : std::vector<Case>{{0, {3, 4, 1, 2}},
                                           {1, {3, 4, 1, 2}},
                                           {2, {1, 4, 3, 2}},
                                           {4, {1, 3, 4, 2}},
                                           {5, {3, 4, 1, 2}},
                                           {9, {3, 4, 1, 2}}}) {
        // The preference is written before opening because the view takes its starting order from
        // it.
        utility::Prefs::SetInt(ClanPlayerListView::kSortPref, c.stored);
        auto view = OpenList(members);
        ASSERT_TRUE(view);
        EXPECT_EQ(Offices(*view), c.order) << c.stored;
        // Clearing the stack and stepping frames removes the view, so the next round opens a new
        // one that reads the preference again.
        Stack().ClearAll();
        Frames(3);
    }
    // A tab's choice holds for the next opening.
    auto view = OpenList(members);
    view->Sort(4);
    EXPECT_EQ(Offices(*view), (std::vector<int8_t>{1, 3, 4, 2}));
    Stack().ClearAll();
    Frames(3);
    view = OpenList(members);
    EXPECT_EQ(Offices(*view), (std::vector<int8_t>{1, 3, 4, 2}));
}

// The tab of the order shown reads as chosen: from the opening on, while the members are still on
// their way, and after another tab's press.
TEST_F(ClanPlayerListTest, TheTabOfTheOrderShownIsMarkedChosen) {
    utility::Prefs::SetInt(ClanPlayerListView::kSortPref, 2);
    auto view = Open<ClanPlayerListView>(ClanPlayerListView::SceneId);
    ASSERT_TRUE(view);
    Frames(2);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{"SortEfficacy"});
    view->Init(Members(members));
    Frames(2);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{"SortEfficacy"});
    // A touch switches the tab's toggle on.
    auto office = view->gameObject().transform().Find("SortOffice");
    ASSERT_TRUE(office);
    // Goes through the toggle instead of calling Sort, so the test covers the wiring from tab to
    // order: both the mark and the row order must change.
    office->gameObject().GetComponent<widgets::Toggle>()->Set(true, true);
    Frames(2);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{"SortOffice"});
    EXPECT_EQ(Offices(*view), (std::vector<int8_t>{1, 3, 4, 2}));
}

TEST_F(ClanPlayerListTest, AClickTellsTheOpenerAndTheNextOpeningBlinksThatMember) {
    utility::Prefs::SetInt(ClanPlayerListView::kSortPref, 1);
    // The clicked user id is static and outlives the view, so it is cleared here and again at the
    // end, or a leftover id could set a row blinking in another test.
    ClanPlayerListView::currentClickUserId() = 0;
    auto view = OpenList(members);
    ASSERT_TRUE(view);
    int32_t picked = 0;
    view->onClick = [&](PlayerItem& row) { picked = row.UserId; };
    // With criterion 1 the rows run 3, 4, 1, 2, so index 2 is office 1, held by user 11.
    view->playerItems[2]->OnFunction();
    EXPECT_EQ(picked, 11);
    Frames(10);
    EXPECT_FALSE(Stack().Get<ClanPlayerListView>(ClanPlayerListView::SceneId));

    view = OpenList(members);
    ASSERT_TRUE(view);
    ::qx::testing::StepSeconds(2, 0.05f);
    // The same criterion gives the same order on reopening, so the clicked member is at index 2
    // again.
    auto row = view->playerItems[2];
    ASSERT_EQ(row->UserId, 11);
    auto mark = row->RefData()->GetEngineElementSceneObject(PlayerItem::kBlink);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->GetComponent<widgets::TweenAlpha>()) << "blinking";
    ::qx::testing::StepSeconds(10, 0.05f);
    // The blink ends by itself: the tween is removed and the mark is left fully transparent, not
    // stopped halfway.
    EXPECT_FALSE(mark->GetComponent<widgets::TweenAlpha>());
    EXPECT_EQ(mark->GetComponent<widgets::Widget>()->alpha(), 0.f);
    ClanPlayerListView::currentClickUserId() = 0;
}

TEST_F(ClanPlayerListTest, AnotherFeaturesPickGetsTheMembersUserIdAndAVacancyPicksNobody) {
    utility::Prefs::SetInt(ClanPlayerListView::kSortPref, 1);
    auto view = Open<ClanPlayerListView>(ClanPlayerListView::SceneId);
    ASSERT_TRUE(view);
    // Works through the interface, which reports a bare user id, whereas onClick above hands over
    // the row itself.
    IClanMemberList& list = *view;
    list.ShowMembers(Members(members));
    Frames(2);
    EXPECT_EQ(Offices(*view), (std::vector<int8_t>{3, 4, 1, 2}));
    std::vector<int32_t> picked;
    list.SetOnPick([&](int32_t user) { picked.push_back(user); });
    view->playerItems[3]->OnFunction();  // the vacant office
    EXPECT_TRUE(picked.empty());
    view = Open<ClanPlayerListView>(ClanPlayerListView::SceneId);
    ASSERT_TRUE(view);
    static_cast<IClanMemberList&>(*view).ShowMembers(Members(members));
    // The second opening gets its members and its callback anew, and both callbacks write to the
    // same vector.
    static_cast<IClanMemberList&>(*view).SetOnPick([&](int32_t user) { picked.push_back(user); });
    Frames(2);
    view->playerItems[0]->OnFunction();
    // Index 0 is office 3, held by user 13. A single entry also proves that the earlier press on
    // the vacancy added nothing.
    EXPECT_EQ(picked, (std::vector<int32_t>{13}));
    Frames(10);
    EXPECT_FALSE(Stack().Get<ClanPlayerListView>(ClanPlayerListView::SceneId));
    ClanPlayerListView::currentClickUserId() = 0;
}

}  // namespace
}  // namespace qx::features::social::test
