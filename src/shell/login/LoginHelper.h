#pragma once
// The login-address picker (template 301, publisher 1 only): the login server chosen by hand,
// kept in PP_URLPopList as "host:port".
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "framework/QXBaseBehaviour.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"

namespace qx::shell::login {

class LoginHelper final : public QXBehaviour {
  public:
    static constexpr const char* PP_URLPopList = "PP_URLPopList";
    static constexpr int32_t TemplateId = 301;
    // The confirmation asked before the account of the address is forgotten.
    static constexpr int32_t kClearConfirmText = 22410;

    engine::Ref<widgets::PopupList> popList;
    engine::Ref<widgets::Label> label;

    static void Load(engine::Ref<engine::Transform> root);
    // "host:port" as two parts with a port that reads; none otherwise.
    static std::optional<std::pair<std::string, int32_t>> Split(const std::string& address);

    void OnPopList();
    // Asks first; on confirmation forgets what the device keeps for the address in use (the
    // remembered account and the announcement time) and returns to login. Downloads and the
    // other preferences stay.
    void OnClear();
    void OnRepair() {}

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;

  private:
    void Apply(const std::string& address);
    static void ClearAccountOfAddress();
};

void RegisterLoginHelper();

}  // namespace qx::shell::login
