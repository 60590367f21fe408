/*
 * Holds compile-time numbers and strings and keeps no state; nothing here runs, so the only thing
 * to keep right is that both sides of the Java bridge use the same spellings and numbers. A call
 * is put together from a method name, argument keys and, for login or enter-UI, a type number. An
 * answer comes back as a message whose type, code and data are found under the callback keys. The
 * groups are numbered independently, so a number means something only inside its own group.
 */
#pragma once
// The vocabulary shared with the publisher SDK's Java side: login and enter-UI types, JSON keys,
// method names, callback types and codes, monitor event ids.
#include <cstdint>

namespace qx {

// The members are static constexpr, so no instance is needed and, since C++17, no definition in a
// source file either. The integers are plain int32_t, so the compiler does not catch a constant
// from the wrong group: 1 is at once LoginType_Self, Tag_LogType_Login, CODE_DIALOG_Process and
// ScreenEvent_UserPresent. The strings are plain pointers; compare their contents, for instance
// through std::string, because == between two const char* compares addresses.
struct SdkConstant {
    // Login types (the "loginType" of the Java login).
    static constexpr int32_t LoginType_Self = 1;
    // The login numbers have gaps: 1 to 6, then 9, 800 and 997 to 999. They cannot serve as
    // indexes into a dense table.
    static constexpr int32_t LoginType_QuickSdk = 2;
    static constexpr int32_t LoginType_Sdk = 3;
    static constexpr int32_t LoginType_DoubleSdk = 4;
    static constexpr int32_t LoginType_QQ = 5;
    static constexpr int32_t LoginType_WX = 6;
    static constexpr int32_t LoginType_YSDK_Refresh = 9;
    static constexpr int32_t LoginType_UseSelf = 800;
    static constexpr int32_t LoginType_Logout = 997;
    static constexpr int32_t LoginType_QuickTokenLogin = 998;
    static constexpr int32_t LoginType_DeleteSDKUser = 999;

    // Enter-UI types (the "uiType" of the Java enterUI).
    static constexpr int32_t EnterUIType_Log = 1000;
    // The Tag_LogType_ numbers further down go with type 1000 only, not with the types from here
    // on.
    static constexpr int32_t EnterUIType_EnableFunc = 2000;
    static constexpr int32_t EnterUIType_StoreReview = 2001;
    static constexpr int32_t EnterUIType_ShareSocialPlatform = 2002;
    static constexpr int32_t EnterUIType_ThirdPartyLogService = 2003;
    static constexpr int32_t EnterUIType_CallSdkUpdateApp = 3001;

    // Share keys.
    static constexpr const char* Share_Title = "shareTitle";
    static constexpr const char* Share_Text = "shareText";
    static constexpr const char* Share_ImagePath = "shareImagePath";
    // "shareImageUrl" and "shareUrl" are separate entries; mixing them up still compiles and only
    // puts the value under the wrong key.
    static constexpr const char* Share_ImageUrl = "shareImageUrl";
    static constexpr const char* Share_Url = "shareUrl";

    // Callback message keys.
    static constexpr const char* JSON_TAG_CallbackType = "callbackType";
    // The type is one of the CALLBACK_TYPE_ strings and the code one of the CODE_ numbers:
    // "callbackType" "Pay" with "code" 11 reads as CALLBACK_TYPE_Pay and CODE_Cancel.
    static constexpr const char* JSON_TAG_Code = "code";
    static constexpr const char* JSON_TAG_Data = "data";
    // The same spelling names the type in the enterUI call, so a change here touches both
    // directions.
    static constexpr const char* JSON_TAG_EnterUIType = "uiType";

