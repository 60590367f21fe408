struct QX8_TreasureChestRequest {
  1: required byte reqType;
  2: optional i32 good_id;
  3: optional i32 num;
} (qx.role = "request", qx.type = "237")

struct QX8_TreasureChestResponse {
  1: required byte respType;
  2: optional list<QX8_ResourceResponse> chestList;
  3: optional i32 richAllNum;
  4: optional i32 richNum;
  5: optional QX8_ResourceResponse richItem;
  6: optional list<QX8_ResourceResponse> openChestResponseList;
  7: optional list<QX8_ResourceResponse> consume_responseList;
  8: optional string chest_image;
  9: optional i32 richState;
  10: optional i32 good_id;
} (qx.role = "response", qx.type = "561")
