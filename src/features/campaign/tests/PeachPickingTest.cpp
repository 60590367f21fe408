/*
 * Feeds PickPeachResponse records to WucaoView and checks the points, the squad cells, the counts,
 * the formation panel and the walk to a newly taken point. Answer builds a record, Route delivers
 * it under kPeachAnswer, and the results are read from the view's element table and its fields.
 * Requests come back through PeachRequests, while FakeOpener keeps the setups meant for the
 * formation panel. The component types and the opener have to be registered before the view opens,
 * which the fixture's SetUp sees to.
 */
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "features/campaign/challenges/PeachPicking.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/PickPeachRequest.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
constexpr int16_t kPeachAnswer = 496;

// Stores the setup instead of showing a panel, so a test can read its fields and call onSend
// itself, as if the player had confirmed.
class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// A holder of 0 leaves the garrison icon unset, which is a point that no general holds.
PeachPointPtr Point(int32_t state, int32_t holder = 0) {
    auto p = std::make_shared<msg::PickPeachPoint>();
    p->set_State(state);
    if (holder) p->set_Garrison_icon(holder);
    return p;
}

PeachAwardPtr Award(const char* name, int32_t num) {
    auto a = std::make_shared<msg::QX8_ResourceResponse>();
    a->set_Resource(std::string(name));
    a->set_Num(num);
    return a;
}

// The general's own id is the second argument; the first is moved up by 6000, so General(1, "Ox")
// has 6001 and 1. Point holders are given as the second of these.
PeachGeneralPtr General(int32_t id, const char* name) {
    return std::make_shared<msg::QX8_GeneralResponse>(id + 6000, id, std::string(name));
}

// The squad maps a site to the general standing there. An empty squad leaves the fight list unset,
// so the record says nothing about the squad instead of saying that it is empty. Garrison_num is
// fixed at 2, and the tests expect the view to show 3 for it whether one general or two are in the
// squad.
msg::PickPeachResponse Answer(int8_t kind, std::vector<PeachPointPtr> points,
                              const std::map<int32_t, PeachGeneralPtr>& squad = {}) {
    msg::PickPeachResponse r(1);
    r.set_RespType(kind);
    r.set_Name(std::string("Peach Orchard"));
    r.set_AwardList(std::make_shared<std::vector<PeachAwardPtr>>(
        std::vector<PeachAwardPtr>{Award("Peach", 3)}));
    r.set_PickPeachPointList(std::make_shared<std::vector<PeachPointPtr>>(std::move(points)));
    auto list = std::make_shared<OrderedMap<int32_t, PeachGeneralPtr>>();
    for (const auto& [site, g] : squad) (*list)[site] = g;
    if (!squad.empty()) r.set_FightList(list);
    r.set_Garrison_num(2);
    r.set_Invite_num(0);
    r.set_CanEmbattle(true);
    return r;
}

// Empties the request queue and keeps the kinds of the peach requests, in the order they were
// sent.
std::vector<int32_t> PeachRequests() {
    std::vector<int32_t> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::PickPeachRequest>(rw->request))
            out.push_back(r->get_ReqType());
    return out;
}

// The length is tried both ways, one point more and one point fewer, since a loop over just one of
// the lists could miss an extra point in the other. In the second case the lists differ from index
// 1 on, 1 against 2. Two empty lists count as unchanged.
TEST(PeachRulesTest, ThePointsChangeByStateAtTheSamePlaceOrByLength) {
    struct Case {
        std::vector<int32_t> shown, current;
        bool changed;
    };
    for (const auto& c :
         {Case{{2, 1, 0}, {2, 1, 0}, false}, Case{{2, 1, 0}, {2, 2, 1}, true},
          Case{{2, 1}, {2, 1, 0}, true}, Case{{2, 1, 0}, {2, 1}, true}, Case{{}, {}, false}}) {
        std::vector<PeachPointPtr> a, b;
        for (int32_t s : c.shown) a.push_back(Point(s));
        for (int32_t s : c.current) b.push_back(Point(s));
        EXPECT_EQ(PeachPointsChanged(a, b), c.changed) << c.shown.size() << c.current.size();
    }
}

