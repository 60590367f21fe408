#pragma once
// Where the client's built-in URL table (content/tables/QXURLItemList.json) sends the login when
// nothing else is given: the dev login server on loopback. qx_devserver listens there by default
// and knows the default account, which the main job logs in with.
#include <cstdint>

namespace qx::client {

inline constexpr const char* kDefaultLoginHost = "127.0.0.1";
inline constexpr uint16_t kDefaultLoginPort = 41700;
// The loopback login server's own account; no real deployment knows it.
inline constexpr const char* kDefaultUser = "player";
inline constexpr const char* kDefaultPassword = "loopback-7781";

}  // namespace qx::client
