// The cabinet tab over the built content: offices drawn from 357, who may appoint whom (193),
// the detail pop-up's rights, paging the countries, the application mail once a login, and the
// member list's panel form.
#include <memory>
#include <string>
#include <vector>

#include "features/social/country/CountryCabinet.h"
#include "features/social/mail/EmailWrite.h"
#include "features/social/tests/SocialFixture.h"
#include "framework/QXLoader.h"
#include "network/GameCache.h"
#include "protocol/CabinetPlayerInfo.h"
#include "protocol/QX8_ClanCabinetRequest.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/WrapList.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;
using Panel = CountryCabinetPanel;

// Tests the cabinet tab as a round trip: the helpers build an answer, Parse delivers it as message
// 357, the tab redraws its offices and works out the player's rights, and Sent reads the requests
// that a press causes. SetUp makes country 2 the player's own before the tab loads, then drops the
// requests made by loading so that counts start from zero. The mark for having applied is static
// and is reset before and after each test.
struct OfficeShape {
    int8_t index;
    int32_t holder = 0;  // 0: vacant
    std::string name = {};
};

// A vacant office carries no player record at all, rather than an empty one. A holder without a
// name is called "H" and his id, so 501 becomes "H501".
OfficeRecord Office(const OfficeShape& s) {
    auto o = std::make_shared<msg::CabinetMemberInfo>();
    o->set_Index(s.index);
    o->set_CabinetName("Office" + std::to_string(s.index));
    if (s.holder) {
        auto p = std::make_shared<msg::CabinetPlayerInfo>();
        p->set_User_id(s.holder);
        p->set_User_name(s.name.empty() ? "H" + std::to_string(s.holder) : s.name);
        o->set_PlayerInfo(p);
    }
    return o;
}

msg::QX8_ClanCabinetResponse Cabinet(int8_t kind, int8_t clan,
                                     const std::vector<OfficeShape>& offices) {
    msg::QX8_ClanCabinetResponse r(kind);
    // Clan 0 leaves the field unset, as the list of candidates below does, since that answer is
    // not about one country's cabinet.
    if (clan) r.set_ClanId(clan);
    auto list = std::make_shared<std::vector<OfficeRecord>>();
    for (const auto& s : offices) list->push_back(Office(s));
    r.set_MemberInfoList(list);
    return r;
}

class CountryCabinetTest : public SocialFixture {
  protected:
    // The load finishes in a callback, so this steps frames until the component is there. If the
    // template or the component does not come in time the result is null, which is why the tests
    // assert it first.
    template <class T>
    engine::Ref<T> Load(int32_t id) {
        engine::Ref<T> got;
        QXLoader::Load<engine::GameObject>(
            id, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>([&got](engine::Ref<engine::GameObject> o, bool) {
                if (o) got = o->GetComponent<T>();
            }));
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        // A few more frames let the new object finish starting before a test uses it.
        Frames(3);
        return got;
    }
    engine::Ref<Panel> tab;
    void SetUp() override {
        SocialFixture::SetUp();
        for (int32_t id : {6080600, CountryCabinetDetailPanel::TemplateId, 6808501,
                           ClanPlayerListView::SceneId, EmailWriteView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
        Own(2);
        GameCache::TheCabinetRequest = false;
        tab = Load<Panel>(6080600);
        feed::DropRequests();
    }
    void TearDown() override {
        GameCache::TheCabinetRequest = false;
        // The tab is destroyed at once and before the fixture is taken down, so it is gone while
        // the things it relies on still exist. The check covers a load that failed.
        if (tab) engine::DestroyImmediate(engine::Ref<engine::Object>(&tab->gameObject()));
        SocialFixture::TearDown();
    }
    // Sets the country through an attribute update for the player, the same form in which the
    // server would report it.
    static void Own(int32_t country) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            static_cast<int16_t>(Panel::kCountryAttribute));
        r->set_Attribute_value(country);
        PlayerMgr::Instance().Update(Panel::kCountryAttribute, r, true);
    }
    static std::vector<std::shared_ptr<msg::QX8_ClanCabinetRequest>> Sent() {
        return SentOf<msg::QX8_ClanCabinetRequest>();
    }
    // Looks an item up by its office index, because an item's place in the list need not match it.
    // An office that was not drawn gives a null reference.
    engine::Ref<CountryCabinetItem> Item(int8_t index) {
        for (const auto& i : tab->items)
            if (i && i->Response && i->Response->get_Index() == index) return i;
        return {};
    }
    // The own country's cabinet with the player in office `mine` (0: none).
    void Show(int8_t mine) {
        std::vector<OfficeShape> offices;
        // For Show(2) this gives office 1 to 501, office 2 to the player and office 3 to 503, and
        // leaves 4 to 6 vacant.
        for (int8_t i = 1; i <= 6; ++i)
            offices.push_back({i, i == mine ? kOwnId : (i <= 3 ? 500 + i : 0)});
        Parse(357, Cabinet(0, 2, offices));
    }
};

