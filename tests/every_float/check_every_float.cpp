// Checks FormatAmount on every finite 32-bit float against the independent exact route, and
// ProductRoundedOnce on every 32-bit pounds value times each of the 24 rates against the exact
// product rounded once by the hardware (103,079,215,104 products). Uses every core; prints
// progress lines, the first mismatches, and the totals. Not a test: a full run takes minutes.
// --large-amounts-only checks the amounts of 2^64 and more in magnitude alone (2^30 floats):
// those of the long expansion's two kinds of input (the other is below 64, as 2^-28 is) that
// hold its longest expansions, for a run where every float would take too long (under wine).
//
//   check-every-float [--products-only | --amounts-only | --large-amounts-only]
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "exact_arithmetic.h"
#include "formatted_amount.h"
#include "rate_table.h"
#include "reference_amount.h"

namespace {

constexpr int ShownMismatches = 10;
std::mutex printing;
std::atomic<std::uint64_t> mismatches{0};

void Report(const std::string& line)
{
    if (mismatches++ < ShownMismatches) {
        std::lock_guard lock(printing);
        std::printf("MISMATCH %s\n", line.c_str());
        std::fflush(stdout);
    }
}

// Runs `check(index)` for every index below `count` on `threads` threads, a chunk at a time,
// printing a progress line every ten seconds. `check` returns how many values it compared.
template <typename Check>
std::uint64_t ForEachIndex(const char* what, std::uint64_t count, unsigned threads, Check check)
{
    constexpr std::uint64_t Chunk = std::uint64_t{1} << 20;
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> compared{0};
    auto work = [&] {
        for (std::uint64_t start = next.fetch_add(Chunk); start < count; start = next.fetch_add(Chunk)) {
            const std::uint64_t end = std::min(start + Chunk, count);
            std::uint64_t checked = 0;
            for (std::uint64_t index = start; index < end; ++index)
                checked += check(index);
            compared += checked;
            done += end - start;
        }
    };
    auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(work);
    for (int tick = 0; done < count; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (tick % 100 != 99)
            continue;
        std::lock_guard lock(printing);
        std::printf("%s: %5.1f%%, %" PRIu64 " mismatches, %.0f s\n", what,
                    100.0 * static_cast<double>(done) / static_cast<double>(count), mismatches.load(),
                    elapsed());
        std::fflush(stdout);
    }
    for (std::thread& thread : pool)
        thread.join();
    std::printf("%s: %" PRIu64 " checked in %.0f s on %u threads\n", what, compared.load(), elapsed(),
                threads);
    std::fflush(stdout);
    return compared;
}

// The bit pattern of the index-th float of 2^64 and more in magnitude, finite, either sign: the
// biased exponents 191 (2^64) to 254.
std::uint32_t LargeFloatPattern(std::uint64_t index)
{
    const auto sign = static_cast<std::uint32_t>(index >> 29) << 31;
    const auto exponent = (191 + static_cast<std::uint32_t>((index >> 23) & 63)) << 23;
    return sign | exponent | static_cast<std::uint32_t>(index & 0x7fffff);
}

void CheckAmounts(unsigned threads, bool largeOnly)
{
    const std::string point = ".";
    const char* what = largeOnly ? "amounts (every float of 2^64 and more)" : "amounts (every finite float)";
    const std::uint64_t count = std::uint64_t{1} << (largeOnly ? 30 : 32);
    ForEachIndex(what, count, threads, [&point, largeOnly](std::uint64_t index) {
        float amount;
        auto pattern = largeOnly ? LargeFloatPattern(index) : static_cast<std::uint32_t>(index);
        std::memcpy(&amount, &pattern, sizeof amount);
        if (!std::isfinite(amount))
            return 0;
        std::string ours = FormattedAmount(amount, point);
        std::string reference = ReferenceAmount(amount, point);
        if (ours != reference) {
            char line[160];
            std::snprintf(line, sizeof line, "amount 0x%08" PRIx32 " (%a): %s, reference %s", pattern,
                          amount, ours.c_str(), reference.c_str());
            Report(line);
        }
        return 1;
    });
}

// The product of a 31-bit magnitude and a 24-bit significand is exact in a long double of at
// least 55 significant bits (the x87's 64, a quadruple's 113, a double-double's 106), and its
// conversion to float is then an independent single rounding. A 53-bit one (armhf's) offers none.
constexpr bool ExactProductsInLongDouble = std::numeric_limits<long double>::is_iec559 && LDBL_MANT_DIG >= 55;

// Every pounds value times each of the 24 rates.
void CheckProducts(unsigned threads)
{
    if (!ExactProductsInLongDouble) {
        std::printf("products: cannot run here: long double has %d significant bits%s, and the exact "
                    "product needs an IEEE format of at least 55\n",
                    LDBL_MANT_DIG, std::numeric_limits<long double>::is_iec559 ? "" : " and is no IEEE format");
        return;
    }
    RateTable table;
    LoadRates(table);
    std::vector<std::pair<float, std::string>> rates;
    for (const CountryRate& entry : table) {
        rates.emplace_back(entry.buyRate, TextView(entry.country));
        rates.emplace_back(entry.sellRate, TextView(entry.country));
    }
    ForEachIndex("products (every pounds value, 24 rates)", std::uint64_t{1} << 32, threads,
                 [&rates](std::uint64_t bits) {
        const auto pounds = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        for (const auto& [rate, country] : rates) {
            // The reference is stored, so that the x87 rounds it to a float; ours is widened at
            // once, so that a result left unrounded in an x87 register shows as a mismatch.
            volatile float exact = static_cast<float>(static_cast<long double>(pounds) * rate);
            const double ours = ProductRoundedOnce(pounds, rate);
            if (ours != exact) {
                char line[160];
                std::snprintf(line, sizeof line, "product %" PRId32 " * %a (%s): %a, exact %a", pounds,
                              rate, country.c_str(), ours, exact);
                Report(line);
            }
        }
        return static_cast<int>(rates.size());
    });
}

}  // namespace

int main(int argc, char** argv)
{
    bool amounts = true;
    bool products = true;
    bool largeOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--products-only") == 0)
            amounts = false;
        else if (std::strcmp(argv[i], "--amounts-only") == 0)
            products = false;
        else if (std::strcmp(argv[i], "--large-amounts-only") == 0) {
            products = false;
            largeOnly = true;
        }
        else {
            std::fprintf(stderr, "usage: check-every-float [--products-only | --amounts-only | --large-amounts-only]\n");
            return 2;
        }
    }
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (amounts)
        CheckAmounts(threads, largeOnly);
    if (products)
        CheckProducts(threads);
    std::printf("%" PRIu64 " mismatches\n", mismatches.load());
    return mismatches == 0 ? 0 : 1;
}
