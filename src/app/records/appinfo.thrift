// recordgen: tostring=plain

/** The application information document of the update service. */
struct QXAPPInfo {
  1: optional string lastest;
  2: optional string min;
  3: optional string url;
  4: optional string msg;
  5: optional byte pay;
  6: optional string confVer;
  7: optional string confUrl;
  8: optional string resVer;
  9: optional string resUrl;
  10: optional string confHash;
  11: optional string resHash;
  12: optional string patchAppUrl;
  13: optional string appHash;
  14: optional byte updateType;
  15: optional string patchAppHash;
  16: optional string appFileSize;
  17: optional string scriptVer;
  18: optional string scriptUrl;
  19: optional string scriptHash;
  20: optional string extraInfo;
  21: optional bool forceUpdateRes;
  22: optional string updateResMsg;
  23: optional byte loginSceneVersion;
  24: optional QXURL appUrlV2;
  25: optional QXURL configUrlV2;
  26: optional QXURL resUrlV2;
  27: optional QXURL scriptUrlV2;
  28: optional QXURL patchAppUrlV2;
  29: optional string resVerPart1;
  30: optional string resHashPart1;
  31: optional map<i32, i32> resPart1Condtion;
} (qx.role = "element")

/** The publisher's settings, carried enciphered in the application information. */
struct QXPublisherInfo {
  1: optional byte payState;
  2: optional string payURL;
  3: optional string verifingVersion;
  4: optional string ISBN;
  5: optional string payOrderURL;
  6: optional string verifingPayOrderURL;
  7: optional i32 URLID;
  8: optional i32 verifingURLID;
  9: optional string AgreementURL;
  10: optional i32 agreementVersion;
  11: optional string sdkInfo;
  12: optional i32 permissionVersion;
  13: optional list<string> extPermissions;
  14: optional i32 loginComponentId;
  15: optional bool enableQuickLogin;
  16: optional i32 announcementTemplateId;
  17: optional i32 monitorType;
  18: optional bool disableGuid;
  19: optional string forceLang;
  20: optional bool enableLog;
  21: optional QXURLItem URL;
  22: optional QXURLItem verifingURL;
  23: optional string defaultLang;
  24: optional string testVersion;
  25: optional bool isSelfFirebase;
  26: optional bool enableLockInPurchasing;
  27: optional bool disableChannelSDK;
  28: optional i32 downloadMaxFragmentSize;
  29: optional bool enableCloudLoading;
  30: optional bool enableDeleteAccount;
  31: optional bool enableWarningBackground;
  34: optional string logUploadURL;
  35: optional string jobConfig;
  36: optional i32 jobLevel;
  37: optional string privacyTitle;
  38: optional string privacyContent;
  39: optional string privacyLink;
  40: optional i32 verifingLoginComponentId;
  41: optional bool enablePlayStoreReview;
  42: optional bool enableShareSdk;
  43: optional bool enableSocialPlatform;
  44: optional string aliyunLogServiceInfo;
  45: optional bool enableAliyunLogService;
  46: optional bool enablePoco;
  47: optional string taskCmd;
  48: optional bool enableMultiLang;
} (qx.role = "element")