    // Argument keys.
    static constexpr const char* TAG_DeviceId = "deviceId";
    static constexpr const char* TAG_LoginType = "loginType";
    static constexpr const char* Tag_QueryVerifiedInfo = "queryVerifiedInfo";
    static constexpr const char* Tag_SendUserInfoUrl = "sendUserInfoUrl";
    // This key and the next start with a capital, unlike their neighbours. JSON keys are
    // case-sensitive, so "enableBugly" would be a different entry.
    static constexpr const char* Tag_EnableUncaughtException = "EnableUncaughtException";
    static constexpr const char* Tag_EnableBugly = "EnableBugly";
    // Tag_Mount and TAG_Amount are one key, "amount"; the Tag_ and TAG_ forms for "goodsId" and
    // "shopId" are pairs of the same kind. Setting both names of a pair in one map writes the same
    // entry twice, and a new spelling has to go into both.
    static constexpr const char* Tag_Mount = "amount";
    static constexpr const char* TAG_Amount = "amount";
    static constexpr const char* Tag_TradeNo = "tradeNo";
    static constexpr const char* Tag_GoodsId = "goodsId";
    static constexpr const char* TAG_GoodsId = "goodsId";
    static constexpr const char* Tag_ShopId = "shopId";
    static constexpr const char* TAG_ShopId = "shopId";
    static constexpr const char* Tag_PayExtra = "payExtra";
    static constexpr const char* Tag_PayOrderUrl = "payOrderUrl";
    static constexpr const char* Tag_ProductId = "productId";
    static constexpr const char* Tag_ProductName = "productName";
    static constexpr const char* Tag_PayChannel = "payChannel";
    static constexpr const char* Tag_PayExtraVal = "payExtraVal";
    static constexpr const char* Tag_CurrencyTyp = "currencyTyp";
    static constexpr const char* Tag_PaymentType = "paymentType";
    static constexpr const char* Tag_GameId = "gameId";
    static constexpr const char* Tag_UserId = "userId";
    static constexpr const char* Tag_Account = "account";
    static constexpr const char* Tag_AccountName = "accountName";
    static constexpr const char* Tag_RoleName = "roleName";
    static constexpr const char* Tag_PlayerLevel = "playerLevel";
    static constexpr const char* Tag_ServerId = "serverId";
    static constexpr const char* Tag_ServerName = "serverName";
    static constexpr const char* Tag_VipLevel = "vipLevel";
    static constexpr const char* Tag_Money = "money";
    static constexpr const char* Tag_Gold = "gold";
    static constexpr const char* Tag_Publisher = "publisher";
    // The key is "openId", shorter than the member name suggests; search messages for the value,
    // not the name.
    static constexpr const char* Tag_OpenUserId = "openId";
    static constexpr const char* Tag_PayToken = "payToken";
    static constexpr const char* TAG_PaySign = "paySign";
    static constexpr const char* Tag_PayVersion = "payVersion";
    // A value among keys: it is the text that belongs under Tag_PayVersion.
    static constexpr const char* PayVersionValue = "1.0.1";
    static constexpr const char* Tag_PackageName = "packageName";
    static constexpr const char* Tag_Info = "info";
    static constexpr const char* Tag_UserName = "userName";
    static constexpr const char* Tag_Password = "password";
    static constexpr const char* Tag_ExtraData = "extraData";
    // From here to Tag_PatchPath the keys do not follow the member names: the progress is under
    // "icur" and the old path under "sold".
    static constexpr const char* Tag_Msg = "smsg";
    static constexpr const char* Tag_Tips = "stip";
    static constexpr const char* Tag_Progress = "icur";
    static constexpr const char* Tag_OldPath = "sold";
    static constexpr const char* Tag_NewPath = "snew";
    static constexpr const char* Tag_PatchPath = "spatch";
    static constexpr const char* Tag_Type = "type";
    static constexpr const char* Tag_LogEventName = "eventName";
    static constexpr const char* Tag_LogMessage = "message";
    static constexpr const char* Tag_PartyName = "partyName";
    static constexpr const char* Tag_RoleCreateTime = "roleCTime";
    static constexpr const char* Tag_LogType = "logType";
    static constexpr const char* Tag_Tag = "tag";
    static constexpr const char* Tag_Enabled = "enabled";
    static constexpr const char* Tag_Disabled = "disabled";
    static constexpr const char* Tag_Func_DisableSDK = "DisableSdk";
    static constexpr const char* Tag_Func_Push = "Push";
    static constexpr const char* Tag_ScreenEvent = "se";
    // Takes one of the MonitorEvent_ numbers at the end of the struct. The parameter keys "P1" to
    // "P5" say nothing about their content, so sender and receiver have to agree on the order of
    // the parameters.
    static constexpr const char* MonitorEventId = "eventId";
    static constexpr const char* MonitorEvent_Param1 = "P1";
    static constexpr const char* MonitorEvent_Param2 = "P2";
    static constexpr const char* MonitorEvent_Param3 = "P3";
    static constexpr const char* MonitorEvent_Param4 = "P4";
    static constexpr const char* MonitorEvent_Param5 = "P5";

