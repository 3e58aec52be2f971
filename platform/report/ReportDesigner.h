#pragma once
// The designer: a page of bands and objects to open, add, move, resize and edit, with fields
// to bind, page and printer settings, a preview on the report's data and saving. It edits a
// copy; the report takes the design only from the saved file.
#include "platform/report/Design.h"
#include "platform/report/Layout.h"
#include "platform/ui/Form.h"

#include <memory>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QCheckBox;
class QKeyEvent;
class QSpinBox;

namespace platform::report {


class ReportDesigner : public platform::Form {
    Q_OBJECT
public:
    // fileName: where "Kaydet" writes ("" asks for a name); sample: the data the preview and
    // the field list use.
    ReportDesigner(const Design& design, const QString& fileName, const ReportInput& sample,
                   QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const Design& design() const { return design_; }
    QString fileName() const { return fileName_; }
    bool saved() const { return saved_; }
    bool isModified() const { return modified_; }

    // ---- what the user does, as the toolbar, the panels and the mouse do it
    // Adds a band of a kind (one title, page header, page footer, summary at most); its index.
    int addBand(BandKind kind);
    void deleteBand(int band);
    // Adds an object to a band at a point of it (mm); its index within the band.
    int addObject(int band, ObjectKind kind, QPointF atMm);
    void deleteSelected();
    // The selection: one object, or none (object -1).
    void select(int band, int object);
    int selectedBand() const { return selBand_; }
    int selectedObject() const { return selObject_; }
    // Moves and resizes the selected object (mm, within its band; on the half-millimetre grid).
    void setGeometry(double x, double y, double w, double h);
    // Moves it by a step, to a tenth of a millimetre.
    void moveSelected(double dxMm, double dyMm);
    // Edits of the selected object and band through the properties panel.
    void setText(const QString& text);
    void setBandHeight(int band, double height);
    void setBandDataset(int band, const QString& dataset);
    // A field of the data as "[dataset.field]" in the selected text, or a new text in the band.
    void insertField(const QString& dataset, const QString& field);
    void setPage(const PageSetup& page);
    void setPrinter(const QString& printer);

    bool save();          // to fileName (asks for one when it is empty); false when not written
    void preview();       // the design with the sample data in a preview window
    void undo();
    void redo();

    // Panels and buttons (tests drive them as a user does).
    QGraphicsView* canvas = nullptr;
    QTreeWidget* fieldTree = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnPreview = nullptr;
    QToolButton* btnClose = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QToolButton* btnDelete = nullptr;
    QComboBox* bandKindBox = nullptr;
    QToolButton* btnAddBand = nullptr;
    QToolButton* btnText = nullptr;
    QToolButton* btnLine = nullptr;
    QToolButton* btnShape = nullptr;
    QToolButton* btnPicture = nullptr;
    QToolButton* btnBarcode = nullptr;
    QToolButton* btnCheckBox = nullptr;
    QLabel* status = nullptr;

    // Properties of the selection.
    QDoubleSpinBox* propX = nullptr;
    QDoubleSpinBox* propY = nullptr;
    QDoubleSpinBox* propW = nullptr;
    QDoubleSpinBox* propH = nullptr;
    QPlainTextEdit* propText = nullptr;
    QDoubleSpinBox* propFontSize = nullptr;
    QCheckBox* propBold = nullptr;
    QComboBox* propAlign = nullptr;
    QCheckBox* propStretch = nullptr;
    QCheckBox* propShrink = nullptr;
    QComboBox* propKind = nullptr;        // a bar code's symbology, a shape's kind
    QComboBox* propBandDataset = nullptr;
    QDoubleSpinBox* propBandHeight = nullptr;
    QCheckBox* propBandRepeat = nullptr;  // headers: again on every page
    QCheckBox* propBandNewPage = nullptr; // master: one row per page
    QSpinBox* propBandColumns = nullptr;  // master: labels side by side

    // The object kind a click on the canvas places next (Text, ...), or none.
    std::optional<ObjectKind> placing;

    // Canvas geometry: scene units per mm, and where a band starts on the canvas (mm).
    static constexpr double SceneScale = 4;
    double bandTop(int band) const;

protected:
    void onClose(platform::CloseAction& action) override;
    // On the canvas, arrows move the selection by half a millimetre (Shift: a tenth), Delete
    // removes it. The panel's spin boxes and lists pass the wheel on unless they have the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void changed(bool rebuild = true);
    void rebuildScene();
    void showProperties();
    void applyProperties();
    void fillFieldTree();
    void pageDialog();
    ReportObject* selectedObj();
    QVector<int> bandOrder() const;

    Design design_;
    QString fileName_;
    ReportInput sample_;
    bool saved_ = false;
    bool modified_ = false;
    int selBand_ = -1;
    int selObject_ = -1;
    bool updating_ = false;
    QVector<Design> undo_;
    QVector<Design> redo_;
    QGraphicsScene* scene_ = nullptr;
};

} // namespace platform::report
