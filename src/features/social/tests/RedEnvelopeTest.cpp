// The chat screen's red envelope panel over the built content: the kinds of the selected
// channel's group with the largest count first, what each kind's button opens, the sending
// screen's count and wish, and the results of opening one, decoded as the client decodes them.
#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "features/social/chat/RedenvelopeDialogs.h"
#include "features/social/chat/RedenvelopePanel.h"
#include "features/social/tests/SocialFixture.h"
#include "framework/MissingContent.h"
#include "protocol/QX8_RedPacketsRequset.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ReceivePlayer.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/ObtainGuide.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;
using Texts = std::vector<std::string>;

// The parts of a kind that differ from case to case; Kind fills in the rest with fixed values. The
// tables below use positional braces, so a field added anywhere but at the end shifts what they
// set.
struct KindShape {
    int32_t id;
    // A count, a '#' and the word after it: "2#left" is read as 2 and shown as "2left". Text with
    // no readable count in front is shown whole and counts as 0.
    std::string buyStr;
    int8_t state;
    // The tabs the kind appears under. One kind may have several, and an empty list keeps it off
    // every tab.
    std::vector<int32_t> groups;
};

// Builds a kind whose name and icon follow from its id: id 3 gives "Kind3" and icon 31010243.
PacketKind Kind(const KindShape& s) {
    auto k = std::make_shared<msg::RedPacketsInfo>();
    k->set_Id(s.id);
    k->set_Name("Kind" + std::to_string(s.id));
    k->set_Icon(31010240 + s.id);
    k->set_BuyStr(s.buyStr);
    k->set_State(s.state);
    k->set_GroupList(std::make_shared<std::vector<int32_t>>(s.groups));
    // The sending screen opens with this count and holds typed counts between the two bounds
    // below. The expected 3, 1 and 10 in the sending test come from these three lines.
    k->set_Initial_num(3);
    k->set_Min_num(1);
    k->set_Max_num(10);
    return k;
}

std::shared_ptr<msg::QX8_ResourceResponse> Gold(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(int8_t{1});
    // The leading space is part of the expected text: the opening test wants Gold(40) to read "40
    // gold".
    r->set_Resource(" gold");
    r->set_Num(num);
    r->set_Icon(2);
    return r;
}

