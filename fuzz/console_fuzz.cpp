// Console scripts: any bytes run by exec, with a function of each kind and a
// variable of each kind registered, as the game's own are. Names the script
// uses stay under the game folder, which each input leaves empty (a script
// may name any number of log files).
#include "core/console/Console.h"
#include "core/shell/ShellValues.h"
#include "fuzz/FuzzTarget.h"

namespace {

int32_t gInt = 0;
float gFloat = 0;
char gText[32] = {};
Vec3 gVector;

int32_t OneFloat(float) { return 1; }
int32_t TwoFloats(float, float) { return 1; }
int32_t ThreeFloats(float, float, float) { return 1; }
int32_t OneText(const char*) { return 1; }
int32_t Command() { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("fuzz.cfg", data, size);
  TheConsole = new Console;
  TheConsole->Register1op("One", OneFloat);
  TheConsole->Register2op("Two", TwoFloats);
  TheConsole->Register3op("Three", ThreeFloats);
  TheConsole->Register1txt("Text", OneText);
  TheConsole->RegisterCommand("Go", Command);
  TheConsole->RegisterInt("number", &gInt);
  TheConsole->RegisterFloat("fraction", &gFloat);
  TheConsole->RegisterText("name", gText);
  TheConsole->RegisterVec3("place", &gVector);
  fuzz::Verdict(TheConsole->Execute("exec fuzz.cfg", 0) == 1);
  TheConsole->FireBind(30, 'a', false);
  TheConsole->FireBind(30, 'A', true);
  delete TheConsole;
  TheConsole = nullptr;
  Exit = 0;
  // Checked here, so that a folder left full blames the input that filled it.
  if (!fuzz::ClearFolder()) __builtin_trap();
  return 0;
}
