#pragma once
// The clan picture: the lists the clan panels show (all clans, the own
// clan's members and applicants), the clan sheet and the character sheet
// last sent, the news board, the peace or alliance offers, the text of an
// application, and the founding flag. The clan messages fill it; the clan
// windows read it as they draw and set the few switches they own (which
// view the next sheet opens in).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_lists.h"

namespace qv {

inline constexpr int kClanCodexLines = 8;

// The clan sheet (GuildSheet).
struct ClanSheet {
  std::string Name, Founder, Created, Leader, Web;
  std::int16_t Members = 0;
  bool ElectionsOpen = false;
  std::string Alignment;
  std::int16_t Enemies = 0, Allies = 0;
  std::string AntiFaction;
  std::array<std::string, kClanCodexLines> Codex{};
  std::string Description;  // line breaks restored
};

// A character's sheet as a clan leader sees it (CharacterSheet).
struct ClanCharacterSheet {
  std::string Name;
  std::uint8_t Race = 0, Class = 0, Gender = 0, Level = 0;
  std::int32_t Gold = 0, BankGold = 0, Reputation = 0;
  std::string Applications, Clan, ClanHistory;  // line breaks restored
  bool RoyalArmy = false, DarkLegion = false;
  std::int32_t CitizensKilled = 0, CriminalsKilled = 0;
};

// What the offers window lists.
enum class ClanProposal : std::uint8_t { Alliance = 1, Peace = 2 };

// Which view the character sheet opens in (frmType of frmCharInfo).
enum class CharSheetView : std::uint8_t { Member = 0, Applicant = 1 };

struct ClanTable {
  // From the last leader panel, member panel or directory.
  std::vector<std::string> ClanNames;
  // From the last leader or member panel.
  std::vector<std::string> ClanMemberNames;
  // From the last leader panel; the leader window takes out a rejected one.
  std::vector<std::string> ClanApplicants;
  std::string ClanPanelNews;  // line breaks restored

  // Set by GuildFoundationStart, cleared by the codex window's confirm: the
  // codex then founds the clan instead of rewriting its codex.
  bool ClanFounding = false;

  ClanSheet ClanSheetShown;
  // Set by the window that asks for a sheet: only the leader window's sheet
  // shows the diplomacy buttons.
  bool ClanSheetAsLeader = false;

  ClanCharacterSheet CharSheet;
  CharSheetView CharSheetKind = CharSheetView::Member;

  std::string ClanNewsText;  // line breaks restored
  std::vector<std::string> ClanWars, ClanAllies;

  std::string ClanApplicationShown;  // line breaks restored

  std::vector<std::string> ClanOffers;
  ClanProposal ClanOfferKind = ClanProposal::Peace;
};

// A received clan text as it is shown: each "º" becomes a line break.
std::string ClanTextForDisplay(std::string_view text);

// The entries of `source` that hold `filter`, both compared upper-cased
// (Windows-1252 letters included); an empty filter keeps every entry.
std::vector<std::string> FilterClanList(const std::vector<std::string>& source, std::string_view filter);

}  // namespace qv