TEST_F(CountryCabinetTest, TheTabLoadsTheOwnCabinetAndDrawsItsOffices) {
    ASSERT_TRUE(tab);
    tab->ComponentLoadFinish("");
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 0);
    EXPECT_EQ(sent[0]->get_ClanId(), 2);
    Parse(357, Cabinet(0, 2, {{1, 501, "[ff0000]King"}, {2}, {3, kOwnId, "Me"}, {4}}));
    ASSERT_EQ(tab->items.size(), 4u);
    // The player holds office 3 in this answer, so his permission becomes 3. The number is the
    // office's rank, with 1 the highest.
    EXPECT_EQ(tab->permission, 3);
    // The expected texts cover four cases: another holder in a fixed colour with his name escaped,
    // the player himself in green, and two vacant offices whose wording differs by rank.
    struct Case {
        int8_t index;
        std::string holder;
        bool vacantButton;
    } cases[] = {{1, "[C6E9F3]" + widgets::EscapeMarkup("[ff0000]King"), false},
                 {2, "Open to the cabinet", true},
                 {3, "[00FF00]Me", false},
                 {4, "Open", true}};
    for (const auto& c : cases) {
        auto t = Item(c.index)->RefData();
        EXPECT_EQ(Ext::GetText(*t, CountryCabinetItem::kHolder), c.holder) << int(c.index);
        EXPECT_EQ(Ext::GetVisiable(*t, CountryCabinetItem::kVacantButton), c.vacantButton);
    }
    // Each office sits under the parent of its index.
    EXPECT_EQ(Item(4)->transform().parent()->gameObject().name(), "office-4");
}

TEST_F(CountryCabinetTest, TheServersOfficeTextsKeepTheirMarkupAndHoldersNamesStayEscaped) {
    ASSERT_TRUE(tab);
    auto cabinet = Cabinet(0, 2, {{1, 501, "[b]Rex[/b]"}});
    // A reference into the answer's own list, so the texts set here are part of what Parse
    // delivers.
    auto& king = *(*cabinet.get_MemberInfoList())[0];
    king.set_CabinetName("[ffd700]King[-]");
    king.set_CabinetAward("[00ff00]100 gold[-]");
    king.set_OpenDesc("Opens at [b]level 40[/b]");
    Parse(357, cabinet);
    auto t = Item(1)->RefData();
    EXPECT_EQ(Ext::GetText(*t, CountryCabinetItem::kName), "[ffd700]King[-]");
    EXPECT_EQ(Ext::GetText(*t, CountryCabinetItem::kHolder),
              "[C6E9F3]" + widgets::EscapeMarkup("[b]Rex[/b]"));
    tab->CabineDetailCallBack(*Item(1));
    Frames(5);
    auto d = tab->countryCabinetDetailPanel->RefData();
    using Detail = CountryCabinetDetailPanel;
    EXPECT_EQ(Ext::GetText(*d, Detail::kName), "[ffd700]King[-]");
    EXPECT_EQ(Ext::GetText(*d, Detail::kAward), "[00ff00]100 gold[-]");
    EXPECT_EQ(Ext::GetText(*d, Detail::kOpen), "Opens at [b]level 40[/b]");
    // The pop-up shows the name without the colour prefix used in the tab, but escapes it in the
    // same way.
    EXPECT_EQ(Ext::GetText(*d, Detail::kHolder), widgets::EscapeMarkup("[b]Rex[/b]"));
}

TEST_F(CountryCabinetTest, AHoldersPortraitIsHisGeneralIconInTheOfficesIconType) {
    ASSERT_TRUE(tab);
    // The office template's int element 50 names icon type 1.
    const auto round = CacheGeneralIcon(3001, 1);
    // The same icon is also cached in the other type, so a portrait that picks the wrong type
    // finds an image and is caught by the second check.
    const auto square = CacheGeneralIcon(3001, 0);
    auto cabinet = Cabinet(0, 2, {{1, 501}, {2}});
    (*cabinet.get_MemberInfoList())[0]->get_PlayerInfo()->set_Icon(3001);
    Parse(357, cabinet);
    Frames(2);
    auto king = Item(1);
    ASSERT_TRUE(king);
    EXPECT_TRUE(ShowsGeneralIcon(*king->RefData(), CountryCabinetItem::kIcon, round));
    EXPECT_FALSE(ShowsGeneralIcon(*king->RefData(), CountryCabinetItem::kIcon, square));
    auto vacant = Item(2);
    ASSERT_TRUE(vacant);
    EXPECT_FALSE(Ext::GetVisiable(*vacant->RefData(), CountryCabinetItem::kIcon));
}

