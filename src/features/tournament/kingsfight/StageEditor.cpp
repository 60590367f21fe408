/*
 * Drives a formation editor through callbacks: it labels the teams, shows the chosen team's count
 * and power, and passes the edited teams to the caller on saving. Both set-ups install the
 * callbacks first and call InitCells last, because the teams are labelled while the editor builds
 * them. The team maps hold shared pointers to their cells, so clearing and filling change the
 * caller's own cells even through a const map. Counters and the chosen team live in shared
 * pointers so that several callbacks, or copies of one, see the same value.
 */
#include "features/tournament/kingsfight/StageEditor.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/IQXRefData.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::tournament::stageeditor {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// The editor and team interfaces are cast across to the behaviour that owns a reference table. The
// result is null for an object without one, so callers have to test it.
template <class Seam>
IQXRefData* TableOf(Seam& seam) {
    auto* b = dynamic_cast<IQXRefDataBehaviour*>(&seam);
    return b ? b->RefData().Get() : nullptr;
}
// The editor's templates are the army's: write only what they have.
void TextIfAny(IQXRefData* t, int32_t id, const std::string& text) {
    if (t && t->Exist(id)) Ext::SetText(*t, id, text);
}
void ShowIfAny(IQXRefData* t, int32_t id, bool on) {
    if (t) Ext::SetVisiableX(*t, id, on);
}
void ShowCountAndPower(IMultiEmbattleEditor& editor, const OrderedMap<int32_t, int32_t>& sites) {
    auto* t = TableOf(editor);
    const auto [count, power] = CountAndPower(sites);
    TextIfAny(t, 4, Format(ConstDict::Instance().Get(kCountText), count, kMaxGenerals));
    TextIfAny(t, 5, std::to_string(power));
}
}  // namespace

// A general the player does not hold still counts as placed but adds no power: sites holding 12, 0
// and 7, with 7 not held, give a count of 2 and the power of 12 alone.
std::pair<int32_t, int64_t> CountAndPower(const OrderedMap<int32_t, int32_t>& sites) {
    int32_t count = 0;
    int64_t power = 0;
    for (const auto& [site, general] : sites) {
        if (general == 0) continue;
        ++count;
        if (auto g = GeneralMgr::Instance().GetGeneralResponse(general))
            power += g->get_General_fighting_capacity_long();
    }
    return {count, power};
}

void Open(std::function<void(IMultiEmbattleEditor&)> onReady, int32_t screen) {
    auto opener = QXServices::Instance().GetService<IMultiEmbattleEditorOpener>();
    if (!opener) {
        // Static, so the warning appears once per run however often the editor is asked for.
        // onReady is then dropped uncalled.
        static bool logged = false;
        if (!logged) XLogger::LogWarning("stage formations: no formation editor");
        logged = true;
        return;
    }
    opener->Open(screen, std::move(onReady));
}

