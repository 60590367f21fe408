#include "dispatch/RegisterDispatch.h"

#include <memory>

#include "app/game/GameSeams.h"
#include "dispatch/ResponseParser.h"
#include "framework/QXServices.h"

namespace qx::dispatch {

namespace {
// Making the parser registers it with the singleton loop, which ticks it from then on.
class AppResponseParser final : public IAppResponseParser {
  public:
    void Create() override { ResponseParser::Create(); }
};
}  // namespace

void RegisterDispatchServices() {
    auto& services = QXServices::Instance();
    if (services.GetService<IAppResponseParser>()) return;
    services.Regist<IAppResponseParser>(std::make_shared<AppResponseParser>());
}

}  // namespace qx::dispatch
