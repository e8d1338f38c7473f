// install.exe: the main window from its template, the setup file and target directory, then
// the installation run by the posted message. Exit code 0 after a success, 1 when it stopped
// at a question, else the failure's number (2 read, 3 write, 4 cancelled, 5 disk full).
#include <windows.h>

#include "install_windows.h"
#include "win_host.h"

namespace {

// The application object: the services, the installer's state and its main window, each
// knowing the others (only references are taken while they are made).
struct Application {
  explicit Application(HINSTANCE instance) : host(instance, inst, main), inst(host), main(inst) {}
  WinHost host;
  Installer inst;
  MainWindow main;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!register_main_class(instance)) return 1;
  Application app(instance);
  if (!app.main.create_modeless(instance, "INSTALL", nullptr)) return 1;
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || installer_begin(app.inst, path) != INST_OK) {
    DestroyWindow(app.main.hwnd());
    return 1;
  }
  app.main.post_install();
  wl::run(app.host.modeless);
  return app.main.exit_code;
}
