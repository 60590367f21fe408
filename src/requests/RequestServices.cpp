#include "requests/RequestServices.h"

#include <memory>

#include "app/AppRequests.h"
#include "requests/SessionRequests.h"

namespace qx {
namespace {
class AppRequests final : public IAppRequests {
  public:
    void GetLoginRequest(int8_t requestType, const std::string& userName,
                         const std::string& password, const std::string& newPassword) override {
        RequestFactory::GetLoginRequest(requestType, userName, password, newPassword);
    }
};
}  // namespace

void RegisterRequestServices() {
    QXServices::Instance().Regist<IAppRequests>(std::make_shared<AppRequests>());
}

}  // namespace qx
