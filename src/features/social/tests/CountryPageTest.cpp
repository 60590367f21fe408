// The country screen 60800 over the built content: its page tab loading the country and the
// ranking (92, 93), the answers taken by their class under 201, 203 and 204, the officer slots,
// switching countries, the ranking list, the notice editor, challenges and appointments.
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/social/country/CountryPage.h"
#include "features/social/tests/SocialFixture.h"
#include "protocol/ClanRankingRequest.h"
#include "protocol/ClanRequest.h"
#include "shell/functions/FunctionManager.h"
#include "state/player/PlayerAttribute.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;

// Stands in for the formation panel: it keeps each setup instead of showing anything, so a test
// can look at it and call its onSend as the panel would on confirming.
struct FakeFormation : IFormationPanelOpener {
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// The rank decides the slot in which an officer is drawn: rank 1 goes to element 10, rank 2 to 11
// and rank 3 to 12. Challenges left out count as 0, which the slot shows as none left.
struct OfficerShape {
    int32_t rank;
    int32_t user;
    std::string name;
    int32_t challenges = 0;
};

// The office title is the same for everyone; slots are told apart by the rank and the name.
OfficerRecord Officer(const OfficerShape& s) {
    auto o = std::make_shared<msg::ClanOfficerResponse>(0, "Office", 0);
    o->set_Clan_ranking_id(s.rank);
    o->set_User_id(s.user);
    o->set_User_name(s.name);
    o->set_ChallengeNum(s.challenges);
    return o;
}

// The officer list is set even if it is empty, so a country without officers has an empty list and
// not a missing one. An empty notice, however, is left unset.
ClanRecord Country(int32_t id, std::vector<OfficerShape> officers, const std::string& notice = "") {
    auto c = std::make_shared<msg::ClanResponse>(id, "C" + std::to_string(id));
    auto list = std::make_shared<std::vector<OfficerRecord>>();
    for (const auto& s : officers) list->push_back(Officer(s));
    c->set_OfficerList(list);
    if (!notice.empty()) c->set_Notice(notice);
    return c;
}

// The pairs are rank and user. Names come from the rank, so "R6" as the first row's text shows
// that rank 6 is drawn first. The clan id matters, since the page ignores a ranking of a country
// other than the one it shows.
msg::ClanRankingListResponse Ranking(int32_t clan,
                                     const std::vector<std::pair<int32_t, int32_t>>& entries) {
    msg::ClanRankingListResponse r(clan);
    auto list = std::make_shared<std::vector<RankingRecord>>();
    for (const auto& [rank, user] : entries) {
        auto e = std::make_shared<msg::ClanRankingResponse>(rank, 0);
        e->set_UserId(user);
        e->set_PlayerName("R" + std::to_string(rank));
        list->push_back(e);
    }
    r.set_ListRanking(list);
    return r;
}

class CountryPageTest : public SocialFixture {
  protected:
    // Shared with the service registry, so what the page opens through the service can be read
    // here.
    std::shared_ptr<FakeFormation> formation = std::make_shared<FakeFormation>();

