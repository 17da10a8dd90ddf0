#include "desktop/AppIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace listorama {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws `draw` in a 16 x 16 (or, for the program icon, 64 x 64) unit square at each size.
QIcon Render(const Drawing& draw, int units, std::initializer_list<int> sizes) {
  QIcon icon;
  for (int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / static_cast<double>(units), size / static_cast<double>(units));
    draw(p);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

const QColor kInk(40, 40, 40);

void Page(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
}

void DrawOpen(QPainter& p) {
  p.setPen(QPen(QColor(130, 90, 0), 1));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(QRectF(1.5, 4.5, 11, 9));
  QPainterPath flap;
  flap.moveTo(3.5, 7.5);
  flap.lineTo(15.5, 7.5);
  flap.lineTo(12.5, 13.5);
  flap.lineTo(1.5, 13.5);
  flap.closeSubpath();
  p.setBrush(QColor(255, 225, 120));
  p.drawPath(flap);
}

void DrawSave(QPainter& p) {
  p.setPen(QPen(QColor(20, 40, 110), 1));
  p.setBrush(QColor(60, 90, 190));
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 1.5, 9, 6));
  p.setBrush(QColor(190, 190, 190));
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void DrawCopy(QPainter& p) {
  Page(p, QRectF(1.5, 1.5, 8, 10));
  Page(p, QRectF(6.5, 4.5, 8, 10));
  p.setPen(QPen(QColor(120, 120, 120), 1));
  for (double y = 7.5; y < 13; y += 2) p.drawLine(QPointF(8.5, y), QPointF(12.5, y));
}

void DrawPageSetup(QPainter& p) {
  Page(p, QRectF(2.5, 1.5, 11, 13));
  p.setPen(QPen(QColor(200, 0, 0), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(4.5, 3.5, 7, 9));
}

void DrawPrintPreview(QPainter& p) {
  Page(p, QRectF(1.5, 1.5, 10, 13));
  p.setPen(QPen(QColor(120, 120, 120), 1));
  for (double y = 4.5; y < 9; y += 2) p.drawLine(QPointF(3.5, y), QPointF(9.5, y));
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(200, 230, 255, 200));
  p.drawEllipse(QPointF(9.5, 9.5), 3.5, 3.5);
  p.drawLine(QPointF(12, 12), QPointF(15, 15));
}

void DrawPrint(QPainter& p) {
  Page(p, QRectF(4.5, 1.5, 7, 6));
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(170, 170, 170));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  Page(p, QRectF(4.5, 10.5, 7, 4));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 180, 0));
  p.drawRect(QRectF(12, 8, 1.5, 1.5));
}

// A black machine with the rainbow stripes in its corner and a listing on its screen.
void DrawProgram(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(24, 24, 24));
  p.drawRoundedRect(QRectF(2, 6, 60, 52), 6, 6);
  p.setBrush(QColor(160, 160, 160));
  p.drawRect(QRectF(8, 12, 48, 30));
  const QColor inks[] = {QColor(0, 0, 160), QColor(160, 0, 0), QColor(0, 0, 0)};
  const double widths[] = {34, 26, 40};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(inks[i]);
    p.drawRect(QRectF(12, 16 + i * 8, 4, 4));
    p.drawRect(QRectF(19, 16 + i * 8, widths[i] - 7, 4));
  }
  const QColor stripes[] = {QColor(254, 0, 0), QColor(254, 254, 0), QColor(0, 254, 0),
                            QColor(0, 254, 254)};
  p.save();
  p.setClipRect(QRectF(2, 44, 60, 14));
  for (int i = 0; i < 4; ++i) {
    QPainterPath band;
    const double x = 34 + i * 6;
    band.moveTo(x, 58);
    band.lineTo(x + 14, 44);
    band.lineTo(x + 20, 44);
    band.lineTo(x + 6, 58);
    band.closeSubpath();
    p.fillPath(band, stripes[i]);
  }
  p.restore();
}

}  // namespace

QIcon ApplicationIcon() {
  static const QIcon icon = Render(DrawProgram, 64, {16, 24, 32, 48, 64, 128, 256});
  return icon;
}

QIcon ToolBarIcon(ToolIcon which) {
  const Drawing draw = [which]() -> Drawing {
    switch (which) {
      case ToolIcon::Open:
        return DrawOpen;
      case ToolIcon::Save:
        return DrawSave;
      case ToolIcon::Copy:
        return DrawCopy;
      case ToolIcon::PageSetup:
        return DrawPageSetup;
      case ToolIcon::PrintPreview:
        return DrawPrintPreview;
      case ToolIcon::Print:
        return DrawPrint;
    }
    return DrawOpen;
  }();
  return Render(draw, 16, {16, 32});
}

}  // namespace listorama
