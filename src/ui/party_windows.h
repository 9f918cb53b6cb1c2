#pragma once
// The party, quest, trainer and duel windows. The server's messages fill
// the party, quest and event tables of the world picture and open the
// windows; the windows take their rows from there and send the player's
// requests.
//
//   PartyWindow       frmParty
//   QuestBookWindow   frmQuests
//   QuestOfferWindow  frmQuestInfo
//   TrainerWindow     frmEntrenador
//   DuelWindow        FrmDuelos
#include <array>
#include <memory>
#include <string>

#include "net/game_context.h"
#include "ui/form.h"
#include "world/party.h"

namespace qv::ui {

// Registers the windows under their game names.
void RegisterPartyWindows(WindowManager& windows, GameContext& game);

// What the windows share: the world and the outgoing queue.
class SocialForm : public Form {
 public:
  SocialForm(GameContext& game, std::string name, UiRect rect, std::string caption, std::string background = {})
      : Form(std::move(name), rect, std::move(background), std::move(caption)), game_(game) {}
  ~SocialForm() override { *alive_ = false; }

 protected:
  UserState& User() { return *game_.user; }
  clsByteQueue& Out() { return *game_.outgoing; }
  // False once the window is gone: answers of message boxes asked by the
  // window look at it before they touch the window.
  std::shared_ptr<bool> Alive() const { return alive_; }
  GameContext& game_;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class PartyWindow final : public SocialForm {
 public:
  explicit PartyWindow(GameContext& game);
  void Form_Load() override;
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  enum class Page { Members, Requests, Earnings };
  Page page = Page::Members;
  std::array<std::string, kPartyMemberRows> lblUser, lblExp, lblOro;
  ListBox lstRequest;

  void EditShare(int member, bool gold);
  void SaveShares();
  void ShowRequests();
  void AnswerRequest(int reply);
  void ShowEarnings();
  void ShowMembers();
  void Leave();
  void CloseResetting();

 private:
  clsGraphicalButton imgSolicitudes, imgReward, imgAbandonate, imgAceptar, imgRechazar, imgVolver, imgVolverObtenido;
};

class QuestBookWindow final : public SocialForm {
 public:
  explicit QuestBookWindow(GameContext& game);
  void Form_Load() override;
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstQuests;

  void Abandon();

 private:
  clsGraphicalButton abandonButton, closeButton;  // CmdOptions(0), CmdOptions(1)
};

class QuestOfferWindow final : public SocialForm {
 public:
  explicit QuestOfferWindow(GameContext& game);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

 private:
  clsGraphicalButton CmdAceptar, CmdRechazar;
};

class TrainerWindow final : public SocialForm {
 public:
  explicit TrainerWindow(GameContext& game);
  void Form_Load() override;
  // Appends what the server sent since the last time.
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstCriaturas;

 private:
  clsGraphicalButton Command1, Command2;
};

class DuelWindow final : public SocialForm {
 public:
  explicit DuelWindow(GameContext& game);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  TextBox txtMqp, txtOro, txtRojas, txtTeam, txtEnemy, txtLider;
  bool chkCompa = false;

  void SendChallenge();
  void ChallengeClan();

 private:
  clsGraphicalButton imgSendSolicitud, Image1, Image2;
};

}  // namespace qv::ui
