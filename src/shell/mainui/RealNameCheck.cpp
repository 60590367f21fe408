/*
 * Runs two real-name screens, a form inside the game and a notice, both fed by the same type of
 * server answer. The form checks a name and an ID number locally before sending them, or sends a
 * claim without them. An answer reporting success closes either screen, and another value makes
 * the in-game form open a dialog that ends the game. RegisterRealNameScreens registers both types
 * and their press handlers.
 */
#include "shell/mainui/RealNameCheck.h"

#include <string>

#include "app/callbacks/CallbackSeams.h"
#include "engine/ComponentTypes.h"
#include "protocol/ConfirmmationResponse.h"
#include "requests/SessionRequests.h"
#include "shell/mainui/ChannelSupport.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXUtils.h"

namespace qx::shell {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using namespace channelsupport;

namespace {

// The first argument of the outgoing requests, while the next two are compared with ReqType in an
// answer. Equal values do not make the first two interchangeable.
constexpr int8_t kRegister = 1;
constexpr int8_t kSucceeded = 1;
constexpr int8_t kEndGame = 3;

// The award list of a real-name answer; none leaves it as it is.
template <class View>
void Awards(View& view, int32_t parentId, std::vector<engine::Ref<ItemData6>>& cells,
            const std::shared_ptr<msg::QX8_PlayerRealResponse>& record) {
    if (!record || !record->get_ItemResource()) return;
    FillAwards(view, parentId, cells, *record->get_ItemResource(), ItemData6::Mode::Normal, true);
}

}  // namespace

void ShowHintText(int32_t textId) {
    const std::string text = ConstText(textId);
    // An empty text gives no hint at all rather than a blank one.
    if (text.empty()) return;
    DialogMgr::Instance().AddHint(text, 1);
}

// ---- the in-game form

void InternalRealNameCheckView::Init(const std::shared_ptr<msg::QX8_PlayerRealResponse>& record) {
    auto table = RefData();
    if (!record || !table) return;
    // IsReal picks the form: 0 shows the inputs, 1 the claim, and any other value hides both,
    // after which a press sends nothing.
    channelsupport::Show(*table, kInputForm, record->get_IsReal() == 0);
    channelsupport::Show(*table, kClaimForm, record->get_IsReal() == 1);
    Awards(*this, kAwards, cells_, record);
}

void InternalRealNameCheckView::_OnInit() {
    const auto& record = QXThriftData();
    if (!record) return;
    if (record->get_ReqType() == kSucceeded) {
        // Copied before OnBack, because closing may destroy this view along with its OnCallback
        // member.
        auto callback = OnCallback;
        OnBack();
        if (callback) callback();
        return;
    }
    if (record->get_ReqType() == kEndGame) {
        auto notice = std::make_shared<msg::ConfirmmationResponse>();
        notice->set_Content(ConstText(kEndGameText));
        notice->set_Ischecked(false);
        notice->set_IsNoCancel(true);
        // Whatever the answer, the game ends.
        DialogMgr::Instance().OpenConfirmmationDialog(notice,
                                                      [](bool) { app::GameControl().ExitGame(); });
    }
}

void InternalRealNameCheckView::OnFunction(int32_t) {
    auto table = RefData();
    if (!table) return;
    if (Ext::GetVisiable(*table, kInputForm)) {
        const std::string name = Ext::GetInputValue(*table, kNameInput);
        const std::string number = Ext::GetInputValue(*table, kNumberInput);
        if (name.empty() || number.empty()) {
            ShowHintText(kEmptyText);
            return;
        }
        // Reached only with both fields filled, so an empty number gets the hint about missing
        // input and not the one about a bad number.
        if (!IDCardValidation::CheckIDCard(number)) {
            ShowHintText(kBadNumberText);
            return;
        }
        RequestFactory::SendQX8_PlayerRealRequest(kRegister, 0, name, number);
        return;
    }
    // A claim uses the same request type without name and number; its 0 stands where the notice
    // passes an award id.
    if (Ext::GetVisiable(*table, kClaimForm))
        RequestFactory::SendQX8_PlayerRealRequest(kRegister, 0, std::nullopt, std::nullopt);
}

// ---- the notice

void RealNameCheckView::_OnInit() {
    const auto& record = QXThriftData();
    if (!record) return;
    if (record->get_ReqType() == kSucceeded) OnBack();
    auto table = RefData();
    if (!table) return;
    // Unset texts become empty strings, so an optional field without a value needs no case of its
    // own.
    Ext::SetText(*table, kDesc, Plain(record->get_Desc().value_or(std::string())));
    Ext::SetText(*table, kContent, Plain(record->get_Content().value_or(std::string())));
    Awards(*this, kAwards, cells_, record);
}

void RealNameCheckView::OnFunction(int32_t key) {
    if (key != 1) return;
    const auto& record = QXThriftData();
    if (!record) return;
    // With IsReal at 1 the press sends this record's award id. Otherwise it follows the record's
    // link, and an empty link does nothing.
    if (record->get_IsReal() == 1) {
        RequestFactory::SendQX8_PlayerRealRequest(kRegister, record->get_Award_id(), std::nullopt,
                                                  std::nullopt);
        return;
    }
    const std::string url = record->get_Url().value_or(std::string());
    if (!url.empty()) GotoRunner::Goto(url, GotoSource::Server, nullptr);
}

// Each screen has two entries, its component type and its handler for OnFunction.
void RegisterRealNameScreens() {
    engine::ComponentTypes::Register<InternalRealNameCheckView>("InternalRealNameCheckView");
    engine::ComponentTypes::Register<RealNameCheckView>("RealNameCheckView");
    QXTriggerDelegate::Register<InternalRealNameCheckView>("OnFunction",
                                                           &InternalRealNameCheckView::OnFunction);
    QXTriggerDelegate::Register<RealNameCheckView>("OnFunction", &RealNameCheckView::OnFunction);
}

}  // namespace qx::shell