    void SetUp() override {
        SocialFixture::SetUp();
        for (int32_t id : {CountryParentView::SceneId, CountryParentView::kTabTemplate, 6080100,
                           CountryViewer::kImmigrationScreen})
            loader->Add(id, uitest::ContentTemplate(id));
        QXServices::Instance().Regist<IFormationPanelOpener>(formation);
    }
    void TearDown() override {
        QXServices::Instance().Regist<IFormationPanelOpener>(nullptr);
        SocialFixture::TearDown();
    }
    // Sets the player's country as if the server had sent the attribute; 0 means that he has none.
    static void Own(int32_t country) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            static_cast<int16_t>(CountryViewer::kCountryAttribute));
        r->set_Attribute_value(country);
        PlayerMgr::Instance().Update(CountryViewer::kCountryAttribute, r, true);
    }
    // The screen open on its page, the page's loading requests taken.
    engine::Ref<CountryViewer> OpenPage(int32_t own) {
        // The country has to be set before the opening, because the page asks for the own country
        // as soon as it loads.
        Own(own);
        // The drop comes before the opening, so the page's own loading requests are still there
        // when OpenPage returns, and a test that counts later requests has to drop them first.
        feed::DropRequests();
        // As the clan button's function opens it: text 20706's goto, pressing the page's tab.
        GotoRunner::Goto(ConstDict::Instance().Get(20706), GotoSource::Config, nullptr);
        auto screen = Opened<CountryParentView>(CountryParentView::SceneId);
        // An empty reference is returned if the screen did not open; the tests assert on it.
        if (!screen) return {};
        engine::Ref<CountryViewer> page;
        ::qx::testing::StepUntil(
            [&] {
                // The page is searched for again on each step, inactive objects included, because
                // it can arrive some frames after its screen.
                page = screen->gameObject().GetComponentInChildren<CountryViewer>(true);
                return static_cast<bool>(page);
            },
            30, scenetest::kFrame);
        Frames(2);
        return page;
    }
    // A king of 0 and an empty notice are left unset in the answer, so the page sees them as
    // absent.
    static void Countries(const std::vector<ClanRecord>& list, int32_t king = 0,
                          const std::string& notice = "") {
        msg::ClanListResponse r(0);
        r.set_ClanList(std::make_shared<std::vector<ClanRecord>>(list));
        if (king) r.set_KingUserId(king);
        if (!notice.empty()) r.set_Notice(notice);
        Parse(203, r);
    }
    // Builds new records on each call, so a test may change an officer before parsing without
    // touching another test. Country 1 has one officer, country 2 two and a notice, country 3
    // none.
    static std::vector<ClanRecord> Three() {
        return {Country(1, {{1, 11, "Ann"}}),
                Country(2, {{1, 21, "Bo", 2}, {2, 22, "[ff0000]Cy"}}, "Hold the pass"),
                Country(3, {})};
    }
    static std::string SlotName(CountryViewer& page, int32_t element) {
        auto slot = page.RefData()->GetEngineElement<CountryPlayer>(element, false);
        return slot ? Ext::GetText(*slot->RefData(), CountryPlayer::kName) : "<none>";
    }
};

// First the requests and the empty page before an answer, then the same page once the countries
// are there.
TEST_F(CountryPageTest, TheTabLoadsTheOwnCountryAndDrawsItsOfficers) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    auto clans = SentOf<msg::ClanRequest>();
    // Both loading requests go for the own country (the ranking request is another class).
    ASSERT_FALSE(clans.empty());
    // The last country request is checked, so others sent before it do not disturb the test.
    EXPECT_EQ(clans.back()->get_ReqType(), 0);
    EXPECT_EQ(clans.back()->get_Clan_id(), 2);
    auto t = page->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*t, CountryViewer::kFlag)) << "no country yet: no empty flag";
    Countries(Three());
    EXPECT_TRUE(Ext::GetVisiable(*t, CountryViewer::kFlag));
    EXPECT_EQ(page->currentShowClan, 2);
    EXPECT_EQ(SlotName(*page, 10), "Bo");
    // Player names reach the label escaped.
    EXPECT_EQ(SlotName(*page, 11), widgets::EscapeMarkup("[ff0000]Cy"));
    // Country 2 has officers of rank 1 and 2 alone, so the slot for rank 3 stays vacant.
    EXPECT_EQ(SlotName(*page, 12), "Vacant");
    auto bo = t->GetEngineElement<CountryPlayer>(10, false);
    // Bo was built with 2 challenges and Cy with the default 0, which covers both texts of the
    // slot.
    EXPECT_EQ(Ext::GetText(*bo->RefData(), CountryPlayer::kChallengeNum), "Challenges: 2");
    EXPECT_EQ(Ext::GetText(*t->GetEngineElement<CountryPlayer>(11, false)->RefData(),
                           CountryPlayer::kChallengeNum),
              "No challenges left");
    // The button shows because Bo is not the player; the slot of the player himself hides it.
    EXPECT_TRUE(Ext::GetVisiable(*bo->RefData(), CountryPlayer::kChallenge));
    EXPECT_TRUE(Ext::GetVisiable(*t, CountryViewer::kOwnBlock));
    EXPECT_TRUE(Ext::GetVisiable(*t, CountryViewer::kNotice));
    EXPECT_TRUE(Ext::GetVisiable(*t, CountryViewer::kRanking));
    EXPECT_TRUE(Ext::GetVisiable(*t, CountryViewer::kContent));
    EXPECT_EQ(page->GetSelfClanNotice(), "Hold the pass");
}

