struct ActiveExchangeRequest {
  1: required byte reqType;
  2: optional i32 id;
} (qx.role = "request", qx.type = "103")

struct PlayerActiveExchangeResponse {
  1: required byte type;
  2: optional list<ActiveExchangeResponse> sectionList;
} (qx.role = "response")

struct ActiveExchangeResponse {
  1: required i32 id;
  2: optional string name;
  3: optional byte trait;
  4: optional string description;
  5: optional QX8_ResourceResponse resource;
  6: optional i32 exchange_consume;
  7: optional i32 exchange_num;
  8: optional i32 exchange_max_num;
} (qx.role = "element")
