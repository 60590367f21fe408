/*
 * Connects the registries to the singleton life cycle and hands each parsed response to the
 * handlers of its type. The tables hold plain pointers, so a member has to leave before it is
 * destroyed.
 */
#include "network/ResponseParseHelper.h"

#include "framework/QXServices.h"

namespace qx {

void ResponseParseHelper::OnSingletonInit() {
    QXSingleton<ResponseParseHelper>::OnSingletonInit();
    QXServices::Instance().Regist<IResponseParseHelper>(InstancePtr());
}

void ResponseParseHelper::Regist(int16_t respType, IResponseParser* handler) {
    if (!handler) return;
    // Unique: a handler registered twice for a type is called once, and one Unregist removes it.
    dict_.Add(respType, handler, true);
}

void ResponseParseHelper::Unregist(int16_t respType, IResponseParser* handler) {
    dict_.Remove(respType, handler);
}

void ResponseParseHelper::OnParse(const ResponseWrapper& rw) {
    dict_.WalkLastFirst(rw.responseType, [&](IResponseParser* h) { h->OnParseResponse(rw); });
}

std::vector<IResponseParser*> ResponseParseHelper::Handlers(int16_t respType) const {
    return dict_.Members(respType);
}

void QXSimpleSignals::OnSingletonRelease() {
    QXSingleton<QXSimpleSignals>::OnSingletonRelease();
    // Also empties the lists of a Send in progress, which then calls no further receivers.
    byType_.Clear();
    byKey_.Clear();
}

void QXSimpleEvent::OnSingletonRelease() {
    QXSingleton<QXSimpleEvent>::OnSingletonRelease();
    table_.Clear();
}

}  // namespace qx
