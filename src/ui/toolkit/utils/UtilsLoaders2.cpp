// Shared widget templates put into views, the tip of a tapped item cell, the mail screen and the
// dungeon views' previous/next buttons.
#include <memory>
#include <string>
#include <vector>

#include "base/StaticReset.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "framework/PoolUnit.h"
#include "framework/QXServices.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "ui/toolkit/items/ItemViewerSeams.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

constexpr int32_t LoadPriority = 50;

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// Loads a UI template, pooled copy first; the completion gets the object only when it arrived.
void LoadTemplate(int32_t id, std::function<void(Ref<GameObject>)> arrived) {
    QXLoader::Load<GameObject>(
        id, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<GameObject>([arrived](Ref<GameObject> go, bool error) {
            // A failed or empty load ends here without running the completion, so callers can't
            // use it to learn of a failure.
            if (error || !go) return;
            arrived(go);
        }),
        {}, LoadPriority, true);
}

// An object carrying an IPoolUnit component returns to its pool for reuse, and one without it is
// destroyed. The object is dereferenced at once, so it must not be empty.
void GiveBack(const Ref<GameObject>& go) {
    if (auto unit = go->GetComponent<IPoolUnit>())
        unit->PoolPush();
    else
        engine::Destroy(Ref<engine::Object>(go));
}

// The controller of a loaded bar or grid, attached under the mount point with its cell scale.
template <class T>
void LoadController(int32_t id, Ref<Transform> mountPoint, float scale,
                    std::function<void(Ref<T>)> onFinish) {
    LoadTemplate(id, [mountPoint, scale, onFinish](Ref<GameObject> go) {
        // The mount can be destroyed while the template loads. The object that arrives then has no
        // place to go and is handed back.
        if (!mountPoint) {
            GiveBack(go);
            return;
        }
        auto controller = go->GetComponent<T>();
        if (!controller) return;
        // Attached and scaled before the completion runs, so the callback receives a controller
        // that already sits under its mount.
        TransformExtension::Default(Ref<Transform>(&go->transform()), mountPoint, true);
        controller->StyleItemScale(scale);
        if (onFinish) onFinish(controller);
    });
}

// Puts a loaded tip in front of the screen's widgets, keeping its x and y.
void PlaceTip(const Ref<GameObject>& tip, const Ref<Transform>& parent) {
    auto& t = tip->transform();
    TransformExtension::Default(Ref<Transform>(&t), parent, true);
    // The depth is written after the tip is attached, because a local position is relative to the
    // parent.
    auto position = t.localPosition();
    position.z = Utils::ItemTipDepth;
    t.set_localPosition(position);
}

// Fills the tip from the live cell while it exists, otherwise from the record taken when the item
// was tapped.
void Describe(ItemDescription& desc, const Ref<ItemData6>& cell,
              const std::shared_ptr<thrift::Record>& record) {
    if (cell)
        desc.Init(*cell);
    else
        desc.Init(record);
}

// Lets code that knows only the IItemTips service reach Utils::ShowItemTip. It holds no state, so
// one registered instance is enough.
class UtilsItemTips final : public IItemTips {
  public:
    void ShowItemTip(ItemData6& cell, int32_t elementId) override {
        Utils::ShowItemTip(&cell, elementId);
    }
};

}  // namespace

// Merges requests for one mount: while a load is pending, another call for that mount starts no
// second load and only swaps the callback. One grid arrives and the latest callback receives it.
void Utils::LoadAwards(Ref<Transform> mountPoint, bool& loading,
                       std::function<void(Ref<ResourceTemplateContrl>)> onFinish) {
    loading = true;
    using Finish = std::function<void(Ref<ResourceTemplateContrl>)>;
    // One load in flight. The callback sits behind a shared pointer held by both this entry and
    // the load's completion, so replacing the function through the entry changes what the running
    // load will call.
    struct Pending {
        Ref<Transform> mount;
        int mountId = 0;
        std::shared_ptr<Finish> onFinish;
    };
    static std::vector<Pending> pending;
    // Clearing the list doesn't disturb loads in flight: each completion owns its slot and simply
    // finds no entry to erase.
    static StaticResetRegistration reset([] { pending.clear(); });
    // Entries whose mount has died are dropped before the search, so they neither pile up nor
    // match a new request. Their loads still finish and give the object back.
    std::erase_if(pending, [](const Pending& p) { return !p.mount; });
    if (!mountPoint) return;
    for (auto& p : pending)
        if (p.mountId == mountPoint.InstanceId()) {
            *p.onFinish = std::move(onFinish);
            // For example, if a mount asks with callback A and again with B before the grid
            // arrives, B overwrites A in the slot and A never runs.
            return;
        }
    auto slot = std::make_shared<Finish>(std::move(onFinish));
    pending.push_back({mountPoint, mountPoint.InstanceId(), slot});
    // Whatever the load's end, the mount may ask again.
    QXLoader::Load<GameObject>(
        ResourceTemplateContrl::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<GameObject>([mountPoint, slot](Ref<GameObject> go, bool error) {
            // Matched by slot rather than by mount, so a completion removes just its own entry. It
            // happens before the callback, which may therefore ask for the same mount again.
            std::erase_if(pending, [&slot](const Pending& p) { return p.onFinish == slot; });
            if (error || !go) return;
            if (!mountPoint) {
                GiveBack(go);
                return;
            }
            auto controller = go->GetComponent<ResourceTemplateContrl>();
            if (!controller) return;
            TransformExtension::Default(Ref<Transform>(&go->transform()), mountPoint, true);
            controller->StyleItemScale(AwardItemScale);
            // The slot is read on arrival, not when the load began, so it holds the last callback
            // given. That callback may be empty.
            if (*slot) (*slot)(controller);
        }),
        {}, LoadPriority, true);
}

