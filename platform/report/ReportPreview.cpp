/*
 * Shows laid-out report pages one at a time in a scroll area, with paging, zoom, text search, open
 * and save, printing, CSV and JPEG export, and an optional relayout on a new page setup. PageView
 * paints only the damaged part of one PreparedPage into an image at the zoomed scale, with a
 * highlight on the item the last search matched. ReportPreview holds the shared Pages, the index
 * of the shown page with a cached copy of it, and a lazily built whole report. render() refreshes
 * the labels and button states and then hands the current page to the PageView. While a followed
 * ReportRun prepares pages, its progress redraws as pages arrive; when it finishes, an incomplete
 * run closes the window and a complete one enables the buttons that need every page.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/PageSetupDialog.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace platform::report {

namespace {

// setZoom clamps every zoom to this range; a zoom-out step from 0.3 stops at 0.25 rather than
// going to 0.24.
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4;

// A file name from a title: characters that file systems refuse become "_".
QString fileBase(const QString& title)
{
    // A blank title falls back to "Rapor"; e.g. "A/B: 2" becomes "A_B_ 2".
    QString s = title.trimmed().isEmpty() ? QStringLiteral("Rapor") : title.trimmed();
    for (QChar& c : s)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|')
            c = u'_';
    return s;
}

// Saving and opening share this filter, so files written by savePages show up in openPages.
const QString PagesFilter = QStringLiteral("Kaydedilmiş rapor (*.rpr);;Tüm dosyalar (*)");

// Text as find compares it: Turkish case folded.
QString folded(const QString& s)
{
    // Built once. Turkish lowering maps "I" to dotless "ı", and findNext folds both the query and
    // the page text this same way, so both sides match consistently.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toLower(s);
}

} // namespace

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    // Every pixel of the repainted rect comes from an image that is filled white first, so Qt need
    // not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// mark is the index of an item to highlight, or -1; a null page shrinks the widget to nothing.
void PageView::setPage(const PreparedPage* page, double dpi, int mark)
{
    page_ = page;
    mark_ = mark;
    if (!page) {
        setFixedSize(0, 0);
        update();
        return;
    }
    // Page size in mm is kept at least 1, so the scale division and the widget size never hit
    // zero.
    const double w = qMax(1.0, page->size.width()), h = qMax(1.0, page->size.height());
    // A widget is at most QWIDGETSIZE_MAX pixels: a longer page is shown smaller.
    k_ = qMin(dpi / 25.4, (QWIDGETSIZE_MAX - 1) / qMax(w, h));
    // Rounding up covers the last partial pixel; each side is at least 1.
    setFixedSize(qMax(1, int(std::ceil(w * k_))), qMax(1, int(std::ceil(h * k_))));
    update();
}

QImage PageView::draw(const QRect& area) const
{
    // The image is sized in device pixels; at ratio 2, a 100×100 area becomes a 200×200 image.
    const double ratio = devicePixelRatioF();
    QImage img(area.size() * ratio, QImage::Format_RGB32);
    const double dpi = k_ * 25.4 * ratio;
    // The image's resolution matches the drawing scale, e.g. 3.78 px/mm at ratio 1 is 96 dpi or
    // 3780 dots per metre; a painter on the image takes point-sized fonts from this.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    if (page_) {
        const double k = k_ * ratio;
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Drawing is done in whole-page coordinates, shifted so that the area's top-left corner
        // lands at the image origin.
        p.translate(-QPointF(area.topLeft()) * ratio);
        // This is the part of the page, in mm, that the image covers. It uses k_ because area is
        // in logical pixels.
        const QRectF partMm(area.x() / k_, area.y() / k_, area.width() / k_, area.height() / k_);
        paintPage(p, *page_, k, partMm);
        // The index is checked against this page's items, since the mark is only meaningful within
        // the page it was found on.
        if (mark_ >= 0 && mark_ < page_->items.size()) {
            const QRectF r = page_->items[mark_].rect;
            p.fillRect(QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k), QColor(255, 200, 0, 110));
        }
    }
    // With the ratio set, drawImage maps the image back to the logical size of the area.
    img.setDevicePixelRatio(ratio);
    return img;
}

QPixmap PageView::pixmap() const
{
    // Renders the whole widget; the pixmap is null when no page is set.
    return page_ ? QPixmap::fromImage(draw(rect())) : QPixmap();
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect area = event->rect();
    // Only the rect Qt asks to repaint is drawn.
    p.drawImage(area.topLeft(), draw(area));
}

ReportPreview::ReportPreview(const PreparedReport& report, const QString& printerName, int copies,
                             QWidget* parent)
    : ReportPreview(Pages::from(report), printerName, copies, parent)
{
}

ReportPreview::ReportPreview(std::shared_ptr<const Pages> pages, const QString& printerName, int copies,
                             QWidget* parent)
    : platform::Form(parent)
    , pages_(std::move(pages))
    , printer_(printerName)
    , copies_(copies)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(pages_->title.isEmpty() ? QStringLiteral("Önizleme") : pages_->title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    // The button lambda captures into by reference, so each button goes into whichever layout into
    // points at when it is made: the toolbar here, and the bottom line once into is reassigned.
    QHBoxLayout* into = bar;
    auto button = [&](QToolButton*& b, const QString& text, const char* name, const QString& tip,
                      auto handler) {
        b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        into->addWidget(b);
        connectGuarded(b, &QToolButton::clicked, this, handler);
    };
    button(btnFirst, QStringLiteral("|<"), "btnFirst", QStringLiteral("İlk sayfa"), [this] { setPage(0); });
    // setPage clamps the index, so at the first page page_ - 1 stays 0.
    button(btnPrior, QStringLiteral("<"), "btnPrior", QStringLiteral("Önceki sayfa"), [this] { setPage(page_ - 1); });
    pageLabel = new QLabel(this);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    // Room for the count of a long report, so that the buttons after it stay where they are
    // while pages arrive.
    pageLabel->setMinimumWidth(pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("Sayfa 88888 / 88888")));
    bar->addWidget(pageLabel);
    button(btnNext, QStringLiteral(">"), "btnNext", QStringLiteral("Sonraki sayfa"), [this] { setPage(page_ + 1); });
    button(btnLast, QStringLiteral(">|"), "btnLast", QStringLiteral("Son sayfa"),
           [this] { setPage(pages_->count() - 1); });
    bar->addSpacing(6);
    button(btnZoomOut, QStringLiteral("-"), "btnZoomOut", QStringLiteral("Uzaklaştır"), [this] { setZoom(zoom_ / 1.25); });
    button(btnZoomIn, QStringLiteral("+"), "btnZoomIn", QStringLiteral("Yakınlaştır"), [this] { setZoom(zoom_ * 1.25); });
    // Fits the current page in the viewport. For example, at 96 dpi an A4 page (210×297 mm) in an
    // 800×600 viewport gives min(1.008, 0.534), i.e. a zoom of 0.534.
    button(btnWhole, QStringLiteral("Sayfa"), "btnWhole", QStringLiteral("Bütün sayfa"), [this] {
        if (pages_->isEmpty())
            return;
        const QSizeF mm = pages_->pageSize(page_);
        const double dpmm = logicalDpiX() / 25.4;
        const QSize room = scroll_->viewport()->size();
        setZoom(qMin(room.width() / (mm.width() * dpmm), room.height() / (qMax(1.0, mm.height()) * dpmm)));
    });
    bar->addSpacing(6);
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(QStringLiteral("Aranacak metin"));
    edFind->setClearButtonEnabled(true);
    edFind->setMinimumWidth(110);
    edFind->setMaximumWidth(180);
    bar->addWidget(edFind);
    button(btnFind, QStringLiteral("Bul"), "btnFind", QStringLiteral("Metni sayfalarda bul (Enter: sonrakini bul)"),
           [this] { findNext(); });
    // Enter only searches when Find is enabled, that is, when pages exist and preparation is over.
    connectGuarded(edFind, &QLineEdit::returnPressed, this, [this] {
        if (btnFind->isEnabled())
            findNext();
    });
    // A new query drops the old highlight and makes the next search start at the first item of the
    // current page.
    connect(edFind, &QLineEdit::textChanged, this, [this] {
        found_ = -1;
        render();
    });
    bar->addSpacing(6);
    button(btnOpen, QStringLiteral("Aç"), "btnOpen", QStringLiteral("Kaydedilmiş raporu aç"), [this] { openPages(); });
    button(btnSave, QStringLiteral("Kaydet"), "btnSave", QStringLiteral("Raporu dosyaya kaydet"), [this] { savePages(); });
    button(btnPrint, QStringLiteral("Yazdır"), "btnPrint", QStringLiteral("Yazıcıya gönder"), [this] { printPages(); });
    button(btnPageSetup, QStringLiteral("Sayfa Yapısı"), "btnPageSetup", QStringLiteral("Kağıt ve kenar boşlukları"),
           [this] { pageSetup(); });
    // Stays hidden until setPageSetup supplies a relayout function.
    btnPageSetup->hide();
    button(btnCsv, QStringLiteral("CSV"), "btnCsv", QStringLiteral("CSV dosyasına aktar (;)"), [this] { exportCsv(); });
    button(btnJpeg, QStringLiteral("JPEG"), "btnJpeg", QStringLiteral("JPEG resmi olarak kaydet"), [this] { exportJpeg(); });
    bar->addStretch();
    button(btnHelp, QStringLiteral("Yardım"), "btnHelp", QStringLiteral("Önizlemenin tuşları"), [this] { showHelp(); });
    button(btnClose, QStringLiteral("Kapat"), "btnClose", QStringLiteral("Önizlemeyi kapat"), [this] { close(); });

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // setWidget hands ownership of the parentless view to the scroll area.
    pageView = new PageView;
    scroll_->setWidget(pageView);
    layout->addWidget(scroll_);

    // How far the layout has come, on a line of its own under the pages: the bar above neither
    // widens nor changes while they arrive.
    into = new QHBoxLayout;
    layout->addLayout(into);
    progressLabel = new QLabel(this);
    progressLabel->setObjectName(QStringLiteral("progressLabel"));
    progressLabel->setMinimumWidth(
        progressLabel->fontMetrics().horizontalAdvance(QStringLiteral("Hazırlanıyor: 88888 sayfa")));
    progressLabel->hide();
    into->addWidget(progressLabel);
    // Cancel closes the window; onClose then cancels the run.
    button(btnCancel, QStringLiteral("İptal"), "btnCancel", QStringLiteral("Raporun hazırlanmasını durdur"),
           [this] { close(); });
    btnCancel->hide();
    into->addStretch();

    resize(1000, 760);
    // The default size shrinks to fit the available screen area.
    if (const QScreen* s = screen())
        resize(qMin(1000, s->availableGeometry().width()), qMin(760, s->availableGeometry().height()));
    render();
}

ReportPreview::~ReportPreview() = default;

const PreparedReport& ReportPreview::report() const
{
    // Built on first use by converting every page, then kept; progress, finishing and showPages
    // drop it so it never outlives the pages it came from.
    if (!whole_)
        whole_ = std::make_unique<PreparedReport>(pages_->toPrepared());
    return *whole_;
}

bool ReportPreview::isPreparing() const
{
    // True only while a followed run has not yet ended.
    return run_ && !run_->isOver();
}

void ReportPreview::follow(ReportRun* run)
{
    // Parenting ties the run's lifetime to the preview window.
    run->setParent(this);
    run_ = run;
    connect(run, &ReportRun::progress, this, [this] {
        // Pages have grown, so the cached whole report is stale; the redraw updates the counts.
        whole_.reset();
        render();
    });
    connect(run, &ReportRun::finished, this, [this](bool complete) {
        if (!complete) {
            // Cancelled, or its data could not be read: what is here is not the report.
            if (!closing_)
                close();
            return;
        }
        // The page count is filled in now.
        if (!pages_->title.isEmpty())
            setWindowTitle(pages_->title);
        whole_.reset();
        // Forces showCurrent to fetch the current page again instead of reusing the copy taken
        // during preparation.
        shownIndex_ = -1;
        if (run_)
            run_->deleteLater();
        render();
    });
    render();
    run->start();
}

void ReportPreview::onClose(platform::CloseAction& action)
{
    Q_UNUSED(action);
    // closing_ is true only around the cancel, the only time the finished handler must not call
    // close.
    closing_ = true;
    if (isPreparing())
        run_->cancel();
    closing_ = false;
}

void ReportPreview::setPage(int page)
{
    const int n = pages_->count();
    // Clamps the page index; e.g. with 5 pages, 7 becomes 4, and with no pages every index becomes
    // 0.
    const int to = qBound(0, page, qMax(0, n - 1));
    // Item indices belong to a single page, so changing page drops the search mark.
    if (to != page_)
        found_ = -1;
    page_ = to;
    render();
}

void ReportPreview::setPageSetup(const PageSetup& page, Relayout relayout)
{
    setup_ = page;
    relayout_ = std::move(relayout);
    // The button is visible only when a relayout function is given.
    btnPageSetup->setVisible(bool(relayout_));
}

void ReportPreview::showPages(std::shared_ptr<const Pages> pages)
{
    // Everything keyed to the old pages is reset: the cached report, the shown copy, the page
    // index and the mark.
    pages_ = std::move(pages);
    whole_.reset();
    shownIndex_ = -1;
    page_ = 0;
    found_ = -1;
    if (!pages_->title.isEmpty())
        setWindowTitle(pages_->title);
    render();
}

void ReportPreview::setZoom(double zoom)
{
    zoom_ = qBound(MinZoom, zoom, MaxZoom);
    render();
}

void ReportPreview::render()
{
    const int n = pages_->count();
    const bool preparing = isPreparing();
    // Page numbers are shown 1-based.
    pageLabel->setText(n ? QStringLiteral("Sayfa %1 / %2").arg(page_ + 1).arg(n) : QStringLiteral("Sayfa yok"));
    // The text is updated even while hidden, so it is current when it appears.
    progressLabel->setText(QStringLiteral("Hazırlanıyor: %1 sayfa").arg(n));
    progressLabel->setVisible(preparing);
    btnCancel->setVisible(preparing);
    btnFirst->setEnabled(page_ > 0);
    btnPrior->setEnabled(page_ > 0);
    btnNext->setEnabled(page_ + 1 < n);
    btnLast->setEnabled(page_ + 1 < n);
    // What needs every page waits for the last one.
    for (QToolButton* b : {btnPrint, btnCsv, btnJpeg, btnSave, btnFind})
        b->setEnabled(n > 0 && !preparing);
    btnPageSetup->setEnabled(!preparing);
    btnOpen->setEnabled(!preparing);
    showCurrent();
}

void ReportPreview::showCurrent()
{
    const int n = pages_->count();
    if (n == 0) {
        shownIndex_ = -1;
        pageView->setPage(nullptr, logicalDpiX() * zoom_, -1);
        return;
    }
    // A page is fetched only when the index changes. PageView keeps a pointer to shown_, so the
    // copy must stay in this member.
    if (shownIndex_ != page_) {
        shown_ = pages_->page(page_);
        shownIndex_ = page_;
    }
    // The effective dpi is the logical dpi times the zoom; e.g. 96 × 1.25 gives 120 dpi.
    pageView->setPage(&shown_, logicalDpiX() * zoom_, found_);
}

void ReportPreview::printPages()
{
    if (pages_->isEmpty() || isPreparing())
        return;
    // With no printer name, the user gets a message instead of a print attempt.
    if (printer_.isEmpty()) {
        Dialogs::instance().inform(QStringLiteral("Yazıcı bulunamadı!"));
        return;
    }
    QString error;
    if (!ReportPrinter::instance().print(*pages_, printer_, pages_->title, copies_, error))
        Dialogs::instance().inform(error);
}

// Where to save (the title proposed as the file name); "" when the user cancelled.
QString ReportPreview::savePath(const QString& caption, const QString& filter, const QString& suffix)
{
    // Proposes the title as a file name in the current directory; e.g. "Satış/Ocak" with ".rpr"
    // becomes "Satış_Ocak.rpr".
    FilePicker picker{caption, filter, QDir::currentPath(), QDir::current().filePath(fileBase(pages_->title) + suffix)};
    picker.save = true;
    return Dialogs::instance().pickFile(picker) ? picker.fileName : QString();
}

void ReportPreview::saveFile(const QString& caption, const QString& filter, const QString& suffix,
                             const QByteArray& content)
{
    const QString path = savePath(caption, filter, suffix);
    if (path.isEmpty())
        return;
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) < 0 || !f.commit())
        Dialogs::instance().inform(QStringLiteral("%1 yazılamadı: %2").arg(path, f.errorString()));
}

void ReportPreview::exportCsv()
{
    saveFile(QStringLiteral("CSV Olarak Kaydet"), QStringLiteral("CSV (*.csv)"), QStringLiteral(".csv"), toCsv(*pages_));
}

void ReportPreview::exportJpeg()
{
    const QString path = savePath(QStringLiteral("JPEG Olarak Kaydet"), QStringLiteral("JPEG (*.jpg)"), QStringLiteral(".jpg"));
    QString error;
    if (!path.isEmpty() && !writeJpeg(*pages_, path, error))
        Dialogs::instance().inform(error);
}

void ReportPreview::savePages()
{
    const QString path = savePath(QStringLiteral("Raporu Kaydet"), PagesFilter, QStringLiteral(".rpr"));
    QString error;
    if (!path.isEmpty() && !writePreparedFile(*pages_, path, error))
        Dialogs::instance().inform(error);
}

void ReportPreview::openPages()
{
    FilePicker picker{QStringLiteral("Rapor Aç"), PagesFilter, QDir::currentPath(), QString()};
    if (!Dialogs::instance().pickFile(picker))
        return;
    const PagesRead read = readPagesFile(picker.fileName);
    if (!read.ok) {
        Dialogs::instance().inform(QStringLiteral("%1: %2").arg(picker.fileName, read.error));
        return;
    }
    // Pages from a file have no design and data behind them to lay out again.
    setPageSetup(setup_, nullptr);
    showPages(read.pages);
}

bool ReportPreview::findNext()
{
    // The query is trimmed and folded the same way as the page text it is compared with.
    const QString wanted = folded(edFind->text().trimmed());
    const int n = pages_->count();
    if (wanted.isEmpty() || n == 0)
        return false;
    // From just after the place found last, through every page and round to it again.
    int page = page_, from = found_ + 1;
    // The loop makes n + 1 passes, so the starting page is visited again from item 0, covering the
    // items before the last match. E.g. with n = 3 and page_ = 1, the pages searched are 1, 2, 0,
    // 1.
    for (int step = 0; step <= n; ++step) {
        // Reuses the cached copy when the page is the one already shown.
        const PreparedPage current = page == shownIndex_ ? shown_ : pages_->page(page);
        const QVector<PreparedItem>& items = current.items;
        for (int i = from; i < items.size(); ++i) {
            const PreparedItem& it = items[i];
            if ((it.kind == PreparedItem::Kind::Text || it.kind == PreparedItem::Kind::Barcode)
                && folded(it.text).contains(wanted)) {
                page_ = page;
                found_ = i;
                render();
                // render has already set the new page, so dotsPerMm gives the current scale for
                // scrolling to the match's centre.
                const double k = pageView->dotsPerMm();
                scroll_->ensureVisible(int(it.rect.center().x() * k), int(it.rect.center().y() * k));
                return true;
            }
        }
        page = (page + 1) % n;
        from = 0;
    }
    // When nothing is found anywhere, the highlight is removed.
    found_ = -1;
    render();
    Dialogs::instance().inform(QStringLiteral("\"%1\" bulunamadı.").arg(edFind->text().trimmed()));
    return false;
}

void ReportPreview::pageSetup()
{
    // Page setup only works with a relayout function and when nothing is being prepared.
    if (!relayout_ || isPreparing())
        return;
    PageSetupDialog dialog(setup_, this);
    if (dialog.showModal() != ModalResult::Ok)
        return;
    setup_ = dialog.page();
    // A null run means there is nothing to lay out, and the current pages stay.
    ReportRun* run = relayout_(setup_);
    if (!run)
        return;
    // The title is kept because the new pages may come without one.
    const QString title = pages_->title;
    // When the run ends within ShowAfterMs, its pages are shown at once and the run is deleted. An
    // incomplete run keeps the old pages. Otherwise the partial pages are shown and followed as
    // they arrive.
    if (run->runFor(ReportRun::ShowAfterMs)) {
        const bool complete = run->isComplete();
        std::shared_ptr<const Pages> pages = run->pages();
        delete run;
        if (complete) {
            if (pages->title.isEmpty())
                std::const_pointer_cast<Pages>(pages)->title = title;
            showPages(pages);
        }
        return;
    }
    showPages(run->pages());
    follow(run);
}

void ReportPreview::showHelp()
{
    QStringList lines{
        QStringLiteral("|<  <  >  >|   İlk, önceki, sonraki, son sayfa"),
        QStringLiteral("-  +  Sayfa   Uzaklaştır, yakınlaştır, bütün sayfa"),
        QStringLiteral("Bul   Yazılan metni sayfalarda arar; Enter sonrakini bulur"),
        QStringLiteral("Aç, Kaydet   Kaydedilmiş raporu açar, raporu dosyaya kaydeder (.rpr)"),
        QStringLiteral("Yazdır   Raporun yazıcısına gönderir"),
    };
    // The page setup line appears in the help only when the button is offered.
    if (btnPageSetup->isVisible())
        lines << QStringLiteral("Sayfa Yapısı   Kağıdı ve kenar boşluklarını değiştirip raporu yeniden dizer");
    lines << QStringLiteral("CSV, JPEG   Sayfaları CSV (;) ya da JPEG dosyasına aktarır")
          << QStringLiteral("İptal   Uzun bir raporun hazırlanmasını durdurur")
          << QStringLiteral("Kapat   Önizlemeyi kapatır");
    Dialogs::instance().inform(lines.join(u'\n'));
}

} // namespace platform::report
