#include <string>
#include <vector>

#include "app/modes.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  (void)vexo::CommandTail(args);
  return 0;
}
