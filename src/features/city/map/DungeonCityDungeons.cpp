// The dungeon points of a single-city region on the city map: one per guard, award chest and
// elite event of each dungeon map, placed at the layout's slots, kept in step with the server's
// map records, and the camera led to the next thing to do.
#include <algorithm>

#include "data/ConstDict.h"
#include "features/city/levelmap/MainLevelView.h"
#include "features/city/map/DungeonCityView.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "shell/functions/FunctionManager.h"
#include "shell/tutorial/GuideManager.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
namespace msg = com::tolvo::messages;
using Type = DungeonCityDungeonItem::DungeonType;
constexpr int32_t kDungeonPriority = 50;
constexpr int8_t kBeatenCondition = 30, kBeatenAdvance = 3;

// Hands the award dialog's arrival to the screen while it waits for the region's last award.
class AwardMonitor final : public IDialogMonitor {
  public:
    explicit AwardMonitor(Ref<DungeonCityView> view) : view_(std::move(view)) {}
    void OnAppendDialog(const QXDialogItem& item) override {
        if (view_) view_->OnAppendDialog(item);
    }

  private:
    // Tested on each call, since the dialog manager may still call the monitor when the screen has
    // gone.
    Ref<DungeonCityView> view_;
};
}  // namespace

// Removes the points at once but leaves mapBuild_ alone. Loads still on their way are dropped in
// PlaceDungeon only when the build number has moved on.
void DungeonCityView::ClearDungeons() {
    for (auto& d : dungeons)
        if (d) engine::DestroyImmediate(Ref<engine::Object>(&d->gameObject()));
    dungeons.clear();
    dungeonMapItems.clear();
    currentDungeon_ = {};
    // Bounds held for the last map's hidden maps would outlive it: the new map measures its own.
    if (auto table = RefData())
        if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kDungeonScroll))
            scroll->ResetBounds();
}

// Places the points of a whole region. It first counts what will arrive, then hands each point its
// slot; each arrival calls OnLoadedDungeonGenerals, which finishes the work when the count reaches
// 0.
void DungeonCityView::updateDungeons(const std::vector<std::shared_ptr<MapRecord>>& maps) {
    if (maps.empty()) return;
    auto count = [](const auto& list) { return list ? static_cast<int32_t>(list->size()) : 0; };
    // Replaces the placeholder GameLevelInit set, so the map waits for exactly these.
    _needLoadDungeonGeneralSize = 0;
    // The whole count must stand before the first point is placed: a slot that is already filled
    // reports back at once, and a count raised step by step would reach 0 after the first one. A
    // map with 3 guards, 2 elites and a chest adds 6.
    for (const auto& m : maps) {
        if (!m) continue;
        _needLoadDungeonGeneralSize += count(m->get_ListGeneral()) +
                                       count(m->get_DungeonGeneralEliteList()) +
                                       (m->get_AwardTemplateId() != 0 && m->get_Award() ? 1 : 0);
    }
    // Guards are beaten in order, so the last guard of the last map speaks for the region. If that
    // map has no guards the region counts as unfinished.
    const auto& last = maps.back();
    bool isPassAll = false;
    if (last && last->get_ListGeneral() && !last->get_ListGeneral()->empty()) {
        const auto& g = last->get_ListGeneral()->back();
        isPassAll = g && g->get_State() == 2;
    }
    Ref<DungeonCityView> self(this);
    auto onLoaded = [self] {
        if (self) self->OnLoadedDungeonGenerals();
    };
    if (_needLoadDungeonGeneralSize == 0) {
        // Nothing to place: the points are all in.
        _needLoadDungeonGeneralSize = 1;
        OnLoadedDungeonGenerals();
    }
    // Running slot number over all maps, in the order guards, chest, elites. With 3 guards, a
    // chest and 1 elite the first map takes slots 0 to 2, 3 and 4, and the next map starts at 5.
    int32_t s = 0;
    for (size_t mi = 0; mi < maps.size(); ++mi) {
        const auto& m = maps[mi];
        if (!m) continue;
        const bool lastMap = mi + 1 == maps.size();
        if (const auto& generals = m->get_ListGeneral()) {
            const int32_t n = static_cast<int32_t>(generals->size());
            for (int32_t i = 0; i < n; ++i)
                createDungeonGeneral(s + i, lastMap && i == n - 1, isPassAll,
                                     (*generals)[static_cast<size_t>(i)], m, onLoaded);
            s += n;
        }
        if (m->get_AwardTemplateId() != 0 && m->get_Award()) {
            std::vector<DungeonCityDungeonItem::Resource> awards;
            // Null entries are dropped, yet an empty list still places a chest, because the count
            // above included it.
            for (const auto& a : *m->get_Award())
                if (a) awards.push_back(a);
            createDungeonAward(s, m->get_AwardTemplateId(), awards, m, lastMap, onLoaded);
        }
        // The chest's slot is used up even when the map has no chest; otherwise later points would
        // sit one place too early.
        s += 1;
        if (const auto& elites = m->get_DungeonGeneralEliteList())
            for (const auto& e : *elites) createDungeonMapEvent(s++, e, m, onLoaded);
    }
    if (isSingleDungeon()) CheckAwardState();
}

