#include "exchange_dialogue.h"
#include "input_buffer.h"
#include "output_buffer.h"
#include "system.h"

int main()
{
    OpenInput(ReadStandardInput, StandardInputIsConsole());
    OpenOutput(WriteStandardOutput);
    int status = ExchangeDialogue();
    FlushOutput();
    return status;
}
