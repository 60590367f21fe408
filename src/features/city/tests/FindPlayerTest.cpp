/*
 * Tests the player search, the name entry and the alliance dialog that confirms an invitation. The
 * fixture records the events raised by tapped rows, while requests are read from the feed and
 * refusals from the length of the dialog queue. InviteToAlliance follows the longer path, from the
 * raised event to the dialog that AllyManager opens. Tests using that path add the dialog's
 * template and start the manager beforehand, and destroy it at the end.
 */
#include <optional>
#include <string>
#include <vector>

#include "features/city/alliance/AllyManager.h"
#include "features/city/alliance/DialogView.h"
#include "features/city/alliance/FindPlayerView.h"
#include "features/city/tests/CityFixture.h"
#include "network/GameEventManager.h"
#include "protocol/FriendResponse.h"
#include "protocol/FriendsRequest.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Markup.h"

namespace qx::features::city::test {
namespace {

using Ext = QXRefDataExtension;
using List = FindPlayerListView;
using Entry = FindPlayerView;

// Sets no dungeon id, which is enough for a list row; an invitation needs one and adds it itself.
std::shared_ptr<msg::QX8_DungeonAllyUserResponse> Member(int32_t id, const std::string& name) {
    auto m = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
    m->set_User_id(id);
    m->set_User_name(name);
    return m;
}

std::shared_ptr<msg::FriendResponse> Friend(int32_t id, const std::string& name) {
    auto f = std::make_shared<msg::FriendResponse>();
    f->set_User_id(id);
    f->set_UserName(name);
    return f;
}

// Opens screens on the shared stack and keeps each raised event with its id, so a test can check
// both which event a row raised and what it carried.
class FindPlayerTest : public CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id : {Entry::SceneId, List::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
        auto& events = GameEventManager::Instance();
        // The handlers capture this fixture. Each is registered with a weak pointer to token_,
        // which lives exactly as long as the fixture does.
        for (int32_t id :
             {GameEventConst::INITIATE_ALLY_REQUEST, GameEventConst::SELECT_PLAYER_SECRET})
            events.Register(id, GameEventHandler(std::weak_ptr<const void>(token_),
                                                 [this, id](const InputPtr& in) {
                                                     // Records the event and returns an empty result, so
                                                     // the recorder supplies no answer of its own to
                                                     // whoever raised it.
                                                     raised_.emplace_back(id, in);
                                                     return OutPtr{};
                                                 }));
    }
    // Starts the load, steps frames until the screen is on the stack, then allows two more for it
    // to settle. The type must match the screen id, and the result has to be checked by the caller
    // because the wait can run out.
    template <class T>
    engine::Ref<T> OpenScreen(int32_t id) {
        Stack().LoadAsync(
            id, [](SceneMgr::Viewer) {}, false, false);
        ::qx::testing::StepUntil([&] { return Stack().Contain(id); }, 30, scenetest::kFrame);
        Frames(2);
        return Stack().Get<T>(id);
    }
    // A missing element counts as not busy. The name entry is checked with the list's element id
    // too, so both screens have to use the same id for their waiting mark.
    static bool Busy(IQXRefData& table) {
        auto t = table.GetEngineElementTransform(List::kBusy);
        return t && t->gameObject().activeSelf();
    }
    // A refused search shows up as one more entry here, so tests compare the count before and
    // after.
    static size_t Messages() { return DialogMgr::Instance().Items().size(); }
    // Skips inactive rows, because a list that gets shorter hides its spare rows and keeps them,
    // still holding their old text.
    std::vector<std::string> RowNames(const engine::Ref<List>& list) {
        std::vector<std::string> out;
        for (const auto& row : list->Rows())
            if (row && row->gameObject().activeSelf())
                out.push_back(Ext::GetText(*row->RefData(), FindPlayerItem::kName));
        return out;
    }
    // The alliance invitation of `name` raised as the city raises it, up to its dialog.
    auto InviteToAlliance(const std::string& name) {
        // The dungeon id is set because the confirmed invitation must name that region. The
        // fixture's own recorder hears this event as well, so it also lands in raised_.
        auto member = Member(kAlly, name);
        member->set_Dungeon_id(kRegion);
        GameEventManager::Instance().Dispatch(
            GameEventConst::INITIATE_ALLY_REQUEST,
            std::make_shared<InputEventParam>(std::vector<std::any>{member}));
        ::qx::testing::StepUntil([&] { return Stack().Contain(DialogView::SceneId); }, 30,
                                 scenetest::kFrame);
        Frames(2);
        return Stack().Get<DialogView>(DialogView::SceneId);
    }
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    std::vector<std::pair<int32_t, InputPtr>> raised_;
};

TEST_F(FindPlayerTest, AllianceResultsFillTheRowsAndATapAsksToInviteWithoutClosing) {
    auto list = OpenScreen<List>(List::SceneId);
    ASSERT_TRUE(list);
    // Turned on by hand, as if a search were running, to show that the arrival of results turns it
    // off.
    list->SetActive(List::kBusy, true);
    auto members = std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>{Member(1, "Mira"),
                                                                       Member(2, "[b]Bo[/b]")});
    // The second name contains markup and must reach its row escaped, so that it is shown
    // literally instead of in bold.
    list->SetResponse(members);
    EXPECT_EQ(RowNames(list),
              (std::vector<std::string>{"Mira", widgets::EscapeMarkup("[b]Bo[/b]")}));
    EXPECT_FALSE(Busy(*list->RefData()));
    // A shorter list hides the rows it no longer needs.
    members->pop_back();
    list->SetResponse(members);
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"Mira"}));

    list->Rows().front()->OnFunction(0);
    ASSERT_EQ(raised_.size(), 1u);
    EXPECT_EQ(raised_[0].first, GameEventConst::INITIATE_ALLY_REQUEST);
    EXPECT_EQ(raised_[0]
                  .second->GetParam<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>(0)
                  ->get_User_id(),
              1);
    // Gives a close time to happen before checking that the list is still there: after an alliance
    // invitation it stays open, unlike after picking a friend.
    Frames(2);
    EXPECT_TRUE(Stack().Contain(List::SceneId));
}

