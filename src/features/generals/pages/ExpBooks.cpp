#include "features/generals/pages/ExpBooks.h"

#include "data/ConstDict.h"
#include "requests/RequestFactory.h"
#include "state/tables/JsonRecord.h"
#include "ui/framework/QXLongPress.h"

namespace qx::features::generals::books {

namespace msg = com::tolvo::messages;

int64_t LevelNeed(int32_t level) {
    return ConstDict::Instance().GetI64DictValue(kLevelExp, level, 0);
}

int32_t BookExp(int32_t itemId) {
    return ConstDict::Instance().GetI32DictValue(kBookExp, itemId, 0);
}

std::shared_ptr<msg::QX8_ResourceResponse> BookResource(int32_t itemId) {
    const auto* json = ConstDict::Instance().GetStringDictValue(kBookResources, itemId);
    return json && !json->empty() ? state::RecordFromJson<msg::QX8_ResourceResponse>(*json)
                                  : nullptr;
}

void StopLongPress(IQXRefData* table, int32_t element) {
    auto handler = table && table->Exist(element)
                       ? table->ProbeEngineElement<QXUIEventLongPressHandler>(element)
                       : nullptr;
    if (handler && handler->IsActive()) handler->Stop();
}

void SendUseBooks(int32_t generalId, int32_t itemId, int32_t count) {
    RequestFactory::GetPackageOperation(kUseBooks, generalId, itemId, 0, count);
}

void SendOneKey(int32_t generalId) {
    RequestFactory::GetPackageOperation(kOneKeyLevelUp, generalId, 0, 0, 1);
}

bool SpendEffects::Play(QXBaseBehaviour& host) {
    if (*playing_ >= max_) return false;
    ++*playing_;
    std::weak_ptr<int32_t> playing = playing_;
    host.StartRoutineWaitForSeconds(kSeconds, QXBaseBehaviour::Action([playing] {
                                        if (auto n = playing.lock(); n && *n > 0) --*n;
                                    }));
    return true;
}

}  // namespace qx::features::generals::books
