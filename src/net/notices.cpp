/*
 * Turns numbers the server sends into console text using constant tables. A numbered notice is
 * looked up by index, and BuildNumberedNotice scans its text for brace placeholders. It fills each
 * one from the wire values, matched by position to the notice's field list, from a caller-supplied
 * spell lookup, or from the build's web addresses. The same field lists also tell the server
 * message parser which fields follow each notice number. Fixed notice lines and target prompts are
 * found by linear search on kind or skill; the three hit-text tables are indexed directly by body
 * part 1..6 with slot 0 blank, and ShortName strips a clan tag from a character name.
 */
#include "net/notices.h"

#include <algorithm>

namespace qv {

// clang-format off
const std::array<NumberedNotice, kNumberedNoticeCount> NumberedNotices = {{
    {2, {{{NoticeField::kInteger, "spell"}, {NoticeField::kString, "name"}}}, "{caster} {name}"},
    {1, {{{NoticeField::kInteger, "spell"}}}, "{caster} alguien."},
    {2, {{{NoticeField::kInteger, "spell"}, {NoticeField::kString, "name"}}}, "{name} {target}"},
    {1, {{{NoticeField::kInteger, "spell"}}}, "{self}"},
    {1, {{{NoticeField::kInteger, "spell"}}}, "{caster} la criatura."},
    {0, {}, "\xA1No puedes realizar \xE9sta acci\xF3n estando muerto!"},
    {0, {}, "Est\xE1s demasiado lejos del vendedor."},
    {0, {}, "El sacerdote no puede curarte debido a que est\xE1s demasiado lejos."},
    {0, {}, "Estas demasiado lejos."},
    {0, {}, "La puerta esta cerrada con llave."},
    {0, {}, "No puedes hacer fogatas en zona segura."},
    {0, {}, "Has prendido la fogata"},
    {0, {}, "La ley impide realizar fogatas en las ciudades."},
    {0, {}, "No has podido hacer fuego."},
    {0, {}, "Servidor> Iniciando WorldSave y limpieza del mundo en 10 segundos."},
    {0, {}, "Servidor> Para enterarte las DONACIONES disponibles entr\xE1 a {donations}"},
    {0, {}, "Servidor> Mundo limpiado."},
    {0, {}, "Servidor> WorldSave ha conclu\xED" "do."},
    {0, {}, "\xA1Has sido liberado!"},
    {1, {{{NoticeField::kInteger, "minutes"}}}, "Has sido encarcelado, deber\xE1s permanecer en la c\xE1rcel {minutes} minutos."},
    {2, {{{NoticeField::kInteger, "minutes"}, {NoticeField::kString, "name"}}}, "{name} te ha encarcelado, deber\xE1s permanecer en la c\xE1rcel {minutes} minutos."},
    {0, {}, "El personaje no est\xE1 online."},
    {0, {}, "La acci\xF3n no se puede aplicar a personajes de mayor jerarqu\xED" "a."},
    {0, {}, "El personaje ya se encuentra baneado."},
    {0, {}, "El personaje no existe."},
    {1, {{{NoticeField::kString, "name"}}}, "{name} banned by the server por bannear un Administrador."},
    {0, {}, "No puedes banear a al alguien de mayor jerarqu\xED" "a."},
    {0, {}, "La mascota no atacar\xE1 a ciudadanos si eres miembro del ej\xE9rcito real o tienes el seguro activado."},
    {2, {{{NoticeField::kInteger, "minutes"}, {NoticeField::kString, "event"}}}, "{event}\xBB Las inscripciones abren en {minutes} minutos."},
    {2, {{{NoticeField::kInteger, "minutes"}, {NoticeField::kString, "event"}}}, "{event}\xBB Las inscripciones abren en {minutes} minuto."},
    {1, {{{NoticeField::kString, "event"}}}, "{event}\xBB Inscripciones abiertas. /INGRESAR {event} para ingresar al evento. /INFOEVENTO para que leas toda la informaci\xF3n del evento en curso."},
    {0, {}, "Cuenta\xBB \xA1" "Comienza!"},
    {1, {{{NoticeField::kInteger, "count"}}}, "Cuenta\xBB {count}"},
    {0, {}, "No puedes participar en eventos estando muerto."},
    {0, {}, "No puedes entrar mimetizado."},
    {0, {}, "No puedes entrar montando."},
    {0, {}, "No puedes entrar invisible."},
    {0, {}, "Ya te encuentras en un evento. Tipea /SALIREVENTO para salir del mismo."},
    {0, {}, "No puedes participar de los eventos en la c\xE1rcel. Maldito prisionero!"},
    {0, {}, "No puedes participar de los eventos estando en zona insegura. V\xE9 a la ciudad mas cercana"},
    {0, {}, "No puedes participar de los eventos si est\xE1s comerciando."},
    {0, {}, "No hay ningun torneo disponible con ese nombre o bien las inscripciones no est\xE1n disponibles a\xFAn."},
    {0, {}, "El torneo ya ha comenzado. Mejor suerte para la pr\xF3xima."},
    {0, {}, "Tu nivel no te permite ingresar a este evento."},
    {0, {}, "Tu clase no est\xE1 permitida en el evento."},
    {0, {}, "No tienes suficiente oro para pagar el torneo. Pide prestado a un compa\xF1" "ero."},
    {0, {}, "No tienes suficientes monedas MQP para participar del evento."},
    {0, {}, "Los cupos del evento al que deseas participar ya fueron alcanzados."},
    {0, {}, "No hay m\xE1s lugar disponible para crear un evento simultaneo. Espera a que termine alguno o bien cancela alguno."},
    {1, {{{NoticeField::kString, "name"}}}, "\xA1\xA1" "ATENCI\xD3N GM!! Al personaje {name} no se le entrego el mqp porque no tenia espacio en el inventario."},
    {0, {}, "\xA1\xA1Hemos notado que no tienes espacio en el inventario para recibir los MQP ganadores. Un gm se contactar\xE1 contigo a la brevedad."},
    {1, {{{NoticeField::kString, "event"}}}, "Has ingresado al evento {event}. Espera a que se completen los cupos para que comience."},
    {1, {{{NoticeField::kString, "event"}}}, "{event}\xBB Los cupos han sido alcanzados. Les deseamos mucha suerte a cada uno de los participantes y que gane el mejor!"},
    {0, {}, "Has abandonado el evento. Podr\xE1s recibir una pena por hacer esto."},
    {1, {{{NoticeField::kLong, "gold"}}}, "Felicitaciones, has recibido {gold} monedas de oro por haber ganado el evento!"},
    {1, {{{NoticeField::kLong, "gold"}}}, "Hemos notado que has aniquilado con la vida del rey oponente. \xA1" "FELICITACIONES! Aqu\xED tienes tu recompensa! {gold} monedas de oro extra y su equipamiento"},
    {1, {{{NoticeField::kString, "name"}}}, "DagaRusa\xBB El ganador es {name}. Felicitaciones para el personaje, quien se ha ganado una MD! (Espada mata dragones)"},
    {1, {{{NoticeField::kString, "name"}}}, "DeathMatch\xBB El ganador es {name} quien se lleva 1 punto de torneo y 450.000 monedas de oro."},
    {1, {{{NoticeField::kLong, "amount"}}}, "Has recibido {amount} por haber aniquilado a todos los usuarios."},
    {2, {{{NoticeField::kLong, "amount"}, {NoticeField::kString, "name"}}}, "Has recibido {amount} por haber aniquilado a {name}"},
    {0, {}, "Has sido envenenado por Aracnus, has muerto de inmediato por su veneno letal."},
    {0, {}, "\xA1" "El minotauro ha logrado paralizar tu cuerpo con su dosis de veneno. Has quedado afuera del evento."},
    {1, {{{NoticeField::kString, "name"}}}, "Busqueda de objetos\xBB El ganador de la b\xFAsqueda de objetos es {name}. Felicitaciones! Se lleva como premio 350.000 monedas de oro"},
    {1, {{{NoticeField::kInteger, "count"}}}, "Has recolectado un objeto del piso. En total llevas {count} objetos recolectados. Sigue as\xED!"},
    {0, {}, "Felicitaciones. Has ganado el enfrentamiento"},
    {0, {}, "Has ganado el evento. \xA1" "Felicitaciones!"},
    {0, {}, "Has sido aniquilado. Pero no pierdas las esperanzas joven guerrero, reviviste y tu sangre est\xE1 hambrienta, ve tr\xE1s el que te asesino y haz justicia!"},
    {1, {{{NoticeField::kInteger, "count"}}}, "Felicitaciones, has sumado una muerte m\xE1s a tu lista. Actualmente llevas {count} asesinatos. Sigue as\xED y ganar\xE1s el evento."},
    {1, {{{NoticeField::kInteger, "count"}}}, "Felicitaciones. Tus {count} asesinatos han hecho que ganes el evento. Aqu\xED tienes 500.000 monedas de oro como recompensa y un punto de torneo."},
    {2, {{{NoticeField::kInteger, "count"}, {NoticeField::kString, "name"}}}, "Usuario Unstoppable\xBB El ganador del evento es {name} con {count} asesinatos. Se lleva 500.000 monedas de oro y un punto de torneo."},
    {0, {}, ">Bienvenido a Quorvane KV noble aventurero."},
    {0, {}, ">El m\xE1ximo de oro es 200.000.000 por personaje."},
    {0, {}, ">Recuerda visitar nuestro sitio oficial: {site}"},
    {0, {}, ">NO INSULTES. NO CHITEES. NO JUEGUES SUCIO. NO VALE LA PENA."},
    {0, {}, ">El uso de cheats ser\xE1 sancionado de forma estricta por el Staff."},
    {0, {}, "\xA1\xA1" "ATENCI\xD3N!! Tu personaje esta en modo VENTA por MQP o MONEDAS DE ORO. No podr\xE1n comprartelo. /QUITARPJ para quitarlo del MERCADO."},
    {0, {}, "\xA1\xA1Tienes el poder de los Dioses. Tienes 30 puntos de vida extra. Aprovechalos. Cuando te inmovilicen, tendr\xE1s 40% de posibilidad de removerte solo!!"},
}};
// clang-format on

const NumberedNotice* FindNumberedNotice(int number) {
  // Numbers index the table directly, so notice n is entry n; negative numbers and those from
  // kNumberedNoticeCount (77) up get nullptr rather than an out-of-range read.
  if (number < 0 || number >= kNumberedNoticeCount) return nullptr;
  return &NumberedNotices[static_cast<std::size_t>(number)];
}

// The message names the spell number, as in "spell 42 is not in the spell table", and deriving
// from std::out_of_range lets a handler for that type catch this too.
UnknownSpell::UnknownSpell(int spell)
    : std::out_of_range("spell " + std::to_string(spell) + " is not in the spell table") {}

namespace {

// Finds a notice field by its placeholder name and returns the wire value at the same position,
// storing the field's declared type in *type so the caller knows whether to read `number` or
// `text`.
const NoticeValue* FieldByName(const NumberedNotice& notice, std::span<const NoticeValue> values,
                               std::string_view name, NoticeField* type) {
  // Only positions present in both the layout and the values are searched: with a two-field layout
  // but one value, the second field is never found and the caller throws.
  for (int i = 0; i < notice.field_count && static_cast<std::size_t>(i) < values.size(); ++i) {
    if (notice.fields[static_cast<std::size_t>(i)].name == name) {
      *type = notice.fields[static_cast<std::size_t>(i)].type;
      return &values[static_cast<std::size_t>(i)];
    }
  }
  // Reached when the name is not among the searched fields; *type is then left untouched.
  return nullptr;
}

// Returns one of the three texts of the spell named by the notice's "spell" field; `which` is the
// placeholder token, and any token other than caster or target yields the self text.
std::string SpellText(const NumberedNotice& notice, std::span<const NoticeValue> values,
                      const SpellMessageLookup& spells, std::string_view which) {
  NoticeField type{};
  const NoticeValue* spell = FieldByName(notice, values, "spell", &type);
  // A spell placeholder in a notice whose layout has no spell field is an error in the table, not
  // in the wire data, hence logic_error.
  if (spell == nullptr) throw std::logic_error("notice quotes a spell it does not carry");
  std::optional<SpellMessages> texts;
  // An empty lookup function is treated like a spell the table lacks, so both cases end in
  // UnknownSpell below.
  if (spells) texts = spells(spell->number);
  if (!texts) throw UnknownSpell(spell->number);
  if (which == "caster") return texts->caster;
  if (which == "target") return texts->target;
  return texts->self;
}

}  // namespace

// Copies the notice text piece by piece, replacing each {token}: spell placeholders through the
// lookup, donations and site from the build addresses, and any other token by the field of that
// name, as decimal for numbers or as the string itself.
std::string BuildNumberedNotice(const NumberedNotice& notice, std::span<const NoticeValue> values,
                                const SpellMessageLookup& spells) {
  std::string out;
  std::string_view text = notice.text;
  while (!text.empty()) {
    // When no brace is left, open is npos and substr(0, npos) appends the whole remainder before
    // the loop ends.
    const std::size_t open = text.find('{');
    out.append(text.substr(0, open));
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open);
    // An opening brace without a closing one throws instead of being printed; the texts have no
    // escape for a literal brace.
    if (close == std::string_view::npos) throw std::logic_error("unclosed placeholder in a notice");
    const std::string_view token = text.substr(open + 1, close - open - 1);
    // Dropping everything through the closing brace makes the next pass start after the
    // placeholder. Trace for "{name} {target}" with name "Ana": the first pass appends nothing and
    // then "Ana", the second appends " " and the spell's target text, and the empty remainder ends
    // the loop.
    text.remove_prefix(close + 1);

    if (token == "caster" || token == "target" || token == "self") {
      out += SpellText(notice, values, spells, token);
    } else if (token == "donations") {
      out += kDonationsAddress;
    } else if (token == "site") {
      out += kOfficialSiteAddress;
    } else {
      NoticeField type{};
      const NoticeValue* value = FieldByName(notice, values, token, &type);
      // A token that names neither a special placeholder nor a field of this notice is an error in
      // the table.
      if (value == nullptr) throw std::logic_error("notice placeholder without a field");
      // Integer and long fields both live in `number`; only kString reads `text`.
      out += type == NoticeField::kString ? value->text : std::to_string(value->number);
    }
  }
  return out;
}

