#pragma once
// What the start-up and the game information ask of parts of the client that stand above or
// beside them: the asset-bundle manager and the UI framework and toolkit. Each is a service
// registered in QXServices by its owner; while none is registered the caller logs once and carries
// on without it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/TypeName.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"

namespace qx {

// The asset-bundle manager as the start-up uses it.
class IBundleManager : public IService {
  public:
    // Reads the bundle manifest (QXLConst::GetAssetBundleManifestPath) and calls onReady once the
    // manager can serve loads; a manifest that cannot be read still ends in onReady.
    virtual void Init(std::function<void()> onReady) = 0;
    // The loader that serves QXLoader from the bundles (pool, loaded table, bundle).
    virtual std::shared_ptr<IQXL> CreateLoader() = 0;
};

// Goes round the loader the start-up installs, for loads that parts above the app serve
// themselves (the battle's role models, built in code); every other load it hands on.
class IAppLoaderWrapper : public IService {
  public:
    virtual std::shared_ptr<IQXL> Wrap(std::shared_ptr<IQXL> loader) = 0;
};

// The UI framework and toolkit as the start-up uses them.
class IAppUI : public IService {
  public:
    // Makes the widget toolkit lay out inside the screen's safe area.
    virtual void InitWidgetSafeArea() = 0;
    // Drops the cached general-icon atlases.
    virtual void ReleaseGeneralIcons() = 0;
    // The language the player chose (a SystemLanguage id); none when no choice is known.
    virtual std::optional<int32_t> CurrentUseLanguageCode() = 0;
};

namespace app {
// The service, or null after one log line per interface and process that it is missing.
template <class I>
std::shared_ptr<I> Seam(std::string_view what);

// Logs "<what> skipped: no <interface> is registered" once per interface name.
void LogMissingSeam(std::string_view interfaceName, std::string_view what);

template <class I>
std::shared_ptr<I> Seam(std::string_view what) {
    auto service = QXServices::Instance().GetService<I>();
    if (!service) LogMissingSeam(data::SimpleTypeName<I>(), what);
    return service;
}
}  // namespace app

}  // namespace qx
