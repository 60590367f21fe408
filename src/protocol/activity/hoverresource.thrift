struct HoverResource {
  1: optional i32 hoverType;
  2: optional QX8_ResourceResponse resource;
  3: optional i32 image;
  4: optional string desc;
} (qx.role = "element")
