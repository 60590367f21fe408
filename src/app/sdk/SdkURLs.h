#pragma once
// URL templates of the publisher's web endpoints filled for this client: the placeholders
// "#" (publisher id), "^" (client version), "$" (configuration main version), "~" (package name,
// "." as "-") and "*1*" (platform name, lower case), then a random query parameter so that no
// cache answers in place of the service.
#include <optional>
#include <string>
#include <vector>

#include "netrecords/QXURL.h"

namespace qx::sdk {

std::string EncodeURL(const std::string& url);
// The endpoint's template with its address number `index` as "{0}" (the template alone when it
// has no such address), encoded as above; none for a missing or empty template.
std::optional<std::string> EncodeURL(const com::tolvo::messages::QXURL& endpoint, size_t index);
// One encoded URL per address, or the one template when there are none.
std::vector<std::string> ParseURL(const com::tolvo::messages::QXURL& endpoint);

}  // namespace qx::sdk
