/*
 * Turns element ids into scene objects and transforms, then changes those or makes new instances
 * under a parent. The immediate and callback overloads narrow their arguments step by step: ids
 * are looked up first, and an overload holding a real parent and template does the work. Requests
 * by resource id try PoolMgr first and go to QXLoader only when no pool exists for that resource.
 * Pool and loader results may arrive after the call has returned, so their callbacks carry copies
 * of what they need and test the parent again where it matters.
 */
#pragma once

#include "base/Callback.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "framework/IQXRefData.h"
#include "framework/ObjectInstantiate.h"
#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"

namespace qx {

// Scene-level operations that views run on their element table by element id: visibility,
// placement, children, and new instances from template elements, template objects or pooled
// resources. Main thread only; the pool and loader callbacks arrive on the main thread.
struct QXRefDataBaseExtension {
    using Table = IQXRefData;

    // ---- visibility, placement and children (nothing happens for a missing element)
    static Table& SetVisiable(Table& data, int id, bool visiable, bool force = false);
    static Table& SetVisiableX(Table& data, int id, bool visiable);
    static bool GetVisiable(Table& data, int id, bool isSelf = true);
    static Table& SetPosition(Table& data, int id, Vector3 position, bool local = true);
    // With local true the result is relative to the element's parent transform, otherwise it is in
    // world space.
    static Vector3 GetPosition(Table& data, int id, bool local = true);
    static Table& SetScale(Table& data, int id, Vector3 scale);
    static Vector3 GetScale(Table& data, int id, Vector3 scale = {});
    static Table& SetRenderQueue(Table& data, int id, int renderQ, bool recursion = true);
    static Table& DestroyChild(Table& data, int id);
    // Treats num as a count of leading children to show; the remaining ones are hidden, not
    // destroyed.
    static Table& SetChildVisiableNum(Table& data, int id, int num);

    // ---- instantiation at once
    static Ref<GameObject> Instantiate(Table& data, const Ref<Transform>& t, int childId);

    // The overload the id-based ones below end in. A null parent or template is logged and gives
    // an empty Ref, so callers must test the result.
    template <class T>
    static Ref<T> Instantiate(const Ref<Transform>& t, const Ref<GameObject>& templateObj) {
        if (!t || !templateObj) {
            XLogger::LogError(
                "QXRefData:::InstantiateAsync:::parent is null or templateObj is null");
            return {};
        }
        return TransformExtension::InstantiateChild<T>(t, templateObj);
    }
    template <class T>
    static Ref<T> Instantiate(Table& data, int parentId, int childId) {
        // The template is looked up before the parent, so when both ids are missing only the child
        // is reported.
        auto templ = data.GetEngineElementSceneObject(childId);
        if (!templ) {
            XLogger::LogErrorFormat("QXRefData:::InstantiateAsync:::child is null [{0}] ", childId);
            return {};
        }
        return Instantiate<T>(data, parentId, templ);
    }
    template <class T>
    static Ref<T> Instantiate(Table& data, int parentId, const Ref<GameObject>& templateObj) {
        auto parent = data.GetEngineElementTransform(parentId);
        if (!parent) {
            XLogger::LogErrorFormat("QXRefData:::Instantiate:::parent is null [{0}]", parentId);
            return {};
        }
        return Instantiate<T>(parent, templateObj);
    }
    template <class T>
    static Ref<T> Instantiate(Table& data, const Ref<Transform>& parent, int childId) {
        // T cannot be deduced from these arguments, so this picks the plain overload that returns
        // a GameObject. That one logs a warning for a missing child and the error below follows,
        // leaving two log entries for one failure.
        auto clone = Instantiate(data, parent, childId);
        if (!clone) {
            XLogger::LogErrorFormat("QXRefData:::Instantiate:::Error child is null [{0}]", childId);
            return {};
        }
        // The clone is already shown and placed here; this only fetches its T, adding one when the
        // object has none.
        return SceneObjectExtension::GetComponentSafe<T>(clone, true);
    }
    // Makes the instance and hands it to setMethod together with data before returning. The
    // callback also runs when the behaviour has no table or the instantiation failed, and then
    // receives an empty Ref, so it must test its first argument.
    template <class T, class K>
    static Ref<T> InstantiateRef(IQXRefDataBehaviour& r, int parentId, int childId, const K& data,
                                 const Callback<void(Ref<T>, K)>& setMethod = nullptr) {
        Ref<T> result;
        if (auto table = r.RefData()) result = Instantiate<T>(*table, parentId, childId);
        if (setMethod) InvokeGuarded(setMethod, result, data);
        return result;
    }