// The mode decides between the two requests: alliance searches carry the map, or 0 when there is
// none, and friend searches ignore it. An empty name or a single character sends nothing.
TEST_F(FindPlayerTest, SearchingAgainPicksTheRequestByModeAndRefusesShortNames) {
    struct Case {
        const char* what;
        bool friends;
        // The map handed to the list by its opener; no value means it was opened without one.
        std::optional<int32_t> sendValue;
        std::string name;
        int16_t type;  // 0: nothing sent
        int32_t map;
    };
    const std::vector<Case> cases = {
        {"alliance with a map", false, 9, "Mira", 161, 9},
        {"alliance without a map", false, std::nullopt, "Mira", 161, 0},
        {"friends even with a map", true, 9, "Mira", 73, 0},
        {"one character", false, 9, "M", 0, 0},
        {"empty", true, std::nullopt, "", 0, 0},
    };
    for (const auto& c : cases) {
        auto list = OpenScreen<List>(List::SceneId);
        ASSERT_TRUE(list) << c.what;
        // Even an empty friend list switches the screen to friends mode, which is all this case
        // needs.
        if (c.friends)
            list->SetFrends(std::make_shared<std::vector<std::shared_ptr<msg::FriendResponse>>>());
        list->SendValue = c.sendValue;
        auto table = list->RefData();
        Ext::SetInputValue(*table, List::kInput, c.name);
        // Clears what opening the list has sent, so the requests taken below come from the search
        // alone.
        Drain();
        const size_t before = Messages();
        list->OnFunction(List::kSearchKey);
        std::vector<std::shared_ptr<msg::QX8_DungeonAllyRequest>> allies;
        std::vector<std::shared_ptr<msg::FriendsRequest>> friends;
        // Both kinds are sorted out of a single take, so a request of the wrong kind is noticed as
        // well as a missing one.
        for (const auto& rw : feed::TakeRequests()) {
            if (auto a = std::dynamic_pointer_cast<msg::QX8_DungeonAllyRequest>(rw->request))
                allies.push_back(a);
            if (auto f = std::dynamic_pointer_cast<msg::FriendsRequest>(rw->request))
                friends.push_back(f);
        }
        if (c.type == 0) {
            EXPECT_TRUE(allies.empty() && friends.empty()) << c.what;
            EXPECT_EQ(Messages(), before + 1) << c.what;
            // A refused search must not leave the waiting mark on, as no answer will come to
            // remove it.
            EXPECT_FALSE(Busy(*table)) << c.what;
        } else if (c.type == 161) {
            ASSERT_EQ(allies.size(), 1u) << c.what;
            EXPECT_TRUE(friends.empty()) << c.what;
            EXPECT_EQ(allies[0]->get_ReqType(), List::kAllySearch) << c.what;
            EXPECT_EQ(allies[0]->get_Dungeon_id(), c.map) << c.what;
            EXPECT_EQ(allies[0]->get_Ally_msg().value_or(""), c.name) << c.what;
            EXPECT_TRUE(Busy(*table)) << c.what;
        } else {
            ASSERT_EQ(friends.size(), 1u) << c.what;
            EXPECT_TRUE(allies.empty()) << c.what;
            EXPECT_EQ(friends[0]->get_ReqType(), List::kFriendSearch) << c.what;
            EXPECT_EQ(friends[0]->get_UserName().value_or(""), c.name) << c.what;
        }
        // Closes the list so that the next row opens a new one, without the mode, map or text of
        // this one.
        list->OnFunction(List::kCloseKey);
        Frames(3);
        EXPECT_FALSE(Stack().Contain(List::SceneId)) << c.what;
    }
}

