#pragma once
// The clan windows. The server's clan messages fill the clan table of the
// world picture and open these by id; the windows show that table and send
// the player's requests.
//
//   GuildLeaderWindow   frmGuildLeader      the leader's panel
//   GuildMemberWindow   frmGuildMember      a member's panel
//   GuildDirectory      frmGuildAdm         the clan directory
//   GuildSheetWindow    frmGuildBrief       a clan's sheet
//   GuildNewsWindow     frmGuildNews        the news board
//   FoundationWindow    frmGuildFoundation  founding: name, web, alignment
//   CodexWindow         frmGuildDetails     description and codex
//   WebPageWindow       frmGuildURL         the clan's web page
//   ApplicationWindow   frmGuildSol         an application to join
//   CharSheetWindow     frmCharInfo         a member's or applicant's sheet
//   CommentWindow       frmCommet           offer text or rejection reason
//   OffersWindow        frmPeaceProp        peace or alliance offers
//   RequestWindow       frmUserRequest      an applicant's text
#include <string>

#include "net/game_context.h"

namespace qv::ui {

class WindowManager;

// The text window's kinds (`t` of frmCommet).
enum class CommentKind { AllianceOffer = 1, PeaceOffer = 2, RejectReason = 3 };

struct ClanWindowServices {
  GameContext& game;
  // What the opening window hands the one it opens before showing it: the
  // clan or character a text is about and its kind (frmCommet), the clan an
  // application goes to (frmGuildSol).
  std::string comment_about;
  CommentKind comment_kind = CommentKind::PeaceOffer;
  std::string application_clan;
  // Taken from the founding window by Next; sent with the codex.
  std::string founding_name, founding_web;
};

// Registers the thirteen windows under their game names.
void RegisterClanWindows(WindowManager& windows, ClanWindowServices& services);

}  // namespace qv::ui
