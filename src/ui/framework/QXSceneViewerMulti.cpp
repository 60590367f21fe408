/*
 * Unwraps the record pointer a broadcast argument holds; any other content gives a null pointer.
 */
#include "ui/framework/QXSceneViewerMulti.h"

namespace qx::sceneviewer {

std::shared_ptr<thrift::Record> SignalRecord(const std::any& arg) {
    if (const auto* record = std::any_cast<std::shared_ptr<thrift::Record>>(&arg)) return *record;
    return nullptr;
}

}  // namespace qx::sceneviewer
