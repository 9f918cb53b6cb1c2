/*
 * Builds the plain text the quest windows print for one sheet: name, details and required level,
 * then the objectives, then the rewards.
 */
#include "world/quests.h"

namespace qv {

// An empty Kills, Items or Rewards list adds no lines under its heading, and the text ends without
// a final newline because each reward line starts with "\n".
std::string QuestText(const QuestSheet& q) {
  std::string t = "Misi\xF3n: " + q.Name + "\n";
  t += "Detalles: " + q.Details + "\n";
  t += "Nivel requerido: " + std::to_string(q.RequiredLevel) + "\n";
  t += "\nOBJETIVOS\n";
  for (const QuestKillGoal& k : q.Kills) {
    t += "*) Matar " + std::to_string(k.Amount) + " " + k.Creature + ".";
    // Only the player's own quests show kills so far; an offered sheet lists just the goal.
    if (q.Own) t += " (Has matado " + std::to_string(k.Killed) + ")";
    t += "\n";
  }
  for (const QuestItemLine& i : q.Items) t += "*) Conseguir " + std::to_string(i.Amount) + " " + i.Item + ".\n";
  t += "\nRECOMPENSAS\n";
  t += "*) Oro: " + std::to_string(q.Gold) + " monedas de oro.\n";
  t += "*) Experiencia: " + std::to_string(q.Experience) + " puntos de experiencia.";
  for (const QuestItemLine& r : q.Rewards) t += "\n*) " + std::to_string(r.Amount) + " " + r.Item;
  return t;
}

}  // namespace qv
