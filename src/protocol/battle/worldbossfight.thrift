struct WorldBossFightRequest {
  1: required byte reqType;
  2: optional byte activity_id;
} (qx.role = "request", qx.type = "46")

struct WorldBossFightResponse {
  1: required byte respType;
  2: optional WorldBossMenuResponse bossMenu;
  3: optional BossFightMenuResponse bossFightMenu;
  4: optional BossFightResponse bossFight;
  5: optional list<BossInfoResponse> bossInfoList;
  6: optional list<PlayerBossFightResponse> bossPlayerList;
  7: optional PlayerBossFightResponse bossPlayer;
  8: optional PlayerBossFightHarmResponse playerBossFightHarm;
  9: optional BossFightTheEndResponse bossFightTheEnd;
  10: optional BossFightMenuInspireResponse bossFightMenuInspire;
} (qx.role = "response")

struct WorldBossMenuResponse {
  1: optional i32 activity_id;
  2: required string activity_name;
  3: optional i32 state;
  4: optional i32 times;
  5: optional list<PlayerBossFightResponse> lastPlayerRanking;
  6: optional string rules;
  7: optional BossInfoResponse bossInfo;
} (qx.role = "element")

struct PlayerBossFightResponse {
  1: optional byte reqType;
  2: optional i32 user_id;
  3: optional string name;
  4: optional i32 ranking;
  5: optional i32 image;
  6: optional byte effect;
  7: optional byte issue;
  8: optional i32 specialty;
  9: optional list<i32> equipment;
} (qx.role = "element")

struct PlayerBossFightHarmResponse {
  1: required i32 user_id;
  2: required i32 harm;
  3: required i32 hp;
} (qx.role = "element")

struct ListPlayerBossFightResponse {
  1: required list<PlayerBossFightResponse> bossPlayer;
} (qx.role = "response")
