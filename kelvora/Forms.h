#pragma once
// The program's twenty windows: created once, in this order, by createForms(), and reached
// everywhere through these pointers until destroyForms().
class TMenu1;
class TGarsonTan1;
class TMasaTan1;
class TSalonTan1;
class TGenelTan1;
class TAdisyonForm1;
class TTahsilat1;
class TCariBul1;
class TCariKart1;
class TCariGrupTan1;
class TResim1;
class TYaziciTanim1;
class TSiparisForm1;
class TLogForm1;
class TGunlukHesap1;
class TGunlukSatis1;
class TUrunEkle1;
class TKisiTahsil1;
class TUrunSec1;
class TLogin1;

extern TMenu1* Menu1;
extern TGarsonTan1* GarsonTan1;
extern TMasaTan1* MasaTan1;
extern TSalonTan1* SalonTan1;
extern TGenelTan1* GenelTan1;
extern TAdisyonForm1* AdisyonForm1;
extern TTahsilat1* Tahsilat1;
extern TCariBul1* CariBul1;
extern TCariKart1* CariKart1;
extern TCariGrupTan1* CariGrupTan1;
extern TResim1* Resim1;
extern TYaziciTanim1* YaziciTanim1;
extern TSiparisForm1* SiparisForm1;
extern TLogForm1* LogForm1;
extern TGunlukHesap1* GunlukHesap1;
extern TGunlukSatis1* GunlukSatis1;
extern TUrunEkle1* UrunEkle1;
extern TKisiTahsil1* KisiTahsil1;
extern TUrunSec1* UrunSec1;
extern TLogin1* Login1;

namespace kelvora {

// Application-wide set-up shared by the program and the tests: title, Turkish button texts,
// display formats of dataset fields.
void initialiseApplication();

// Creates every window in order (the main window first). Tests call it as the program does.
void createForms();
// Frees the windows in reverse order and clears the pointers.
void destroyForms();

} // namespace kelvora
