#pragma once
// List binding over an element table: one shown item view per data entry, filled by the caller's
// setter; surplus views are hidden (never destroyed) and missing ones created, as copies of a
// template element, as pooled units, or as the fixed set a wrap layout recycles. The caller keeps
// `items` between calls. Main thread only; the pooled forms complete in later frames.
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "engine/GameObject.h"
#include "framework/IQXRefData.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/toolkit/QXUtils.h"
#include "widgets/Scroll.h"
#include "widgets/Tween.h"
#include "widgets/WrapList.h"

namespace qx {

struct QXRefList : QXRefLayout {
    using Table = IQXRefData;
    using OnFinish = Callback<void()>;
    template <class T1, class T2>
    using SetMethod = Callback<void(engine::Ref<T1>, const T2&)>;
    template <class T1>
    using ResetMethod = Callback<void(engine::Ref<T1>)>;

    // Copies of element childId under element parentId; onFinish at once.
    template <class T1, class T2>
    static void UpdateListRef(Table& data, int parentId, int childId,
                              std::vector<engine::Ref<T1>>& items, const std::vector<T2>& datas,
                              SetMethod<T1, T2> setMethod, OnFinish onFinish = nullptr,
                              ResetMethod<T1> resetMethod = nullptr, bool autoReposition = false) {
        bindCopies<T1, T2>(
            data, items, datas, setMethod, resetMethod, autoReposition, parentId,
            [&](int) { return parentId; }, childId, [&] { finish(onFinish, 0); });
    }
    // The same on the behaviour's table; onFinish after finishWaitFrameCount end-of-frame ticks
    // (at once below 1), also when the view has gone meanwhile.
    template <class T1, class T2>
    static void UpdateListRef(IQXRefDataBehaviour& r, int parentId, int childId,
                              std::vector<engine::Ref<T1>>& items, const std::vector<T2>& datas,
                              SetMethod<T1, T2> setMethod, OnFinish onFinish = nullptr,
                              ResetMethod<T1> resetMethod = nullptr, bool autoReposition = false,
                              int finishWaitFrameCount = 0) {
        auto table = r.RefData();
        if (!table) return;
        bindCopies<T1, T2>(
            *table, items, datas, setMethod, resetMethod, autoReposition, parentId,
            [&](int) { return parentId; }, childId,
            [&] { finish(onFinish, finishWaitFrameCount); });
    }
    // Each new view under its own parent element headParentId + parentIdContinuevalue + i; no
    // repositioning.
    template <class T1, class T2>
    static void UpdateListContinueRef(IQXRefDataBehaviour& r, int headParentId, int childId,
                                      std::vector<engine::Ref<T1>>& items,
                                      const std::vector<T2>& datas, SetMethod<T1, T2> setMethod,
                                      OnFinish onFinish = nullptr,
                                      ResetMethod<T1> resetMethod = nullptr,
                                      int finishWaitFrameCount = 0, int parentIdContinuevalue = 0) {
        auto table = r.RefData();
        if (!table) return;
        bindCopies<T1, T2>(
            *table, items, datas, setMethod, resetMethod, false, headParentId,
            [&](int i) { return headParentId + parentIdContinuevalue + i; }, childId,
            [&] { finish(onFinish, finishWaitFrameCount); });
    }

    // New views are pooled units of template (id, resType) under element parentId, registered
    // with r; they are appended in the order they arrive, and onFinish runs when the last has.
    template <class T1, class T2>
    static void UpdateListPoolUnitRef(IQXRefDataBehaviour& r, int parentId, int32_t id,
                                      QXLResType resType, std::vector<engine::Ref<T1>>& items,
                                      const std::vector<T2>& datas, SetMethod<T1, T2> setMethod,
                                      OnFinish onFinish = nullptr, bool autoReposition = true) {
        auto table = r.RefData();
        if (!table) return;
        const size_t n = datas.size(), m = items.size();
        for (size_t k = 0; k < n && k < m; ++k) {
            moveUnder(*table, items[k], parentId);
            show(items[k], datas[k], setMethod);
        }
        if (m >= n) {
            for (size_t k = n; k < m; ++k) QXUtils::SetActiveSafe(items[k], false);
            if (autoReposition) RepositionAll(*table, parentId, true, false);
            finish(onFinish, 0);
            return;
        }
        auto pending = std::make_shared<size_t>(n - m);
        auto* list = &items;
        engine::Ref<IQXRefData> tableRef = table;
        auto arrived = [=](engine::Ref<T1> unit, T2 entry) {
            if (setMethod) InvokeGuarded(setMethod, unit, entry);
            list->push_back(unit);
            if (--*pending == 0) {
                if (autoReposition && tableRef) RepositionAll(*tableRef, parentId, true, false);
                finish(onFinish, 0);
            } else if (autoReposition && tableRef) {
                RepositionAll(*tableRef, parentId, false, false);
            }
        };
        // The owner keeps `items`; once it is gone nothing may touch them.
        Callback<void(engine::Ref<T1>, T2)> onUnit(ownerToken(r), arrived);
        for (size_t i = m; i < n; ++i) {
            QXRefDataBaseExtension::InstantiatePoolUnitRef<T1, T2>(r, parentId, id, resType,
                                                                   datas[i], onUnit);
        }
    }

