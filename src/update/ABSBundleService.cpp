#include "update/ABSBundleService.h"

#include "app/QXLConst.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "update/ABSMgr4.h"
#include "update/ABSSettings.h"
#include "update/QXLABSLoader.h"

namespace qx {

std::shared_ptr<ABSBundleService> ABSBundleService::Install() {
    auto service = std::make_shared<ABSBundleService>();
    QXServices::Instance().Regist<IBundleManager>(service);
    return service;
}

void ABSBundleService::Init(std::function<void()> onReady) {
    auto& settings = ABSPaths::Settings();
    // Without a download root only the package's bundles exist.
    settings.downloadFolder.clear();
    try {
        settings.downloadFolder = QXLConst::DownloadRootPath() + "/abs";
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    settings.streamingFolder = QXLConst::StreamingAssetsPath() + "/abs";
    settings.platformName = QXLConst::GetPlatformName();
    ABSMgr4::Instance().Init([onReady = std::move(onReady)] {
        if (onReady) onReady();
    });
}

std::shared_ptr<IQXL> ABSBundleService::CreateLoader() { return std::make_shared<QXLABSLoader>(); }

}  // namespace qx
