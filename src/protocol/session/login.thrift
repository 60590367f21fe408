struct LoginRequest {
  1: required byte reqType;
  2: optional string userName;
  3: optional string password (qx.text = "hide");
  4: optional string newPassword (qx.text = "hide");
  5: optional string publisher;
  6: optional string client_type;
  7: optional string client_version;
  8: optional string email;
  9: optional i32 loginType;
  10: optional string version;
  11: optional string packageName;
  15: optional string language;
} (qx.role = "request", qx.type = "5")

struct LoginResponse {
  1: required i32 serverId;
  2: required i32 sessionId (qx.text = "hide");
  3: optional string remote_host;
  4: optional i32 remote_port;
  5: optional string server_name;
} (qx.role = "response", qx.type = "5")
