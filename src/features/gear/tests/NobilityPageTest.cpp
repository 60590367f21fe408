// The nobility page over the dev world: the rank beside the next one, promotion for its cost (the
// bar straight to the share within a rank, full and then the new share when the rank changes),
// the salary button's three states, the names pop-up; answers the page must leave alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "features/gear/nobility/NobilityView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "framework/QXLoader.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "protocol/QX8_NobilityRequest.h"
#include "protocol/QX8_NobilityResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Label.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;
using World = devserver::GearWorld;

// Works like a conversation: Open and Press let the dev world answer, Asked notes what was sent as
// "kind:id", and Shown, Salary and BarOver read the page afterwards. Answers that the world would
// not give are built by hand and delivered with Answer.
class NobilityPageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1507, kPage = 6803001;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        for (int32_t id : {kPage, NobilityAllTip::Template})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    engine::Ref<NobilityView1> Open() {
        auto page = OpenPage<NobilityView1>(kTab, kPage);
        // The page asks for the ranks as it opens. Serving that here gives tests a drawn page and
        // "0:0" as the first entry; a test that needs the page still waiting calls OpenPage
        // itself.
        if (page) Asked(Serve(World::kNobilityRequest));
        return page;
    }
    void Asked(const std::vector<RequestWrapperPtr>& sent) {
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_NobilityRequest>(rw->request))
                asked.push_back(std::to_string(r->get_ReqType()) + ":" +
                                std::to_string(r->get_Id()));
    }
    void Press(NobilityView1& page, int32_t code) {
        page.OnFunction(code);
        Asked(Serve(World::kNobilityRequest));
    }
    // Name, level, next name, bonus, experience, suppression, salary cells now and next.
    static Lines Shown(NobilityView1& page) {
        auto& t = *page.RefData();
        // Counts active cells only, since unused ones may stay in the list switched off.
        auto shownCells = [](const std::vector<engine::Ref<ItemData6>>& cells) {
            return std::to_string(std::count_if(cells.begin(), cells.end(), [](const auto& c) {
                return c && c->gameObject().activeSelf();
            }));
        };
        // The order matters to callers: tests compare the whole list, and entry 4 alone is the
        // experience.
        return {Ext::GetText(t, NobilityView1::kCurrent + 1),
                Ext::GetText(t, NobilityView1::kCurrent + 2),
                Ext::GetText(t, NobilityView1::kNext + 1),
                Ext::GetText(t, NobilityView1::kBonus),
                Ext::GetText(t, NobilityView1::kExp),
                Ext::GetText(t, NobilityView1::kSuppress),
                shownCells(page.currentSalarys),
                shownCells(page.nextSalarys)};
    }
    // The salary button's state and whether its red dot shows.
    static std::pair<QXUITriggerState, bool> Salary(NobilityView1& page) {
        auto button =
            page.RefData()->ProbeEngineElement<QXUIEventTrigger>(NobilityView1::kSalaryButton);
        // A missing button reads as Null without a dot, which equals none of the expected states,
        // so the comparison fails instead of the test crashing.
        if (!button) return {QXUITriggerState::Null, false};
        // The dot is looked up in the button's own table, not in the page's.
        auto own = button->GetComponent<QXRefData>();
        return {button->State(), own && Ext::GetVisiable(*own, NobilityView1::kSalaryDot)};
    }
    // The bar's highest and last value over `frames` frames.
    static std::pair<float, float> BarOver(NobilityView1& page, int frames) {
        // The highest value is needed besides the last, because a bar that runs full and then
        // falls back ends on the same value as one that went straight there.
        float top = 0.f, last = 0.f;
        for (int i = 0; i < frames; ++i) {
            Frames();
            last = Ext::GetSliderValue(*page.RefData(), NobilityView1::kBar);
            top = std::max(top, last);
        }
        return {top, last};
    }
    std::vector<std::string> asked;
};