void SetUp(IMultiEmbattleEditor& editor, const Ref<engine::Object>& owner,
           const std::vector<StageLabel>& labels, int32_t reached,
           const OrderedMap<int32_t, TeamCells>& formations, int32_t selected, OnSave onSave) {
    // The callbacks outlive this call and keep the editor's address, so the editor must live as
    // long as they can run.
    IMultiEmbattleEditor* shown = &editor;
    auto next = std::make_shared<size_t>(0);
    MultiEmbattleCallbacks cb;
    cb.onInitEmbattle = [labels, reached, next](IMultiEmbattleTeam& team) {
        // Labels are dealt out in the order the editor builds its teams, so that order has to
        // match the labels. Teams beyond the last label keep their own text.
        if (*next >= labels.size()) return;
        const auto& stage = labels[(*next)++];
        auto* t = TableOf(team);
        TextIfAny(t, 1, stage.name);
        // With stage 4 reached, the teams of stages 2 and 3 are marked and that of stage 4 is not.
        ShowIfAny(t, 5, stage.stage < reached);
    };
    cb.onSelectedEmbattle = [labels, reached, shown, owner](IMultiEmbattleTeam& team) {
        if (!owner) return;
        auto* t = TableOf(team);
        const std::string name = t && t->Exist(1) ? Ext::GetText(*t, 1) : std::string();
        // The stage named on the team; an editor that labels its teams by id has them keyed
        // by stage.
        auto named = std::find_if(labels.begin(), labels.end(),
                                  [&name](const StageLabel& s) { return s.name == name; });
        if (named == labels.end())
            named = std::find_if(labels.begin(), labels.end(),
                                 [&team](const StageLabel& s) { return s.stage == team.TeamId(); });
        // A team that matches neither by name nor by id leaves the lock as it was.
        if (named != labels.end()) {
            const bool locked = named->stage < reached;
            // Set both ways, so that choosing an open team after a locked one releases the lock.
            shown->SetLock(locked);
            if (locked)
                DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kLockedHint), 1, 0, true, 2,
                                              0);
        }
        if (team.Cells()) ShowCountAndPower(*shown, *team.Cells());
    };
    cb.onUpdateDictEmbattle = [shown, owner](IMultiEmbattleTeam&,
                                             const OrderedMap<int32_t, int32_t>& sites) {
        // Uses the sites passed with the update, not the team's own cells.
        if (owner) ShowCountAndPower(*shown, sites);
    };
    // Every team passes, so a team with empty sites can be saved as well.
    cb.onValidSaveEmbattle = [](IMultiEmbattleTeam&) { return true; };
    cb.onSaveEmbattles = [owner,
                          onSave = std::move(onSave)](const OrderedMap<int32_t, TeamCells>& teams) {
        if (owner && onSave) onSave(teams);
    };
    cb.onSelectGeneral = [shown](const GeneralCardRef& card, bool selected) {
        // A placed general's card leaves the list and comes back once it is deselected. The list
        // is then laid out again to close or open the gap.
        if (card) card->gameObject().SetActive(!selected);
        if (auto* t = TableOf(*shown); t && t->Exist(2)) Ext::RepositionAll(*t, 2, true, false);
    };
    editor.SetCallbacks(std::move(cb));
    TextIfAny(TableOf(editor), 6, ConstDict::Instance().Get(kCaption));
    editor.InitCells(formations, selected);
}

// Sets the values to 0 but keeps the sites, as OneKeyFill later walks over these same keys.
void ClearTeams(const OrderedMap<int32_t, TeamCells>& teams) {
    for (const auto& [id, cells] : teams)
        if (cells)
            for (auto& [site, general] : *cells) general = 0;
}

// Example with sites 0 to 2, two teams, type 1 generals of power 90, 80 and 60 and a type 2
// general of 70. The first pass gives team one 90 at site 0 and 70 at site 1, and team two 80 at
// site 0. The 60 is left over and goes to team one's site 2.
void OneKeyFill(const OrderedMap<int32_t, TeamCells>& teams,
                const OrderedMap<int32_t, GeneralRecord>& generals) {
    ClearTeams(teams);
    // Strictly greater, as a sort needs. With the stable sorts, equal generals keep the order they
    // came in.
    auto stronger = [](const GeneralRecord& a, const GeneralRecord& b) {
        return a->get_General_fighting_capacity_long() > b->get_General_fighting_capacity_long();
    };
    // Soldier type -> its generals, strongest first.
    std::map<int32_t, std::vector<GeneralRecord>> byType;
    for (const auto& [id, g] : generals)
        if (g) byType[g->get_Soldiers_type()].push_back(g);
    for (auto& [type, list] : byType) std::stable_sort(list.begin(), list.end(), stronger);
    for (const auto& [id, cells] : teams) {
        if (!cells) continue;
        for (auto& [site, general] : *cells) {
            auto group = byType.find(site + 1);
            if (group == byType.end() || group->second.empty()) continue;
            general = group->second.front()->get_General_id();
            // Taken out once placed, so that no general stands in two teams and the pool below
            // holds just the unplaced ones.
            group->second.erase(group->second.begin());
        }
    }
    std::vector<GeneralRecord> pool;
    for (auto& [type, list] : byType) pool.insert(pool.end(), list.begin(), list.end());
    // The lists were sorted within each type; joined together they need sorting again to rank
    // across types.
    std::stable_sort(pool.begin(), pool.end(), stronger);
    size_t next = 0;
    for (const auto& [id, cells] : teams) {
        if (!cells) continue;
        int32_t placed = 0;
        for (const auto& [site, general] : *cells)
            if (general >= 1) ++placed;
        // A team with three generals placed has two places left; max keeps the number from going
        // below zero.
        int32_t free = std::max(0, kMaxGenerals - placed);
        const auto count = static_cast<int32_t>(cells->size());
        // Counts sites from 0 up to the number of cells and skips a number that has no cell or is
        // already taken. next runs on across teams, so earlier teams get the stronger leftovers.
        for (int32_t site = 0; site < count && free > 0 && next < pool.size(); ++site) {
            auto at = cells->find(site);
            if (at == cells->end() || at->second != 0) continue;
            at->second = pool[next++]->get_General_id();
            --free;
        }
    }
}

