// MD5 against RFC 1321's own suite and against Crypto++.
#include "cmd5.h"

#include <gtest/gtest.h>

// Checks CMd5Digest against the RFC 1321 vectors and, for other lengths and contents, against the
// digest Crypto++ computes in Reference. Input reaches the class as whole strings, random pieces,
// streams and FILE handles, and all of them must give the same hexadecimal text. The file tests
// share a temporary file that SetUp writes and TearDown deletes. The macro has to be defined
// before md5.h is included, because that header declares the CryptoPP::Weak namespace only when it
// is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include <windows.h>

#include <random>
#include <sstream>

namespace
{
std::string Reference(const std::string& data)
{
    CryptoPP::Weak::MD5 md5;
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(data.data()), data.size());
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest)
    {
        // The high half comes first, as in HexDigest: 0x90 gives "9", then "0".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

TEST(Md5, Rfc1321Suite)
{
    const struct
    {
        const char* in;
        const char* hex;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite)
        EXPECT_EQ(c.hex, Md5HexOfString(c.in)) << c.in;
}

TEST(Md5, BlockBoundariesAndRandomInputMatchCryptopp)
{
    // The fixed seed gives the same lengths, contents and piece sizes on every run, so a failure
    // can be repeated.
    std::mt19937 rng(1321);
    // Padding needs one marker byte and eight length bytes in a 64-byte block. 55 + 1 + 8 = 64
    // just fits, while 56 spills into another block; 119 and 120 are the same edge one block
    // later.
    std::vector<size_t> lengths = {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1023, 1024, 1025};
    for (int i = 0; i < 40; ++i)
        lengths.push_back(rng() % 5000);
    for (size_t len : lengths)
    {
        std::string data(len, '\0');
        for (char& c : data)
            c = static_cast<char>(rng());
        std::string expected = Reference(data);
        EXPECT_EQ(expected, Md5HexOfString(data)) << len;

        // Fed in pieces of random size, the digest is the same.
        CMd5Digest pieces;
        for (size_t pos = 0; pos < len;)
        {
            // Pieces are 0 to 129 bytes long, capped by what is left. A zero piece is a valid
            // Update that leaves pos alone, and 129 bytes span more than two blocks.
            size_t n = std::min<size_t>(len - pos, rng() % 130);
            pieces.Update(reinterpret_cast<const unsigned char*>(data.data() + pos), n);
            pos += n;
        }
        pieces.Finalize();
        EXPECT_EQ(expected, pieces.HexDigest()) << len;
    }
}

TEST(Md5, FinalizedDigestDoesNotChange)
{
    CMd5Digest md5;
    EXPECT_EQ("", md5.HexDigest());
    EXPECT_EQ("", md5.RawDigest());
    md5.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    md5.Finalize();
    // Input after Finalize must be ignored, and so must the second Finalize: the digest below is
    // still that of "abc".
    md5.Update(reinterpret_cast<const unsigned char*>("more"), 4);
    md5.Finalize();
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", md5.HexDigest());
    std::string raw = md5.RawDigest();
    ASSERT_EQ(16u, raw.size());
    // A character literal has the same signedness as raw[0]; the plain number 0x90 would not match
    // where char is signed.
    EXPECT_EQ('\x90', raw[0]);
    EXPECT_EQ('\x72', raw[15]);
    std::ostringstream text;
    text << md5;
    EXPECT_EQ(md5.HexDigest(), text.str());
}

class Md5FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // i * 7 alone repeats every 256 bytes. Adding i / 256 shifts each run by one, so a skipped
        // or repeated stretch changes the digest. 3000 bytes are 46 full blocks and 56 bytes over.
        for (int i = 0; i < 3000; ++i)
            data += static_cast<char>(i * 7 + i / 256);
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        // The process id keeps test programs running at the same time from sharing a file.
        path = std::wstring(dir) + L"zv_md5_" + std::to_wstring(GetCurrentProcessId()) + L".bin";
        FILE* f = _wfopen(path.c_str(), L"wb");
        ASSERT_TRUE(f);
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
    // The result is ignored, since a test may already have deleted the file.
    void TearDown() override { DeleteFileW(path.c_str()); }

    std::string data;
    std::wstring path;
};

TEST_F(Md5FileTest, StreamsAndFilesHashTheirWholeContent)
{
    std::string expected = Reference(data);
    std::istringstream in(data);
    EXPECT_EQ(expected, CMd5Digest(in).HexDigest());
    // Text mode on Windows would translate line ends and stop at a 0x1A byte, and the data
    // contains such bytes.
    std::ifstream file(path.c_str(), std::ios::binary);
    EXPECT_EQ(expected, CMd5Digest(file).HexDigest());
    file.close();

    FILE* fp = _wfopen(path.c_str(), L"rb");
    ASSERT_TRUE(fp);
    // No fclose follows, because this constructor has already closed fp.
    EXPECT_EQ(expected, CMd5Digest(fp).HexDigest());
}

TEST_F(Md5FileTest, FileHandleConstructorClosesTheFile)
{
    // While a file is open here it cannot be deleted, so deleting shows
    // whether the digest closed it.
    FILE* probe = _wfopen(path.c_str(), L"rb");
    ASSERT_TRUE(probe);
    ASSERT_FALSE(DeleteFileW(path.c_str()));
    fclose(probe);

    FILE* fp = _wfopen(path.c_str(), L"rb");
    ASSERT_TRUE(fp);
    CMd5Digest md5(fp);
    EXPECT_EQ(Reference(data), md5.HexDigest());
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}
} // namespace
