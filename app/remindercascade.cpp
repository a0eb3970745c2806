#include "app/remindercascade.h"

namespace nv {
namespace {

bool FitsAt(const QPoint& position, const QSize& size, const QRect& workArea) {
  return workArea.contains(QRect(workArea.topLeft() + position, size));
}

}  // namespace

ReminderCascade& ReminderCascade::Shared() {
  static ReminderCascade cascade;
  return cascade;
}

QPoint ReminderCascade::Next(const QSize& size, const QRect& workArea) {
  position_ += QPoint(kStepX, kStepY);
  if (!FitsAt(position_, size, workArea)) {
    columnTop_ += kStepY;
    position_ = QPoint(kStepX, columnTop_);
    if (!FitsAt(position_, size, workArea)) {
      // Even a new column would leave the work area: back to the first one.
      columnTop_ = kFirstColumnTop;
      position_ = QPoint(kStepX, columnTop_);
    }
  }
  return workArea.topLeft() + position_;
}

void ReminderCascade::Reset() {
  position_ = QPoint();
  columnTop_ = kFirstColumnTop;
}

}  // namespace nv
