#include <gtest/gtest.h>

#include <string>

#include "exact_arithmetic.h"
#include "exchange_dialogue.h"
#include "formatted_amount.h"
#include "memory_streams.h"

namespace {

// Runs the whole dialogue as the program does, on memory, and returns what it wrote.
std::string Converse(const MemorySource& source)
{
    MemoryStreams streams(source);
    EXPECT_EQ(ExchangeDialogue(), 0);
    return streams.CapturedOutput();
}

// The amount is written into the output buffer itself: wherever the 64 KiB buffer fills up, it
// comes out whole. Unknown answers (9 bytes of prompt each) and the number's length (3 to 11
// bytes) put its first byte at every place around the buffer's end.
TEST(ExchangeDialogue, AmountComesOutWholeWhereverTheBufferFills)
{
    const std::string numbers[] = {"108", "-108", "-1080", "-10800", "-108000", "-1080000",
                                   "-10800000", "-108000000", "-1080000000"};
    const std::string prompt = "Country? ";
    const std::string beforeNumber = "Enter B(to Buy Pounds) or S(to Sell Pounds) How many Pounds? ";
    const std::string afterNumber = " Pounds exchanges for ";
    const std::size_t fixedBeforeAmount = prompt.size() + beforeNumber.size() + afterNumber.size();
    for (std::size_t at = 65536 - 16; at <= 65536 + 1; ++at) {
        const std::string& number = numbers[(at - fixedBeforeAmount - 3) % 9];  // 3 + index bytes long
        const std::size_t unknown = (at - fixedBeforeAmount - number.size()) / 9;
        std::string input;
        std::string expected;
        for (std::size_t i = 0; i < unknown; ++i) {
            input += "x\n";
            expected += prompt;
        }
        input += "Turkey\nB\n" + number + "\n*\n\n";
        expected += prompt + beforeNumber + number + afterNumber;
        ASSERT_EQ(expected.size(), at);
        expected += FormattedAmount(ProductRoundedOnce(std::stoi(number), 932144.0f), ".") + "  Lirasi\n\n" +
                    prompt + prompt;
        ASSERT_EQ(Converse({.data = input}), expected) << "amount at byte " << at;
    }
}

}  // namespace
