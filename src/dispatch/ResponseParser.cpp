#include "dispatch/ResponseParser.h"

#include "base/StaticReset.h"
#include "engine/Time.h"
#include "framework/XLogger.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/SocketClient.h"

namespace qx::dispatch {

namespace {
constexpr const char* kTag = "ResponseParser";
}

ResponseParser::ResponseParser() : timeInterval(0.1f), routes_(&AllRoutes()) {}

void ResponseParser::OnSingletonUpdate(float deltaTime) {
    QXSingletonUpdate<ResponseParser>::OnSingletonUpdate(deltaTime);
    duration += engine::Time::unscaledDeltaTime();
    if (duration < timeInterval) return;
    duration = 0;  // the remainder is dropped
    SocketClient::instance().CheckState();
    // Until empty: what arrives while the drain runs is routed in this drain too. The manager is
    // looked up each time, so a row that replaces it leaves nothing dangling.
    while (auto rw = NetMgr::Instance().Dequeue()) tryParse(rw);
}

void ResponseParser::OnSingletonReset() {
    QXSingletonUpdate<ResponseParser>::OnSingletonReset();
    duration = 0;
}

void ResponseParser::tryParse(const ResponseWrapperPtr& rw) {
    if (!rw) return;
    bool routed = true;
    try {
        Route(*rw);
    } catch (...) {
        routed = false;
        LogFault(std::current_exception(), *rw);
    }
    // A copy: an observer may replace itself while it runs.
    if (auto observer = Observer()) {
        try {
            observer(*rw, routed);
        } catch (...) {
            XLogger::LogException(std::current_exception(), kTag);
        }
    }
    NetPoolHelper::ReleaseResponse(rw);
}

void ResponseParser::parse(const ResponseWrapper& rw) { Route(rw); }

void ResponseParser::Route(const ResponseWrapper& rw) {
    // A fault leaves the response where it happened: a handler's skips the handlers registered
    // before it, the signal and the row; a receiver's skips the row.
    ResponseParseHelper::Instance().OnParse(rw);
    QXSimpleSignals::Instance().SendRecord(rw.response);
    if (auto row = routes_->find(rw.responseType); row != routes_->end()) row->second(rw);
}

void ResponseParser::LogFault(std::exception_ptr fault, const ResponseWrapper& rw) {
    XLogger::LogException(fault, kTag);
    XLogger::LogErrorFormat("Parse Error [{0}]", rw.ToString());
}

void ResponseParser::SetRouteObserver(RouteObserver observer) { Observer() = std::move(observer); }

ResponseParser::RouteObserver& ResponseParser::Observer() {
    static RouteObserver observer;
    static StaticResetRegistration reset([] { observer = nullptr; });
    return observer;
}

}  // namespace qx::dispatch