// Reads pairs of own and target rank. An officer may ask for candidates below him, such as 2 for
// 4, but 2 and 3 may not touch each other, and 1 may not fill his own office.
TEST_F(CountryCabinetTest, OfficersAppointOnlyBelowThemAndNotAmongRanksTwoAndThree) {
    ASSERT_TRUE(tab);
    struct Case {
        int8_t mine, target;
        bool asks;
    } cases[] = {{2, 3, false}, {2, 4, true},  {1, 2, true},  {1, 3, true},
                 {3, 2, false}, {3, 1, false}, {1, 1, false}, {2, 6, true}};
    for (const auto& c : cases) {
        // The permission is cleared first, so the assertion after Show proves that it came from
        // this answer and not from the previous case.
        tab->permission = Panel::kNoOffice;
        Show(c.mine);
        ASSERT_EQ(tab->permission, c.mine);
        feed::DropRequests();
        tab->OperationCallBack(*Item(c.target));
        auto sent = Sent();
        EXPECT_EQ(sent.size(), c.asks ? 1u : 0u) << int(c.mine) << "->" << int(c.target);
        if (!sent.empty()) {
            // Request type 4 asks for the candidates of an office, 2 appoints one and 3 dismisses
            // the holder. The answer with the candidates carries kind 4 as well.
            EXPECT_EQ(sent[0]->get_ReqType(), 4);
            EXPECT_EQ(sent[0]->get_Index(), c.target);
            EXPECT_EQ(tab->cacheIndex, c.target);
        }
    }
    // The candidates open the member list; a pick appoints to the office asked for.
    Show(1);
    tab->OperationCallBack(*Item(4));
    feed::DropRequests();
    Parse(357, Cabinet(4, 0, {{4, 77, "Dee"}}));
    auto list = Opened<ClanPlayerListView>(ClanPlayerListView::SceneId);
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->playerItems.empty());
    // The pick names just the player. The office comes from the index remembered when the
    // candidates were asked for, here 4.
    list->playerItems[0]->OnFunction();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 2);
    EXPECT_EQ(sent[0]->get_User_id(), 77);
    EXPECT_EQ(sent[0]->get_Index(), 4);
}

TEST_F(CountryCabinetTest, TheDetailPopUpActsOnlyOnTheOwnCabinetWithTheRight) {
    ASSERT_TRUE(tab);
    ASSERT_TRUE(tab->countryCabinetDetailPanel);
    // A higher rank alone is not enough: 1 may act on 2 and 2 on 4, but 4 may not act on 5, and
    // nobody acts on office 1.
    struct Rule {
        int32_t p;
        int8_t i;
        bool may;
    } rules[] = {{1, 1, false}, {1, 2, true},     {2, 3, false}, {2, 4, true},
                 {3, 1, false}, {9999, 4, false}, {4, 5, false}, {0, 4, true}};
    for (const auto& r : rules) EXPECT_EQ(Panel::MayAct(r.p, r.i), r.may) << r.p << " " << int(r.i);

    Show(1);
    auto detail = tab->countryCabinetDetailPanel;
    tab->CabineDetailCallBack(*Item(2));
    Frames(5);
    auto t = detail->RefData();
    EXPECT_TRUE(detail->gameObject().activeSelf());
    EXPECT_EQ(
        t->GetEngineElement<QXUIEventTrigger>(CountryCabinetDetailPanel::kDismiss, false)->State(),
        QXUITriggerState::Normal);
    feed::DropRequests();
    detail->OnFunction(CountryCabinetDetailPanel::kCodeDismiss);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 3);
    // Show(1) fills office 2 with player 502, so the dismissal must name him together with his
    // office.
    EXPECT_EQ(sent[0]->get_User_id(), 502);
    EXPECT_EQ(sent[0]->get_Index(), 2);
    // Another country's cabinet: both buttons disabled, and a press does nothing.
    Parse(357, Cabinet(0, 3, {{2, 900}}));
    tab->CabineDetailCallBack(*Item(2));
    Frames(5);
    EXPECT_EQ(
        t->GetEngineElement<QXUIEventTrigger>(CountryCabinetDetailPanel::kSwap, false)->State(),
        QXUITriggerState::ShowButDisable);
    feed::DropRequests();
    // Calling the function directly goes past the disabled button, so the handler itself has to
    // refuse.
    detail->OnFunction(CountryCabinetDetailPanel::kCodeDismiss);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CountryCabinetTest, PagingWrapsRoundTheCountries) {
    ASSERT_TRUE(tab);
    struct Case {
        // Code 101 pages back and 102 forward through three countries: back from 1 gives 3, and
        // forward from 3 gives 1.
        int8_t shown;
        int32_t code;
        int8_t asked;
    } cases[] = {{1, 101, 3}, {3, 102, 1}, {2, 102, 3}};
    for (const auto& c : cases) {
        Parse(357, Cabinet(0, c.shown, {}));
        feed::DropRequests();
        tab->OnFunction(c.code);
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->get_ClanId(), c.asked);
    }
}

