/*
 * Sets up what a battle needs before a fight can be played. PrepareHeadlessContent points the
 * engine at a content folder, sets the paths and platform, registers the services, loads the loose
 * battle content and then runs frames until the bundles report ready. A folder without its table
 * index stops it with an exception, while missing machines, effects or bundles are only logged.
 * RegisterAppBattle and LoadBattleContent are also steps that a host can call by themselves.
 */
#include "battle/presentation/replay/QXFReplayHost.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/AppSeams.h"
#include "app/QXLConst.h"
#include "app/QXMain.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/field/QXFAIFsmRole.h"
#include "dispatch/RegisterDispatch.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "framework/QXConfigure.h"
#include "framework/QXPath.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "requests/RequestServices.h"
#include "ui/framework/RegisterUI.h"
#include "update/ABSBundleService.h"
#include "update/VersionManager.h"

namespace qx::battle::presentation::replay {

namespace {

// Frames the bundle manager may take to read its manifest.
constexpr int kBundleFrames = 300;

// The effect templates in front of the role models, so plane models are not taken for units.
class RoleModelLoader final : public IAppLoaderWrapper {
  public:
    // Builds the chain effect templates, then role templates, then the given loader, and adds only
    // the layers that are missing. A plain loader gets both layers, a role template loader gets
    // just the effect layer, and an effect template loader comes back unchanged, so wrapping twice
    // does not stack layers.
    std::shared_ptr<IQXL> Wrap(std::shared_ptr<IQXL> loader) override {
        using effects::QXFEffectTemplateLoader;
        if (std::dynamic_pointer_cast<QXFEffectTemplateLoader>(loader)) return loader;
        if (!std::dynamic_pointer_cast<QXFRoleTemplateLoader>(loader))
            loader = std::make_shared<QXFRoleTemplateLoader>(std::move(loader));
        return std::make_shared<QXFEffectTemplateLoader>(std::move(loader));
    }
};

}  // namespace

void RegisterAppBattle() {
    RegisterBattlePresentation();
    auto& services = QXServices::Instance();
    // A loader wrapper that is already registered is kept, so a host wanting its own must register
    // it before this call.
    if (!services.GetService<IAppLoaderWrapper>())
        services.Regist<IAppLoaderWrapper>(std::make_shared<RoleModelLoader>());
}

void LoadBattleContent(const std::string& contentDir) {
    namespace fs = std::filesystem;
    const fs::path content(contentDir);
    // The role kinds' reference machines, shipped beside the tables.
    if (field::LoadRoleMachines((content / "fsm").string()) == 0)
        XLogger::LogError("No role machines under " + (content / "fsm").string());
    std::error_code ec;
    const fs::path effects = content / "effects";
    // With an error code passed in, a path that cannot be examined counts as no directory and ends
    // in the same log line.
    if (!fs::is_directory(effects, ec)) {
        XLogger::LogError("No effect templates under " + effects.string());
        return;
    }
    // An exception while adding the folder is logged and goes no further, so it does not stop the
    // host's preparation.
    try {
        effects::QXFEffectTemplates::AddFolder(effects);
    } catch (const std::exception& e) {
        XLogger::LogError(std::string("The effect templates did not load: ") + e.what());
    }
}

void PrepareHeadlessContent(const std::string& contentDir, const std::string& downloadRoot,
                            const std::function<void()>& frame) {
    namespace fs = std::filesystem;
    const fs::path content(contentDir);
    // The asset path has to be set before the table index can be looked up through Resources. The
    // check comes ahead of all service registration, so a wrong folder throws before any service
    // is registered.
    engine::Application::SetAssetsPath(contentDir);
    engine::Application::SetStreamingAssetsPath((content / "StreamingAssets").string());
    std::error_code ec;
    if (!fs::is_directory(content, ec) ||
        !engine::Resources::Exists(VersionManager::Inner_Index_Path))
        throw std::runtime_error("the content folder '" + contentDir + "' holds no table index " +
                                 VersionManager::Inner_Index_Path + ".bytes");
    QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);
    // The QXPath values below are read back from QXLConst, so the download root must be stored
    // there first.
    QXLConst::SetDownloadRootPath(downloadRoot);
    QXConfigure::ProjectNickName() = QXMain::ProductTag;
    QXPath::DownloadRootPath() = QXLConst::DownloadRootPath();
    QXPath::StreamingAssetsPath() = QXLConst::StreamingAssetsPath();
    ABSBundleService::Install();
    RegisterUIComponents();
    RegisterUIServices();
    RegisterRequestServices();
    dispatch::RegisterDispatchServices();
    RegisterAppBattle();
    QXMain::InitServices();
    LoadBattleContent(contentDir);
    bool ready = false;
    if (auto bundles = app::Seam<IBundleManager>("The fight's bundles"))
        bundles->Init([&ready] { ready = true; });
    // Init reports through its callback, and the frames run here give it the chance to do so. The
    // wait ends on the first frame that sets `ready`, or after 300 frames with an error logged.
    // Without a bundle manager nothing sets the flag, so all 300 run.
    for (int i = 0; i < kBundleFrames && !ready; ++i) frame();
    if (!ready) XLogger::LogError("The bundles did not open; the fight plays without them");
}

}  // namespace qx::battle::presentation::replay
