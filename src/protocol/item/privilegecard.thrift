struct QX8_PrivilegeCardResponse {
  1: required byte respType;
  2: optional i32 id;
  3: optional string name;
  4: optional list<string> descList;
  5: optional list<QX8_ResourceResponse> award;
  6: optional string priceStr;
  7: optional i32 price;
  8: optional byte state;
} (qx.role = "response", qx.type = "564")
