// How a clan governs itself on the development server: the leader opens
// elections, which close when every member has voted or when the leader asks
// again, and the most voted member leads from then on (a tie, or no votes,
// keeps the leader); the leader dissolves the clan, and may resume it later
// under its old name and texts as its only member.
#include <algorithm>
#include <cctype>

#include "clan_store.h"
#include "dev_world_state.h"

namespace qv::devserver {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool DevWorld::HandleClanRule(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  using Id = ClientMessageId;
  // Counts the votes, names the new leader and tells the clan.
  const auto close_elections = [this](const ClanRecord& clan) {
    const auto tally = clans_->Tally(clan.name);
    clans_->CloseElections(clan.name);
    const bool clear = !tally.empty() && (tally.size() == 1 || tally[0].second > tally[1].second);
    if (!clear) return ClanLine(clan.name, "Las elecciones terminaron sin ganador: " + clan.leader + " sigue siendo el l\xED" "der.");
    clans_->SetLeader(clan.name, tally[0].first);
    ClanLine(clan.name, "Las elecciones terminaron: " + tally[0].first + " es el nuevo l\xED" "der del clan.");
  };
  switch (id) {
    case Id::ClanElections:
      if (const auto clan = LedClan(s, own)) {
        if (clans_->ElectionsOpen(clan->name)) return close_elections(*clan), true;
        clans_->OpenElections(clan->name);
        ClanLine(clan->name, "\xA1Se abrieron las elecciones del clan! Vota con /VOTO y el nombre de un miembro.");
      }
      return true;
    case Id::ClanVote: {
      const auto clan = own.clan.empty() ? std::nullopt : clans_->Clan(own.clan);
      if (!clan) return Info(s, "No perteneces a ning\xFAn clan."), true;
      if (!clans_->ElectionsOpen(clan->name)) return Info(s, "Tu clan no est\xE1 en elecciones."), true;
      const auto candidate_clan = clans_->ClanOf(f[0].text);
      if (!candidate_clan || !SameName(*candidate_clan, clan->name))
        return Info(s, "Ese personaje no es miembro de tu clan."), true;
      const auto members = clans_->Members(clan->name);
      const auto candidate = std::find_if(members.begin(), members.end(),
                                          [&](const std::string& m) { return SameName(m, f[0].text); });
      clans_->Vote(clan->name, own.name, *candidate);
      Info(s, "Tu voto fue registrado.");
      if (clans_->Voters(clan->name) >= static_cast<int>(members.size())) close_elections(*clan);
      return true;
    }
    case Id::ClanDissolve:
      if (const auto clan = LedClan(s, own)) {
        ClanLine(clan->name, "El clan " + clan->name + " fue disuelto por su l\xED" "der.");
        for (const std::string& member : clans_->Dissolve(clan->name)) SetClan(member, "");
        Log(s, own.name + " dissolves the clan " + clan->name);
      }
      return true;
    case Id::ClanResume: {
      if (!own.clan.empty()) return Info(s, "Ya perteneces a un clan."), true;
      const auto clan = clans_->Clan(f[0].text);
      if (!clan || !clans_->Dissolved(clan->name) || !SameName(clan->leader, own.name))
        return Info(s, "No puedes reanudar ese clan."), true;
      clans_->Resume(clan->name);
      SetClan(own.name, clan->name);
      Log(s, own.name + " resumes the clan " + clan->name);
      Info(s, "\xA1Reanudaste el clan " + clan->name + "!");
      return true;
    }
    default: return false;
  }
}

}  // namespace qv::devserver
