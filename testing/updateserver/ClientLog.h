#pragma once
// The signed client-log report: thirteen text fields, "sign" being the MD5 of the other twelve
// joined in key order as "k=v" pairs with "&", then the signing key.
#include <array>
#include <map>
#include <optional>
#include <string>

namespace qx::updateserver {

// The signing key the log service and the client share unless a deployment sets another.
inline constexpr const char* kDefaultClientLogKey = "4f0b7e2a9c13d5e8b6a2f1c07d9e3b54";
// The application's id at the log service.
inline constexpr const char* kClientLogAppId = "64552654";
inline constexpr const char* kClientLogSign = "sign";

// The twelve signed keys, in the order of the signed text.
inline constexpr std::array<const char*, 12> kClientLogSignedKeys = {
    "appid",  "client_id", "logname",  "mac",       "openid", "opsystem",
    "optype", "publisher", "serverid", "timestamp", "userip", "version"};

// A report's fields; a field without value (JSON null) signs as "key=".
using ClientLogFields = std::map<std::string, std::optional<std::string>>;

// The text that is signed, before the key: the twelve fields in key order as "k=v" joined with
// "&", then every backslash-plus made "%20" and every backslash-asterisk "%2A".
std::string ClientLogSignedText(const ClientLogFields& fields);
// MD5 (lower-case hex) of the signed text followed by the key.
std::string ClientLogSignature(const ClientLogFields& fields, const std::string& key);

struct ClientLogVerdict {
    bool accepted = false;
    std::string reason;  // why it was refused; empty when accepted
    ClientLogFields fields;
};

// Checks a posted report: a JSON object of the thirteen fields (or the same as form fields),
// no other field, texts or nulls only, the application id when `appId` is not empty, and the
// signature made with `key`.
ClientLogVerdict CheckClientLog(const ClientLogFields& fields, const std::string& key,
                                const std::string& appId);
// Reads the fields from a JSON body; answers nothing when it is not a JSON object of texts and
// nulls (the reason is set).
std::optional<ClientLogFields> ClientLogFieldsFromJson(const std::string& body,
                                                       std::string& reason);

}  // namespace qx::updateserver
