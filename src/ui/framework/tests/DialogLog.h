#pragma once
// The dialogs the dialog manager is asked to queue, kept for a test to compare: Start after the
// fixture has set the manager up (a reset drops its monitors), Stop before it goes.
#include <memory>
#include <vector>

#include "ui/framework/DialogMgr.h"

namespace qx::uitest {

class DialogLog {
  public:
    void Start(std::vector<QXDialogItem>* into) {
        monitor_->into = into;
        DialogMgr::Instance().Regist(monitor_);
    }
    void Stop() { DialogMgr::Instance().Unregist(monitor_); }

  private:
    struct Monitor final : IDialogMonitor {
        std::vector<QXDialogItem>* into = nullptr;
        void OnAppendDialog(const QXDialogItem& item) override {
            if (into) into->push_back(item);
        }
    };
    std::shared_ptr<Monitor> monitor_ = std::make_shared<Monitor>();
};

}  // namespace qx::uitest