    // Log types (the "logType" of an enter-UI 1000 report).
    static constexpr int32_t Tag_LogType_Login = 1;
    // These numbers are not the monitor's: a level-up is 3 here and 201 as
    // MonitorEvent_UpgradeLevel, a login 1 here and 111 there.
    static constexpr int32_t Tag_LogType_CreateRole = 2;
    static constexpr int32_t Tag_LogType_LevelUp = 3;
    static constexpr int32_t Tag_LogType_Exit = 4;

    // Callback codes.
    static constexpr int32_t CODE_DIALOG_Process = 1;
    // The codes fall into separate ranges: 1 to 3 for dialogs, 10 to 16 for results, and 100 on
    // its own.
    static constexpr int32_t CODE_DIALOG_CloseProcess = 2;
    static constexpr int32_t CODE_DIALOG_Error = 3;
    static constexpr int32_t CODE_Success = 10;
    static constexpr int32_t CODE_Cancel = 11;
    static constexpr int32_t CODE_Error = 12;
    static constexpr int32_t CODE_Exit = 13;
    static constexpr int32_t CODE_Unknow = 14;
    static constexpr int32_t CODE_ReLogin = 15;
    static constexpr int32_t CODE_QuickLoginFail = 16;
    // A second success code beside CODE_Success: a test for 10 alone does not match it.
    static constexpr int32_t CODE_SuccessExtraData = 100;

    // Callback kinds by number.
    static constexpr int32_t TYPE_LOGIN = 5002;
    // Some kinds exist both as a number and as a string: 5004 stands beside "Pay" and 5003 beside
    // "Logout". The "callbackType" key carries the string, so these numbers are not to be compared
    // with it. The two lists do not match one to one; "InitSDK", for example, has no number here.
    static constexpr int32_t TYPE_LOGOUT = 5003;
    static constexpr int32_t TYPE_PAY = 5004;
    static constexpr int32_t TYPE_EXIT = 5005;
    static constexpr int32_t TYPE_EVENT = 5006;
    static constexpr int32_t TYPE_LOG = 5007;
    static constexpr int32_t TYPE_DIALOG = 5008;
    static constexpr int32_t TYPE_GETVAL = 5009;

    // Java method names.
    static constexpr const char* METHOD_Init = "init";
    // Java method names are case-sensitive, and a name passed as a string is not checked by the
    // C++ compiler, so a wrong letter shows only at run time. The capitals are not uniform:
    // "getAssetString" starts with a small letter, "GetInstallPath" with a large one.
    static constexpr const char* METHOD_Login = "login";
    static constexpr const char* METHOD_Logout = "logout";
    static constexpr const char* METHOD_Pay = "pay";
    static constexpr const char* METHOD_PayQuery = "payQuery";
    static constexpr const char* METHOD_PayOrder = "payOrder";
    static constexpr const char* METHOD_EnterUI = "enterUI";
    static constexpr const char* METHOD_ExitSDK = "exitSdk";
    static constexpr const char* METHOD_ExitGame = "exitGame";
    static constexpr const char* METHOD_GetExtraValue = "getExtraValue";
    // The member name and the Java name can differ: this one is "onLoaded", and
    // METHOD_RequestPermission further down is the plural "requestPermissions".
    static constexpr const char* METHOD_CallLoaded = "onLoaded";
    static constexpr const char* METHOD_CallInstallApp = "installApp";
    static constexpr const char* METHOD_ReloadGame = "reloadGame";
    static constexpr const char* METHOD_GetAssetString = "getAssetString";
    static constexpr const char* METHOD_GetAssetBytes = "getAssetBytes";
    static constexpr const char* METHOD_GetInstallPath = "GetInstallPath";
    static constexpr const char* METHOD_GetPlatformOsVersion = "GetPlatformOsVersion";
    static constexpr const char* METHOD_Monitor = "monitor";
    static constexpr const char* METHOD_SetJobConfig = "SetJobConfig";
    static constexpr const char* METHOD_SetLogLevel = "setLogLevel";
    static constexpr const char* METHOD_SetBugUserId = "SetBugUserId";
    static constexpr const char* METHOD_SendBugLog = "SendBugLog";
    static constexpr const char* METHOD_ShowToast = "ShowToast";
    static constexpr const char* METHOD_RequestPermission = "requestPermissions";
    static constexpr const char* METHOD_PushEnable = "pushEnable";
    static constexpr const char* METHOD_SetLogUploadURL = "SetLogUploadURL";

