/*
 * Signs client-log reports and checks posted ones. ClientLogFieldsFromJson turns a body into a
 * field map, which CheckClientLog tests for its set of fields, its application id and its
 * signature. The signature is recomputed from the fields with the same functions that sign a
 * report, so both sides follow one text layout.
 */
#include "testing/updateserver/ClientLog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "testing/updateserver/Files.h"

namespace qx::updateserver {

namespace {

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as an empty one matches everywhere and the loop would
// not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string ClientLogSignedText(const ClientLogFields& fields) {
    std::string text;
    for (const char* key : kClientLogSignedKeys) {
        if (!text.empty()) text += '&';
        text += key;
        text += '=';
        // A missing field and a null one both sign as "key="; CheckClientLog tells them apart by
        // refusing the missing one beforehand.
        auto it = fields.find(key);
        if (it != fields.end() && it->second) text += *it->second;
    }
    // The literal is two characters, a backslash and a plus: `a\+b` becomes `a%20b`, while `a+b`
    // stays as it is.
    ReplaceAll(text, "\\+", "%20");
    ReplaceAll(text, "\\*", "%2A");
    return text;
}

std::string ClientLogSignature(const ClientLogFields& fields, const std::string& key) {
    return Md5Hex(ClientLogSignedText(fields) + key);
}

ClientLogVerdict CheckClientLog(const ClientLogFields& fields, const std::string& key,
                                const std::string& appId) {
    ClientLogVerdict verdict;
    // Copied before the checks, so a refused report still carries its fields.
    verdict.fields = fields;
    for (const char* k : kClientLogSignedKeys) {
        if (!fields.count(k)) {
            verdict.reason = std::string("missing field ") + k;
            return verdict;
        }
    }
    // A null sign counts as missing, which lets the signature comparison below read its value
    // without another test.
    auto sign = fields.find(kClientLogSign);
    if (sign == fields.end() || !sign->second) {
        verdict.reason = "missing field sign";
        return verdict;
    }
    // Every required field is present by now, so refusing other names leaves exactly the expected
    // set.
    for (const auto& field : fields) {
        // clang 14 cannot capture a structured binding.
        const std::string& k = field.first;
        const bool known =
            k == kClientLogSign ||
            std::find_if(kClientLogSignedKeys.begin(), kClientLogSignedKeys.end(),
                         [&](const char* s) { return k == s; }) != kClientLogSignedKeys.end();
        if (!known) {
            verdict.reason = "unexpected field " + k;
            return verdict;
        }
    }
    if (!appId.empty()) {
        // at() cannot throw here, as the first loop found the key; its value may still be null.
        const auto& id = fields.at("appid");
        if (!id || *id != appId) {
            verdict.reason = "wrong appid";
            return verdict;
        }
    }
    if (*sign->second != ClientLogSignature(fields, key)) {
        verdict.reason = "bad signature";
        return verdict;
    }
    verdict.accepted = true;
    return verdict;
}

std::optional<ClientLogFields> ClientLogFieldsFromJson(const std::string& body,
                                                       std::string& reason) {
    // With exceptions turned off, malformed text comes back as a discarded value and is refused
    // like a non-object.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        reason = "body is not a JSON object";
        return std::nullopt;
    }
    ClientLogFields fields;
    for (const auto& [k, v] : json.items()) {
        if (v.is_string())
            fields[k] = v.get<std::string>();
        else if (v.is_null())
            fields[k] = std::nullopt;
        else {
            // Numbers, booleans and nested values end here: {"appid": 5} gives "field appid is not
            // a text".
            reason = "field " + k + " is not a text";
            return std::nullopt;
        }
    }
    return fields;
}

}  // namespace qx::updateserver
