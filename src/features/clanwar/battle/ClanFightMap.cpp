/*
 * Shows the troops on the fight lines as tanks with UI plates and plays the fight message's
 * actions on them. Init addresses the lines, clears the display, places the record's troops and,
 * the first time, registers for the message. FightProcess then takes acting troops out of the
 * waiting queues, and UpdateFight moves, fires, removes or places their tanks. Entries in
 * _tankWrapList are looked up again by troop id in late callbacks, because the list may have
 * changed by then. Tanks are borrowed from ClanFightCtrl and plates from a local pool;
 * ReleaseEntry hands both back.
 */
#include "features/clanwar/battle/ClanFightMap.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/Layers.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPool.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Ref;
using E = GameEventConst;

// References whose object is already gone are skipped, and the list ends empty, so a second call
// does nothing.
void DestroyAll(std::vector<Ref<GameObject>>& objects) {
    for (auto& o : objects)
        if (o) engine::Destroy(Ref<engine::Object>(o));
    objects.clear();
}

// Effects filed with the display that lives, none when no display does.
class MapEffects final : public battle::presentation::units::IClanFightMapEffects {
  public:
    void AddEffect(Ref<GameObject> obj) override { ClanFightMap::AddEffect(obj); }
};
}  // namespace

// Set by the first Init of a display, not on awake; effects that come before that are not filed.
ClanFightMap* ClanFightMap::instance_ = nullptr;

int32_t ClanFightMap::GetTankLayer() {
    // A negative lookup result becomes layer 0, so the value can always be used as a layer.
    return std::max(0, engine::LayerMask::NameToLayer(SceneMgr::GameLayerName));
}

int32_t ClanFightMap::GetUILayer() { return std::max(0, engine::LayerMask::NameToLayer("UI-1")); }

// Plates follow the layer of the battle screen that owns the display; without one they use the UI
// layer.
int32_t ClanFightMap::PlateLayer() const {
    return ParentView ? ParentView->gameObject().layer() : GetUILayer();
}

void ClanFightMap::SetPlateLayer(int32_t layer) {
    // Reaches just the plates on show; plates placed later take PlateLayer() when they are
    // acquired.
    for (auto& e : _tankWrapList)
        if (e.Cap)
            SceneObjectExtension::SetLayer(Ref<GameObject>(&e.Cap->gameObject()), layer, true);
}

void ClanFightMap::AddEffect(const Ref<GameObject>& effect) {
    // Filing an effect hands it over: Clear and _OnDestroy destroy whatever is still in the list.
    if (instance_ && effect) instance_->_effects.push_back(effect);
}

void ClanFightMap::RemoveEffect(const Ref<GameObject>& effect) {
    // Takes the effect off the list without destroying it, so the caller has charge of it again.
    if (instance_) std::erase(instance_->_effects, effect);
}

GameEventHandler ClanFightMap::Handler() {
    // The cast picks the message overload of FightProcess. Register and UnRegister each build this
    // binding, so method, object and token must stay the same in both.
    return GameEventHandler::Bind<static_cast<OutPtr (ClanFightMap::*)(const InputPtr&)>(
        &ClanFightMap::FightProcess)>(this, Token());
}

void ClanFightMap::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The ground shows once its image is there.
    if (auto table = RefData())
        if (auto ground = table->GetEngineElementSceneObject(kGround)) ground->SetActive(false);
}

void ClanFightMap::_OnStart() {
    QXRefBehaviour::_OnStart();
    auto table = RefData();
    if (!table) return;
    for (int32_t id : {kGround, kSecondPart})
        if (auto part = table->GetEngineElementSceneObject(id))
            SceneObjectExtension::SetLayer(part, GetTankLayer(), true);
}

