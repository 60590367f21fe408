struct Sample {
  1: required i32 Id;
  2: optional string name;
  3: optional i32 count;
}

/** A list table keyed by "Id". */
struct SampleList {
  1: optional list<Sample> Items;
}

/** A map table. */
struct SampleDict {
  1: optional map<i32, Sample> Items;
}

/** Items of the wrong shape. */
struct WrongItems {
  1: optional map<i32, Sample> Items;
}

struct NoItems {
  1: optional i32 other;
}

struct KeyedByText {
  1: required string Id;
  2: optional i32 value;
}

struct TextList {
  1: optional list<KeyedByText> Items;
}

struct Inner {
  1: optional string label;
  2: optional list<string> lines;
}

/** A message with texts in every kind of place. */
struct Message {
  1: optional string title;
  2: optional i32 code;
  3: optional list<string> lines;
  4: optional list<Inner> inners;
  5: optional list<i32> numbers;
  6: optional map<i32, string> byId;
  7: optional map<string, i32> byName;
  8: optional map<bool, string> byFlag;
  9: optional set<string> tags;
  10: optional map<i32, Inner> nested;
  11: optional Inner inner;
  12: optional binary blob;
  13: optional map<string, string> both;
  14: optional list<list<string>> grid;
  15: optional map<i32, list<string>> pages;
  16: optional list<map<i32, string>> rows;
}
