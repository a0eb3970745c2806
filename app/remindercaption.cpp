#include "app/remindercaption.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <array>

namespace nv {
namespace {

// Caption metrics in device-independent pixels; Qt scales them on high-DPI
// screens, and the glyphs are drawn as paths so they stay sharp.
// Reminder windows cascade 19 pixels apart, so a window with another one
// over it shows only the top 19 pixels of its caption: the padding above
// the title is kept small enough for the title to stay readable there.
constexpr int kMinBarHeight = 22;
constexpr int kBarPaddingY = 3;    // above and below the title text
// The types' small icons are drawn at their own size, sharp, not scaled.
constexpr int kIconSize = 16;
constexpr int kIconMarginLeft = 8;
constexpr int kTitleGap = 8;       // between icon and title, title and buttons
constexpr int kButtonWidth = 30;
constexpr int kButtonInset = 3;    // the hover plate inside the button's cell
constexpr int kButtonCornerRadius = 4;
constexpr qreal kGlyphPen = 1.5;
// The glyph's box against the bar's height: large enough to read at a
// glance on the compact bar, small enough to leave the hover plate a rim.
constexpr qreal kGlyphScale = 0.55;
// Hover and pressed plates: the text colour over the bar, faint and firmer.
constexpr int kHoverAlpha = 40;
constexpr int kPressedAlpha = 80;

// From the right edge leftwards, as the buttons stand.
constexpr std::array<CReminderCaption::Button, 3> kButtonsFromRight = {
    CReminderCaption::Button::kMinimize, CReminderCaption::Button::kAlwaysOnTop,
    CReminderCaption::Button::kCollapse};

QString ButtonToolTip(CReminderCaption::Button button, bool onTop, bool collapsed) {
  switch (button) {
    case CReminderCaption::Button::kMinimize: return QObject::tr("Minimize");
    case CReminderCaption::Button::kAlwaysOnTop:
      return onTop ? QObject::tr("Stop keeping on top") : QObject::tr("Always on top");
    case CReminderCaption::Button::kCollapse:
      return collapsed ? QObject::tr("Expand window") : QObject::tr("Collapse window");
    case CReminderCaption::Button::kNone: break;
  }
  return {};
}

void DrawMinimizeGlyph(QPainter& painter, const QRectF& box) {
  const qreal y = box.center().y() + box.height() * 0.25;
  painter.drawLine(QPointF(box.left() + box.width() * 0.2, y),
                   QPointF(box.right() - box.width() * 0.2, y));
}

// A push pin: upright and filled while the window is kept on top, tilted
// and hollow otherwise.
void DrawPinGlyph(QPainter& painter, const QRectF& box, bool pinned) {
  painter.save();
  painter.translate(box.center());
  if (!pinned) painter.rotate(45);
  const qreal s = box.width() / 12.0;
  QPainterPath head;
  head.addRoundedRect(QRectF(-2.5 * s, -5.5 * s, 5 * s, 5 * s), 1.2 * s, 1.2 * s);
  QPainterPath collar;
  collar.moveTo(-4 * s, -0.5 * s);
  collar.lineTo(4 * s, -0.5 * s);
  if (pinned) {
    painter.setBrush(painter.pen().color());
    painter.drawPath(head);
  } else {
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(head);
  }
  painter.drawPath(collar);
  painter.drawLine(QPointF(0, -0.5 * s), QPointF(0, 5.5 * s));
  painter.restore();
}

// A chevron pointing where the window goes: up to collapse, down to expand.
void DrawChevronGlyph(QPainter& painter, const QRectF& box, bool pointsDown) {
  const qreal cx = box.center().x();
  const qreal cy = box.center().y();
  const qreal w = box.width() * 0.34;
  const qreal h = box.height() * 0.18;
  const qreal dir = pointsDown ? 1 : -1;
  QPainterPath path;
  path.moveTo(cx - w, cy - dir * h);
  path.lineTo(cx, cy + dir * h);
  path.lineTo(cx + w, cy - dir * h);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

}  // namespace

CReminderCaption::CReminderCaption(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  background_ = palette().color(QPalette::Highlight);
  text_ = palette().color(QPalette::HighlightedText);
}

void CReminderCaption::SetIcon(const QIcon& icon) {
  icon_ = icon;
  update();
}

void CReminderCaption::SetTitle(const QString& title) {
  title_ = title;
  update();
}

void CReminderCaption::SetTitleCentred(bool centred) {
  centred_ = centred;
  update();
}

void CReminderCaption::SetColours(const QColor& background, const QColor& text) {
  background_ = background;
  text_ = text;
  update();
}

void CReminderCaption::SetAlwaysOnTop(bool onTop) {
  onTop_ = onTop;
  update();
}

void CReminderCaption::SetCollapsed(bool collapsed) {
  collapsed_ = collapsed;
  update();
}

int CReminderCaption::BarHeight() const {
  QFont titleFont = font();
  titleFont.setBold(true);
  return std::max(kMinBarHeight, QFontMetrics(titleFont).height() + 2 * kBarPaddingY);
}

QSize CReminderCaption::sizeHint() const {
  // Wide enough for the whole title, so a window opens with its note
  // (" [ 2 days more ]") readable; the window caps how far it grows.
  QFont titleFont = font();
  titleFont.setBold(true);
  const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title_);
  return QSize(kIconMarginLeft + kIconSize + 2 * kTitleGap + titleWidth +
                   static_cast<int>(kButtonsFromRight.size()) * kButtonWidth,
               BarHeight());
}

QSize CReminderCaption::minimumSizeHint() const {
  return QSize(kIconMarginLeft + kIconSize + kTitleGap +
                   static_cast<int>(kButtonsFromRight.size()) * kButtonWidth,
               BarHeight());
}

QRect CReminderCaption::IconRect() const {
  return QRect(kIconMarginLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
}

QRect CReminderCaption::ButtonRect(Button button) const {
  const auto it = std::find(kButtonsFromRight.begin(), kButtonsFromRight.end(), button);
  if (it == kButtonsFromRight.end()) return {};
  const int index = static_cast<int>(it - kButtonsFromRight.begin());
  return QRect(width() - (index + 1) * kButtonWidth, 0, kButtonWidth, height());
}

QRect CReminderCaption::TitleRect() const {
  const int left = IconRect().right() + 1 + kTitleGap;
  const int right = ButtonRect(Button::kCollapse).left() - kTitleGap;
  return QRect(left, 0, std::max(0, right - left), height());
}

CReminderCaption::Button CReminderCaption::ButtonAt(const QPoint& position) const {
  for (Button button : kButtonsFromRight) {
    if (ButtonRect(button).contains(position)) return button;
  }
  return Button::kNone;
}

void CReminderCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), background_);

  icon_.paint(&painter, IconRect());

  QFont titleFont = font();
  titleFont.setBold(true);
  painter.setFont(titleFont);
  painter.setPen(text_);
  const QRect titleRect = TitleRect();
  const QString shown =
      QFontMetrics(titleFont).elidedText(title_, Qt::ElideRight, titleRect.width());
  const Qt::Alignment alignment = Qt::AlignVCenter | (centred_ ? Qt::AlignHCenter : Qt::AlignLeft);
  painter.drawText(titleRect, static_cast<int>(alignment), shown);

  for (Button button : kButtonsFromRight) PaintButton(painter, button);
}

