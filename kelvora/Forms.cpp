/*
 * Sets up the application and owns the Kelvora program's global window pointers.
 * initialiseApplication must run before any window exists; createForms then builds every window in
 * a fixed order, and destroyForms frees them in reverse. The order matters because constructors
 * reach windows made earlier through these globals. For example, the customer search and customer
 * group windows open their queries on Menu1's connection, so Menu1 has to exist before them.
 */
#include "kelvora/Forms.h"

#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Formatter.h"

#include <QApplication>

#include "kelvora/front/Kelvo.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/MasaTan.h"
#include "kelvora/backoffice/SalonTan.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Tahsilat.h"
#include "kelvora/backoffice/CariBul.h"
#include "kelvora/backoffice/CariKart.h"
#include "kelvora/backoffice/CariGrupTan.h"
#include "kelvora/backoffice/Resim.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/front/SiparisUnit2.h"
#include "kelvora/front/LogerUnit1.h"
#include "kelvora/backoffice/GunlukHesap.h"
#include "kelvora/backoffice/GunlukRap.h"
#include "kelvora/front/UrunEkle.h"
#include "kelvora/front/KisiTahsil.h"
#include "kelvora/front/UrunSec.h"
#include "kelvora/front/Login.h"

TMenu1* Menu1 = nullptr;
TGarsonTan1* GarsonTan1 = nullptr;
TMasaTan1* MasaTan1 = nullptr;
TSalonTan1* SalonTan1 = nullptr;
TGenelTan1* GenelTan1 = nullptr;
TAdisyonForm1* AdisyonForm1 = nullptr;
TTahsilat1* Tahsilat1 = nullptr;
TCariBul1* CariBul1 = nullptr;
TCariKart1* CariKart1 = nullptr;
TCariGrupTan1* CariGrupTan1 = nullptr;
TResim1* Resim1 = nullptr;
TYaziciTanim1* YaziciTanim1 = nullptr;
TSiparisForm1* SiparisForm1 = nullptr;
TLogForm1* LogForm1 = nullptr;
TGunlukHesap1* GunlukHesap1 = nullptr;
TGunlukSatis1* GunlukSatis1 = nullptr;
TUrunEkle1* UrunEkle1 = nullptr;
TKisiTahsil1* KisiTahsil1 = nullptr;
TUrunSec1* UrunSec1 = nullptr;
TLogin1* Login1 = nullptr;

namespace kelvora {

void initialiseApplication()
{
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    // Closing or hiding every window does not end the event loop, so the program has to quit
    // explicitly.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::Dialogs::setAppTitle(QStringLiteral("Kelvora"));
    platform::installTurkishTranslation();
    // The hook is installed before any window is made, so dataset fields in every window are
    // formatted through Formatter.
    platform::Field::setFormatterHook(
        [](const QVariant& v, const QString& f) { return platform::Formatter::format(v, f); });
}

void createForms()
{
    // Menu1 comes first because later constructors, such as TCariBul1 and TCariGrupTan1, open
    // their queries on Menu1->ADOConnection1.
    Menu1 = new TMenu1();
    GarsonTan1 = new TGarsonTan1();
    MasaTan1 = new TMasaTan1();
    SalonTan1 = new TSalonTan1();
    GenelTan1 = new TGenelTan1();
    AdisyonForm1 = new TAdisyonForm1();
    Tahsilat1 = new TTahsilat1();
    CariBul1 = new TCariBul1();
    CariKart1 = new TCariKart1();
    CariGrupTan1 = new TCariGrupTan1();
    Resim1 = new TResim1();
    YaziciTanim1 = new TYaziciTanim1();
    SiparisForm1 = new TSiparisForm1();
    LogForm1 = new TLogForm1();
    GunlukHesap1 = new TGunlukHesap1();
    GunlukSatis1 = new TGunlukSatis1();
    UrunEkle1 = new TUrunEkle1();
    KisiTahsil1 = new TKisiTahsil1();
    UrunSec1 = new TUrunSec1();
    Login1 = new TLogin1();
}

void destroyForms()
{
    // Windows are freed in reverse order of creation, so each is deleted while the windows built
    // before it (Menu1 and its connection above all) still exist.
    delete Login1;
    // Each pointer is cleared after its delete, so later code sees null rather than a freed
    // window, and a second destroyForms call deletes nothing.
    Login1 = nullptr;
    delete UrunSec1;
    UrunSec1 = nullptr;
    delete KisiTahsil1;
    KisiTahsil1 = nullptr;
    delete UrunEkle1;
    UrunEkle1 = nullptr;
    delete GunlukSatis1;
    GunlukSatis1 = nullptr;
    delete GunlukHesap1;
    GunlukHesap1 = nullptr;
    delete LogForm1;
    LogForm1 = nullptr;
    delete SiparisForm1;
    SiparisForm1 = nullptr;
    delete YaziciTanim1;
    YaziciTanim1 = nullptr;
    delete Resim1;
    Resim1 = nullptr;
    delete CariGrupTan1;
    CariGrupTan1 = nullptr;
    delete CariKart1;
    CariKart1 = nullptr;
    delete CariBul1;
    CariBul1 = nullptr;
    delete Tahsilat1;
    Tahsilat1 = nullptr;
    delete AdisyonForm1;
    AdisyonForm1 = nullptr;
    delete GenelTan1;
    GenelTan1 = nullptr;
    delete SalonTan1;
    SalonTan1 = nullptr;
    delete MasaTan1;
    MasaTan1 = nullptr;
    delete GarsonTan1;
    GarsonTan1 = nullptr;
    // Menu1 goes last, after every window that used its connection.
    delete Menu1;
    Menu1 = nullptr;
}

} // namespace kelvora
