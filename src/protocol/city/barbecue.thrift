struct QX8_BonfireBarbecueRequest {
  1: required byte reqType;
  2: optional i32 dungeon_id;
  3: optional i32 allyUserId;
  4: optional i32 id;
} (qx.role = "request", qx.type = "215")

struct QX8_BonfireBarbecueResponse {
  1: required byte respType;
  2: optional i32 allyId;
  3: optional list<AllyBonfireInfo> allyBonfireInfoList;
  4: optional i32 countdown;
  5: optional i32 kindleCountdown;
  6: optional i32 icon;
  7: optional i32 bakedCountdown;
  8: optional list<string> logMsgList;
  9: optional i32 funcionId;
  10: optional i32 maxCountdown;
  11: optional list<BarbecueTypeInfo> barbecueTypeInfoList;
  12: optional BarbecueRefreshInfo barbecueRefreshInfo;
  13: optional string bonfireText;
} (qx.role = "response", qx.type = "380")

struct AllyBonfireInfo {
  1: optional i32 userid;
  2: optional string userName;
  3: optional i32 icon;
  4: optional QX8_ResourceResponse itemResource;
  6: optional i32 countdown;
  7: optional byte state;
  8: optional i32 maxCountdown;
} (qx.role = "element")

struct BarbecueTypeInfo {
  1: optional i32 id;
  2: optional i32 icon;
  3: optional string name;
  4: optional string desc;
} (qx.role = "element")

struct BarbecueRefreshInfo {
  1: optional i32 refreshNum;
  2: optional i32 maxRefreshNum;
  3: optional i32 refreshId;
  4: optional i32 barbecueId;
  5: optional QX8_ResourceResponse barbecueConsume;
  6: optional list<QX8_ResourceResponse> barbecueResource;
  7: optional QX8_ResourceResponse refreshConsume;
  8: optional byte freeNum;
} (qx.role = "element")