void CReminderCaption::PaintButton(QPainter& painter, Button button) const {
  const QRect cell = ButtonRect(button);
  const QRectF plate = QRectF(cell).adjusted(kButtonInset, kButtonInset + 1, -kButtonInset,
                                             -kButtonInset - 1);
  const bool showPressed = pressed_ == button && pressedInside_;
  if (showPressed || (hovered_ == button && pressed_ == Button::kNone)) {
    QColor plateColour = text_;
    plateColour.setAlpha(showPressed ? kPressedAlpha : kHoverAlpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateColour);
    painter.drawRoundedRect(plate, kButtonCornerRadius, kButtonCornerRadius);
  }
  QPen pen(text_, kGlyphPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  const qreal side = std::min(cell.width(), cell.height()) * kGlyphScale;
  QRectF glyph(0, 0, side, side);
  glyph.moveCenter(plate.center() + (showPressed ? QPointF(0.5, 0.5) : QPointF()));
  switch (button) {
    case Button::kMinimize: DrawMinimizeGlyph(painter, glyph); break;
    case Button::kAlwaysOnTop: DrawPinGlyph(painter, glyph, onTop_); break;
    case Button::kCollapse: DrawChevronGlyph(painter, glyph, collapsed_); break;
    case Button::kNone: break;
  }
}

void CReminderCaption::mousePressEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    emit menuRequested(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (IconRect().contains(position)) {
    emit iconClicked();
    return;
  }
  pressed_ = ButtonAt(position);
  if (pressed_ != Button::kNone) {
    pressedInside_ = true;
    update();
    return;
  }
  dragPending_ = true;
  pressGlobal_ = event->globalPosition().toPoint();
  windowAtPress_ = window()->pos();
}

void CReminderCaption::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (pressed_ != Button::kNone) {
    const bool inside = ButtonRect(pressed_).contains(position);
    if (inside != pressedInside_) {
      pressedInside_ = inside;
      update();
    }
    return;
  }
  if (manualDrag_) {
    MoveWindowBy(event->globalPosition().toPoint());
    return;
  }
  if (dragPending_ && (event->buttons() & Qt::LeftButton) != 0) {
    const QPoint travel = event->globalPosition().toPoint() - pressGlobal_;
    if (travel.manhattanLength() < QApplication::startDragDistance()) return;
    dragPending_ = false;
    // The window manager moves the window itself where it can (X11 and
    // Wayland both offer it); elsewhere the caption follows the pointer.
    QWindow* handle = window()->windowHandle();
    if (handle == nullptr || !handle->startSystemMove()) {
      manualDrag_ = true;
      MoveWindowBy(event->globalPosition().toPoint());
    }
    return;
  }
  const Button hovered = ButtonAt(position);
  if (hovered != hovered_) {
    hovered_ = hovered;
    update();
  }
}

