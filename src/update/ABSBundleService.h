#pragma once
// The asset-bundle manager as the start-up's bundle service: the bundle folders and the platform
// name come from the client's folders, the manifest is read by ABSMgr4 and loads go through the
// bundle loader.
#include <functional>
#include <memory>

#include "app/AppSeams.h"

namespace qx {

class ABSBundleService final : public IBundleManager {
  public:
    // Registers a new service in QXServices; the start-up finds it there.
    static std::shared_ptr<ABSBundleService> Install();

    // Fills the bundle settings from the download root and the streaming folder, then reads the
    // manifest.
    void Init(std::function<void()> onReady) override;
    std::shared_ptr<IQXL> CreateLoader() override;
};

}  // namespace qx
