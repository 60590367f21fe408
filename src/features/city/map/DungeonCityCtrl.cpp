/*
 * Keeps, for each owner, the trade paths that start in that owner's cities, and plays the effect
 * and dialog that follow a dungeon pass event. City data fills the path map from two fixed tables,
 * one from city to path ids and one from path id to its two ends. Adding data or removing an owner
 * recomputes which paths are through, since that depends on what all owners hold together. The
 * random picks and look-ups read the same map. Starting registers the event handler, and
 * destroying empties the map and removes the handler.
 */
#include "features/city/map/DungeonCityCtrl.h"

#include <algorithm>

#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_DungeonBuildResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/generals/GeneralMgr.h"
#include "state/generals/GeneralSeams.h"
#include "tables/QXMap.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::city {

namespace {
using Mapping = DungeonCityCtrl::CityMapping;

struct PathRow {
    int32_t id;
    Mapping mapping;
};

// Scanned in this order by the reverse-path look-up.
const std::vector<PathRow>& PathTable() {
    // Each pair of cities has one row in each direction. Every id handed out by PathIdsOf needs a
    // row here, because UpdateTradeState reads a path's mapping without testing it for null.
    static const std::vector<PathRow> rows = {
        {9104, {"AB", 1, 2}}, {9105, {"AC", 1, 3}}, {9100, {"BA", 2, 1}},
        {9102, {"BC", 2, 3}}, {9120, {"CB", 3, 2}}, {9122, {"CA", 3, 1}},
    };
    return rows;
}
}  // namespace

DungeonCityCtrl::DungeonCityCtrl() = default;

void DungeonCityCtrl::OnSingletonReset() {
    Destroy();
    QXSingleton<DungeonCityCtrl>::OnSingletonReset();
}

const std::vector<int32_t>& DungeonCityCtrl::PathIdsOf(int32_t cityIndex) {
    static const std::map<int32_t, std::vector<int32_t>> table = {
        {1, {9104, 9105}}, {2, {9100, 9102}}, {3, {9120, 9122}}};
    // Static so that the reference returned for an unknown city stays valid after the call.
    static const std::vector<int32_t> none;
    auto it = table.find(cityIndex);
    return it == table.end() ? none : it->second;
}

// The mappings are built once and shared, so all paths with the same id point at one constant
// object. An id outside the table gives null.
std::shared_ptr<const Mapping> DungeonCityCtrl::MappingOf(int32_t pathId) {
    static const std::map<int32_t, std::shared_ptr<const Mapping>> shared = [] {
        std::map<int32_t, std::shared_ptr<const Mapping>> m;
        for (const auto& row : PathTable())
            m[row.id] = std::make_shared<const Mapping>(row.mapping);
        return m;
    }();
    auto it = shared.find(pathId);
    return it == shared.end() ? nullptr : it->second;
}

void DungeonCityCtrl::Start() {
    if (started_) return;
    started_ = true;
    passHandler_ = GameEventHandler::Bind<&DungeonCityCtrl::DungeonPassEvent>(
        this, std::weak_ptr<const void>(token_));
    GameEventManager::Instance().Register(GameEventConst::DUNGEON_PASS_EVENT, passHandler_);
}

void DungeonCityCtrl::Destroy() {
    // Done before the started test, so the paths are dropped even if the controller was never
    // started.
    ClearTradePath();
    if (!started_) return;
    started_ = false;
    // Only our own handler: the level map and others may listen to the same event.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::DUNGEON_PASS_EVENT, passHandler_);
}

// Adds to what is held and never removes: the map argument is tested for null but not read. The
// first building of a city decides its owner. An owner of cities 1 and 2 ends with 9104, 9105,
// 9100 and 9102 in one list, and passing the same data again adds nothing.
void DungeonCityCtrl::AddTradePathData(const std::shared_ptr<com::tolvo::messages::QXMap>& map,
                                       const CityBuildings& buildings) {
    if (map) {
        for (const auto& [cityIndex, list] : buildings) {
            const auto& ids = PathIdsOf(cityIndex);
            if (ids.empty() || !list || list->empty() || !list->front()) continue;
            const int32_t owner = list->front()->get_User_id();
            auto& held = tradePaths[owner];
            for (int32_t id : ids) {
                const bool has = std::any_of(held.begin(), held.end(),
                                             [id](const PathPtr& p) { return p->PathId == id; });
                if (has) continue;
                auto path = std::make_shared<TradePath>();
                path->UserId = owner;
                path->CityIndex = cityIndex;
                path->PathId = id;
                path->Mapping = MappingOf(id);
                held.push_back(std::move(path));
            }
        }
    }
    UpdateTradeState();
}

// Clears every flag first, so a path whose reverse has gone does not stay through, then marks each
// path whose reverse is held by any owner. If one owner holds city 1 and another city 2, 9104 (1
// to 2) and 9100 (2 to 1) mark each other, while 9105 and 9102 stay unmarked because nobody holds
// city 3.
void DungeonCityCtrl::UpdateTradeState() {
    PathList all;
    for (auto& [owner, list] : tradePaths)
        for (auto& p : list) {
            p->IsThrough = false;
            all.push_back(p);
        }
    for (auto& [owner, list] : tradePaths)
        for (auto& v : list)
            for (auto& q : all)
                if (q->Mapping->EndCityIndex == v->Mapping->StartCityIndex &&
                    q->Mapping->StartCityIndex == v->Mapping->EndCityIndex)
                    q->IsThrough = true;
}

