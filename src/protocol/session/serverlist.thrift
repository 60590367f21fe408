struct ServerRequest {
  1: required byte reqType;
  2: optional i32 server_id;
  3: optional i32 user_id;
  4: optional string nickName;
} (qx.role = "request", qx.type = "4")

struct ServerListResponse {
  1: optional list<ServerResponse> hasLoginServerResponseList;
  2: optional list<ServerResponse> newServerResponseList;
  3: optional byte respType;
  4: optional list<ServerRole> roleList;
} (qx.role = "response", qx.type = "3")

struct ServerResponse {
  1: required i32 server_id;
  2: required string server_name;
  3: required byte state;
  4: required string remote_host;
  5: required i32 remote_port;
  6: required bool isHasRole;
  7: optional bool isNewServer;
} (qx.role = "response", qx.type = "2")

struct ServerRole {
  1: required i32 user_id;
  2: optional string userName;
  3: optional i32 level;
  4: optional i32 icon;
  5: optional i32 image_id;
  6: optional byte chartlet_index;
  7: optional list<i32> buffer_ids;
  8: optional i32 mounts_image;
  9: optional i32 signals;
} (qx.role = "element")

struct AccountResponse {
  1: required string userName;
  2: required string password (qx.text = "hide");
  3: optional i32 respType;
  4: optional string email;
  5: optional byte state;
} (qx.role = "response", qx.type = "4")
