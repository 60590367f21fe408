struct FrameLeaf {
  1: optional i32 id;
  2: optional string name;
} (qx.role = "element")

/** A nested record with a list and a map, the shapes a response frame carries. */
struct FrameFuzzResponse {
  1: optional i32 code;
  2: optional FrameLeaf leaf;
  3: optional list<FrameLeaf> leaves;
  4: optional map<i32, FrameLeaf> byId;
  5: optional list<i16> numbers;
} (qx.role = "response", qx.type = "9")