// The army's formation cell as the squad sees it through QXEmbattleCell (the army feature serves
// the real one in the client, with its general card and drag item, stood in for here).
class TestEmbattleCell final : public QXEmbattleCell {
  public:
    // What the view last placed on this cell; empty after RemoveGeneral. The tests read it to see
    // which general reached which site.
    std::shared_ptr<msg::QX8_GeneralResponse> general;
    void SetGeneral(const std::shared_ptr<msg::QX8_GeneralResponse>& g, bool) override {
        general = g;
    }
    void RemoveGeneral(bool) override { general.reset(); }
};
// One class stands in for three component names, as the tests need these parts to exist but do not
// look at their behaviour.
class TestCellPart final : public QXRefBehaviour {
  public:
    engine::Ref<engine::Object> generalIconItem;
    void OnFunction() {}
    // Exposes the reference under its field name, so that content which fills this field by name
    // finds it.
    void VisitFields(engine::FieldVisitor& v) override {
        QXRefBehaviour::VisitFields(v);
        v.Field("generalIconItem", generalIconItem);
    }
};

class PeachPickingTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        // Types must be known by name before a template using them is built. SetUp runs anew for
        // each test while the registry may outlast it, hence RegisterOnce.
        engine::ComponentTypes::RegisterOnce<TestEmbattleCell>("EmbattleCellItem");
        for (const char* part :
             {"EmbattleGeneralItem", "EmbattleDragDropItem", "EmbattleGeneralIcon"})
            engine::ComponentTypes::RegisterOnce<TestCellPart>(part);
        QXTriggerDelegate::Register<TestCellPart>("OnFunction", &TestCellPart::OnFunction);
        for (int32_t id : {WucaoView::SceneId, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        opener_ = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        // Dropped before the view opens, not after. A peach request sent by the opening itself
        // would thus show up in the tests that expect exactly {1}.
        feed::DropRequests();
        view_ = Open<WucaoView>(WucaoView::SceneId);
        ASSERT_TRUE(view_);
    }
    IQXRefData& Table() { return *view_->RefData(); }
    // A missing trigger reads as Normal, so that value alone does not tell that the button was
    // found.
    QXUITriggerState Squad() {
        auto t = Table().ProbeEngineElement<QXUIEventTrigger>(WucaoView::kSquadButton);
        return t ? t->State() : QXUITriggerState::Normal;
    }
    std::shared_ptr<FakeOpener> opener_;
    Ref<WucaoView> view_;
};

// The function takes a pointer to the list, and both null and an empty list give an empty text. Of
// two awards just the first is used, "Peach +3", and "Gold" is left out.
TEST_F(PeachPickingTest, TheAwardTextReadsTheFirstAwardAndNothingWithoutOne) {
    std::vector<PeachAwardPtr> none, two{Award("Peach", 3), Award("Gold", 9)};
    EXPECT_EQ(PeachAwardText(nullptr), "");
    EXPECT_EQ(PeachAwardText(&none), "");
    EXPECT_EQ(PeachAwardText(&two), "Peach +3");
}

