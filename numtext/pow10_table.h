#pragma once

// The constants of decimal scaling: 10^(k * 8^j) and 10^-(k * 8^j) for
// k = 1..7 and j = 0..2, each the 64-bit-significand value nearest to the
// exact power (ties to even), as significand * 2^exponent with the
// significand normalized. Powers up to 10^27 are exact; the others, and
// every reciprocal, are rounded.

#include <array>
#include <cstdint>

namespace kova {

struct Pow10Constant {
  std::uint64_t significand;
  int exponent;
};

inline constexpr int kPow10Levels = 3;  // j: the base-8 digit position
inline constexpr int kPow10Digits = 7;  // k: the non-zero base-8 digit

using Pow10Table = std::array<std::array<Pow10Constant, kPow10Digits>, kPow10Levels>;

// [j][k - 1] holds 10^(k * 8^j).
inline constexpr Pow10Table kPowersOfTen = {{
    {{
        {0xA000000000000000ULL, -60},  // 10^1
        {0xC800000000000000ULL, -57},  // 10^2
        {0xFA00000000000000ULL, -54},  // 10^3
        {0x9C40000000000000ULL, -50},  // 10^4
        {0xC350000000000000ULL, -47},  // 10^5
        {0xF424000000000000ULL, -44},  // 10^6
        {0x9896800000000000ULL, -40},  // 10^7
    }},
    {{
        {0xBEBC200000000000ULL, -37},  // 10^8
        {0x8E1BC9BF04000000ULL, -10},  // 10^16
        {0xD3C21BCECCEDA100ULL, 16},   // 10^24
        {0x9DC5ADA82B70B59EULL, 43},   // 10^32
        {0xEB194F8E1AE525FDULL, 69},   // 10^40
        {0xAF298D050E4395D7ULL, 96},   // 10^48
        {0x82818F1281ED44A0ULL, 123},  // 10^56
    }},
    {{
        {0xC2781F49FFCFA6D5ULL, 149},   // 10^64
        {0x93BA47C980E98CE0ULL, 362},   // 10^128
        {0xE070F78D3927556BULL, 574},   // 10^192
        {0xAA7EEBFB9DF9DE8EULL, 787},   // 10^256
        {0x81842F29F2CCE376ULL, 1000},  // 10^320
        {0xC4C5E310AEF8AA17ULL, 1212},  // 10^384
        {0x957A4AE1EBF7F3D4ULL, 1425},  // 10^448
    }},
}};

// [j][k - 1] holds 10^-(k * 8^j).
inline constexpr Pow10Table kReciprocalPowersOfTen = {{
    {{
        {0xCCCCCCCCCCCCCCCDULL, -67},  // 10^-1
        {0xA3D70A3D70A3D70AULL, -70},  // 10^-2
        {0x83126E978D4FDF3BULL, -73},  // 10^-3
        {0xD1B71758E219652CULL, -77},  // 10^-4
        {0xA7C5AC471B478423ULL, -80},  // 10^-5
        {0x8637BD05AF6C69B6ULL, -83},  // 10^-6
        {0xD6BF94D5E57A42BCULL, -87},  // 10^-7
    }},
    {{
        {0xABCC77118461CEFDULL, -90},   // 10^-8
        {0xE69594BEC44DE15BULL, -117},  // 10^-16
        {0x9ABE14CD44753B53ULL, -143},  // 10^-24
        {0xCFB11EAD453994BAULL, -170},  // 10^-32
        {0x8B61313BBABCE2C6ULL, -196},  // 10^-40
        {0xBB127C53B17EC159ULL, -223},  // 10^-48
        {0xFB158592BE068D2FULL, -250},  // 10^-56
    }},
    {{
        {0xA87FEA27A539E9A5ULL, -276},   // 10^-64
        {0xDDD0467C64BCE4A1ULL, -489},   // 10^-128
        {0x91FF83775423CC06ULL, -701},   // 10^-192
        {0xC0314325637A193AULL, -914},   // 10^-256
        {0xFD00B897478238D1ULL, -1127},  // 10^-320
        {0xA686E3E8B11B0858ULL, -1339},  // 10^-384
        {0xDB377599B6074245ULL, -1552},  // 10^-448
    }},
}};

}  // namespace kova
