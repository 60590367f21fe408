#pragma once
// What the tip and notice dialogs share: reading their item, playing a tween group of their table
// by element id, and the local position tween their texts move with.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "framework/IQXRefData.h"
#include "ui/framework/QXDialogItem.h"

namespace qx::tips {

// The item's record as R; none when the item or record is missing or of another kind.
template <class R>
std::shared_ptr<R> DataAs(const QXDialogItemPtr& item) {
    return item ? std::dynamic_pointer_cast<R>(item->data) : nullptr;
}

// extra[index] as T; none when it is missing or of another kind.
template <class T>
const T* ExtraAt(const QXDialogItemPtr& item, size_t index) {
    if (!item || index >= item->extra.size()) return nullptr;
    return std::any_cast<T>(&item->extra[index]);
}

// The first element of extra that is a T; none without one.
template <class T>
const T* FirstExtra(const QXDialogItemPtr& item) {
    if (!item) return nullptr;
    for (const auto& e : item->extra)
        if (const T* v = std::any_cast<T>(&e)) return v;
    return nullptr;
}

// The tween group at `id` from its beginning when `reset`, ignoring the time scale at speed 1;
// `onFinish` becomes its only finish callback when given.
void PlayGroup(IQXRefData& table, int id, bool reset, std::function<void()> onFinish = nullptr);

// Moves the object's local position to `to` in `duration` seconds from where it stands; onFinish
// replaces the tween's earlier finish callbacks.
void MoveLocal(engine::GameObject& go, engine::Vector3 to, float duration,
               std::function<void()> onFinish = nullptr);

// Two positions closer than 1e-10 squared count as the same.
bool SamePosition(engine::Vector3 a, engine::Vector3 b);

}  // namespace qx::tips
