/*
 * Edits a report page's paper size, orientation and margins in millimetres, and keeps the paper
 * combo, the orientation buttons and the width and height boxes in step with each other. Choosing
 * a paper sets the sizes, switching orientation swaps width and height, and typing a size selects
 * whichever paper and orientation it matches. Each handler changes other widgets whose signals
 * call the other handlers, so updating_ is raised meanwhile to stop them from reacting to one
 * another. OK closes the dialog only when pageSetupError finds nothing wrong with the page.
 */
#include "platform/report/PageSetupDialog.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace platform::report {

namespace {

struct Paper {
    const char* name;
    // Width is the shorter side; a roll has height 0, so it is never matched turned and never
    // swapped to landscape.
    double width, height; // portrait; height 0: a roll
};

const Paper papers[] = {
    {"A4", 210, 297}, {"A5", 148, 210}, {"A6", 105, 148}, {"Letter", 215.9, 279.4},
    {"Rulo 80 mm", 80, 0}, {"Rulo 58 mm", 58, 0},
};
// The last combo entry, shown whenever the typed size matches no entry of papers.
const QString Custom = QStringLiteral("Özel");

bool same(double a, double b)
{
    // Sizes within 0.05 mm count as equal, so Letter's 215.9 still matches after a box rounds it
    // to one decimal.
    return std::abs(a - b) < 0.05;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent)
    : DialogForm(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Sayfa Yapısı"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);

    cbPaper = new QComboBox(this);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    for (const Paper& p : papers)
        cbPaper->addItem(QString::fromUtf8(p.name));
    cbPaper->addItem(Custom);
    form->addRow(QStringLiteral("Kağıt:"), cbPaper);

    auto* orientation = new QHBoxLayout;
    rbPortrait = new QRadioButton(QStringLiteral("Dikey"), this);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(QStringLiteral("Yatay"), this);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);
    orientation->addStretch();
    form->addRow(QStringLiteral("Yön:"), orientation);

    // Each size box steps in 0.1 mm up to 5000; width starts at 10 and the rest at 0, where height
    // 0 shows the special text set below.
    auto spin = [&](QDoubleSpinBox*& box, const char* name, const QString& label, double min, double value) {
        box = new QDoubleSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(min, 5000);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        form->addRow(label, box);
    };
    spin(edWidth, "edWidth", QStringLiteral("Genişlik:"), 10, page.width);
    spin(edHeight, "edHeight", QStringLiteral("Yükseklik (0: rulo):"), 0, page.height);
    edHeight->setSpecialValueText(QStringLiteral("Rulo"));
    spin(edLeft, "edLeft", QStringLiteral("Sol boşluk:"), 0, page.marginLeft);
    spin(edTop, "edTop", QStringLiteral("Üst boşluk:"), 0, page.marginTop);
    spin(edRight, "edRight", QStringLiteral("Sağ boşluk:"), 0, page.marginRight);
    spin(edBottom, "edBottom", QStringLiteral("Alt boşluk:"), 0, page.marginBottom);
    // Selects the paper and orientation that the starting size matches, before any signal is
    // connected.
    sizeTyped();

    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    outer->addWidget(buttons);

    connectGuarded(cbPaper, &QComboBox::currentIndexChanged, this, [this] { paperChosen(); });
    connectGuarded(rbLandscape, &QRadioButton::toggled, this, [this] { orientationChosen(); });
    // Only width and height feed back into the paper choice; the margins affect nothing else.
    for (QDoubleSpinBox* s : {edWidth, edHeight})
        connectGuarded(s, &QDoubleSpinBox::valueChanged, this, [this] { sizeTyped(); });
    connectGuarded(btnOk, &QPushButton::clicked, this, [this] { giveOkCommand(); });
    connectGuarded(btnCancel, &QPushButton::clicked, this, [this] { giveCancelCommand(); });
    setMinimumWidth(320);
}

PageSetup PageSetupDialog::page() const
{
    // Any PageSetup member not set here keeps its default-constructed value.
    PageSetup p;
    p.width = edWidth->value();
    p.height = edHeight->value();
    p.marginLeft = edLeft->value();
    p.marginTop = edTop->value();
    p.marginRight = edRight->value();
    p.marginBottom = edBottom->value();
    return p;
}

void PageSetupDialog::paperChosen()
{
    const int i = cbPaper->currentIndex();
    // The guard stops the combo change made inside sizeTyped from reapplying a paper; the index
    // past papers is the custom entry, which leaves the typed size alone.
    if (updating_ || i < 0 || i >= int(std::size(papers)))
        return;
    const Paper& p = papers[i];
    // A roll ignores landscape: choosing the 80 mm roll gives width 80 and height 0 whichever
    // button is checked.
    const bool landscape = rbLandscape->isChecked() && p.height > 0;
    // Without the flag, the first setValue would run sizeTyped with only the width changed and
    // could select the wrong paper; it runs once, after both boxes are set.
    updating_ = true;
    edWidth->setValue(landscape ? p.height : p.width);
    edHeight->setValue(landscape ? p.width : p.height);
    updating_ = false;
    sizeTyped();
}

void PageSetupDialog::orientationChosen()
{
    // A roll has no orientation to swap.
    if (updating_ || edHeight->value() <= 0)
        return;
    const bool landscape = rbLandscape->isChecked();
    // Nothing to swap when the size already has the chosen shape, e.g. 210 by 297 with portrait;
    // toggled also fires when landscape is unchecked, and that case ends here too.
    if ((edWidth->value() > edHeight->value()) == landscape)
        return;
    updating_ = true;
    const double w = edWidth->value();
    edWidth->setValue(edHeight->value());
    edHeight->setValue(w);
    updating_ = false;
    sizeTyped();
}

// The paper and orientation that the typed size is.
void PageSetupDialog::sizeTyped()
{
    if (updating_)
        return;
    updating_ = true;
    const double w = edWidth->value(), h = edHeight->value();
    // The search starts at the custom entry, and a later paper that matches replaces an earlier
    // match.
    int found = cbPaper->findText(Custom);
    for (int i = 0; i < int(std::size(papers)); ++i) {
        const Paper& p = papers[i];
        // A paper matches as given or, unless it is a roll, turned: 297 by 210 finds A4 through
        // the second test.
        if ((same(w, p.width) && same(h, p.height)) || (p.height > 0 && same(w, p.height) && same(h, p.width)))
            found = i;
    }
    cbPaper->setCurrentIndex(found);
    // Portrait is checked for a roll or whenever width is at most height, so a square page reads
    // as portrait; the flag keeps the resulting toggled signal from swapping the sizes.
    const bool roll = h <= 0;
    rbPortrait->setEnabled(!roll);
    rbLandscape->setEnabled(!roll);
    (roll || w <= h ? rbPortrait : rbLandscape)->setChecked(true);
    updating_ = false;
}

void PageSetupDialog::okCommand()
{
    // If pageSetupError gives a reason, the reason is shown and the dialog stays open with the
    // values as typed.
    if (const QString why = pageSetupError(page()); !why.isEmpty()) {
        Dialogs::instance().inform(why);
        return;
    }
    setModalResult(ModalResult::Ok);
}

} // namespace platform::report
