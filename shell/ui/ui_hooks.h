// What the toolkit asks of the shell: options, catalogue texts, colours and context help. The
// shell fills in `ui_hooks` once it has them; every hook left null gives the plain behaviour.
#pragma once
#include <cstdint>

// The block colours of the settings that the toolkit's prompts use.
struct UiColours {
  uint8_t message_bg, message_fg;  // standard message background and foreground
  uint8_t edit_bg;                 // standard edit background
  uint8_t error_bg, error_fg;
  uint8_t find_fg;
  bool color_scheme;  // the Color scheme (not Black and White, not LapTop)
};

struct UiHooks {
  // True while "Disable exploding windows" is on. Null: off.
  bool (*no_explode)() = nullptr;
  // Catalogue message n in the current language, or null to keep the built-in English text.
  const char* (*message)(int n) = nullptr;
  // The settings' block colours. Null: the Color scheme's defaults.
  UiColours (*colours)() = nullptr;
  // Context help for F1 (key 0) and Shift+F1 (key 1): push a keyword topic while a control is
  // active, pop it afterwards, show help for the current context. Null: no help.
  int (*push_help_topic)(int key, const char* keyword, int number) = nullptr;
  void (*pop_help_topic)(int key) = nullptr;
  void (*help_for)(int key) = nullptr;
  // The screen changed size while boxes are open: the shell lays out and draws at once what
  // lies under them (its panels, command line and bars). Null: what is drawn stays.
  void (*lay_out_screen)() = nullptr;
};
extern UiHooks ui_hooks;

bool ui_no_explode();
// Message n through the catalogue hook, else `english`.
const char* ui_message(int n, const char* english);
UiColours ui_colours();
// The bell of the video teletype service.
void ui_bell();
