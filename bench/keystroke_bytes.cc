// The bytes the configuration screens send a terminal for one keystroke,
// through the real ANSI console: what a sysop on a slow link waits for.
// Prints, for each kind of key, the most and the fewest bytes one key of
// that kind sent, and what a whole screen costs.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_record.h"
#include "console/ansi_console.h"
#include "doubles/scripted_terminal.h"
#include "screens/main_menu.h"

namespace vexo {
namespace {

struct Step {
  std::vector<Key> keys;
  const char* what;
};

}  // namespace
}  // namespace vexo

int main() {
  using namespace vexo;
  using namespace vexo::keys;
  const Step steps[] = {
      {{'1'}, "main menu -> path screen (whole screen)"},
      {{'2'}, "selecting a 45-column field"},
      {{'C', ':', '\\', 'R', 'G', '\\', 'L', 'O', 'G', 'S'}, "typing a char"},
      {{kBackspace, kBackspace, kBackspace}, "Backspace in a 45-column field"},
      {{kUp, kEsc, kOther, '\t'}, "a refused key"},
      {{kEnter}, "Enter"},
      {{'1'}, "selecting the area code"},
      {{'6', '0', '4', '5'}, "typing into and past a full field"},
      {{kBackspace, kBackspace, kBackspace, kBackspace},
       "Backspace in a 3-column field"},
      {{kEnter, kEsc}, "Enter, then Esc back to the menu (whole menu)"},
      {{'2'}, "main menu -> toggles screen (whole screen)"},
      {{kSpace, kSpace, kSpace}, "Space on Yes/No/CBV"},
      {{kDown, kUp, kDown, kDown}, "Up/Down between Yes/No/CBV toggles"},
      {{kDown, kDown, kDown, kDown, kDown, kDown, kDown},
       "Down through the toggles (some onto a board's name)"},
      {{kSpace, kSpace, kSpace, kSpace}, "Space on a board's name"},
      {{kDown, kUp}, "Up/Down off and onto a board's name"},
      {{kEsc}, "Esc back to the menu (whole menu)"},
      {{'3'}, "main menu -> access screen (whole screen)"},
      {{'3'}, "selecting the password"},
      {{'s', 'e', kBackspace, kBackspace}, "the masked password"},
  };
  std::vector<Key> keys;
  for (const Step& step : steps)
    keys.insert(keys.end(), step.keys.begin(), step.keys.end());
  ScriptedTerminal terminal(keys);
  ConfigRecord record;
  SetToggleDefaults(record);
  bool changes_made = false;
  {
    AnsiConsole console(terminal);
    try {
      (void)RunMainMenu(console, record, changes_made, [](std::string_view) {});
    } catch (const KeyboardClosed&) {
    }
  }
  std::printf("  %-56s %5s %5s\n", "keystroke", "least", "most");
  std::size_t key = 0;
  for (const Step& step : steps) {
    std::size_t least = static_cast<std::size_t>(-1), most = 0;
    for (std::size_t i = 0; i < step.keys.size(); ++i) {
      ++key;
      const std::size_t sent =
          key < terminal.answers.size() ? terminal.answers[key].size() : 0;
      least = std::min(least, sent);
      most = std::max(most, sent);
    }
    std::printf("  %-56s %5zu %5zu\n", step.what, least, most);
  }
  return 0;
}