TEST_F(PeachPickingTest, AFullRecordShowsThePointsTheSquadAndItsCount) {
    // The picture's slot waits for a record naming its picture; one without keeps it shown.
    EXPECT_FALSE(Base::GetVisiable(Table(), WucaoView::kImage));
    // The states 2, 2, 1, 0 cover the three ways a row can look: the two in state 2 are hidden,
    // the one in state 1 carries the attack mark and the award, and the one in state 0 has no
    // mark.
    auto pictured = Answer(0, {Point(2), Point(2), Point(1), Point(0)},
                           {{0, General(1, "Ox")}, {2, General(2, "Crane")}});
    pictured.set_Image_id(1001);
    Route(kPeachAnswer, pictured);
    EXPECT_TRUE(Base::GetVisiable(Table(), WucaoView::kImage));
    Route(kPeachAnswer, Answer(0, {Point(2), Point(2), Point(1), Point(0)},
                               {{0, General(1, "Ox")}, {2, General(2, "Crane")}}));
    EXPECT_TRUE(Base::GetVisiable(Table(), WucaoView::kImage));
    Frames(5);
    ASSERT_EQ(view_->_items.size(), 4u);
    EXPECT_FALSE(view_->_items[0]->gameObject().activeSelf());
    EXPECT_FALSE(view_->_items[1]->gameObject().activeSelf());
    auto attacked = view_->_items[2]->RefData();
    EXPECT_TRUE(Base::GetVisiable(*attacked, WucaoItem::kAttacked));
    EXPECT_EQ(Ext::GetText(*attacked, WucaoItem::kAward), "Peach +3");
    EXPECT_FALSE(Base::GetVisiable(*view_->_items[3]->RefData(), WucaoItem::kAttacked));
    EXPECT_FALSE(Base::GetVisiable(Table(), WucaoView::kAllTaken));
    EXPECT_EQ(Ext::GetText(Table(), WucaoView::kSquadCount), "3");
    EXPECT_EQ(CaptionBefore(view_->gameObject(),
                            *Table().GetEngineElement<widgets::Label>(WucaoView::kSquadCount)),
              "In squad");
    EXPECT_EQ(Squad(), QXUITriggerState::Normal);
    EXPECT_TRUE(Base::GetVisiable(Table(), WucaoView::kFilled));

    // A full record without the award lists leaves the level's awards on show.
    auto shown = [&] {
        int32_t n = 0;
        // Adds 1 for a cell that exists and is active. The records carry one award, so one cell is
        // expected.
        for (const auto& cell : view_->itemDatas1) n += cell && cell->gameObject().activeSelf();
        return n;
    };
    ASSERT_EQ(shown(), 1);
    auto bare = Answer(0, {Point(2), Point(2), Point(1), Point(0)});
    bare.set_AwardList(nullptr);
    // Clearing the flag as well makes the list absent from the record, and not present with a null
    // value.
    bare.__isset.awardList = false;
    Route(kPeachAnswer, bare);
    EXPECT_EQ(shown(), 1);

    // An invitation shows both counts; with no general holding a point, go opens the panel.
    auto invited = Answer(2, {}, {{1, General(3, "Hare")}});
    invited.set_Invite_num(4);
    Route(kPeachAnswer, invited);
    // 3 comes from the garrison number of 2 and the 4 from the invitations; an earlier record
    // without invitations gave a plain "3".
    EXPECT_EQ(Ext::GetText(Table(), WucaoView::kSquadCount), "3 +4");
    EXPECT_FALSE(Base::GetVisiable(Table(), WucaoView::kFirstCell));
    EXPECT_TRUE(Base::GetVisiable(Table(), WucaoView::kFirstCell + 1));
    // The general stands on the army's formation cell of its site.
    auto cell = Table().GetEngineElement<QXEmbattleCell>(WucaoView::kFirstCell + 1);
    auto* army = dynamic_cast<TestEmbattleCell*>(cell.Get());
    ASSERT_TRUE(army && army->general);
    EXPECT_EQ(army->general->get_Name().value_or(""), "Hare");
    view_->OnFunction(102);
    // No general holds a point, so the function opens the panel and the request waits for onSend.
    // The kind 1 request read below is the one that callback sends.
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 51);
    EXPECT_TRUE(opener_->opened[0].cancelDefenseButtonName);
    ASSERT_TRUE(opener_->opened[0].onSend);
    opener_->opened[0].onSend();
    EXPECT_EQ(PeachRequests(), (std::vector<int32_t>{1}));
}

