#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortLineup.h"
#include "features/activity/tests/ActivityFixture.h"
#include "framework/QXServices.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "ui/framework/FormationSeams.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;

// Troop ids run from 1 to the given count, and a cell value of 0 means a free slot. Every troop
// gets a map of its own because the formation holds shared pointers: with one map for all, filling
// troop 1 would fill troop 2 as well.
EscortFormation Empty(int troops) {
    EscortFormation f;
    for (int t = 1; t <= troops; ++t) {
        auto cells = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (int32_t k = 0; k < 6; ++k) (*cells)[k] = 0;
        f[t] = cells;
    }
    return f;
}

// Rows follow the maps' iteration order, and troop ids and slot keys are dropped. A column equals
// a slot number only if the cells were put in from 0 to 5, as Empty does.
std::vector<std::vector<int32_t>> Shape(const EscortFormation& f) {
    std::vector<std::vector<int32_t>> out;
    for (const auto& [id, cells] : f) {
        std::vector<int32_t> row;
        for (const auto& [k, g] : *cells) row.push_back(g);
        out.push_back(row);
    }
    return out;
}

// In the first case troop 1 takes the strongest of types 1 to 4 (11, 21, 31, 41) into slots 0 to
// 3, and troop 2 gets 12, the next of type 1. General 13 is left over and tops troop 1 up to five,
// so slot 5 stays 0. In the last case 7 beats 1 for the type 1 slot by 9 to 1, and with six cells
// full, 1 stays out.
TEST(OneKeyLineupTest, TypedCellsFirstThenTopUpToFiveFromTheStrongest) {
    struct Case {
        const char* name;
        int troops;
        std::vector<LineupGeneral> generals;
        std::vector<std::vector<int32_t>> shape;
    } cases[] = {
        {"types 1 and 2: typed cells per troop in turn, then the strongest left",
         2,
         {{11, 1, 500}, {12, 1, 400}, {21, 2, 300}, {31, 3, 900}, {41, 4, 100}, {13, 1, 50}},
         {{11, 21, 31, 41, 13, 0}, {12, 0, 0, 0, 0, 0}}},
        {"fewer generals than places leave later slots and troops empty",
         2,
         {{31, 3, 10}},
         {{0, 0, 31, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        {"six types fill a troop's six cells and nothing tops it up",
         1,
         {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}, {6, 6, 1}, {7, 1, 9}},
         {{7, 2, 3, 4, 5, 6}}},
    };
    for (const auto& c : cases) {
        auto f = Empty(c.troops);
        OneKeyLineup(f, c.generals);
        EXPECT_EQ(Shape(f), c.shape) << c.name;
    }
}

// A troop read from the server keeps its slots in the order they came (held ones first): the
// top-up still fills the empty slots by number.
TEST(OneKeyLineupTest, TheTopUpFillsEmptySlotsByNumberWhateverTheirOrder) {
    EscortFormation f;
    auto cells = std::make_shared<OrderedMap<int32_t, int32_t>>();
    // Slot 4 comes first in the map, so a top-up that followed iteration order would put 91 there
    // instead of in slot 0.
    for (int32_t k : {4, 1, 0, 2, 3, 5}) (*cells)[k] = 0;
    f[1] = cells;
    // Soldier type 9 has no typed slot: both come in the top-up.
    OneKeyLineup(f, {{91, 9, 500}, {92, 9, 400}});
    EXPECT_EQ(cells->at(0), 91);
    EXPECT_EQ(cells->at(1), 92);
    EXPECT_EQ(cells->at(4), 0);
}

class EscortLineupTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {}; }
};