void SetUpPreliminaries(IMultiEmbattleEditor& editor, const Ref<engine::Object>& owner,
                        const OrderedMap<int32_t, TeamCells>& formations, int32_t selected,
                        OnSave onSave) {
    IMultiEmbattleEditor* shown = &editor;
    // Number for the next team to be built, used up by onInitEmbattle.
    auto label = std::make_shared<int32_t>(1);
    auto chosen = std::make_shared<int32_t>(selected);
    // Numbering restarts before each rebuild; otherwise three teams would come back as 4, 5 and 6.
    // The captured map is a copy, but its cells are shared, so the rebuild shows what was just
    // cleared or filled.
    auto reinit = [shown, formations, label, chosen] {
        *label = 1;
        shown->InitCells(formations, *chosen);
    };
    MultiEmbattleCallbacks cb;
    cb.onInitEmbattle = [label](IMultiEmbattleTeam& team) {
        auto* t = TableOf(team);
        TextIfAny(t, 1, Format(ConstDict::Instance().Get(kTeamLabel), (*label)++));
        // These teams have no stage behind them, so the mark for a begun stage stays off.
        ShowIfAny(t, 5, false);
    };
    cb.onSelectedEmbattle = [shown, owner, chosen](IMultiEmbattleTeam& team) {
        if (!owner) return;
        *chosen = team.TeamId();
        // A team without cells shows a count and power of zero instead of the figures of the team
        // chosen before.
        ShowCountAndPower(*shown, team.Cells() ? *team.Cells() : OrderedMap<int32_t, int32_t>{});
    };
    cb.onUpdateDictEmbattle = [shown, owner](IMultiEmbattleTeam&,
                                             const OrderedMap<int32_t, int32_t>& sites) {
        if (owner) ShowCountAndPower(*shown, sites);
    };
    cb.onValidSaveEmbattle = [](IMultiEmbattleTeam&) { return true; };
    cb.onSaveEmbattles = [owner,
                          onSave = std::move(onSave)](const OrderedMap<int32_t, TeamCells>& teams) {
        if (owner && onSave) onSave(teams);
    };
    cb.onSelectGeneral = [shown](const GeneralCardRef& card, bool selected) {
        if (card) card->gameObject().SetActive(!selected);
        if (auto* t = TableOf(*shown); t && t->Exist(2)) Ext::RepositionAll(*t, 2, true, false);
    };
    cb.onOneDismiss = [owner, formations, reinit] {
        if (!owner) return;
        // The cells change first and the rebuild follows, since the editor takes its teams from
        // them again.
        ClearTeams(formations);
        reinit();
    };
    cb.onOneKey = [owner, formations, reinit](const OrderedMap<int32_t, GeneralRecord>& valid) {
        if (!owner) return;
        // Draws on the generals the editor passes in, and clears the teams itself before filling
        // them.
        OneKeyFill(formations, valid);
        reinit();
    };
    // Installed before InitCells, which needs onInitEmbattle in place to number the teams.
    editor.SetCallbacks(std::move(cb));
    *label = 1;
    editor.InitCells(formations, selected);
}

}  // namespace qx::features::tournament::stageeditor
