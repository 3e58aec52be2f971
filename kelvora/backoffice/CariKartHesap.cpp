// The customer card beyond the record: account tab and totals, the title copy after a save,
// the picture, the prints and the SMS queue.
#include "kelvora/backoffice/CariKart.h"
#include "ui_CariKart.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/Resim.h"
#include "kelvora/data/Customers.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Field.h"
#include "platform/os/Launcher.h"
#include "platform/os/Pointer.h"
#include "platform/os/RegularFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Formatter.h"

#include <QFileInfo>
#include <QImageReader>

using platform::Field;
using platform::Formatter;

// ---- account tab, totals, caption

void TCariKart1::setTotals(const QString& borc, const QString& alacak, const QString& bakiye)
{
    // The three boxes take the texts as given; the caller formats them, so this writes no number
    // itself.
    ui->cxCurrencyEdit1->setText(borc);
    ui->cxCurrencyEdit2->setText(alacak);
    ui->cxCurrencyEdit3->setText(bakiye);
}

// The movements query runs only while the account tab (page index 1) is showing, so other pages
// skip it. The caption and the three totals are set on every call, from the current record's title
// and the code in DBEdit1.
void TCariKart1::CariBakiyeGoster()
{
    if (ui->PageControl1->currentIndex() == 1) {
        platform::PointerShape wait(platform::Pointer::Wait);
        // The query is closed before its SQL and pKod change, then reopened on the current
        // record's code.
        ADOQuery2.close();
        ADOQuery2.setSql(kelvora::data::AccountMovementsSql);
        ADOQuery2.setParam(QStringLiteral("pKod"), recordText("Kod"));
        ADOQuery2.open();
    }
    setWindowTitle(QStringLiteral("Cari Kart [ %1 ]").arg(recordText("Unvan")));
    // The totals are read through ADOQuery1 for the code as the box DBEdit1 shows it, not from the
    // record field; the balance comes from the totals value itself.
    const auto t = kelvora::data::accountTotals(ADOQuery1, ui->DBEdit1->text());
    setTotals(Formatter::money(t.borc), Formatter::money(t.alacak), Formatter::money(t.bakiye()));
}

void TCariKart1::IslemleriGuncelle()
{
    platform::PointerShape wait(platform::Pointer::Wait);
    ADOQuery1.close();
    // The copy takes the code and title from the boxes DBEdit1 and DBEdit2 and writes through the
    // main window's connection.
    kelvora::data::copyTitle(Menu1->ADOConnection1, ui->DBEdit1->text(), ui->DBEdit2->text());
}

// ---- picture

void TCariKart1::ResimEkle1Click()
{
    // Without a current record there is nothing to attach a picture to. Otherwise the record goes
    // into editing before the picker, so the field write in DBImage1DblClick lands inside an edit.
    if (!hasRecord())
        return;
    Table1.edit();
    DBImage1DblClick();
}

