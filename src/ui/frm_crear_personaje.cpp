// The character creation window: name, race, gender, class and the rolled
// attributes with the race modifiers.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/ini_file.h"
#include "net/client_requests.h"
#include "base/client_folder.h"
#include "ui/game_lists.h"
#include "ui/login_windows.h"

namespace qv::ui {
namespace {

// Read relative to the client folder; its MODRAZA section holds one modifier per race and
// attribute.
constexpr std::string_view kCharInfoFile = "\\Init\\CharInfo.dat";
constexpr std::string_view kDiceSound = "cupdice.Wav";
// The name box refuses typing past this many characters.
constexpr int kNameMaxTyped = 30;

// One per class, each beginning with the class's name.
constexpr std::array<std::string_view, kClassCount> kClassDescriptions = {
    "Mago : domina la magia como nadie; fr\xE1gil en el cuerpo a cuerpo, temible a distancia.",
    "Clerigo : guerrero y sanador a la vez; cura a sus aliados y resiste en el frente.",
    "Guerrero : el maestro de las armas y los escudos; mucha vida y golpes certeros.",
    "Asesino : ataca desde las sombras y apu\xF1" "ala con gran precisi\xF3n.",
    "Ladron : \xE1gil y sigiloso; roba, se oculta y escapa antes de que lo vean.",
    "Bardo : su carisma y su m\xFAsica lo hacen h\xE1" "bil con la magia y las armas ligeras.",
    "Druida : guardi\xE1n de la naturaleza; doma animales y usa la magia del bosque.",
    "Paladin : caballero sagrado que combina armadura pesada con magia de protecci\xF3n.",
    "Cazador : experto con el arco; acierta a sus presas desde lejos.",
    "Trabajador : talador, pescador, minero y artesano; la econom\xED" "a del mundo depende de \xE9l.",
    "Pirata : navegante curtido; se mueve por el mar como en su casa.",
};

// This is the text of the first entry of kHelpAreas, the one over the name field.
constexpr std::string_view kNameHelp =
    "S\xE9 cuidadoso al seleccionar el nombre de tu personaje. Los nombres obscenos, ofensivos o de contenido "
    "pol\xED" "tico ser\xE1n borrados sin aviso.";

// A screen rectangle paired with the help text that PointerOver shows while the pointer is inside
// it.
struct HelpArea {
  UiRect rect;
  std::string_view text;
};

// Where the pointer asks for help, and the text shown.
const std::array<HelpArea, 13> kHelpAreas = {{
    {{60, 80, 250, 42}, kNameHelp},
    {{560, 270, 140, 30},
     "Presionando sobre los dados, se modificar\xE1n al azar los atributos de tu personaje, de esta manera puedes "
     "elegir los que m\xE1s te parezcan para definir a tu personaje."},
    {{560, 80, 60, 170}, "Son los atributos que obtuviste al azar. Presion\xE1 la esfera roja para volver a tirarlos."},
    {{630, 80, 60, 170}, "Son los modificadores por raza que influyen en los atributos de tu personaje."},
    {{700, 80, 60, 170}, "Los atributos finales de tu personaje, de acuerdo a la raza que elegiste."},
    {{440, 110, 110, 22},
     "De ella depender\xE1 qu\xE9 tan potentes ser\xE1n tus golpes, tanto con armas de cuerpo a cuerpo, a "
     "distancia o sin armas."},
    {{440, 140, 110, 22},
     "Este atributo intervendr\xE1 en qu\xE9 tan bueno seas, tanto evadiendo como acertando golpes, respecto de "
     "otros personajes como de las criaturas a las q te enfrentes."},
    {{440, 170, 110, 22}, "Influir\xE1 de manera directa en cu\xE1nto man\xE1 ganar\xE1s por nivel."},
    {{440, 200, 110, 22},
     "Ser\xE1 necesario tanto para la relaci\xF3n con otros personajes (entrenamiento en parties) como con las "
     "criaturas (domar animales)."},
    {{440, 230, 110, 22}, "Afectar\xE1 a la cantidad de vida que podr\xE1s ganar por nivel."},
    {{60, 140, 250, 42},
     "De la raza que elijas depender\xE1 c\xF3mo se modifiquen los dados que saques. Pod\xE9s cambiar de raza para "
     "poder visualizar c\xF3mo se modifican los distintos atributos."},
    {{60, 260, 250, 42},
     "La clase influir\xE1 en las caracter\xED" "sticas principales que tenga tu personaje, asi como en las magias "
     "e items que podr\xE1 utilizar. Las estrellas que ves abajo te mostrar\xE1n en qu\xE9 habilidades se destaca "
     "la misma."},
    {{60, 200, 250, 42},
     "Indica si el personaje ser\xE1 masculino o femenino. Esto influye en los items que podr\xE1 equipar."},
}};

// Removes spaces only, so a race name "A B" gives "AB". Form_Load appends the attribute name to
// this to build the MODRAZA key.
std::string RaceKey(std::string_view race) {
  std::string key;
  for (char c : race)
    if (c != ' ') key += c;
  return key;
}

// A decimal number as the settings file writes it; anything else is 0.
float ParseModifier(const std::string& text) {
  // An empty value reads as 0 before strtof is tried.
  if (text.empty()) return 0.0f;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // If nothing was parsed, or the result is infinite or NaN, the value is 0. Text after a number
  // is ignored, so "2x" reads as 2.
  if (end == text.c_str() || !std::isfinite(value)) return 0.0f;
  return value;
}

// Whole numbers without decimals, others with as few as they need.
std::string FormatNumber(double value) {
  char buffer[32];
  // Whole values below 1e9 in size print with %.0f, so 3.0 gives "3" and -2.0 gives "-2".
  // Everything else uses %g, so 1.5 gives "1.5" and 1e10 gives "1e+10".
  if (value == std::floor(value) && std::fabs(value) < 1e9) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%g", value);
  }
  return buffer;
}

// The leading number of a label, 0 when it holds none.
double NumericValue(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Reads back the text that UpdateStats writes: "+2" gives 2, "18" gives 18, and an empty label
  // gives 0.
  return end == text.c_str() || !std::isfinite(value) ? 0.0 : value;
}

}  // namespace