// ---- Fixed notices ----------------------------------------------------------

namespace {

// clang-format off
constexpr std::array<FixedNoticeLine, 9> kFixedNoticeLines = {{
    {1, kNoticeRedBold, "\xA1\xA1\xA1La criatura fall\xF3 el golpe!!!"},
    {2, kNoticeRedBold, "\xA1\xA1\xA1La criatura te ha matado!!!"},
    {3, kNoticeRedBold, "\xA1\xA1\xA1Has rechazado el ataque con el escudo!!!"},
    {4, kNoticeRedBold, "\xA1\xA1\xA1" "El usuario rechaz\xF3 el ataque con su escudo!!!"},
    {5, kNoticeRedBold, "\xA1\xA1\xA1Has fallado el golpe!!!"},
    {12, kNoticeRed, "\xA1\xA1Has perdido puntaje de nobleza y ganado puntaje de criminalidad!! Si sigues ayudando a criminales te convertir\xE1s en uno de ellos y ser\xE1s perseguido por las tropas de las ciudades."},
    {13, kNoticeRed, "\xA1" "Est\xE1s meditando! Debes dejar de meditar para usar objetos."},
    {24, kNoticeRedBold, "Tu viaje ha sido cancelado."},
    {25, kNoticeWhite, "Has llegado a tu hogar. El viaje ha finalizado."},
}};

// Indexed by body part 1..6: head, left leg, right leg, right arm, left arm, torso.
constexpr std::array<std::string_view, 7> kCreatureHitTexts = {
    "",
    "\xA1\xA1La criatura te ha pegado en la cabeza por ",
    "\xA1\xA1La criatura te ha pegado la pierna izquierda por ",
    "\xA1\xA1La criatura te ha pegado la pierna derecha por ",
    "\xA1\xA1La criatura te ha pegado el brazo derecho por ",
    "\xA1\xA1La criatura te ha pegado el brazo izquierdo por ",
    "\xA1\xA1La criatura te ha pegado en el torso por ",
};
// This table and the next begin each text with a space and end it with "por ", so a name placed
// before and a number after join with spacing; slot 0 is blank so the body part number indexes
// directly.
constexpr std::array<std::string_view, 7> kAttackerHitTexts = {
    "",
    " te ha pegado en la cabeza por ",
    " te ha pegado la pierna izquierda por ",
    " te ha pegado la pierna derecha por ",
    " te ha pegado el brazo derecho por ",
    " te ha pegado el brazo izquierdo por ",
    " te ha pegado en el torso por ",
};
constexpr std::array<std::string_view, 7> kVictimHitTexts = {
    "",
    " en la cabeza por ",
    " en la pierna izquierda por ",
    " en la pierna derecha por ",
    " en el brazo derecho por ",
    " en el brazo izquierdo por ",
    " en el torso por ",
};

// Pairs a skill number the server sends with the prompt shown while the client waits for a click
// on a target.
struct TargetPrompt {
  int skill;
  std::string_view text;
};
// Searched linearly by skill, because the skill numbers are sparse and a direct index would not
// fit them.
constexpr std::array<TargetPrompt, 7> kTargetPrompts = {{
    {1, "Haz click sobre el objetivo..."},
    {2, "Haz click sobre la v\xED" "ctima..."},
    {9, "Haz click sobre el \xE1rbol..."},
    {12, "Haz click sobre el sitio donde quieres pescar..."},
    {13, "Haz click sobre el yacimiento..."},
    {18, "Haz click sobre la victima..."},
    {88, "Haz click sobre la fragua..."},
}};
// clang-format on

std::string_view ByPart(const std::array<std::string_view, 7>& table, int part) {
  // Guards the direct index: parts below 1 or above 6 return an empty view, so slot 0 of each
  // table is never reached.
  if (part < 1 || part > 6) return {};
  return table[static_cast<std::size_t>(part)];
}

}  // namespace