class RedEnvelopeTest : public SocialFixture {
  protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // Each screen these tests open needs its template in the loader before it is asked for:
        // 60012 buys, 60013 shows an award, 60014 lists the receivers, 60015 sends, and the last
        // one is the where-to-get guide.
        for (int32_t id : {60012, 60013, 60014, 60015, FindView::FindSceneId})
            loader->Add(id, uitest::ContentTemplate(id));
    }

    // Goes through Parse, so the panel gets a decoded copy and not the objects built here.
    // Changing a message afterwards has no effect until it is answered again.
    static void Answer(const msg::QX8_RedPacketsResponse& r) {
        Parse(RedenvelopePanel::kResponse, r);
    }
    // Answers with a complete list: the kinds in the order given, and the groups that the panel
    // turns into tabs.
    static void FullList(const std::vector<KindShape>& kinds,
                         const std::vector<std::pair<int32_t, std::string>>& groups) {
        msg::QX8_RedPacketsResponse r(RedenvelopePanel::kFullList);
        auto list = std::make_shared<std::vector<PacketKind>>();
        for (const auto& k : kinds) list->push_back(Kind(k));
        r.set_RedPacketsInfoList(list);
        auto map = std::make_shared<OrderedMap<int32_t, std::string>>();
        for (const auto& [id, name] : groups) (*map)[id] = name;
        r.set_GroupMap(map);
        Answer(r);
    }
    // Takes the whole request queue, so requests of other classes are dropped too and a second
    // call returns only what was sent since. Calling it for that effect alone clears the queue.
    static std::vector<std::shared_ptr<msg::QX8_RedPacketsRequset>> Sent() {
        return SentOf<msg::QX8_RedPacketsRequset>();
    }
    // The shown kinds' ids, as the grid lays them out (left to right, top to bottom).
    static std::vector<int32_t> ShownKinds(RedenvelopePanel& panel) {
        std::vector<std::pair<engine::Vector3, int32_t>> at;
        // Hidden items and items with no kind are passed over, since being in the panel's list
        // does not mean being on show.
        for (const auto& item : panel.items)
            if (item && item->gameObject().activeSelf() && item->Response)
                at.emplace_back(item->transform().localPosition(), item->Response->get_Id());
        // Sorting by position checks the layout the player sees and not the order of the items
        // list. A larger y is higher up and comes first. The y values are compared exactly, so
        // items of one row must share the same y.
        std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) {
            return a.first.y != b.first.y ? a.first.y > b.first.y : a.first.x < b.first.x;
        });
        std::vector<int32_t> out;
        for (const auto& [p, id] : at) out.push_back(id);
        return out;
    }
    // Function 7 of the chat screen opens the panel, which also sends its list request. No kinds
    // are there until a test answers with FullList.
    engine::Ref<RedenvelopePanel> OpenPanel(NewChatViewer& view) {
        view.OnFunction(7);
        Frames(2);
        return view.EnvelopePanel();
    }
    // Finds a kind only while it is on show, so a kind of another tab gives a null reference.
    // Callers assert the result before they use it.
    engine::Ref<RedenvelopeItem> ItemOf(RedenvelopePanel& panel, int32_t id) {
        for (const auto& item : panel.items)
            if (item && item->gameObject().activeSelf() && item->Response &&
                item->Response->get_Id() == id)
                return item;
        return {};
    }

    // The table order differs from the shown order. Group 1 holds kinds 1, 2 and 3 with counts 2,
    // 7 and none, shown as 2, 1, 3; group 2 holds 1 and 4 with counts 2 and 1. Kind 5 has the
    // largest count but no group, so it would come first if the group filter failed. Tests also
    // use positions: kinds[0] is kind 1 and index 3 is kind 4.
    const std::vector<KindShape> kinds = {
        {1, "2#left", RedenvelopeItem::kSend, {1, 2}},
        {2, "7#left", RedenvelopeItem::kBuy, {1}},
        {3, "Festival reward", RedenvelopeItem::kFind, {1, 3}},
        {4, "1#left", RedenvelopeItem::kSend, {2}},
        {5, "9#left", RedenvelopeItem::kSend, {}},
    };
    // Group ids are not channel numbers. The world channel 1 leads to the first tab, the clan
    // channel 4 to the second and the country channel 3 to the third.
    const std::vector<std::pair<int32_t, std::string>> groups = {
        {1, "World"}, {2, "Clan"}, {3, "Country"}};
};

TEST(RedEnvelopeTextTest, CountsReadFromTheKindAndTypedCountsStayWithinBounds) {
    struct Case {
        std::string buyStr;
        int32_t number;
        std::string shown;
    };
    // Only the part up to a second '#' counts, so "12#left#more" shows "12left". A count that is
    // no number, or that does not fit int32_t as 99999999999 does not, gives 0 and leaves the text
    // whole.
    for (const auto& c : std::vector<Case>{{"3#left", 3, "3left"},
                                           {"12#left#more", 12, "12left"},
                                           {"Festival reward", 0, "Festival reward"},
                                           {"x#left", 0, "x#left"},
                                           {"99999999999#left", 0, "99999999999#left"}}) {
        const auto got = ReadEnvelopeCount(c.buyStr);
        EXPECT_EQ(got.number, c.number) << c.buyStr;
        EXPECT_EQ(got.shown, c.shown) << c.buyStr;
    }
    struct Clamp {
        // Wider than the result, so a typed number beyond the int32_t range could reach the clamp
        // without wrapping first.
        int64_t typed;
        int32_t want;
    };
    for (const auto& c : std::vector<Clamp>{{0, 1}, {1, 1}, {7, 7}, {10, 10}, {25, 10}})
        EXPECT_EQ(ClampEnvelopeCount(c.typed, 1, 10), c.want) << c.typed;
}

