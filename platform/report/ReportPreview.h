#pragma once
// The preview window: the prepared pages at a zoom, page by page, with print (on the report's
// printer, no dialog), find, saving the pages and opening saved ones, the CSV and JPEG
// exports, help and, where the owner offers it, page setup. The pages it shows stay as they
// are when the report is prepared again while it is open (that makes new ones).
#include "platform/report/Design.h"
#include "platform/report/Pages.h"
#include "platform/report/Prepared.h"
#include "platform/report/Report.h"
#include "platform/ui/Form.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace platform::report {

// One page at a zoom: it draws only the part on screen, so that a roll page metres long
// shows at once and takes no more memory than the window.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent = nullptr);
    // page: null for none; dpi: pixels per inch of the page as shown; mark: an item to mark.
    void setPage(const PreparedPage* page, double dpi, int mark);
    // Pixels per millimetre as shown.
    double dotsPerMm() const { return k_; }
    // The whole page as it is shown (a copy of the screen).
    QPixmap pixmap() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage draw(const QRect& area) const;

    const PreparedPage* page_ = nullptr;
    double k_ = 1;
    int mark_ = -1;
};

class ReportPreview : public platform::Form {
    Q_OBJECT
public:
    ReportPreview(const PreparedReport& report, const QString& printerName, int copies,
                  QWidget* parent = nullptr);
    ReportPreview(std::shared_ptr<const Pages> pages, const QString& printerName, int copies,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    const Pages& pages() const { return *pages_; }
    // Every page decoded: for small reports.
    const PreparedReport& report() const;
    int page() const { return page_; }   // 0-based
    double zoom() const { return zoom_; } // 1 = actual size
    void setPage(int page);
    void setZoom(double zoom);

    // Shows the pages of a run as they are laid out, with how far it has come and "İptal";
    // the preview takes the run over. A run that fails or is cancelled closes the preview.
    void follow(ReportRun* run);
    bool isPreparing() const;

    // Offers "Sayfa Yapısı": the pages are laid out again on the page the user sets up.
    using Relayout = std::function<ReportRun*(const PageSetup&)>;
    void setPageSetup(const PageSetup& page, Relayout relayout);

    // The toolbar's commands.
    void printPages();
    void exportCsv();
    void exportJpeg();
    void savePages();
    void openPages();
    // Finds the text of edFind after the last place found, on this page and the next ones
    // (then from the start); false when it is nowhere.
    bool findNext();
    void pageSetup();
    void showHelp();

    // The item found last on the current page (-1: none); it is drawn marked.
    int foundItem() const { return found_; }

    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QToolButton* btnWhole = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnCsv = nullptr;
    QToolButton* btnJpeg = nullptr;
    QToolButton* btnClose = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnSave = nullptr;
    QLineEdit* edFind = nullptr;
    QToolButton* btnFind = nullptr;
    QToolButton* btnPageSetup = nullptr; // hidden unless the owner offers page setup
    QToolButton* btnHelp = nullptr;
    QLabel* pageLabel = nullptr;
    QLabel* progressLabel = nullptr;     // while the pages are being laid out
    QToolButton* btnCancel = nullptr;    // likewise
    PageView* pageView = nullptr;

protected:
    void onClose(platform::CloseAction& action) override;

private:
    void render();
    void showCurrent();
    QString savePath(const QString& caption, const QString& filter, const QString& suffix);
    void saveFile(const QString& caption, const QString& filter, const QString& suffix, const QByteArray& content);
    void showPages(std::shared_ptr<const Pages> pages);

    std::shared_ptr<const Pages> pages_;
    mutable std::unique_ptr<PreparedReport> whole_;
    PreparedPage shown_;
    int shownIndex_ = -1;
    QPointer<ReportRun> run_;
    bool closing_ = false;
    PageSetup setup_;
    Relayout relayout_;
    int found_ = -1;
    QString printer_;
    int copies_ = 1;
    int page_ = 0;
    double zoom_ = 1;
    QScrollArea* scroll_ = nullptr;
};

} // namespace platform::report