std::optional<int32_t> DungeonCityCtrl::RandomUser() {
    if (tradePaths.empty()) {
        XLogger::Log("DungeonCityCtrl: no owner holds a trade path");
        return std::nullopt;
    }
    // The bounds are inclusive, hence the minus one; on an empty map it would wrap around, which
    // the test above prevents. Each owner is equally likely, however many paths they hold.
    std::uniform_int_distribution<size_t> pick(0, tradePaths.size() - 1);
    auto it = tradePaths.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(pick(random_)));
    return it->first;
}

DungeonCityCtrl::PathPtr DungeonCityCtrl::RandomPath(const PathList& paths) {
    if (paths.empty()) return nullptr;
    std::uniform_int_distribution<size_t> pick(0, paths.size() - 1);
    return paths[pick(random_)];
}

DungeonCityCtrl::PathPtr DungeonCityCtrl::SpecifyPath(const PathList& paths, int32_t start,
                                                      int32_t end) const {
    int32_t wanted = 0;
    // The ends are compared crosswise to find the way back: start 1 and end 2 select the row from
    // 2 to 1, which is 9100. With no matching row the wanted id stays 0, which no row uses.
    for (const auto& row : PathTable())
        if (row.mapping.StartCityIndex == end && row.mapping.EndCityIndex == start) {
            wanted = row.id;
            break;
        }
    for (const auto& p : paths)
        if (p && p->PathId == wanted) return p;
    return nullptr;
}

// The pointer leads into the map itself, so it must not be kept across RemoveTradePathData or
// ClearTradePath.
DungeonCityCtrl::PathList* DungeonCityCtrl::GetPathByUserId(int32_t userId) {
    auto it = tradePaths.find(userId);
    return it == tradePaths.end() ? nullptr : &it->second;
}

// An owner of several cities gets the one whose paths were added first; -1 means the owner holds
// none.
int32_t DungeonCityCtrl::GetCityIndexByUserId(int32_t userId) const {
    auto it = tradePaths.find(userId);
    if (it == tradePaths.end() || it->second.empty()) return -1;
    return it->second.front()->CityIndex;
}

int32_t DungeonCityCtrl::GetUserIdByCityIndex(int32_t cityIndex) const {
    for (const auto& [owner, list] : tradePaths)
        for (const auto& p : list)
            if (p->CityIndex == cityIndex) return p->UserId;
    return -1;
}

void DungeonCityCtrl::RemoveTradePathData(int32_t userId) {
    auto it = tradePaths.find(userId);
    if (it == tradePaths.end()) return;
    tradePaths.erase(it);
    // The other owners' paths may have relied on the erased ones as their reverse, so their flags
    // are worked out again.
    UpdateTradeState();
}

void DungeonCityCtrl::ClearTradePath() { tradePaths.clear(); }

// The event's parameters are read by position: general id, talk text, parent, position and visit
// value. Without a parent or a positive id nothing is loaded.
OutPtr DungeonCityCtrl::DungeonPassEvent(const InputPtr& input) {
    if (!input) return nullptr;
    const auto icon = input->GetParam<int32_t>(0);
    const auto talk = input->GetParam<std::string>(1);
    const auto parent = input->GetParam<engine::Ref<engine::Transform>>(2);
    const auto position = input->GetParam<engine::Vector3>(3);
    const auto visit = input->GetParam<int8_t>(4);
    if (!parent || icon <= 0) return nullptr;
    QXLoader::Load<engine::GameObject>(
        kPassEffectTemplate, QXLResType::TemplateUIComponent,
        [parent, position, icon, talk, visit](engine::Ref<engine::GameObject> effect, bool error) {
            if (error || !effect) return;
            auto t = engine::Ref<engine::Transform>(&effect->transform());
            TransformExtension::Default(t, parent, true);
            effect->transform().set_position(position);
            // Removes the effect before looking up the general, so it goes away even when the
            // general or the screen service is absent and no dialog follows. The general's state
            // is read at this point, not when the event arrived.
            auto done = [effect, icon, talk, visit]() mutable {
                if (effect) engine::DestroyImmediate(engine::Ref<engine::Object>(effect));
                auto general = GeneralMgr::Instance().GetGeneralResponse(icon);
                auto screens = QXServices::Instance().GetService<IGeneralScreens>();
                if (!general || !screens) return;
                screens->QueueGeneralDialog(
                    general, general->get_State() == 0 ? kRecruitedDialog : kOtherDialog, talk,
                    visit);
            };
            auto group = effect->GetComponent<nTweenGroup>();
            if (!group) {
                // Nothing to play: the effect goes and the general comes at once.
                done();
                return;
            }
            // Added before the tween group starts, so the callback is in place even if the group
            // finishes immediately.
            group->onFinished.push_back(widgets::EventDelegate(std::move(done), true));
            group->OnSafeStart(false, 1);
        },
        {}, QXLoader::DefaultPrority, true, false);
    return nullptr;
}

// From entering a game server to leaving it.
void DungeonCityCtrlService::Start() { DungeonCityCtrl::Instance().Start(); }
void DungeonCityCtrlService::Destroy() {
    // Tests for an instance first so that stopping does not create the controller just to destroy
    // it.
    if (DungeonCityCtrl::HasInstance()) DungeonCityCtrl::Instance().Destroy();
}

void RegisterCityCtrl() {
    auto& services = QXServices::Instance();
    // A repeated call keeps the service already registered.
    if (services.GetService<qx::IDungeonCityCtrl>()) return;
    services.Regist<qx::IDungeonCityCtrl>(std::make_shared<DungeonCityCtrlService>());
}

}  // namespace qx::features::city
