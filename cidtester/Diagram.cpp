/*
 * Paints the caller-ID connection diagram into a 1300×1000 pixmap. Five gradient boxes (wall
 * socket, ADSL splitter, device, telephone set, computer) are joined by coloured curved cables,
 * with a title above and a wiring note below. Cables are painted before boxes, so each box covers
 * its cables' ends.
 */
#include "cidtester/Diagram.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace cidtester {

namespace {

// Draws a rounded box whose vertical gradient runs from a lighter tone at the top to the given
// colour at the bottom. The title fills the upper half in 30 px bold white and the subtitle fills
// the lower half in 20 px, both centred and wrapped inside an 8 px margin.
void box(QPainter& p, const QRectF& r, const QColor& fill, const QString& title, const QString& sub)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, fill.lighter(135));
    g.setColorAt(1, fill);
    p.setPen(QPen(QColor(40, 40, 60), 3));
    p.setBrush(g);
    p.drawRoundedRect(r, 18, 18);
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r.adjusted(8, 8, -8, -r.height() / 2), Qt::AlignCenter | Qt::TextWordWrap, title);
    f.setPixelSize(20);
    f.setBold(false);
    p.setFont(f);
    p.drawText(r.adjusted(8, r.height() / 2, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, sub);
}

// Both control points share the midpoint x, so the curve leaves a and enters b horizontally. The
// label sits in a 300×36 box centred on that x, 44 px above the mid y. For example, a=(360,620)
// and b=(520,480) give mx=440 and a label box at (290,506).
void cable(QPainter& p, const QPointF& a, const QPointF& b, const QColor& c, const QString& label)
{
    p.setPen(QPen(c, 7, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(a);
    const qreal mx = (a.x() + b.x()) / 2;
    path.cubicTo(QPointF(mx, a.y()), QPointF(mx, b.y()), b);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QFont f = p.font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRectF(mx - 150, (a.y() + b.y()) / 2 - 44, 300, 36), Qt::AlignCenter, label);
}

} // namespace

QPixmap connectionDiagram()
{
    // The pixmap is not cleared, because the background fill below covers all of it.
    QPixmap pm(1300, 1000);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 1000);
    bg.setColorAt(0, QColor(250, 250, 245));
    bg.setColorAt(1, QColor(225, 232, 240));
    p.fillRect(pm.rect(), bg);

    const QRectF wall(60, 120, 300, 200);
    const QRectF splitter(60, 520, 300, 200);
    const QRectF device(520, 360, 300, 240);
    const QRectF phone(960, 120, 280, 200);
    const QRectF pc(960, 620, 280, 220);

    // Both ends have x = 210, so this cable is a straight vertical line. Its empty label draws
    // nothing.
    cable(p, QPointF(wall.center().x(), wall.bottom()), QPointF(splitter.center().x(), splitter.top()),
          QColor(120, 120, 120), QString());
    cable(p, QPointF(splitter.right(), splitter.center().y()), QPointF(device.left(), device.center().y()),
          QColor(200, 60, 60), QStringLiteral("HAT (LINE)"));
    // The telephone cable leaves 60 px below the device's top and the computer cable 60 px above
    // its bottom, so the two never meet.
    cable(p, QPointF(device.right(), device.top() + 60), QPointF(phone.left(), phone.center().y()),
          QColor(60, 120, 200), QStringLiteral("TELEFON"));
    cable(p, QPointF(device.right(), device.bottom() - 60), QPointF(pc.left(), pc.center().y()),
          QColor(60, 150, 80), QStringLiteral("USB / SERİ"));

    // Boxes come after the cables so they hide the cable ends.
    box(p, wall, QColor(110, 110, 120), QStringLiteral("Telefon Hattı"), QStringLiteral("duvar prizi"));
    box(p, splitter, QColor(150, 110, 60), QStringLiteral("ADSL Splitter"),
        QStringLiteral("PHONE çıkışı cihaza, MODEM çıkışı modeme"));
    box(p, device, QColor(190, 70, 50), QStringLiteral("Caller ID Cihazı"), QStringLiteral("LINE 1..4 / PHONE 1..4"));
    box(p, phone, QColor(60, 100, 170), QStringLiteral("Telefon Makinesi"), QStringLiteral("cihazın PHONE girişine"));
    box(p, pc, QColor(50, 130, 80), QStringLiteral("Bilgisayar"), QStringLiteral("Kelvora veya Cihaz Test"));

    QFont f = p.font();
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 40, 60));
    p.drawText(QRectF(0, 20, 1300, 70), Qt::AlignCenter, QStringLiteral("Caller ID Cihazı Bağlantı Şekli"));
    f.setPixelSize(22);
    f.setBold(false);
    p.setFont(f);
    // The note spans x 60 to 1240, below the computer box, which ends at y 840.
    p.drawText(QRectF(60, 880, 1180, 90), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Her telefon hattı cihazın bir LINE girişine, o hattın telefon makinesi aynı numaralı "
                              "PHONE çıkışına bağlanır. ADSL kullanılan hatlarda cihaz splitter'ın PHONE çıkışına "
                              "takılmalıdır."));
    return pm;
}

} // namespace cidtester
