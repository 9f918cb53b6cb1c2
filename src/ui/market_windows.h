#pragma once
// The character market, travel, world map, profile and notice windows. The
// server's messages keep their tables in the world picture (market,
// profile, notice) and open them; the windows make their rows and labels
// from there and send the player's requests.
//
//   MarketWindow       FrmPjsMkv      publications, own characters, publish
//   PublicationWindow  FrmInfoMkv     one publication, offer in exchange
//   SheetWindow        FrmInfoMkvPjs  one character of a publication
//   OffersWindow       FrmOfferMkv    offers made and received
//   TravelWindow       FrmViajes
//   WorldMapWindow     frmMapa
//   ProfileWindow      frmPerfil
//   NoticeWindow       frmMensaje
#include <optional>
#include <string>
#include <string_view>

#include "ui/trade_windows.h"

namespace qv::ui {

// Registers the eight windows under their game names.
void RegisterMarketWindows(WindowManager& windows, TradeWindowServices& services);

class MarketWindow final : public TradeForm {
 public:
  explicit MarketWindow(TradeWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstMercado, lstPjs, lstCopyPjs;
  TextBox txtGld, txtMqp, txtTittle;

  void AddCharacter(int row);
  void Publish();
  void Information();

 private:
  clsGraphicalButton ImgAddMkv, ImgInfo, imgOffer, Image1;
};

class PublicationWindow final : public TradeForm {
 public:
  explicit PublicationWindow(TradeWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override;
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstPjs, lstAccount, lstCopyAccount;

  void AskSheet(int row);
  void Confirm();

 private:
  bool filled_ = false;
  clsGraphicalButton imgConfirm, ImgSalir;
};

class SheetWindow final : public TradeForm {
 public:
  explicit SheetWindow(TradeWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  clsGrapchicalInventory picInv, PicBancoInv;
  ListBox lstSkill, lstSpell;

 private:
  ItemGridView inv_view_, bank_view_;
  clsGraphicalButton Image1;
};

class OffersWindow final : public TradeForm {
 public:
  explicit OffersWindow(TradeWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstOfferSend, lstOfferReceive;

  void Accept();

 private:
  clsGraphicalButton imgAccept, ImgUnload;
};

class TravelWindow final : public TradeForm {
 public:
  explicit TravelWindow(TradeWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstDestinos;
  std::string LblPrecio;

  void Travel();

 private:
  clsGraphicalButton Image3, Image4;
};

class WorldMapWindow final : public TradeForm {
 public:
  explicit WorldMapWindow(TradeWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;
};

class ProfileWindow final : public TradeForm {
 public:
  explicit ProfileWindow(TradeWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;
  void PointerOver(float x, float y, bool over_control) override;

  // The tooltip panel picInfo: shown over an achievement at the pointer.
  bool info_shown = false;
  float info_x = 0, info_y = 0;
  std::string lblInfo;

 private:
  // The achievement whose cell holds the window point, if any.
  std::optional<int> AchievementAt(float x, float y) const;
  clsGraphicalButton Image1;
};

class NoticeWindow final : public TradeForm {
 public:
  explicit NoticeWindow(TradeWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

 private:
  clsGraphicalButton Image1;
};

// The pictures of the achievements and the cover laid over one not earned.
std::string AchievementPicture(int number);
inline constexpr std::string_view kAchievementCover = "\\RECURSOS\\Logros\\Bloqueado.bmp";
// The world map's picture, the window's own.
inline constexpr std::string_view kWorldMapPicture = "\\RECURSOS\\frmMapa.bmp";

}  // namespace qv::ui