// The queue vectors are kept by pointer, not copied: they must outlive their use here, and
// FightProcess may erase from them. Calling Init again replaces the ground and the troops but
// keeps the plate pool and the message registration.
void ClanFightMap::Init(const PointPtr& point, std::vector<TroopPtr>* attackers,
                        std::vector<TroopPtr>* defenders, int32_t groundImageId,
                        const Ref<ClanFightBattleTroopItem>& plate) {
    auto table = RefData();
    if (!point || !table) return;
    QXLoader::Load<engine::Texture2D>(
        groundImageId, QXLResType::TextureUIImage,
        QXLoader::OnLoaded<engine::Texture2D>(
            Token(),
            [this](const Ref<engine::Texture2D>& texture, bool error) {
                // The image may arrive much later, so the element table is fetched again rather
                // than captured. On any failure the ground stays hidden, as _OnAwake left it.
                auto t = RefData();
                if (error || !texture || !t) return;
                auto ground = t->GetEngineElementSceneObject(kGround);
                if (!ground) return;
                if (auto renderer = ground->GetComponent<engine::Renderer>())
                    if (!renderer->materials().empty() && renderer->materials()[0])
                        renderer->materials()[0]->set_mainTexture(texture);
                ground->SetActive(true);
            }),
        Ref<engine::Object>(this), kGroundPriority);
    // Lines are addressed 1..n whatever their count.
    // The display holds line tables for one to four lines; another count addresses none.
    const int32_t n = static_cast<uint8_t>(point->get_FightLineNum());
    // With three lines, elements 1, 2 and 3 are set from 301, 302 and 303. The unsigned cast above
    // turns a count of -1 into 255, which fails this test.
    if (n <= kMaxLines)
        for (int32_t i = 1; i <= n; ++i) table->SetValue(i, table->GetElement(n * 100 + i));
    ui_attackers = attackers;
    ui_defenders = defenders;
    // Must come before the placing below, or a repeated Init would leave the former tanks standing
    // beside the new ones.
    Clear();
    // The pool is made from the first plate given; a different plate in a later Init is ignored.
    if (!_tankCapPool && plate) {
        _source = plate;
        _tankCapPool = std::make_unique<SceneObjectPool>(Ref<GameObject>(&plate->gameObject()));
    }
    const auto placeAll = [this](const auto& map, bool attacker) {
        if (!map) return;
        for (const auto& [line, troops] : *map) {
            // Line elements start at 1, so key 0 names no line. The key serves just for this test:
            // the position comes from the troop's own line and index.
            if (line == 0 || !troops) continue;
            for (const auto& t : *troops)
                if (t)
                    InstanceTankSceneObject(t, attacker, t->get_Fight_list(), t->get_Fight_index());
        }
    };
    placeAll(point->get_AttackTroopsMap(), true);
    placeAll(point->get_DefendTroopsMap(), false);
    // Registers once however often Init runs, which lets _OnDestroy undo it with a single
    // UnRegister.
    if (!_isInit) {
        GameEventManager::Instance().Register(E::QX9_CLANFIGHT_FIGHT_PROCESS, Handler());
        _isInit = true;
        instance_ = this;
    }
}

// Finds where a troop stands on a line. Site indices count from 0 and elements from 1, so attacker
// index 0 is element 1. A negative index or an unknown line gives an empty reference, which
// callers must test.
Ref<engine::Transform> ClanFightMap::Site(int32_t lineId, int32_t siteId, bool attacker) {
    auto table = RefData();
    if (!table) return {};
    auto line = table->GetEngineElementSceneObject(lineId);
    auto lineTable = line ? line->GetComponent<QXRefData>() : Ref<QXRefData>();
    if (!lineTable || siteId < 0) return {};
    // A defender takes its own site at siteId + kDefendSites if the line has one, otherwise it
    // shares the attackers' element.
    if (!attacker)
        if (auto own = lineTable->GetEngineElementTransform(siteId + kDefendSites)) return own;
    return lineTable->GetEngineElementTransform(siteId + 1);
}

void ClanFightMap::PlaceOver(const Ref<ClanFightBattleTroopItem>& cap, engine::Vector3 world) {
    auto table = RefData();
    if (!cap || !table) return;
    auto cameraObject = table->GetEngineElementSceneObject(kCamera);
    auto camera =
        cameraObject ? cameraObject->GetComponent<engine::Camera>() : Ref<engine::Camera>();
    auto ui = ParentView ? ParentView->GetCam() : Ref<engine::Camera>();
    auto& t = cap->transform();
    // The two cameras see different worlds, so the point goes through viewport coordinates, which
    // both share. A point in the middle of the map camera's picture is (0.5, 0.5) and lands in the
    // middle of the UI camera's. Without both cameras the plate keeps its x and y.
    if (camera && ui) t.set_position(ui->ViewportToWorldPoint(camera->WorldToViewportPoint(world)));
    auto local = t.localPosition();
    local.z = 0;
    t.set_localPosition(local);
}

