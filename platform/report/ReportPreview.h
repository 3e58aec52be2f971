#pragma once
// The preview window: the prepared pages at a zoom, page by page, with print (on the report's
// printer, no dialog) and the CSV and JPEG exports. It keeps its own copy of the pages, so
// that the report may be prepared again while it is open.
#include "platform/report/Prepared.h"
#include "platform/ui/Form.h"

class QLabel;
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

    // The toolbar's commands.
    void printPages();
    void exportCsv();
    void exportJpeg();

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
    QLabel* pageLabel = nullptr;
    QLabel* pageView = nullptr;

private:
    void render();

    PreparedReport report_;
    QString printer_;
    int copies_ = 1;
    int page_ = 0;
    double zoom_ = 1;
    QScrollArea* scroll_ = nullptr;
};

} // namespace platform::report
