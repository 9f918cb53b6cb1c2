// Messages of the world picture, each fed through the real dispatcher: its
// effect on the user, the characters, the map and the sinks, and the same end
// state when the bytes arrive split at any position or one at a time.
#include "net_fixture.h"

namespace qv::net_test {
namespace {

// Create writes message 40 fields in this order: index, body and head as 16-bit values; heading, x
// and y as bytes; weapon, two zero integers, effect and loops; then the name, the status byte and
// the rank byte.
Bytes Create(int index, int body, int head, int heading, int x, int y, std::string_view name, int status = 0,
             int rank = 0, int weapon = 0, int effect = 0, int loops = 0) {
  return Msg(40)
      .Int(static_cast<std::int16_t>(index)).Int(static_cast<std::int16_t>(body)).Int(static_cast<std::int16_t>(head))
      .Byte(static_cast<std::uint8_t>(heading)).Byte(static_cast<std::uint8_t>(x)).Byte(static_cast<std::uint8_t>(y))
      .Int(static_cast<std::int16_t>(weapon)).Int(0).Int(0).Int(static_cast<std::int16_t>(effect))
      .Int(static_cast<std::int16_t>(loops)).Str(name).Byte(static_cast<std::uint8_t>(status))
      .Byte(static_cast<std::uint8_t>(rank));
}

// Own places the character, makes it the user's, and widens the area window to 1..100. Characters
// are then dropped for leaving the area only where a case narrows it.
void Own(World& w, int index, int x, int y) {
  w.Place(index, x, y);
  w.user.CharIndex = static_cast<std::int16_t>(index);
  w.user.PosX = x;
  w.user.PosY = y;
  w.map->area = AreaWindow{1, 100, 1, 100};
}

// The sizes set the valid ranges. In the look-change case, body 9 is past 0..4 and falls back to
// 0, helmet 77 is past the table and becomes empty, and head 500 is the last valid head.
PartTables SmallTables() {
  PartTables t;
  t.bodies.resize(5);    // 0..4
  t.heads.resize(501);   // 0..500
  t.helmets.resize(5);
  t.weapons.resize(5);
  t.shields.resize(5);
  t.effects.resize(50);
  return t;
}

const PartTables kTables = SmallTables();

const MessageCase kCases[] = {
    {"map change removes every character and names the map",
     [](World& w) { w.Place(5, 20, 20); w.map->At(30, 30).object.grh_index = 9; },
     Msg(32).Int(1).Str("Ullathorpe").Int(7),
     [](const World& w) {
       // A map change clears characters and ground objects, while the blocked flag of 10,10 still
       // comes from the map file.
       EXPECT_EQ(w.user.MapNumber, 1);
       EXPECT_EQ(w.user.MapName, "Ullathorpe");
       EXPECT_FALSE(w.chars.At(5).Active);
       EXPECT_EQ(w.map->At(20, 20).char_index, 0);
       EXPECT_EQ(w.map->At(30, 30).object.grh_index, 0);
       EXPECT_EQ(w.map->At(10, 10).blocked, 1);  // from the map file
       EXPECT_TRUE(w.support_log.empty());
     }},
    {"own index then own position moves the player",
     [](World& w) { w.Place(3, 50, 49); w.user.MapName = "Ulla"; },
     Join({Msg(39).Int(3), Msg(33).Byte(50).Byte(50)}),
     [](const World& w) {
       // Index 3 moves from 50,49 to 50,50, and the old tile is cleared. The map name set before
       // the move survives.
       EXPECT_EQ(w.user.CharIndex, 3);
       EXPECT_EQ(w.user.PosX, 50);
       EXPECT_EQ(w.user.PosY, 50);
       EXPECT_EQ(w.map->At(50, 49).char_index, 0);
       EXPECT_EQ(w.map->At(50, 50).char_index, 3);
       EXPECT_EQ(w.chars.At(3).PosY, 50);
       EXPECT_TRUE(w.user.UnderRoof);
       EXPECT_EQ(w.user.MapName, "Ulla");
     }},
    {"own position leaves an old tile that holds another character",
     [](World& w) { Own(w, 3, 20, 20); w.Place(4, 20, 20); },
     Msg(33).Byte(21).Byte(20),
     [](const World& w) {
       // Place put character 4 on the player's tile, and the move leaves 4 there. The old tile is
       // cleared only while it holds the mover.
       EXPECT_EQ(w.map->At(20, 20).char_index, 4);
       EXPECT_EQ(w.map->At(21, 20).char_index, 3);
       EXPECT_FALSE(w.user.UnderRoof);
     }},
    {"own character created with a clan tag keeps the tag",
     [](World& w) { w.user.CharIndex = 7; },
     Create(7, 1, 2, 3, 30, 31, "Pepe <Los Lobos>", 1 | 8, 4),
     [](const World& w) {
       // Status 1|8 gives Criminal 1 and FactionMark 1, and rank byte 4 gives Rank 2. Weapon 0 is
       // stored as kEmptyEquipment. The clan tag is the part of the name from "<".
       const Char& c = w.chars.At(7);
       EXPECT_TRUE(c.Active);
       EXPECT_EQ(c.PosX, 30);
       EXPECT_EQ(c.WeaponNumber, kEmptyEquipment);
       EXPECT_EQ(c.Criminal, 1);
       EXPECT_EQ(c.FactionMark, 1);
       EXPECT_EQ(c.Rank, 2);
       EXPECT_EQ(w.map->At(30, 31).char_index, 7);
       EXPECT_EQ(w.user.ClanTag, "<Los Lobos>");
     }},
    {"own character without a tag clears the tag; others leave it",
     [](World& w) { w.user.CharIndex = 7, w.user.ClanTag = "<Viejo>"; },
     Join({Create(7, 1, 2, 3, 30, 31, "Pepe"), Create(8, 1, 2, 3, 31, 31, "Otro <X>", 16)}),
     [](const World& w) {
       // The user's own character without a tag clears ClanTag, while character 8's tag leaves it
       // alone. Status 16 gives FactionMark 2.
       EXPECT_EQ(w.user.ClanTag, "");
       EXPECT_EQ(w.chars.At(8).FactionMark, 2);
       EXPECT_EQ(w.chars.HighestIndex(), 8);
     }},
    {"character created with an effect keeps it",
     nullptr, Create(9, 1, 2, 3, 40, 40, "Mago", 0, 0, 0, 7, 3),
     [](const World& w) {
       EXPECT_EQ(w.chars.At(9).EffectNumber, 7);
       EXPECT_EQ(w.chars.At(9).EffectLoops, 3);
     }},
    {"erasing the highest character lowers the highest index",
     [](World& w) { w.Place(3, 10, 12); w.Place(7, 11, 12); w.Place(9, 12, 12); },
     Join({Msg(41).Int(9), Msg(41).Int(7)}),
     [](const World& w) {
       // After 9 and then 7 are erased, the highest index falls to 3, not 8. The erase also logs a
       // bubble removal.
       EXPECT_EQ(w.chars.HighestIndex(), 3);
       EXPECT_EQ(w.map->At(12, 12).char_index, 0);
       EXPECT_TRUE(w.log.Has("remove bubble 9"));
     }},
    {"rename", [](World& w) { w.Place(4, 10, 12); }, Msg(42).Int(4).Str("Nuevo \xD1" "and\xFA"),
     [](const World& w) { EXPECT_EQ(w.chars.At(4).Name, "Nuevo \xD1" "and\xFA"); }},
    {"a step moves the character, ends effects 40..49 and sounds",
     [](World& w) { Own(w, 1, 50, 50); w.Place(5, 20, 20); w.chars.At(5).EffectNumber = 42; },
     Msg(43).Int(5).Byte(21).Byte(20),
     [](const World& w) {
       // The step from 20,20 to 21,20 sets the heading east and an x walk offset of -32. Effect 42
       // lies in 40..49 and is cleared.
       const Char& c = w.chars.At(5);
       EXPECT_EQ(c.PosX, 21);
       EXPECT_EQ(c.Heading, kHeadingEast);
       EXPECT_EQ(c.WalkOffsetX, -32.0f);
       EXPECT_EQ(c.EffectNumber, 0);
       EXPECT_EQ(w.map->At(20, 20).char_index, 0);
       EXPECT_EQ(w.map->At(21, 20).char_index, 5);
       EXPECT_TRUE(w.log.Has("step sound 5"));
     }},
    {"a step to x 0 moves nothing but still sounds and ends the effect",
     [](World& w) { Own(w, 1, 50, 50); w.Place(5, 20, 20); w.chars.At(5).EffectNumber = 45; },
     Msg(43).Int(5).Byte(0).Byte(20),
     [](const World& w) {
       // An x of 0 leaves the position at 20, but the step sound still plays and effect 45 is
       // still cleared.
       EXPECT_EQ(w.chars.At(5).PosX, 20);
       EXPECT_EQ(w.chars.At(5).EffectNumber, 0);
       EXPECT_TRUE(w.log.Has("step sound 5"));
     }},
    {"staff ranks walk silently",
     [](World& w) { Own(w, 1, 50, 50); w.Place(5, 20, 20); w.chars.At(5).Rank = 25; },
     Msg(43).Int(5).Byte(20).Byte(21),
     [](const World& w) { EXPECT_FALSE(w.log.Has("step sound 5")); }},
    {"a step out of the area window drops the character",
     [](World& w) { Own(w, 1, 50, 50); w.map->area = AreaWindow{36, 62, 36, 62}; w.Place(5, 62, 40); },
     Msg(43).Int(5).Byte(63).Byte(40),
     [](const World& w) {
       // x 63 is past max_x 62, so the character is deactivated and the target tile stays empty.
       EXPECT_FALSE(w.chars.At(5).Active);
       EXPECT_EQ(w.map->At(63, 40).char_index, 0);
     }},
    {"pushed own step scrolls the view",
     [](World& w) { Own(w, 3, 50, 51); },
     Msg(44).Byte(kHeadingNorth),
     [](const World& w) {
       // Heading north takes y from 51 to 50 for both the user and the character, and logs a
       // scroll of 0,-1.
       EXPECT_EQ(w.user.PosY, 50);
       EXPECT_EQ(w.chars.At(3).PosY, 50);
       EXPECT_TRUE(w.user.UnderRoof);
       EXPECT_TRUE(w.log.Has("scroll 0,-1"));
     }},
    {"look change: numbers outside their tables fall back to 0, head 500 is dead",
     [](World& w) { w.ctx.parts = &kTables; w.Place(4, 10, 12); },
     Msg(45).Int(4).Int(9).Int(500).Byte(4).Int(3).Int(0).Int(77).Int(12).Int(2),
     [](const World& w) {
       // Shield 0 and helmet 77 both become kEmptyEquipment. Head 500 is stored and marks the
       // character Dead.
       const Char& c = w.chars.At(4);
       EXPECT_EQ(c.BodyNumber, 0);
       EXPECT_EQ(c.HeadNumber, 500);
       EXPECT_TRUE(c.Dead);
       EXPECT_EQ(c.Heading, 4);
       EXPECT_EQ(c.WeaponNumber, 3);
       EXPECT_EQ(c.ShieldNumber, kEmptyEquipment);  // 0 leaves the part
       EXPECT_EQ(c.HelmetNumber, kEmptyEquipment);  // 77 is past the table
       EXPECT_EQ(c.EffectNumber, 12);
     }},
    {"heading 0 is stored, heading 5 ignored",
     [](World& w) { w.Place(4, 10, 12); w.Place(5, 11, 12); },
     Join({Msg(110).Int(4).Byte(0), Msg(110).Int(5).Byte(5)}),
     [](const World& w) {
       // Character 5 keeps the heading 3 it had after Place, because 5 is ignored.
       EXPECT_EQ(w.chars.At(4).Heading, 0);
       EXPECT_EQ(w.chars.At(5).Heading, 3);
     }},
    {"effect", [](World& w) { w.Place(4, 10, 12); }, Msg(55).Int(4).Int(16).Int(-1),
     [](const World& w) {
       EXPECT_EQ(w.chars.At(4).EffectNumber, 16);
       EXPECT_EQ(w.chars.At(4).EffectLoops, -1);
     }},
    {"invisibility: others blink, the player's own stays visible, index 0 changes nothing",
     [](World& w) { Own(w, 3, 50, 50); w.Place(4, 10, 12); },
     Join({Msg(77).Int(4).Bool(true), Msg(77).Int(3).Bool(true), Msg(77).Int(0).Bool(false)}),
     [](const World& w) {
       // Another character gets Invisible, a countdown of 400 and VisibleCount 0. The player's own
       // character gets VisibleCount 156 with no countdown, and HiddenMarker becomes 1. Index 0
       // touches no character.
       EXPECT_TRUE(w.chars.At(4).Invisible);
       EXPECT_EQ(w.chars.At(4).HiddenCountdown, 400);
       EXPECT_EQ(w.chars.At(4).VisibleCount, 0);
       EXPECT_EQ(w.chars.At(3).HiddenCountdown, 0);
       EXPECT_EQ(w.chars.At(3).VisibleCount, 156);
       EXPECT_EQ(w.user.HiddenMarker, 1);
     }},
    {"status and name keep rank and place",
     [](World& w) { w.Place(4, 10, 12); w.chars.At(4).Rank = 3; },
     Msg(100).Int(4).Byte(1 | 16).Str("Malo"),
     [](const World& w) {
       // Status 1|16 gives Criminal 1 and FactionMark 2, and the existing rank and position are
       // kept.
       const Char& c = w.chars.At(4);
       EXPECT_EQ(c.Name, "Malo");
       EXPECT_EQ(c.Criminal, 1);
       EXPECT_EQ(c.FactionMark, 2);
       EXPECT_EQ(c.Rank, 3);
       EXPECT_EQ(c.PosX, 10);
     }},
    {"strike with combat effects on", [](World& w) { w.Place(4, 10, 12); },
     Join({Msg(101).Int(4).Byte(1), Msg(101).Int(4).Byte(2)}),
     [](const World& w) {
       // Strike byte 1 and then byte 2 together leave both the weapon and the shield strike
       // started.
       EXPECT_TRUE(w.chars.At(4).Striking);
       EXPECT_TRUE(w.chars.At(4).WeaponStrikeStarted);
       EXPECT_TRUE(w.chars.At(4).ShieldStrikeStarted);
     }},
    {"strike with combat effects off",
     [](World& w) { w.Place(4, 10, 12); w.chars.At(4).Striking = true; w.engine.combat_effects = false; },
     Msg(101).Int(4).Byte(1),
     [](const World& w) {
       // With combat effects off, a strike clears a Striking that was already set.
       EXPECT_FALSE(w.chars.At(4).Striking);
       EXPECT_FALSE(w.chars.At(4).WeaponStrikeStarted);
     }},
    {"ground objects and blocked tiles; a Boolean byte 2 is false",
     [](World& w) { w.map->At(7, 8).blocked = 1; },
     Join({Msg(46).Byte(5).Byte(6).Int(123), Msg(46).Byte(9).Byte(9).Int(4), Msg(47).Byte(9).Byte(9),
           Msg(48).Byte(6).Byte(6).Bool(true), Msg(48).Byte(7).Byte(8).Byte(2)}),
     [](const World& w) {
       // The object at 9,9 is placed and then removed. A Boolean byte of 2 reads as false, so 7,8
       // is unblocked.
       EXPECT_EQ(w.map->At(5, 6).object.grh_index, 123);
       EXPECT_EQ(w.map->At(9, 9).object.grh_index, 0);
       EXPECT_EQ(w.map->At(6, 6).blocked, 1);
       EXPECT_EQ(w.map->At(7, 8).blocked, 0);
     }},
    {"music 0 keeps the current music; sounds play at their tile", nullptr,
     Join({Msg(49).Byte(12).Int(-1), Msg(49).Byte(0).Int(3), Msg(50).Byte(7).Byte(40).Byte(41)}),
     [](const World& w) {
       // Music 0 logs nothing, so only two events appear: the midi and the wave.
       EXPECT_TRUE(w.log.Has("midi 12 x-1"));
       EXPECT_EQ(w.log.events.size(), 2u);
       EXPECT_TRUE(w.log.Has("wave 7 at 40,41"));
     }},
    {"area change drops characters outside the window but not the player",
     [](World& w) { Own(w, 3, 50, 30); w.Place(8, 50, 18); w.Place(9, 50, 17); },
     Msg(52).Byte(50).Byte(7),
     [](const World& w) {
       // Centre 50,7 gives min_x 36 and max_y 17. Character 8 at y 18 is dropped and 9 at y 17 is
       // kept. The player stays even though y 30 is outside.
       EXPECT_EQ(w.map->area.min_x, 36);
       EXPECT_EQ(w.map->area.max_y, 17);
       EXPECT_FALSE(w.chars.At(8).Active);
       EXPECT_TRUE(w.chars.At(9).Active);
       EXPECT_TRUE(w.chars.At(3).Active);
     }},
    {"damage number", nullptr, Msg(12).Byte(20).Byte(21).Long(-150).Byte(2),
     [](const World& w) { EXPECT_TRUE(w.log.Has("damage -150 kind 2 at 20,21 colour 0")); }},
};

TEST(WorldMessages, EachMessageActsOnTheWorldPictureAndEndsTheSameAtEverySplit) {
  RunCases(kCases);
}

TEST(WorldMessages, RankBits) {
  // Each pair is a status byte and its expected rank. In these cases 64 and 128 alone give 0,
  // while 65 gives 6 and 129 gives 7, and 48 gives 5 just like 32.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {8, 3}, {16, 4},
                                       {32, 5}, {48, 5}, {65, 6}, {64, 0}, {128, 0}, {129, 7}};
  for (auto [bits, rank] : cases) EXPECT_EQ(CharacterRank(static_cast<std::uint8_t>(bits)), rank) << bits;
}

}  // namespace
}  // namespace qv::net_test