// Places one troop at a site with its plate, tank and buff effects. If the site does not exist,
// nothing is acquired and no entry is made.
void ClanFightMap::InstanceTankSceneObject(const TroopPtr& troop, bool isAttacker, int32_t lineId,
                                           int32_t siteId) {
    if (!troop) return;
    auto site = Site(lineId, siteId, isAttacker);
    if (!site) return;
    TankEntity entry;
    entry.Id = troop->get_TroopsId();
    entry.Attacker = isAttacker;
    entry.ModelId = troop->get_Soldier_image();
    Ref<engine::Transform> self(&transform());
    if (_tankCapPool)
        if (auto cap = _tankCapPool->AcquireInstanceItem<ClanFightBattleTroopItem>(self)) {
            cap->gameObject().SetActive(true);
            SceneObjectExtension::SetLayer(Ref<GameObject>(&cap->gameObject()), PlateLayer(), true);
            cap->Parent = ParentView;
            cap->SetQXThriftData(troop);
            PlaceOver(cap, site->position());
            entry.Cap = cap;
        }
    // Plate and tank are acquired independently, and the entry is kept even if one is missing, so
    // code that uses an entry has to test both.
    auto tank = ClanFightCtrl::Instance().GetTank(entry.ModelId, self);
    if (tank) {
        if (const auto& buffs = troop->get_Buffer_ids(); buffs && !buffs->empty()) {
            entry.Buffs = std::make_unique<std::vector<Ref<GameObject>>>();
            const int32_t id = entry.Id;
            for (int32_t buff : *buffs)
                QXLoader::Load<GameObject>(
                    buff, QXLResType::TemplateParticle, engine::Vector3::zero(),
                    engine::Quaternion::identity(), &tank->transform(),
                    QXLoader::OnLoaded<GameObject>(
                        Token(),
                        [this, id](const Ref<GameObject>& effect, bool error) {
                            if (error || !effect) return;
                            // Looked up by id because the entry may have moved inside the vector
                            // or been released since the load began. An effect that finds no owner
                            // is destroyed at once.
                            auto* e = find(id);
                            if (e && e->Buffs)
                                e->Buffs->push_back(effect);
                            else
                                engine::Destroy(Ref<engine::Object>(effect));
                        }),
                    Ref<engine::Object>(this), kBuffPriority);
        }
        Ref<ClanFightMap> map(this);
        tank->SetOnMovePosition([map](engine::Vector3 at, const Ref<Tank>& moving) {
            if (!map) return;
            // Matches on the tank itself, not on a captured entry pointer, which would dangle once
            // the vector grows or an entry is erased.
            for (auto& e : map->_tankWrapList)
                if (e.TankSceneObject == moving) map->PlaceOver(e.Cap, at);
        });
        tank->gameObject().SetActive(true);
        SceneObjectExtension::SetLayer(Ref<GameObject>(&tank->gameObject()), GetTankLayer(), true);
        auto& t = tank->transform();
        t.set_position(site->position());
        // The scale is optional in the element table; if the element is not a float, the tank
        // keeps scale 1.
        const float scale = RefData()->IsThat<float>(kTankScale)
                                ? static_cast<float>(RefData()->GetElement<float>(kTankScale))
                                : 1.f;
        t.set_localScale({scale, scale, scale});
        // For a defender, a site angle of 90 becomes -(180 - 90) = -90, half a turn away.
        auto angles = site->eulerAngles();
        // Defenders face the attackers across the line.
        if (!isAttacker) angles.y = -(180 - angles.y);
        t.set_rotation(engine::Quaternion::Euler(angles.x, angles.y, angles.z));
        entry.TankSceneObject = tank;
    }
    _tankWrapList.push_back(std::move(entry));
}

// The pointer leads into _tankWrapList and holds just until the list next gains or loses an entry.
ClanFightMap::TankEntity* ClanFightMap::find(int32_t troopId) {
    for (auto& e : _tankWrapList)
        if (e.Id == troopId) return &e;
    return nullptr;
}

const ClanFightMap::TankEntity* ClanFightMap::Find(int32_t troopId) const {
    for (const auto& e : _tankWrapList)
        if (e.Id == troopId) return &e;
    return nullptr;
}

OutPtr ClanFightMap::FightProcess(const InputPtr& input) {
    auto response =
        input ? input->GetParam<std::shared_ptr<msg::QX8_ClanFightMapResponse>>(0) : nullptr;
    if (response) FightProcess(*response);
    return nullptr;
}

