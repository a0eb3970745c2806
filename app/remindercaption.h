#pragma once

// The caption bar a reminder window draws for itself: the event type's icon
// at the left (a click opens the window menu), the title, and three buttons
// at the right edge, from right to left: minimize, always on top,
// collapse/expand. There is deliberately no close button: a reminder ends
// only through an answer. Dragging the bar moves the window; a double click
// collapses or expands it.

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace nv {

class CReminderCaption : public QWidget {
  Q_OBJECT

 public:
  enum class Button { kNone, kMinimize, kAlwaysOnTop, kCollapse };

  explicit CReminderCaption(QWidget* parent = nullptr);

  void SetIcon(const QIcon& icon);
  void SetTitle(const QString& title);
  [[nodiscard]] const QString& Title() const { return title_; }
  void SetTitleCentred(bool centred);
  void SetColours(const QColor& background, const QColor& text);
  // The buttons show the window's state: a pinned pin while on top, an
  // arrow pointing the way the window will go.
  void SetAlwaysOnTop(bool onTop);
  void SetCollapsed(bool collapsed);

  // Where each part sits, for the window's menu and for tests.
  [[nodiscard]] QRect IconRect() const;
  [[nodiscard]] QRect ButtonRect(Button button) const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 signals:
  // The icon was clicked: the window opens its menu below the caption.
  void iconClicked();
  // Right click on the bar: the menu opens at the pointer.
  void menuRequested(const QPoint& globalPosition);
  void buttonClicked(nv::CReminderCaption::Button button);
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  [[nodiscard]] int BarHeight() const;
  [[nodiscard]] Button ButtonAt(const QPoint& position) const;
  [[nodiscard]] QRect TitleRect() const;
  void PaintButton(QPainter& painter, Button button) const;
  void MoveWindowBy(const QPoint& globalPosition);

  QIcon icon_;
  QString title_;
  bool centred_ = false;
  bool onTop_ = false;
  bool collapsed_ = false;
  QColor background_;
  QColor text_;

  // A button shows pressed while the left button is held over it and acts
  // only when released over the same button, so a press can be taken back.
  Button pressed_ = Button::kNone;
  bool pressedInside_ = false;
  Button hovered_ = Button::kNone;
  // A press on the bar becomes a window move once the pointer travels.
  bool dragPending_ = false;
  bool manualDrag_ = false;
  QPoint pressGlobal_;
  QPoint windowAtPress_;
};

}  // namespace nv
