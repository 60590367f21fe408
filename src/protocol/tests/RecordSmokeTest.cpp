#include <gtest/gtest.h>

#include "recordtest/Server.h"
#include "thrift/Protocol.h"

TEST(RecordSmoke, RoundTrip) {
  qx::recordtest::Server s(7, "a", 1, true);
  auto bytes = qx::thrift::Serialize(s);
  qx::recordtest::Server back;
  qx::thrift::Deserialize(back, bytes.data(), bytes.size());
  EXPECT_EQ(back.ToString(), "Server(Server_id: 7, Server_name: a, State: 1, IsHasRole: True)");
}
