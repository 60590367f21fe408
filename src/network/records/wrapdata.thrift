struct QXRequestWrapData {
  1: optional i16 requestType;
  2: optional string request;
} (qx.role = "element")
