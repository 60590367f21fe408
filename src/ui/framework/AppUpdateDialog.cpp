/*
 * Shows an app update notice and looks up the download's size while the player decides. _OnInit
 * reads the update record and state from the dialog item, sets the buttons and starts a HEAD
 * request. Its answer fills the global download fields and, if the dialog is still there, the size
 * text. Either button passes the choice to the item's callback and closes the dialog.
 */
#include "ui/framework/AppUpdateDialog.h"

#include <any>

#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkURLs.h"
#include "engine/ComponentTypes.h"
#include "netrecords/QXURL.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXHttpHelperV2.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

using Ext = QXRefDataExtension;

}  // namespace

std::optional<UpdateDialogView::SizeQuery> UpdateDialogView::QueryFor(
    const msg::QXAPPInfo& info, const std::string& installPath) {
    // A web update gets no size query, so the size text stays hidden.
    if (info.get_UpdateType() == kWebUpdate) return std::nullopt;
    auto& sdk = SDKInfo::Instance();
    const std::string latest = info.get_Lastest().value_or(std::string());
    const bool installed = !installPath.empty();
    // When AppUrlV2 is present the older address fields are not read. A patch is chosen only with
    // an installed package to apply it to; otherwise the full download is measured.
    if (const auto& v2 = info.get_AppUrlV2()) {
        if (const auto& patch = info.get_PatchAppUrlV2(); patch && installed)
            return SizeQuery{sdk::ParseURL(*patch, {sdk.ClientVersion(), latest}), true};
        return SizeQuery{sdk::ParseURL(*v2), false};
    }
    const std::string patchBase = info.get_PatchAppUrl().value_or(std::string());
    if (patchBase.empty() || !installed)
        return SizeQuery{{info.get_Url().value_or(std::string())}, false};
    // With publisher 3, client 1.0.2 and latest 1.1.0, the patch name is diff_3_1.0.2_1.1.0.zip,
    // appended directly to the base, which must therefore bring its own separator.
    return SizeQuery{{patchBase + "diff_" + std::to_string(sdk.Publisher()) + "_" +
                      sdk.ClientVersion() + "_" + latest + ".zip"},
                     true};
}

void UpdateDialogView::_OnInit() {
    AbstractDialogView::_OnInit();
    auto item = Data();
    if (!item || !item->data) return;
    info = std::dynamic_pointer_cast<msg::QXAPPInfo>(item->data);
    if (!info) return;
    state = 0;
    // The pointer form of any_cast gives null on another type instead of throwing, so the state
    // stays 0 unless the first extra is exactly an int32_t.
    if (!item->extra.empty())
        if (const auto* s = std::any_cast<int32_t>(&item->extra[0])) state = *s;
    auto ref = RefData();
    if (!ref) return;
    auto& t = *ref;
    // Other states leave the buttons as the template has them.
    if (state == kStateOptional || state == kStateRequired) {
        Ext::SetVisiable(t, kDecline, state == kStateOptional);
        Ext::SetVisiable(t, kUpdate, true);
        QXRefLayout::RepositionAll(t, kButtons, true);
    }
    Ext::SetText(t, kMessage, info->get_Msg().value_or(std::string()));
    // Hidden until a length arrives, so no placeholder size is seen.
    Ext::SetVisiable(t, kSize, false);
    tryGetContentLength();
}

void UpdateDialogView::tryGetContentLength() {
    if (!info) return;
    auto query = QueryFor(*info, QXLConst::GetApplicationInstallPath().value_or(std::string()));
    // The older fields can yield an empty address, which is not worth a request.
    if (!query || query->urls.empty() || query->urls.front().empty()) return;
    engine::Ref<UpdateDialogView> self(this);
    const bool patch = query->patch;
    utility::QXHttpHelperV2::DoHead(
        query->urls, [self, patch](int64_t length, const utility::HttpRequestPtr& req,
                                   const utility::HttpResponsePtr&) {
            // No address answered: the size stays unknown and the download step decides.
            if (length < 0) return;
            // The download reads these even when the player has already answered.
            QXGameInfo::IsPatchApp() = patch;
            // CurrentUri is taken from the request that was answered, as several addresses may
            // have been offered.
            QXGameInfo::DownloadAppUrl() = req ? req->CurrentUri : std::string();
            QXGameInfo::DownloadFileSize() = length;
            if (self) self->SetContentLength(length);
        });
}

void UpdateDialogView::SetContentLength(int64_t length) {
    auto ref = RefData();
    if (!ref) return;
    Ext::SetVisiable(*ref, kSize, true);
    QXRefDataExtendExtension::SetConstTextFormat(*ref, kSize, kSizeFormat,
                                                 Utils::GetFileSize(length));
}

void UpdateDialogView::_OnFunction(int keyEvent) {
    AbstractDialogView::_OnFunction(keyEvent);
    if (keyEvent != kUpdate && keyEvent != kDecline) return;
    auto item = Data();
    // The callback gets true for update and false for decline, and runs before the close begins.
    // Other keys have already returned above and leave the dialog open.
    if (item && item->callback) InvokeGuarded(item->callback, keyEvent == kUpdate);
    OnClose();
}

void RegisterAppUpdateDialog() {
    engine::ComponentTypes::Register<UpdateDialogView>("UpdateDialogView");
    QXTriggerDelegate::Register<UpdateDialogView>("OnFunction", &UpdateDialogView::OnFunction);
}

}  // namespace qx