frmCrearPersonaje::frmCrearPersonaje(LoginServices& s)
    : Form(std::string(kCreationWindow), UiRect{0, 0, 800, 600}, {}, "Crear personaje"), s_(s) {
  txtNombre.max_length = kNameMaxTyped;
  // Leading spaces go at once.
  txtNombre.on_change = [](std::string& text) { text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' ')); };
}

void frmCrearPersonaje::Form_Load() {
  InitButton(imgDados, "imgDados", {560, 270, 140, 30}, "Tirar dados");
  InitButton(imgCrear, "imgCrear", {600, 520, 140, 32}, "Crear");
  InitButton(imgVolver, "imgVolver", {60, 520, 140, 32}, "Volver");

  // RaceModifiers is filled from index 1 in both dimensions, matching the 1-based race and
  // attribute numbers that UpdateStats uses. AttributeNames is 0-based, hence attribute - 1.
  for (int race = 1; race <= kRaceCount; ++race) {
    for (int attribute = 1; attribute <= kAttributeNameCount; ++attribute) {
      const std::string key = RaceKey(RaceName(race)) + std::string(AttributeNames[static_cast<std::size_t>(attribute - 1)]);
      RaceModifiers[static_cast<std::size_t>(race)][static_cast<std::size_t>(attribute)] =
          ParseModifier(ReadIniValue(s_.folder, kCharInfoFile, "MODRAZA", key));
    }
  }
  // ListIndex 0 is the first name in each list, so ListIndex + 1 gives the 1-based class, race and
  // gender numbers used throughout.
  for (std::string_view name : ClassNames) lstProfesion.AddItem(std::string(name));
  for (std::string_view name : RaceNames) lstRaza.AddItem(std::string(name));
  for (std::string_view name : GenderNames) lstGenero.AddItem(std::string(name));
  lstProfesion.ListIndex = 1;  // "Clerigo", as if clicked
  // ClassChosen sets NewCharClass, the description and the picture just as a click would.
  ClassChosen();
  // The dice are asked of the server; the shown values change only when SetRolledAttributes is
  // given them.
  RequestDiceRoll(s_.ctx);
  UserState& user = *s_.ctx.user;
  // Race and gender start unset at 0, while the class was already set by ClassChosen. Crear
  // overwrites all three from the lists before CheckData runs.
  user.NewCharGender = 0;
  user.NewCharRace = 0;
  user.AddCharEmail.clear();
}

