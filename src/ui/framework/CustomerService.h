#pragma once
// The customer-service form (screen 60042): the player picks a problem category, types a question
// and sends it; the screen shows the player's earlier questions with the service's replies.
#include <cstdint>
#include <string>

#include "protocol/ServiceProblemListResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"

namespace qx {

class CustomerServiceViewScript
    : public QXSceneViewer<com::tolvo::messages::ServiceProblemListResponse> {
  public:
    static constexpr int32_t SceneId = 60042;
    static constexpr int16_t ProblemRequestType = 56;
    // Element holding the input's character limit.
    static constexpr int32_t kInputLimit = 100;
    // The Send button, greyed while the box is empty.
    static constexpr int32_t kSendButton = 10;
    // Constant text shown in place of a missing reply.
    static constexpr int32_t kNoReplyText = 6199;
    // Constant format of a report about another player, "{0}" the name.
    static constexpr int32_t kReportFormat = 7084;
    // The category a report is filed under, as its tab passes it.
    static constexpr int32_t kReportTab = 2;
    static constexpr float kSelectDelay = 0.2f;

    // Line patterns: "#" the asker, "$" the question, "%" the service's mark, "&" the reply.
    static constexpr const char* templete =
        "[00b7d9]#\uFF1A[-]\n[ffffff]$\n[ffa03b]%[-]\n[5d8b97][i]&[-][-]\n"
        "[9c9c9c]-----------------------\n";
    static constexpr const char* templete2 =
        "[00b7d9]#\uFF1A[-]\n[ffffff]$[-]\n[5d8b97][i]&[-][-]\n[9c9c9c]-----------------------\n";
    static constexpr const char* kServiceMark = "(GM)\uFF1A";

    engine::Ref<widgets::Input> inputInfo;
    engine::Ref<widgets::Label> labelInfo;
    int8_t probleIndex = 0;
    std::string tips;

    // Tab k passes k.
    void OnIndex(int32_t index);
    void OnAccept();
    // Files a report about `name`: its category selected, the input prefilled and focused.
    void ReportPlayer(const std::string& name);

    // Appends `pattern` with its marks filled. The marks are found in the pattern itself, so
    // whatever a name, question or reply contains is shown as typed.
    static void GetGmInfo(const std::string& pattern, std::string& builder, const std::string& name,
                          const std::string& question, const std::string& reply);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnInit() override;

  private:
    static void SendProblemRequest(int8_t reqType, int8_t category, const std::string& desc);
};

void RegisterCustomerService();

}  // namespace qx