// Fills the point at a slot, reusing it or loading it. Each way out calls onLoaded once, including
// a missing slot and a failed load, so the count always closes. The exceptions are a destroyed
// view and an outdated build, where nobody waits for this point any more.
void DungeonCityView::PlaceDungeon(int32_t slot, int32_t templateId,
                                   const std::shared_ptr<MapRecord>& map,
                                   std::function<void(const DungeonItem&)> fill, bool isGeneral,
                                   std::function<void()> onLoaded) {
    const auto& slots = newMapData ? newMapData->get_Dungeons() : nullptr;
    if (!slots || slot < 0 || slot >= static_cast<int32_t>(slots->size()) ||
        !(*slots)[static_cast<size_t>(slot)]) {
        // A slot the layout lacks still counts as arrived, or the map would never complete.
        XLogger::LogError("DungeonCityView: no layout slot " + std::to_string(slot));
        if (onLoaded) onLoaded();
        return;
    }
    const auto item = (*slots)[static_cast<size_t>(slot)];
    // The same item is refilled instead of replaced, so its cacheState survives and a guard beaten
    // meanwhile can still play its defeat.
    if (auto existing = getDungeonGeneral(slot)) {
        existing->ParentView = Ref<DungeonCityView>(this);
        existing->mapData = item;
        existing->dungeonMapResponse = map;
        fill(existing);
        if (onLoaded) onLoaded();
        return;
    }
    // 0 asks for the layout's own template; chests pass the one named by their map record.
    if (templateId == 0) templateId = item->get_TemplateId();
    // Remembers which build asked for the load. If it was 4 and the view is at 5 when the object
    // arrives, the object is destroyed without touching the new map's count.
    const int32_t build = mapBuild_;
    Ref<DungeonCityView> self(this);
    QXLoader::Load<engine::GameObject>(
        templateId, QXLResType::TemplateTiledMap,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self, slot, item, map, fill, isGeneral, onLoaded, build](Ref<engine::GameObject> o,
                                                                      bool error) {
                if (!self) return;
                if (build != self->mapBuild_) {
                    if (o) engine::DestroyImmediate(Ref<engine::Object>(o.Get()));
                    return;
                }
                auto table = self->RefData();
                auto mount = table ? table->GetEngineElementTransform(kDungeonMount)
                                   : Ref<engine::Transform>{};
                if (!error && o && mount) {
                    TransformExtension::Default(Ref<engine::Transform>(&o->transform()), mount,
                                                true);
                    o->transform().set_localPosition(
                        engine::Vector3(item->get_X(), item->get_Y(), 0));
                    auto d = o->GetComponent<DungeonCityDungeonItem>();
                    // The template may already carry the component; a second one on the same
                    // object would split the state.
                    if (!d) d = o->AddComponent<DungeonCityDungeonItem>();
                    d->Index = slot;
                    // The view, slot data and map record go in before fill, because filling reads
                    // them: SetAwards takes the function id from mapData, and a guard may call
                    // ParentView.
                    d->ParentView = self;
                    d->mapData = item;
                    d->dungeonMapResponse = map;
                    fill(d);
                    // Appended in order of arrival, which need not be slot order;
                    // OnLoadedDungeonGenerals sorts the list at the end.
                    self->dungeons.push_back(d);
                    // Guards only, since IsCanGetAward reads this list to see whether a map's
                    // guards are beaten.
                    if (isGeneral && map)
                        self->dungeonMapItems[map->get_Dungeon_map_id()].push_back(d);
                } else if (o) {
                    engine::DestroyImmediate(Ref<engine::Object>(o.Get()));
                }
                if (onLoaded) onLoaded();
            }),
        {}, kDungeonPriority);
}

