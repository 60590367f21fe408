/*
 * Implements the UI services the application asks for, mostly by handing each call to the helper
 * that owns the work. The one state kept here is the chat view's pending choice: a default flag
 * and an optional map id, written by requests and cleared when taken.
 */
#include "ui/framework/AppUIService.h"

#include <memory>
#include <utility>

#include "base/StaticReset.h"
#include "engine/ScreenSafeArea.h"
#include "framework/QXServices.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/toolkit/EmojiProvider.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "widgets/SafeArea.h"

namespace qx {
namespace {

// Function-local statics are built on first use, so they do not depend on the initialisation order
// of other files.
bool& selectDefault() {
    static bool pending = false;
    return pending;
}
std::optional<int32_t>& selectMap() {
    static std::optional<int32_t> map;
    return map;
}
// A static reset drops both requests, so none carries over.
StaticResetRegistration resetSelection([] {
    selectDefault() = false;
    selectMap().reset();
});

}  // namespace

void AppUIService::InitWidgetSafeArea() {
    widgets::SafeArea::Bind([] { return engine::ScreenSafeArea(); });
}

void AppUIService::ReleaseGeneralIcons() { QXGeneralIconLoader::Release(); }

std::optional<int32_t> AppUIService::CurrentUseLanguageCode() {
    return LanguageHelper::Instance().CurrentUseLanguageCode();
}

void AppWidgetsService::InitEmoji(std::function<void()> onDone) {
    EmojiProviderImpl::Instance().Init(std::move(onDone));
}

void AppWidgetsService::CacheGeneralIcons(const std::vector<int32_t>& atlasIds,
                                          engine::Ref<engine::GameObject> owner) {
    // The ids are added before Cache is called, and as a copy, so the caller's vector may go away.
    QXGeneralIconLoader::AddAtlasIds(std::make_shared<std::vector<int32_t>>(atlasIds));
    QXGeneralIconLoader::Cache(nullptr, engine::Ref<engine::Object>(owner));
}

void AppWidgetsService::ResetChatSelectDefault() { ChatViewSelection::ResetSelectDefault(); }

void ChatViewSelection::ResetSelectDefault() {
    // Each request clears the other: SelectMap(7) followed by a reset leaves the default flag set
    // and no map.
    selectDefault() = true;
    selectMap().reset();
}

void ChatViewSelection::SelectMap(int32_t mapId) {
    selectMap() = mapId;
    selectDefault() = false;
}

std::optional<int32_t> ChatViewSelection::TakeSelectMap() { return std::exchange(selectMap(), {}); }

bool ChatViewSelection::TakeSelectDefault() {
    const bool pending = selectDefault();
    selectDefault() = false;
    return pending;
}

void RegisterAppUIServices() {
    auto& services = QXServices::Instance();
    services.Regist<IAppUI>(std::make_shared<AppUIService>());
    services.Regist<IAppWidgets>(std::make_shared<AppWidgetsService>());
}

}  // namespace qx