TEST_F(CountryPageTest, AnOfficerShowsHisMountImageAndOneWithoutAsksForNone) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    auto countries = Three();
    (*countries[1]->get_OfficerList())[0]->set_Mounts_image(7301);
    // Cleared after the page has opened, so what remains are the requests caused by the answer.
    loader->requests.clear();
    Countries(countries);
    Frames(2);
    // Beside the country's emblem, Bo's mount; Cy's record carries no mount image, and nothing
    // is asked for him.
    const std::vector<std::pair<int32_t, QXLResType>> images = {
        {ConstDict::Instance().GetI32DictValue(CountryViewer::kFlags, 2, 0),
         QXLResType::TextureUIImage},
        {7301, QXLResType::TextureUIImage}};
    // The whole list is compared, order included: the emblem first, then the mount. One more
    // request, for instance with an id of 0 for Cy, would fail here.
    EXPECT_EQ(loader->requests, images);
}

// The picture is prepared first and the officer's record points to the same icon, 3001, so the
// card can draw it without a real load.
TEST_F(CountryPageTest, AnOfficersCardShowsHisPortraitAndAVacantSlotNone) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    // The card draws the portrait in its round icon type.
    const auto round = CacheGeneralIcon(3001, 1);
    auto countries = Three();
    auto icon = std::make_shared<msg::UpdatePlayerAttributeResponse>(
        static_cast<int16_t>(PlayerAttribute::icon));
    // The officer's icon arrives as a player attribute in his office info; this one-entry list is
    // all the card gets to draw from.
    icon->set_Attribute_value(3001);
    (*countries[1]->get_OfficerList())[0]->set_ClanOfficeInfo(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(1,
                                                                                           icon));
    Countries(countries);
    Frames(2);
    auto t = page->RefData();
    auto bo = t->GetEngineElement<CountryPlayer>(10, false)->RefData();
    // Visibility is checked before the card is fetched, since a card that is bound but hidden
    // would otherwise pass.
    ASSERT_TRUE(Ext::GetVisiable(*bo, CountryPlayer::kCard));
    auto card = bo->GetEngineElement<PlayerCharaterCard>(CountryPlayer::kCard, false);
    ASSERT_TRUE(card);
    EXPECT_TRUE(ShowsGeneralIcon(*card->RefData(), 8, round));
    // Nobody holds rank 3, so this slot shows what is left when no officer was bound.
    auto vacant = t->GetEngineElement<CountryPlayer>(12, false)->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*vacant, CountryPlayer::kCard));
    // Nor any title: the slot's title sprites show no picture rather than their template's.
    for (int32_t title : {401, 402})
        EXPECT_EQ(Ext::GetSpriteName(*vacant, title), widgets::Sprite::kNoPicture) << title;
}

TEST_F(CountryPageTest, TheClanButtonOpensTheChoiceOrTheOwnCountry) {
    // The fixture does not add this template, and the case without a country opens it.
    loader->Add(60801, uitest::ContentTemplate(60801));
    struct Case {
        int32_t own;
        int32_t screen;
    } cases[] = {{0, 60801}, {2, CountryParentView::SceneId}};
    for (const auto& c : cases) {
        Own(c.own);
        // The screen of the previous case is closed first; otherwise the list of open screens
        // below would hold both.
        Stack().ClearAll();
        Frames(2);
        // The button's command runs function 100007 through the goto list's function form.
        EXPECT_TRUE(shell::functions::FunctionManager::OnFunction(1007));
        Frames(10);
        // The whole list is compared, so the wrong screen fails, and so does a second one opened
        // beside the right one.
        EXPECT_EQ(Stack().OpenScreens(), std::vector<int32_t>{c.screen}) << c.own;
    }
}

