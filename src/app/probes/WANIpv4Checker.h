#pragma once
// The player's public IPv4 address, asked of web services that echo the caller's address. The
// services are settings of the deployment: with none set no look-up is made.
#include <optional>
#include <string>
#include <vector>

namespace qx {

class WANIpv4Checker {
  public:
    struct Config {
        // Tried in order until one answers; only http:// and https:// addresses are used.
        std::vector<std::string> urls;
    };
    static Config& Settings();

    // The public address, or none until a look-up has found it; asking starts a look-up while
    // none is known and none runs.
    static std::optional<std::string> WANIpv4();
    static void TryGetIp();
    // The first dotted IPv4 address in the text (each part 0-255 without leading zeros), not
    // anchored; "" without one.
    static std::string GetIPFromHtml(const std::string& html);

    static const std::optional<std::string>& ip();
    static bool isChecking();
};

}  // namespace qx