void DungeonCityView::createDungeonGeneral(int32_t slot, bool isLast, bool isPassAll,
                                           const std::shared_ptr<GeneralRecord>& general,
                                           const std::shared_ptr<MapRecord>& map,
                                           std::function<void()> onLoaded) {
    PlaceDungeon(
        slot, 0, map,
        [isLast, isPassAll, general](const DungeonItem& d) {
            // Both flags go in before the record, because updateState reads IsPassAll to choose
            // how a beaten guard looks.
            d->IsLast = isLast;
            d->IsPassAll = isPassAll;
            d->SetQXThriftData(general);
        },
        true, std::move(onLoaded));
}

void DungeonCityView::createDungeonAward(
    int32_t slot, int32_t templateId, const std::vector<DungeonCityDungeonItem::Resource>& awards,
    const std::shared_ptr<MapRecord>& map, bool isLast, std::function<void()> onLoaded) {
    PlaceDungeon(
        slot, templateId, map,
        [isLast, awards](const DungeonItem& d) {
            // Marks the chest of the region's last map; taking it makes OnFunction start the wait
            // for the award dialog.
            d->IsLast = isLast;
            d->SetAwards(awards);
        },
        false, std::move(onLoaded));
}

void DungeonCityView::createDungeonMapEvent(
    int32_t slot, const std::shared_ptr<msg::QX8_DungeonGeneralEliteResponse>& elite,
    const std::shared_ptr<MapRecord>& map, std::function<void()> onLoaded) {
    PlaceDungeon(
        slot, 0, map, [elite](const DungeonItem& d) { d->SetElite(elite); }, false,
        std::move(onLoaded));
}

// Counts one point as arrived. Calls after the count has reached 0 are ignored, so the finishing
// steps run once per count.
void DungeonCityView::OnLoadedDungeonGenerals() {
    if (_needLoadDungeonGeneralSize <= 0) return;
    if (--_needLoadDungeonGeneralSize != 0) return;
    // Slot order is the order of play. CheckDungeonProgress takes the first open point or searches
    // from the end, and isFirstDungeonGeneral looks at the front, so both need the list sorted.
    std::stable_sort(dungeons.begin(), dungeons.end(),
                     [](const DungeonItem& a, const DungeonItem& b) {
                         return (a ? a->Index : 0) < (b ? b->Index : 0);
                     });
    CheckDungeonProgress(true);
    // The pieces came first: the map waited for the points.
    if (allLoadSize < 1 && building_) onLoadedMap();
}

// Compares Index instead of using the slot as a position: while loads arrive, or after one has
// failed, the two differ.
DungeonCityView::DungeonItem DungeonCityView::getDungeonGeneral(int32_t slot) const {
    for (const auto& d : dungeons)
        if (d && d->Index == slot) return d;
    return {};
}

// Compares map and guard ids, not the objects. The answer is false when the first point is no
// guard or has no record.
bool DungeonCityView::isFirstDungeonGeneral(const DungeonItem& element) const {
    if (dungeons.empty() || !element || !dungeons.front()) return false;
    const auto& first = dungeons.front();
    const auto& a = first->QXThriftData();
    const auto& b = element->QXThriftData();
    return first->MapId() == element->MapId() && a && b &&
           a->get_Dungeon_general_id() == b->get_Dungeon_general_id();
}

// Hands a new record to the guard with the same id. True means its defeat is still playing and
// will check the progress itself when it ends; false also covers a guard that was not found.
bool DungeonCityView::updateDungeonGeneral(const std::shared_ptr<GeneralRecord>& general) {
    if (!general) return false;
    for (const auto& d : dungeons) {
        // HasGeneral also guarantees a record, so the next line may read it without a test.
        if (!d || !d->HasGeneral()) continue;
        if (d->QXThriftData()->get_Dungeon_general_id() != general->get_Dungeon_general_id())
            continue;
        d->SetQXThriftData(general);
        // A defeat that ended at once checked before the record's later guards were applied:
        // only one still playing checks at its end.
        return d->HasAnimation && d->DefeatPlaying;
    }
    return false;
}

