// The buffers on a role: started, cancelled, synced and cleared by kind, shown by source kind.
#include <algorithm>

#include "battle/engine/buffer/QXFBufferObject.h"
#include "battle/engine/role/QXFAIRole.h"

namespace qx::battle {

using engine::Ref;
using BufferList = std::vector<Ref<QXFBufferObject>>;

namespace {

// A buffer without Data answers 0, so it compares equal to a search for id 0.
int32_t IdOf(const QXFBufferObject& b) { return b.Data ? b.Data->get_Id() : 0; }

// Does nothing when the buffer is no longer listed, so a caller may remove one that has already
// gone.
void Remove(BufferList& list, const Ref<QXFBufferObject>& b) {
    auto it = std::find(list.begin(), list.end(), b);
    if (it != list.end()) list.erase(it);
}

// Takes each buffer that matches off the list and cancels it, in the list's order.
template <class Match>
void CancelWhere(BufferList& list, Match match) {
    // The matches are gathered first, so erasing from the list cannot upset the scan. The match
    // dereferences each entry, which is why callers run PruneBuffers before this.
    BufferList gone;
    for (const auto& b : list)
        if (match(*b)) gone.push_back(b);
    for (const auto& b : gone) {
        Remove(list, b);
        // Tested again because cancelling an earlier buffer may have destroyed this one.
        if (b) b->Cancel();
    }
}

}  // namespace

// A filter of 0 shows everything. A buffer without Data counts as source 0, so any other filter
// hides it.
bool QXFAIRole::Shows(const QXFBufferObject& buffer) const {
    const auto src = buffer.Data ? static_cast<uint8_t>(buffer.Data->get_SrcType()) : 0;
    return bufferSrcType_ == 0 || src == bufferSrcType_;
}

// A buffer object destroyed from outside (its object went with the role's children) is no
// longer on the role.
void QXFAIRole::PruneBuffers() {
    buffers_.erase(
        std::remove_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return !b; }),
        buffers_.end());
}

// Nothing is listed when the buffer fails to start. The source filter is applied here too, so a
// buffer started while a filter is set begins with the right visibility.
void QXFAIRole::ActiveBuffer(int32_t bid, QXFBufferType type) {
    auto buffer = QXFBufferObject::Active(Self(), bid, type);
    if (!buffer) return;
    buffer->SetVisiable(Shows(*buffer));
    buffers_.push_back(std::move(buffer));
}

// Cancels the first buffer with this id, whatever its kind; later ones with the same id stay.
void QXFAIRole::CancelBuffer(int32_t bid) {
    PruneBuffers();
    auto it = std::find_if(buffers_.begin(), buffers_.end(),
                           [bid](const auto& b) { return IdOf(*b) == bid; });
    if (it == buffers_.end()) return;
    // A Ref of its own, because Cancel may change buffers_ and leave the iterator dangling; Remove
    // then searches afresh.
    auto buffer = *it;
    buffer->Cancel();
    Remove(buffers_, buffer);
}

// Makes the held buffers of one kind match the ids. With 1 and 2 held and ids {2, 3}, it cancels
// 1, leaves 2 running untouched and starts 3. An empty list ends the whole kind.
void QXFAIRole::HandleBuffer(const std::vector<int32_t>& ids, QXFBufferType bufferType) {
    PruneBuffers();
    if (!ids.empty()) {
        CancelWhere(buffers_, [&](const QXFBufferObject& b) {
            return b.bufferType == bufferType &&
                   std::find(ids.begin(), ids.end(), IdOf(b)) == ids.end();
        });
        std::vector<int32_t> missing;
        for (int32_t id : ids) {
            const bool held = std::any_of(buffers_.begin(), buffers_.end(), [&](const auto& b) {
                return b && b->bufferType == bufferType && IdOf(*b) == id;
            });
            if (!held) missing.push_back(id);
        }
        for (int32_t id : missing) ActiveBuffer(id, bufferType);
    } else {
        ClearBuffer(bufferType);
    }
    // The lock is judged over buffers of every kind, and also after a clear, so skills unlock once
    // the last locking buffer has gone.
    const bool isLock = std::any_of(buffers_.begin(), buffers_.end(), [](const auto& b) {
        return b && b->Data && b->Data->get_LockSkill();
    });
    Data()->UpdateSkillState(isLock);
}

void QXFAIRole::ClearBuffer(QXFBufferType bufferType) {
    PruneBuffers();
    if (bufferType == QXFBufferType::All) {
        // The list is emptied before the first Cancel, so code reached from a Cancel sees no
        // buffers on the role.
        auto all = std::move(buffers_);
        buffers_.clear();
        for (const auto& b : all)
            if (b) b->Cancel();
        return;
    }
    CancelWhere(buffers_, [&](const QXFBufferObject& b) { return b.bufferType == bufferType; });
}

// Ends buffers through Clear instead of Cancel and, unlike HandleBuffer, leaves the skill lock
// state as it was.
void QXFAIRole::DestroyAllBuff() {
    auto all = std::move(buffers_);
    buffers_.clear();
    for (const auto& b : all)
        if (b) b->Clear();
}

void QXFAIRole::SetBufferSrcType(uint8_t srcType) {
    bufferSrcType_ = srcType;
    PruneBuffers();
    // Walks a copy, so a change to buffers_ during the calls does not break the loop.
    for (const auto& b : BufferList(buffers_))
        if (b) b->SetVisiable(Shows(*b));
}

// Overrides the source filter without storing anything, so the next SetBufferSrcType works
// visibility out again. Runs from the newest buffer to the oldest.
void QXFAIRole::SetBufferVisiable(bool visiable) {
    PruneBuffers();
    const BufferList all = buffers_;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it) (*it)->SetVisiable(visiable);
}

// Being const it cannot prune, so it skips destroyed buffers itself.
std::vector<int32_t> QXFAIRole::BufferIds(QXFBufferType bufferType) const {
    std::vector<int32_t> ids;
    for (const auto& b : buffers_)
        if (b && (bufferType == QXFBufferType::All || b->bufferType == bufferType))
            ids.push_back(IdOf(*b));
    return ids;
}

}  // namespace qx::battle
