#pragma once
// The daily sales dialog: the documents of a period, of one kind or all, optionally of one
// waiter, each with its lines (optionally of one product group), through "SatisRap.frf".
#include "kelvora/data/DailyReports.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Form.h"

namespace Ui {
class TGunlukSatis1;
}

class TGunlukSatis1 : public platform::Form {
    Q_OBJECT
public:
    explicit TGunlukSatis1(QWidget* parent = nullptr);
    ~TGunlukSatis1() override;

    Ui::TGunlukSatis1* ui;

    // On the main window's connection: the lists, the documents (master) and the lines of the
    // current document (detail), which follow every move of the documents.
    platform::Query ADOQuery1;
    platform::Query qSatisRap;
    platform::Query qSatisDet;
    // Prints qSatisRap as "frSatisRap" and, under each of its rows, qSatisDet as "frSatisDet",
    // with the design "SatisRap.frf".
    platform::report::Report frReport1;

    // The period from today 00:00 to now, the waiter and group lists read again (the boxes'
    // texts kept).
    void FormShow();
    // "Rapor": the documents of the period, kind and waiter, then the report or
    // "Hareket Bulunamadı!".
    void RzDialogButtons1ClickOk();
    // The documents, the design and its variables; false when there is nothing to show (the
    // message was shown).
    bool openReport();
    // "Vazgeç".
    void RzDialogButtons1ClickCancel();
    // The report of the boxes' choices laid out into pages; false when there is nothing to show
    // (the message was shown) or the lines of a document could not be read.
    bool prepareReport();
    // The lines of the document qSatisRap stands on, of the chosen group.
    void qSatisRapAfterScroll();

    kelvora::data::ReportPeriod period() const;

protected:
    void onShow() override;

private:
    bool detailFailed_ = false;
};
