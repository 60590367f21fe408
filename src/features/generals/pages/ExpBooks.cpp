/*
 * Looks up experience-book data in the constant tables, sends the two book requests and plays a
 * short, counted particle effect. The lookups and requests are thin wrappers that keep no state.
 * SpendEffects::Play starts a timer and a load for each play, and the two share a pair of flags so
 * that they may finish in either order. The count and the list of visible effects sit in a shared
 * State that callbacks hold weakly, so a callback may outlive the SpendEffects object.
 */
#include "features/generals/pages/ExpBooks.h"

#include <algorithm>

#include "battle/engine/effect/QXFParticle.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Object.h"
#include "framework/QXLoader.h"
#include "requests/RequestFactory.h"
#include "state/tables/JsonRecord.h"
#include "ui/framework/QXLongPress.h"

namespace qx::features::generals::books {

namespace msg = com::tolvo::messages;

int64_t LevelNeed(int32_t level) {
    return ConstDict::Instance().GetI64DictValue(kLevelExp, level, 0);
}

int32_t BookExp(int32_t itemId) {
    return ConstDict::Instance().GetI32DictValue(kBookExp, itemId, 0);
}

// A missing row and an empty text both give null before anything is parsed.
std::shared_ptr<msg::QX8_ResourceResponse> BookResource(int32_t itemId) {
    const auto* json = ConstDict::Instance().GetStringDictValue(kBookResources, itemId);
    return json && !json->empty() ? state::RecordFromJson<msg::QX8_ResourceResponse>(*json)
                                  : nullptr;
}

void StopLongPress(IQXRefData* table, int32_t element) {
    auto handler = table && table->Exist(element)
                       ? table->ProbeEngineElement<QXUIEventLongPressHandler>(element)
                       : nullptr;
    if (handler && handler->IsActive()) handler->Stop();
}

void SendUseBooks(int32_t generalId, int32_t itemId, int32_t count) {
    RequestFactory::GetPackageOperation(kUseBooks, generalId, itemId, 0, count);
}

// Names no book: the item is 0 and the count is a fixed 1.
void SendOneKey(int32_t generalId) {
    RequestFactory::GetPackageOperation(kOneKeyLevelUp, generalId, 0, 0, 1);
}

namespace {
// Back to its pool when it is a pooled particle; anything else has none to go to.
void Release(const engine::Ref<engine::GameObject>& effect) {
    if (!effect) return;
    if (auto particle = effect->GetComponent<battle::QXFParticle>())
        particle->PoolPush();
    else
        engine::Destroy(engine::Ref<engine::Object>(effect.Get()));
}
}  // namespace

void RegisterSpendEffects() {
    engine::ComponentTypes::RegisterOnce<battle::QXFParticle>("QXFParticle");
}

// Takes one of max_ places for kSeconds and returns false when none is free. With max_ = 3, a
// fourth call fails until the first timer has run. The place is taken before loading, so Playing()
// may exceed the size of Shown().
bool SpendEffects::Play(QXBaseRefBehaviour& host) {
    if (state_->playing >= max_) return false;
    ++state_->playing;
    // This play's effect once it arrives, and whether its time is already up.
    auto effect = std::make_shared<engine::Ref<engine::GameObject>>();
    // Shared by timer and loader: the timer sets it even when the State is gone, and a later
    // arrival reads it to know that nobody else will release its object.
    auto over = std::make_shared<bool>(false);
    std::weak_ptr<State> state = state_;
    host.StartRoutineWaitForSeconds(
        kSeconds, QXBaseBehaviour::Action([state, effect, over] {
            *over = true;
            if (auto s = state.lock()) {
                if (s->playing > 0) --s->playing;
                auto& list = s->shown;
                // If nothing has arrived, *effect is null and matches no entry, since the loader
                // lists only objects that exist.
                list.erase(std::remove(list.begin(), list.end(), *effect), list.end());
            }
            Release(*effect);
            *effect = nullptr;
        }));
    auto table = host.RefData();
    auto mount = table && table->Exist(mount_) ? table->GetEngineElementTransform(mount_)
                                               : engine::Ref<engine::Transform>();
    // Still counts as started: the timer is running and gives the place back.
    if (!mount || !QXLoader::Loader()) return true;
    QXLoader::Load<engine::GameObject>(
        template_, QXLResType::TemplateUIParticle, engine::Vector3::zero(),
        engine::Quaternion::identity(), mount.Get(),
        QXLoader::OnLoaded<engine::GameObject>(
            [state, effect, over](engine::Ref<engine::GameObject> go, bool error) {
                // Nothing to undo on a failed load, as the timer frees the place by itself.
                if (error || !go) return;
                auto s = state.lock();
                // Arrived after its time, or its host is gone.
                if (*over || !s) {
                    // The timer has run or can no longer find the State, so this object is
                    // released here instead of being listed.
                    Release(go);
                    return;
                }
                if (auto particle = go->GetComponent<battle::QXFParticle>()) {
                    particle->Pretreat();
                    particle->Replay();
                }
                *effect = go;
                s->shown.push_back(go);
            }),
        {}, QXLoader::DefaultPrority, true, false);
    return true;
}

}  // namespace qx::features::generals::books