    // Callback types (the value of "callbackType").
    static constexpr const char* CALLBACK_TYPE_Dialog = "Dialog";
    // Spelling varies between entries and has to be kept exactly: "InitSDK" ends in capitals,
    // "ExitSdk" does not.
    static constexpr const char* CALLBACK_TYPE_InitSDK = "InitSDK";
    static constexpr const char* CALLBACK_TYPE_Login = "Login";
    static constexpr const char* CALLBACK_TYPE_Logout = "Logout";
    static constexpr const char* CALLBACK_TYPE_Pay = "Pay";
    static constexpr const char* CALLBACK_TYPE_PayOrder = "PayOrder";
    static constexpr const char* CALLBACK_TYPE_EnterUI = "EnterUI";
    static constexpr const char* CALLBACK_TYPE_ExitSdk = "ExitSdk";
    static constexpr const char* CALLBACK_TYPE_GetValue = "GetValue";
    static constexpr const char* CALLBACK_TYPE_SCREENSTATEC = "ChangeScreenState";
    static constexpr const char* CALLBACK_TYPE_CallExit = "CallExit";
    static constexpr const char* CALLBACK_TYPE_CallGoto = "CallGoto";
    static constexpr const char* CALLBACK_TYPE_LogMessage = "LogMessage";
    static constexpr const char* CALLBACK_TYPE_DeviceMonitor = "DeviceMonitor";
    static constexpr const char* CALLBACK_TYPE_GetOAID = "GetOAID";

    // Extra-value types (the argument of getExtraValue).
    static constexpr int32_t ExtraValueType_UserName = 101;
    // 101 and 102 are also monitor event ids; here they ask for a user name and a password, there
    // they are MonitorEvent_Setup and MonitorEvent_UpdateRes.
    static constexpr int32_t ExtraValueType_Password = 102;
    static constexpr int32_t ExtraValueType_LoginExtraData = 103;
    static constexpr int32_t ExtraValueType_ClientVersion = 1001;
    static constexpr int32_t ExtraValueType_Publisher = 1002;
    // The prefix differs, but the number goes into the same argument as the ExtraValueType_ ones.
    static constexpr int32_t GET_VALUE_GeTui_CID = 30001;

    // Screen events (key "se").
    static constexpr int32_t ScreenEvent_UserPresent = 1;
    static constexpr int32_t ScreenEvent_ScreenOn = 2;
    static constexpr int32_t ScreenEvent_ScreenOff = 3;
    static constexpr int32_t ScreenEvent_HomePress = 4;

    // Monitor event ids.
    static constexpr int32_t MonitorEvent_OpenApp = 100;
    // The ids come in blocks with room between them: 100 to 102, 110 and 111, 200 and 201, 210 to
    // 214, and 220.
    static constexpr int32_t MonitorEvent_Setup = 101;
    static constexpr int32_t MonitorEvent_UpdateRes = 102;
    static constexpr int32_t MonitorEvent_AccountRegist = 110;
    static constexpr int32_t MonitorEvent_AccountLogin = 111;
    static constexpr int32_t MonitorEvent_EnterGameServ = 200;
    static constexpr int32_t MonitorEvent_UpgradeLevel = 201;
    static constexpr int32_t MonitorEvent_ChargeRequest = 210;
    static constexpr int32_t MonitorEvent_ChargeCancel = 211;
    static constexpr int32_t MonitorEvent_ChargeError = 212;
    static constexpr int32_t MonitorEvent_ChargeSucc = 213;
    // Follows directly on the four charge ids, so a range test for charges has to end at 213.
    static constexpr int32_t MonitorEvent_UpgradeVipLevel = 214;
    static constexpr int32_t MonitorEvent_Reward = 220;
};

}  // namespace qx