    // ---- instantiation with a callback that runs before the call returns
    template <class T>
    static void InstantiateAsync(const Ref<Transform>& parent, const Ref<GameObject>& templateObj,
                                 Callback<void(Ref<T>)> onInst = nullptr) {
        // Returning here means onInst is never called; the log entry is the only sign of the
        // failure.
        if (!parent || !templateObj) {
            XLogger::LogError(
                "QXRefData:::InstantiateAsync:::parent is null or templateObj is null");
            return;
        }
        ObjectInstantiateHelper::Instantiate(
            Ref<engine::Object>(templateObj),
            ObjectInstantiateHelper::OnComplete(
                [parent, onInst](Ref<engine::Object> made, bool error) {
                    // A failed or non-GameObject result ends without calling onInst. Otherwise the
                    // clone is shown, placed under parent and given its T before onInst runs, so
                    // the callback sees a finished object.
                    auto clone = made.As<GameObject>();
                    if (error || !clone) return;
                    SceneObjectExtension::Show(clone);
                    TransformExtension::Default(Ref<Transform>(&clone->transform()), parent, true);
                    auto t = SceneObjectExtension::GetComponentSafe<T>(clone, true);
                    if (onInst) InvokeGuarded(onInst, t);
                }),
            0, false);
    }
    template <class T>
    static void InstantiateAsync(Table& data, int parentId, int childId,
                                 Callback<void(Ref<T>)> onInst = nullptr) {
        // The child is resolved here and the parent in the next overload, so a missing child is
        // logged as an error and a missing parent as a warning. In both cases onInst is not
        // called.
        auto templ = data.GetEngineElementSceneObject(childId);
        if (!templ) {
            XLogger::LogErrorFormat("QXRefData:::InstantiateAsync:::child is null [{0}] ", childId);
            return;
        }
        InstantiateAsync<T>(data, parentId, templ, std::move(onInst));
    }
    template <class T>
    static void InstantiateAsync(Table& data, int parentId, const Ref<GameObject>& templateObj,
                                 Callback<void(Ref<T>)> onInst = nullptr) {
        auto parent = data.GetEngineElementTransform(parentId);
        if (!parent) {
            XLogger::LogWarningFormat("QXRefData:::InstantiateAsync:::parent is null [{0}]",
                                      parentId);
            return;
        }
        InstantiateAsync<T>(parent, templateObj, std::move(onInst));
    }
    template <class T>
    static void InstantiateAsync(Table& data, const Ref<Transform>& parent, int childId,
                                 Callback<void(Ref<T>)> onInst = nullptr) {
        auto templ = data.GetEngineElementSceneObject(childId);
        if (!templ) {
            XLogger::LogErrorFormat("QXRefData:::InstantiateAsync:::child [{0}] is null ", childId);
            return;
        }
        InstantiateAsync<T>(parent, templ, std::move(onInst));
    }