TEST_F(FindPlayerTest, AFriendRowPicksTheFriendAndClosesTheList) {
    auto list = OpenScreen<List>(List::SceneId);
    ASSERT_TRUE(list);
    list->SetFrends(std::make_shared<std::vector<std::shared_ptr<msg::FriendResponse>>>(
        std::vector<std::shared_ptr<msg::FriendResponse>>{Friend(5, "Ann"), Friend(6, "Kit")}));
    EXPECT_TRUE(list->IsFriends());
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"Ann", "Kit"}));
    // The second row is Kit, whose id is 6; a row passing on the wrong entry would give 5.
    list->Rows()[1]->OnFunction(0);
    ASSERT_EQ(raised_.size(), 1u);
    EXPECT_EQ(raised_[0].first, GameEventConst::SELECT_PLAYER_SECRET);
    EXPECT_EQ(raised_[0].second->GetParam<std::shared_ptr<msg::FriendResponse>>(0)->get_User_id(),
              6);
    Frames(3);
    EXPECT_FALSE(Stack().Contain(List::SceneId));
}

TEST_F(FindPlayerTest, TheNameEntrySearchesOnceAndRefusesShortNames) {
    auto entry = OpenScreen<Entry>(Entry::SceneId);
    ASSERT_TRUE(entry);
    auto table = entry->RefData();
    EXPECT_FALSE(Busy(*table));
    std::vector<std::string> searched;
    // The callback writes into a local vector; the screen is closed before the test ends.
    entry->SetOnCallBack([&searched](const std::string& name) { searched.push_back(name); });
    const size_t before = Messages();
    Ext::SetInputValue(*table, Entry::kInput, "M");
    entry->OnFunction(Entry::kSearchKey);
    EXPECT_TRUE(searched.empty());
    EXPECT_EQ(Messages(), before + 1);
    EXPECT_FALSE(Busy(*table));
    Ext::SetInputValue(*table, Entry::kInput, "Mira");
    entry->OnFunction(Entry::kSearchKey);
    // A second press while the first search is running must do nothing, so the callback runs once.
    // The refused one-character name above does not count as a search and leaves the entry ready
    // for another try.
    entry->OnFunction(Entry::kSearchKey);
    EXPECT_EQ(searched, (std::vector<std::string>{"Mira"}));
    EXPECT_TRUE(entry->IsFinding());
    EXPECT_TRUE(Busy(*table));
    entry->OnFunction(Entry::kCloseKey);
    Frames(3);
    EXPECT_FALSE(Stack().Contain(Entry::SceneId));
}

