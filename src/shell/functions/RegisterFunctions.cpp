#include <memory>

#include "dispatch/SessionTargets.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "shell/ShellAreas.h"
#include "shell/functions/FunctionManager.h"
#include "shell/mainui/QXMainUI.h"
#include "shell/mainui/QXMenuItem.h"
#include "shell/mainui/QXMenuTrackers.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXNavigation.h"
#include "widgets/EventDelegate.h"

namespace qx::shell::functions {

namespace {

// The function manager as the response rows reach it.
class OperationPushes final : public dispatch::IFunctionManager {
  public:
    void Update(std::shared_ptr<dispatch::msg::OprationNotifyListResponse> record) override {
        if (record) FunctionManager::Instance().Update(*record);
    }
};

// The function table as the tab bars read it.
class FunctionTable final : public IQXFunctionTable {
  public:
    std::vector<std::shared_ptr<FunctionItem>> getFunctions(int8_t type) override {
        return FunctionManager::Instance().getFunctions(type);
    }
};

}  // namespace

void Register() {
    using mainui::QXMainMenuItem;
    using mainui::QXMainUI;
    using mainui::QXMenuEventTrigger;
    if (!engine::ComponentTypes::Contains("QXMainUI")) {
        engine::ComponentTypes::Register<QXMainUI>("QXMainUI");
        engine::ComponentTypes::Register<QXMainMenuItem>("QXMainMenuItem");
        engine::ComponentTypes::Register<QXMenuEventTrigger>("QXMenuEventTrigger");
        QXTriggerDelegate::Register<QXMainMenuItem>("OnFunction", &QXMainMenuItem::OnFunction);
        QXTriggerDelegate::Register<QXMainMenuItem>("OnHoverJion", &QXMainMenuItem::OnHoverJion);
        QXTriggerDelegate::Register<QXMainMenuItem>("OnHoverLeave", &QXMainMenuItem::OnHoverLeave);
        widgets::EventDelegate::Register<QXMainMenuItem>("OnFunction", &QXMainMenuItem::OnFunction);
        QXTriggerDelegate::Register<QXMainUI>("OnFunction", &QXMainUI::OnFunction);
        using mainui::QXMenuFeatureNotice;
        using mainui::QXTaskProgress;
        engine::ComponentTypes::Register<QXMenuFeatureNotice>("QXMenuFeatureNotice");
        engine::ComponentTypes::Register<QXTaskProgress>("QXTaskProgress");
        QXTriggerDelegate::Register<QXMenuFeatureNotice>("OnFunction",
                                                         &QXMenuFeatureNotice::OnFunction);
        QXTriggerDelegate::Register<QXTaskProgress>("OnFunction", &QXTaskProgress::OnFunction);
    }
    auto& services = QXServices::Instance();
    if (!services.GetService<dispatch::IFunctionManager>())
        services.Regist<dispatch::IFunctionManager>(std::make_shared<OperationPushes>());
    if (!services.GetService<IQXFunctionTable>())
        services.Regist<IQXFunctionTable>(std::make_shared<FunctionTable>());
}

}  // namespace qx::shell::functions
