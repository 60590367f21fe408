// The player's avatar on the city map: loaded under the caravans' layer, placed at or walked
// along the layout's path of a map element, reloaded when its looks change.
#include "engine/Time.h"
#include "features/city/map/DungeonCityView.h"
#include "shell/tutorial/GuideManager.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "tables/QXVector.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/toolkit/tween/nTween.h"

namespace qx::features::city {

namespace {
using engine::Ref;
namespace msg = com::tolvo::messages;

// A change to one of these replaces the whole figure through ReloadPlayer. kEquipBuffer stays out
// of the list because it only needs UpdateBuffer on the existing figure.
constexpr int32_t kLooks[] = {static_cast<int32_t>(PlayerAttribute::player_image),
                              static_cast<int32_t>(PlayerAttribute::player_mounts_image),
                              static_cast<int32_t>(PlayerAttribute::player_signals)};
constexpr int32_t kEquipBuffer = static_cast<int32_t>(PlayerAttribute::equipBuffer);

bool IsLooks(int32_t type) {
    for (int32_t t : kLooks)
        if (t == type) return true;
    return false;
}

void Idle(IQXFAIRole& role) { role.PlayMotion(QXFMotionState::Idle, nullptr, true, 1, false); }
}  // namespace

engine::Vector3 DungeonCityView::ToVector3(const msg::QXVector& v) {
    return {static_cast<float>(v.get_X()), static_cast<float>(v.get_Y()),
            static_cast<float>(v.get_Z())};
}

// Null entries are skipped, so the result can be shorter than the list, or empty for a list that
// is not. PlacePlayer therefore tests the converted points before calling back().
std::vector<engine::Vector3> DungeonCityView::ToVector3(
    const std::vector<std::shared_ptr<msg::QXVector>>& list) {
    std::vector<engine::Vector3> out;
    out.reserve(list.size());
    for (const auto& v : list)
        if (v) out.push_back(ToVector3(*v));
    return out;
}

// The two overloads bring both kinds of map element to one form, the object to face and the layout
// item that finds the path. A null element gives an empty target, which PlacePlayer ignores.
DungeonCityView::AvatarTarget DungeonCityView::TargetOf(const DungeonItem& element) {
    if (!element) return {};
    return {Ref<engine::GameObject>(&element->gameObject()), element->mapData};
}

DungeonCityView::AvatarTarget DungeonCityView::TargetOf(const Ref<DungeonCityLevelItem>& element) {
    if (!element) return {};
    return {Ref<engine::GameObject>(&element->gameObject()), element->MapData()};
}

void DungeonCityView::movePlayer(const DungeonItem& element, int32_t index) {
    MovePlayerTo(TargetOf(element), index);
}

void DungeonCityView::movePlayer(const Ref<DungeonCityLevelItem>& element, int32_t index) {
    MovePlayerTo(TargetOf(element), index);
}

// Unlike movePlayer, this never starts a load: without an avatar the call has no effect.
void DungeonCityView::setPlayerPosition(const DungeonItem& element, int32_t index) {
    PlacePlayer(TargetOf(element), index);
}

void DungeonCityView::setPlayerPosition(const Ref<DungeonCityLevelItem>& element, int32_t index) {
    PlacePlayer(TargetOf(element), index);
}

// Paths are keyed by the id of the layout item they belong to. Null means that the element has no
// path, and the avatar then stays where it is.
std::shared_ptr<msg::QXMapPath> DungeonCityView::PathOf(const msg::QXMapItem& item) const {
    if (!newMapData || !newMapData->get_Paths()) return nullptr;
    const auto& paths = *newMapData->get_Paths();
    auto it = paths.find(item.get_Id());
    return it == paths.end() ? nullptr : it->second;
}

// Makes sure there is an avatar, then leaves the placing to PlacePlayer. A call that arrives
// during a recent load returns at once, and the avatar goes to the target captured by that load,
// not to the newer one.
void DungeonCityView::MovePlayerTo(const AvatarTarget& target, int32_t index) {
    if (!newMapData || !newMapData->get_Paths() || newMapData->get_Paths()->empty()) {
        // A layout without paths has no place for the avatar.
        ReleasePlayer();
        return;
    }
    if (player) {
        PlacePlayer(target, index);
        return;
    }
    // The load under way places it, unless it never answered (a failed load calls nobody).
    if (isLoadingPlayer && engine::Time::unscaledTime() - playerLoadStart_ < kPlayerLoadTimeout)
        return;
    // Numbers the loads so that only the latest may deliver. If load 5 times out and load 6
    // starts, a late answer to 5 finds 6 here and its figure goes back to the pool instead of
    // becoming a second avatar.
    ++playerLoad_;
    auto table = RefData();
    auto parent = table ? table->GetEngineElementTransform(kAvatar) : Ref<engine::Transform>{};
    if (!parent) return;
    isLoadingPlayer = true;
    playerLoadStart_ = engine::Time::unscaledTime();
    const int32_t load = playerLoad_;
    Ref<DungeonCityView> self(this);
    ui::LoadPlayer(parent.Get(),
                   ui::OnPlayerLoaded([self, load, target, index](Ref<IQXFAIRole> role) {
                       if (!self || load != self->playerLoad_) {
                           if (role) role->PoolPush();
                           return;
                       }
                       // Cleared even when the role is null, so the next call can try again
                       // without waiting for the timeout.
                       self->isLoadingPlayer = false;
                       self->AdoptPlayer(role);
                       if (self->player) self->PlacePlayer(target, index);
                   }));
}

// Shared by the first load and the reload. The listener starts only once there is a figure to
// update, and ListenPlayer ignores the repeat after a reload.
void DungeonCityView::AdoptPlayer(Ref<IQXFAIRole> role) {
    player = std::move(role);
    if (!player) return;
    ui::UpdateBuffer(*player);
    ListenPlayer(true);
}

// Index 0 walks the avatar along the path; any other value sets it down at the last point. For a
// path A, B, C, index 1 puts it at C at once, while index 0 hands all three points to the tween.
void DungeonCityView::PlacePlayer(const AvatarTarget& target, int32_t index) {
    if (!player || !target.object || !target.item) return;
    auto path = PathOf(*target.item);
    if (!path || !path->get_Positions()) return;
    const auto points = ToVector3(*path->get_Positions());
    if (points.empty()) return;
    auto body = RoleObject(player);
    if (!body) return;
    // Kept for OnEndMovePlayer, which reports this id once the walk has ended.
    lastestPathId = path->get_Id();
    auto& t = body->transform();
    if (index != 0) {
        // The tween goes before Idle and is destroyed immediately, since OnEndMoveMotion takes its
        // presence as the sign of a walk. If the interrupted run then reports its stop, it finds
        // no tween and does not start again.
        if (auto tween = body->GetComponent<nTween>())
            engine::DestroyImmediate(Ref<engine::Object>(tween.Get()));
        Idle(*player);
        // The position comes first because LookAt works out the turn from where the avatar stands.
        t.set_localPosition(points.back());
        t.LookAt(target.object->transform().position());
        // Upright: only the turn about the vertical axis is kept.
        t.set_localEulerAngles({0, t.localEulerAngles().y, 0});
        return;
    }
    // Already within kArrivedDistance of the end, so no walk is started.
    if ((t.localPosition() - points.back()).magnitude() <= kArrivedDistance) {
        Idle(*player);
        return;
    }
    // The run loops: each time its motion stops it starts again, until the walk ends.
    Ref<DungeonCityView> self(this);
    auto event = QXFActionEvent::Create();
    QXFActionEventExtension::AddStopMotionEvent(
        event, QXFActionEvent::OnActionEvent(
                   Token(), [self](Ref<IQXFAIRole> role, const QXFActionArgs& args) {
                       if (self) self->OnEndMoveMotion(role, args);
                   }));
    player->PlayMotion(QXFMotionState::Run, event, false, 1, true);
    // A tween left from a walk under way is reused with the new path, so the body carries one
    // tween at a time.
    auto tween = body->GetComponent<nTween>();
    if (!tween) tween = body->AddComponent<nTween>();
    // The tween reports its end by name to this view's object, so the receiver and the function
    // name have to be set before Play.
    tween->EventReceiver = Ref<engine::GameObject>(&gameObject());
    tween->CallFunctionName = kEndMovePlayer;
    tween->speed = playerMoveSpeed;
    tween->suppliedPath = points;
    tween->easeType = nTween::EaseType::linear;
    // With X and Z frozen the avatar turns only about the vertical axis and stays upright on
    // sloping stretches, as it does when set down directly.
    tween->lookAtFrozeX = true;
    tween->lookAtFrozeZ = true;
    // The points are in the parent's space, the same as the localPosition values used above.
    tween->isLocal = true;
    tween->Play(true, 0, 0);
}

void DungeonCityView::OnEndMoveMotion(const Ref<IQXFAIRole>& role, const QXFActionArgs&) {
    // A stop event from a figure that has since been replaced or released must not drive the
    // current one.
    if (!role || role != player) return;
    auto body = RoleObject(role);
    // Only while walking: once the path tween is gone the avatar idles.
    if (!body || !body->GetComponent<nTween>()) return;
    Ref<DungeonCityView> self(this);
    // Every replay gets its own event leading back here, which keeps the loop going until the
    // tween is gone.
    auto event = QXFActionEvent::Create();
    QXFActionEventExtension::AddStopMotionEvent(
        event,
        QXFActionEvent::OnActionEvent(Token(), [self](Ref<IQXFAIRole> r, const QXFActionArgs& a) {
            if (self) self->OnEndMoveMotion(r, a);
        }));
    role->PlayMotion(QXFMotionState::Run, event, false, 1, true);
}

// End of the walk: removing the tween first breaks the run loop, then the avatar idles and the
// guide learns which path was completed.
void DungeonCityView::OnEndMovePlayer() {
    if (!player) return;
    if (auto body = RoleObject(player))
        if (auto tween = body->GetComponent<nTween>())
            engine::DestroyImmediate(Ref<engine::Object>(tween.Get()));
    Idle(*player);
    shell::tutorial::GuideManager::Instance().UpdateGuideCondition(
        kPathGuideCondition, lastestPathId, 1, 0, 0, false, false);
}

void DungeonCityView::UpdatePlayerAttribute(const AttributeValue&, int32_t type,
                                            AttributeValueType) {
    if (!player) return;
    if (IsLooks(type))
        ReloadPlayer();
    else if (type == kEquipBuffer)
        ui::UpdateBuffer(*player);
}

// Swaps the figure in three steps: remember its place, return it to the pool, load a new one under
// the same parent. The attribute listener stays registered meanwhile.
void DungeonCityView::ReloadPlayer() {
    auto body = RoleObject(player);
    if (!body) return;
    auto& t = body->transform();
    // Pose and parent are read before PoolPush, after which the old figure is no longer this
    // view's to query.
    const auto position = t.localPosition();
    const auto rotation = t.localRotation();
    const auto scale = t.localScale();
    Ref<engine::Transform> parent = t.parent();
    // The new figure stands where the old one was; a walk under way ends with the old one.
    if (auto tween = body->GetComponent<nTween>())
        engine::DestroyImmediate(Ref<engine::Object>(tween.Get()));
    player->PoolPush();
    player = {};
    // Makes any earlier load outdated, so its answer cannot compete with the one started below.
    ++playerLoad_;
    // Without a parent there is nowhere to load to; the view stays without an avatar until a later
    // MovePlayerTo loads one.
    if (!parent) return;
    isLoadingPlayer = true;
    playerLoadStart_ = engine::Time::unscaledTime();
    const int32_t load = playerLoad_;
    Ref<DungeonCityView> self(this);
    ui::LoadPlayer(parent.Get(), ui::OnPlayerLoaded(
                                     [self, load, position, rotation, scale](Ref<IQXFAIRole> role) {
                                         if (!self || load != self->playerLoad_) {
                                             if (role) role->PoolPush();
                                             return;
                                         }
                                         self->isLoadingPlayer = false;
                                         if (auto b = RoleObject(role)) {
                                             // The pose is restored in local values, which fit
                                             // because the new figure is loaded under the old
                                             // one's parent.
                                             b->transform().set_localScale(scale);
                                             b->transform().set_localRotation(rotation);
                                             b->transform().set_localPosition(position);
                                         }
                                         self->AdoptPlayer(role);
                                     }));
}

void DungeonCityView::ReleasePlayer() {
    // Comes before the test for a player, because a load may be under way with no avatar yet; its
    // figure is then pooled on arrival.
    ++playerLoad_;
    isLoadingPlayer = false;
    // Also ahead of that test: during a reload the view is still listening although player is
    // empty.
    ListenPlayer(false);
    if (!player) return;
    if (auto body = RoleObject(player))
        if (auto tween = body->GetComponent<nTween>())
            engine::DestroyImmediate(Ref<engine::Object>(tween.Get()));
    player->PoolPush();
    player = {};
}

void DungeonCityView::ListenPlayer(bool listen) {
    // Keeps registrations paired: a second true or a second false changes nothing, so callers need
    // not track the state.
    if (listen == listeningPlayer_) return;
    listeningPlayer_ = listen;
    auto& mgr = PlayerMgr::Instance();
    for (int32_t type : kLooks) {
        if (listen)
            mgr.Regist(this, type, false);
        else
            mgr.Unregist(this, type);
    }
    if (listen)
        mgr.Regist(this, kEquipBuffer, false);
    else
        mgr.Unregist(this, kEquipBuffer);
}

}  // namespace qx::features::city
