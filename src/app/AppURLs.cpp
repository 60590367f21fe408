#include "app/AppURLs.h"

#include <utility>

#include "netrecords/QXAddress.h"

namespace qx::app {
namespace {

using com::tolvo::messages::QXAddress;
using com::tolvo::messages::QXURL;
using com::tolvo::messages::QXURLItem;

std::string AddressText(const QXAddress& address) {
    std::string ip = address.get_Ip().value_or(std::string());
    if (address.get_Port() == 0) return ip;
    const bool v6 = ip.find(':') != std::string::npos;
    return (v6 ? "[" + ip + "]" : ip) + ":" + std::to_string(address.get_Port());
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The web endpoints of a set, by wire name.
std::vector<std::pair<const char*, const std::shared_ptr<QXURL>*>> WebEndpoints(
    const QXURLItem& set) {
    return {{"appInfo", &set.get_AppInfo()},         {"appInfoV2", &set.get_AppInfoV2()},
            {"appInfoV3", &set.get_AppInfoV3()},     {"agreement", &set.get_Agreement()},
            {"agreementV2", &set.get_AgreementV2()}, {"announcement", &set.get_Announcement()},
            {"payOrder", &set.get_PayOrder()},       {"md5Info", &set.get_Md5Info()}};
}

bool IsWebURL(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string Describe(const QXURL& endpoint) {
    std::string text = endpoint.get_Url().value_or(std::string());
    std::string list;
    if (const auto& addresses = endpoint.get_Address())
        for (const auto& address : *addresses)
            list += (list.empty() ? "" : ", ") + (address ? AddressText(*address) : "<null>");
    return list.empty() ? text : text + " [" + list + "]";
}

}  // namespace

std::vector<std::string> ExpandURL(const QXURL& endpoint) {
    const std::string templ = endpoint.get_Url().value_or(std::string());
    std::vector<std::string> urls;
    if (const auto& addresses = endpoint.get_Address())
        for (const auto& address : *addresses)
            if (address) urls.push_back(ReplaceAll(templ, "{0}", AddressText(*address)));
    if (urls.empty() && !templ.empty()) urls.push_back(templ);
    return urls;
}

std::optional<std::string> EndpointSetFault(const QXURLItem& set) {
    const auto& login = set.get_Login();
    if (!login) return "it has no login endpoint";
    const auto& addresses = login->get_Address();
    if (!addresses || addresses->empty()) return "its login endpoint has no address";
    for (const auto& address : *addresses) {
        if (!address || address->get_Ip().value_or(std::string()).empty())
            return "a login address has no ip";
        if (address->get_Port() < 1 || address->get_Port() > 65535)
            return "the login address " + AddressText(*address) + " has no port";
    }
    if (!set.get_AppInfo()) return "it has no appInfo endpoint";
    for (const auto& [name, endpoint] : WebEndpoints(set)) {
        if (!*endpoint) continue;
        const std::string url = (*endpoint)->get_Url().value_or(std::string());
        if (!IsWebURL(url))
            return std::string("its ") + name + " endpoint '" + url + "' is no web URL";
    }
    return std::nullopt;
}

std::string DescribeEndpointSet(const QXURLItem& set) {
    std::string text = "login " + (set.get_Login() ? Describe(*set.get_Login()) : "<none>");
    for (const auto& [name, endpoint] : WebEndpoints(set))
        if (*endpoint) text += std::string("; ") + name + " " + Describe(**endpoint);
    return text;
}

}  // namespace qx::app