TEST_F(CountryPageTest, SwitchingStepsRoundTheThreeCountries) {
    auto page = OpenPage(1);
    ASSERT_TRUE(page);
    Countries(Three());
    // Code 201 steps forward and 200 back, both wrapping at the ends: from 3 forward comes 1, from
    // 1 back comes 3. The two cases from 2 cover the steps without a wrap.
    struct Case {
        int32_t from, code, shown;
    } cases[] = {{3, 201, 1}, {1, 200, 3}, {2, 201, 3}, {2, 200, 1}};
    for (const auto& c : cases) {
        // The codes 1 to 3 choose a country directly. The second case starts from 1, which the
        // first case left on show, so pressing the shown country has to keep it.
        page->OnFunction(c.from);
        // The switch plays an animation, so it is given 30 frames before the state is read or the
        // next button pressed.
        Frames(30);
        ASSERT_EQ(page->currentShowClan, c.from);
        page->OnFunction(c.code);
        Frames(30);
        EXPECT_EQ(page->currentShowClan, c.shown) << c.from << " " << c.code;
        EXPECT_EQ(page->currentClanId, c.shown);
        // The shown country's card is the chosen one, the arrows' steps included.
        for (int32_t card = 1; card <= 3; ++card) {
            auto toggle = page->RefData()->GetEngineElement<widgets::Toggle>(
                CountryViewer::kFlag + card, false);
            ASSERT_TRUE(toggle);
            // The cards sit at kFlag + 1 to kFlag + 3 in the order of the countries. Each of them
            // is checked, so two chosen cards at once fail too.
            EXPECT_EQ(toggle->value(), card == c.shown) << c.code << " card " << card;
        }
        // Another country shows neither the own block nor the ranking.
        EXPECT_EQ(Ext::GetVisiable(*page->RefData(), CountryViewer::kOwnBlock), c.shown == 1);
    }
    // A card's press and the arrows leave the officers in full sight, not faded out by the
    // switch's animation.
    for (int32_t code : {2, 201, 3, 200, 1}) {
        // Starting from country 1, the codes lead to 2, 3, 3, 2 and 1. The second 3 presses the
        // country already shown, which must not leave the officers faded either.
        page->OnFunction(code);
        Frames(60);
        auto officers =
            page->RefData()->ProbeEngineElement<widgets::Widget>(CountryViewer::kContent);
        ASSERT_TRUE(officers);
        EXPECT_TRUE(officers->gameObject().activeInHierarchy()) << code;
        // The final alpha includes that of the parents, so a container left half faded is noticed
        // even if the widget itself is opaque.
        EXPECT_FLOAT_EQ(officers->finalAlpha(), 1.0f) << code;
    }
    // Vacant slots of a country without officers.
    page->OnFunction(3);
    Frames(30);
    for (int32_t e : {10, 11, 12}) {
        EXPECT_EQ(SlotName(*page, e), "Vacant");
        auto slot = page->RefData()->GetEngineElement<CountryPlayer>(e, false);
        // The slots were filled by other countries before, so this also checks that the power of
        // an earlier officer is cleared.
        EXPECT_EQ(Ext::GetText(*slot->RefData(), CountryPlayer::kPower), "") << e;
    }
}

// The player is taken out only if more than five entries came: six with him leave five, while five
// with him all stay. The rows run from the highest rank number down, so the first shows "R6", "R5"
// and "R9".
TEST_F(CountryPageTest, TheRankingDropsThePlayerFromALongListAndKeepsCounts) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    Countries(Three());
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> entries;
        size_t shown;
        std::string first;
    } cases[] = {
        {{{1, 1}, {2, kOwnId}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}, 5, "R6"},
        {{{1, 1}, {2, kOwnId}, {3, 3}, {4, 4}, {5, 5}}, 5, "R5"},
        {{{3, 3}, {9, 9}}, 2, "R9"},
    };
    bool first = true;
    for (const auto& c : cases) {
        auto r = Ranking(2, c.entries);
        // Only the first answer carries the counts. The two later ones leave them unset, and "1/5"
        // has to remain.
        if (first) {
            r.set_Times(1);
            r.set_Max_times(5);
            first = false;
        }
        Parse(204, r);
        size_t shown = 0;
        // Rows are reused between answers, so those beyond the current list stay in rankPlayers
        // but inactive. The last case drops from five to two and depends on that.
        for (const auto& item : page->rankPlayers)
            if (item && item->gameObject().activeSelf()) ++shown;
        EXPECT_EQ(shown, c.shown);
        ASSERT_FALSE(page->rankPlayers.empty());
        EXPECT_EQ(Ext::GetText(*page->rankPlayers[0]->RefData(), CountryOfficeAreanItem::kName),
                  c.first);
        // The counts of the first answer stay when later ones omit them.
        EXPECT_EQ(Ext::GetText(*page->RefData(), CountryViewer::kTimes), "1/5");
    }
    // A ranking of another country changes nothing.
    Parse(204, Ranking(3, {{7, 7}}));
    // "R9" is the first row of the last accepted answer; the entry "R7" of country 3 must not
    // replace it.
    EXPECT_EQ(Ext::GetText(*page->rankPlayers[0]->RefData(), CountryOfficeAreanItem::kName), "R9");
}

