struct EnterGameRequest {
  1: required byte clientType;
  2: required i16 generalVersion;
  3: optional string client_version;
} (qx.role = "request", qx.type = "6")

struct QX8_EnterGameResponse {
  1: required QX8_PlayerResponse player;
  2: required i32 ui_id;
  3: required i32 opration_id;
  4: optional list<i32> soldierImageList;
} (qx.role = "response", qx.type = "306")

struct ExitGameRequest {
  1: optional list<i32> awardList;
} (qx.role = "request", qx.type = "9")

struct QX8_SignOutResponse {
  1: required byte reqType;
  2: optional i32 back_ground_image;
  3: optional list<SignOutInfo> signOutInfos;
  4: optional byte node;
} (qx.role = "response", qx.type = "412")

struct SignOutInfo {
  1: optional QX8_ResourceResponse itemResponse;
  2: optional string title;
  3: optional string content;
} (qx.role = "element")

struct ExitGameResponse {
  1: required byte type;
  2: required string logoutCause;
} (qx.role = "response")

struct QX8_RefeshGameResponse {
  1: required byte respType;
} (qx.role = "response")

struct ClientUpdateResponse {
} (qx.role = "response")
