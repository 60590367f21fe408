/*
 * Sends a player's question to customer service and renders the list of earlier questions into one
 * label. A request of type 0 carries the question, and one of type 1, without text, goes out at
 * the start and after each question. _OnInit turns the record held by the viewer into text through
 * GetGmInfo. The tabs and ReportPlayer share probleIndex, which OnAccept sends as the category.
 */
#include "ui/framework/CustomerService.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/ServiceProblemRequest.h"
#include "protocol/ServiceProblemResponse.h"
#include "requests/SessionRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Markup.h"

namespace qx {

namespace msg = com::tolvo::messages;

void CustomerServiceViewScript::VisitFields(engine::FieldVisitor& v) {
    QXSceneViewer::VisitFields(v);
    v.Field("inputInfo", inputInfo);
    v.Field("labelInfo", labelInfo);
}

void CustomerServiceViewScript::_OnAwake() {
    QXSceneViewer::_OnAwake();
    auto ref = RefData();
    // The limit is read from the reference table, so it belongs to the screen's data. Without a
    // table or an input nothing is changed.
    if (ref && inputInfo) inputInfo->characterLimit = ref->GetElement<int32_t>(kInputLimit);
}

void CustomerServiceViewScript::_OnStart() {
    QXSceneViewer::_OnStart();
    // Fetched before the request goes out, because _OnInit prints it wherever a reply is empty.
    tips = ConstDict::Instance().Get(kNoReplyText);
    SendProblemRequest(1, 0, std::string());
    engine::Ref<CustomerServiceViewScript> self(this);
    // The index is read when the delay ends, not when it starts. By default 0 selects element 1;
    // if ReportPlayer has run meanwhile, the index is 1 and element 2 is selected.
    StartRoutineWaitForSeconds(kSelectDelay, [self] {
        if (!self) return;
        auto ref = self->RefData();
        if (!ref) return;
        if (auto tab = ref->GetEngineElement<QXUIEventTrigger>(self->probleIndex + 1, false))
            tab->HandleTriggers(true, false);
    });
}

void CustomerServiceViewScript::OnIndex(int32_t index) {
    // Tabs count from 1 and categories from 0, so tab 2 stores 1.
    probleIndex = static_cast<int8_t>(index - 1);
}

void CustomerServiceViewScript::OnAccept() {
    if (!inputInfo) return;
    const std::string text = inputInfo->value();
    if (text.empty()) return;
    SendProblemRequest(0, probleIndex, text);
    // Sent after the question, so that the list asked for can already contain it.
    SendProblemRequest(1, 0, std::string());
    inputInfo->set_value(std::string());
    inputInfo->set_isSelected(true);
}

void CustomerServiceViewScript::ReportPlayer(const std::string& name) {
    // The category is set even when there is no input. Nothing is sent here: the prefilled text
    // waits for OnAccept.
    OnIndex(kReportTab);
    if (!inputInfo) return;
    inputInfo->set_value(Format(ConstDict::Instance().Get(kReportFormat), name));
    inputInfo->set_isSelected(true);
}

void CustomerServiceViewScript::_OnInit() {
    const auto& record = QXThriftData();
    // Without a record the label keeps its text; a record with no entries clears it.
    if (!record) return;
    std::string text;
    if (const auto& list = record->get_ServiceProblemList()) {
        for (const auto& entry : *list) {
            if (!entry) continue;
            const std::string reply = entry->get_Problem_reply().value_or(std::string());
            // Players type these; the label reads markup.
            const std::string name =
                widgets::EscapeMarkup(entry->get_NickName().value_or(std::string()));
            const std::string question =
                widgets::EscapeMarkup(entry->get_Problem_desc().value_or(std::string()));
            if (reply.empty())
                GetGmInfo(templete2, text, name, question, tips);
            else
                GetGmInfo(templete, text, name, question, reply);
        }
    }
    if (labelInfo) labelInfo->set_text(text);
}

void CustomerServiceViewScript::GetGmInfo(const std::string& pattern, std::string& builder,
                                          const std::string& name, const std::string& question,
                                          const std::string& reply) {
    // Appends to what the builder already holds, which lets _OnInit join all entries in one
    // string. Going byte by byte works for the wide colon too: its UTF-8 bytes all lie above 0x7F
    // and cannot equal a mark. Inserted text is not scanned again, so a question "a&b" stays
    // "a&b".
    for (char c : pattern) {
        switch (c) {
            case '#':
                builder += name;
                break;
            case '$':
                builder += question;
                break;
            case '%':
                builder += kServiceMark;
                break;
            case '&':
                builder += reply;
                break;
            default:
                builder += c;
                break;
        }
    }
}

void CustomerServiceViewScript::SendProblemRequest(int8_t reqType, int8_t category,
                                                   const std::string& desc) {
    // An empty description is left off.
    RequestFactory::SendServiceProblemRequest(
        reqType, category, desc.empty() ? std::nullopt : std::optional<std::string>(desc));
}

void RegisterCustomerService() {
    engine::ComponentTypes::Register<CustomerServiceViewScript>("CustomerServiceViewScript");
    QXTriggerDelegate::Register<CustomerServiceViewScript>("OnIndex",
                                                           &CustomerServiceViewScript::OnIndex);
    QXTriggerDelegate::Register<CustomerServiceViewScript>("OnAccept",
                                                           &CustomerServiceViewScript::OnAccept);
}

}  // namespace qx
