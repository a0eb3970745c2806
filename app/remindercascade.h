#pragma once

// Where the next reminder window goes. All reminder windows of the process
// share one cascade: each new window sits a step down and to the right of
// the previous one, so a burst of reminders fans out and every caption stays
// visible. When a window would leave the work area, a new column starts a
// little lower at the left edge. The cascade never moves back when windows
// close, so a new window never lands exactly on an older one still open.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace nv {

class ReminderCascade {
 public:
  // The step from one window to the next: enough to show the previous
  // window's caption and its icon.
  static constexpr int kStepX = 38;
  static constexpr int kStepY = 19;
  // The first column starts one step down; each new column one step lower.
  static constexpr int kFirstColumnTop = kStepY;

  // The cascade of this process.
  static ReminderCascade& Shared();

  // Advances the cascade for a window of `size` and returns its top-left
  // corner in screen coordinates inside `workArea` (the screen without
  // panels).
  QPoint Next(const QSize& size, const QRect& workArea);
  // Starts over at the top-left corner (tests).
  void Reset();

 private:
  QPoint position_;  // relative to the work area; the last window's place
  int columnTop_ = kFirstColumnTop;
};

}  // namespace nv
