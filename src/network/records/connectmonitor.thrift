struct QXPropertyMatchItem {
  1: required string propertyName;
  2: optional i32 propertyValI32;
  3: optional i16 propertyValI16;
  4: optional byte propertyValI8;
} (qx.role = "element")

struct ConnectMonitorProtocolItem {
  1: required i16 protocolType;
  2: optional list<QXPropertyMatchItem> properties;
} (qx.role = "element")

struct ConnectMonitorItem {
  1: required i32 id;
  2: required ConnectMonitorProtocolItem request;
  3: required list<ConnectMonitorProtocolItem> responses;
  4: required byte handleType;
  5: optional i32 handleDelay;
  6: optional i32 handleDuration;
  7: optional bool lockCam;
  8: optional string message;
} (qx.role = "element")

struct ConnectMonitorItemList {
  1: required list<ConnectMonitorItem> items;
} (qx.role = "element")
