#pragma once

#include <string>

namespace nv {

// The storage layer's failure codes. They cross layers as plain integers;
// 0 is success. ReportLibError (libraryreports.h) turns one into a message.
enum LibError : int {
  kLibOk = 0,
  kLibBusy = 3,               // the same operation is already running
  kLibDiskFull = 4,           // a write failed because the disk is full
  kLibWindowFailed = 6,       // a reminder window could not be created
  kLibShownInFuture = 7,      // events were shown at a future date; the caller asks
  kLibSilent9 = 9,
  kLibUnexpected = 10,        // unexpected failure opening a reminder window
  kLibEmptyRecord = 11,       // a record to be written is empty
  kLibCorrupted = 12,         // broken chain, not a record start, unparsable record
  kLibOpenFailed = 14,        // a file could not be opened, or a conversion was cancelled
  kLibUnknownVersion = 15,
  kLibFull = 20,              // no free block
  kLibBadFormat = 21,         // wrong magic or block geometry
  kLibOldVersion = 22,        // older version; consumed by the conversion
  kLibSilent23 = 23,
  kLibCreateFailed = 24,
  kLibSilent25 = 25,
  kLibInternal = 26,          // program folder or file extension undeterminable
  kLibNotImplemented = 27,
  kLibSeek = 31,
  kLibRead = 33,
  kLibWrite = 34,             // write failure, short write or flush failure
  kLibOutOfMemory = 80,
};

// What ReportLibError shows for `code`: the message (empty for the silent
// codes) and whether the error beep comes first.
struct LibErrorMessage {
  std::string text;
  bool beepFirst = false;
};

[[nodiscard]] LibErrorMessage MessageForLibError(int code);

}  // namespace nv