// Compares the boxes that are really drawn, so a change to the template or to the row spacing that
// pushes the rows out of place is noticed.
TEST_F(CountryPageTest, TheRankingRowsStandInsideTheirListAndClearOfTheOffices) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    Countries(Three());
    // Three entries without the player: none is dropped, so three rows have to be measured.
    Parse(204, Ranking(2, {{3, 3}, {4, 4}, {5, 5}}));
    Frames(2);
    // The boxes are brought to world space, because the widgets have different parents and their
    // local rectangles cannot be compared.
    auto box = [](const widgets::Widget& w) {
        const auto [lo, hi] = w.LocalRect();
        return layouttest::WorldBox(w, lo, hi);
    };
    std::vector<layouttest::Box> offices;
    for (auto& sprite : page->gameObject().GetComponentsInChildren<widgets::Sprite>(true)) {
        // The length check comes first: it keeps the start position of compare from wrapping below
        // zero for a short name.
        const std::string name = sprite->gameObject().name();
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "-info") == 0)
            offices.push_back(box(*sprite));
    }
    // Without this count a renamed sprite would leave the list empty and the overlap check would
    // pass without comparing anything.
    ASSERT_EQ(offices.size(), 3u);
    layouttest::Box list;
    for (auto& panel : page->gameObject().GetComponentsInChildren<widgets::Panel>(true))
        if (panel->gameObject().name() == "RankScroll") {
            // The clipping area is taken, not the panel's contents, since a row outside it would
            // be cut off.
            list = layouttest::ClipBox(*panel);
        }
    size_t rows = 0;
    for (const auto& item : page->rankPlayers) {
        if (!item || !item->gameObject().activeSelf()) continue;
        ++rows;
        for (auto& back : item->gameObject().GetComponentsInChildren<widgets::Sprite>(true)) {
            // A row has several sprites; its background stands for its whole extent.
            if (back->gameObject().name() != "Back") continue;
            const auto row = box(*back);
            EXPECT_TRUE(row.Inside(list)) << row.Text() << " beyond the list " << list.Text();
            for (const auto& office : offices)
                EXPECT_FALSE(row.Overlaps(office)) << row.Text() << " under " << office.Text();
        }
    }
    // Guards the loop above in the same way: if no row were active, none of its checks would have
    // run.
    EXPECT_EQ(rows, 3u);
}