    // Binds any number of entries to itemSize views that the wrap layout at parentId recycles
    // while the list scrolls. The first call (items empty) creates the views, then binds them.
    // An item size below 1 is refused: the creation pass would never end.
    template <class T1, class T2>
    static void UpdateWrapListRef(IQXRefDataBehaviour& r, int parentId, int childId, int itemSize,
                                  std::vector<engine::Ref<T1>>& items, const std::vector<T2>& datas,
                                  SetMethod<T1, T2> setMethod, OnFinish onFinish = nullptr,
                                  ResetMethod<T1> resetMethod = nullptr,
                                  bool autoReposition = false) {
        if (itemSize < 1) {
            XLogger::LogErrorFormat(
                "UpdateWrapListRef: item size {0} refused, it must be at least 1", itemSize);
            return;
        }
        auto table = r.RefData();
        if (!table) return;
        auto wrap = table->GetEngineElement<widgets::WrapList>(parentId, false);
        if (!wrap) return;
        QXUtils::SetActiveSafe(wrap, true);
        if (items.empty()) {
            std::vector<T2> placeholders(static_cast<size_t>(itemSize));
            bool done = false;
            // No grid or table repositions them: the wrap layout places its own views.
            UpdateListRef<T1, T2>(r, parentId, childId, items, placeholders, SetMethod<T1, T2>(),
                                  OnFinish([&done] { done = true; }), nullptr, false, 0);
            // Binding runs only over views that were made: without them it would start over.
            if (done && !items.empty()) {
                UpdateWrapListRef<T1, T2>(r, parentId, childId, itemSize, items, datas, setMethod,
                                          onFinish, resetMethod, autoReposition);
            }
            return;
        }
        const int n = static_cast<int>(datas.size());
        wrap->SortAlphabetically();
        wrap->minIndex = n == 1 ? -1 : 1 - n;
        wrap->maxIndex = 0;
        const size_t views = std::min(items.size(), static_cast<size_t>(itemSize));
        for (size_t i = 0; i < views; ++i) {
            const bool shown = static_cast<int>(i) < n;
            QXUtils::SetActiveSafe(items[i], shown);
            if (shown && setMethod) InvokeGuarded(setMethod, items[i], datas[i]);
            if (!shown && resetMethod) InvokeGuarded(resetMethod, items[i]);
        }
        auto entries = std::make_shared<const std::vector<T2>>(datas);
        wrap->onInitializeItem = [entries, setMethod](engine::GameObject& item, int,
                                                      int realIndex) {
            const size_t k = static_cast<size_t>(std::abs(realIndex));
            if (k >= entries->size() || !setMethod) return;
            auto view = SceneObjectExtension::GetComponentSafe<T1>(
                engine::Ref<engine::GameObject>(&item), true);
            InvokeGuarded(setMethod, view, (*entries)[k]);
        };
        if (auto scroll = wrap->template GetComponentInParent<widgets::ScrollView>()) {
            scroll->ResetPosition();
        }
        wrap->SortAlphabetically();
        finish(onFinish, 0);
    }

