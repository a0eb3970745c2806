#pragma once

#include <string>

#include "core/applicationtitle.h"

namespace nv {

// ReportOpenError's case for a library that is missing and about to be
// created; every other case is a platform error number (files.h).
inline constexpr int kOpenErrorWillCreate = 0;

// Shows the message for a LibError code (liberror.h), if it has one, in an
// error box kept on top; silent codes show nothing. With `suspendReminders`
// the open reminder windows stay disabled while the box is up. Which window
// owns the box is the shell's choice (its MessageBoxes implementation).
void ReportLibError(int code, bool suspendReminders = false);

// Shows why a file could not be opened: the reason for the platform error,
// then the path.
void ReportOpenError(int platformError, const std::string& path);

// Shows a storage failure that has its own text (error icon, on top).
void ReportStorageError(const std::string& text);

}  // namespace nv