void ClanFightMap::FightProcess(const msg::QX8_ClanFightMapResponse& response) {
    // A total is passed on only if the message set that field, so a partial update does not
    // overwrite the shown number with a default.
    if (const auto& point = response.get_ClanFightPointResponse(); point && ParentView) {
        if (point->__isset.attackNumber)
            ParentView->UpdateTotalAttackNum(point->get_AttackNumber());
        if (point->__isset.defendNumber)
            ParentView->UpdateTotalDefendNum(point->get_DefendNumber());
    }
    // Goes before the actions, so that they work on the queues as this message leaves them.
    if (ParentView && response.get_UpdateTroopsList())
        ParentView->TroopAdd(*response.get_UpdateTroopsList());
    const auto& actions = response.get_TroopsActionList();
    if (!actions) return;
    // Gathers the troops taken from the queues across the whole message, so a type 4 action can
    // place a troop that an earlier action took out.
    Entering entering;
    for (const auto& action : *actions) {
        if (!action) continue;
        const int32_t id = action->get_TroopsId();
        // Takes the acting troop out of one queue and remembers its side. Returns false if the
        // queue is missing or does not hold the troop.
        const auto take = [&](std::vector<TroopPtr>* queue, bool attacker) {
            if (!queue) return false;
            auto it = std::find_if(queue->begin(), queue->end(), [id](const TroopPtr& t) {
                return t && t->get_TroopsId() == id;
            });
            if (it == queue->end()) return false;
            // Copied before the removal, which invalidates the iterator.
            auto troop = *it;
            entering.emplace_back(troop, attacker);
            if (ParentView)
                ParentView->TroopOperation(troop, attacker, 2);
            else
                queue->erase(it);
            return true;
        };
        // Defenders are searched only if the attackers' queue did not hold the troop. A troop
        // already on a line is normally in neither, and its action goes straight to UpdateFight.
        if (!take(ui_attackers, true)) take(ui_defenders, false);
        UpdateFight(action, entering);
    }
}

// Gives back what an entry borrowed but leaves the list alone; callers take the entry out of
// _tankWrapList themselves.
void ClanFightMap::ReleaseEntry(TankEntity& entry, bool recoverTank) {
    if (entry.Buffs) DestroyAll(*entry.Buffs);
    entry.Buffs.reset();
    // A parked plate draws nothing.
    if (entry.Cap) entry.Cap->gameObject().SetActive(false);
    if (entry.Cap && _tankCapPool)
        _tankCapPool->PushInstanceItem(
            Ref<GameObject>(&entry.Cap->gameObject()),
            _source ? _source->transform().parent() : Ref<engine::Transform>());
    if (recoverTank && entry.TankSceneObject) {
        // Target and callback are cleared before the tank goes back, so its next user does not
        // inherit this display's movement.
        entry.TankSceneObject->SetMoveTarget({});
        entry.TankSceneObject->SetOnMovePosition(nullptr);
        // The controller may be gone already during teardown, hence the test before the tank is
        // handed over.
        if (ClanFightCtrl::HasInstance())
            ClanFightCtrl::Instance().RecoveryTank(
                entry.ModelId, Ref<GameObject>(&entry.TankSceneObject->gameObject()));
    }
}

void ClanFightMap::Clear() {
    DestroyAll(_effects);
    // The list is emptied before the release starts, so anything that looks up a troop meanwhile
    // finds none rather than a half-released entry.
    auto entries = std::move(_tankWrapList);
    _tankWrapList.clear();
    for (auto& e : entries) ReleaseEntry(e, true);
}

