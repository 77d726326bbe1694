// The runtime's bucket counts. A stored dictionary records its bucket count ("HashSize"), so our
// dictionaries grow through the same primes as the runtime's: 3, 7, 17, 37, 89, 197, 431 ...
#include "engine/prefs/nrbf_dictionary.h"

#include <limits>

namespace engine::prefs {

namespace {

constexpr std::int32_t PRIMES[] = {
    3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// The largest array length the runtime allows; growth stops there.
constexpr std::int32_t MAX_PRIME_ARRAY_LENGTH = 0x7FEFFFFD;
// Past the table, primes p with (p - 1) % HASH_PRIME == 0 are skipped, as the runtime does.
constexpr std::int64_t HASH_PRIME = 101;

bool IsPrime(std::int64_t n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    for (std::int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

}  // namespace

std::int32_t NrbfHashPrime(std::int64_t min) {
    for (std::int32_t p : PRIMES) {
        if (p >= min) return p;
    }
    for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2) {
        if (IsPrime(i) && (i - 1) % HASH_PRIME != 0) return static_cast<std::int32_t>(i);
    }
    return static_cast<std::int32_t>(min);
}

std::int32_t NrbfExpandPrime(std::int32_t count) {
    const std::int64_t doubled = 2 * static_cast<std::int64_t>(count);
    if (doubled > MAX_PRIME_ARRAY_LENGTH && MAX_PRIME_ARRAY_LENGTH > count) return MAX_PRIME_ARRAY_LENGTH;
    return NrbfHashPrime(doubled);
}

}  // namespace engine::prefs
