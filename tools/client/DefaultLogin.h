#pragma once
// Where the client's built-in URL table (content/tables/QXURLItemList.json) sends the login when
// nothing else is given: the dev login server on loopback. qx_devserver listens there by default.
#include <cstdint>

namespace qx::client {

inline constexpr const char* kDefaultLoginHost = "127.0.0.1";
inline constexpr uint16_t kDefaultLoginPort = 41700;

}  // namespace qx::client
