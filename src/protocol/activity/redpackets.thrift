struct QX8_RedPacketsRequset {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 num;
  4: optional string desc;
  5: optional byte chatType;
} (qx.role = "request", qx.type = "205")

struct QX8_RedPacketsResponse {
  1: required byte respType;
  2: optional list<RedPacketsInfo> redPacketsInfoList;
  3: optional RedPacketsReceive redPacketsReceive;
  4: optional map<i32, string> groupMap;
} (qx.role = "response", qx.type = "369")

struct RedPacketsInfo {
  1: optional i32 id;
  2: optional string name;
  3: optional i32 icon;
  4: optional string desc;
  5: optional string buyStr;
  6: optional byte state;
  7: optional string buyDesc;
  8: optional string price1;
  9: optional string numStr1;
  10: optional i32 priceNum1;
  11: optional i32 goodsId1;
  12: optional string price2;
  13: optional string numStr2;
  14: optional i32 priceNum2;
  15: optional i32 goodsId2;
  16: optional i32 initial_num;
  17: optional i32 min_num;
  18: optional i32 max_num;
  19: optional string initial_desc;
  20: optional QX8_ResourceResponse resource;
  21: optional list<i32> groupList;
  22: optional byte resourceType;
} (qx.role = "element")

struct RedPacketsReceive {
  1: optional string title;
  2: optional string desc;
  3: optional QX8_ResourceResponse award;
  4: optional string name;
  5: optional list<ReceivePlayer> receivePlayerList;
  6: optional byte state;
  7: optional string sendStr;
  8: optional byte chatType;
} (qx.role = "element")

struct ReceivePlayer {
  1: optional string userName;
  2: optional byte state;
  3: optional QX8_ResourceResponse award;
} (qx.role = "element")