// Applies one changed map record to points already placed; it never creates any. The progress is
// checked last, so the choice of the next target sees all the new states.
void DungeonCityView::updateDungeons(const std::shared_ptr<MapRecord>& map) {
    if (!map) return;
    bool animating = false;
    if (const auto& generals = map->get_ListGeneral())
        for (const auto& g : *generals)
            if (updateDungeonGeneral(g)) animating = true;
    const int32_t mapId = map->get_Dungeon_map_id();
    // No award in the record means the chest has been taken. A map has one chest, so the search
    // ends at the first.
    if (!map->get_Award())
        for (const auto& d : dungeons)
            if (d && d->LType == Type::Award && d->MapId() == mapId) {
                d->HasAward = false;
                break;
            }
    if (const auto& elites = map->get_DungeonGeneralEliteList())
        for (const auto& e : *elites) {
            if (!e) continue;
            for (const auto& d : dungeons)
                if (d && d->LType == Type::Event && d->MapId() == mapId &&
                    d->EliteId == e->get_Id()) {
                    d->SetElite(e);
                    break;
                }
        }
    // With a defeat still playing the check is left to OnDefeated, so the camera does not move
    // away in the middle of the animation.
    if (map->get_ListGeneral() && !animating) CheckDungeonProgress(false);
}

// Chooses the point to lead the player to: first, in slot order, a guard in state 1 or a chest
// still holding its award; failing that, the last beaten guard. With guard states 2, 2, 1, 0 the
// third is chosen. It then schedules the bounds and, for a guard, the camera move.
void DungeonCityView::CheckDungeonProgress(bool isInst) {
    (void)isInst;
    // Under another screen the check is only noted as owed, so the camera does not move unseen.
    if (!IsTopViewer) {
        needCheckDungeonProgress = true;
        return;
    }
    needCheckDungeonProgress = false;
    DungeonItem current;
    for (const auto& d : dungeons) {
        if (!d) continue;
        const auto& g = d->LType == Type::DungeonGeneral ? d->QXThriftData() : nullptr;
        if ((g && g->get_State() == 1) || (!g && d->HasAward)) {
            current = d;
            break;
        }
    }
    if (!current)
        for (auto it = dungeons.rbegin(); it != dungeons.rend(); ++it) {
            const auto& d = *it;
            if (d && d->LType == Type::DungeonGeneral && d->QXThriftData() &&
                d->QXThriftData()->get_State() == 2) {
                current = d;
                break;
            }
        }
    if (!current)
        for (auto it = dungeons.rbegin(); it != dungeons.rend(); ++it) {
            const auto& d = *it;
            if (d && d->LType == Type::Award && d->HasAward && IsCanGetAward(d)) {
                current = d;
                break;
            }
        }
    // Starts true, so a region without guards counts as passed and hides kUndefeated.
    bool isPassAll = true;
    for (const auto& d : dungeons)
        if (d && d->LType == Type::DungeonGeneral && d->QXThriftData() &&
            d->QXThriftData()->get_State() != 2)
            isPassAll = false;
    if (auto table = RefData()) Ext::SetVisiable(*table, kUndefeated, !isPassAll);
    currentDungeon_ = current;
    Ref<DungeonCityView> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self, current] {
                                                   if (self) self->UpdateBounds(current);
                                               }),
                          2, FramePoint::EndOfFrame, this);
    // A chest or event as target still gets its bounds updated, but the camera and the avatar stay
    // where they are.
    if (!current || !current->HasGeneral()) return;
    // The id is copied now because the guard may hold another record by the time the delayed
    // action runs.
    const int32_t guard = current->QXThriftData()->get_Dungeon_general_id();
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self, current, guard] {
                                 if (!self || !current) return;
                                 self->MoveTo(Ref<engine::GameObject>(&current->gameObject()), true,
                                              nullptr, true, kFocusStrength);
                                 // The player's avatar walks to the guard to fight next.
                                 self->movePlayer(current, 0);
                                 shell::tutorial::GuideManager::Instance().UpdateGuideCondition(
                                     kBeatenCondition, guard, kBeatenAdvance, 0, 0, true, false);
                             }),
        1, FramePoint::EndOfFrame, this);
}