    // ---- resources through the pools and the loading front
    template <class T>
    static Table& InstantiatePoolUnit(Table& data, int parentId, int32_t id, QXLResType resType,
                                      Callback<void(Ref<T>)> onInst = nullptr) {
        // A parentId without a transform is passed on as a null parent, which the next overload
        // treats as nothing to do.
        return InstantiatePoolUnit<T>(data, data.GetEngineElementTransform(parentId), id, resType,
                                      std::move(onInst));
    }
    template <class T>
    static Table& InstantiatePoolUnit(Table& data, const Ref<Transform>& parent, int32_t id,
                                      QXLResType resType, Callback<void(Ref<T>)> onInst = nullptr) {
        // Without a parent nothing is requested, logged or called back; the table is still
        // returned for chaining.
        if (!parent) return data;
        // Holds its own copy of onInst, because the pool or loader may call it after this function
        // has returned.
        auto deliver = [onInst](Ref<T> t) {
            if (onInst) InvokeGuarded(onInst, t);
        };
        // The pool key joins type and id in one number: id 1001 of TemplateUIComponent (16) gives
        // 16 x 10^17 + 1001 = 1600000000000001001. Equal ids of different types therefore never
        // share a pool.
        if (auto pool = PoolMgr::GetPool(QXLOp::GetResId(id, resType))) {
            pool->Instantiate(QXPool::OnClone([deliver](Ref<IPoolUnit> unit, bool) {
                                  // No unit means no callback, so a caller must not count on
                                  // onInst to learn of a failure.
                                  if (!unit) return;
                                  deliverUnit<T>(unit, deliver);
                              }),
                              parent.Get(), false);
            return data;
        }
        // Reached only when the resource has no pool. This overload of Load passes no parent to
        // the loader; the object is placed under the captured one when it arrives. Load throws
        // while no loader is registered.
        QXLoader::Load<GameObject>(
            id, resType,
            QXLoader::OnLoaded<GameObject>([parent, deliver](Ref<GameObject> obj, bool) {
                if (!obj) return;
                placeLoaded<T>(obj, parent, deliver);
            }),
            {}, QXLoader::DefaultPrority, true, false);
        return data;
    }
    template <class T, class K>
    static Table& InstantiatePoolUnitArgs(Table& data, int parentId, int32_t id, QXLResType resType,
                                          const K& args,
                                          Callback<void(Ref<T>, K)> onInst = nullptr) {
        return InstantiatePoolUnitArgs<T, K>(data, data.GetEngineElementTransform(parentId), id,
                                             resType, args, std::move(onInst));
    }
    template <class T, class K>
    static Table& InstantiatePoolUnitArgs(Table& data, const Ref<Transform>& parent, int32_t id,
                                          QXLResType resType, const K& args,
                                          Callback<void(Ref<T>, K)> onInst = nullptr) {
        // As in InstantiatePoolUnit, a null parent ends the request with no warning and no
        // callback.
        if (!parent) return data;
        // Copies args along with the callback, so a late delivery gets the values given at the
        // time of the call, whatever the caller has done with its own variable since.
        auto deliver = [onInst, args](Ref<T> t) {
            if (onInst) InvokeGuarded(onInst, t, args);
        };
        // Shared by the pool and loader paths, so a failure reads the same in the log whichever
        // one served the request.
        auto warn = [id, resType] {
            XLogger::LogWarningFormat("InstantiatePoolUnit error id=[{0}]/[{1}]", id,
                                      QXLResTypeName(resType));
        };
        if (auto pool = PoolMgr::GetPool(QXLOp::GetResId(id, resType))) {
            pool->Instantiate(QXPool::OnClone([deliver, warn](Ref<IPoolUnit> unit, bool error) {
                                  if (error) {
                                      warn();
                                      return;
                                  }
                                  // A missing unit with no error reported ends without a warning;
                                  // the error flag alone decides whether the pool path logs.
                                  if (!unit) return;
                                  deliverUnit<T>(unit, deliver);
                              }),
                              parent.Get(), false);
            return data;
        }
        QXLoader::Load<GameObject>(id, resType,
                                   QXLoader::OnLoaded<GameObject>(
                                       [parent, deliver, warn](Ref<GameObject> obj, bool error) {
                                           // Here a null object counts as a failure even when no
                                           // error is flagged, so both cases are logged and onInst
                                           // is skipped.
                                           if (error || !obj) {
                                               warn();
                                               return;
                                           }
                                           placeLoaded<T>(obj, parent, deliver);
                                       }),
                                   {}, QXLoader::DefaultPrority, true, false);
        return data;
    }
    // The unit is registered with the owner r, which gives it back when it is destroyed; a unit
    // that arrives after its parent (or its owner) is gone goes straight back.
    template <class T, class K>
    static void InstantiatePoolUnitRef(IQXRefDataBehaviour& r, int parentId, int32_t id,
                                       QXLResType resType, const K& data,
                                       Callback<void(Ref<T>, K)> setMethod) {
        // The behaviour may have no table, and the parent then stays null. The request still goes
        // out, and the result is disposed of on arrival by the parent checks below.
        auto table = r.RefData();
        Ref<Transform> parent =
            table ? table->GetEngineElementTransform(parentId) : Ref<Transform>{};
        // Keeps the owner as a Ref so that the callback can tell whether it still exists; a plain
        // reference to r could not be tested.
        Ref<IQXRefDataBehaviour> owner(&r);
        if (auto pool = PoolMgr::GetPool(QXLOp::GetResId(id, resType))) {
            // Captures by value: parent, owner, data and setMethod must outlive this call, since
            // the unit can arrive later.
            pool->Instantiate(QXPool::OnClone([=](Ref<IPoolUnit> unit, bool error) {
                                  if (!unit || error) {
                                      XLogger::LogErrorFormat(
                                          "InstantiatePoolUnit error id={0}, type={1}", id,
                                          QXLResTypeName(resType));
                                      return;
                                  }
                                  // Must come before the owner is used. Both are needed: the
                                  // parent to hold the unit, the owner to register it and give it
                                  // back later.
                                  if (!parent || !owner) {
                                      unit->PoolPush();
                                      return;
                                  }
                                  // Registered before setMethod runs, so the owner already holds
                                  // the unit by the time the callback works with it.
                                  owner->AddPoolUnits(unit);
                                  // The pool has shown the unit already.
                                  auto t = unitAs<T>(unit);
                                  if (setMethod) InvokeGuarded(setMethod, t, data);
                              }),
                              parent.Get(), false);
            return;
        }
        // Unlike the other resource requests, this one gives the loader the parent at once, asks
        // at MinPrority (0) instead of DefaultPrority (50), and passes false for firstPool.
        QXLoader::Load<GameObject>(
            id, resType, Vector3::zero(), Quaternion::identity(), parent.Get(),
            QXLoader::OnLoaded<GameObject>([=](Ref<GameObject> obj, bool error) {
                // A failed load ends silently here; setMethod is not called.
                if (error || !obj) return;
                // With the parent gone, the object would be left in the scene with no one to use
                // it. One that carries a pool unit is pushed back through it; any other is
                // destroyed.
                if (!parent) {
                    if (auto unit = obj->GetComponent<IPoolUnit>()) {
                        unit->PoolPush();
                    } else {
                        engine::Destroy(Ref<engine::Object>(obj));
                    }
                    return;
                }
                // The T is obtained and the object placed before setMethod runs, so the callback
                // can set the view up under its final parent.
                auto t = SceneObjectExtension::GetComponentSafe<T>(obj, true);
                TransformExtension::Default(Ref<Transform>(&obj->transform()), parent, true);
                if (setMethod) InvokeGuarded(setMethod, t, data);
            }),
            {}, QXLoader::MinPrority, false, false);
    }

