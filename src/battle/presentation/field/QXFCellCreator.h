#pragma once
// Authoring of a battle scene's grid markers: fight cells, the start cells of both sides and the
// reinforcement cell, each named after the element id the battle position looks it up by.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace qx::battle::presentation::field {

// The engine stand-in has no text mesh: a renderer that holds its text.
class QXFCellText : public engine::Renderer {
  public:
    std::string text;
    void VisitFields(engine::FieldVisitor& visitor) override;
};

// One marker of the grid, on the cell template.
class QXFCell : public engine::Behaviour {
  public:
    engine::Ref<engine::Renderer> cell;
    engine::Ref<engine::Renderer> role;
    engine::Ref<QXFCellText> text;
    int32_t x = 0;
    int32_t y = 0;
    engine::Vector3 mPos;

    // Stores the world position in mPos and returns it.
    engine::Vector3 GetPos();
    void VisitFields(engine::FieldVisitor& visitor) override;
};

class QXFCellCreator : public engine::Behaviour {
  public:
    enum class Group { Fight, Attack, Defend, Reinforce };
    // One marker of a wave's grid: its element id, column i and row j (grid index i + j x
    // columns) and its place below the grid's root.
    struct Spot {
        Group group = Group::Fight;
        int32_t id = 0;
        int32_t i = 0;
        int32_t j = 0;
        int32_t index = 0;
        engine::Vector3 localPosition;
    };
    // The one layout of a wave's grid, in laying-out order: the fight cells column by column,
    // the attacking side's start cells on the rows below rows / 2 (none for a grid of one row),
    // the defending side's on the rest, then the reinforcement cell. Ids are the ones the
    // battle position looks up.
    static std::vector<Spot> Layout(int32_t columns, int32_t rows, int32_t size, int32_t wave);

    int32_t cellWidth = 12;
    int32_t cellHeight = 9;
    int32_t cellSize = 4;
    int32_t wave = 0;
    bool testMode = true;
    engine::Ref<engine::GameObject> templateCell;
    std::vector<engine::Ref<QXFCell>> cells;

    // Lays the markers out anew under "FightCells", "StartCell - Attack", "StartCell - Defend"
    // and "Reinforce", and gives the battle position above the grid's size.
    void CreateCells();
    // Turns every cell's marker, role marker and text on or off (each the other way).
    void SetCellVisiable();
    // Destroys every child but the one holding the cell template.
    void Clear();
    // Leaves bare markers: each cell directly under the creator with nothing but its transform;
    // outside the test mode the template and the creator go too.
    void Release();

    void VisitFields(engine::FieldVisitor& visitor) override;

  private:
    engine::Ref<engine::Transform> AddGroup(const std::string& name);
    void AddCell(engine::Transform& group, const Spot& spot);
    bool HoldsTemplate(const engine::Transform& child) const;
};

}  // namespace qx::battle::presentation::field
