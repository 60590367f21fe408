#pragma once
// A coarse location of the player, looked up over the web once the network is reachable. The
// service address is the constant text 312; without one no look-up is made.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/QXSingleton.h"
#include "rx/Disposable.h"

namespace qx {

// The location service's reply (field names are its JSON keys).
struct LocationPoint {
    std::string x;  // longitude
    std::string y;  // latitude
};
struct LocationAddressDetail {
    std::string city;
    int32_t city_code = 0;
    std::string district, province, street, street_number;
};
struct LocationContent {
    std::string address;
    LocationAddressDetail address_detail;
    LocationPoint point;
};
struct LocationResponseBody {
    std::string address;
    LocationContent content;
    int32_t status = 0;
    // None for a text that is not JSON or lacks the content, its city or its point.
    static std::optional<LocationResponseBody> Parse(const std::string& json);
};

class LocalitionWebGetter : public QXSingleton<LocalitionWebGetter> {
  public:
    static constexpr int32_t ServiceAddressText = 312;
    static constexpr const char* S_T = "{0} ({1},{2})";

    struct Config {
        // Whether the device can reach the network; by default, whether an interface other than
        // loopback is up.
        std::function<bool()> reachable;
    };
    static Config& Settings();

    ~LocalitionWebGetter() override;
    void OnSingletonInit() override;
    void OnSingletonRelease() override;

    const std::string& Localition() const { return localition_; }
    const std::string& url() const { return url_; }
    // The look-up has had its reply.
    bool finished() const { return phase_ == Phase::Done; }

  private:
    bool Step();
    void OnReply(bool ok, const std::string& text);

    std::string url_;
    std::string localition_ = "unknown";
    rx::DisposablePtr routine_;
    enum class Phase { Waiting, Fetching, Done } phase_ = Phase::Waiting;
    float nextCheck_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qx
