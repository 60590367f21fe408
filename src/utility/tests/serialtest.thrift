// Records of the serialisation tests.

struct SerialItem {
  1: required i32 id;
  2: optional string name;
}

struct SerialBag {
  1: required string title;
  2: optional list<SerialItem> items;
  3: optional map<i32, string> labels;
}
