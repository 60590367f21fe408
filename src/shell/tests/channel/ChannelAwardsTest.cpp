// The channel award screens from their content templates: the cloud-game claim, the micro-client
// sign-in calendar signing its open day by itself, the download award, and the award icon.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/DownloadRequest.h"
#include "protocol/MonthQianDaoRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "shell/mainui/ChannelAwards.h"
#include "shell/mainui/SystemSettings.h"
#include "shell/tests/channel/ChannelFixture.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::shell::channeltest {
namespace {

using widgets::SimulatedInput;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

// Carries no item or weapon detail, so a cell built from it has just the resource text to show;
// tests that need a detail attach it themselves.
Resource Award(const std::string& name, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Resource(name);
    r->set_Num(num);
    return r;
}

// Looks the object up by element id among what is on screen. A missing object or label gives
// "(none)", so a comparison fails with a readable value instead of dereferencing null.
std::string Text(int32_t id) {
    auto go = SimulatedInput::Find("#" + std::to_string(id));
    auto label = go ? go->GetComponent<widgets::Label>() : nullptr;
    return label ? label->text() : "(none)";
}

class ChannelAwardsTest : public ChannelFixture {};

// ---- cloud game

TEST_F(ChannelAwardsTest, TheCloudGameClaimsTheLastQuestShown) {
    auto screen = OpenScreen<CloudGameView>(CloudGameView::SceneId);
    ASSERT_TRUE(screen);
    // Empties the request queue, so that whatever opening the screen sent is not counted with the
    // click's request below.
    Sent();
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    auto sent = SentOf<msg::ActivityQuestRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_QuestID(), 0) << "no quest shown yet";

    // Quest 9 of type 2: both numbers must come back in the claim further down, which shows that
    // the screen kept them from this answer.
    auto quest = std::make_shared<msg::ActivityQuestMsgResponse>(9, std::string("Cloud play"));
    quest->set_QuestType(2);
    // The cell names an award by its item detail; the resource text must not overwrite that.
    auto gold = Award("500 Gold", 500);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_GoodsName("Gold ingot");
    gold->set_ItemDetail(detail);
    quest->set_ResourceList(
        std::make_shared<std::vector<Resource>>(std::vector<Resource>{gold, Award("Food", 20)}));
    auto record = std::make_shared<msg::ActivityQuestResponse>();
    // In this test type 0 brings the quests to show, while type 1 below reports a finished claim.
    record->set_RespType(0);
    record->set_ActivityQuestMsgList(
        std::make_shared<std::vector<std::shared_ptr<msg::ActivityQuestMsgResponse>>>(1, quest));
    screen->SetTBase(record);
    Frames(4);
    auto awards = screen->RefData()->GetEngineElementTransform(CloudGameView::kAwards);
    ASSERT_EQ(awards->childCount(), 2);
    auto name = [&](int i) {
        auto label = awards->GetChild(i)
                         ->gameObject()
                         .GetComponent<ItemData6>()
                         ->RefData()
                         ->GetEngineElement<widgets::Label>(1, false);
        return label ? label->text() : "(none)";
    };
    // The first award has the text "500 Gold" and the detail name "Gold ingot", and the detail
    // wins. The second has no detail, so its text "Food" is the name.
    EXPECT_EQ(name(0), "Gold ingot");
    EXPECT_EQ(name(1), "Food");
    Frames(20);
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    sent = SentOf<msg::ActivityQuestRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_QuestID(), 9);
    EXPECT_EQ(sent[0]->get_QuestType(), 2);

    auto claimed = std::make_shared<msg::ActivityQuestResponse>();
    claimed->set_RespType(1);
    screen->SetTBase(claimed);
    Frames(4);
    // The reference turns false once the screen it points to is destroyed, so no separate look at
    // the stack is needed.
    EXPECT_FALSE(screen) << "a claimed answer closes the screen";
}

// ---- micro-client sign-in

std::shared_ptr<msg::MonthQianDaoResponse> Month(
    int8_t respType, const std::vector<std::pair<int32_t, int8_t>>& days) {
    // Each day's award is named twice, "Day 3" as resource text and "Seal 3" in its item detail,
    // so a test can tell which of the two a cell shows. The pairs are day and state; the callers
    // use 1 for the open day and 2 for a signed one.
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::MonthQianDao>>>();
    for (auto [day, state] : days) {
        auto award = Award("Day " + std::to_string(day), day);
        auto detail = std::make_shared<msg::QX8_ItemDetailResponse>(
            day, 900 + day, "Seal " + std::to_string(day), 1, 1, 10, 5, 1, "seal");
        award->set_ItemDetail(detail);
        list->push_back(std::make_shared<msg::MonthQianDao>(day, award, 0, state));
    }
    auto r = std::make_shared<msg::MonthQianDaoResponse>();
    r->set_RespType(respType);
    r->set_MonthQianDaoList(list);
    return r;
}

