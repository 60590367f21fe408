/*
 * Loads a resource by id and type and hands it to a callback, from a pool when one is wanted and
 * present, else from a bundle record. Load packs its arguments into a shared Request that the pool
 * or bundle callbacks hold until they answer. Bundle answers pass through OnRecord, and freshly
 * made scene objects from either source end in Deliver. Request also keeps the count of loads in
 * flight, which each path lowers before it calls the receiver.
 */
#include "update/QXLABSLoader.h"

#include "framework/MissingContent.h"
#include "framework/PoolMgr.h"
#include "framework/XLogger.h"
#include "update/ABSMgr4.h"
#include "utility/QXUtility.h"
#include "widgets/Sprite.h"

namespace qx {

// What one Load call keeps for its callbacks.
struct QXLABSLoader::Request {
    // A pointer is enough, since type_info objects live as long as the program.
    const std::type_info* type = nullptr;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Ref<engine::Transform> parent;
    engine::Ref<engine::Object> user;
    OnLoaded onLoaded;
    bool isWorldSpace = false;
    int64_t rid = 0;
    // Starts true because Load copies a temporary Request into the shared one: the temporary's
    // destructor must not lower a count it never raised.
    bool answered = true;  // counted from Load on
    // If the callbacks are released without being called, the last reference going away still
    // takes the load out of the count.
    ~Request() { Answered(); }
    // Out of the count of loads in flight, once: answered, or dropped unanswered.
    void Answered() {
        if (!answered) --inFlight;
        answered = true;
    }
    static inline int inFlight = 0;
};

// A receiver that asks from inside its callback no longer finds its own load counted.
int QXLABSLoader::InFlight() { return Request::inFlight; }

namespace {
// The scene object itself, its transform, or its component of exactly the asked type.
engine::Ref<engine::Object> FromSceneObject(const std::type_info& type,
                                            const engine::Ref<engine::GameObject>& go) {
    if (!go) return {};
    if (type == typeid(engine::GameObject) || type == typeid(engine::Object))
        return engine::Ref<engine::Object>(go);
    if (type == typeid(engine::Transform)) return engine::Ref<engine::Object>(&go->transform());
    for (const auto& c : go->Components()) {
        if (!c) continue;
        // Through a reference typeid gives the component's dynamic type. The comparison is exact,
        // so asking for a base class does not find a derived component.
        const engine::Component& component = *c;
        if (typeid(component) == type) return engine::Ref<engine::Object>(c);
    }
    return {};
}
}  // namespace

// The returned reference is empty on every path; the result comes only through onLoaded.
engine::Ref<engine::Object> QXLABSLoader::Load(const std::type_info& type, int32_t id,
                                               QXLResType resType, engine::Vector3 position,
                                               engine::Quaternion rotation,
                                               engine::Transform* parent,
                                               engine::Ref<engine::Object> user, OnLoaded onLoaded,
                                               int32_t prority, bool firstPool, bool isWorldSpace) {
    const int64_t rid = QXLOp::GetResId(id, resType);
    // The braces fill the fields in declaration order, so a field added before isWorldSpace needs
    // its value here too.
    auto request = std::make_shared<Request>(
        Request{&type, position, rotation, engine::Ref<engine::Transform>(parent), std::move(user),
                std::move(onLoaded), isWorldSpace});
    request->rid = rid;
    // The flag and the count change together, before any path below can answer, so each raise is
    // matched by one lowering.
    request->answered = false;
    ++Request::inFlight;
    if (firstPool) {
        if (auto pool = PoolMgr::GetPool(rid)) {
            QXPool::OnClone onClone([request](const engine::Ref<IPoolUnit>& unit, bool error) {
                engine::Ref<engine::GameObject> go = !error && unit ? unit->PoolObj() : nullptr;
                // The error flag is the pool's own. An object without the asked component
                // therefore arrives as an empty result with error false.
                Deliver(request, error ? nullptr : FromSceneObject(*request->type, go), go, error);
            });
            pool->Instantiate(onClone, position, rotation, parent, isWorldSpace);
            return {};
        }
    }
    ABSMgr4::Handler handler(
        [request](const std::shared_ptr<ABSTaskItem4>& record) { OnRecord(request, record); });
    auto& mgr = ABSMgr4::Instance();
    if (mgr.TryGetCache(rid, prority, handler)) return {};
    mgr.Load(rid, prority, handler);
    return {};
}

// Only a request for exactly GameObject makes an instance. Any other type, Transform included, is
// asked of the record itself and handed over without instantiating.
void QXLABSLoader::OnRecord(const std::shared_ptr<Request>& request,
                            const std::shared_ptr<ABSTaskItem4>& record) {
    // No record, or a scene object asked of a bundle that holds no template: the caller hears of
    // the failure rather than waiting for ever.
    const auto name = [&] {
        return QXLResTypeName(QXLOp::GetResType(request->rid)) + " " +
               std::to_string(QXLOp::GetBaseId(request->rid));
    };
    if (!record) {
        RecordMissingContent(MissingKind::Resource, name(), "its bundle did not load");
        request->Answered();
        QXUtility::DoCallback(request->onLoaded, engine::Ref<engine::Object>(), true);
        return;
    }
    if (*request->type == typeid(engine::GameObject)) {
        if (!record->mainObject().As<engine::GameObject>()) {
            RecordMissingContent(MissingKind::Resource, name(), "its bundle holds no template");
            request->Answered();
            QXUtility::DoCallback(request->onLoaded, engine::Ref<engine::Object>(), true);
            return;
        }
        // An atlas template bundled with its texture (the emoji atlases) draws from it: each
        // instance takes the texture, read before the instance lets the bundle file go, and
        // keeps the bundle while it lives.
        engine::Ref<engine::Texture2D> texture;
        if (record->mainObject().As<engine::GameObject>()->GetComponent<widgets::Atlas>())
            for (const auto& asset : record->LoadAllAssets())
                if ((texture = asset.As<engine::Texture2D>())) break;
        ABSTaskItem4::OnInstantiated made([request, record, texture](
                                              engine::Ref<engine::GameObject> go, bool error) {
            // Runs before Deliver, so the receiver gets an atlas that can already draw. An atlas
            // that has a texture of its own keeps it, and the record is not retained for it.
            if (texture && go && !error)
                if (auto atlas = go->GetComponent<widgets::Atlas>(); atlas && !atlas->texture) {
                    atlas->texture = texture;
                    record->Retain(engine::Ref<engine::Object>(go));
                }
            Deliver(request, !error && go ? engine::Ref<engine::Object>(go) : nullptr, go, error);
        });
        record->Instantiate(request->position, request->rotation, request->parent.Get(), made, 0,
                            request->isWorldSpace);
        return;
    }
    // The error flag below is false whatever Require returns, so an empty result is the receiver's
    // only sign that nothing was found.
    auto result = record->Require(request->user, *request->type);
    request->Answered();
    QXUtility::DoCallback(request->onLoaded, result, false);
}

// Takes the result and the scene object separately because the result may be just a part of it:
// when a Transform was asked for, result is that transform, while made is the whole object to
// destroy if the receiver is gone.
void QXLABSLoader::Deliver(const std::shared_ptr<Request>& request,
                           engine::Ref<engine::Object> result, engine::Ref<engine::GameObject> made,
                           bool error) {
    request->Answered();
    // Without a valid callback nothing is called and the made object stays where it is.
    if (!QXUtility::IsValid(request->onLoaded)) return;
    // A receiver destroyed meanwhile: the object just handed over has nobody and goes at once.
    try {
        // Only the two exceptions that stand for a missing object are caught; others go on to
        // whoever ran the callback.
        request->onLoaded(std::move(result), error);
    } catch (const engine::MissingObjectError&) {
        if (!error) engine::DestroyImmediate(engine::Ref<engine::Object>(made));
    } catch (const NullReferenceException&) {
        if (!error) engine::DestroyImmediate(engine::Ref<engine::Object>(made));
    }
}

// Null stands for both a missing text asset and one that does not parse; only the second is
// logged. The path goes to Parse along with the text.
template <>
std::shared_ptr<const engine::Template> QXResourceLoader::LoadResource(std::string_view path) {
    auto text = engine::Resources::LoadTextAsset(path);
    if (!text) return nullptr;
    try {
        return engine::Template::Parse(text->text(), std::string(path));
    } catch (const engine::TemplateError& e) {
        XLogger::LogException(e, "QXResourceLoader");
        return nullptr;
    }
}

}  // namespace qx
