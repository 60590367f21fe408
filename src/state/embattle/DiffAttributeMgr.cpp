/*
 * Hands attribute changes straight to the registered listeners and builds their display text on
 * demand. The value overloads of Push fill a DiffAttribute and give it to the record overload,
 * which walks the list. passDepth_ counts nested walks: while it is above 0, a leaving listener
 * only blanks its slot and sets dirty_, and the outermost walk drops the blank slots at its end.
 */
#include "state/embattle/DiffAttributeMgr.h"

#include <algorithm>
#include <cstdlib>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/QXServices.h"

namespace qx {

std::string DiffAttribute::GetText() {
    // Once made, the text is not rebuilt, even if the values change afterwards.
    if (desc) return *desc;
    auto consts = QXServices::Instance().GetService<IConstData>();
    if (!consts) return std::string();
    auto names = consts->GetStringDict(NameMap);
    if (!names) return std::string();
    auto name = names->find(attributeId);
    if (name == names->end()) return std::string();
    // The format carries the sign and the number is a magnitude: -5 gives the decrease format with
    // 5.
    const std::string& format = consts->Get(diffVal >= 1 ? IncreaseFormat : DecreaseFormat);
    // Widened first: the magnitude of INT32_MIN does not fit 32 bits.
    desc = Format(format, name->second, std::llabs(static_cast<long long>(diffVal)));
    return *desc;
}

void DiffAttributeMgr::Regist(IDiffAttributeListener* listener) {
    if (!listener) return;
    // A repeated registration is ignored, so a listener is told once per change.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void DiffAttributeMgr::Unregist(IDiffAttributeListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end()) return;
    // Erasing now would shift later slots under the running index and make the walk skip a
    // listener.
    if (passDepth_ > 0) {
        *it = nullptr;
        dirty_ = true;
    } else {
        listeners.erase(it);
    }
}

size_t DiffAttributeMgr::ListenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners.begin(), listeners.end(), [](auto* l) { return l; }));
}

void DiffAttributeMgr::Push(DiffAttribute::ParentType parent, int32_t attributeId, int32_t oldVal,
                            int32_t newVal, int32_t generalId) {
    // The casts select the 64-bit overload; without them this would call itself.
    Push(parent, attributeId, static_cast<int64_t>(oldVal), static_cast<int64_t>(newVal),
         generalId);
}

void DiffAttributeMgr::Push(DiffAttribute::ParentType parent, int32_t attributeId, int64_t oldVal,
                            int64_t newVal, int32_t generalId) {
    if (oldVal == newVal || ListenerCount() == 0) return;
    DiffAttribute diff;
    diff.parent = parent;
    diff.generalId = generalId;
    diff.attributeId = attributeId;
    diff.oldVal = oldVal;
    diff.newVal = newVal;
    // Wrapping difference of the low 32 bits, computed unsigned so that it never overflows.
    diff.diffVal = static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(newVal) - static_cast<uint64_t>(oldVal)));
    Push(diff);
}

void DiffAttributeMgr::Push(DiffAttribute& diff) {
    // Listeners that join during the pass hear the next change; those that leave are not told.
    const size_t n = listeners.size();
    ++passDepth_;
    // A guard object, so the depth comes down even when a listener throws.
    struct Leave {
        DiffAttributeMgr& m;
        ~Leave() {
            // An inner pass must not compact the list, since the outer one still walks it by
            // index.
            if (--m.passDepth_ > 0 || !m.dirty_) return;
            m.dirty_ = false;
            m.listeners.erase(std::remove(m.listeners.begin(), m.listeners.end(), nullptr),
                              m.listeners.end());
        }
    } leave{*this};
    for (size_t i = 0; i < n && i < listeners.size(); ++i)
        if (auto* l = listeners[i]) l->UpdateDiffAttribute(diff);
}

void DiffAttributeMgr::OnSingletonReset() {
    QXSingleton<DiffAttributeMgr>::OnSingletonReset();
    // Blanked slots let a running pass go on without telling anyone further.
    if (passDepth_ > 0) {
        std::fill(listeners.begin(), listeners.end(), nullptr);
        dirty_ = true;
    } else {
        listeners.clear();
    }
}

}  // namespace qx