// The screen sends the signing request on its own, a short delay after the calendar arrives. The
// second case has no open day and must send nothing, which shows that the state triggers the
// request and not the answer itself.
TEST_F(ChannelAwardsTest, TheCalendarSignsItsOpenDayOnceAfterItIsDrawn) {
    struct Case {
        const char* why;
        int32_t open;  // the day in state 1, 0 for none
        std::vector<int32_t> sent;
    };
    for (const auto& c : std::vector<Case>{{"day 12 open", 12, {12}}, {"nothing open", 0, {}}}) {
        SCOPED_TRACE(c.why);
        auto screen = OpenScreen<MicroTerminalAttendedView>(MicroTerminalAttendedView::SceneId);
        ASSERT_TRUE(screen);
        std::vector<std::pair<int32_t, int8_t>> days;
        // With day 12 open, days 1 to 11 are signed (2), day 12 is open (1) and days 13 to 30 are
        // 0. With nothing open, day 12 becomes 0 as well. Both cases hold 11 signed days, hence
        // the one expected count text.
        for (int32_t d = 1; d <= 30; ++d) days.emplace_back(d, d == c.open ? 1 : (d < 12 ? 2 : 0));
        Sent();
        Receive(288, *Month(2, days));
        EXPECT_EQ(screen->_monthQianDaoItems.size(), 30u);
        // Receive has already run six frames, enough to build the rows but still within the delay.
        // Sent also empties the queue, so what is collected after the next step was sent during
        // that step.
        EXPECT_TRUE(Sent().empty()) << "not before 0.75 s";
        ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
        std::vector<int32_t> signedDays;
        for (auto& r : SentOf<msg::MonthQianDaoRequest>()) {
            // Type 3 is the signing request, and it names the day it signs.
            EXPECT_EQ(r->get_ReqType(), 3);
            signedDays.push_back(r->get_Day());
        }
        EXPECT_EQ(signedDays, c.sent);
        EXPECT_EQ(Text(MicroTerminalAttendedView::kSignedText), "Signed in 11 days");
        // The heading follows the machine's local clock, not the answer, so the expected text is
        // built from the same clock. tm_year counts from 1900 and tm_mon from 0: a tm_year of 130
        // with a tm_mon of 2 gives "2030-03 sign-in".
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char month[32];
        std::snprintf(month, sizeof month, "%d-%02d sign-in", local.tm_year + 1900,
                      local.tm_mon + 1);
        EXPECT_EQ(Text(MicroTerminalAttendedView::kMonthText), month);
        // Both cases use the same scene id, so the screen is removed and given frames to go before
        // the next one opens.
        Stack().ClearAll();
        Frames(4);
    }
}

// A full calendar (type 2) is followed by a change (type 3) that lists just some days. Rows are
// updated in place by their day, while the count text is taken from the newest answer alone.
TEST_F(ChannelAwardsTest, AChangedDayRedrawsItsRowAndTheCountIsTheLastAnswers) {
    auto screen = OpenScreen<MicroTerminalAttendedView>(MicroTerminalAttendedView::SceneId);
    ASSERT_TRUE(screen);
    Receive(288, *Month(2, {{1, 2}, {2, 2}, {3, 1}, {4, 0}}));
    ASSERT_EQ(screen->_monthQianDaoItems.size(), 4u);
    auto marker = [&](size_t i) {
        // Rows are indexed from 0 in the order the answer listed them, so index 2 is day 3.
        return QXRefDataExtension::GetVisiable(*screen->_monthQianDaoItems[i]->RefData(),
                                               MicroTerminalAttendedItem::kSigned);
    };
    EXPECT_TRUE(marker(0));
    EXPECT_FALSE(marker(2));
    auto cell = screen->_monthQianDaoItems[0]->RefData()->GetEngineElement<ItemData6>(
        MicroTerminalAttendedItem::kAward, false);
    ASSERT_TRUE(cell);
    // Label 1 inside the award cell must show the detail name "Seal 1", not the resource text "Day
    // 1".
    EXPECT_EQ(cell->RefData()->GetEngineElement<widgets::Label>(1, false)->text(), "Seal 1")
        << "the cell's own name stays";
    // Day 3 goes from open to signed. Day 31 has no row among the four and must not add one.
    Receive(288, *Month(3, {{3, 2}, {31, 2}}));
    EXPECT_TRUE(marker(2)) << "day 3 is signed now";
    EXPECT_EQ(screen->_monthQianDaoItems[2]->Resp->get_State(), 2);
    EXPECT_EQ(screen->_monthQianDaoItems.size(), 4u) << "a day without a row is ignored";
    // The change holds two signed entries, days 3 and 31, so the text says 2 although rows 1, 2
    // and 3 are all marked as signed.
    EXPECT_EQ(Text(MicroTerminalAttendedView::kSignedText), "Signed in 2 days");
}

// ---- micro-client download