TEST_F(RedEnvelopeTest, TheChannelPicksTheTabAndTheKindsShowLargestCountFirst) {
    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto panel = OpenPanel(*view);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->IsShow);
    auto asked = Sent();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_ReqType(), RedenvelopePanel::kList);
    // ExtraData holds the chat channel, while SelectIndex holds the tab's position. For the clan
    // they differ: 4 and 1.
    EXPECT_EQ(panel->ExtraData(), 1);

    FullList(kinds, groups);
    Frames(2);
    // The world channel's tab: kinds of group 1, the one counting 7 first, the uncounted last.
    EXPECT_EQ(ShownKinds(*panel), (std::vector<int32_t>{2, 1, 3}));
    auto item = ItemOf(*panel, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Number, 2);
    auto t = item->RefData();
    EXPECT_EQ(Ext::GetText(*t, RedenvelopeItem::kCount), "2left");
    auto reward = ItemOf(*panel, 3);
    ASSERT_TRUE(reward);
    EXPECT_EQ(Ext::GetText(*reward->RefData(), RedenvelopeItem::kCount), "Festival reward");

    // Only the selected tab shows its chosen back.
    auto chosenTab = [&]() {
        // Returns the index of the single chosen tab. The negative results tell failures apart: -2
        // for a tab without its toggle or active sprite, -3 when none or several tabs look chosen.
        int chosen = -1, shown = 0;
        for (size_t i = 0; i < panel->channelItems.size(); ++i) {
            auto toggle = panel->channelItems[i]->gameObject().GetComponent<widgets::Toggle>();
            if (!toggle || !toggle->activeSprite) return -2;
            // The chosen back is told by its alpha, as the sprite exists on unchosen tabs too. The
            // comma expression records the index and counts it in one step.
            if (toggle->activeSprite->alpha() > 0.5f) chosen = static_cast<int>(i), ++shown;
        }
        return shown == 1 ? chosen : -3;
    };
    EXPECT_EQ(chosenTab(), 0);

    // The clan channel maps to the second tab; its kinds replace the world's.
    auto clan = Button(*view, 4);
    ASSERT_TRUE(clan && clan->toggle);
    // No new list is answered after this switch, so the panel must regroup from the kinds it
    // already holds.
    clan->toggle->Set(true, true);
    Frames(2);
    EXPECT_EQ(panel->ExtraData(), 4);
    EXPECT_EQ(panel->SelectIndex(), 1);
    EXPECT_EQ(ShownKinds(*panel), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(chosenTab(), 1);

    // A changed kind redraws its item and keeps the order by count.
    msg::QX8_RedPacketsResponse changed(RedenvelopePanel::kChangedKinds);
    changed.set_RedPacketsInfoList(std::make_shared<std::vector<PacketKind>>(
        1, Kind({4, "5#left", RedenvelopeItem::kSend, {2}})));
    Answer(changed);
    Frames(2);
    // Kind 4 went from 1 to 5 and so passes kind 1, which counts 2: the order turns from 1, 4 to
    // 4, 1.
    EXPECT_EQ(ShownKinds(*panel), (std::vector<int32_t>{4, 1}));
    ASSERT_TRUE(panel->allRedPachets);
    // The stored list keeps its own order. The changed kind replaces the old one at index 3, and
    // only the shown items are sorted again.
    EXPECT_EQ((*panel->allRedPachets)[3]->get_BuyStr(), "5#left");

    // The panel's own close button closes it.
    const auto touch = widgets::SimulatedInput::Click("#envelopes-close");
    // The click goes through simulated input by the button's name, so something lying over the
    // button fails the test and is named in blockedBy.
    EXPECT_TRUE(touch) << touch.blockedBy;
    Frames(2);
    // IsShow falls at once, while the frame stays visible during its fade. The two states have to
    // be checked apart.
    EXPECT_FALSE(panel->IsShow);
    EXPECT_TRUE(Ext::GetVisiable(*panel->RefData(), RedenvelopePanel::kFrame))
        << "the frame fades out before it hides";
    Frames(10);
    EXPECT_FALSE(Ext::GetVisiable(*panel->RefData(), RedenvelopePanel::kFrame));
    // The panel's open and close fades are there to play.
    for (const auto& entry : MissingContent()) {
        EXPECT_EQ(entry.find("element #1000 of"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("element #1001 of"), std::string::npos) << entry;
    }
}

TEST_F(RedEnvelopeTest, ATabBeyondTheListIsNotSelectedAndChangesBeforeAListKeepNone) {
    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto panel = OpenPanel(*view);
    ASSERT_TRUE(panel);
    msg::QX8_RedPacketsResponse early(RedenvelopePanel::kChangedKinds);
    early.set_RedPacketsInfoList(std::make_shared<std::vector<PacketKind>>(1, Kind(kinds[0])));
    Answer(early);
    // A change that arrives before any list must not be taken for the full list: the panel would
    // then hold one kind and miss the others.
    EXPECT_FALSE(panel->allRedPachets);

    // The country channel maps to the third tab; an answer with two groups has none.
    auto country = Button(*view, 3);
    ASSERT_TRUE(country && country->toggle);
    country->toggle->Set(true, true);
    // The index is 2 even though the answer below makes only tabs 0 and 1. The panel must then
    // show nothing, and not fall back to another tab or read past the end.
    EXPECT_EQ(panel->SelectIndex(), 2);
    FullList(kinds, {{1, "World"}, {2, "Clan"}});
    Frames(2);
    EXPECT_TRUE(ShownKinds(*panel).empty());
}

TEST_F(RedEnvelopeTest, TabsTheTemplateCouldNotMakeAreNeverSelected) {
    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto panel = OpenPanel(*view);
    ASSERT_TRUE(panel);
    // Without the tab template no tab is made for the list's three groups.
    auto tabTemplate =
        panel->RefData()->GetEngineElementSceneObject(RedenvelopePanel::kTabTemplate);
    ASSERT_TRUE(tabTemplate);
    // Destroyed at once, so the template is surely gone when the list arrives and asks for tabs.
    engine::DestroyImmediate(engine::Ref<engine::Object>(tabTemplate.Raw()));
    Frames(1);
    FullList(kinds, groups);
    Frames(2);
    EXPECT_TRUE(panel->channelItems.empty());
    EXPECT_TRUE(ShownKinds(*panel).empty());
    // The country channel's tab (the third) is not there either.
    auto country = Button(*view, 3);
    ASSERT_TRUE(country && country->toggle);
    country->toggle->Set(true, true);
    Frames(2);
    // Index 2 fits the three groups of the answer but not the empty tab list. The bound that
    // matters is the number of tabs made, not the number of groups.
    EXPECT_EQ(panel->SelectIndex(), 2);
    EXPECT_TRUE(ShownKinds(*panel).empty());
}

TEST_F(RedEnvelopeTest, EachStateOfAKindOpensItsOwnScreen) {
    auto view = OpenChat();
    ASSERT_TRUE(view);
    auto panel = OpenPanel(*view);
    ASSERT_TRUE(panel);
    FullList(kinds, groups);
    Frames(2);
    // Discards the panel's own list request, so the check at the end sees only the envelope that
    // was sent.
    Sent();

    // Obtained elsewhere: the where-to-get guide, no envelope screen.
    auto find = ItemOf(*panel, 3);
    ASSERT_TRUE(find);
    find->OnFunction();
    EXPECT_TRUE(Opened<FindView>(FindView::FindSceneId));
    EXPECT_FALSE(Stack().Contain(60012));
    EXPECT_FALSE(Stack().Contain(60015));
    // The guide is closed before the next case, which opens another screen from the same panel.
    Stack().Get<FindView>(FindView::FindSceneId)->OnBack();
    Frames(5);

    // To buy: both offers when each has its four fields, only the first otherwise.
    auto buyKind = ItemOf(*panel, 2);
    ASSERT_TRUE(buyKind);
    // The offers are written straight into the kind the item holds. The second one lacks its
    // NumStr2, so it stays hidden and price2 keeps -1.
    buyKind->Response->set_Price1("6 yuan");
    buyKind->Response->set_NumStr1("x1");
    buyKind->Response->set_PriceNum1(6);
    buyKind->Response->set_GoodsId1(8001);
    buyKind->Response->set_Price2("30 yuan");
    buyKind->Response->set_PriceNum2(30);
    buyKind->Response->set_GoodsId2(8002);
    buyKind->OnFunction();
    auto buy = Opened<BuyRedenvelopeView>(60012);
    ASSERT_TRUE(buy);
    auto bt = buy->RefData();
    EXPECT_TRUE(Ext::GetVisiable(*bt, BuyRedenvelopeView::kOffer1));
    EXPECT_EQ(Ext::GetText(*bt, BuyRedenvelopeView::kPrice1), "6 yuan");
    EXPECT_FALSE(Ext::GetVisiable(*bt, BuyRedenvelopeView::kOffer2));
    EXPECT_EQ(buy->price1, 6);
    EXPECT_EQ(buy->goodId1, 8001);
    EXPECT_EQ(buy->price2, -1);
    // Its own close button closes it.
    const auto close = widgets::SimulatedInput::Click("#envelope-buy-close");
    EXPECT_TRUE(close) << close.blockedBy;
    Frames(5);
    EXPECT_FALSE(Stack().Contain(60012));

    // To send: the count within its bounds, the template's wish for an empty one, the channel
    // selected when it goes.
    auto sendKind = ItemOf(*panel, 1);
    ASSERT_TRUE(sendKind);
    sendKind->OnFunction();
    auto emit = Opened<EmitRedenvelopeView>(60015);
    ASSERT_TRUE(emit);
    auto et = emit->RefData();
    EXPECT_EQ(Ext::GetInputValue(*et, EmitRedenvelopeView::kCount), "3");
    struct Typed {
        std::string text;
        int32_t count;
    };
    // The cases share one screen and build on each other. "0" and "25" are pulled to the bounds 1
    // and 10, "4" is taken as it is, and "abc" and the empty text leave that 4 standing, so the
    // order matters.
    for (const auto& c : std::vector<Typed>{{"0", 1}, {"25", 10}, {"4", 4}, {"abc", 4}, {"", 4}}) {
        Ext::SetInputValue(*et, EmitRedenvelopeView::kCount, c.text);
        emit->OnEditorNum();
        EXPECT_EQ(emit->modificationNum, c.count) << c.text;
        EXPECT_EQ(Ext::GetInputValue(*et, EmitRedenvelopeView::kCount), std::to_string(c.count))
            << c.text;
    }
    Ext::SetInputValue(*et, EmitRedenvelopeView::kCount, "1");
    emit->OnEditorNum();
    // Function 1 lowers the count and function 2 raises it. Starting from the lower bound, the
    // first leaves 1 and the second gives 2, the count sent below.
    emit->OnFunction(1);
    EXPECT_EQ(emit->modificationNum, 1);
    emit->OnFunction(2);
    EXPECT_EQ(emit->modificationNum, 2);
    const std::string wish = emit->defaltTip;
    EXPECT_FALSE(wish.empty());
    Ext::SetInputValue(*et, EmitRedenvelopeView::kWish, "");
    emit->OnEditorText();
    EXPECT_EQ(Ext::GetInputValue(*et, EmitRedenvelopeView::kWish), wish);
    // The player reads the count and the wish in their fields.
    for (const auto& [field, shown] : std::vector<std::pair<int32_t, std::string>>{
             {EmitRedenvelopeView::kCount, "2"}, {EmitRedenvelopeView::kWish, wish}}) {
        // The input's value and its label are separate, so the label is checked as well: it is
        // what gets drawn.
        auto input = et->GetEngineElement<widgets::Input>(field, false);
        ASSERT_TRUE(input && input->label) << field;
        EXPECT_EQ(input->label->text(), shown) << field;
    }
    auto clan = Button(*view, 4);
    ASSERT_TRUE(clan && clan->toggle);
    // The channel changes while the sending screen is already open. The request must carry 4, the
    // channel at the time of sending, and not the 1 in force when the screen opened.
    clan->toggle->Set(true, true);
    emit->OnFunction(3);
    Frames(5);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), RedenvelopePanel::kSendEnvelope);
    EXPECT_EQ(sent[0]->get_Id(), 1);
    EXPECT_EQ(sent[0]->get_Num(), 2);
    EXPECT_EQ(sent[0]->get_Desc(), wish);
    EXPECT_EQ(sent[0]->get_ChatType(), 4);
    EXPECT_FALSE(Stack().Contain(60015));
}

