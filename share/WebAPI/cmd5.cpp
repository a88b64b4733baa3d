/*
 * Computes MD5 digests over bytes, streams and files. Update collects input in a 64-byte buffer
 * and passes each full block to Transform, which folds it into the four state words; Finalize pads
 * the rest, adds the bit count and writes out the state as the digest. The order is Init, then
 * Update as often as needed, then Finalize; the constructors that take a source do it all at once.
 * Until Finalize has run the digest getters return an empty string, and after it Update does
 * nothing.
 */
#include "cmd5.h"

#include <cassert>
#include <cstring>

namespace
{
// n has to stay within 1 to 31, as a shift by 32 is undefined; kShift holds 4 to 23.
inline uint32_t Rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (~x & z);
}
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & z) | (y & ~z);
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

// Sine-derived constants and shift amounts of the four rounds.
const uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Row is the round, column the step modulo 4: step 17 takes kShift[1][1], which is 9.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Low byte first whatever the host's byte order: 0x67452301 becomes 01 23 45 67.
void Encode(unsigned char* out, const uint32_t* in, size_t words)
{
    for (size_t i = 0; i < words; ++i)
    {
        out[i * 4] = static_cast<unsigned char>(in[i]);
        out[i * 4 + 1] = static_cast<unsigned char>(in[i] >> 8);
        out[i * 4 + 2] = static_cast<unsigned char>(in[i] >> 16);
        out[i * 4 + 3] = static_cast<unsigned char>(in[i] >> 24);
    }
}

const size_t kChunk = 1024;
} // namespace

CMd5Digest::CMd5Digest()
{
    Init();
}

CMd5Digest::CMd5Digest(std::istream& stream)
{
    Init();
    Update(stream);
    Finalize();
}

CMd5Digest::CMd5Digest(std::ifstream& stream)
{
    Init();
    Update(stream);
    Finalize();
}

// Takes over the file: Update closes it, so the caller must not. A null file gives the digest of
// empty input.
CMd5Digest::CMd5Digest(FILE* file)
{
    Init();
    Update(file);
    Finalize();
}

void CMd5Digest::Init()
{
    m_finalized = false;
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_digest, 0, sizeof m_digest);
}

void CMd5Digest::Update(const unsigned char* input, size_t length)
{
    if (m_finalized || length == 0)
        return;
    // Bytes waiting in the buffer: after 100 bytes the count is 800 bits, and (800 >> 3) & 63 is
    // 36.
    size_t index = (m_count[0] >> 3) & 0x3F;

    // Added in 64 bits so that the carry from the low word reaches the high one.
    uint64_t bits = (static_cast<uint64_t>(m_count[1]) << 32 | m_count[0]) + (static_cast<uint64_t>(length) << 3);
    m_count[0] = static_cast<uint32_t>(bits);
    m_count[1] = static_cast<uint32_t>(bits >> 32);

    size_t room = 64 - index;
    size_t i = 0;
    // With 36 bytes waiting and 100 new ones, 28 fill the buffer, 64 are transformed straight from
    // the input and the last 8 are kept.
    if (length >= room)
    {
        std::memcpy(&m_buffer[index], input, room);
        Transform(m_buffer);
        for (i = room; i + 63 < length; i += 64)
            Transform(&input[i]);
        index = 0;
    }
    std::memcpy(&m_buffer[index], &input[i], length - i);
}

void CMd5Digest::Update(std::istream& stream)
{
    unsigned char chunk[kChunk];
    while (stream.good())
    {
        // A short read ends the loop; gcount() gives the bytes that did arrive, and Update ignores
        // a 0.
        stream.read(reinterpret_cast<char*>(chunk), kChunk);
        Update(chunk, static_cast<size_t>(stream.gcount()));
    }
}

void CMd5Digest::Update(std::ifstream& stream)
{
    // Without the cast this overload would call itself for ever.
    Update(static_cast<std::istream&>(stream));
}

void CMd5Digest::Update(FILE* file)
{
    if (!file)
        return;
    unsigned char chunk[kChunk];
    size_t n;
    while ((n = fread(chunk, 1, kChunk, file)) > 0)
        Update(chunk, n);
    fclose(file);
}

void CMd5Digest::Finalize()
{
    if (m_finalized)
        return;
    static const unsigned char padding[64] = {0x80};
    unsigned char bits[8];
    // Taken before padding, because Update counts the padding too.
    Encode(bits, m_count, 2);

    size_t index = (m_count[0] >> 3) & 0x3F;
    // Leaves 56 bytes in the last block, so the 8 length bytes complete it: 3 waiting bytes need
    // 53, while 60 need 60 and spill into one more block.
    size_t padLen = index < 56 ? 56 - index : 120 - index;
    Update(padding, padLen);
    Update(bits, 8);

    Encode(m_digest, m_state, 4);
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_finalized = true;
}

std::string CMd5Digest::RawDigest() const
{
    if (!m_finalized)
        return std::string();
    return std::string(reinterpret_cast<const char*>(m_digest), sizeof m_digest);
}

std::string CMd5Digest::HexDigest() const
{
    if (!m_finalized)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : m_digest)
    {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

void CMd5Digest::Transform(const unsigned char block[64])
{
    assert(!m_finalized);
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(block[i * 4 + 2]) << 16 | static_cast<uint32_t>(block[i * 4 + 3]) << 24;

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i)
    {
        int round = i / 16;
        uint32_t f;
        int k;
        switch (round)
        {
        case 0:
            f = F(b, c, d);
            k = i;
            break;
        case 1:
            f = G(b, c, d);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = H(b, c, d);
            k = (3 * i + 5) % 16;
            break;
        default:
            f = I(b, c, d);
            k = (7 * i) % 16;
            break;
        }
        // d is saved before it is overwritten, and b is renewed after c has taken its old value,
        // while a still holds the old one for the sum.
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kT[i] + x[k], kShift[round][i % 4]);
        a = t;
    }
    // Added to the old state, not stored over it, so that each block builds on the ones before.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::ostream& operator<<(std::ostream& out, const CMd5Digest& digest)
{
    return out << digest.HexDigest();
}

std::string Md5HexOfString(const std::string& text)
{
    CMd5Digest md5;
    // Goes by size(), so embedded nulls are hashed too; an empty text gives the digest of empty
    // input.
    md5.Update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    md5.Finalize();
    return md5.HexDigest();
}