// With no troops loaded the result is three empty teams. With troop 7 loaded it is that one team,
// whose generals sit in slots 1 and 4 and whose name comes from Zhou Li, as 800 beats 300.
TEST_F(EscortLineupTest, OwnTroopsBecomeSixCellTeamsNamedByTheirStrongestOrThreeEmptyOnes) {
    auto none = EscortLineup::FromOwnTroops();
    EXPECT_EQ(Shape(none->formation), Shape(Empty(3)));
    EXPECT_EQ(none->names[2], "Empty troop");

    auto general = [](int32_t id, const char* name, int64_t power) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        g->set_General_id(id);
        g->set_Name(std::string(name));
        g->set_General_fighting_capacity_long(power);
        return g;
    };
    auto troop = std::make_shared<msg::QX8_EscortTroops>(7, 90001, std::string("First"));
    troop->set_General_list(
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QX8_GeneralResponse>>>(
            OrderedMap<int32_t, std::shared_ptr<msg::QX8_GeneralResponse>>{
                {1, general(101, "Ma Su", 300)}, {4, general(102, "Zhou Li", 800)}}));
    // FromOwnTroops takes no arguments and reads the troops from the controller, so this has to
    // come after the empty case above and before the next call.
    EscortCtrl::Instance().UpdateMyTroop(troop);
    auto own = EscortLineup::FromOwnTroops();
    ASSERT_EQ(own->formation.size(), 1u);
    // Copying into a std::map sorts the cells by slot, so the comparison does not depend on the
    // order in which the formation holds them.
    std::map<int32_t, int32_t> cells(own->formation.at(7)->begin(), own->formation.at(7)->end());
    EXPECT_EQ(cells,
              (std::map<int32_t, int32_t>{{0, 0}, {1, 101}, {2, 0}, {3, 0}, {4, 102}, {5, 0}}));
    EXPECT_EQ(own->names[7], "Zhou Li");
    // Only troops holding a general are saved.
    auto saved = own->Saved(Empty(2));
    EXPECT_TRUE(saved.empty());
    EscortCtrl::Instance().OnExit();
}

// The editor as an opener drives it, in the order of the calls.
class RecordingEditor final : public IMultiEmbattleEditor {
  public:
    // One word per call, in call order. SetTitle and SetApplyGeneralType leave no entry, so the
    // order check below says nothing about them.
    std::vector<std::string> calls;
    // Stays at -1 until SetMaxTroopSum is called, which can't be mistaken for a limit of 1 or
    // more.
    int32_t maxTroops = -1;
    void SetCallbacks(MultiEmbattleCallbacks) override { calls.push_back("callbacks"); }
    void InitLists(const OrderedMap<int32_t, TeamGenerals>&, int32_t) override {
        calls.push_back("lists");
    }
    void InitCells(const OrderedMap<int32_t, TeamCells>&, int32_t) override {
        calls.push_back("cells");
    }
    void SetTitle(const std::string&) override {}
    bool IsLock() const override { return false; }
    void SetLock(bool) override { calls.push_back("lock"); }
    void SetApplyGeneralType(int32_t) override {}
    void SetMaxTroopSum(int32_t count) override {
        calls.push_back("max");
        maxTroops = count;
    }
    const OrderedMap<int32_t, GeneralRecord>& ValidGenerals() override { return none_; }

  private:
    // ValidGenerals returns a reference, so the empty map must live as long as the editor.
    OrderedMap<int32_t, GeneralRecord> none_;
};

class RecordingOpener final : public IMultiEmbattleEditorOpener {
  public:
    std::vector<int32_t> opened;
    RecordingEditor editor;
    // Runs onReady before returning, so the editor's log is complete as soon as EscortLineup::Open
    // comes back.
    void Open(int32_t screenId, std::function<void(IMultiEmbattleEditor&)> onReady) override {
        opened.push_back(screenId);
        if (onReady) onReady(editor);
    }
};

TEST_F(EscortLineupTest, TheEditorTakesItsTeamLimitFromTheDictionaryBeforeItsTeams) {
    auto opener = std::make_shared<RecordingOpener>();
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(opener);
    EscortLineup::Open();
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(nullptr);
    EXPECT_EQ(opener->opened, std::vector<int32_t>{EscortLineup::ScreenId});
    // The fallback of 0 makes a missing dictionary entry fail the check for at least 1, instead of
    // letting two zeros compare equal.
    const int32_t limit = ConstDict::Instance().GetI32(EscortLineup::kMaxTroopSum, 0);
    EXPECT_GE(limit, 1) << "the content gives the line-up its limit";
    EXPECT_EQ(opener->editor.maxTroops, limit);
    // The whole list is compared, so a repeated call or an added InitLists fails as surely as a
    // wrong order.
    EXPECT_EQ(opener->editor.calls,
              (std::vector<std::string>{"max", "callbacks", "lock", "cells"}));
}

}  // namespace
}  // namespace qx::features::activity::test