TEST_F(ChannelAwardsTest, TheDownloadButtonClaimsOrLeadsToThePage) {
    // The answer's command decides what the button does. Without one, it reads "Claim" and sends
    // one request of type 1; with one, it sends nothing and runs the command, which opens another
    // screen.
    struct Case {
        const char* why;
        std::string cmd;
        const char* label;
        size_t claims;
        bool opensPage;
    };
    const std::vector<Case> cases = {
        {"no page: claim", "", "Claim", 1, false},
        {"a page", R"({"Items":[{"sid":97126}]})", "Get the client", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto screen = OpenScreen<MicroTerminalDownLoadView>(MicroTerminalDownLoadView::SceneId);
        ASSERT_TRUE(screen);
        auto record = std::make_shared<msg::DownloadResponse>();
        record->set_Qx8_cmd(c.cmd);
        record->set_ListResponse(std::make_shared<std::vector<Resource>>(1, Award("Gem", 5)));
        screen->SetTBase(record);
        Frames(4);
        auto button =
            screen->RefData()->GetEngineElementSceneObject(MicroTerminalDownLoadView::kButton);
        EXPECT_EQ(button->GetComponentInChildren<widgets::Label>()->text(), c.label);
        // Drops requests made while opening, so the claim count covers the click alone.
        Sent();
        ASSERT_TRUE(SimulatedInput::Click("#2"));
        auto claims = SentOf<msg::DownloadRequest>();
        EXPECT_EQ(claims.size(), c.claims);
        if (!claims.empty()) {
            EXPECT_EQ(claims[0]->get_ReqType(), 1);
        }
        // StepUntil returns whether the screen appeared before the limit. The claim case therefore
        // steps through the whole limit and has to end with false, which also proves that no page
        // opens late.
        EXPECT_EQ(::qx::testing::StepUntil(
                      [] { return Stack().TopSceneId() == NewPlayerInfoView::SceneId; }, 30,
                      scenetest::kFrame),
                  c.opensPage);
        Stack().ClearAll();
        Frames(4);
    }
}

// ---- award icon

TEST_F(ChannelAwardsTest, TheAwardIconColoursItsNameByTheTrait) {
    // The trait is read from whichever detail the award carries, and without a detail the label
    // keeps its colour. A value of -1 leaves that detail out of the award altogether, which
    // differs from a detail with trait 0.
    struct Case {
        const char* why;
        int8_t itemTrait;    // -1: no item detail
        int8_t weaponTrait;  // -1: no weapon detail
        int32_t colourKey;   // -1: the label's own colour
    };
    const std::vector<Case> cases = {
        {"item detail", 3, -1, 3},
        {"weapon detail only", -1, 5, 5},
        {"neither", -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The icon is built by hand instead of from a template, so its two label fields must be
        // set before SetResponse writes to them.
        auto go = engine::GameObject::Create("Icon");
        auto icon = go->AddComponent<WonderfulIconrep>();
        auto nameGo = engine::GameObject::Create("Name");
        nameGo->transform().SetParent(&go->transform(), false);
        icon->name = nameGo->AddComponent<widgets::Label>();
        auto numGo = engine::GameObject::Create("Num");
        numGo->transform().SetParent(&go->transform(), false);
        icon->num = numGo->AddComponent<widgets::Label>();
        // Read before SetResponse, which may recolour the label; the case without details compares
        // against this value.
        const auto own = icon->name->color();
        auto award = Award("Blade[-]", 3);
        if (c.itemTrait >= 0) {
            auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
            detail->set_Trait(c.itemTrait);
            award->set_ItemDetail(detail);
        }
        if (c.weaponTrait >= 0) {
            auto detail = std::make_shared<msg::WeaponDetailResponse>();
            detail->set_Trait(c.weaponTrait);
            award->set_WeaponDetail(detail);
        }
        icon->SetResponse(award);
        // The opening bracket is doubled so that the label prints "[-]" as text instead of taking
        // it as colour markup.
        EXPECT_EQ(icon->name->text(), "Blade[[-]");
        EXPECT_EQ(icon->num->text(), "3");
        const auto expected =
            c.colourKey < 0 ? own
                            : ColorDict::GetColor(WonderfulIconrep::kTraitColours, c.colourKey, 1);
        EXPECT_EQ(icon->name->color(), expected);
        int presses = 0;
        // The handler holds a reference to this iteration's counter, so the icon must not be
        // pressed after the iteration ends; it is destroyed below.
        icon->callBack = Callback<void(WonderfulIconrep*)>(
            go.Token(), [&presses](WonderfulIconrep*) { ++presses; });
        icon->OnPress();
        EXPECT_EQ(presses, 1);
        // These objects were never opened through the screen stack, so clearing the stack would
        // not remove them.
        engine::Destroy(go.Get());
        Frames(1);
    }
}

}  // namespace
}  // namespace qx::shell::channeltest
