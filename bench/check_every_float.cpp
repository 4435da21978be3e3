// Checks FormatAmount on every finite 32-bit float against the independent exact route, and
// ExchangeAmount on every rate against an exact product rounded once by the hardware: all
// pounds in [-2^20, 2^20] and a random sample of all 32-bit values. Uses every core; prints a
// progress line, the first mismatches, and the totals. Not a test: a full run takes minutes.
//
//   check-every-float [--products-only] [--sample-size N]
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "exchange_dialogue.h"
#include "rate_table.h"
#include "reference_amount.h"

// main first compares the currency products on a single thread, then, unless told otherwise,
// spreads the amount check over a pool of threads. Both checks compute a value by the program's
// routine and by a second route, and hand each difference to Report. Report's mismatch counter is
// shared by both checks and decides the exit status once they have returned.
static_assert(LDBL_MANT_DIG >= 64, "the product check needs long double to hold 55 bits exactly");

namespace {

constexpr int ShownMismatches = 10;
std::mutex printing;
std::atomic<std::uint64_t> mismatches{0};

void Report(const std::string& line)
{
    // The count is taken before the lock, so every mismatch is counted while only the first ten
    // callers, which saw 0 to 9, go on to print.
    if (mismatches++ < ShownMismatches) {
        std::lock_guard lock(printing);
        std::printf("MISMATCH %s\n", line.c_str());
        std::fflush(stdout);
    }
}

void CheckAmounts(unsigned threads)
{
    // 2^32 does not fit in 32 bits, so the patterns are counted in 64; a 32-bit counter would wrap
    // to 0 and never end the last chunk.
    constexpr std::uint64_t Patterns = std::uint64_t{1} << 32;
    constexpr std::uint64_t Chunk = std::uint64_t{1} << 20;
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> finite{0};
    auto work = [&] {
        // Each fetch_add hands a chunk to one thread alone: the first gets 0, the next 1048576,
        // and so on through 4096 chunks. A thread whose start is 2^32 or more finds nothing left
        // and ends.
        for (std::uint64_t start = next.fetch_add(Chunk); start < Patterns; start = next.fetch_add(Chunk)) {
            std::uint64_t checked = 0;
            for (std::uint64_t bits = start; bits < start + Chunk; ++bits) {
                float amount;
                auto pattern = static_cast<std::uint32_t>(bits);
                std::memcpy(&amount, &pattern, sizeof amount);
                if (!std::isfinite(amount))
                    continue;
                ++checked;
                std::string ours = FormatAmount(amount, '.');
                std::string reference = ReferenceAmount(amount, '.');
                if (ours != reference) {
                    char line[160];
                    std::snprintf(line, sizeof line, "amount 0x%08" PRIx32 " (%a): %s, reference %s",
                                  pattern, amount, ours.c_str(), reference.c_str());
                    Report(line);
                }
            }
            // Added once per chunk, so the threads do not contend for the counter at each float.
            // `done` counts the skipped infinities and NaNs too, as it must reach 2^32 for the
            // progress loop to end.
            finite += checked;
            done += Chunk;
        }
    };
    auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(work);
    while (done < Patterns) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::lock_guard lock(printing);
        std::printf("amounts: %5.1f%% of the bit patterns, %" PRIu64 " mismatches, %.0f s\n",
                    100.0 * static_cast<double>(done) / Patterns, mismatches.load(), seconds);
        std::fflush(stdout);
    }
    // The workers hold references to this function's locals, so all must have finished before it
    // returns; the join also makes `finite` complete.
    for (std::thread& thread : pool)
        thread.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("amounts: %" PRIu64 " finite floats checked in %.0f s on %u threads\n", finite.load(),
                seconds, threads);
}

void CheckProducts(std::uint64_t sampleSize)
{
    RateTable table;
    LoadRates(table);
    std::vector<std::int32_t> pounds;
    for (std::int32_t p = -(1 << 20); p <= (1 << 20); ++p)
        pounds.push_back(p);
    // The fixed seed makes a run with the same sample size repeat the same pounds, so a mismatch
    // can be reproduced. Outputs from 2^31 up become negative: 0xffffffff gives -1.
    std::mt19937 random(20261220);
    for (std::uint64_t i = 0; i < sampleSize; ++i)
        pounds.push_back(static_cast<std::int32_t>(random()));
    std::uint64_t checked = 0;
    for (const CountryRate& entry : table) {
        for (float rate : {entry.buyRate, entry.sellRate}) {
            // A magnitude of at most 31 significant bits times a 24-bit significand needs at most
            // 55 bits, hence the assertion on long double.
            for (std::int32_t p : pounds) {
                // Exact in a 64-bit significand; the conversion to float is one rounding.
                float exact = static_cast<float>(static_cast<long double>(p) * rate);
                float ours = ExchangeAmount(p, rate);
                ++checked;
                if (ours != exact) {
                    char line[160];
                    std::snprintf(line, sizeof line, "product %" PRId32 " * %a (%s): %a, exact %a", p,
                                  rate, entry.country.c_str(), ours, exact);
                    Report(line);
                }
            }
        }
    }
    std::printf("products: %" PRIu64 " checked (24 rates, pounds in [-2^20, 2^20] and %" PRIu64
                " random)\n", checked, sampleSize);
}

}  // namespace

int main(int argc, char** argv)
{
    bool productsOnly = false;
    std::uint64_t sampleSize = 10000000;
    for (int i = 1; i < argc; ++i) {
        // A --sample-size with no number after it falls through to the usage message.
        if (std::strcmp(argv[i], "--products-only") == 0)
            productsOnly = true;
        else if (std::strcmp(argv[i], "--sample-size") == 0 && i + 1 < argc)
            sampleSize = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: check-every-float [--products-only] [--sample-size N]\n");
            return 2;
        }
    }
    CheckProducts(sampleSize);
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed,
    // or the progress loop would wait forever.
    if (!productsOnly)
        CheckAmounts(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("%" PRIu64 " mismatches\n", mismatches.load());
    return mismatches == 0 ? 0 : 1;
}
