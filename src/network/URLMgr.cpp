#include "network/URLMgr.h"

#include <exception>
#include <mutex>

#include "base/StaticReset.h"
#include "framework/XLogger.h"
#include "netrecords/QXURLItem.h"
#include "netrecords/QXURLItemList.h"
#include "network/TypeTables.h"
#include "thrift/Protocol.h"

namespace qx {

namespace {
struct ContextState {
    std::shared_ptr<IURLContext> context;
    ContextState() {
        RegisterStaticReset([this] { context.reset(); });
    }
};
ContextState& contextState() {
    static ContextState s;
    return s;
}
}  // namespace

void URLMgr::SetContext(std::shared_ptr<IURLContext> context) {
    contextState().context = std::move(context);
}

void URLMgr::Load() {
    std::shared_ptr<ItemList> table;
    try {
        if (auto bytes = NetTables::Read("QXURLItemList")) {
            table = std::make_shared<ItemList>();
            thrift::Deserialize(*table, bytes->data(), bytes->size());
        }
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        table.reset();
    }
    LoadFrom(std::move(table));
}

void URLMgr::LoadFrom(std::shared_ptr<ItemList> table) {
    data_ = std::move(table);
    loaded_ = true;
    ChooseID();
    XLogger::LogFormat("URL ID =[{0}] / [{1}]", id_, data_ ? data_->get_DefaultId() : 0);
}

void URLMgr::ChooseID() {
    const auto& context = contextState().context;
    const bool verifying = context && context->IsVerifingSoftware();
    int32_t id = 0;
    if (context) {
        if (auto fromPublisher = context->PublisherURLID(verifying)) id = *fromPublisher;
        if (id == 0) id = context->DictionaryURLID(verifying);
    }
    if (id == 0 && data_) id = data_->get_DefaultId();
    id_ = id;
}

std::shared_ptr<URLMgr::Item> URLMgr::GetItem(int32_t id) {
    if (!loaded_) Load();
    if (!data_ || !data_->get_Items()) return nullptr;
    const auto& items = *data_->get_Items();
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
}

std::shared_ptr<URLMgr::Item> URLMgr::Current() {
    const auto& context = contextState().context;
    if (context) {
        if (context->IsVerifingSoftware())
            if (auto v = context->PublisherVerifingURL()) return v;
        if (auto p = context->PublisherURL()) return p;
    }
    // Loading chooses the id, so it comes before the id is read.
    if (!loaded_) Load();
    if (auto item = GetItem(id_)) return item;
    return GetItem(200);
}

void URLMgr::OnSingletonRelease() {
    QXSingleton<URLMgr>::OnSingletonRelease();
    data_.reset();
    loaded_ = false;
}

}  // namespace qx
