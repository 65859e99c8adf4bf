// src/app/check_board.h: /CHECK's look at the board's directories and the
// files a run reads or writes beside the drop file and the logs: the
// message input file, the lists, the main menu, the call-back batch.
#pragma once
#include "app/check_scope.h"

namespace vexo {

// The six directories: there, ending in a separator, and the two a run
// writes in (Misc, Menu) open to new files. Where no run looks, a wrong
// one is only a warning.
void CheckDirectories(const CheckScope& scope);

// The sections of the message input file that some caller can be shown:
// each there from its header to its end line.
void CheckMessageInput(const CheckScope& scope);

// The out-of-area and ignore lists a run reads, each read as a run reads
// it.
void CheckLists(const CheckScope& scope);

// The main menu the output menu goes to at its end.
void CheckMainMenu(const CheckScope& scope);

// The call-back batch, where some caller is called back.
void CheckCallBackBatch(const CheckScope& scope);

}  // namespace vexo