void TCariKart1::DBImage1DblClick()
{
    // The filter is built on the first use from the image formats Qt can read, for example
    // "Resimler (*.bmp *.png …);;Tümü (*)". It is kept in the picker for later calls.
    if (picturePicker_.filter.isEmpty()) {
        QStringList patterns;
        for (const QByteArray& f : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(f);
        picturePicker_.filter = QStringLiteral("Resimler (%1);;Tümü (*)").arg(patterns.join(u' '));
    }
    auto& dlg = platform::Dialogs::instance();
    // A cancelled pick only shows the message. The record, which may already be in editing from
    // ResimEkle1Click, keeps its old picture.
    if (!dlg.pickFile(picturePicker_)) {
        dlg.ask(QStringLiteral("Dikkat"), QStringLiteral("Resim Seçilmedi!"), platform::DlgIcon::Error,
                platform::DlgButtons::Ok);
        return;
    }
    // Only from a regular file of a picture's size: a FIFO would hold the window for ever.
    const platform::RegularFileRead file = platform::readRegularFile(picturePicker_.fileName, platform::MaxPictureBytes);
    // A failed read throws FileError with the path. When the read was refused, the refusal reason
    // is added in brackets.
    if (!file.ok())
        throw platform::FileError(QStringLiteral("Dosya okunamadı: %1").arg(picturePicker_.fileName)
                                  + (file.refused() ? QStringLiteral(" (%1)").arg(file.reason) : QString()));
    const QByteArray& bytes = file.bytes;
    // Decoding into a throwaway pixmap proves the bytes are a picture. The file's raw bytes, not a
    // re-encoding, are what go into Resim.
    if (QPixmap probe; !probe.loadFromData(bytes))
        throw platform::FileError(QStringLiteral("Bu dosya bir resim değil: %1").arg(QFileInfo(picturePicker_.fileName).fileName()));
    // Nothing here posts; the new picture stays in the edit until the record is saved or the edit
    // is abandoned.
    Table1.fieldByName(QStringLiteral("Resim")).setValue(bytes);
}

void TCariKart1::ResimSil1Click()
{
    if (!hasRecord())
        return;
    // Clearing is an edit, as adding one is.
    Table1.edit();
    Table1.fieldByName(QStringLiteral("Resim")).clear();
}

void TCariKart1::Gster1Click()
{
    // Hands over the picture already held in picture_, which is null when the record has none.
    Resim1->setPicture(picture_);
    Resim1->show();
    Resim1->activateWindow();
}

// ---- prints

void TCariKart1::printList(const QString& design)
{
    // A design that does not load is named, never printed in the layout loaded before.
    if (!frReport1.LoadFromFile(design)) {
        platform::Dialogs::instance().inform(frReport1.loadError());
        return;
    }
    frReport1.setTitle(QStringLiteral("Cari Listesi"));
    // Labels and cards are printed on whatever stock the shop has: the preview offers page setup.
    frReport1.setPreviewPageSetup(true);
    // The dataset is Table1 itself, so each print covers the rows the list holds at that moment.
    frReport1.setDataset(QStringLiteral("frDBDataSet1"), &Table1);
    frReport1.ShowReport();
}

// The four print items differ only in the design file they load.
void TCariKart1::Liste1Click() { printList(QStringLiteral("CariList.frf")); }
void TCariKart1::Etiket1Click() { printList(QStringLiteral("Carietiket.frf")); }
void TCariKart1::Kargo1Click() { printList(QStringLiteral("CariKargo.frf")); }
void TCariKart1::Kart1Click() { printList(QStringLiteral("CariKart.frf")); }

// ---- SMS queue

void TCariKart1::KiiyeGnder1Click()
{
    if (!hasRecord())
        return;
    // smsNumber gives a null string for a number it cannot use. The customer is then named in a
    // message, and nothing is queued or started.
    const QString gsm = kelvora::data::smsNumber(recordText("Gsm"));
    if (gsm.isNull()) {
        platform::Dialogs::instance().inform(
            QStringLiteral("%1: geçerli bir GSM numarası yok; SMS kuyruğuna alınmadı.").arg(recordText("Unvan")));
        return;
    }
    // One entry is written: the number, the title, the contact and the record's Bakiye as a float.
    kelvora::data::queueSms(Menu1->ADOConnection1,
                            {{gsm, recordText("Unvan"), recordText("Yetkili"),
                              Table1.fieldByName(QStringLiteral("Bakiye")).asFloat()}});
    // The SMS program is started hidden, after the queue rows are written.
    platform::Launcher::instance().start(kelvora::data::SmsProgram, {}, platform::Launcher::Show::Hidden);
}

void TCariKart1::TmneGnder1Click()
{
    // Without an open list there are no rows to send to.
    if (!Table1.isActive())
        return;
    // Column indexes are looked up once by name, then read by index for each row.
    const auto column = [this](const char* f) { return Table1.fieldIndex(QString::fromLatin1(f)); };
    const int gsmCol = column("Gsm"), unvanCol = column("Unvan"), yetkiliCol = column("Yetkili"),
              bakiyeCol = column("Bakiye");
    QList<kelvora::data::SmsEntry> entries;
    QStringList skipped;
    // Walks every row the list holds, not just the current one. Empty numbers are passed over
    // silently, while unusable ones are collected as "title (number)" for the closing message.
    for (int r = 0; r < Table1.recordCount(); ++r) {
        const QString raw = Field::toText(Table1.value(r, gsmCol)).trimmed();
        if (raw.isEmpty())
            continue;
        const QString unvan = Field::toText(Table1.value(r, unvanCol));
        const QString gsm = kelvora::data::smsNumber(raw);
        if (gsm.isNull()) {
            skipped << QStringLiteral("%1 (%2)").arg(unvan, raw);
            continue;
        }
        entries.append({gsm, unvan, Field::toText(Table1.value(r, yetkiliCol)), Field::toFloat(Table1.value(r, bakiyeCol))});
    }
    // queueSms is called only with at least one entry, but the SMS program is started either way.
    if (!entries.isEmpty())
        kelvora::data::queueSms(Menu1->ADOConnection1, entries);
    if (!Table1.isEditing())
        Table1.last();
    platform::Launcher::instance().start(kelvora::data::SmsProgram, {}, platform::Launcher::Show::Hidden);
    // The skipped customers are listed after the program has started, one per line.
    if (!skipped.isEmpty())
        platform::Dialogs::instance().inform(
            QStringLiteral("GSM numarası geçersiz olduğu için SMS kuyruğuna alınmayan cariler:\n%1").arg(skipped.join(u'\n')));
}
