/*
 * Stands in for the formation editor so that stage screens can be tested through its interfaces
 * alone. A screen asks KingsOpener for the editor, installs its callbacks and passes cells to
 * InitCells, which builds one team per stage and reports each back. The test then plays the user
 * by firing those callbacks and reading the public fields. RegisterFakeStageEditor has to run
 * before the first Open, since the templates refer to the components by their registered names.
 */
#pragma once
// The cell-mode formation editor as the army feature serves it, reduced to what the stage
// screens drive: team items with a name (1) and a lock mark (5), the editor's count (4), power (5)
// and caption (6), and an opener that hands it over at once.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentTypes.h"
#include "engine/Template.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/FormationSeams.h"

namespace qx::features::tournament::test {

// An element's id, its reference and the id of the child it points to belong together and have to
// be changed together. References are resolved within one template: "@5" is the power label here
// and the lock sprite in the team's template.
inline constexpr const char* kEditorJson = R"({"name": "Editor", "components": [
  {"type": "QXRefData", "fields": {"elements": [
    {"id": 4, "elementType": 200, "uObj": {"$ref": "@4"}},
    {"id": 5, "elementType": 200, "uObj": {"$ref": "@5"}},
    {"id": 6, "elementType": 200, "uObj": {"$ref": "@6"}}]}},
  {"type": "KingsFakeEditor"}], "children": [
  {"name": "Count", "id": "@4", "components": [{"type": "Label"}]},
  {"name": "Power", "id": "@5", "components": [{"type": "Label"}]},
  {"name": "Caption", "id": "@6", "components": [{"type": "Label"}]}]})";
inline constexpr const char* kTeamJson = R"({"name": "Team", "components": [
  {"type": "QXRefData", "fields": {"elements": [
    {"id": 1, "elementType": 200, "uObj": {"$ref": "@1"}},
    {"id": 5, "elementType": 200, "uObj": {"$ref": "@5"}}]}},
  {"type": "KingsFakeTeam"}], "children": [
  {"name": "Name", "id": "@1", "components": [{"type": "Label"}]},
  {"name": "Locked", "id": "@5", "components": [{"type": "Sprite"}]}]})";

class KingsFakeTeam final : public QXRefBehaviour, public IMultiEmbattleTeam {
  public:
    int32_t id = 0;
    // A handle, not a separate map: cells written through a copy of it appear in the team as well.
    TeamCells cells;
    int32_t TeamId() const override { return id; }
    TeamGenerals Generals() const override { return nullptr; }
    TeamCells Cells() const override { return cells; }
    // The sums stay at zero, so any count or power a screen displays has to come from the cells
    // given to its callback.
    int32_t GeneralSum() const override { return 0; }
    int64_t FightOp() const override { return 0; }
    bool Contains(int32_t) const override { return false; }
    void OnSelection() override {}
};

// The cell-mode editor as the army feature serves it, reduced to what an opener drives.
class KingsFakeEditor final : public QXRefBehaviour, public IMultiEmbattleEditor {
  public:
    MultiEmbattleCallbacks callbacks;
    std::vector<engine::Ref<KingsFakeTeam>> teams;
    int32_t selected = 0;
    bool locked = false;
    void SetCallbacks(MultiEmbattleCallbacks cb) override { callbacks = std::move(cb); }
    void InitLists(const OrderedMap<int32_t, TeamGenerals>&, int32_t) override {}
    // Teams are stored in the order of the given map, so an index into teams follows the order of
    // the stages passed in.
    void InitCells(const OrderedMap<int32_t, TeamCells>& given, int32_t selectedId) override {
        static const auto tmpl = engine::Template::Parse(kTeamJson, "team");
        // Built again from the start, as the editor does.
        for (auto& team : teams)
            if (team) engine::DestroyImmediate(engine::Ref<engine::Object>(&team->gameObject()));
        teams.clear();
        for (const auto& [id, cells] : given) {
            auto team = tmpl->Instantiate(&transform())->GetComponent<KingsFakeTeam>();
            team->id = id;
            team->cells = cells;
            teams.push_back(team);
            // The id and cells are set before this call, so the handler can already read them from
            // the team.
            if (callbacks.onInitEmbattle) callbacks.onInitEmbattle(*team);
        }
        selected = selectedId;
    }
    void SetTitle(const std::string&) override {}
    bool IsLock() const override { return locked; }
    void SetLock(bool l) override { locked = l; }
    void SetApplyGeneralType(int32_t) override {}
    void SetMaxTroopSum(int32_t) override {}
    const OrderedMap<int32_t, GeneralRecord>& ValidGenerals() override { return none_; }
    // Acts as the user's tap. It needs k below the number of teams and an installed callback, and
    // it leaves selected as it was.
    void Select(size_t k) { callbacks.onSelectedEmbattle(*teams[k]); }

  private:
    // A member because ValidGenerals returns a reference, which must outlive the call.
    OrderedMap<int32_t, GeneralRecord> none_;
};

class KingsOpener final : public IMultiEmbattleEditorOpener {
  public:
    std::vector<int32_t> opened;
    engine::Ref<KingsFakeEditor> editor;
    engine::Ref<engine::GameObject> object;
    void Open(int32_t screenId, std::function<void(IMultiEmbattleEditor&)> onReady) override {
        static const auto tmpl = engine::Template::Parse(kEditorJson, "editor");
        opened.push_back(screenId);
        // Created without a parent, so closing a screen does not take it along; whoever owns the
        // opener destroys the object.
        object = tmpl->Instantiate(nullptr);
        editor = object->GetComponent<KingsFakeEditor>();
        if (onReady) onReady(*editor);
    }
};

// Registers once however often it is called, so each test's set-up may call it.
inline void RegisterFakeStageEditor() {
    engine::ComponentTypes::RegisterOnce<KingsFakeTeam>("KingsFakeTeam");
    engine::ComponentTypes::RegisterOnce<KingsFakeEditor>("KingsFakeEditor");
}

}  // namespace qx::features::tournament::test