// Linear search over the nine fixed lines; kinds between the listed ones, such as 6 to 11, give
// nullopt.
std::optional<FixedNoticeLine> FindFixedNoticeLine(int kind) {
  for (const FixedNoticeLine& line : kFixedNoticeLines) {
    if (line.kind == kind) return line;
  }
  return std::nullopt;
}

// Each wrapper only picks its table; range handling is in ByPart, so part 7 gives an empty view
// from all three.
std::string_view CreatureHitText(int part) { return ByPart(kCreatureHitTexts, part); }
std::string_view AttackerHitText(int part) { return ByPart(kAttackerHitTexts, part); }
std::string_view VictimHitText(int part) { return ByPart(kVictimHitTexts, part); }

// Cuts at the first '<' (or keeps everything when there is none), then trims only space
// characters. Example: "  Ana <Guild> " becomes "  Ana " and then "Ana".
std::string ShortName(std::string_view name) {
  name = name.substr(0, name.find('<'));
  const std::size_t first = name.find_first_not_of(' ');
  // An empty name, or one of spaces only before any '<', yields an empty string.
  if (first == std::string_view::npos) return {};
  const std::size_t last = name.find_last_not_of(' ');
  // last is searched in the same cut view and a non-space exists at first, so last is never before
  // first.
  return std::string(name.substr(first, last - first + 1));
}

// Linear search over the prompt table; a skill it does not list, such as 3, gets an empty view.
std::string_view TargetRequestText(int skill) {
  for (const TargetPrompt& prompt : kTargetPrompts) {
    if (prompt.skill == skill) return prompt.text;
  }
  return {};
}

}  // namespace qv
