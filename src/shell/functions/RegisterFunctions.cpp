/*
 * Connects the function manager and the main menu to the framework. Register makes the menu
 * components creatable by name, binds their handlers to the names that triggers and events look
 * up, and installs three service adapters. Through these adapters the response dispatch, the tab
 * bars and the goto commands reach FunctionManager by interface, without depending on it directly.
 */
#include <memory>
#include <string>

#include "dispatch/SessionTargets.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "shell/ShellAreas.h"
#include "shell/functions/FunctionManager.h"
#include "shell/mainui/QXMainUI.h"
#include "shell/mainui/QXMenuItem.h"
#include "shell/mainui/QXMenuTrackers.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXNavigation.h"
#include "widgets/EventDelegate.h"

namespace qx::shell::functions {

namespace {

// The function manager as the response rows reach it.
class OperationPushes final : public dispatch::IFunctionManager {
  public:
    void Update(std::shared_ptr<dispatch::msg::OprationNotifyListResponse> record) override {
        // An empty record is dropped here, since the manager takes the list by reference.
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

// Goto commands that name only a function run it as its button would.
// A row whose command names a function whose command names it again would never end: the chain
// is cut at a depth no table needs.
class GotoFunctions final : public IGotoFunctions {
  public:
    // Nested runs pass at depths 0 to 7; the ninth, arriving at depth 8, is logged and answered
    // with false.
    static constexpr int kMaxDepth = 8;
    bool RunFunction(int32_t functionId) override {
        if (depth_ >= kMaxDepth) {
            XLogger::LogError("goto function " + std::to_string(functionId) +
                              " refused: functions name each other in a loop");
            return false;
        }
        ++depth_;
        // The destructor lowers the depth however OnFunction ends, by return or by exception.
        // Without it a single throw would use up one level for good.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        return FunctionManager::OnFunction(functionId);
    }

  private:
    // Counts the runs now on the stack, so it is back at 0 once the outermost one returns. The
    // count works because nested gotos come through the same registered instance.
    int depth_ = 0;
};

}  // namespace

// Can be called again: the component block is guarded by the first type's name, and each service
// by its own lookup.
void Register() {
    using mainui::QXMainMenuItem;
    using mainui::QXMainUI;
    using mainui::QXMenuEventTrigger;
    // "QXMainUI" stands for the whole block, so a type or handler added inside it is registered
    // together with the others or not at all.
    if (!engine::ComponentTypes::Contains("QXMainUI")) {
        engine::ComponentTypes::Register<QXMainUI>("QXMainUI");
        engine::ComponentTypes::Register<QXMainMenuItem>("QXMainMenuItem");
        engine::ComponentTypes::Register<QXMenuEventTrigger>("QXMenuEventTrigger");
        QXTriggerDelegate::Register<QXMainMenuItem>("OnFunction", &QXMainMenuItem::OnFunction);
        QXTriggerDelegate::Register<QXMainMenuItem>("OnHoverJion", &QXMainMenuItem::OnHoverJion);
        QXTriggerDelegate::Register<QXMainMenuItem>("OnHoverLeave", &QXMainMenuItem::OnHoverLeave);
        // The same handler is also bound in the widgets' event delegate, so the name resolves
        // through either mechanism.
        widgets::EventDelegate::Register<QXMainMenuItem>("OnFunction", &QXMainMenuItem::OnFunction);
        QXTriggerDelegate::Register<QXMainUI>("OnFunction", &QXMainUI::OnFunction);
        widgets::EventDelegate::Register<QXMainUI>("CreateTracePanel", &QXMainUI::CreateTracePanel);
        using mainui::QXMenuFeatureNotice;
        using mainui::QXTaskProgress;
        engine::ComponentTypes::Register<QXMenuFeatureNotice>("QXMenuFeatureNotice");
        engine::ComponentTypes::Register<QXTaskProgress>("QXTaskProgress");
        QXTriggerDelegate::Register<QXMenuFeatureNotice>("OnFunction",
                                                         &QXMenuFeatureNotice::OnFunction);
        QXTriggerDelegate::Register<QXTaskProgress>("OnFunction", &QXTaskProgress::OnFunction);
    }
    auto& services = QXServices::Instance();
    // A service that is already present is kept, so an implementation registered earlier takes
    // precedence over these adapters.
    if (!services.GetService<dispatch::IFunctionManager>())
        services.Regist<dispatch::IFunctionManager>(std::make_shared<OperationPushes>());
    if (!services.GetService<IQXFunctionTable>())
        services.Regist<IQXFunctionTable>(std::make_shared<FunctionTable>());
    if (!services.GetService<IGotoFunctions>())
        services.Regist<IGotoFunctions>(std::make_shared<GotoFunctions>());
}

}  // namespace qx::shell::functions
