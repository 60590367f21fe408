#pragma once
// The main thread's drain of the network manager's responses: every tenth of a second of unscaled
// time it lets the socket client check its state, then routes each queued response to the
// handlers of its type, the signal receivers of its record class and the routing table, and
// gives the envelope back to its pool.
#include <exception>
#include <functional>

#include "dispatch/Routes.h"
#include "framework/QXSingleton.h"
#include "network/Wrappers.h"

namespace qx::dispatch {

class ResponseParser : public QXSingletonUpdate<ResponseParser> {
  public:
    // Told after each response has gone through (routed false when any step of it failed). It
    // sees the envelope only; the envelope goes back to its pool right afterwards.
    using RouteObserver = std::function<void(const ResponseWrapper& rw, bool routed)>;

    ResponseParser();

    void OnSingletonUpdate(float deltaTime) override;
    void OnSingletonReset() override;

    // Routes one response and releases its envelope, whatever happens; a fault is logged and
    // goes no further.
    void tryParse(const ResponseWrapperPtr& rw);
    // Routes one response: the handlers of its type, the signal receivers of its record class,
    // then its row. A fault ends the routing where it happened and throws.
    void parse(const ResponseWrapper& rw);

    // Kept across instances (a relogin makes no new observer); empty clears it.
    static void SetRouteObserver(RouteObserver observer);
    // The rows the parser routes by: the whole table unless replaced (own table for tests).
    void SetRoutes(const RouteMap* routes) { routes_ = routes ? routes : &AllRoutes(); }

    float timeInterval;
    float duration = 0;

  private:
    // The three steps, in order.
    void Route(const ResponseWrapper& rw);
    static void LogFault(std::exception_ptr fault, const ResponseWrapper& rw);
    static RouteObserver& Observer();

    const RouteMap* routes_;
};

}  // namespace qx::dispatch
