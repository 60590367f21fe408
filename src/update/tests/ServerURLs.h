#pragma once
// The endpoint set of the loopback update server, for the update's tests and its benchmark (no
// test framework here): the application information at /appInfo, and the optional endpoints
// named by their paths ("appInfoV2", "appInfoV3", "md5Info").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netrecords/QXAddress.h"
#include "netrecords/QXURLItem.h"
#include "network/URLMgr.h"

namespace qx::updatetest {

class ServerURLs final : public IURLContext {
  public:
    explicit ServerURLs(uint16_t port, const std::vector<std::string>& optional = {}) {
        namespace msg = com::tolvo::messages;
        auto endpoint = [port](const std::string& path) {
            auto url = std::make_shared<msg::QXURL>("http://{0}/" + path);
            auto address = std::make_shared<msg::QXAddress>("127.0.0.1");
            address->set_Port(port);
            url->set_Address(std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>(
                std::vector<std::shared_ptr<msg::QXAddress>>{address}));
            return url;
        };
        set_ = std::make_shared<msg::QXURLItem>(7, endpoint("appInfo"),
                                                std::make_shared<msg::QXURL>("{0}"));
        for (const auto& path : optional) {
            if (path == "appInfoV2") set_->set_AppInfoV2(endpoint(path));
            if (path == "appInfoV3") set_->set_AppInfoV3(endpoint(path));
            if (path == "md5Info") set_->set_Md5Info(endpoint(path));
        }
    }
    bool IsVerifingSoftware() const override { return false; }
    std::shared_ptr<com::tolvo::messages::QXURLItem> PublisherURL() const override { return set_; }
    std::shared_ptr<com::tolvo::messages::QXURLItem> PublisherVerifingURL() const override {
        return nullptr;
    }
    std::optional<int32_t> PublisherURLID(bool) const override { return 7; }
    int32_t DictionaryURLID(bool) const override { return 0; }

  private:
    std::shared_ptr<com::tolvo::messages::QXURLItem> set_;
};

}  // namespace qx::updatetest
