#pragma once
// The smith's and the carpenter's recipe lists, and the recipe the player
// last built while the work macro ran (sent again, without the window, each
// time the server reopens the trade while the macro still runs).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Rows a recipe list can hold; a longer list from the server is refused.
constexpr int kRecipeRowsMax = 100;

struct RecipeRow {
  std::string Text;  // "name (m1,m2,m3)" or "name (m1)"
  std::int16_t Object = 0;
};

struct CraftingTable {
  std::vector<RecipeRow> SmithWeaponRecipes;
  std::vector<RecipeRow> SmithArmourRecipes;
  std::vector<RecipeRow> CarpentryRecipeRows;
  std::int16_t RememberedRecipe = 0;  // 0: none
  // Mirrors the main window's work macro, which the crafting messages read.
  bool WorkMacroRunning = false;
};

}  // namespace qv
