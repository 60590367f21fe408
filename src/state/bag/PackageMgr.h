#pragma once
// A two-key bag store (instance id, item id) with listeners per item id beside the common list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/OrderedMap.h"
#include "data/DoubleKeyUpdateManager.h"
#include "data/PassSafeList.h"
#include "state/bag/IPackageUpdateListener.h"

namespace qx {

// T is the record pointer, M the concrete singleton store.
template <class T, class M>
class PackageMgr : public DefaultDoubleKeyUpdateManager<T, int32_t, int32_t, M> {
    using Base = DefaultDoubleKeyUpdateManager<T, int32_t, int32_t, M>;

  public:
    using PackageListener = IPackageUpdateListener<T>;
    using Base::CallUpdateAll;
    using Base::Regist;
    using Base::Unregist;

    // The item-id lists stay: views register once for their kinds (a general's materials), and a
    // full list must not silence them. The kinds that held something are told 0; the full list
    // that follows tells the kinds it brings their totals.
    void Clear(bool callback = true) override {
        std::vector<int32_t> held;
        for (const auto& [itemId, list] : designatedListeners)
            if (this->Contains(itemId)) held.push_back(itemId);
        Base::Clear(callback);
        DesignatedWalk walk(*this);
        for (int32_t itemId : held) {
            auto it = designatedListeners.find(itemId);
            if (it == designatedListeners.end()) continue;
            it->second.ForEach([&](PackageListener& l) { l.UpdatePackageNum(0, itemId, T{}); });
        }
    }

    void CallUpdate(const T& item, const int32_t& k1, const int32_t& k2,
                    EUpdateType type) override {
        Base::CallUpdate(item, k1, k2, type);
        const int32_t n = this->GetItemNumByK2(k2);
        this->listeners.ForEach([&](typename Base::Listener& l) {
            if (auto* p = dynamic_cast<PackageListener*>(&l)) p->UpdatePackageNum(n, k1, k2, item);
        });
        auto it = designatedListeners.find(k2);
        if (it == designatedListeners.end()) return;
        DesignatedWalk walk(*this);
        it->second.ForEach([&](PackageListener& l) { l.UpdatePackageNum(n, k2, item); });
    }

    void CallUpdateAll() override {
        Base::CallUpdateAll();
        this->listeners.ForEach([&](typename Base::Listener& l) { TellInstances(l); });
        DesignatedWalk walk(*this);
        // Lists created during the walk are behind the first n entries and wait for the next one.
        const std::size_t n = designatedListeners.size();
        auto it = designatedListeners.begin();
        for (std::size_t i = 0; i < n; ++i, ++it) {
            const int32_t itemId = it->first;
            if (!this->Contains(itemId)) continue;
            const int32_t total = this->GetItemNumByK2(itemId);
            const T record = this->GetByK2(itemId);
            it->second.ForEach(
                [&](PackageListener& l) { l.UpdatePackageNum(total, itemId, record); });
        }
    }

    void CallUpdateAll(typename Base::Listener* listener) override {
        Base::CallUpdateAll(listener);
        TellInstances(*listener);
    }

    // Only the totals of itemId reach the listener; it is not entered in the common list.
    virtual void Regist(PackageListener* listener, int32_t itemId, bool getValueNow) {
        if (!listener)
            throw NullReferenceException("Object reference not set to an instance of an object.");
        designatedListeners[itemId].Add(listener);
        if (getValueNow) CallUpdateDesignatedAll(listener, itemId);
    }
    virtual void Unregist(PackageListener* listener, int32_t itemId) {
        auto it = designatedListeners.find(itemId);
        if (it == designatedListeners.end()) return;
        it->second.Remove(listener);
        if (designatedWalks_ == 0 && it->second.Empty()) designatedListeners.erase(it);
    }
    // The total and representative of itemId, or 0 and no record when the kind is not held.
    virtual void CallUpdateDesignatedAll(PackageListener* listener, int32_t itemId) {
        if (!listener)
            throw NullReferenceException("Object reference not set to an instance of an object.");
        if (this->Contains(itemId))
            listener->UpdatePackageNum(this->GetItemNumByK2(itemId), itemId, this->GetByK2(itemId));
        else
            listener->UpdatePackageNum(0, itemId, T{});
    }
    virtual int32_t GetItemNumByK1(int32_t instanceId) {
        auto it = this->k1Map.find(instanceId);
        return it == this->k1Map.end() ? 0 : this->GetItemNum(it->second);
    }

    // Listeners registered for itemId now.
    std::size_t DesignatedCount(int32_t itemId) const {
        auto it = designatedListeners.find(itemId);
        return it == designatedListeners.end() ? 0 : it->second.Size();
    }

    // A new account: the item-id lists go first, then the records and totals; the common list
    // stays and hears the empty bag.
    void OnSingletonReset() override {
        ClearDesignated();
        Base::Clear(false);
    }

  protected:
    OrderedMap<int32_t, PassSafeList<PackageListener>> designatedListeners;

    // The item-id listeners of itemId hear its total now.
    void TellDesignated(int32_t itemId) {
        auto it = designatedListeners.find(itemId);
        if (it == designatedListeners.end()) return;
        const int32_t total = this->GetItemNumByK2(itemId);
        const T record = this->GetByK2(itemId);
        DesignatedWalk walk(*this);
        it->second.ForEach([&](PackageListener& l) { l.UpdatePackageNum(total, itemId, record); });
    }

  private:
    struct DesignatedWalk {
        explicit DesignatedWalk(PackageMgr& m) : m_(m) { ++m_.designatedWalks_; }
        ~DesignatedWalk() { --m_.designatedWalks_; }
        DesignatedWalk(const DesignatedWalk&) = delete;
        DesignatedWalk& operator=(const DesignatedWalk&) = delete;
        PackageMgr& m_;
    };

    void TellInstances(typename Base::Listener& l) {
        auto* p = dynamic_cast<PackageListener*>(&l);
        if (!p) return;
        for (const auto& [k1, record] : this->k1Map) {
            const int32_t k2 = this->SecondKey(record);
            p->UpdatePackageNum(this->GetItemNumByK2(k2), k1, k2, record);
        }
    }

    // While the map is walked its entries stay (their lists empty in place).
    void ClearDesignated() {
        if (designatedWalks_ > 0) {
            for (auto& [id, list] : designatedListeners) list.Clear();
        } else {
            designatedListeners.clear();
        }
    }

    int designatedWalks_ = 0;
};

}  // namespace qx
