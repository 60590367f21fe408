#include "framework/QXRefThriftBehaviour.h"

namespace qx::detail {

IResponseParseHelper* ResponseTable() {
    auto table = QXServices::Instance().GetService<IResponseParseHelper>();
    if (!table) {
        XLogger::LogError("No response handler table is registered");
        return nullptr;
    }
    return table.get();  // the service stays registered while the views use it
}

}  // namespace qx::detail
