#pragma once
// A list of non-owned listeners that may change while it is being walked. During a walk a removal
// leaves a hole in place and an addition goes behind the walked range, so every listener that
// stays is told exactly once, one that left is not told again (it may be gone), and one that
// joined hears from the next walk on. Holes are closed when the outermost walk ends.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace qx {

template <class L>
class PassSafeList {
  public:
    // False for null or a listener already in the list.
    bool Add(L* listener) {
        if (!listener || Contains(listener)) return false;
        items_.push_back(listener);
        return true;
    }
    bool Remove(L* listener) {
        auto it = std::find(items_.begin(), items_.end(), listener);
        if (!listener || it == items_.end()) return false;
        if (depth_ > 0) {
            *it = nullptr;
            holes_ = true;
        } else {
            items_.erase(it);
        }
        return true;
    }
    bool Contains(const L* listener) const {
        return listener && std::find(items_.begin(), items_.end(), listener) != items_.end();
    }
    void Clear() {
        if (depth_ > 0) {
            std::fill(items_.begin(), items_.end(), nullptr);
            holes_ = !items_.empty();
        } else {
            items_.clear();
        }
    }
    std::size_t Size() const {
        return static_cast<std::size_t>(
            std::count_if(items_.begin(), items_.end(), [](L* l) { return l != nullptr; }));
    }
    bool Empty() const { return Size() == 0; }
    bool Walking() const { return depth_ > 0; }

    // First added first.
    template <class F>
    void ForEach(F&& call) {
        Walk walk(*this);
        const std::size_t n = items_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (L* l = items_[i]) call(*l);
    }
    // Last added first.
    template <class F>
    void ForEachReverse(F&& call) {
        Walk walk(*this);
        for (std::size_t i = items_.size(); i-- > 0;)
            if (L* l = items_[i]) call(*l);
    }
    // The listeners in the list now, first added first.
    std::vector<L*> Snapshot() const {
        std::vector<L*> out;
        for (L* l : items_)
            if (l) out.push_back(l);
        return out;
    }

  private:
    struct Walk {
        explicit Walk(PassSafeList& list) : list_(list) { ++list_.depth_; }
        ~Walk() {
            if (--list_.depth_ == 0 && list_.holes_) {
                list_.items_.erase(std::remove(list_.items_.begin(), list_.items_.end(), nullptr),
                                   list_.items_.end());
                list_.holes_ = false;
            }
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        PassSafeList& list_;
    };

    std::vector<L*> items_;
    int depth_ = 0;
    bool holes_ = false;
};

}  // namespace qx