// Limits the visible part of the map around the current target: maps up to the one after it are
// shown, later ones hidden. The scroll bounds are then measured again over what is left.
void DungeonCityView::UpdateBounds(const DungeonItem& element) {
    auto table = RefData();
    auto scroll = table ? table->ProbeEngineElement<widgets::ScrollView>(kDungeonScroll)
                        : engine::Ref<widgets::ScrollView>();
    // Without the constant (0) every region hides the maps past the next one.
    const int32_t threshold = ConstDict::Instance().GetI32(kHideFarMaps, 0);
    if (!element || static_cast<int32_t>(dungeons.size()) < threshold) {
        if (scroll) scroll->ResetBounds();
        return;
    }
    // The comparison below is strict: for a target on map 3 the limit is 5, so maps up to 4 are
    // shown and 5 onwards hidden. This counts on map ids rising by one from map to map.
    const int32_t limit = element->MapId() + 2;
    bool changed = false;
    for (const auto& d : dungeons) {
        if (!d) continue;
        const bool shown = d->MapId() < limit;
        // Points already in the right state are skipped, so the bounds are measured again only
        // when something was really switched.
        if (d->gameObject().activeSelf() == shown) continue;
        d->gameObject().SetActive(shown);
        changed = true;
    }
    if (!changed) return;
    // The map scrolls within its content area, not within whatever sticks out of it.
    auto content = table ? table->GetEngineElementTransform(kDungeonContent)
                         : engine::Ref<engine::Transform>();
    if (scroll && content)
        scroll->SetBounds(widgets::CalculateRelativeWidgetBounds(*content, *content));
}

// True when no guard of the element's map is short of state 2: states 2, 2, 1 give false, 2, 2, 2
// give true. A map with no listed guards has nothing in the way, so its chest is free.
bool DungeonCityView::IsCanGetAward(const DungeonItem& element) const {
    if (!element) return false;
    const auto at = dungeonMapItems.find(element->MapId());
    if (at == dungeonMapItems.end()) return true;
    for (const auto& d : at->second)
        if (d && d->QXThriftData() && d->QXThriftData()->get_State() != 2) return false;
    return true;
}

// Chests switched off with their far maps are left out. ShowTip itself refuses a chest whose first
// award cell is hidden.
void DungeonCityView::CheckAwardState() {
    for (const auto& d : dungeons)
        if (d && d->LType == Type::Award && d->gameObject().activeInHierarchy())
            d->ShowTip(IsCanGetAward(d));
}

bool DungeonCityView::HasAwardTip() const {
    // activeInHierarchy is needed besides TipIsExist: a chest on a hidden map keeps its tip
    // switched on although the player cannot see it.
    for (const auto& d : dungeons)
        if (d && d->LType == Type::Award && d->gameObject().activeInHierarchy() && d->TipIsExist())
            return true;
    return false;
}

// Setting true starts the wait for the award dialog, creating the monitor once and reusing it.
// Setting false clears only the flag; the monitor is let go in OnAppendDialog.
void DungeonCityView::SetIsGetLastAward(bool value) {
    _isGetLastAward = value;
    if (!value) return;
    if (!awardMonitor_) awardMonitor_ = std::make_shared<AwardMonitor>(Ref<DungeonCityView>(this));
    DialogMgr::Instance().Regist(awardMonitor_);
}

void DungeonCityView::OnAppendDialog(const QXDialogItem& item) {
    // Other dialogs pass by without ending the wait, and without a monitor there is no wait to
    // end.
    if (item.componentId != DialogMgr::DialogComponentId_Award || !awardMonitor_) return;
    // Unregistering from inside the monitor's own call: after the queue is done with it.
    auto monitor = std::move(awardMonitor_);
    awardMonitor_.reset();
    _isGetLastAward = false;
    // Copied before the delay, so the conquest is reported for the region whose award was taken
    // even if the view loads another one.
    const int32_t region = loadedDungeonId;
    QXTickHelper::Shot(QXTickHelper::Action(Token(), [monitor, region] {
        DialogMgr::Instance().Unregist(monitor);
        // Leaving for the conquest map is queued as a dialog item of its own instead of being done
        // here, so it takes its turn in the queue that also holds the award dialog.
        auto next = std::make_shared<QXDialogItem>();
        next->priority = DialogMgr::Priority_Award - 1;
        // Captures only the region number, because the scene removed here must not be needed by
        // the steps that follow.
        next->callback = Callback<void(bool)>([region](bool) {
            SceneMgr::Instance().Remove(MainLevelView::SceneId, true, true);
            SceneMgr::Instance().LoadAsync(
                shell::functions::FunctionManager::ConquestMapScreen,
                [region](SceneMgr::Viewer viewer) {
                    // If no viewer arrives, or one that is no IConquerCapture, the capture step is
                    // simply left out.
                    if (auto* conquer =
                            viewer ? dynamic_cast<IConquerCapture*>(viewer.Get()) : nullptr)
                        conquer->CaptureSingleConquer(region);
                },
                false, false);
        });
        DialogMgr::Instance().Append(next);
    }));
}

}  // namespace qx::features::city
