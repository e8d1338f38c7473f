// The program group: the DDE conversation with the Program Manager.
#include <vector>

#include "install_texts.h"
#include "installer.h"
#include "setup_file.h"

std::string dde_group_commands(std::string_view group, std::span<const std::string> items) {
  std::string out = "[CreateGroup(\"" + std::string(group) + "\")]";
  for (const std::string& item : items) out += "[AddItem(\"" + item + "\")]";
  return out;
}

void create_group(Installer& inst, std::string_view group) {
  InstallHost& h = inst.host;
  inst.dde_pending = DDE_INITIATE;
  h.dde_initiate();
  inst.dde_pending = DDE_NONE;
  if (!inst.dde_server) h.message_box(text::no_progman, text::error_title, MB_WARN);

  std::vector<std::string> items = setup_list(inst.setup_file, setup_group_items);
  for (std::string& item : items) item = inst.target + item;
  bool posted = false;
  if (inst.dde_server && inst.dde_pending == DDE_NONE) {
    posted = h.dde_execute(inst.dde_server, dde_group_commands(group, items));
    if (posted) inst.dde_pending = DDE_EXECUTE;
  }
  if (!posted) h.message_box(text::no_group, text::error_title, MB_WARN);
}

int installer_dde_ack(Installer& inst, WindowId from) {
  InstallHost& h = inst.host;
  switch (inst.dde_pending) {
    case DDE_INITIATE:
      if (!inst.dde_server) inst.dde_server = from;
      else if (from != inst.dde_server) h.dde_terminate(from);  // one server is enough
      return DDE_INITIATE;
    case DDE_EXECUTE:
      if (from != inst.dde_server) return DDE_NONE;
      h.dde_free_execute();
      inst.dde_pending = DDE_NONE;
      h.focus_main();
      return DDE_EXECUTE;
    default:
      return DDE_NONE;
  }
}

void installer_dde_terminate(Installer& inst, WindowId from) {
  if (from && from == inst.dde_server) installer_end(inst);
}

void installer_end(Installer& inst) {
  WindowId server = inst.dde_server;
  inst.dde_server = 0;
  if (server && inst.host.window_exists(server)) inst.host.dde_terminate(server);
}
