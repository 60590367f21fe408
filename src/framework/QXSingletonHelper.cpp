/*
 * Owns the list of registered singletons and drives their hooks from one engine behaviour.
 * QXSingleton hands each new instance to Regist, which lists it, gives an updatable one the
 * helper's scene object and calls its init hook; Update then ticks the list each frame. Bulk
 * release goes through ReleaseAll, whether it starts from Release, the helper's destruction or the
 * application's quit. The list and the release counter are static rather than members of the
 * behaviour, so they can be used while no helper object exists.
 */
#include "framework/QXSingletonHelper.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "framework/QXSingleton.h"
#include "framework/XLogger.h"
#include "rx/EngineBinding.h"

namespace qx {
namespace {

struct ListState {
    QXSingletonHelper::SingletonList singletons;
    uint64_t releases = 0;
    ListState() {
        // Drops the entries without calling their release or dispose hooks.
        RegisterStaticReset([this] {
            singletons.clear();
            releases = 0;
        });
    }
};

ListState& listState() {
    static ListState s;
    return s;
}

}  // namespace

namespace detail {
void RegistSingleton(const std::shared_ptr<ISingleton>& singleton) {
    QXSingletonHelper::Regist(singleton);
}
uint64_t SingletonReleaseCount() { return listState().releases; }
}  // namespace detail

QXSingletonHelper::SingletonList& QXSingletonHelper::List() { return listState().singletons; }

void QXSingletonHelper::Regist(const std::shared_ptr<ISingleton>& singleton) {
    if (!singleton || IsQuit()) return;
    auto helper = Instance();
    if (!helper) return;
    auto& list = List();
    if (std::find(list.begin(), list.end(), singleton) != list.end()) return;
    // Listed before the init hook runs, so a hook that registers the same singleton again stops at
    // the duplicate check above. The scene object is also set by then, and the hook can use it.
    list.push_back(singleton);
    if (auto* updatable = dynamic_cast<ISingletonUpdate*>(singleton.get())) {
        updatable->set_sceneObject(engine::Ref<engine::GameObject>(&helper->gameObject()));
    }
    singleton->OnSingletonInit();
}

void QXSingletonHelper::Unregist(const ISingleton* singleton) {
    if (IsQuit()) return;
    if (!Instance()) return;
    auto& list = List();
    auto it = std::find_if(list.begin(), list.end(),
                           [singleton](const auto& s) { return s.get() == singleton; });
    if (it != list.end()) list.erase(it);
}

void QXSingletonHelper::SingletonReset() {
    if (IsQuit() || IsDestroyed()) return;
    auto& list = List();
    // The copy keeps the singletons alive during the walk and serves as the reference for spotting
    // edits. With A and B listed, if A's hook registers C, the check before B throws and B is not
    // reset; the check after the loop catches an edit by the last hook.
    const SingletonList expected = list;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (list != expected) {
            throw InvalidOperationException(
                "Collection was modified; enumeration operation may not execute.");
        }
        if (expected[i]) expected[i]->OnSingletonReset();
    }
    if (list != expected) {
        throw InvalidOperationException(
            "Collection was modified; enumeration operation may not execute.");
    }
}

void QXSingletonHelper::Release() {
    if (IsQuit() || IsDestroyed()) return;
    auto helper = Instance();
    ReleaseAll();
    if (helper) engine::Destroy(engine::Ref<engine::Object>(&helper->gameObject()));
}

void QXSingletonHelper::ReleaseAll() {
    auto& list = List();
    // Takes the front entry anew each round instead of iterating, because hooks may add or remove
    // entries. A singleton registered by a release hook is therefore released in this same walk.
    while (!list.empty()) {
        std::shared_ptr<ISingleton> first = list.front();
        if (!first) {
            list.erase(list.begin());
            continue;
        }
        // The singleton is still listed during its release hook and gone from the list at its
        // dispose hook; `first` keeps it alive through both.
        first->OnSingletonRelease();
        // Removed by identity: a release hook may itself have edited the list.
        auto it = std::find(list.begin(), list.end(), first);
        if (it != list.end()) list.erase(it);
        first->OnSingletonDispose();
    }
    // Counted after the walk: an instance made by a release hook was released by it too.
    ++listState().releases;
}

void QXSingletonHelper::Release(const std::shared_ptr<ISingleton>& singleton) {
    if (!singleton || IsQuit()) return;
    // The argument may refer to the very pointer that the erase or the dispose hook clears, so a
    // copy of its own holds the object until the end.
    auto keep = singleton;
    keep->OnSingletonRelease();
    auto& list = List();  // no helper object is needed (nor made) here
    auto it = std::find(list.begin(), list.end(), keep);
    if (it != list.end()) list.erase(it);
    keep->OnSingletonDispose();
}

void QXSingletonHelper::UpdateSingletons(float deltaTime) {
    auto& list = List();
    // Walks by signed index so that ticks may edit the list. If four entries shrink to two during
    // the tick at index 3, index 2 is skipped and the walk goes on at 1. An entry that a tick
    // appends lies above the index and waits for the next frame.
    for (auto i = static_cast<std::ptrdiff_t>(list.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<std::ptrdiff_t>(list.size())) continue;  // the list shrank
        auto* updatable = dynamic_cast<ISingletonUpdate*>(list[static_cast<std::size_t>(i)].get());
        if (!updatable) continue;
        // Held for the call: a tick may unregister and release its own singleton.
        std::shared_ptr<ISingleton> keep = list[static_cast<std::size_t>(i)];
        try {
            updatable->OnSingletonUpdate(deltaTime);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        } catch (...) {
            XLogger::LogException(std::current_exception());
        }
    }
}

}  // namespace qx

namespace qx {

void QXSingletonHelper::_OnAwake() {
    QXSingletonBehaviour<QXSingletonHelper>::_OnAwake();
    // Timers and posted work run from the frame loop from now on.
    rx::EnsureEngineBinding();
}

void QXSingletonHelper::_OnDestroy() {
    // Only the recorded helper releases the singletons: a duplicate that removes itself does not.
    if (!IsRecordedInstance()) return;
    // Runs before the base clears the record, so a release hook that asks for Instance() still
    // finds this helper and does not create another in the middle of destruction.
    ReleaseAll();
    QXSingletonBehaviour<QXSingletonHelper>::_OnDestroy();
}

void QXSingletonHelper::Update() {
    if (List().empty()) return;
    UpdateSingletons(engine::Time::deltaTime());
}

void QXSingletonHelper::OnApplicationQuit() {
    engine::Debug::Log("QXSingle OnApplicationQuit2");
    // A refused quit, or a helper that is not the recorded one, leaves the singletons untouched.
    if (!QXConfigure::IsCanQuit() || !IsRecordedInstance()) return;
    ReleaseAll();
    engine::Destroy(engine::Ref<engine::Object>(&gameObject()));
}

}  // namespace qx
