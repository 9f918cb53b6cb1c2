// Handlers of the quest book, the quest sheets and the trainer's creature
// list. The quest sheets are kept whole; the quest windows print them.
#include <string>

#include "base/text_lists.h"
#include "net/client_messages.h"
#include "net/dispatch.h"

namespace qv {
namespace {

std::vector<QuestItemLine> ReadItemLines(clsByteQueue& in) {
  std::vector<QuestItemLine> lines(in.ReadByte());
  for (QuestItemLine& line : lines) {
    line.Amount = in.ReadInteger();
    line.Item = in.ReadASCIIString();
  }
  return lines;
}

// QuestSheet: Byte mode, String name, String details, Byte level, Byte k, k
// times (Integer amount, String creature, and when mode is not 0 Integer
// killed), Byte m, m times (Integer amount, String item), Long gold, Long
// experience, Byte r, r times (Integer amount, String item).
void HandleQuestSheet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  QuestSheet q;
  q.Own = in.ReadByte() != 0;
  q.Name = in.ReadASCIIString();
  q.Details = in.ReadASCIIString();
  q.RequiredLevel = in.ReadByte();
  q.Kills.resize(in.ReadByte());
  for (QuestKillGoal& k : q.Kills) {
    k.Amount = in.ReadInteger();
    k.Creature = in.ReadASCIIString();
    if (q.Own) k.Killed = in.ReadInteger();
  }
  q.Items = ReadItemLines(in);
  q.Gold = in.ReadLong();
  q.Experience = in.ReadLong();
  q.Rewards = ReadItemLines(in);
  QuestTable& quests = *ctx.user;
  if (q.Own) {
    quests.ChosenQuest = std::move(q);
    return;
  }
  quests.OfferedQuest = std::move(q);
  ctx.windows->Open(WindowId::frmQuestInfo);
}

// QuestBook: Byte n; when n > 0, String of the n names separated by "-".
void HandleQuestBook(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int count = in.ReadByte();
  std::vector<std::string> names;
  if (count > 0) {
    std::vector<std::string> parts = SplitList(in.ReadASCIIString(), '-');
    if (static_cast<int>(parts.size()) < count)
      throw ProtocolError("a quest book of " + std::to_string(count) + " quests with " +
                          std::to_string(parts.size()) + " names");
    parts.resize(static_cast<std::size_t>(count));
    names = std::move(parts);
  }
  QuestTable& quests = *ctx.user;
  quests.QuestNames = std::move(names);
  quests.ChosenQuest.reset();
  ctx.windows->Open(WindowId::frmQuests);
  ctx.windows->Refill(WindowId::frmQuests);
  if (count > 0) msg::QuestDetails(*ctx.outgoing, 1);
}

// TrainerCreatures: NUL list of creature names, added to the trainer's list.
void HandleTrainerCreatures(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  for (std::string& name : SplitList(in.ReadASCIIString(), '\0')) ctx.user->TrainerPending.push_back(std::move(name));
  ctx.windows->Open(WindowId::frmEntrenador);
  ctx.windows->Refill(WindowId::frmEntrenador);
}

}  // namespace

void RegisterQuestHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::QuestSheet, &HandleQuestSheet);
  SetHandler(table, ServerMessage::QuestBook, &HandleQuestBook);
  SetHandler(table, ServerMessage::TrainerCreatures, &HandleTrainerCreatures);
}

}  // namespace qv
