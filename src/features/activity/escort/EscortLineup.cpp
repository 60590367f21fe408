#include "features/activity/escort/EscortLineup.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/activity/escort/EscortCtrl.h"
#include "framework/IQXRefData.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;

TeamCells EmptyCells() {
    auto cells = std::make_shared<OrderedMap<int32_t, int32_t>>();
    for (int32_t k = 0; k < EscortLineup::kSlots; ++k) (*cells)[k] = 0;
    return cells;
}

const std::string& EmptyName() { return ConstDict::Instance().Get(EscortLineup::kEmptyName); }

IQXRefData* TableOf(void* object) {
    auto* owner = static_cast<IQXRefDataBehaviour*>(object);
    auto table = owner ? owner->RefData() : engine::Ref<IQXRefData>();
    return table ? table.Get() : nullptr;
}

template <class T>
IQXRefData* TableOfAny(T& thing) {
    auto* behaviour = dynamic_cast<IQXRefDataBehaviour*>(&thing);
    return behaviour ? TableOf(behaviour) : nullptr;
}
}  // namespace

void OneKeyLineup(EscortFormation& formation, std::vector<LineupGeneral> generals) {
    // By soldier type (ascending), each strongest first.
    std::map<int32_t, std::vector<LineupGeneral>> byType;
    for (const auto& g : generals) byType[g.soldierType].push_back(g);
    for (auto& [type, group] : byType)
        std::stable_sort(group.begin(), group.end(),
                         [](const auto& a, const auto& b) { return a.power > b.power; });
    for (auto& [troop, cells] : formation) {
        if (!cells) continue;
        for (auto& [k, id] : *cells) id = 0;
        for (auto& [k, id] : *cells) {
            auto at = byType.find(k + 1);
            if (at == byType.end() || at->second.empty()) continue;
            id = at->second.front().id;
            at->second.erase(at->second.begin());
        }
    }
    std::vector<LineupGeneral> pool;
    for (auto& [type, group] : byType) pool.insert(pool.end(), group.begin(), group.end());
    std::stable_sort(pool.begin(), pool.end(),
                     [](const auto& a, const auto& b) { return a.power > b.power; });
    size_t next = 0;
    for (auto& [troop, cells] : formation) {
        if (!cells) continue;
        int32_t held = 0;
        for (auto& [k, id] : *cells) held += id >= 1;
        int32_t free = std::max(0, EscortLineup::kShownMax - held);
        // By slot number, not in the order the server listed the slots.
        const auto slots = static_cast<int32_t>(cells->size());
        for (int32_t i = 0; i < slots && free > 0 && next < pool.size(); ++i) {
            auto at = cells->find(i);
            if (at == cells->end() || at->second != 0) continue;
            at->second = pool[next++].id;
            --free;
        }
    }
}

EscortLineup::Figures EscortLineup::FiguresOf(const OrderedMap<int32_t, int32_t>& cells) {
    Figures f;
    int64_t best = 0;
    for (const auto& [k, id] : cells) {
        if (id == 0) continue;
        ++f.count;
        auto g = GeneralMgr::Instance().GetGeneralResponse(id);
        if (!g) continue;
        const int64_t power = g->get_General_fighting_capacity_long();
        f.total += power;
        if (power > best) {
            best = power;
            f.strongest = g->get_Name().value_or(std::string());
        }
    }
    return f;
}

std::shared_ptr<EscortLineup> EscortLineup::FromOwnTroops() {
    auto lineup = std::make_shared<EscortLineup>();
    for (const auto& [id, troop] : EscortCtrl::Instance().SelfTroops()) {
        if (!troop) continue;
        auto cells = std::make_shared<OrderedMap<int32_t, int32_t>>();
        std::string name;
        int64_t best = 0;
        if (const auto& list = troop->get_General_list())
            for (const auto& [slot, general] : *list) {
                if (!general) continue;
                (*cells)[slot] = general->get_General_id();
                if (general->get_General_fighting_capacity_long() > best) {
                    best = general->get_General_fighting_capacity_long();
                    name = general->get_Name().value_or(std::string());
                }
            }
        for (int32_t k = 0; k < kSlots; ++k)
            if (!cells->contains(k)) (*cells)[k] = 0;
        lineup->formation[id] = cells;
        lineup->names[id] = name;
    }
    if (lineup->formation.empty())
        for (int32_t id : {1, 2, 3}) {
            lineup->formation[id] = EmptyCells();
            lineup->names[id] = EmptyName();
        }
    return lineup;
}