TEST_F(NobilityPageTest, PromotesForItsCostAndTheBarRunsFullOnlyWhenTheRankChanges) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (Lines{"0:0"}));
    EXPECT_EQ(Shown(*page), (Lines{"Knight", "+1", "Baron", "Attack: 10   Defence: 5   ", "0/2",
                                   "Suppresses ranks below Knight", "1", "1"}));
    EXPECT_EQ(page->nobilityId, 1);
    // The page opens at 0/2, so any rise in these frames would be the rank-change movement played
    // by mistake.
    EXPECT_FLOAT_EQ(BarOver(*page, 30).first, 0.f) << "the first drawing: no full bar";

    Press(*page, 100);
    EXPECT_EQ(asked.back(), "1:0");
    EXPECT_EQ(Money(), World::kStartMoney - World::kRankCost);
    // One of two points is bought and the rank stays, so the bar goes to 1/2 = 0.5 and must not
    // pass it.
    EXPECT_EQ(Shown(*page)[4], "1/2");
    auto [top, last] = BarOver(*page, 30);
    EXPECT_FLOAT_EQ(top, 0.5f) << "the same rank: straight to the share";
    EXPECT_FLOAT_EQ(last, 0.5f);

    // The second point fills the rank: Knight becomes Baron and the count starts again at 0/2.
    Press(*page, 100);
    EXPECT_EQ(Shown(*page), (Lines{"Baron", "+2", "Count", "Attack: 20   Defence: 10   ", "0/2",
                                   "Suppresses ranks below Baron", "1", "1"}));
    EXPECT_EQ(page->nobilityId, 2);
    std::tie(top, last) = BarOver(*page, 40);
    // Straight from 0.5 to the new share it would never rise; it runs towards full first.
    EXPECT_GT(top, 0.75f) << "a new rank: the bar full first";
    EXPECT_FLOAT_EQ(last, 0.f) << "then the new rank's share";
    EXPECT_TRUE(warnings.empty());
}

// The rank pictures wait hidden for a rank naming them: no empty slot while the page waits for
// its answer, and no next rank beside the last one.
TEST_F(NobilityPageTest, RankPicturesShowOnlyOnceARankNamesThem) {
    // A visible slot reads as its picture's name and a hidden one as "hidden", so a slot that
    // shows without a picture differs from both expected results.
    auto pictures = [](NobilityView1& page) {
        Lines out;
        auto& t = *page.RefData();
        for (int32_t id : {NobilityView1::kCurrent, NobilityView1::kNext})
            out.push_back(Ext::GetVisiable(t, id) ? Ext::GetSpriteName(t, id) : "hidden");
        return out;
    };
    // OpenPage rather than Open, which would serve the request at once; here the page's first
    // request stays unanswered until the end of the test.
    auto page = OpenPage<NobilityView1>(kTab, kPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(pictures(*page), (Lines{"hidden", "hidden"})) << "before the answer";

    // The last rank alone: no next rank to show.
    auto last = std::make_shared<msg::QX8_NobilityResponse>();
    last->set_Id(3);
    last->set_Name("Count");
    last->set_Icon(67003);
    last->set_Max_exp(2);
    msg::QX8_NobilityAllResponse answer;
    answer.set_RespType(NobilityView1::kInfo);
    // A list of one entry: the current rank with none after it, which is what must keep the next
    // slot hidden.
    answer.set_NobilityList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_NobilityResponse>>>(1, last));
    Answer(answer, World::kNobilityResponse);
    EXPECT_EQ(pictures(*page), (Lines{"67003", "hidden"}));

    // The request from the opening is answered only now. The next picture has to come back, so
    // hiding it for the last rank is not final.
    Asked(Serve(World::kNobilityRequest));
    EXPECT_EQ(pictures(*page), (Lines{"67001", "67002"}));
}

TEST_F(NobilityPageTest, ShortMoneySendsNothingAndTheSalaryButtonFollowsItsState) {
    role = "poor";
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(Salary(*page), std::pair(QXUITriggerState::Normal, true)) << "claimable";
    // One short of the price, the highest amount that must still be refused. Only the client's
    // figure changes; the world keeps its own.
    SetMoney(World::kRankCost - 1);
    Press(*page, 100);
    EXPECT_EQ(asked, (Lines{"0:0"})) << "the cost check failed: nothing sent";

    Press(*page, 101);
    EXPECT_EQ(asked.back(), "2:0");
    EXPECT_EQ(Salary(*page), std::pair(QXUITriggerState::ShowButDisable, false)) << "claimed";
    // The sum builds on the starting money and not on the lowered figure set above, which shows
    // that the world's figure replaced the client's.
    EXPECT_EQ(Money(), World::kStartMoney + World::kSalary) << "the world's money, pushed";
    // Press calls the page directly, so the disabled button does not hold it back; the second
    // claim reaches the world, which answers with a warning.
    Press(*page, 101);
    EXPECT_EQ(warnings.size(), 1u) << "paid once";

    msg::QX8_NobilityAllResponse other;
    other.set_RespType(2);
    // State 2 is the third look: the button is back to normal, but without the dot that marked the
    // claimable salary.
    other.set_AwardState(2);
    Answer(other, World::kNobilityResponse);
    EXPECT_EQ(Salary(*page), std::pair(QXUITriggerState::Normal, false));
}