// Runs the same steps twice, with Bo (21) and then the player as king, and clears the screens in
// between so that the second run opens a new page.
TEST_F(CountryPageTest, OnlyTheKingPublishesTheNotice) {
    for (bool king : {false, true}) {
        auto page = OpenPage(2);
        ASSERT_TRUE(page);
        Countries(Three(), king ? kOwnId : 21, "Hold the pass");
        // Code 5 opens the editor for both; being king decides what can be done in it, not whether
        // it opens.
        page->OnFunction(5);
        auto editor = page->RefData()->GetEngineElement<CountryAnnouncementViewer>(
            CountryViewer::kEditor, false);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->gameObject().activeSelf());
        EXPECT_EQ(editor->value(), "Hold the pass");
        auto t = editor->RefData();
        auto input = t->GetEngineElement<widgets::Input>(CountryAnnouncementViewer::kInput, false);
        // One who is not king can read the notice, but neither type nor publish.
        EXPECT_EQ(input->enabled(), king);
        EXPECT_EQ(t->GetEngineElement<QXUIEventTrigger>(CountryAnnouncementViewer::kButton, false)
                      ->State(),
                  king ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
        // Drawn disabled, the button reads greyed: its caption takes the grey.
        auto publish = t->GetEngineElementSceneObject(CountryAnnouncementViewer::kButton);
        ASSERT_TRUE(publish);
        auto caption = publish->GetComponentInChildren<widgets::Label>(true);
        ASSERT_TRUE(caption);
        // Red and green below 0.7 count as grey; the exact colour is left open.
        const bool grey = caption->color().r < 0.7f && caption->color().g < 0.7f;
        EXPECT_EQ(grey, !king) << "caption colour " << caption->color().r;
        // The text is set from code, which works even while the input is disabled, and OnSubmit is
        // called directly. So the editor itself has to refuse to send when the player is not king.
        editor->set_value("March at dawn");
        feed::DropRequests();
        editor->OnSubmit();
        auto sent = SentOf<msg::ClanRequest>();
        if (!king) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0]->get_ReqType(), 3);
            // The notice goes to the own country, 2, which is also the one shown.
            EXPECT_EQ(sent[0]->get_Clan_id(), 2);
            EXPECT_EQ(sent[0]->get_Notice().value_or(""), "March at dawn");
            ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
            EXPECT_FALSE(editor->gameObject().activeSelf()) << "gone once its close has played";
        }
        // Closes the screen, editor included, before the next run sets the country and opens it
        // again.
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(CountryPageTest, TheNoticeEditorOpensAndClosesByItsAnimations) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    // The player is king here, but the test sends nothing; it follows the animations alone.
    Countries(Three(), kOwnId, "Hold the pass");
    page->OnFunction(5);
    auto editor =
        page->RefData()->GetEngineElement<CountryAnnouncementViewer>(CountryViewer::kEditor, false);
    ASSERT_TRUE(editor);
    auto& t = *editor->RefData();
    // Read with no frame in between: the press itself has to start the animation.
    EXPECT_TRUE(Ext::IsPlayingAnimation(t, CountryAnnouncementViewer::kOpenAnimation));
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    // Half a second has to be longer than the opening takes.
    EXPECT_FALSE(Ext::IsPlayingAnimation(t, CountryAnnouncementViewer::kOpenAnimation));
    // The object may be switched off only when the closing animation has ended; switching it off
    // at once would cut the animation short.
    editor->OnClose();
    EXPECT_TRUE(Ext::IsPlayingAnimation(t, CountryAnnouncementViewer::kCloseAnimation));
    EXPECT_TRUE(editor->gameObject().activeSelf()) << "shown while its close plays";
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    EXPECT_FALSE(editor->gameObject().activeSelf());
    // Opened again, it plays its opening from the start.
    page->OnFunction(5);
    // The close has switched the editor off, so the second opening has to switch it on again and
    // must not remain in the closed state.
    EXPECT_TRUE(editor->gameObject().activeSelf());
    EXPECT_TRUE(Ext::IsPlayingAnimation(t, CountryAnnouncementViewer::kOpenAnimation));
}

TEST_F(CountryPageTest, ChallengesGoThroughTheFormationPanelButNeverAgainstOneself) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    // Cy, of rank 2 in the own country, is given the player's id, so slot 11 becomes the player's
    // own.
    auto list = Three();
    (*list[1]->get_OfficerList())[1]->set_User_id(kOwnId);
    Countries(list);
    auto t = page->RefData();
    auto self = t->GetEngineElement<CountryPlayer>(11, false);
    // The own slot shows no challenge button; a press shows the message instead of the panel.
    EXPECT_FALSE(Ext::GetVisiable(*self->RefData(), CountryPlayer::kChallenge));
    // The number of dialogs is compared with the one before the press, so a dialog that was
    // already open does not matter.
    const size_t dialogs = DialogMgr::Instance().Items().size();
    // The hidden button cannot be pressed, so its code is run directly: the slot has to check for
    // the player itself and not rely on the button being hidden.
    self->OnFunction(CountryPlayer::kCodeChallenge);
    EXPECT_TRUE(formation->opened.empty());
    EXPECT_EQ(DialogMgr::Instance().Items().size(), dialogs + 1);

    // Slot 10 holds Bo, somebody else, so the same code now reaches the panel.
    t->GetEngineElement<CountryPlayer>(10, false)->OnFunction(CountryPlayer::kCodeChallenge);
    ASSERT_EQ(formation->opened.size(), 1u);
    EXPECT_EQ(formation->opened[0].embattleType, 2);
    feed::DropRequests();
    // The test confirms in place of the panel. The requests were dropped after the panel opened,
    // so the one found below comes from onSend.
    formation->opened[0].onSend();
    auto sent = SentOf<msg::ClanRankingRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_Clan_id(), 2);
    // The opponent is named by his office, rank 1, and not by his user id 21.
    EXPECT_EQ(sent[0]->get_Clan_ranking_id(), 1);
    // A vacant slot challenges nobody.
    t->GetEngineElement<CountryPlayer>(12, false)->OnFunction(CountryPlayer::kCodeChallenge);
    // The count stays at the one panel opened for Bo.
    EXPECT_EQ(formation->opened.size(), 1u);
}