EscortFormation EscortLineup::Saved(const OrderedMap<int32_t, TeamCells>& troops) const {
    EscortFormation out;
    for (const auto& [id, cells] : troops)
        if (cells && std::any_of(cells->begin(), cells->end(),
                                 [](const auto& kv) { return kv.second != 0; }))
            out[id] = cells;
    return out;
}

MultiEmbattleCallbacks EscortLineup::Callbacks(IMultiEmbattleEditor& editor) {
    MultiEmbattleCallbacks c;
    IMultiEmbattleEditor* screen = &editor;
    auto showFigures = [screen](const Figures& f) {
        if (auto* t = TableOfAny(*screen)) {
            Ext::SetText(*t, kCountLabel,
                         Format(ConstDict::Instance().Get(kCountFormat), f.count, kShownMax));
            Ext::SetText(*t, kTotalLabel, std::to_string(f.total));
        }
    };
    c.onAddTroop = [this](int32_t id, const TeamCells&) { names[id] = EmptyName(); };
    c.onInitEmbattle = [this](IMultiEmbattleTeam& team) {
        if (auto* t = TableOfAny(team)) {
            Ext::SetText(*t, kTeamName, names[team.TeamId()]);
            Ext::SetVisiable(*t, kTeamMark, false);
        }
    };
    c.onUpdateDictEmbattle = [this, showFigures](IMultiEmbattleTeam& team,
                                                 const OrderedMap<int32_t, int32_t>& cells) {
        const auto f = FiguresOf(cells);
        showFigures(f);
        names[team.TeamId()] = f.strongest.empty() ? EmptyName() : f.strongest;
        if (auto* t = TableOfAny(team)) Ext::SetText(*t, kTeamName, names[team.TeamId()]);
    };
    c.onSelectedEmbattle = [showFigures](IMultiEmbattleTeam& team) {
        if (auto cells = team.Cells()) showFigures(FiguresOf(*cells));
    };
    c.onSelectGeneral = [screen](const GeneralCardRef& card, bool selected) {
        if (card) card->gameObject().SetActive(!selected);
        if (auto* t = TableOfAny(*screen)) Ext::RepositionAll(*t, kGeneralGrid, true, false);
    };
    c.onValidSaveEmbattle = [](IMultiEmbattleTeam&) { return true; };
    c.onSaveEmbattles = [this, screen](const OrderedMap<int32_t, TeamCells>& troops) {
        auto saved =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>(
                Saved(troops));
        RequestFactory::SendQX8_PlayerEscortRequest(EscortCtrl::Embattle, 0, saved, nullptr, 0, 0);
        if (auto* viewer = dynamic_cast<QXSceneViewerNoneResponse*>(screen)) viewer->OnClose();
    };
    c.onOneDismiss = [this, screen] {
        for (auto& [id, cells] : formation) {
            if (cells)
                for (auto& [k, g] : *cells) g = 0;
            names[id] = EmptyName();
        }
        screen->InitCells(formation, 0);
    };
    c.onOneKey = [this, screen](const OrderedMap<int32_t, GeneralRecord>& valid) {
        std::vector<LineupGeneral> generals;
        for (const auto& [id, g] : valid)
            if (g)
                generals.push_back(
                    {id, g->get_Soldiers_type(), g->get_General_fighting_capacity_long()});
        OneKeyLineup(formation, std::move(generals));
        for (auto& [id, cells] : formation) {
            const auto f = cells ? FiguresOf(*cells) : Figures{};
            if (!f.strongest.empty()) names[id] = f.strongest;
        }
        screen->InitCells(formation, 0);
    };
    return c;
}

void EscortLineup::Open() {
    auto opener = QXServices::Instance().GetService<IMultiEmbattleEditorOpener>();
    if (!opener) {
        XLogger::LogWarning("The escort line-up: the formation editor is not there");
        return;
    }
    auto lineup = FromOwnTroops();
    opener->Open(ScreenId, [lineup](IMultiEmbattleEditor& editor) {
        editor.SetMaxTroopSum(ConstDict::Instance().GetI32(EscortLineup::kMaxTroopSum, 0));
        // The edit lives as long as the editor's callbacks hold it.
        auto callbacks = lineup->Callbacks(editor);
        auto keep = [lineup](IMultiEmbattleTeam&) { return true; };
        callbacks.onValidSaveEmbattle = keep;
        editor.SetCallbacks(std::move(callbacks));
        editor.SetLock(false);
        editor.InitCells(lineup->formation, 0);
    });
}

}  // namespace qx::features::activity
