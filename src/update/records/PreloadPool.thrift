/** One pool made ahead of need at a life-cycle phase. */
struct PreloadPoolItem {
  1: required i32 id;
  2: required i32 resType;
  3: optional i32 capacity;
  4: optional i32 preloadCount;
  5: optional i32 priority;
  6: optional i32 lifeTime;
  7: optional i32 maxCapacity;
  8: optional i16 lifeCycle;
} (qx.role = "element")

struct PreloadPoolItemList {
  1: required list<PreloadPoolItem> items;
} (qx.role = "element")
