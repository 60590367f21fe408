#pragma once
// One queued dialog: the template the dialog host shows, the answer, what it shows, its priority.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "thrift/Record.h"
#include "ui/framework/GotoCommands.h"

namespace qx {

struct QXDialogItem {
    static constexpr int32_t DefaultPriority = 60;

    // UI component template shown in the dialog host; 0: none.
    int32_t componentId = 0;
    // The answer: true confirms, false cancels. An item without template gets true.
    Callback<void(bool)> callback;
    // What the dialog shows; any protocol record.
    std::shared_ptr<thrift::Record> data;
    int32_t priority = DefaultPriority;
    // Dialog-specific arguments.
    std::vector<std::any> extra;
    // A goto command list that an item without template runs; empty: none.
    std::string gotoCmd;
    // Where gotoCmd came from (the queue's own items carry server or configuration lists).
    GotoSource gotoSource = GotoSource::Server;

    // "ComponentId=[..] Priority=[..] Msg=[..]".
    std::string ToString() const;
};

using QXDialogItemPtr = std::shared_ptr<QXDialogItem>;

}  // namespace qx
