/*
 * Holds the ten predefined messages in memory, filled from the client folder's messages file when
 * clsCustomMessages is built, and the form that edits them. Every stored text passes through
 * IsValid and Trim. SetMessage refuses an invalid text by throwing InvalidMessage, while Load
 * turns an invalid line into an empty message. frmMessageTxt copies the messages into its text
 * boxes on Form_Load, and Guardar writes them back one at a time, stopping at the first invalid
 * one.
 */
#include "ui/frm_message_txt.h"

#include <algorithm>

#include "base/client_folder.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

// Letters with accents and the Spanish opening marks, the only characters
// above 126 a message may hold.
constexpr std::string_view kAllowedHigh =
    "\xE1\xC1\xE4\xC4\xE2\xC2\xE0\xC0\xE9\xC9\xEB\xCB\xEA\xCA\xE8\xC8\xED\xCD\xEF\xCF\xEE\xCE\xEC\xCC"
    "\xF3\xD3\xF6\xD6\xF4\xD4\xF2\xD2\xFA\xDA\xFC\xDC\xFB\xDB\xF9\xD9\xF1\xD1\xA1\xBF";

constexpr Colour kCaptionColour{236, 220, 170};

// Only spaces are trimmed: a tab stays and makes the message invalid.
bool IsBlank(char c) { return c == ' '; }

}  // namespace

// Load runs inside the constructor, so the messages are ready before any window asks for them.
// folder_ is held by reference and must outlive this object.
clsCustomMessages::clsCustomMessages(const ClientFolder& folder) : folder_(folder) { Load(); }

// Only ' ' is stripped. For example, "  hola \t " becomes "hola \t" because the tab stops the
// trimming at the back, and IsValid then refuses it.
std::string clsCustomMessages::Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Length is judged after trimming, so a 120-character text with five spaces around it still
// passes. An empty or all-space text passes too, since all_of over no characters is true.
bool clsCustomMessages::IsValid(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.size() > kMaxLength) return false;
  return std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
    // Casting to unsigned char makes high bytes compare as 128..255 instead of going negative.
    const auto code = static_cast<unsigned char>(c);
    // Codes 0..30 fail, tab, LF and CR among them. Codes 127 and above fail unless kAllowedHigh
    // lists them.
    if (code <= 30) return false;
    return code <= 126 || kAllowedHigh.find(c) != std::string_view::npos;
  });
}

std::string clsCustomMessages::Message(int index) const {
  // Any index outside 0..9 gives an empty string instead of throwing.
  return index >= 0 && index < kCount ? messages_[static_cast<std::size_t>(index)] : std::string{};
}

void clsCustomMessages::SetMessage(int index, std::string_view text) {
  // Validity is checked before the index, so an invalid text throws even for an index that would
  // be ignored.
  if (!IsValid(text)) throw InvalidMessage();
  if (index < 0 || index >= kCount) return;
  messages_[static_cast<std::size_t>(index)] = Trim(text);
}

void clsCustomMessages::Load() {
  const auto bytes = folder_.ReadFile(kFilePath);
  if (!bytes) return;
  const std::string_view all(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::size_t start = 0;
  // At most kCount lines are read, so extra lines are ignored and a short file leaves the later
  // messages empty. Lines end at LF with a trailing CR dropped, so "a\r\nb" and "a\nb" both give
  // "a" and "b".
  for (int n = 0; n < kCount && start < all.size(); ++n) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A damaged line is kept as an empty message rather than refused whole.
    messages_[static_cast<std::size_t>(n)] = IsValid(line) ? Trim(line) : std::string{};
    // After the last line, end + 1 passes the end of the text and the loop stops.
    start = end + 1;
  }
}

bool clsCustomMessages::Save() const {
  std::string text;
  // Every message, empty ones too, gets its own CR LF line, so Load reads each one back at the
  // same index.
  for (const std::string& m : messages_) text += m + "\r\n";
  return folder_.WriteFile(kFilePath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

frmMessageTxt::frmMessageTxt(clsCustomMessages& messages)
    : Form(std::string(kMessageTxtWindow), UiRect{230, 90, 340, 420}, {}, "Mensajes Predefinidos"),
      messages_(messages) {}

void frmMessageTxt::Form_Load() {
  EnableDragging();
  // The boxes are filled only here, so edits typed into them reach messages_ only through Guardar.
  for (int i = 0; i < clsCustomMessages::kCount; ++i)
    messageTxt[static_cast<std::size_t>(i)].text = messages_.Message(i);
  InitButton(imgGuardar, "imgGuardar", {40, 375, 120, 30}, "Guardar");
  InitButton(imgCancelar, "imgCancelar", {180, 375, 120, 30}, "Cancelar");
}

void frmMessageTxt::DrawBody(FormCanvas& ui) {
  for (int i = 0; i < clsCustomMessages::kCount; ++i) {
    const float y = 40.0f + 32.0f * static_cast<float>(i);
    // (i + 1) % 10 labels the rows 1..9 and then 0. Rows sit 32 pixels apart, starting at y 40.
    ui.Label(Indexed("lblNumero", i), {14, y, 24, 22}, std::to_string((i + 1) % 10), kCaptionColour);
    ui.TextBox(Indexed("messageTxt", i), {40, y, 285, 22}, messageTxt[static_cast<std::size_t>(i)]);
  }
  if (ui.Button(imgGuardar)) Guardar();
  // Cancel closes without touching messages_, so typed edits are dropped.
  if (ui.Button(imgCancelar)) Windows().Unload(kMessageTxtWindow);
}

void frmMessageTxt::Guardar() {
  for (int i = 0; i < clsCustomMessages::kCount; ++i) {
    try {
      // When a message throws, the ones before it are already stored, and the window stays open so
      // the player can correct it.
      messages_.SetMessage(i, messageTxt[static_cast<std::size_t>(i)].text);
    } catch (const clsCustomMessages::InvalidMessage&) {
      Windows().MsgBox("El Mensaje " + std::to_string(i + 1) + " es inv\xE1lido. Modifiquelo por favor.");
      return;
    }
  }
  Windows().Unload(kMessageTxtWindow);
}

}  // namespace qv::ui