void frmCrearPersonaje::ClassChosen() {
  // The number is stored even when out of range; a ListIndex of -1 gives 0, which CheckData
  // refuses. The description and picture change only for 1 to kClassCount.
  const int number = lstProfesion.ListIndex + 1;
  s_.ctx.user->NewCharClass = static_cast<std::int16_t>(number);
  if (number >= 1 && number <= kClassCount) {
    DESCRIPCIONCLASE = kClassDescriptions[static_cast<std::size_t>(number - 1)];
    Picture1 = "\\Recursos\\Clases\\" + std::string(ClassPictureNames[static_cast<std::size_t>(number - 1)]);
  }
  UpdateStats();
}

void frmCrearPersonaje::SetRolledAttributes(const std::array<std::uint8_t, kAttributeCount + 1>& values) {
  // Slot 0 of values is ignored. Slots 1 to kAttributeCount become label text, then the final
  // column is recomputed.
  for (int i = 1; i <= kAttributeCount; ++i)
    lblAtributos[static_cast<std::size_t>(i)] = std::to_string(values[static_cast<std::size_t>(i)]);
  UpdateStats();
}

void frmCrearPersonaje::UpdateStats() {
  const int race = lstRaza.ListIndex + 1;
  // With no valid race the modifier column keeps its previous text, and the finals below are still
  // recomputed from it.
  if (race >= 1 && race <= kRaceCount) {
    for (int i = 1; i <= kAttributeCount; ++i) {
      const float modifier = RaceModifiers[static_cast<std::size_t>(race)][static_cast<std::size_t>(i)];
      // Zero and positive modifiers get a leading "+", so 2 shows "+2" and 0 shows "+0". For -1,
      // FormatNumber supplies the minus, giving "-1".
      lblModRaza[static_cast<std::size_t>(i)] = (modifier >= 0 ? "+" : "") + FormatNumber(modifier);
    }
  }
  // Each final is the dice label plus the modifier label, read back as numbers, so "18" and "+2"
  // give "20". Before any roll the dice labels are empty and read as 0, so each final shows its
  // modifier alone.
  for (std::size_t i = 1; i <= kAttributeCount; ++i)
    lblAtributoFinal[i] = FormatNumber(NumericValue(lblAtributos[i]) + NumericValue(lblModRaza[i]));
}

// An empty string means the data passes. Otherwise it returns the first problem found, checked in
// the order race, gender, class, attributes.
std::string frmCrearPersonaje::CheckData() const {
  const UserState& user = *s_.ctx.user;
  if (user.NewCharRace == 0) return "Seleccione la raza del personaje.";
  if (user.NewCharGender == 0) return "Seleccione el sexo del personaje.";
  if (user.NewCharClass == 0) return "Seleccione la clase del personaje.";
  // An attribute that reads as 0, because it was never rolled or is not a number, refuses the
  // whole character.
  for (std::size_t i = 1; i <= kAttributeCount; ++i)
    if (NumericValue(lblAtributos[i]) == 0) return "Los atributos del personaje son invalidos.";
  return {};
}

void frmCrearPersonaje::Crear() {
  UserState& user = *s_.ctx.user;
  // The typed name is stored before CheckCharacterName, so a refused name stays in CharacterName.
  user.CharacterName = txtNombre.text;
  if (const auto refusal = CheckCharacterName(user.CharacterName)) {
    Windows().MsgBox(*refusal);
    return;
  }
  // Trailing spaces are trimmed after the check, so "Ana  " becomes "Ana"; a name of only spaces
  // becomes empty.
  const auto first = user.CharacterName.find_first_not_of(' ');
  const auto last = user.CharacterName.find_last_not_of(' ');
  user.CharacterName = first == std::string::npos ? std::string() : user.CharacterName.substr(first, last - first + 1);
  // A list with no selection (ListIndex -1) yields 0 here, which CheckData then refuses.
  user.NewCharRace = static_cast<std::int16_t>(lstRaza.ListIndex + 1);
  user.NewCharGender = static_cast<std::int16_t>(lstGenero.ListIndex + 1);
  user.NewCharClass = static_cast<std::int16_t>(lstProfesion.ListIndex + 1);
  if (const std::string missing = CheckData(); !missing.empty()) {
    Windows().MsgBox(missing);
    return;
  }
  // The rolled values are the server's own; they are not sent back.
  user.LoginState = LoginRequest::AccountCreateChar;
  // Unlike the connect window, no connection is opened or dropped before sending.
  s_.link.SendLoginRequest();
  // Marks imgCrear as waiting from the current window revision, as Conectar does with its button.
  imgCrear.AwaitAnswer(Windows().Revision());
}

