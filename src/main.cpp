#include "compiler.h"
#include "exchange_dialogue.h"
#include "input_buffer.h"
#include "output_buffer.h"
#include "system.h"

namespace {

// The version in the program file itself, where `strings` or `what` finds it without running the
// program, which reads no arguments: "@(#)" marks an identification string.
EXCHANGE_DESK_KEPT constexpr char Identification[] = "@(#)Exchange Desk " EXCHANGE_DESK_VERSION;

}  // namespace

int main()
{
    OpenOutput(StandardOutput());
    // Whatever is buffered for output is written before the input is read, so that each prompt
    // shows before the read waits for its answer.
    OpenInput(StandardInput(), StandardInputIsConsole(), FlushOutput);
    int status = ExchangeDialogue();
    LeaveUnreadInput();
    FlushOutput();
    // The dialogue ends at a read error as at the end of the input, but the run has failed. A
    // failed write has already ended the program with its own message.
    if (InputError() != 0)
        ExitWithError("read error", InputError(), 1);
    return status;
}