// The invited player's name shows as it is: markup in it colours nothing and closes nothing.
TEST_F(FindPlayerTest, TheInvitationShowsAHostileNameLiterally) {
    loader->Add(DialogView::SceneId, uitest::ContentTemplate(DialogView::SceneId));
    auto& allies = AllyManager::Instance();
    allies.Start();
    // The three names try a colour tag, a closing tag and a link, each of which would change the
    // text around it if it were read as markup.
    for (const std::string name : {"[FF0000]x", "[-]", "[url=http://x.test]Mira[/url]"}) {
        SCOPED_TRACE(name);
        auto dialog = InviteToAlliance(name);
        ASSERT_TRUE(dialog);
        const auto text = Ext::GetText(*dialog->RefData(), DialogView::kText);
        const auto shown = widgets::StripMarkup(text);
        // The name has to survive the stripping of markup, which happens only if it was escaped
        // before it was put into the sentence.
        EXPECT_NE(shown.find(name), std::string::npos) << shown;
        // No part of the text may carry a link, so the name in the third round cannot become one
        // that can be tapped.
        for (const auto& run : widgets::ParseMarkup(text, engine::Color{1, 1, 1, 1}))
            EXPECT_EQ(run.url, "");
        // Each round closes its dialog and clears the requests; otherwise the next wait would find
        // the old dialog still on the stack and return at once with the wrong name.
        dialog->OnFunction(DialogView::kCancelKey);
        Frames(3);
        Drain();
    }
    allies.Destroy();
}

TEST_F(FindPlayerTest, AnInvitationIsConfirmedInTheAllianceDialog) {
    loader->Add(DialogView::SceneId, uitest::ContentTemplate(DialogView::SceneId));
    auto& allies = AllyManager::Instance();
    allies.Start();
    int closedList = 0;
    allies.OnOnClosePlayerListView = [&closedList] { ++closedList; };
    auto dialog = InviteToAlliance("Mira");
    ASSERT_TRUE(dialog);
    auto table = dialog->RefData();
    EXPECT_NE(Ext::GetText(*table, DialogView::kText).find("Mira"), std::string::npos);
    // Opening the dialog may have sent something already; the request counted below must come from
    // the confirmation.
    Drain();
    dialog->OnFunction(DialogView::kConfirmKey);
    auto sent = SentOf<msg::QX8_DungeonAllyRequest>();
    ASSERT_EQ(sent.size(), 1u);
    // The region comes from the member's dungeon id and the user from its id, so the dialog has
    // carried the invited player through to the request. Kind 6 is the invitation.
    EXPECT_EQ(sent[0]->get_ReqType(), 6);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), kRegion);
    EXPECT_EQ(sent[0]->get_User_id(), kAlly);
    // Confirming also tells the open player list to close, exactly once.
    EXPECT_EQ(closedList, 1);
    Frames(3);
    EXPECT_FALSE(Stack().Contain(DialogView::SceneId));
    allies.Destroy();
}

TEST_F(FindPlayerTest, TheAllianceDialogKeepsOnlyTheCallbacksOfItsLatestUse) {
    loader->Add(DialogView::SceneId, uitest::ContentTemplate(DialogView::SceneId));
    auto dialog = OpenScreen<DialogView>(DialogView::SceneId);
    ASSERT_TRUE(dialog);
    std::vector<std::string> ran;
    using Type = DialogView::DialogViewType;
    // The first two callbacks take no argument and serve confirm and cancel; the last two receive
    // the typed text.
    dialog->Show(
        Type::Confirm, "Leave?", [&ran] { ran.push_back("confirm"); },
        [&ran] { ran.push_back("cancel"); }, nullptr, nullptr);
    // A mode that shows nothing leaves the dialog as it was.
    dialog->Show(
        Type::Normal, "", [&ran] { ran.push_back("normal"); }, nullptr, nullptr, nullptr);
    dialog->Show(
        Type::Input, "", nullptr, nullptr,
        [&ran](const std::string& t) { ran.push_back("typed " + t); },
        [&ran](const std::string& t) { ran.push_back("dropped " + t); });
    auto table = dialog->RefData();
    Ext::SetInputValue(*table, DialogView::kInput, "Hold the ford");
    auto shown = [&table](int32_t id) {
        auto t = table->GetEngineElementTransform(id);
        return t && t->gameObject().activeSelf();
    };
    EXPECT_TRUE(shown(DialogView::kInput));
    EXPECT_FALSE(shown(DialogView::kText));
    EXPECT_TRUE(shown(DialogView::kConfirmButton));
    // Three uses have each supplied a callback for this button. Only the one from the input use
    // may run, with the typed text, so neither "confirm" nor "normal" appears in the record.
    dialog->OnFunction(DialogView::kConfirmKey);
    EXPECT_EQ(ran, (std::vector<std::string>{"typed Hold the ford"}));
    Frames(3);
    EXPECT_FALSE(Stack().Contain(DialogView::SceneId));
}

}  // namespace
}  // namespace qx::features::city::test