void CReminderCaption::MoveWindowBy(const QPoint& globalPosition) {
  window()->move(windowAtPress_ + (globalPosition - pressGlobal_));
}

void CReminderCaption::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragPending_ = false;
  manualDrag_ = false;
  const Button pressed = pressed_;
  pressed_ = Button::kNone;
  if (pressed == Button::kNone) return;
  const bool releasedOver = ButtonRect(pressed).contains(event->position().toPoint());
  pressedInside_ = false;
  update();
  if (releasedOver) emit buttonClicked(pressed);
}

void CReminderCaption::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (event->button() != Qt::LeftButton || ButtonAt(position) != Button::kNone ||
      IconRect().contains(position)) {
    // A quick second click on a button is a second press, not a double click.
    mousePressEvent(event);
    return;
  }
  dragPending_ = false;
  emit doubleClicked();
}

void CReminderCaption::leaveEvent(QEvent* event) {
  hovered_ = Button::kNone;
  update();
  QWidget::leaveEvent(event);
}

bool CReminderCaption::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const Button button = ButtonAt(help->pos());
    // Over the title the tip shows it whole, in case it had to be cut.
    const QString tip = button == Button::kNone ? title_ : ButtonToolTip(button, onTop_, collapsed_);
    const QRect area = button == Button::kNone ? TitleRect() : ButtonRect(button);
    if (tip.isEmpty() || !area.contains(help->pos())) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this, area);
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace nv
