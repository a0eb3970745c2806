/*
 * Maps a storage failure code to what ReportLibError shows. Silent codes give an empty text
 * without a beep, known failures a fixed text without a beep, and any other code the generic
 * unknown-error text after a beep.
 */
#include "storage/liberror.h"

namespace nv {

LibErrorMessage MessageForLibError(int code) {
  static const char kUnknown[] = "An unknown error has occurred.";
  static const char kNoResources[] = "Not enough resources in system.\nProgram will be unloaded";
  switch (code) {
    case kLibOk:
    // Codes 1 and 2 have no name in LibError but are silenced like the named ones.
    case 1:
    case 2:
    case kLibBusy:
    case kLibDiskFull:
    case kLibSilent9:
    case kLibOpenFailed:
    case kLibSilent23:
    case kLibCreateFailed:
    case kLibSilent25:
      return {};
    case kLibUnexpected:
    // Both codes share the no-resources text, which tells the user the program will be unloaded.
    case kLibEmptyRecord: return {kNoResources, false};
    case kLibCorrupted: return {"The library is corrupted.", false};
    case kLibUnknownVersion: return {"The library version is not recognized.", false};
    case kLibFull: return {"Library is full", false};
    case kLibBadFormat: return {"Unexpected file format.", false};
    case kLibOldVersion: return {"Invalid library version", false};
    case kLibInternal: return {"Internal application error.", false};
    case kLibNotImplemented: return {"Function not implemented.", false};
    case kLibSeek: return {"Seek error.", false};
    case kLibOutOfMemory: return {"Not enough storage is available to complete this operation.", false};
    default:  // 6, 33, 34 and anything unforeseen
      return {kUnknown, true};
  }
}

}  // namespace nv