    // dynamicCount pooled units of template pId, strictly one after another, under elements
    // nodeId, nodeId + 1 ...; onFinish(unit, index) for each, indexes counting from
    // invariantCount - dynamicCount.
    template <class T>
    static void LoopPoolLoadRef(IQXRefDataBehaviour& r, int32_t pId, int nodeId, int dynamicCount,
                                int invariantCount,
                                Callback<void(engine::Ref<T>, int)> onFinish = nullptr) {
        if (dynamicCount < 1) return;
        auto table = r.RefData();
        if (!table) return;
        auto* owner = &r;
        Callback<void(engine::Ref<T>)> next(ownerToken(r), [=](engine::Ref<T> unit) {
            if (onFinish) InvokeGuarded(onFinish, unit, invariantCount - dynamicCount);
            LoopPoolLoadRef<T>(*owner, pId, nodeId + 1, dynamicCount - 1, invariantCount, onFinish);
        });
        QXRefDataBaseExtension::InstantiatePoolUnit<T>(*table, nodeId, pId,
                                                       QXLResType::TemplateUIComponent, next);
    }

    // The toolkit tweener T at id (never added): setVal sets it up, then it plays with onFinish
    // as its only finish callback.
    template <class T>
    static Table& StartTween(Table& data, int id, const std::function<void(T&)>& setVal,
                             bool forward = true, bool resetToBeginning = false,
                             OnFinish onFinish = nullptr) {
        auto tween = data.GetEngineElement<T>(id, false);
        if (!tween) return data;
        if (setVal) setVal(*tween);
        if (resetToBeginning) tween->ResetToBeginning();
        tween->RemoveAllOnFinished();
        if (onFinish) {
            tween->SetOnFinished(widgets::EventDelegate([onFinish] { InvokeGuarded(onFinish); }));
        }
        tween->Play(forward);
        return data;
    }

  private:
    static std::weak_ptr<const void> ownerToken(IQXRefDataBehaviour& r) {
        auto* o = dynamic_cast<engine::Object*>(&r);
        return o ? o->Token() : std::weak_ptr<const void>();
    }
    static void finish(const OnFinish& onFinish, int frames) {
        if (!onFinish) return;
        if (frames < 1) {
            InvokeGuarded(onFinish);
        } else {
            QXTickHelper::WaitforNoBind(onFinish, frames, FramePoint::EndOfFrame);
        }
    }
    template <class T1, class T2>
    static void show(const engine::Ref<T1>& view, const T2& entry,
                     const SetMethod<T1, T2>& setMethod) {
        QXUtils::SetActiveSafe(view, true);
        if (setMethod) InvokeGuarded(setMethod, view, entry);
    }
    template <class T1>
    static void moveUnder(Table& data, const engine::Ref<T1>& view, int parentId) {
        if (!view) return;
        auto parent = data.GetEngineElementTransform(parentId);
        if (parent && view->transform().parent() != parent)
            view->transform().SetParent(parent, false);
    }
    // The copy forms: reset, fill the views there are, hide the surplus or create the shortfall.
    template <class T1, class T2, class ParentOf, class Done>
    static void bindCopies(Table& data, std::vector<engine::Ref<T1>>& items,
                           const std::vector<T2>& datas, const SetMethod<T1, T2>& setMethod,
                           const ResetMethod<T1>& resetMethod, bool autoReposition, int layoutId,
                           ParentOf parentOf, int childId, Done done) {
        const size_t n = datas.size(), m = items.size();
        if (m > 0 && resetMethod) {
            for (const auto& view : items) InvokeGuarded(resetMethod, view);
        }
        for (size_t k = 0; k < n && k < m; ++k) {
            // A caller may bind the same list under another parent than last time (a state
            // that picks the block): a reused view goes where a new one would be made.
            moveUnder(data, items[k], parentOf(static_cast<int>(k)));
            show(items[k], datas[k], setMethod);
        }
        if (m >= n) {
            for (size_t k = n; k < m; ++k) QXUtils::SetActiveSafe(items[k], false);
            if (autoReposition) RepositionAll(data, layoutId, true, false);
            done();
            return;
        }
        for (size_t i = m; i < n; ++i) {
            auto view = QXRefDataBaseExtension::Instantiate<T1>(data, parentOf(static_cast<int>(i)),
                                                                childId);
            // A missing template or parent (already logged) makes no view; the rest would fail
            // alike.
            if (!view) break;
            if (setMethod) InvokeGuarded(setMethod, view, datas[i]);
            items.push_back(view);
            if (autoReposition && i + 1 < n) RepositionAll(data, layoutId, true, false);
        }
        if (autoReposition) RepositionAll(data, layoutId, false, false);
        done();
    }
};

}  // namespace qx
