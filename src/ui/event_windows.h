/*
 * Declares the game master's event panel and the two bet windows as SocialForm windows. Each one
 * overrides Form_Load, Refill and DrawBody. Each keeps its lists, text boxes and check states as
 * public fields, so code outside the class can read and set them, while its picture buttons stay
 * private. RegisterEventWindows takes the window manager together with the game context.
 */
#pragma once
// The game master's event panel and the two bet windows.
//
//   EventPanelWindow  frmPanelTorneo
//   BetWindow         FrmApuestas
//   BetMasterWindow   FrmApuestasGM
#include <array>
#include <string>

#include "ui/event_rules.h"
#include "ui/party_windows.h"

namespace qv::ui {

void RegisterEventWindows(WindowManager& windows, GameContext& game);

class EventPanelWindow final : public SocialForm {
 public:
  explicit EventPanelWindow(GameContext& game);
  void Form_Load() override;
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  // One combo box for each of the kEventComboCount entries shared from event_rules.h.
  std::array<ComboBox, kEventComboCount> combos;
  ComboBox cmbMqpPremio, cmbOroPremio, cmbModalityCurso;
  ListBox lstUsers;
  TextBox txtRojas, txtObjPremio, txtName, txtDesc, txtInvasion, txtMap;
  // Eleven class check boxes and four faction check boxes, all unchecked until set.
  bool chkClass[11] = {}, chkFaccion[4] = {};
  bool chkAcum = false, chkItem = false, chkGanadorSigue = false;
  bool invasions_shown = false;

  void Create();
  void RunningChosen();
  void OpenInvasion();

 private:
  // Picture buttons, reachable only from the window's own members.
  clsGraphicalButton cmbCrear, Command1, Command2, cmdInvasiones, cmdAtras;
};

class BetWindow final : public SocialForm {
 public:
  explicit BetWindow(GameContext& game);
  void Form_Load() override;
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstApuestas;
  TextBox txtMqp, txtGld;

  void Bet();

 private:
  clsGraphicalButton Command1;
};

class BetMasterWindow final : public SocialForm {
 public:
  explicit BetMasterWindow(GameContext& game);
  void Form_Load() override;
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ComboBox cmbAmount, cmbTime;
  ListBox lstUsers;
  TextBox txtDesc, txtApuestas, txtApuesta;

  void Send();
  void Award();

 private:
  clsGraphicalButton Command1, Command2, Command3, Command4;
};

}  // namespace qv::ui