TEST_F(PeachPickingTest, AHeldPointLocksTheSquadAndGoSendsAtOnce) {
    Route(kPeachAnswer, Answer(0, {Point(2, 1), Point(1)}, {{0, General(1, "Ox")}}));
    Frames(5);
    // General 1 is in the squad and is also the holder of the first point, which puts the id in
    // generals. That is what disables the squad button here and makes function 102 send without
    // the panel.
    EXPECT_EQ(view_->generals, (std::vector<int32_t>{1}));
    EXPECT_EQ(Squad(), QXUITriggerState::ShowButDisable);
    EXPECT_TRUE(Base::GetVisiable(Table(), WucaoView::kHolding));
    view_->OnFunction(102);
    EXPECT_TRUE(opener_->opened.empty());
    EXPECT_EQ(PeachRequests(), (std::vector<int32_t>{1}));
    view_->OnFunction(100);
    ASSERT_EQ(opener_->opened.size(), 1u);
    // Opened by function 100 the panel is for looking at the squad: it has no onSend, and the
    // holding general is handed over as locked.
    EXPECT_FALSE(opener_->opened[0].onSend);
    EXPECT_EQ(opener_->opened[0].siteLockGenerals, (std::vector<int32_t>{1}));
    // The formation panel closing changes nothing while a general holds a point.
    GameEventManager::Instance().Dispatch(GameEventConst::EMBATTLE_REFRESH_WUCAO);
    EXPECT_EQ(Ext::GetText(Table(), WucaoView::kSquadCount), "3");
}

TEST_F(PeachPickingTest, NewPointStatesPlayTheWalkWhenTheScreenReturnsEvenOfAnotherLength) {
    // The squad has general 2 on site 0 and general 1 on site 3. The next answer names no squad,
    // so finding the walker depends on the sites kept from this one.
    Route(kPeachAnswer, Answer(0, {Point(2, 1), Point(1), Point(0)},
                               {{0, General(2, "Crane")}, {3, General(1, "Ox")}}));
    Frames(5);
    // The attempt's answer, under the fight screens: one point more than shown.
    Route(kPeachAnswer, Answer(1, {Point(2, 1), Point(2, 1), Point(1), Point(0)}));
    Frames(3);
    // Row 1 is now in state 2, which would hide it, but it stays visible: the new states wait
    // until the screen is back.
    EXPECT_TRUE(view_->_items[1]->gameObject().activeSelf());
    Stack().ClearAllScene(0, false);
    Frames(3);
    Open<WucaoView>(WucaoView::SceneId);
    Frames(3);
    // The general of site 3 walks: the cells before it hide.
    EXPECT_EQ(view_->_moveTankIndex, 3);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_FALSE(Base::GetVisiable(Table(), WucaoView::kFirstCell + k)) << k;
    EXPECT_FALSE(view_->_isUpdate);
    Frames(60);
    auto cell = Table().GetEngineElementTransform(WucaoView::kFirstCell + 3);
    ASSERT_TRUE(cell);
    // After the walk the cell must rest at the place of its own site: -500 + 3 * 90 = -230.
    EXPECT_FLOAT_EQ(cell->localPosition().x, -500 + 3 * 90);
}

TEST_F(PeachPickingTest, SquadSitesOffTheSixCellsReachNoOtherElement) {
    // Site 410 would be element 510, the mark of a held point.
    Route(kPeachAnswer,
          Answer(0, {Point(1), Point(0)},
                 {{0, General(1, "Ox")}, {410, General(2, "Crane")}, {-3, General(3, "Hare")}}));
    Frames(5);
    EXPECT_FALSE(Base::GetVisiable(Table(), WucaoView::kHolding));
    // Of the sites 0, 410 and -3 just 0 is a cell, so one entry is kept. The bound is needed at
    // both ends, as a negative site would land on an element before the first cell.
    EXPECT_EQ(view_->_tempFightList.size(), 1u);
    // The same has to hold for a record of kind 2, here with the outlying site as the sole entry.
    Route(kPeachAnswer, Answer(2, {}, {{410, General(2, "Crane")}}));
    Frames(2);
    EXPECT_FALSE(Base::GetVisiable(Table(), WucaoView::kHolding));
    // A walk whose general is off the cells moves the first cell, as with no match.
    Route(kPeachAnswer, Answer(66, {Point(2, 2), Point(1)}));
    Frames(3);
    // The point's holder is general 2, who was sent with site 410 and so has no cell; the index
    // falls back to 0.
    EXPECT_EQ(view_->_moveTankIndex, 0);
}

}  // namespace
}  // namespace qx::features::campaign::test
