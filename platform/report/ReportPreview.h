#pragma once
// The preview window: the prepared pages at a zoom, page by page, with print (on the report's
// printer, no dialog), find, saving the pages and opening saved ones, the CSV and JPEG
// exports, help and, where the owner offers it, page setup. It keeps its own copy of the
// pages, so that the report may be prepared again while it is open.
#include "platform/report/Design.h"
#include "platform/report/Prepared.h"
#include "platform/ui/Form.h"

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace platform::report {

class ReportPreview : public platform::Form {
    Q_OBJECT
public:
    ReportPreview(const PreparedReport& report, const QString& printerName, int copies,
                  QWidget* parent = nullptr);

    const PreparedReport& report() const { return report_; }
    int page() const { return page_; }   // 0-based
    double zoom() const { return zoom_; } // 1 = actual size
    void setPage(int page);
    void setZoom(double zoom);

    // Offers "Sayfa Yapısı": the pages are laid out again on the page the user sets up.
    using Relayout = std::function<PreparedReport(const PageSetup&)>;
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
    QLabel* pageView = nullptr;

private:
    void render();
    void showPages(const PreparedReport& report);

    PreparedReport report_;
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