void frmCrearPersonaje::PointerOver(float x, float y, bool over_control) {
  // The first rectangle containing the point wins, so the order of kHelpAreas decides overlaps.
  for (const HelpArea& area : kHelpAreas) {
    if (area.rect.Contains(x, y)) {
      lblHelp = area.text;
      return;
    }
  }
  // Outside every help area but over a control, the current help text is kept. Only over empty
  // form space is it cleared and the last pressed button reset to normal.
  if (over_control) return;
  lblHelp.clear();
  if (LastPressed) LastPressed->ToggleToNormal();
}

void frmCrearPersonaje::DrawBody(FormCanvas& ui) {
  ui.Label("lblNombre", {60, 80, 250, 18}, "Nombre:", kCaptionColour);
  ui.TextBox("txtNombre", {60, 100, 250, 22}, txtNombre);
  ui.Label("lblRaza", {60, 140, 250, 18}, "Raza:", kCaptionColour);
  // ComboBox reports a change. The new race is stored at once, and the modifier and final columns
  // are recomputed from it.
  if (ui.ComboBox("lstRaza", {60, 160, 250, 22}, lstRaza)) {
    s_.ctx.user->NewCharRace = static_cast<std::int16_t>(lstRaza.ListIndex + 1);
    UpdateStats();
  }
  ui.Label("lblGenero", {60, 200, 250, 18}, "G\xE9" "nero:", kCaptionColour);
  // The gender is stored as soon as it changes, with the same +1 mapping as the other lists.
  if (ui.ComboBox("lstGenero", {60, 220, 250, 22}, lstGenero))
    s_.ctx.user->NewCharGender = static_cast<std::int16_t>(lstGenero.ListIndex + 1);
  ui.Label("lblClase", {60, 260, 250, 18}, "Clase:", kCaptionColour);
  // A class change goes through ClassChosen, as in Form_Load.
  if (ui.ComboBox("lstProfesion", {60, 280, 250, 22}, lstProfesion)) ClassChosen();
  ui.ReadOnlyText("DESCRIPCIONCLASE", {60, 320, 250, 150}, DESCRIPCIONCLASE);
  ui.PictureBox("Picture1", {340, 80, 80, 100}, Picture1);

  ui.Label("imgD", {560, 80, 60, 22}, "Dados", kCaptionColour, Align::Centre);
  ui.Label("imgM", {630, 80, 60, 22}, "Raza", kCaptionColour, Align::Centre);
  ui.Label("imgF", {700, 80, 60, 22}, "Final", kCaptionColour, Align::Centre);
  for (int i = 1; i <= kAttributeCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Rows are 30 apart from 110: attribute 1 at 110, attribute 2 at 140 and so on. The help
    // rectangles at x = 440 from 110 to 230 sit on these name labels.
    const float y = 110.0f + 30.0f * static_cast<float>(i - 1);
    ui.Label(Indexed("lblAtributo", i), {440, y, 110, 22}, AttributeNames[at - 1], kCaptionColour);
    ui.Label(Indexed("lblAtributos", i), {560, y, 60, 22}, lblAtributos[at], {}, Align::Centre);
    ui.Label(Indexed("lblModRaza", i), {630, y, 60, 22}, lblModRaza[at], {}, Align::Centre);
    ui.Label(Indexed("lblAtributoFinal", i), {700, y, 60, 22}, lblAtributoFinal[at], {255, 230, 120}, Align::Centre);
  }
  if (ui.Button(imgDados)) {
    // The dice sound plays on the press; the new values show only once they are set through
    // SetRolledAttributes.
    s_.ctx.sound->PlayWaveFile(kDiceSound);
    RequestDiceRoll(s_.ctx);
  }
  ui.Label("lblHelp", {440, 330, 320, 150}, lblHelp, kCaptionColour, Align::Left, /*wrap=*/true);
  if (ui.Button(imgCrear)) Crear();
  if (ui.Button(imgVolver)) {
    // Volver returns to the account window, which is shown before this one is unloaded.
    Windows().Show(kAccountWindow);
    Windows().Unload(kCreationWindow);
  }
}

}  // namespace qv::ui
