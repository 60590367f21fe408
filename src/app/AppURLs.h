#pragma once
// Endpoints as text: one URL per address of an endpoint, and the check an endpoint set from
// downloaded data must pass before it replaces the client's own.
#include <optional>
#include <string>
#include <vector>

#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"

namespace qx::app {

// One URL per address, "{0}" standing for the address: its ip, or "ip:port" when the port is not
// 0 ("[ip]:port" for an IPv6 literal). Without addresses, the template itself.
std::vector<std::string> ExpandURL(const com::tolvo::messages::QXURL& endpoint);

// Why the set cannot serve as an endpoint set, or none: it needs its login endpoint with at least
// one socket address (an ip and a port 1..65535) and its application-information endpoint; every
// web endpoint it carries is an http or https URL.
std::optional<std::string> EndpointSetFault(const com::tolvo::messages::QXURLItem& set);

// "login [127.0.0.1:41700]; appInfo http://{0}/appInfo [127.0.0.1:41702]; ..." for logs.
std::string DescribeEndpointSet(const com::tolvo::messages::QXURLItem& set);

}  // namespace qx::app
