#include "app/AppURLContext.h"

#include "app/QXGameInfo.h"
#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"

namespace qx {

bool AppURLContext::IsVerifingSoftware() const { return SDKInfo::IsVerifingSoftware(); }

std::shared_ptr<com::tolvo::messages::QXURLItem> AppURLContext::PublisherURL() const {
    return QXGameInfo::URL();
}

std::shared_ptr<com::tolvo::messages::QXURLItem> AppURLContext::PublisherVerifingURL() const {
    return QXGameInfo::VerfingURL();
}

std::optional<int32_t> AppURLContext::PublisherURLID(bool verifying) const {
    auto info = QXGameInfo::PublisherExtraInfo();
    if (!info) return std::nullopt;
    return verifying ? info->get_VerifingURLID() : info->get_URLID();
}

int32_t AppURLContext::DictionaryURLID(bool verifying) const {
    auto dict = QXServices::Instance().GetService<IConstData>();
    if (!dict) return 0;
    return dict->GetI32DictValue(verifying ? VerifyingURLMapId : URLMapId,
                                 SDKInfo::Instance().Publisher(), 0);
}

}  // namespace qx