// Plays one action by its type: 0 moves a tank, 1 fires at another, 3 takes the troop off the
// line, 4 places it. Other types are ignored, as are actions whose troops or sites cannot be
// found.
void ClanFightMap::UpdateFight(const ActionPtr& action, const Entering& entering) {
    if (!action) return;
    switch (action->get_ActionType()) {
        case 0: {
            auto* e = find(action->get_TroopsId());
            auto site = e ? Site(action->get_Fight_list(), action->get_Fight_index(), e->Attacker)
                          : Ref<engine::Transform>();
            if (e && site && e->TankSceneObject) e->TankSceneObject->TankMove(site);
            break;
        }
        case 1: {
            auto* shooter = find(action->get_TroopsId());
            auto* target = find(action->get_DefendTroopsId());
            if (!shooter || !target || !shooter->TankSceneObject || !target->TankSceneObject) break;
            Ref<ClanFightMap> map(this);
            // The id is captured instead of the entry pointer, because the shot lands later and
            // the list may have changed by then.
            const int32_t id = shooter->Id;
            auto targetObject = Ref<GameObject>(&target->TankSceneObject->gameObject());
            shooter->TankSceneObject->TankAttack(
                targetObject, action->get_FightType(), GetTankLayer(),
                [map, id, action](const Ref<GameObject>& shot, const Ref<GameObject>& counter,
                                  const Ref<GameObject>& normal) {
                    // A shot that lands after the display is gone changes nothing.
                    if (!map) return;
                    auto* e = map->find(id);
                    if (!e) return;
                    if (e->Cap) e->Cap->UpdateData(action);
                    for (auto& fx : {shot, counter, normal})
                        if (fx) map->_effects.push_back(fx);
                    // Forces below 1 mean that the acting troop itself died, so it is the shooter
                    // that is removed here, not its target.
                    if (action->get_Forces() >= 1 || !e->TankSceneObject) return;
                    // Dead: the entry goes at once, the tank when its death is over.
                    auto it = std::find_if(map->_tankWrapList.begin(), map->_tankWrapList.end(),
                                           [id](const TankEntity& x) { return x.Id == id; });
                    // The entry owns its buff list through a unique_ptr and cannot be copied,
                    // while a std::function needs a copyable callable; the shared_ptr bridges that
                    // and keeps plate and buffs until the death ends.
                    auto gone = std::make_shared<TankEntity>(std::move(*it));
                    map->_tankWrapList.erase(it);
                    auto tank = gone->TankSceneObject;
                    tank->TankDie(GetTankLayer(), [map, gone](const Ref<GameObject>&) {
                        if (map) map->ReleaseEntry(*gone, true);
                    });
                });
            break;
        }
        case 3: {
            auto it =
                std::find_if(_tankWrapList.begin(), _tankWrapList.end(),
                             [&](const TankEntity& e) { return e.Id == action->get_TroopsId(); });
            if (it == _tankWrapList.end()) break;
            TankEntity entry = std::move(*it);
            _tankWrapList.erase(it);
            // The troop's record is read from the plate before the release parks it. An entry
            // without a plate therefore returns no troop to the screen's queues.
            auto troop = entry.Cap ? entry.Cap->QXThriftData() : nullptr;
            ReleaseEntry(entry, true);
            if (ParentView && troop) ParentView->TroopAdd(troop);
            break;
        }
        case 4:
            // Places troops taken from a queue during this same message, at the line and index of
            // the action, not those stored in the troop.
            for (const auto& [troop, attacker] : entering)
                if (troop && troop->get_TroopsId() == action->get_TroopsId())
                    InstanceTankSceneObject(troop, attacker, action->get_Fight_list(),
                                            action->get_Fight_index());
            break;
        default:
            break;
    }
}

void ClanFightMap::_OnDestroy() {
    if (_isInit && GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(E::QX9_CLANFIGHT_FIGHT_PROCESS, Handler());
    DestroyAll(_effects);
    for (auto& e : _tankWrapList) {
        // Buff effects were loaded under the tank's transform, so they go first; otherwise they
        // would travel back to the controller with the tank.
        if (e.Buffs) DestroyAll(*e.Buffs);
        e.Buffs.reset();
        if (e.TankSceneObject) {
            e.TankSceneObject->SetOnMovePosition(nullptr);
            if (ClanFightCtrl::HasInstance())
                ClanFightCtrl::Instance().RecoveryTank(
                    e.ModelId, Ref<GameObject>(&e.TankSceneObject->gameObject()));
        }
    }
    _tankWrapList.clear();
    // A newer display may have taken the pointer over in its Init; then it must stay.
    if (instance_ == this) instance_ = nullptr;
    QXRefBehaviour::_OnDestroy();
}

void RegisterBattleMap() {
    engine::ComponentTypes::RegisterOnce<ClanFightMap>("ClanFightMap");
    auto& services = QXServices::Instance();
    // An effects service that is already registered is kept, so calling this again does not
    // replace it.
    if (!services.GetService<battle::presentation::units::IClanFightMapEffects>())
        services.Regist<battle::presentation::units::IClanFightMapEffects>(
            std::make_shared<MapEffects>());
}

}  // namespace qx::features::clanwar
