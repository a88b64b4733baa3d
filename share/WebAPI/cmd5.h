// MD5 digest (RFC 1321) of bytes, streams or files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>

class CMd5Digest
{
public:
    CMd5Digest();
    // Hash the whole input and finalize.
    explicit CMd5Digest(std::istream& stream);
    explicit CMd5Digest(std::ifstream& stream);
    // Reads to the end and closes the file.
    explicit CMd5Digest(FILE* file);

    void Init();
    void Update(const unsigned char* input, size_t length);
    void Update(std::istream& stream);
    void Update(std::ifstream& stream);
    void Update(FILE* file);
    void Finalize();

    // 16 raw bytes; empty before Finalize.
    std::string RawDigest() const;
    // 32 lowercase hexadecimal digits; empty before Finalize.
    std::string HexDigest() const;

private:
    void Transform(const unsigned char block[64]);

    uint32_t m_state[4];
    uint32_t m_count[2]; // bits hashed, low word first
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
    bool m_finalized;
};

std::ostream& operator<<(std::ostream& out, const CMd5Digest& digest);

std::string Md5HexOfString(const std::string& text);
