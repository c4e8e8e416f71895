// The editor's executable: quorvin [font files...]
#include <csignal>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/quorvin_app.h"

namespace {

// SIGTERM asks the main frame to close rather than ending the process at once.
void OnTerminate(int) { FMAIN::RequestClose(); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  CQuorvinApp app;
  int32_t exitCode = 0;
  if (!app.InitInstance(arguments, &exitCode)) return exitCode;
  exitCode = app.Run();
  const bool closed = app.Frame() == nullptr || app.Frame()->Closed();
  app.ExitInstance();
  // A run that ends without the frame having closed exits with 1, whatever Run returned.
  return closed ? exitCode : 1;
}