// Unlike the overload with the loading flag, this one doesn't merge requests: two calls for one
// mount start two loads.
void Utils::LoadAwards(Ref<Transform> mountPoint,
                       std::function<void(Ref<ResourceTemplateContrl>)> onFinish) {
    LoadController<ResourceTemplateContrl>(ResourceTemplateContrl::TemplateId, mountPoint,
                                           AwardItemScale, std::move(onFinish));
}

void Utils::LoadConsumable(Ref<Transform> mountPoint,
                           std::function<void(Ref<ConsumableTemplateContrl>)> onFinish) {
    LoadController<ConsumableTemplateContrl>(ConsumableTemplateContrl::BarTemplate, mountPoint,
                                             ConsumableItemScale, std::move(onFinish));
}

void Utils::SetTextrueIcon(int32_t iconId, Ref<widgets::Texture> texture, QXLResType folder) {
    if (!texture) return;
    QXLoader::Load<engine::Texture2D>(
        iconId, folder,
        QXLoader::OnLoaded<engine::Texture2D>(
            [texture](const Ref<engine::Texture2D>& loaded, bool error) {
                // The widget is tested again because it may be destroyed during the load. On
                // failure the texture it already shows stays.
                if (error || !loaded || !texture) return;
                texture->set_mainTexture(loaded);
            }),
        Ref<engine::Object>(texture), LoadPriority, true);
}

// Chooses between three results. An item with relevance data gets the general tip with that list,
// an item without it that is itself a general opens the general view, and the rest get the plain
// tip.
void Utils::ShowItemTip(ItemData6* item, int32_t nodeId) {
    if (!item) return;
    auto screen = SceneMgr::Instance().TopScene();
    if (!screen) return;
    // The cell may be gone when the tip arrives; its record still describes the item.
    Ref<ItemData6> cell(item);
    auto record = item->Response();
    // Held by shared pointer because the tip arrives later and its completion still needs the
    // list.
    auto users =
        std::make_shared<std::vector<WeaponCostItem>>(ItemViewer::GetRelevanceData(item->ItemId()));
    if (users->empty()) {
        const int32_t generalId = item->GeneralId();
        auto generals = ui::state::Generals();
        if (generals && generals->IsGeneral(generalId)) {
            if (auto views = QXServices::Instance().GetService<IItemViewerGenerals>())
                views->OpenGeneralView(views->GetGeneralResponse(generalId));
            // A general's item stops here even when no viewer service is registered, so it doesn't
            // fall back to the plain tip.
            return;
        }
        LoadTemplate(ItemTip, [screen, nodeId, cell, record](Ref<GameObject> tip) {
            if (!screen) {
                engine::Destroy(Ref<engine::Object>(tip));
                return;
            }
            auto parent = screen->GetTransform(nodeId);
            // When the screen has no transform for the tapped node, the tip goes under node 0
            // instead.
            if (!parent) parent = screen->GetTransform(0);
            PlaceTip(tip, parent);
            if (auto desc = tip->GetComponent<ItemDescription>()) Describe(*desc, cell, record);
        });
        return;
    }
    LoadTemplate(ItemGeneralTip, [screen, cell, record, users](Ref<GameObject> tip) {
        if (!screen) {
            engine::Destroy(Ref<engine::Object>(tip));
            return;
        }
        PlaceTip(tip, screen->GetTransform(0));
        if (auto desc = tip->GetComponent<ItemGeneralDescription>()) {
            Describe(*desc, cell, record);
            desc->ShowGenerals(users);
        }
    });
}

void Utils::OpenWriteEmaliView(const std::string& userName, int32_t userId) {
    SceneMgr::Instance().LoadAsync(
        EmailWriteScene, SceneMgr::OnLoadedFn([userName, userId](SceneMgr::Viewer viewer) {
            // A viewer that is empty or isn't a mail view makes the cast yield null and is
            // ignored. Name and id are captured by value, since the caller's string may be gone by
            // then.
            if (auto* mail = dynamic_cast<IEmailWriteView*>(viewer.Get()))
                mail->Init(userName, userId);
        }),
        false, false);
}

void Utils::CheckPassMultipleDungeonCity(IQXRefData* refData, int32_t dungeonId,
                                         int32_t preButtonId, int32_t nextButtonId) {
    if (!refData) return;
    // Disables the button as well as hiding it, so its state and its visibility change together.
    auto show = [](const Ref<QXUIEventTrigger>& button, bool on) {
        button->SetState(on ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
        button->gameObject().SetActive(on);
    };
    // The progress and the dungeon walk come from the one mirror, so they never disagree.
    auto& player = PlayerMgr::Instance();
    const int32_t progress = player.GetAttributeI32(DungeonIdAttribute);
    const int32_t next = player.GetNextMultiDungeonId(dungeonId);
    if (auto button = refData->GetEngineElement<QXUIEventTrigger>(nextButtonId, false))
        show(button, next != -1 && progress >= next);
    if (auto button = refData->GetEngineElement<QXUIEventTrigger>(preButtonId, false))
        // A previous arrow with no multi-player region below would step nowhere.
        show(button, dungeonId > 1 && player.GetPrevMultiDungeonId(dungeonId) != -1);
}

void Utils::RegisterItemTips() {
    // Code that looks up IItemTips reaches this implementation only after this call has run.
    QXServices::Instance().Regist<IItemTips>(std::make_shared<UtilsItemTips>());
}

}  // namespace qx