// Follows one appointment from opening the group view through an empty and a filled list to the
// pick that sends the request and closes the view.
TEST_F(CountryPageTest, AppointmentCandidatesComeAfterTheOpeningAndAPickAppoints) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    Countries(Three());
    feed::DropRequests();
    page->OpenRenming(1);
    // The candidates are asked for once the opening is over, so a check right after OpenRenming
    // would be too early.
    Frames(30);
    auto asked = SentOf<msg::ClanRequest>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_ReqType(), 15);
    auto group = page->RefData()->GetEngineElement<CountryGroupView>(CountryViewer::kGroup, false);
    ASSERT_TRUE(group && group->gameObject().activeSelf());
    // An empty list says so; a list binds its rows.
    msg::ClanListResponse none(0);
    // The list is set but empty. That differs from an answer without a list, which says nothing
    // about candidates.
    none.set_DungeonAllyList(std::make_shared<std::vector<AllyRecord>>());
    Parse(203, none);
    EXPECT_TRUE(Ext::GetVisiable(*group->RefData(), CountryGroupView::kEmpty));
    msg::ClanListResponse some(0);
    auto allies = std::make_shared<std::vector<AllyRecord>>();
    // The id 77 and the name "Dee" are what the appointment request has to carry in the end.
    allies->push_back(std::make_shared<msg::DungeonAllyResponse>(77, "Dee", 1, 30, 0, "North", 1));
    some.set_DungeonAllyList(allies);
    Parse(203, some);
    // Asserted before items[0] is used below.
    ASSERT_EQ(group->items.size(), 1u);
    EXPECT_FALSE(Ext::GetVisiable(*group->RefData(), CountryGroupView::kEmpty));
    group->items[0]->OnFunction();
    auto sent = SentOf<msg::ClanRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 4);
    EXPECT_EQ(sent[0]->get_Clan_id(), 2);
    EXPECT_EQ(sent[0]->get_User_name().value_or(""), "Dee");
    // The money field carries the chosen ally's id here, 77, and not an amount.
    EXPECT_EQ(sent[0]->get_Donate_money(), 77);
    Frames(30);
    // The view closes after the pick without waiting for an answer: none is parsed in between.
    EXPECT_FALSE(group->gameObject().activeSelf());
}

TEST_F(CountryPageTest, ASingleCountryReplacesItsEntryAndRedrawsWhenShown) {
    auto page = OpenPage(2);
    ASSERT_TRUE(page);
    Countries(Three());
    // The new record has one officer and a new notice. It replaces the old one as a whole, so Cy,
    // who is not in it, leaves slot 11 vacant instead of staying from before.
    Parse(201, *Country(2, {{1, 31, "Eve"}}, "New orders"));
    EXPECT_EQ(SlotName(*page, 10), "Eve");
    EXPECT_EQ(SlotName(*page, 11), "Vacant");
    EXPECT_EQ(page->GetSelfClanNotice(), "New orders");
    // Another country's update is kept but not drawn.
    Parse(201, *Country(3, {{1, 41, "Fay"}}));
    // Country 2 is still shown, so Fay, who has the same rank in country 3, must not appear in the
    // slot.
    EXPECT_EQ(SlotName(*page, 10), "Eve");
    page->OnFunction(3);
    Frames(30);
    // Country 3 came without officers at first, so "Fay" can only come from the record kept while
    // it was not shown.
    EXPECT_EQ(SlotName(*page, 10), "Fay");
}

}  // namespace
}  // namespace qx::features::social::test
