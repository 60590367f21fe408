/*
 * Builds a wave's grid markers in the scene and later strips them down to bare transforms.
 * CreateCells clears the old children, adds four group objects and turns each Spot from Layout
 * into a copy of the cell template. The copies collect in cells, the list that SetCellVisiable and
 * Release walk. Layout is plain arithmetic and never touches the scene, so ids and places can be
 * computed without building anything.
 */
#include "battle/presentation/field/QXFCellCreator.h"

#include "base/Format.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "engine/Fields.h"

namespace qx::battle::presentation::field {

using engine::Ref;
using engine::Vector3;

void QXFCellText::VisitFields(engine::FieldVisitor& visitor) {
    engine::Renderer::VisitFields(visitor);
    visitor.Field("text", text);
}

Vector3 QXFCell::GetPos() {
    mPos = transform().position();
    return mPos;
}

void QXFCell::VisitFields(engine::FieldVisitor& visitor) {
    engine::Behaviour::VisitFields(visitor);
    visitor.Field("cell", cell);
    visitor.Field("role", role);
    visitor.Field("text", text);
    visitor.Field("x", x);
    visitor.Field("y", y);
}

// The cells list is not among the visited fields; Release copes with an empty list by searching
// the children instead.
void QXFCellCreator::VisitFields(engine::FieldVisitor& visitor) {
    engine::Behaviour::VisitFields(visitor);
    visitor.Field("cellWidth", cellWidth);
    visitor.Field("cellHeight", cellHeight);
    visitor.Field("cellSize", cellSize);
    visitor.Field("wave", wave);
    visitor.Field("testMode", testMode);
    visitor.Field("templateCell", templateCell);
}

// Tests the template against the child's subtree, so a template nested deeper keeps that whole
// child alive in Clear.
bool QXFCellCreator::HoldsTemplate(const engine::Transform& child) const {
    return templateCell && templateCell->transform().IsChildOf(child);
}

void QXFCellCreator::Clear() {
    // Collected first and destroyed afterwards, because removing children inside the loop would
    // shift the indices GetChild reads and skip siblings.
    std::vector<Ref<engine::GameObject>> doomed;
    auto& self = transform();
    for (int i = 0; i < self.childCount(); ++i) {
        auto child = self.GetChild(i);
        if (child && !HoldsTemplate(*child))
            doomed.emplace_back(Ref<engine::GameObject>(&child->gameObject()));
    }
    for (auto& go : doomed) engine::DestroyImmediate(Ref<engine::Object>(go));
    cells.clear();
}

Ref<engine::Transform> QXFCellCreator::AddGroup(const std::string& name) {
    auto go = engine::GameObject::Create(name);
    auto& t = go->transform();
    t.SetParent(&transform(), false);
    // An identity local transform makes a spot's localPosition count from the creator itself,
    // whichever group holds it.
    t.set_localPosition(Vector3::zero());
    t.set_localRotation(engine::Quaternion::identity());
    t.set_localScale(Vector3::one());
    go->set_layer(gameObject().layer());
    return Ref<engine::Transform>(&t);
}

std::vector<QXFCellCreator::Spot> QXFCellCreator::Layout(int32_t columns, int32_t rows,
                                                         int32_t size, int32_t wave) {
    using P = QXFBattlePosition;
    std::vector<Spot> out;
    const int32_t w = columns, h = rows;
    // A grid index has to stay below kWaveStride, or one wave's ids run into the next wave's.
    const int32_t waveBase = wave * P::kWaveStride;
    auto add = [&](Group group, int32_t base, int32_t i, int32_t j, int32_t depth) {
        // With 12 columns, column 3 of row 2 has index 3 + 2 * 12 = 27.
        const int32_t index = i + j * w;
        // Rows advance along x and columns run down z: with 12 columns and size 4, column 0 lies
        // at z = 4 * (12 - 6 - 0) = 24 and column 11 at -20.
        out.push_back({group, base + waveBase + index, i, j, index,
                       Vector3(static_cast<float>(size * depth), 0,
                               static_cast<float>(size * (w - w / 2 - i)))});
    };
    // Nine rows give depths -4 to 4, so x runs from -16 to 16 at size 4.
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < h; ++j) add(Group::Fight, P::kFightCellBase, i, j, j - h / 2);
    // With 9 rows this takes rows 0 to 3 at depths -13 to -10, which is x -52 to -40 at size 4.
    if (h >= 2)
        for (int32_t i = 0; i < w; ++i)
            for (int32_t j = 0; j < h / 2; ++j)
                add(Group::Attack, P::kStartCellTeam1Base, i, j, j - h / 2 - h);
    // Starting at h - h / 2 leaves the middle row of an odd grid without start cells: 9 rows use
    // rows 5 to 8, at x 56 to 68 for size 4. A single row yields none.
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = h - h / 2; j < h; ++j)
            add(Group::Defend, P::kStartCellOtherBase, i, j, j + h);
    // The id carries no wave offset, and the place is far off the grid whatever the cell size.
    out.push_back({Group::Reinforce, P::kReinforcementEntry, 0, 0, 0, Vector3(99999, 0, 99999)});
    return out;
}

