#include "network/ResponseParseHelper.h"

#include <algorithm>

namespace qx {

void ResponseParseHelper::Regist(int16_t respType, IResponseParser* handler) {
    if (!handler) return;
    auto& list = dict_[respType];
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void ResponseParseHelper::Unregist(int16_t respType, IResponseParser* handler) {
    auto it = dict_.find(respType);
    if (it == dict_.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), handler);
    if (found != list.end()) list.erase(found);
}

void ResponseParseHelper::OnParse(ResponseWrapper& rw) {
    auto it = dict_.find(rw.responseType);
    if (it == dict_.end()) return;
    const std::vector<IResponseParser*> snapshot = it->second;
    auto& live = it->second;
    for (size_t i = snapshot.size(); i-- > 0;) {
        if (std::find(live.begin(), live.end(), snapshot[i]) == live.end()) continue;
        snapshot[i]->OnParseResponse(rw);
    }
}

std::vector<IResponseParser*> ResponseParseHelper::Handlers(int16_t respType) const {
    auto it = dict_.find(respType);
    return it == dict_.end() ? std::vector<IResponseParser*>{} : it->second;
}

void QXSimpleSignals::OnSingletonRelease() {
    QXSingleton<QXSimpleSignals>::OnSingletonRelease();
    byType_.Clear();
    byKey_.Clear();
}

void QXSimpleEvent::OnSingletonRelease() {
    QXSingleton<QXSimpleEvent>::OnSingletonRelease();
    table_.Clear();
}

}  // namespace qx
