// The texts the client reads at start-up: spells, objects, creatures, tips,
// name colours, the race modifiers of the creation window, and the settings
// files that name the sound and music folders.
#include "text_tables.h"

namespace qv::demo {

// Accented letters are single-byte escapes, so the texts are in a one-byte code page, not UTF-8;
// the kept text is empty for every spell.
std::vector<SpellTexts> DemoSpells() {
  // name, kept text, words, caster's message, target's message, message on oneself
  return {
      {"Curar heridas leves", "", "SANA LEVIS", "Has curado a ", " te ha curado.", "Te has curado."},
      {"Dardo m\xE1gico", "", "VOLA SPICULUM", "Has lanzado un dardo m\xE1gico a ", " te ha lanzado un dardo m\xE1gico.", "Te has herido a ti mismo."},
      {"Bola de fuego", "", "IGNIS ORBIS", "Has lanzado una bola de fuego a ", " te ha lanzado una bola de fuego.", "Te has quemado."},
      {"Rayo", "", "FULGUR CADIT", "Has lanzado un rayo a ", " te ha alcanzado con un rayo.", "Un rayo te ha alcanzado."},
      {"Escudo arcano", "", "MURUS CAERULEUS", "Has protegido a ", " te ha protegido.", "Te has protegido."},
      {"Nube t\xF3xica", "", "NEBULA AMARA", "Has envenenado a ", " te ha envenenado.", "Te has envenenado."},
      {"Esquirlas de hielo", "", "GLACIES FRANGE", "Has congelado a ", " te ha congelado.", "Te has congelado."},
      {"Resucitar", "", "REDI AD LUCEM", "Has devuelto la vida a ", " te ha devuelto la vida.", "No puedes resucitarte a ti mismo."},
  };
}

std::vector<ObjectNames> DemoObjects() {
  // Literals are split after an escape such as "\xE1" "culo" because c and a are hex digits that
  // the escape would otherwise take into itself.
  return {{"Monedas de oro"}, {"Manzana roja"},      {"Poci\xF3n roja"}, {"Poci\xF3n azul"}, {"Pan"},
          {"Espada larga"},   {"Escudo de madera"},  {"Casco de hierro"}, {"Arco simple"},   {"B\xE1" "culo"},
          {"Llave"},          {"Pescado"},           {"Le\xF1" "a"},      {"Anillo de plata"}, {"Pergamino"},
          {"Bolsa"},          {"Fogata"},            {"Botella de agua"}, {"Armadura de cuero"},
          {"Lingote de hierro"}, {"Martillo de herrero"}, {"Serrucho"}, {"Amuleto de l\xED" "der"}};
}

std::vector<NpcTexts> DemoCreatures() {
  return {
      {"Murci\xE9lago", "Un murci\xE9lago que huye de la luz."},
      {"Babosa", "Una babosa verde y pegajosa."},
      {"Ara\xF1" "a", "Una ara\xF1" "a del bosque, de patas largas."},
      {"Herrero", "El herrero del pueblo. Con lingotes y un martillo forja espadas y cascos."},
      {"Mercader", "Compra y vende de todo un poco; algunas rarezas solo por MqP."},
      {"Guardia", "Vigila el camino del este."},
      {"Banquero", "Guarda tu oro y tus objetos. Escribe /BOVEDA junto a \xE9l."},
      {"Carpintero", "Con le\xF1" "a y un serrucho te hace un arco, un b\xE1" "culo o un escudo."},
      {"Canjeador", "Cambia lo que juntaste por premios."},
      {"Mu\xF1" "eco de pr\xE1" "ctica", "Un mu\xF1" "eco de paja para practicar golpes y hechizos."},
      {"Barquero", "Por unas monedas te lleva en su bote a otros puertos."},
      {"Pregonero", "Lee en voz alta los anuncios de la aldea."},
      {"Misionero", "Tiene trabajo para quien quiera ayudar al pueblo. Escribe /QUEST junto a \xE9l."},
      {"Entrenador", "Trae criaturas para practicar. Escribe /ENTRENAR junto a \xE9l."},
  };
}

std::vector<std::string> DemoTips() {
  return {
      "Camin\xE1 con las flechas del teclado. Los \xE1rboles y las paredes no se pueden atravesar.",
      "Al entrar en una casa el techo se vuelve transparente para que veas el interior.",
      "Junto a la fogata se escucha el fuego: acercate a la plaza para o\xEDrlo.",
      "El camino del este lleva al bosque, y m\xE1s all\xE1 est\xE1 la playa.",
      "Los objetos del suelo se pueden recoger y volver a tirar.",
      "Los fantasmas pueden atravesar a otros personajes: busc\xE1 a alguien que te resucite.",
  };
}

// Every colour defaults to grey 200; ranks 1 to 5 and the citizen and criminal slots are then
// overridden, and a later assignment wins wherever two indexes coincide.
std::array<NameColour, kNameColourCount> DemoNameColours() {
  std::array<NameColour, kNameColourCount> colours{};
  for (auto& c : colours) c = {200, 200, 200};
  colours[1] = {250, 200, 60};   // staff ranks 1..5
  colours[2] = {120, 220, 120};
  colours[3] = {120, 180, 255};
  colours[4] = {230, 140, 255};
  colours[5] = {255, 255, 255};
  colours[kCitizenColour] = {0, 128, 255};
  colours[kCriminalColour] = {255, 0, 0};
  return colours;
}

// Builds INI text with one key per race and attribute, the race key joined to the attribute name,
// e.g. "ElfoOscuroCarisma=-3", making 25 lines with CRLF endings.
std::string DemoRaceModifiers() {
  // Attribute order: Fuerza, Agilidad, Inteligencia, Carisma, Constitucion.
  struct Race {
    const char* key;
    int mods[5];
  };
  const Race races[] = {{"Humano", {1, 1, 0, 0, 2}},
                        {"Elfo", {-1, 2, 2, 1, 0}},
                        {"ElfoOscuro", {2, 1, 2, -3, 0}},
                        {"Gnomo", {-4, 3, 3, 0, 0}},
                        {"Enano", {3, 0, -6, -2, 3}}};
  const char* attributes[] = {"Fuerza", "Agilidad", "Inteligencia", "Carisma", "Constitucion"};
  std::string out = "[MODRAZA]\r\n";
  for (const auto& r : races)
    for (int a = 0; a < 5; ++a) out += std::string(r.key) + attributes[a] + "=" + std::to_string(r.mods[a]) + "\r\n";
  return out;
}

GameSettings DemoGameSettings() {
  // The tip switch is turned on, and the folder names come from the constants in text_tables.h, so
  // the header and the settings always agree.
  GameSettings settings;
  settings.tip_switch = 1;
  settings.sound_folder = kSoundFolder;
  settings.music_folder = kMusicFolder;
  return settings;
}

}  // namespace qv::demo
