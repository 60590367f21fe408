/*
 * Adapts the free builder functions to service interfaces, so code that knows only an interface
 * can send requests. The two Register functions put the adapters into the QXServices registry, and
 * a lookup finds them only after that call. The request adapters hold no state and forward their
 * arguments.
 */
#include "requests/RequestServices.h"

#include <memory>
#include <utility>

#include "app/AppRequests.h"
#include "app/CDTimeManager.h"
#include "requests/RequestLanguage.h"
#include "requests/SessionRequests.h"

namespace qx {
namespace {
class AppRequests final : public IAppRequests {
  public:
    void GetLoginRequest(int8_t requestType, const std::string& userName,
                         const std::string& password, const std::string& newPassword) override {
        // The strings convert to optionals that hold a value, so an empty text arrives as present
        // and empty, not as absent.
        RequestFactory::GetLoginRequest(requestType, userName, password, newPassword);
    }
    void SendOprationRequest(int8_t reqType, int32_t oprationId, int32_t id, int32_t generalId,
                             bool isSuccess) override {
        RequestFactory::SendOprationRequest(reqType, oprationId, id, generalId, isSuccess);
    }
    void sendExitGameRequest(std::shared_ptr<std::vector<int32_t>> awardList) override {
        RequestFactory::sendExitGameRequest(std::move(awardList));
    }
};

// The cooldown store's refresh when a server cooldown runs out (request 28).
class CDTimeRequests final : public ICDTimeRequestSender {
  public:
    void SendCDTimeRequest(int8_t requestType, int32_t id) override {
        RequestFactory::SendCDTimeRequest(requestType, id);
    }
};

class FunctionLanguage final : public IRequestLanguage {
  public:
    explicit FunctionLanguage(std::function<std::string()> current)
        : current_(std::move(current)) {}
    // Runs the callback on each call, so a language change shows in the next login. An empty
    // std::function would throw std::bad_function_call here.
    std::string CurrentLanguage() override { return current_(); }

  private:
    std::function<std::string()> current_;
};
}  // namespace

// Whatever the callback captures must stay valid for as long as the service is registered.
void RegisterRequestLanguage(std::function<std::string()> current) {
    QXServices::Instance().Regist<IRequestLanguage>(
        std::make_shared<FunctionLanguage>(std::move(current)));
}

void RegisterRequestServices() {
    QXServices::Instance().Regist<IAppRequests>(std::make_shared<AppRequests>());
    QXServices::Instance().Regist<ICDTimeRequestSender>(std::make_shared<CDTimeRequests>());
}

}  // namespace qx
