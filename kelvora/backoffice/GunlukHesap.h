#pragma once
// The daily accounts dialog: six figures over the documents of a period, optionally of one
// waiter, shown through the design "HesapRap.frf".
#include "kelvora/data/DailyReports.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Form.h"

namespace Ui {
class TGunlukHesap1;
}

class TGunlukHesap1 : public platform::Form {
    Q_OBJECT
public:
    explicit TGunlukHesap1(QWidget* parent = nullptr);
    ~TGunlukHesap1() override;

    Ui::TGunlukHesap1* ui;

    // On the main window's connection: the waiter list and the sums, and the one-row result
    // that the report prints.
    platform::Query ADOQuery1;
    platform::Query qHesapRap;
    // Prints qHesapRap as the dataset "frHesapRap" with the design "HesapRap.frf".
    platform::report::Report frReport1;

    // The period from today 00:00 to now, the waiter list read again (its text kept).
    void FormShow();
    // "Rapor": the six sums of the period and waiter, then the report or "Hareket Bulunamadı!".
    void RzDialogButtons1ClickOk();
    // "Vazgeç".
    void RzDialogButtons1ClickCancel();
    // The six sums and the report laid out into pages; false when there is nothing to show
    // (the message was shown).
    bool prepareReport();

    // The period and waiter as the boxes hold them.
    kelvora::data::ReportPeriod period() const;
    // The figures of the last "Rapor".
    const kelvora::data::DailySums& sums() const { return sums_; }

protected:
    void onShow() override;

private:
    kelvora::data::DailySums sums_;
};
