#include "network/ConnectMonitorManager.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "thrift/Members.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {
struct OverlayState {
    std::mutex mutex;
    std::shared_ptr<IOverlayLock> overlay;
    OverlayState() {
        RegisterStaticReset([this] {
            std::lock_guard lock(mutex);
            overlay.reset();
        });
    }
};
OverlayState& overlayState() {
    static OverlayState s;
    return s;
}
std::shared_ptr<IOverlayLock> Overlay() {
    auto& s = overlayState();
    std::lock_guard lock(s.mutex);
    return s.overlay;
}
}  // namespace

void ConnectMonitorManager::SetOverlay(std::shared_ptr<IOverlayLock> overlay) {
    auto& s = overlayState();
    std::lock_guard lock(s.mutex);
    s.overlay = std::move(overlay);
}

bool IsEqualData(const std::vector<msg::QXPropertyMatchItem>& conditions, TBase& record) {
    for (const auto& c : conditions) {
        const std::string name = c.get_PropertyName().value_or(std::string());
        auto ref = thrift::Property(record, name);
        if (!ref) throw ArgumentException("No property " + name + " on " + record.GetInfo().name);
        const auto value = ref->Integer();
        if (!value) continue;
        std::optional<int64_t> wanted;
        switch (ref->GetKind()) {
            case thrift::Kind::Byte:
                if (c.__isset.propertyValI8) wanted = c.get_PropertyValI8();
                break;
            case thrift::Kind::I16:
                if (c.__isset.propertyValI16) wanted = c.get_PropertyValI16();
                break;
            case thrift::Kind::I32:
                if (c.__isset.propertyValI32) wanted = c.get_PropertyValI32();
                break;
            default:
                break;
        }
        if (wanted && *wanted != *value) return false;
    }
    return true;
}

namespace {
bool Conditions(const msg::ConnectMonitorProtocolItem& pattern, const thrift::RecordInfo* cls,
                const TBasePtr& record) {
    const auto& props = pattern.get_Properties();
    if (!pattern.__isset.properties || !props) return true;
    if (!cls) return true;
    if (!record) return false;
    std::vector<msg::QXPropertyMatchItem> conditions;
    for (const auto& p : *props)
        if (p) conditions.push_back(*p);
    return IsEqualData(conditions, *record);
}
}  // namespace

void ConnectMonitorManager::Load() {
    {
        // Requests are watched on the threads that send them: the table changes under the lock.
        std::lock_guard lock(lock_);
        DefaultThriftListDataManager::Load();
    }
    if (auto self = weak_from_this().lock()) NetMgr::Instance().Regist(self);
}

void ConnectMonitorManager::Unload() {
    if (NetMgr::HasInstance())
        if (auto self = weak_from_this().lock()) NetMgr::Instance().Unregist(self);
    std::lock_guard lock(lock_);
    DefaultThriftListDataManager::Unload();
    monitors_.clear();
}

bool ConnectMonitorManager::IsMatch(const ItemPtr& item, const int32_t& key) {
    return item && key == item->get_Id();
}

bool ConnectMonitorManager::IsEqualRequest(const Item& item, const RequestWrapper& rw) const {
    const auto& pattern = item.get_Request();
    if (!pattern || pattern->get_ProtocolType() != rw.requestType) return false;
    if (!pattern->__isset.properties || !pattern->get_Properties()) return true;
    const auto* cls = RequestProtocolManager::Instance().FindClass(rw.requestType);
    return Conditions(*pattern, cls, rw.request);
}

bool ConnectMonitorManager::IsEqualResponse(const Item& item, const ResponseWrapper& rw) const {
    const auto& patterns = item.get_Responses();
    if (!patterns) return false;
    for (const auto& pattern : *patterns) {
        if (!pattern || pattern->get_ProtocolType() != rw.responseType) continue;
        if (!pattern->__isset.properties || !pattern->get_Properties()) return true;
        const auto* cls = ResponseProtocolManager::Instance().FindClass(rw.responseType);
        return Conditions(*pattern, cls, rw.response);
    }
    return false;
}

bool ConnectMonitorManager::OnMonitorRequest(const RequestWrapper& rw) {
    ItemPtr match;
    {
        std::lock_guard lock(lock_);
        if (!list_) return false;
        for (const auto& item : *list_) {
            if (!item || IsActive(item->get_Id())) continue;
            if (IsEqualRequest(*item, rw)) {
                match = item;
                break;
            }
        }
    }
    // The overlay is told outside the lock.
    if (match) AddMonitor(match);
    return false;
}

bool ConnectMonitorManager::OnMonitorResponse(const ResponseWrapper& rw) {
    std::lock_guard lock(lock_);
    if (monitors_.empty()) return false;
    for (const auto& [id, item] : monitors_) {
        if (IsEqualResponse(*item, rw)) {
            RemoveMonitor(id);
            break;
        }
    }
    return false;
}

void ConnectMonitorManager::AddMonitor(const ItemPtr& item) {
    if (!item) return;
    {
        std::lock_guard lock(lock_);
        if (!IsActive(item->get_Id())) monitors_.emplace_back(item->get_Id(), item);
    }
    if (auto overlay = Overlay()) overlay->Lock(*item);
}

void ConnectMonitorManager::RemoveMonitor(int32_t id) {
    ItemPtr item;
    {
        std::lock_guard lock(lock_);
        auto it = std::find_if(monitors_.begin(), monitors_.end(),
                               [id](const auto& m) { return m.first == id; });
        if (it == monitors_.end()) return;
        item = it->second;
        monitors_.erase(it);
    }
    if (auto overlay = Overlay()) overlay->UnLock(*item);
}

void ConnectMonitorManager::Timeout() {
    std::lock_guard lock(lock_);
    monitors_.clear();
}

bool ConnectMonitorManager::IsActive(int32_t id) const {
    std::lock_guard lock(lock_);
    return std::any_of(monitors_.begin(), monitors_.end(),
                       [id](const auto& m) { return m.first == id; });
}

}  // namespace qx