TEST_F(CountryCabinetTest, WithoutAnOfficeThePlayerAsksTheHighestOfficerOnceALogin) {
    ASSERT_TRUE(tab);
    // Office 1 is vacant, so the highest officer to write to is Bo in office 2. The player holds
    // none of these offices, which turns the press on office 4 into an application.
    Parse(357, Cabinet(0, 2, {{1, 0}, {2, 502, "Bo"}, {3, 503}, {4}}));
    tab->OperationCallBack(*Item(4));
    auto mail = Opened<EmailWriteView>(EmailWriteView::SceneId);
    ASSERT_TRUE(mail);
    auto t = mail->RefData();
    EXPECT_EQ(Ext::GetInputValue(*t, 1), "Bo");
    EXPECT_EQ(Ext::GetInputValue(*t, 3), "I would serve as Office4.");
    ASSERT_TRUE(mail->OnSendEmail);
    // Sending is what sets the mark for this login; opening the letter alone does not use up the
    // one application.
    mail->OnSendEmail();
    EXPECT_TRUE(GameCache::TheCabinetRequest);
    Stack().ClearAll();
    Frames(3);
    hints.clear();
    tab->OperationCallBack(*Item(4));
    Frames(3);
    EXPECT_EQ(hints, std::vector<std::string>{"You have asked for an office already."});
    EXPECT_FALSE(Stack().Get<EmailWriteView>(EmailWriteView::SceneId));
}

TEST_F(CountryCabinetTest, TheListPanelDrawsSevenRowsAndAppointsThePick) {
    auto panel = Load<PlayerListPanel>(6808501);
    ASSERT_TRUE(panel);
    auto t = panel->RefData();
    // Member i gets the id 600 + i, so the player a row shows tells which member it was filled
    // from.
    auto members = [](int n) {
        auto list = std::make_shared<std::vector<MemberRecord>>();
        for (int i = 0; i < n; ++i) list->push_back(Office({static_cast<int8_t>(i + 1), 600 + i}));
        return list;
    };
    panel->Init(members(3));
    for (int i = 0; i < PlayerListPanel::kRows; ++i)
        EXPECT_EQ(t->GetEngineElementSceneObject(PlayerListPanel::kFirstRow + i)->activeSelf(),
                  i < 3);
    panel->Init(members(9));
    auto wrap = t->GetEngineElement<widgets::WrapList>(PlayerListPanel::kWrap, false);
    // Nine members give a lowest index of -8, because the wrapping list counts downwards from 0 to
    // -(9 - 1).
    EXPECT_EQ(wrap->minIndex, -8);
    auto row = t->GetEngineElementSceneObject(PlayerListPanel::kFirstRow);
    // Reuses the first row for list index -8, which is member 8 and so player 608. This is how
    // seven rows serve a longer list.
    wrap->onInitializeItem(*row, 0, -8);
    auto item = row->GetComponent<PlayerItem>();
    EXPECT_EQ(item->UserId, 608);
    // The panel is told which office the pick is for. The request below must carry this 5 and not
    // the picked member's own index, which is 9.
    panel->SetClickPostion(5);
    feed::DropRequests();
    item->OnFunction();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 2);
    EXPECT_EQ(sent[0]->get_User_id(), 608);
    EXPECT_EQ(sent[0]->get_Index(), 5);
    // The panel goes away over some frames after a pick, so it is checked once they have run.
    Frames(30);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    std::vector<int32_t> codes;
    panel->ClickSortCallBack = [&](int32_t c) { codes.push_back(c); };
    panel->OnFunction(4);
    EXPECT_EQ(codes, std::vector<int32_t>{4});
}

}  // namespace
}  // namespace qx::features::social::test
