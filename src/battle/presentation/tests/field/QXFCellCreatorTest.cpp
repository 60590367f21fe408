// The grid markers of a battle scene: numbering, placement, the start-cell rows, release.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/presentation/field/QXFCellCreator.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"

namespace qx::battle::presentation::roletest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using field::QXFCell;
using field::QXFCellCreator;
using field::QXFCellText;

// Builds a scene with a battle position, a creator object below it and a template cell below that,
// then checks the cells that CreateCells lays out from the template. Settings such as wave,
// cellWidth or testMode must be put on the creator before CreateCells runs. The tests look cells
// up by the number at the start of their object's name, and follow them through a second layout
// and through Release.
struct Grid {
    Ref<GameObject> scene = GameObject::Create("Scene");
    Ref<QXFBattlePosition> position = scene->AddComponent<QXFBattlePosition>();
    Ref<GameObject> holder = GameObject::Create("Creator");
    Ref<QXFCellCreator> creator;
    Grid() {
        holder->transform().SetParent(&scene->transform(), false);
        creator = holder->AddComponent<QXFCellCreator>();
        auto t = GameObject::Create("CellTemplate");
        t->transform().SetParent(&holder->transform(), false);
        auto cell = t->AddComponent<QXFCell>();
        cell->cell = t->AddComponent<engine::Renderer>();
        cell->text = t->AddComponent<QXFCellText>();
        creator->templateCell = t;
    }
    // Cell name's element id -> the cell.
    std::map<int, Ref<QXFCell>> ById() const {
        std::map<int, Ref<QXFCell>> out;
        // stoi stops at the first character that is not a digit, so "1030107.Cell (11,8)" gives
        // 1030107.
        for (const auto& c : creator->cells) out[std::stoi(c->gameObject().name())] = c;
        return out;
    }
};

TEST(QXFCellCreatorTest, TheDefaultGridNumbersAndPlacesEveryCell) {
    Grid g;
    g.creator->CreateCells();
    EXPECT_EQ(g.position->cellWidth, 12);
    EXPECT_EQ(g.position->cellHeight, 9);
    auto cells = g.ById();
    // 12 * 9 = 108 fight cells, four rows of 12 for each side's start cells, and the single cell
    // 10901.
    ASSERT_EQ(g.creator->cells.size(), 108u + 48u + 48u + 1u);
    int fight = 0, attack = 0, defend = 0;
    for (const auto& [id, c] : cells) {
        // The ranges are tested from the highest down, so each branch needs just a lower bound;
        // 10901 falls through all of them and is not counted.
        if (id >= 1030000)
            ++fight;
        else if (id >= 1020000)
            ++defend;
        else if (id >= 1010000)
            ++attack;
    }
    EXPECT_EQ(fight, 108);
    EXPECT_EQ(attack, 48);
    EXPECT_EQ(defend, 48);
    ASSERT_TRUE(cells.count(1030000) && cells.count(1030107) && cells.count(1010047));
    ASSERT_TRUE(cells.count(1020060) && cells.count(1020107) && !cells.count(1020059));
    // Cells are 4 units apart, rows along x and columns falling along z. Grid 107 is column 11,
    // row 8: x = -16 + 8 * 4 = 16 and z = 24 - 11 * 4 = -20. Attack cell 0 lies 9 * 4 = 36 units
    // before fight cell 0, at -52.
    struct Case {
        int id;
        Vector3 local;
        const char* text;
    } cases[] = {
        {1030000, {-16, 0, 24}, "0"},        {1030107, {16, 0, -20}, "107"},
        {1010000, {-52, 0, 24}, "0"},  // row 0 of the attack side, 9 rows behind
        {1020060, {56, 0, 24}, "60"},  // row 5 of the defence, 9 rows beyond
        {10901, {99999, 0, 99999}, "10901"},
    };
    for (const Case& c : cases) {
        auto& cell = cells.at(c.id);
        EXPECT_EQ(cell->transform().localPosition(), c.local) << c.id;
        EXPECT_EQ(cell->text->text, c.text) << c.id;
    }
    EXPECT_EQ(cells.at(1030107)->gameObject().name(), "1030107.Cell (11,8)");
    EXPECT_EQ(cells.at(1030107)->x, 11);
    EXPECT_EQ(cells.at(1030107)->y, 8);
    EXPECT_EQ(cells.at(10901)->gameObject().name(), "10901.Cell");
    // Laying out again replaces the cells and keeps the template.
    g.creator->CreateCells();
    EXPECT_EQ(g.creator->cells.size(), 205u);
    // The template is one of these five children; groups left over from the first layout would
    // raise the count.
    EXPECT_EQ(g.holder->transform().childCount(), 5);
}

TEST(QXFCellCreatorTest, WavesShiftTheIdsAndOneRowMakesNoStartCells) {
    Grid g;
    g.creator->wave = 2;
    g.creator->CreateCells();
    auto cells = g.ById();
    // Each wave adds 100000 to the fight and start ids, so wave 2 turns 1030000 into 1230000,
    // while 10901 keeps its number.
    EXPECT_TRUE(cells.count(1230000) && cells.count(1210000) && cells.count(1220060));
    EXPECT_TRUE(cells.count(10901));

    Grid one;
    one.creator->cellHeight = 1;
    one.creator->CreateCells();
    EXPECT_EQ(one.creator->cells.size(), 12u + 1u);
}

TEST(QXFCellCreatorTest, ReleaseLeavesBareMarkersAndOutsideTestModeNothingElse) {
    for (bool testMode : {true, false}) {
        Grid g;
        g.creator->cellWidth = 2;
        g.creator->cellHeight = 2;
        g.creator->testMode = testMode;
        g.creator->CreateCells();
        g.creator->SetCellVisiable();
        EXPECT_FALSE(g.creator->cells[0]->cell->enabled());
        // The object itself is held, since Release strips the QXFCell component through which it
        // was reached.
        auto first = Ref<GameObject>(&g.creator->cells[0]->gameObject());
        Vector3 at = first->transform().position();
        // Copied out now because the creator, and its templateCell field with it, may be gone
        // after the frame below.
        auto templ = g.creator->templateCell;
        g.creator->Release();
        ASSERT_TRUE(first);
        // Release moves the marker directly under the holder, and its world position must survive
        // that change of parent.
        EXPECT_EQ(first->transform().parent().Get(), &g.holder->transform());
        EXPECT_EQ(first->transform().position(), at);
        EXPECT_EQ(first->GetComponents<engine::Component>().size(), 1u);  // the transform
        // The creator and the template are checked after a full frame, which gives their
        // destruction time to take effect.
        engine::Loop::StepFrames(1, 0.1f);
        EXPECT_EQ(static_cast<bool>(g.creator), testMode) << testMode;
        EXPECT_EQ(static_cast<bool>(templ), testMode) << testMode;
        EXPECT_TRUE(first);
    }
}

}  // namespace
}  // namespace qx::battle::presentation::roletest
