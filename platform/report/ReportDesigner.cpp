/*
 * Edits a copy of a report design in a window: a canvas that draws each band under a caption strip
 * with its objects as they print, a property panel for the selected object and band, a page and
 * printer panel, and a field tree built from sample data. Canvas items never change the design
 * themselves; they queue calls back into the designer, because every change rebuilds the scene and
 * deletes the item that asked for it. Each change records the prior design on an undo stack capped
 * at MaxUndo, clears redo, and goes through changed(), which rebuilds the canvas and refills the
 * panel under the updating_ flag so the panel's own signals do not write back. Saving writes the
 * design through a QSaveFile, and closing asks to save when there are unsaved changes.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/os/RegularFile.h"
#include "platform/os/PathResolver.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QAbstractSpinBox>
#include <QSpinBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollArea>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace platform::report {

namespace {

// Each band is drawn below a caption strip this tall, so band tops on the canvas are offset by one
// caption per band drawn before them.
constexpr double CaptionMm = 5;   // the strip above each band that names it
// Grid step for placing, dragging, resizing and band heights; arrow keys with Shift move off the
// grid.
constexpr double Snap = 0.5;      // mm
constexpr int MaxUndo = 100;

// Rounds to the nearest half millimetre: 12.2 gives 12.0 and 12.26 gives 12.5.
double snap(double v)
{
    return std::round(v / Snap) * Snap;
}

// The order bands are drawn on the canvas, top to bottom; a kind not listed sorts last.
int rank(BandKind k)
{
    switch (k) {
    case BandKind::PageHeader: return 0;
    case BandKind::Title: return 1;
    case BandKind::MasterHeader: return 2;
    case BandKind::Master: return 3;
    case BandKind::DetailHeader: return 4;
    case BandKind::Detail: return 5;
    case BandKind::DetailFooter: return 6;
    case BandKind::MasterFooter: return 7;
    case BandKind::Summary: return 8;
    case BandKind::PageFooter: return 9;
    }
    return 10;
}

QString bandCaption(BandKind k)
{
    switch (k) {
    case BandKind::Title: return QStringLiteral("Başlık");
    case BandKind::PageHeader: return QStringLiteral("Sayfa Üstü");
    case BandKind::MasterHeader: return QStringLiteral("Ana Veri Üstü");
    case BandKind::Master: return QStringLiteral("Ana Veri");
    case BandKind::MasterFooter: return QStringLiteral("Ana Veri Altı");
    case BandKind::DetailHeader: return QStringLiteral("Detay Üstü");
    case BandKind::Detail: return QStringLiteral("Detay");
    case BandKind::DetailFooter: return QStringLiteral("Detay Altı");
    case BandKind::Summary: return QStringLiteral("Özet");
    case BandKind::PageFooter: return QStringLiteral("Sayfa Altı");
    }
    return QString();
}

// Every band kind, in canvas order; fills the band kind box for "Bant Ekle".
const BandKind allKinds[] = {BandKind::PageHeader, BandKind::Title, BandKind::MasterHeader,
    BandKind::Master, BandKind::DetailHeader, BandKind::Detail, BandKind::DetailFooter,
    BandKind::MasterFooter, BandKind::Summary, BandKind::PageFooter};

// How an object looks on the canvas: as it prints, with its raw text.
PreparedItem canvasItem(const ReportObject& o)
{
    // Starts from the object as it prints and then replaces what would need data: a text shows its
    // raw text with its [field] references unresolved.
    PreparedItem it = itemOf(o);
    switch (o.kind) {
    case ObjectKind::Text:
        it.text = o.text;
        // Broken at the object's width less padding on both sides, the same way the printed text
        // wraps.
        it.lines = breakText(o.text, o.font, o.w - 2 * o.padding, o.wrap);
        break;
    case ObjectKind::Line:
    case ObjectKind::Shape:
        break;
    case ObjectKind::Picture:
        // A picture starts as a small dotted placeholder naming its field or file, and becomes the
        // image only when the file reads within MaxPictureBytes and decodes.
        it.kind = PreparedItem::Kind::Text;
        it.font.size = 7;
        it.lineHeight = lineHeightMm(it.font);
        it.lines = {o.field.isEmpty() ? QStringLiteral("Resim: %1").arg(o.file) : QStringLiteral("Resim: [%1]").arg(o.field)};
        it.frame = QStringLiteral("LTRB");
        it.penStyle = Qt::DotLine;
        if (!o.file.isEmpty()) {
            const RegularFileRead read = readRegularFile(PathResolver::resolve(o.file), MaxPictureBytes);
            QImage img;
            if (read.ok())
                img.loadFromData(read.bytes);
            if (!img.isNull()) {
                it.kind = PreparedItem::Kind::Picture;
                it.image = img;
            }
        }
        break;
    case ObjectKind::Barcode: {
        // The bars come from a fixed sample value, a longer one for symbologies whose name starts
        // with "ean", since the real data is unknown at design time; the text under the bars is
        // the object's own data when shown.
        const BarcodeSymbol s = encodeBarcode(o.symbology, o.symbology.startsWith(QLatin1String("ean"), Qt::CaseInsensitive)
                                                                ? QStringLiteral("400638133393")
                                                                : QStringLiteral("123456"));
        it.bars = s.bars;
        it.barText = o.showText ? o.data : QString();
        break;
    }
    case ObjectKind::CheckBox:
        // Drawn checked, so the mark is visible while designing.
        it.checked = true;
        break;
    }
    return it;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Canvas items

// A change made from a canvas item rebuilds the scene, which deletes the item: it runs once
// the item's own event is over.
template <class Fn>
void later(ReportDesigner* d, Fn fn)
{
    // Queued on the designer, the call runs after the item's event handler returns, so a rebuild
    // that deletes the item cannot happen inside its own event.
    QMetaObject::invokeMethod(d, [fn] { guarded(fn); }, Qt::QueuedConnection);
}

// One design object on the canvas; it holds only indices into the design, so it is valid only
// until the next rebuildScene.
class ObjectItem : public QGraphicsRectItem {
public:
    // corner: the scene point of the band's printable top-left corner.
    ObjectItem(ReportDesigner* d, int band, int object, const QRectF& sceneRect, QPointF corner)
        : QGraphicsRectItem(sceneRect), d_(d), band_(band), object_(object), corner_(corner)
    {
        // Selection outlines are drawn in paint from the designer's selection, not from this flag.
        setFlag(ItemIsSelectable);
        setAcceptHoverEvents(true);
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        // Drawn by the same page painter that printing uses, with the origin moved to the band's
        // printable corner, so object coordinates in mm land where they print.
        const ReportObject& o = d_->design().bands[band_].objects[object_];
        PreparedPage page;
        page.items << canvasItem(o);
        p->save();
        p->translate(corner_);
        paintPage(*p, page, ReportDesigner::SceneScale);
        p->restore();
        const bool sel = d_->selectedBand() == band_ && d_->selectedObject() == object_;
        // Pen width 0 is a cosmetic one pixel line at any canvas zoom; the selected object gets a
        // solid blue outline and a filled resize handle.
        p->setPen(QPen(sel ? QColor(0, 90, 220) : QColor(170, 170, 170), 0, sel ? Qt::SolidLine : Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(rect());
        if (sel) {
            p->setBrush(QColor(0, 90, 220));
            p->drawRect(handle());
        }
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        start_ = e->scenePos();
        // A press on or within two units of the bottom-right handle resizes; anywhere else moves.
        resizing_ = handle().adjusted(-2, -2, 2, 2).contains(e->pos());
        origin_ = rect();
        ReportDesigner* d = d_;
        // The designer pointer and indices are copied into the lambda instead of capturing this,
        // because the item no longer exists when the queued call runs.
        const int band = band_, object = object_;
        later(d, [d, band, object] { d->select(band, object); });
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        // While dragging only the item itself moves or resizes on screen; the design changes once,
        // on release.
        const QPointF delta = e->scenePos() - start_;
        if (resizing_) {
            QRectF r = origin_;
            r.setBottomRight(r.bottomRight() + delta);
            setRect(r.normalized());
        } else {
            setPos(delta);
        }
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        // The drag in millimetres; under a quarter millimetre counts as a click and changes
        // nothing.
        const QPointF delta = (e->scenePos() - start_) / ReportDesigner::SceneScale;
        if (delta.manhattanLength() < 0.25)
            return;
        ReportDesigner* d = d_;
        const int band = band_, object = object_;
        const bool resizing = resizing_;
        // Selects the object again before applying the geometry, since setGeometry works on the
        // selection; setGeometry then snaps the values to the grid and rebuilds the scene.
        // Example: a move by 3.2 mm from x 10 sets x 13.0.
        later(d, [d, band, object, resizing, delta] {
            d->select(band, object);
            const ReportObject& o = d->design().bands[band].objects[object];
            if (resizing)
                d->setGeometry(o.x, o.y, o.w + delta.x(), o.h + delta.y());
            else
                d->setGeometry(o.x + delta.x(), o.y + delta.y(), o.w, o.h);
        });
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override
    {
        setCursor(handle().adjusted(-2, -2, 2, 2).contains(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }

private:
    QRectF handle() const
    {
        // A 6 by 6 scene unit square inside the object's bottom-right corner.
        return QRectF(rect().bottomRight() - QPointF(6, 6), QSizeF(6, 6));
    }

    ReportDesigner* d_;
    int band_, object_;
    QPointF corner_;
    QPointF start_;
    QRectF origin_;
    bool resizing_ = false;
};

// The printable area of one band; a press on it either places the object chosen on the toolbar or
// selects the band alone.
class BandItem : public QGraphicsRectItem {
public:
    BandItem(ReportDesigner* d, int band, const QRectF& r) : QGraphicsRectItem(r), d_(d), band_(band)
    {
        setBrush(Qt::white);
        setPen(QPen(QColor(120, 120, 120), 0));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        // The press point in millimetres from the band's top-left, less the left margin, so it is
        // in the same coordinates as object x and y.
        const QPointF mm = (e->scenePos() - rect().topLeft()) / ReportDesigner::SceneScale
            - QPointF(d_->design().page.marginLeft, 0);
        ReportDesigner* d = d_;
        const int band = band_;
        later(d, [d, band, mm] {
            if (d->placing) {
                const ObjectKind kind = *d->placing;
                d->placing.reset();
                // The point is snapped, and y is kept at 0 or below the band top; the placing
                // choice is used once and cleared.
                d->addObject(band, kind, QPointF(snap(mm.x()), snap(qMax(0.0, mm.y()))));
            } else {
                d->select(band, -1);
            }
        });
        e->accept();
    }

private:
    ReportDesigner* d_;
    int band_;
};

// ---------------------------------------------------------------------------------------------

ReportDesigner::ReportDesigner(const Design& design, const QString& fileName,
                               const ReportInput& sample, QWidget* parent)
    : platform::Form(parent)
    , design_(design)
    , fileName_(fileName)
    , sample_(sample)
{
    // build() must come first: it creates the scene and every widget that the later calls fill.
    setObjectName(QStringLiteral("ReportDesigner"));
    build();
    rebuildScene();
    showProperties();
    fillFieldTree();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::build()
{
    setWindowTitle(QStringLiteral("Rapor Dizaynı - %1")
                       .arg(fileName_.isEmpty() ? QStringLiteral("(yeni)") : fileName_));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    // Makes a toolbar button whose click runs handler through connectGuarded.
    auto button = [&](QToolButton*& b, const QString& text, const char* name, auto handler) {
        b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        connectGuarded(b, &QToolButton::clicked, this, handler);
    };
    button(btnSave, QStringLiteral("Kaydet"), "btnSave", [this] { save(); });
    button(btnPreview, QStringLiteral("Önizleme"), "btnPreview", [this] { preview(); });
    button(btnUndo, QStringLiteral("Geri Al"), "btnUndo", [this] { undo(); });
    button(btnRedo, QStringLiteral("Yinele"), "btnRedo", [this] { redo(); });
    button(btnDelete, QStringLiteral("Sil"), "btnDelete", [this] { deleteSelected(); });
    bar->addSpacing(10);
    // Each object button only arms placing; the object is made by the next press on a band.
    auto place = [this](ObjectKind k) {
        return [this, k] {
            placing = k;
            status->setText(QStringLiteral("Nesneyi koymak için bir banda tıklayın"));
        };
    };
    button(btnText, QStringLiteral("Metin"), "btnText", place(ObjectKind::Text));
    button(btnLine, QStringLiteral("Çizgi"), "btnLine", place(ObjectKind::Line));
    button(btnShape, QStringLiteral("Şekil"), "btnShape", place(ObjectKind::Shape));
    button(btnPicture, QStringLiteral("Resim"), "btnPicture", place(ObjectKind::Picture));
    button(btnBarcode, QStringLiteral("Barkod"), "btnBarcode", place(ObjectKind::Barcode));
    button(btnCheckBox, QStringLiteral("Onay Kutusu"), "btnCheckBox", place(ObjectKind::CheckBox));
    bar->addSpacing(10);
    bandKindBox = new QComboBox(this);
    bandKindBox->setObjectName(QStringLiteral("bandKindBox"));
    for (BandKind k : allKinds)
        bandKindBox->addItem(bandCaption(k), int(k));
    bar->addWidget(bandKindBox);
    button(btnAddBand, QStringLiteral("Bant Ekle"), "btnAddBand",
           [this] { addBand(BandKind(bandKindBox->currentData().toInt())); });
    bar->addStretch();
    button(btnClose, QStringLiteral("Kapat"), "btnClose", [this] { close(); });

    auto* split = new QSplitter(this);
    root->addWidget(split, 1);
    scene_ = new QGraphicsScene(this);
    canvas = new QGraphicsView(scene_, split);
    canvas->setObjectName(QStringLiteral("canvas"));
    canvas->setBackgroundBrush(QColor(200, 200, 200));
    canvas->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The canvas is shown 1.5 times the scene's own scale.
    canvas->scale(1.5, 1.5);
    // The filter handles the canvas's arrow and Delete keys.
    canvas->installEventFilter(this);

    // The properties scroll, so that every one of them is reachable on a small screen; the
    // field list is beside them, as tall as the user drags it.
    auto* sideSplit = new QSplitter(Qt::Vertical, split);
    sideSplit->setObjectName(QStringLiteral("sideSplit"));
    sideSplit->setChildrenCollapsible(false);
    auto* sideScroll = new QScrollArea(sideSplit);
    sideScroll->setObjectName(QStringLiteral("sidePanel"));
    sideScroll->setWidgetResizable(true);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setFrameShape(QFrame::NoFrame);
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);

    auto spin = [&](QDoubleSpinBox*& s, const char* name, double max, double step = 0.5) {
        s = new QDoubleSpinBox(side);
        s->setObjectName(QString::fromLatin1(name));
        // Only position can go negative; sizes start at 0 here, and showProperties lowers them to
        // -1000 for lines.
        s->setRange(name == QLatin1String("propX") || name == QLatin1String("propY") ? -1000 : 0, max);
        s->setDecimals(1);
        s->setSingleStep(step);
        // Without keyboard tracking, typing a number applies once when it is committed instead of
        // on every digit.
        s->setKeyboardTracking(false);
        connectGuarded(s, &QDoubleSpinBox::valueChanged, this, [this] { applyProperties(); });
    };
    auto* objBox = new QGroupBox(QStringLiteral("Nesne"), side);
    auto* objForm = new QFormLayout(objBox);
    spin(propX, "propX", 1000);
    spin(propY, "propY", 1000);
    spin(propW, "propW", 1000);
    spin(propH, "propH", 1000);
    objForm->addRow(QStringLiteral("Sol (mm):"), propX);
    objForm->addRow(QStringLiteral("Üst (mm):"), propY);
    objForm->addRow(QStringLiteral("Genişlik:"), propW);
    objForm->addRow(QStringLiteral("Yükseklik:"), propH);
    propText = new QPlainTextEdit(objBox);
    propText->setObjectName(QStringLiteral("propText"));
    propText->setMaximumHeight(70);
    propText->setToolTip(QStringLiteral("Metin; [veri.alan], [ifade:biçim]"));
    connectGuarded(propText, &QPlainTextEdit::textChanged, this, [this] { applyProperties(); });
    objForm->addRow(QStringLiteral("Metin:"), propText);
    spin(propFontSize, "propFontSize", 72, 1);
    // Font sizes run from 4 to 72.
    propFontSize->setMinimum(4);
    objForm->addRow(QStringLiteral("Yazı boyu:"), propFontSize);
    propBold = new QCheckBox(QStringLiteral("Kalın"), objBox);
    propBold->setObjectName(QStringLiteral("propBold"));
    connectGuarded(propBold, &QCheckBox::toggled, this, [this] { applyProperties(); });
    propStretch = new QCheckBox(QStringLiteral("Metinle uzar"), objBox);
    propStretch->setObjectName(QStringLiteral("propStretch"));
    connectGuarded(propStretch, &QCheckBox::toggled, this, [this] { applyProperties(); });
    propShrink = new QCheckBox(QStringLiteral("Boşsa yer kaplamaz"), objBox);
    propShrink->setObjectName(QStringLiteral("propShrink"));
    connectGuarded(propShrink, &QCheckBox::toggled, this, [this] { applyProperties(); });
    auto* flags = new QHBoxLayout;
    flags->addWidget(propBold);
    flags->addWidget(propStretch);
    objForm->addRow(flags);
    objForm->addRow(propShrink);
    propKind = new QComboBox(objBox);
    propKind->setObjectName(QStringLiteral("propKind"));
    connectGuarded(propKind, &QComboBox::currentIndexChanged, this, [this] { applyProperties(); });
    objForm->addRow(QStringLiteral("Tür:"), propKind);
    propAlign = new QComboBox(objBox);
    propAlign->setObjectName(QStringLiteral("propAlign"));
    propAlign->addItem(QStringLiteral("Sola"), int(Qt::AlignLeft));
    propAlign->addItem(QStringLiteral("Ortaya"), int(Qt::AlignHCenter));
    propAlign->addItem(QStringLiteral("Sağa"), int(Qt::AlignRight));
    connectGuarded(propAlign, &QComboBox::currentIndexChanged, this, [this] { applyProperties(); });
    objForm->addRow(QStringLiteral("Hizalama:"), propAlign);
    sideLayout->addWidget(objBox);

    auto* bandBox = new QGroupBox(QStringLiteral("Bant"), side);
    auto* bandForm = new QFormLayout(bandBox);
    spin(propBandHeight, "propBandHeight", 2000);
    bandForm->addRow(QStringLiteral("Yükseklik:"), propBandHeight);
    propBandDataset = new QComboBox(bandBox);
    propBandDataset->setObjectName(QStringLiteral("propBandDataset"));
    // Editable, so a band can name a dataset that the sample data lacks.
    propBandDataset->setEditable(true);
    connectGuarded(propBandDataset, &QComboBox::currentTextChanged, this, [this] { applyProperties(); });
    bandForm->addRow(QStringLiteral("Veri:"), propBandDataset);
    propBandRepeat = new QCheckBox(QStringLiteral("Her sayfada tekrar"), bandBox);
    propBandRepeat->setObjectName(QStringLiteral("propBandRepeat"));
    connectGuarded(propBandRepeat, &QCheckBox::toggled, this, [this] { applyProperties(); });
    bandForm->addRow(propBandRepeat);
    propBandNewPage = new QCheckBox(QStringLiteral("Her satırdan sonra yeni sayfa"), bandBox);
    propBandNewPage->setObjectName(QStringLiteral("propBandNewPage"));
    connectGuarded(propBandNewPage, &QCheckBox::toggled, this, [this] { applyProperties(); });
    bandForm->addRow(propBandNewPage);
    propBandColumns = new QSpinBox(bandBox);
    propBandColumns->setObjectName(QStringLiteral("propBandColumns"));
    propBandColumns->setRange(1, 20);
    propBandColumns->setKeyboardTracking(false);
    connectGuarded(propBandColumns, &QSpinBox::valueChanged, this, [this] { applyProperties(); });
    bandForm->addRow(QStringLiteral("Yan yana:"), propBandColumns);
    sideLayout->addWidget(bandBox);

    // Page and printer.
    auto* pageBox = new QGroupBox(QStringLiteral("Sayfa ve Yazıcı"), side);
    auto* pageForm = new QFormLayout(pageBox);
    // The page spins are set from the design once, here; showProperties does not refill them.
    auto pageSpin = [&](const char* name, double value, double min, const QString& label) {
        auto* s = new QDoubleSpinBox(pageBox);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, 5000);
        s->setDecimals(1);
        s->setValue(value);
        s->setKeyboardTracking(false);
        pageForm->addRow(label, s);
        return s;
    };
    auto* pw = pageSpin("pageWidth", design_.page.width, 10, QStringLiteral("Genişlik (mm):"));
    auto* ph = pageSpin("pageHeight", design_.page.height, 0, QStringLiteral("Yükseklik (0: rulo):"));
    auto* ml = pageSpin("marginLeft", design_.page.marginLeft, 0, QStringLiteral("Sol boşluk:"));
    auto* mt = pageSpin("marginTop", design_.page.marginTop, 0, QStringLiteral("Üst boşluk:"));
    auto* mr = pageSpin("marginRight", design_.page.marginRight, 0, QStringLiteral("Sağ boşluk:"));
    auto* mb = pageSpin("marginBottom", design_.page.marginBottom, 0, QStringLiteral("Alt boşluk:"));
    for (QDoubleSpinBox* s : {pw, ph, ml, mt, mr, mb})
        connectGuarded(s, &QDoubleSpinBox::valueChanged, this, [=, this] {
            if (updating_)
                return;
            PageSetup p = design_.page;
            p.width = pw->value();
            p.height = ph->value();
            p.marginLeft = ml->value();
            p.marginTop = mt->value();
            p.marginRight = mr->value();
            p.marginBottom = mb->value();
            setPage(p);
        });
    auto* printer = new QComboBox(pageBox);
    printer->setObjectName(QStringLiteral("pagePrinter"));
    printer->setEditable(true);
    // The empty first entry means the terminal's default printer.
    printer->addItem(QString());
    const QStringList printers = ReportPrinter::instance().printerNames();
    printer->addItems(printers);
    printer->setCurrentText(design_.printer);
    printer->setToolTip(QStringLiteral("Boş: bu terminalin varsayılan yazıcısı"));
    connectGuarded(printer, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!updating_)
            setPrinter(t.trimmed());
    });
    pageForm->addRow(QStringLiteral("Yazıcı:"), printer);
    sideLayout->addWidget(pageBox);
    sideLayout->addStretch();
    sideScroll->setWidget(side);
    // The wheel over the panel scrolls it: an editor takes the wheel only once the user has
    // given it the keyboard, so passing over one never edits the design.
    for (QWidget* editor : side->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractSpinBox*>(editor) || qobject_cast<QComboBox*>(editor)) {
            // StrongFocus keeps the wheel from giving focus to an editor, so together with the
            // filter a wheel over an editor scrolls the panel.
            editor->setFocusPolicy(Qt::StrongFocus);
            editor->installEventFilter(this);
        }
    }
    // Wide enough for every editor plus a vertical scroll bar, so the horizontal bar never needs
    // to show.
    sideScroll->setMinimumWidth(side->minimumSizeHint().width()
                                + sideScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    sideScroll->setMinimumHeight(120);

    fieldTree = new QTreeWidget(sideSplit);
    fieldTree->setObjectName(QStringLiteral("fieldTree"));
    fieldTree->setHeaderLabel(QStringLiteral("Veriler (çift tıklayın)"));
    connectGuarded(fieldTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Top-level items are datasets or the variables group; only their children insert a
        // reference.
        if (!item || !item->parent())
            return;
        // The parent's user data is the dataset name; the variables group has none, so its
        // children insert [name].
        insertField(item->parent()->data(0, Qt::UserRole).toString(), item->text(0));
    });
    fieldTree->setMinimumHeight(100);
    sideSplit->addWidget(sideScroll);
    sideSplit->addWidget(fieldTree);
    sideSplit->setStretchFactor(0, 3);
    sideSplit->setStretchFactor(1, 1);
    sideSplit->setSizes({600, 200});
    split->addWidget(canvas);
    split->addWidget(sideSplit);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    root->addWidget(status);
    resize(1200, 800);
    if (const QScreen* s = screen())
        resize(qMin(1200, s->availableGeometry().width()), qMin(800, s->availableGeometry().height()));
}

QVector<int> ReportDesigner::bandOrder() const
{
    // Band indices sorted by kind rank; the sort is stable, so bands of one kind keep their design
    // order. Example: bands Master, PageHeader, Summary give order 1, 0, 2.
    QVector<int> order(design_.bands.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return rank(design_.bands[a].kind) < rank(design_.bands[b].kind);
    });
    return order;
}

// The band's printable top in mm on the canvas, one caption strip above each band. Example:
// PageHeader 10 mm then Master: the Master top is 5 + 10 + 5 = 20.
double ReportDesigner::bandTop(int band) const
{
    double y = 0;
    for (int i : bandOrder()) {
        y += CaptionMm;
        if (i == band)
            return y;
        y += design_.bands[i].height;
    }
    return y;
}

void ReportDesigner::rebuildScene()
{
    // Clearing deletes every item, so any index an item held is gone after this.
    scene_->clear();
    const double k = SceneScale;
    const double width = design_.page.width;
    const double left = design_.page.marginLeft;
    double y = 0;
    for (int i : bandOrder()) {
        const Band& b = design_.bands[i];
        // The caption is highlighted only when its band is selected with no object.
        auto* caption = scene_->addRect(QRectF(0, y * k, width * k, CaptionMm * k), Qt::NoPen,
                                        QColor(i == selBand_ && selObject_ < 0 ? 0xBBD5F5 : 0xE4E4E4));
        QString text = bandCaption(b.kind);
        if (!b.dataset.isEmpty())
            text += QStringLiteral(": %1").arg(b.dataset);
        auto* label = scene_->addSimpleText(text);
        label->setPos(2, y * k + 1);
        // Parented to the caption, so the label moves and goes with it.
        label->setParentItem(caption);
        y += CaptionMm;
        auto* band = new BandItem(this, i, QRectF(0, y * k, width * k, b.height * k));
        scene_->addItem(band);
        // The margins, where nothing prints.
        scene_->addLine(QLineF(left * k, y * k, left * k, (y + b.height) * k), QPen(QColor(220, 220, 220), 0, Qt::DashLine));
        const double right = width - design_.page.marginRight;
        scene_->addLine(QLineF(right * k, y * k, right * k, (y + b.height) * k), QPen(QColor(220, 220, 220), 0, Qt::DashLine));
        for (int j = 0; j < b.objects.size(); ++j) {
            const ReportObject& o = b.objects[j];
            // Object x counts from the left margin and y from the band top; scene units are
            // millimetres times SceneScale. Normalizing turns a line with negative width or height
            // into a positive rectangle.
            QRectF r(left + o.x, y + o.y, o.w, o.h);
            r = QRectF(r.topLeft() * k, r.size() * k).normalized();
            // Lines get room to be grabbed.
            if (r.width() < 4)
                r.adjust(-2, 0, 2, 0);
            if (r.height() < 4)
                r.adjust(0, -2, 0, 2);
            scene_->addItem(new ObjectItem(this, i, j, r, QPointF(left, y) * k));
        }
        y += b.height;
    }
    // Ten units of room around the page on every side.
    scene_->setSceneRect(QRectF(-10, -10, width * k + 20, y * k + 20));
}

void ReportDesigner::fillFieldTree()
{
    fieldTree->clear();
    QStringList names;
    for (const ReportInput::Table& t : sample_.tables) {
        names << t.name;
        auto* top = new QTreeWidgetItem(fieldTree, {t.name});
        top->setData(0, Qt::UserRole, t.name);
        QStringList fields = t.rows.fields;
        // A detail table given as rows per master row takes its field list from the first of them
        // that has fields.
        for (const DataTable& d : t.perMasterRow)
            if (fields.isEmpty())
                fields = d.fields;
        for (const QString& f : fields)
            new QTreeWidgetItem(top, {f});
    }
    auto* vars = new QTreeWidgetItem(fieldTree, {QStringLiteral("Değişkenler")});
    // The built-in variables, then the caller's variables by name.
    for (const QString& v : {QStringLiteral("Page"), QStringLiteral("TotalPages"), QStringLiteral("Line"),
             QStringLiteral("Now"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Title")})
        new QTreeWidgetItem(vars, {v});
    for (auto it = sample_.variables.begin(); it != sample_.variables.end(); ++it)
        new QTreeWidgetItem(vars, {it.key()});
    // Signals are blocked so refilling does not reach applyProperties; the current text is put
    // back, whether or not it is in the new list.
    const QSignalBlocker quiet(propBandDataset);
    const QString current = propBandDataset->currentText();
    propBandDataset->clear();
    propBandDataset->addItem(QString());
    propBandDataset->addItems(names);
    propBandDataset->setCurrentText(current);
}

ReportObject* ReportDesigner::selectedObj()
{
    // Null without a band, with object -1 (the band alone selected), or with indices past the
    // design.
    if (selBand_ < 0 || selBand_ >= design_.bands.size())
        return nullptr;
    auto& objs = design_.bands[selBand_].objects;
    return selObject_ >= 0 && selObject_ < objs.size() ? &objs[selObject_] : nullptr;
}

void ReportDesigner::showProperties()
{
    // While updating_ is set, every setValue and setChecked below fires change signals that
    // applyProperties ignores.
    updating_ = true;
    const ReportObject* o = selectedObj();
    for (QWidget* w : std::initializer_list<QWidget*>{propX, propY, propW, propH, propText, propFontSize,
             propBold, propAlign, propStretch, propShrink})
        w->setEnabled(o != nullptr);
    // The kinds a bar code or a shape can take.
    propKind->clear();
    if (o && o->kind == ObjectKind::Barcode) {
        for (const QString& k : barcodeSymbologies())
            propKind->addItem(k, k);
        // findData gives -1 for an unknown symbology or shape, so the first entry is shown.
        propKind->setCurrentIndex(qMax(0, propKind->findData(o->symbology.toLower())));
    } else if (o && o->kind == ObjectKind::Shape) {
        propKind->addItem(QStringLiteral("Dikdörtgen"), int(ShapeKind::Rectangle));
        propKind->addItem(QStringLiteral("Yuvarlak köşeli"), int(ShapeKind::RoundedRectangle));
        propKind->addItem(QStringLiteral("Elips"), int(ShapeKind::Ellipse));
        propKind->setCurrentIndex(qMax(0, propKind->findData(int(o->shape))));
    }
    propKind->setEnabled(propKind->count() > 0);
    if (o) {
        propX->setValue(o->x);
        propY->setValue(o->y);
        // A line's width and height may be negative: they give its direction.
        propW->setMinimum(o->kind == ObjectKind::Line ? -1000 : 0);
        propH->setMinimum(o->kind == ObjectKind::Line ? -1000 : 0);
        propW->setValue(o->w);
        propH->setValue(o->h);
        // The text box edits whatever text each kind keeps: a text's text, a bar code's data, a
        // check box's value, a picture's [field] or file.
        const QString text = o->kind == ObjectKind::Text ? o->text
            : o->kind == ObjectKind::Barcode             ? o->data
            : o->kind == ObjectKind::CheckBox            ? o->value
            : o->kind == ObjectKind::Picture             ? (o->field.isEmpty() ? o->file : u'[' + o->field + u']')
                                                         : QString();
        // Only replaced when it differs: typing comes back here through applyProperties, and
        // replacing the same text would move the cursor.
        if (propText->toPlainText() != text)
            propText->setPlainText(text);
        propFontSize->setValue(o->font.size);
        propBold->setChecked(o->font.bold);
        propStretch->setChecked(o->stretch);
        propShrink->setChecked(o->shrinkIfEmpty);
        propAlign->setCurrentIndex(qMax(0, propAlign->findData(int(o->align & Qt::AlignHorizontal_Mask))));
    } else {
        propText->clear();
    }
    const bool band = selBand_ >= 0 && selBand_ < design_.bands.size();
    for (QWidget* w : std::initializer_list<QWidget*>{propBandHeight, propBandDataset, propBandRepeat,
             propBandNewPage, propBandColumns})
        w->setEnabled(band);
    if (band) {
        const Band& b = design_.bands[selBand_];
        propBandHeight->setValue(b.height);
        propBandDataset->setCurrentText(b.dataset);
        propBandRepeat->setChecked(b.repeatOnEveryPage);
        propBandNewPage->setChecked(b.newPageAfter);
        propBandColumns->setValue(b.columns);
        const bool header = b.kind == BandKind::MasterHeader || b.kind == BandKind::DetailHeader;
        // Repeat on every page applies only to header bands; new page after each row and columns
        // only to the Master band.
        propBandRepeat->setEnabled(header);
        propBandNewPage->setEnabled(b.kind == BandKind::Master);
        propBandColumns->setEnabled(b.kind == BandKind::Master);
    }
    updating_ = false;
}

void ReportDesigner::applyProperties()
{
    if (updating_ || selBand_ < 0)
        return;
    // The snapshot lets an edit that changes nothing record no undo step.
    Design before = design_;
    if (ReportObject* o = selectedObj()) {
        // Every panel value is written back, not only the one that changed.
        o->x = propX->value();
        o->y = propY->value();
        o->w = propW->value();
        o->h = propH->value();
        const QString text = propText->toPlainText();
        switch (o->kind) {
        case ObjectKind::Text: o->text = text; break;
        case ObjectKind::Barcode: o->data = text; break;
        case ObjectKind::CheckBox: o->value = text; break;
        case ObjectKind::Picture:
            // Text in brackets is a field reference and clears the file; anything else is a file
            // name and clears the field.
            if (text.startsWith(u'[') && text.endsWith(u']')) {
                o->field = text.mid(1, text.size() - 2);
                o->file.clear();
            } else {
                o->file = text;
                o->field.clear();
            }
            break;
        default: break;
        }
        o->font.size = propFontSize->value();
        o->font.bold = propBold->isChecked();
        o->stretch = propStretch->isChecked();
        o->shrinkIfEmpty = propShrink->isChecked();
        if (o->kind == ObjectKind::Barcode && propKind->currentIndex() >= 0)
            o->symbology = propKind->currentData().toString();
        else if (o->kind == ObjectKind::Shape && propKind->currentIndex() >= 0)
            o->shape = ShapeKind(propKind->currentData().toInt());
        o->align = Qt::Alignment(propAlign->currentData().toInt());
    }
    // The band fields are written even when an object is selected, from the band controls that
    // showProperties filled.
    Band& b = design_.bands[selBand_];
    b.height = propBandHeight->value();
    b.dataset = propBandDataset->currentText().trimmed();
    b.repeatOnEveryPage = propBandRepeat->isChecked();
    b.newPageAfter = propBandNewPage->isChecked();
    b.columns = propBandColumns->value();
    if (design_ == before)
        return;
    // Pushes the state before the edit onto the undo stack while keeping the edited design
    // current.
    std::swap(before, design_);
    undo_ << design_;
    std::swap(before, design_);
    // Past MaxUndo, the oldest step is dropped.
    if (undo_.size() > MaxUndo)
        undo_.removeFirst();
    redo_.clear();
    changed(true);
}

// rebuild is false only where the canvas does not show the change, as with the printer; the panel
// is refilled either way.
void ReportDesigner::changed(bool rebuild)
{
    modified_ = true;
    if (rebuild)
        rebuildScene();
    showProperties();
    status->setText(QStringLiteral("Değiştirildi"));
}

// Every change goes through here: the state before it is kept for "Geri Al".
#define REMEMBER()                 \
    do {                           \
        undo_ << design_;          \
        if (undo_.size() > MaxUndo) \
            undo_.removeFirst();   \
        redo_.clear();             \
    } while (false)

int ReportDesigner::addBand(BandKind kind)
{
    // A design holds at most one band of each kind.
    for (const Band& b : std::as_const(design_.bands)) {
        if (b.kind == kind) {
            status->setText(QStringLiteral("Bu bant zaten var: %1").arg(bandCaption(kind)));
            return -1;
        }
    }
    REMEMBER();
    Band b;
    b.kind = kind;
    // Row bands start 6 mm tall, the others 10 mm.
    b.height = kind == BandKind::Master || kind == BandKind::Detail ? 6 : 10;
    if (kind == BandKind::Master && !sample_.tables.isEmpty()) {
        // The lines of a bill or the rows of a list: the last dataset given is the one iterated.
        b.dataset = sample_.tables.last().master.isEmpty() ? sample_.tables.last().name : sample_.tables.first().name;
    }
    // The last sample table that has a master becomes the detail band's dataset.
    if (kind == BandKind::Detail)
        for (const ReportInput::Table& t : sample_.tables)
            if (!t.master.isEmpty())
                b.dataset = t.name;
    design_.bands << b;
    // The new band is selected alone, so the panel shows it.
    selBand_ = int(design_.bands.size()) - 1;
    selObject_ = -1;
    changed();
    return selBand_;
}

void ReportDesigner::deleteBand(int band)
{
    if (band < 0 || band >= design_.bands.size())
        return;
    REMEMBER();
    design_.bands.removeAt(band);
    selBand_ = -1;
    selObject_ = -1;
    changed();
}

int ReportDesigner::addObject(int band, ObjectKind kind, QPointF at)
{
    if (band < 0 || band >= design_.bands.size())
        return -1;
    REMEMBER();
    ReportObject o;
    o.kind = kind;
    o.x = at.x();
    o.y = at.y();
    switch (kind) {
    case ObjectKind::Text: o.w = 30; o.h = 5; o.text = QStringLiteral("Metin"); break;
    case ObjectKind::Line: o.w = 30; o.h = 0; break;
    case ObjectKind::Shape: o.w = 20; o.h = 10; break;
    case ObjectKind::Picture: o.w = 20; o.h = 20; break;
    case ObjectKind::Barcode: o.w = 40; o.h = 12; o.data = QStringLiteral("123456"); break;
    case ObjectKind::CheckBox: o.w = 4; o.h = 4; o.value = QStringLiteral("1"); break;
    }
    Band& b = design_.bands[band];
    b.objects << o;
    // The band grows to fit the new object: placed at y 8 with height 5 in a 10 mm band, the band
    // becomes 13 mm.
    b.height = qMax(b.height, o.y + qMax(0.0, o.h));
    selBand_ = band;
    selObject_ = int(b.objects.size()) - 1;
    changed();
    return selObject_;
}

void ReportDesigner::deleteSelected()
{
    // Deletes the selected object; with only a band selected, the whole band goes.
    if (selectedObj()) {
        REMEMBER();
        design_.bands[selBand_].objects.removeAt(selObject_);
        selObject_ = -1;
        changed();
    } else if (selBand_ >= 0) {
        deleteBand(selBand_);
    }
}

void ReportDesigner::select(int band, int object)
{
    selBand_ = band;
    selObject_ = object;
    showProperties();
    // Repaints selection outlines without rebuilding the items.
    scene_->update();
    status->clear();
}

void ReportDesigner::setGeometry(double x, double y, double w, double h)
{
    ReportObject* o = selectedObj();
    if (!o)
        return;
    REMEMBER();
    o->x = snap(x);
    o->y = snap(y);
    // Snapped to the grid; anything but a line keeps at least half a millimetre so it stays
    // grabbable, while a line may shrink to zero or go negative. Example: width 0.2 snaps to 0 and
    // becomes 0.5.
    o->w = o->kind == ObjectKind::Line ? snap(w) : qMax(Snap, snap(w));
    o->h = o->kind == ObjectKind::Line ? snap(h) : qMax(Snap, snap(h));
    changed();
}

void ReportDesigner::moveSelected(double dx, double dy)
{
    ReportObject* o = selectedObj();
    if (!o)
        return;
    REMEMBER();
    // By the step asked for, off the grid too (Shift and an arrow: a tenth of a millimetre).
    o->x = std::round((o->x + dx) * 10) / 10;
    o->y = std::round((o->y + dy) * 10) / 10;
    changed();
}

void ReportDesigner::setText(const QString& text)
{
    if (!selectedObj())
        return;
    // Goes through the text box, whose textChanged runs applyProperties, so the change is recorded
    // for undo like a typed one.
    propText->setPlainText(text);
}

void ReportDesigner::setBandHeight(int band, double height)
{
    if (band < 0 || band >= design_.bands.size())
        return;
    REMEMBER();
    // Snapped and kept at zero or above.
    design_.bands[band].height = qMax(0.0, snap(height));
    changed();
}

void ReportDesigner::setBandDataset(int band, const QString& dataset)
{
    if (band < 0 || band >= design_.bands.size())
        return;
    REMEMBER();
    design_.bands[band].dataset = dataset;
    changed();
}

void ReportDesigner::insertField(const QString& dataset, const QString& field)
{
    // Variables and fields without a dataset are referenced by name alone.
    const QString ref = dataset.isEmpty() || dataset == QLatin1String("Değişkenler")
        ? QStringLiteral("[%1]").arg(field)
        : QStringLiteral("[%1.%2]").arg(dataset, field);
    // A selected text object gets the reference appended to its text.
    if (ReportObject* o = selectedObj(); o && o->kind == ObjectKind::Text) {
        setText(o->text + ref);
        return;
    }
    int band = selBand_;
    // With no band selected, the last Master band in the design takes a new text object.
    if (band < 0)
        for (int i = 0; i < design_.bands.size(); ++i)
            if (design_.bands[i].kind == BandKind::Master)
                band = i;
    if (band < 0) {
        status->setText(QStringLiteral("Önce bir bant seçin"));
        return;
    }
    // A new text object at the band's corner holds just the reference.
    const int obj = addObject(band, ObjectKind::Text, QPointF(0, 0));
    select(band, obj);
    setText(ref);
}

void ReportDesigner::setPage(const PageSetup& page)
{
    // An invalid page setup is not taken; the status line gives the reason and the design stays as
    // it was.
    if (const QString why = pageSetupError(page); !why.isEmpty()) {
        status->setText(why);
        return;
    }
    REMEMBER();
    design_.page = page;
    changed();
}

void ReportDesigner::setPrinter(const QString& printer)
{
    if (design_.printer == printer)
        return;
    REMEMBER();
    design_.printer = printer;
    changed(false);
    // A printer this terminal lacks is kept in the design, with a warning only.
    if (!printer.isEmpty() && !ReportPrinter::instance().hasPrinter(printer))
        status->setText(QStringLiteral("%1 bu terminalde yok").arg(printer));
}

void ReportDesigner::undo()
{
    if (undo_.isEmpty())
        return;
    // The current design goes to redo and the last undo state becomes current; the object
    // selection is dropped, since its index may not exist in that state.
    redo_ << design_;
    design_ = undo_.takeLast();
    selObject_ = -1;
    if (selBand_ >= design_.bands.size())
        selBand_ = -1;
    changed();
}

void ReportDesigner::redo()
{
    if (redo_.isEmpty())
        return;
    // The mirror of undo.
    undo_ << design_;
    design_ = redo_.takeLast();
    selObject_ = -1;
    if (selBand_ >= design_.bands.size())
        selBand_ = -1;
    changed();
}

bool ReportDesigner::save()
{
    if (fileName_.isEmpty()) {
        FilePicker picker{QStringLiteral("Dizaynı Kaydet"), QStringLiteral("Frf (*.frf)"), QDir::currentPath(),
                          QDir::current().filePath(QStringLiteral("Rapor.frf"))};
        picker.save = true;
        if (!Dialogs::instance().pickFile(picker))
            return false;
        // A picked name in the working folder is kept bare; any other path is stored relative to
        // the working folder.
        fileName_ = QFileInfo(picker.fileName).fileName() == picker.fileName
            ? picker.fileName
            : QDir::current().relativeFilePath(picker.fileName);
    }
    const QString path = PathResolver::resolve(fileName_);
    // A file that holds something else than a design is kept beside it, never lost.
    if (QFileInfo(path).isFile() && !readDesignFile(path).ok) {
        QFile::remove(path + QStringLiteral(".bak"));
        QFile::copy(path, path + QStringLiteral(".bak"));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(writeDesign(design_)) < 0 || !f.commit()) {
        Dialogs::instance().inform(QStringLiteral("%1 kaydedilemedi: %2").arg(fileName_, f.errorString()));
        return false;
    }
    // saved_ records that this window saved at least once.
    saved_ = true;
    modified_ = false;
    setWindowTitle(QStringLiteral("Rapor Dizaynı - %1").arg(fileName_));
    status->setText(QStringLiteral("Kaydedildi: %1").arg(fileName_));
    return true;
}

void ReportDesigner::preview()
{
    // Laid out from the sample data given at construction, not from live queries.
    PreparedReport pages = layoutReport(design_, sample_);
    if (pages.title.isEmpty())
        pages.title = QStringLiteral("Önizleme");
    ReportPreview view(pages, ReportPrinter::instance().printerFor(design_.printer), design_.copies);
    view.showModal();
    // Layout diagnostics are shown on the status line after the preview closes.
    if (!pages.diagnostics.isEmpty())
        status->setText(pages.diagnostics.join(QStringLiteral("; ")));
}

bool ReportDesigner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel
        && (qobject_cast<QAbstractSpinBox*>(watched) || qobject_cast<QComboBox*>(watched))) {
        // An editor that has the focus takes the wheel as usual.
        if (static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Not taken here: it goes on to the panel.
        event->ignore();
        return true;
    }
    if (watched != canvas || event->type() != QEvent::KeyPress)
        return platform::Form::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    // Arrow keys move the selected object by the grid step, or by a tenth of a millimetre with
    // Shift.
    const double step = e->modifiers() & Qt::ShiftModifier ? 0.1 : Snap;
    bool used = true;
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_Left: moveSelected(-step, 0); break;
        case Qt::Key_Right: moveSelected(step, 0); break;
        case Qt::Key_Up: moveSelected(0, -step); break;
        case Qt::Key_Down: moveSelected(0, step); break;
        case Qt::Key_Delete: deleteSelected(); break;
        default: used = false; break;
        }
    });
    // Keys not handled go on to the canvas.
    return used;
}

void ReportDesigner::onClose(platform::CloseAction& action)
{
    // With no unsaved change the window closes without asking.
    if (!modified_)
        return;
    switch (Dialogs::instance().ask(QStringLiteral("Dikkat"), QStringLiteral("Değişiklikler kaydedilsin mi?"),
                                    DlgIcon::Question, DlgButtons::YesNoCancel)) {
    case DlgAnswer::Yes:
        // A failed save keeps the window open.
        if (!save())
            action = platform::CloseAction::None;
        break;
    case DlgAnswer::No:
        // Discards the changes: the window closes and nothing is saved.
        modified_ = false;
        break;
    default:
        // Cancel, or any other answer, keeps the window open.
        action = platform::CloseAction::None;
        break;
    }
}

} // namespace platform::report
