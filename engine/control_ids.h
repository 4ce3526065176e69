#pragma once

#include "engine/entropy_pool.h"

// The main window's controls and commands are named by their numbers; buttons, menus and
// script commands all reach the controller through them. They sit in the engine because the
// window and the scripts that drive it both use them.
namespace kestrova::ids {

constexpr int kExit = 107;
constexpr int kAboutKestrova = 106;

constexpr int kViewDeals = 1002;
constexpr int kNumberOfBoards = 1001;
constexpr int kCameraSource = static_cast<int>(EntropySourceKind::Camera);
constexpr int kMicrophoneSource = static_cast<int>(EntropySourceKind::Microphone);
constexpr int kRadioNoiseSource = static_cast<int>(EntropySourceKind::RadioNoise);
constexpr int kAnuSource = static_cast<int>(EntropySourceKind::Anu);
constexpr int kEntropyFileSource = static_cast<int>(EntropySourceKind::EntropyFile);
constexpr int kImageFileSource = static_cast<int>(EntropySourceKind::ImageFile);
constexpr int kSoundFileSource = static_cast<int>(EntropySourceKind::SoundFile);
constexpr int kCameraPicture = 1010;
constexpr int kMicrophonePicture = 1011;
constexpr int kImagePicture = 1012;
constexpr int kSoundPicture = 1013;
constexpr int kSnap = 1014;
constexpr int kRecord = 1015;
constexpr int kPick = 1016;
constexpr int kOpenImage = 1017;
constexpr int kOpenSound = 1018;
constexpr int kEntropyFileStatus = 1019;
constexpr int kEntropyBox = 1020;
constexpr int kDealsBox = 1021;
constexpr int kGetEntropy = 1022;
constexpr int kClearEntropy = 1023;
constexpr int kSaveDeals = 1024;
constexpr int kPbnFormat = 1025;
constexpr int kDlmFormat = 1026;
constexpr int kHtmlFormat = 1027;
constexpr int kCsvFormat = 1028;
constexpr int kEntropyLabel = 1029;
constexpr int kWriteFiles = 1032;
constexpr int kMakeDeals = 1034;
constexpr int kClearDeals = 1036;
constexpr int kSite = 1037;
constexpr int kDealsLabel = 1038;
constexpr int kEvent = 1039;
constexpr int kFirstBoard = 1040;
constexpr int kFirstBoardSpin = 1041;
constexpr int kBoardsSpin = 1042;
constexpr int kDate = 1043;
constexpr int kSolveDoubleDummy = 1045;
constexpr int kRangeLabel = 1048;
constexpr int kPdfFormat = 1059;
constexpr int kOpenPbn = 1060;
constexpr int kOpenDlm = 1061;
constexpr int kOpenHtml = 1062;
constexpr int kOpenPdf = 1063;
constexpr int kOpenCsv = 1064;
constexpr int kCssSettings = 1065;
constexpr int kRangeFrom = 1069;
constexpr int kRangeTo = 1070;
constexpr int kDupFormat = 1071;
constexpr int kOpenDup = 1072;
// The LIN box and its "Open" button, numbered after the last control of the dialogs.
constexpr int kLinFormat = 1093;
constexpr int kOpenLin = 1094;
constexpr int kScriptLoadEntropyFile = 1084;

constexpr int kSaveSnap = 32771;
constexpr int kSettingsEdit = 32772;
constexpr int kSettingsReset = 32773;
constexpr int kDeleteRegistryEntries = 32774;
constexpr int kImportUseAll = 32775;
constexpr int kSaveWav = 32776;
constexpr int kAboutDds = 32777;
constexpr int kImportAsNeeded = 32779;
constexpr int kSaveEntropy = 32780;
constexpr int kAboutRadioNoise = 32781;
constexpr int kAboutAnu = 32782;
constexpr int kAboutWkhtmltopdf = 32785;
constexpr int kAboutLua = 32786;
constexpr int kScriptEditor = 32787;
constexpr int kLoadScript = 32788;
constexpr int kRunScript = 32789;
constexpr int kVerifyDealFile = 32790;

// The argument a script gives Make Deals: a failed entropy health check then refuses to deal
// instead of asking.
inline constexpr const char* kFromScript = "script";

} // namespace kestrova::ids