TEST_F(RedEnvelopeTest, AnOpeningShowsTheAwardOrTheReceiversAndClosingSelectsItsChannel) {
    auto view = OpenChat();
    ASSERT_TRUE(view);
    // Function 8 asks the server to open an envelope. No screen follows until the answer arrives,
    // and its state picks which one.
    view->OnFunction(8);
    auto asked = Sent();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_ReqType(), RedenvelopePanel::kOpenEnvelope);

    auto result = std::make_shared<msg::RedPacketsReceive>();
    result->set_State(0);
    // The brackets look like markup but are a player's text. The screens must show them as typed:
    // StripMarkup gives the same text back only if they were escaped, as live markup would be
    // removed.
    result->set_Title("[FF0000]Scout[-]'s red envelope");
    result->set_Desc("Good luck!");
    result->set_Award(Gold(40));
    result->set_Name("[b]Scout[/b]");
    result->set_ChatType(4);
    auto rows = std::make_shared<std::vector<std::shared_ptr<msg::ReceivePlayer>>>();
    // The mark is 1 on the player's own row. The second amount is large enough that the ranking
    // shortens it.
    for (const auto& [name, num, mark] : std::vector<std::tuple<std::string, int32_t, int8_t>>{
             {"Captain", 40, 1}, {"[00FF00]Rider[-]", 123456, 0}}) {
        auto row = std::make_shared<msg::ReceivePlayer>();
        row->set_UserName(name);
        row->set_State(mark);
        row->set_Award(Gold(num));
        rows->push_back(row);
    }
    result->set_ReceivePlayerList(rows);
    msg::QX8_RedPacketsResponse answer(RedenvelopePanel::kOpenResult);
    answer.set_RedPacketsReceive(result);
    Answer(answer);

    auto opened = Opened<OpenRedenvelopeView>(60013);
    ASSERT_TRUE(opened);
    for (const auto& entry : MissingContent())
        EXPECT_EQ(entry.find("element #1000 of"), std::string::npos) << "opening: " << entry;
    auto ot = opened->RefData();
    EXPECT_EQ(Ext::GetText(*ot, OpenRedenvelopeView::kAward), "40 gold");
    EXPECT_EQ(widgets::StripMarkup(Ext::GetText(*ot, OpenRedenvelopeView::kTitle)),
              "[FF0000]Scout[-]'s red envelope");
    // Still channel 1 while the award is on show. Only closing it moves the chat to channel 4, the
    // one the envelope was sent in.
    EXPECT_EQ(view->GetCurrentChannel(), 1);
    opened->OnClose();
    Frames(5);
    EXPECT_FALSE(Stack().Contain(60013));
    EXPECT_EQ(view->GetCurrentChannel(), 4);

    // Nothing left to open: the receivers, the player's own share marked.
    result->set_State(1);
    // The answer shares the result object, so the state set above goes out with it: 0 opened the
    // award screen, and 1 opens the list of receivers.
    Answer(answer);
    auto ranking = Opened<RedenvelopeRankingView>(60014);
    ASSERT_TRUE(ranking);
    ASSERT_EQ(ranking->items.size(), 2u);
    Texts names, amounts;
    std::vector<bool> marks;
    for (const auto& row : ranking->items) {
        names.push_back(widgets::StripMarkup(Ext::GetText(*row, RedenvelopeRankingView::kRowName)));
        amounts.push_back(Ext::GetText(*row, RedenvelopeRankingView::kRowAmount));
        marks.push_back(Ext::GetVisiable(*row, RedenvelopeRankingView::kRowMarker));
    }
    EXPECT_EQ(names, (Texts{"Captain", "[00FF00]Rider[-]"}));
    EXPECT_EQ(amounts[0], "40");
    // Checks only that the amount is shortened, without fixing the form it takes.
    EXPECT_NE(amounts[1], "123456");
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
    EXPECT_EQ(
        widgets::StripMarkup(Ext::GetText(*ranking->RefData(), RedenvelopeRankingView::kName)),
        "[b]Scout[/b]");
}

}  // namespace
}  // namespace qx::features::social::test
