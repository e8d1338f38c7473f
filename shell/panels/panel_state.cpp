// The panels' own state beside the Panel records.
#include "panels.h"

PanelHooks panel_hooks;
DosCountry panel_country = {0, ',', '.', '/', ':', true};
char volume_labels[PANEL_COUNT][13];
BootFacts boot_facts[PANEL_COUNT];
MemoryFacts memory_facts;

void panels_load_country() { panel_country = dos_country(); }
