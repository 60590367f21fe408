struct QX8_PlayerRealRequest {
  1: required byte reqType;
  2: optional i32 award_id;
  3: optional string name (qx.text = "hide");
  4: optional string idCard (qx.text = "hide");
} (qx.role = "request", qx.type = "243")

struct QX8_PlayerRealResponse {
  1: required byte reqType;
  2: optional list<QX8_ResourceResponse> itemResource;
  3: optional byte isReal;
  4: optional string url;
  5: optional string desc;
  6: optional string content;
  7: optional i32 award_id;
} (qx.role = "response", qx.type = "409")

struct ActivationCodesRequest {
  1: required byte reqType;
  2: required string activationCodes (qx.text = "hide");
} (qx.role = "request", qx.type = "85")

struct DataCollectionRequest {
  1: required string operatingSystem;
  2: required i32 processorCount;
  3: required string processorType;
  4: required i32 supportedRenderTargetCount;
  5: required i32 systemMemorySize;
  6: required i32 graphicsMemorySize;
  7: required i32 screenWidth;
  8: required i32 screenHeight;
  9: required string deviceModel;
  10: required string deviceName;
  11: required string deviceType;
  12: required string deviceUniqueIdentifier (qx.text = "hide");
  13: required i32 graphicsDeviceID;
  14: required string graphicsDeviceName;
  15: required string graphicsDeviceVendor;
  16: required i32 graphicsDeviceVendorID;
  17: required string graphicsDeviceVersion;
  18: required i32 graphicsPixelFillrate;
  19: required i32 graphicsShaderLevel;
  20: optional string application;
  21: optional string oaid (qx.text = "hide");
  22: optional string location;
  23: optional string extraStr;
} (qx.role = "request", qx.type = "57")

struct DownloadRequest {
  1: required byte reqType;
  2: optional i32 type_id;
} (qx.role = "request", qx.type = "130")

struct DownloadResponse {
  1: required byte resp_type;
  2: optional list<QX8_ResourceResponse> listResponse;
  3: optional string qx8_cmd;
} (qx.role = "response")

struct ServiceProblemRequest {
  1: required byte reqType;
  2: optional byte proplemType;
  3: optional string problem_desc;
} (qx.role = "request", qx.type = "56")

struct ServiceProblemListResponse {
  1: required list<ServiceProblemResponse> serviceProblemList;
} (qx.role = "response", qx.type = "56")

struct ServiceProblemResponse {
  1: required i32 id;
  2: required byte proplemType;
  3: required byte state;
  4: required string nickName;
  5: required string problem_desc;
  6: required string problem_reply;
} (qx.role = "element")

struct QX8_clientBizResponse {
  1: required i32 ID;
  2: required string msgInfo;
} (qx.role = "response")
