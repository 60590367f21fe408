#pragma once
// The utility library's groups under the names the callers use: a class that derives from
// QXUtilityParts offers QXUtility::DesEncryptX2, QXUtility::Security::MD5::Get,
// QXUtility::LZMA::Unzip and so on. Light: only the groups' own headers.
#include "utility/QXBaseConfigure.h"
#include "utility/QXCiphers.h"
#include "utility/QXDigests.h"
#include "utility/QXLZMA.h"
#include "utility/QXPatcher.h"
#include "utility/QXPrefs.h"
#include "utility/QXRegex.h"
#include "utility/QXSevenZipSimple.h"
#include "utility/QXStopWatcher.h"

namespace qx {

struct QXUtilityParts : utility::Ciphers, utility::Digests {
    using LZMA = utility::LZMA;
    using SevenZipSimple = utility::SevenZipSimple;
    using Patcher = utility::Patcher;
    using BaseConfigure = utility::BaseConfigure;
    using Prefs = utility::Prefs;
    using PrefsDB = utility::PrefsDB;
    using Regex = utility::Regex;
    using StopWatcher = utility::StopWatcher;
};

}  // namespace qx