void QXFCellCreator::AddCell(engine::Transform& group, const Spot& spot) {
    if (!templateCell) return;
    auto copy = engine::Instantiate(templateCell, &group, false);
    if (!copy) return;
    auto& t = copy->transform();
    t.set_localPosition(spot.localPosition);
    t.set_localRotation(engine::Quaternion::identity());
    t.set_localScale(templateCell->transform().localScale());
    const bool reinforce = spot.group == Group::Reinforce;
    copy->set_name(reinforce ? Format("{0}.Cell", spot.id)
                             : Format("{0}.Cell ({1},{2})", spot.id, spot.i, spot.j));
    // A copy of an inactive template starts out inactive as well.
    copy->SetActive(true);
    auto cell = copy->GetComponent<QXFCell>();
    if (!cell) cell = copy->AddComponent<QXFCell>();
    if (cell->text) cell->text->text = std::to_string(reinforce ? spot.id : spot.index);
    cell->x = spot.i;
    cell->y = spot.j;
    cells.push_back(cell);
}

void QXFCellCreator::CreateCells() {
    // Without a battle position above, the cells are still laid out and the size is simply not
    // passed on.
    if (auto parent = transform().parent())
        if (auto position = parent->GetComponentInParent<QXFBattlePosition>()) {
            position->cellWidth = static_cast<float>(cellWidth);
            position->cellHeight = static_cast<float>(cellHeight);
        }
    Clear();
    // Indexed by the value of Group, so the order here must match the enum.
    Ref<engine::Transform> groups[] = {AddGroup("FightCells"), AddGroup("StartCell - Attack"),
                                       AddGroup("StartCell - Defend"), AddGroup("Reinforce")};
    for (const Spot& spot : Layout(cellWidth, cellHeight, cellSize, wave))
        AddCell(*groups[static_cast<int>(spot.group)], spot);
}

// Each renderer flips its own state, so a mixed set stays mixed.
void QXFCellCreator::SetCellVisiable() {
    for (const auto& c : cells) {
        if (!c) continue;
        if (c->cell) c->cell->set_enabled(!c->cell->enabled());
        if (c->role) c->role->set_enabled(!c->role->enabled());
        if (c->text) c->text->set_enabled(!c->text->enabled());
    }
}

void QXFCellCreator::Release() {
    if (cells.empty())
        for (const auto& c : gameObject().GetComponentsInChildren<QXFCell>(true))
            if (c && !(templateCell && &c->gameObject() == templateCell.Get())) cells.push_back(c);
    auto& self = transform();
    // Copies: the cells lose their components (the QXFCell among them) on the way.
    std::vector<Ref<engine::GameObject>> markers;
    for (const auto& c : cells)
        if (c) markers.emplace_back(&c->gameObject());
    cells.clear();
    for (const auto& go : markers) {
        if (!go) continue;
        auto& t = go->transform();
        // Relies on DestroyImmediate detaching the child at once; with a deferred destroy
        // childCount would not fall and the loop would not end.
        while (t.childCount() > 0)
            engine::DestroyImmediate(Ref<engine::Object>(&t.GetChild(0)->gameObject()));
        // Keeps the world position while the marker leaves its group.
        t.SetParent(&self, true);
        for (const auto& c : go->GetComponents<engine::Component>())
            if (c && !dynamic_cast<engine::Transform*>(c.Get()))
                engine::DestroyImmediate(Ref<engine::Object>(c.Get()));
    }
    if (testMode) return;
    if (templateCell) engine::DestroyImmediate(Ref<engine::Object>(templateCell));
    // Removes the component and not its game object, which is now the parent of the markers.
    engine::Destroy(Ref<engine::Object>(this));
}

}  // namespace qx::battle::presentation::field
