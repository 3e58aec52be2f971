#include "platform/report/ReportPreview.h"

#include "platform/report/Render.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::report {

namespace {

constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4;

// A file name from a title: characters that file systems refuse become "_".
QString fileBase(const QString& title)
{
    QString s = title.trimmed().isEmpty() ? QStringLiteral("Rapor") : title.trimmed();
    for (QChar& c : s)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|')
            c = u'_';
    return s;
}

} // namespace

ReportPreview::ReportPreview(const PreparedReport& report, const QString& printerName, int copies,
                             QWidget* parent)
    : platform::Form(parent)
    , report_(report)
    , printer_(printerName)
    , copies_(copies)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Önizleme") : report.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto button = [&](QToolButton*& b, const QString& text, const char* name, const QString& tip,
                      auto handler) {
        b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        connectGuarded(b, &QToolButton::clicked, this, handler);
    };
    button(btnFirst, QStringLiteral("|<"), "btnFirst", QStringLiteral("İlk sayfa"), [this] { setPage(0); });
    button(btnPrior, QStringLiteral("<"), "btnPrior", QStringLiteral("Önceki sayfa"), [this] { setPage(page_ - 1); });
    pageLabel = new QLabel(this);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(pageLabel);
    button(btnNext, QStringLiteral(">"), "btnNext", QStringLiteral("Sonraki sayfa"), [this] { setPage(page_ + 1); });
    button(btnLast, QStringLiteral(">|"), "btnLast", QStringLiteral("Son sayfa"),
           [this] { setPage(int(report_.pages.size()) - 1); });
    bar->addSpacing(12);
    button(btnZoomOut, QStringLiteral("-"), "btnZoomOut", QStringLiteral("Uzaklaştır"), [this] { setZoom(zoom_ / 1.25); });
    button(btnZoomIn, QStringLiteral("+"), "btnZoomIn", QStringLiteral("Yakınlaştır"), [this] { setZoom(zoom_ * 1.25); });
    button(btnWhole, QStringLiteral("Sayfa"), "btnWhole", QStringLiteral("Bütün sayfa"), [this] {
        if (report_.pages.isEmpty())
            return;
        const QSizeF mm = report_.pages[page_].size;
        const double dpmm = logicalDpiX() / 25.4;
        const QSize room = scroll_->viewport()->size();
        setZoom(qMin(room.width() / (mm.width() * dpmm), room.height() / (qMax(1.0, mm.height()) * dpmm)));
    });
    bar->addSpacing(12);
    button(btnPrint, QStringLiteral("Yazdır"), "btnPrint", QStringLiteral("Yazıcıya gönder"), [this] { printPages(); });
    button(btnCsv, QStringLiteral("CSV"), "btnCsv", QStringLiteral("CSV dosyasına aktar (;)"), [this] { exportCsv(); });
    button(btnJpeg, QStringLiteral("JPEG"), "btnJpeg", QStringLiteral("JPEG resmi olarak kaydet"), [this] { exportJpeg(); });
    bar->addStretch();
    button(btnClose, QStringLiteral("Kapat"), "btnClose", QStringLiteral("Önizlemeyi kapat"), [this] { close(); });

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageView = new QLabel;
    pageView->setObjectName(QStringLiteral("pageView"));
    scroll_->setWidget(pageView);
    layout->addWidget(scroll_);

    resize(900, 760);
    if (const QScreen* s = screen())
        resize(qMin(900, s->availableGeometry().width()), qMin(760, s->availableGeometry().height()));
    render();
}

void ReportPreview::setPage(int page)
{
    const int n = report_.pages.size();
    page_ = qBound(0, page, qMax(0, n - 1));
    render();
}

void ReportPreview::setZoom(double zoom)
{
    zoom_ = qBound(MinZoom, zoom, MaxZoom);
    render();
}

void ReportPreview::render()
{
    const int n = report_.pages.size();
    pageLabel->setText(n ? QStringLiteral("Sayfa %1 / %2").arg(page_ + 1).arg(n) : QStringLiteral("Sayfa yok"));
    btnFirst->setEnabled(page_ > 0);
    btnPrior->setEnabled(page_ > 0);
    btnNext->setEnabled(page_ + 1 < n);
    btnLast->setEnabled(page_ + 1 < n);
    btnPrint->setEnabled(n > 0);
    btnCsv->setEnabled(n > 0);
    btnJpeg->setEnabled(n > 0);
    if (n == 0) {
        pageView->setPixmap(QPixmap());
        pageView->adjustSize();
        return;
    }
    const double dpi = logicalDpiX() * zoom_ * devicePixelRatioF();
    QImage img = renderPage(report_.pages[page_], dpi);
    img.setDevicePixelRatio(devicePixelRatioF());
    pageView->setPixmap(QPixmap::fromImage(img));
    pageView->adjustSize();
}

void ReportPreview::printPages()
{
    if (report_.pages.isEmpty())
        return;
    if (printer_.isEmpty()) {
        Dialogs::instance().inform(QStringLiteral("Yazıcı bulunamadı!"));
        return;
    }
    QString error;
    if (!ReportPrinter::instance().print(report_, printer_, report_.title, copies_, error))
        Dialogs::instance().inform(error);
}

void ReportPreview::exportCsv()
{
    FilePicker picker{QStringLiteral("CSV Olarak Kaydet"), QStringLiteral("CSV (*.csv)"), QDir::currentPath(),
                      QDir::current().filePath(fileBase(report_.title) + QStringLiteral(".csv"))};
    picker.save = true;
    if (!Dialogs::instance().pickFile(picker))
        return;
    QSaveFile f(picker.fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(toCsv(report_)) < 0 || !f.commit())
        Dialogs::instance().inform(QStringLiteral("%1 yazılamadı: %2").arg(picker.fileName, f.errorString()));
}

void ReportPreview::exportJpeg()
{
    FilePicker picker{QStringLiteral("JPEG Olarak Kaydet"), QStringLiteral("JPEG (*.jpg)"), QDir::currentPath(),
                      QDir::current().filePath(fileBase(report_.title) + QStringLiteral(".jpg"))};
    picker.save = true;
    if (!Dialogs::instance().pickFile(picker))
        return;
    QString error;
    if (!writeJpeg(report_, picker.fileName, error))
        Dialogs::instance().inform(error);
}

} // namespace platform::report