  private:
    // The unit itself when it is a T, else its object's T (added when missing).
    template <class T>
    static Ref<T> unitAs(const Ref<IPoolUnit>& unit) {
        // The cast comes first so that a unit which is itself a T is used directly, and no second
        // component is looked up or added on its object.
        Ref<T> t = unit.template As<T>();
        if (!t) t = SceneObjectExtension::GetComponentSafe<T>(unit->PoolObj(), true);
        return t;
    }
    // As unitAs, with the unit's object shown.
    template <class T, class F>
    static void deliverUnit(const Ref<IPoolUnit>& unit, const F& deliver) {
        // The T is fetched before the object is shown, and the callback comes last, so it receives
        // a visible unit. A unit without an object skips only the showing.
        Ref<T> t = unitAs<T>(unit);
        if (auto obj = unit->PoolObj()) SceneObjectExtension::Show(obj);
        deliver(t);
    }
    // A destroyed parent counts as none: the object stays where it is.
    template <class T, class F>
    static void placeLoaded(const Ref<GameObject>& obj, const Ref<Transform>& parent,
                            const F& deliver) {
        SceneObjectExtension::Show(obj);
        // The delivery below runs even when the parent is gone, so a callback can receive an
        // object that is not under the parent it asked for.
        if (parent) TransformExtension::Default(Ref<Transform>(&obj->transform()), parent, true);
        deliver(SceneObjectExtension::GetComponentSafe<T>(obj, true));
    }
};

}  // namespace qx
