struct QX8_GeneralSwapRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 swapId;
} (qx.role = "request", qx.type = "216")

struct QX8_GeneralSwapResponse {
  1: required byte respType;
  2: optional list<GeneralSwapInfo> generalSwapInfoList;
  3: optional list<QX8_ResourceResponse> resource;
  4: optional QX8_GeneralResponse generalResponse;
} (qx.role = "response", qx.type = "378")
