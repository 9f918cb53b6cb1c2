#pragma once
// The support log "\Pasar_Archivo_Al_Soporte.log": one line per unexpected
// error, "date time text", for the player to hand to support.
#include <functional>
#include <string_view>

namespace qv {

class ClientFolder;

// Where LogError writes. Until set, lines go to standard error only.
void SetSupportLogFolder(const ClientFolder& folder);

// Tests can watch what is logged; pass an empty function to stop watching.
void SetSupportLogObserver(std::function<void(std::string_view)> observer);

// Appends one line; never fails outward. Text is Windows-1252.
void LogError(std::string_view text);

}  // namespace qv
