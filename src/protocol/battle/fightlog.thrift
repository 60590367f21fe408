struct QX8_UrlResponse {
  1: required byte respType;
  2: optional string url;
} (qx.role = "response", qx.type = "387")