TEST_F(NobilityPageTest, AnswersTheRulesLeaveAlone) {
    auto page = Open();
    ASSERT_TRUE(page);
    const Lines before = Shown(*page);
    // Builds a rank unlike those of the world, with experience 1 of a maximum of 0. Without
    // `bonus` the attribute map stays unset instead of being empty.
    auto rank = [](int32_t id, bool bonus) {
        auto r = std::make_shared<msg::QX8_NobilityResponse>();
        r->set_Id(id);
        r->set_Name("Duke");
        r->set_Level(4);
        r->set_Exp(1);
        r->set_Max_exp(0);
        if (bonus)
            r->set_AttributeMap(
                std::make_shared<OrderedMap<int8_t, int32_t>>(OrderedMap<int8_t, int32_t>{{1, 7}}));
        return r;
    };
    struct Case {
        const char* name;
        int8_t kind;
        std::vector<std::shared_ptr<msg::QX8_NobilityResponse>> ranks;
        Lines shown;  // empty: as before
    };
    // The order counts: the first two cases must leave the page as it was, while the last one
    // changes it, so nothing expecting the old content may follow it. The last case also leaves
    // the bar state that is checked after the loop.
    const std::vector<Case> cases = {
        {"badge list on the sub-page", 3, {rank(9, true)}, {}},
        {"unknown kind", 9, {rank(9, true)}, {}},
        // No next entry: the next column keeps its content; no map empties the bonus line.
        {"one rank without bonuses",
         1,
         {rank(9, false)},
         {"Duke", "+4", "Baron", "", "1/0", "", "1", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        msg::QX8_NobilityAllResponse answer;
        answer.set_RespType(c.kind);
        answer.set_NobilityList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_NobilityResponse>>>(c.ranks));
        Answer(answer, World::kNobilityResponse);
        EXPECT_EQ(Shown(*page), c.shown.empty() ? before : c.shown);
    }
    // A maximum of 0 is a full bar, never a division by zero.
    EXPECT_FLOAT_EQ(BarOver(*page, 40).second, 1.f);
}

TEST_F(NobilityPageTest, TheNamesButtonOpensTheTipWithEveryRank) {
    auto page = Open();
    ASSERT_TRUE(page);
    Press(*page, 103);
    EXPECT_EQ(asked.back(), "6:0");
    // The pop-up may still wait in the dialog queue or may already be the one popping up, so its
    // arguments are looked for in both places.
    std::vector<std::any> extra;
    for (const auto& item : DialogMgr::Instance().Items())
        if (item && item->componentId == DialogMgr::SubViewComponentId) extra = item->extra;
    if (const auto& p = DialogMgr::Instance().PopingItem();
        extra.empty() && p && p->componentId == DialogMgr::SubViewComponentId)
        extra = p->extra;
    // The first argument names the template to show and the second is the list of names, which is
    // handed to a real tip further down.
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(std::any_cast<int32_t>(extra[0]), NobilityAllTip::Template);

    // The tip binds a label per name; anything but a list of names leaves it empty.
    engine::Ref<NobilityAllTip> tip;
    // The tip is loaded directly, without the dialog. The callback writes to the local `tip` by
    // reference, so the load has to finish within the frames below, while the test is still
    // running.
    QXLoader::Load<engine::GameObject>(
        NobilityAllTip::Template, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [&](const engine::Ref<engine::GameObject>& go, bool error) {
                if (!error && go) tip = go->GetComponent<NobilityAllTip>();
            }));
    Frames(4);
    ASSERT_TRUE(tip);
    // Reads active labels only, so one left over from a longer list counts as an error only if it
    // is still showing.
    auto names = [&] {
        Lines out;
        for (const auto& l : tip->labels)
            if (l && l->activeSelf())
                if (auto label = l->GetComponent<widgets::Label>()) out.push_back(label->text());
        return out;
    };
    // A number in place of the list, then no argument at all. Both come before any real names, so
    // the empty result cannot be the remains of an earlier list.
    tip->Init({std::any(7)});
    tip->Init({});
    EXPECT_TRUE(names().empty());
    // The very argument the page passed to the dialog, which ties what the page sends to what the
    // tip can read.
    tip->Init({extra[1]});
    EXPECT_EQ(names(), (Lines{"Knight", "Baron", "Count"}));
    // One name after three: the first label takes the new text and the other two must go.
    tip->Init({std::any(std::vector<std::string>{"Squire"})});
    EXPECT_EQ(names(), (Lines{"Squire"}));
}

}  // namespace
}  // namespace qx::features::gear::test
