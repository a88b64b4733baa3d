// Text file in UTF-16 little-endian (with the mark FF FE) or in an 8-bit
// code page, line by line.
#pragma once

#include <afx.h>

class CStdioFileEx : public CStdioFile
{
public:
    // Open flag of this class: write UTF-16 little-endian with the mark.
    enum
    {
        modeWriteUnicode = 0x20000
    };

    CStdioFileEx();
    CStdioFileEx(LPCTSTR path, UINT openFlags); // throws CFileException*
    virtual ~CStdioFileEx();

    BOOL Open(LPCTSTR path, UINT openFlags, CFileException* error = NULL) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    void SetLength(ULONGLONG length) override;
    void Abort() override;
    void Close() override;
    void WriteString(LPCTSTR text) override;
    // WriteString and Flush in one: a UTF-16 text goes to the file in one
    // system call, past the stream's buffer (which is flushed first, so
    // the order of texts holds). For logs that flush every text.
    void WriteStringFlushed(LPCTSTR text);
    BOOL ReadString(CString& text) override;
    using CStdioFile::ReadString;

    void SetCodePage(int codePage) { m_codePage = codePage; }
    int GetCodePage() const { return m_codePage; }
    bool IsFileUnicodeText() const { return m_unicode != 0; }
    ULONGLONG GetCharCount() const;

    static bool HasUnicodeBom(LPCTSTR path);
    static UINT GetSystemCodePage();

protected:
    UINT AdjustOpenFlags(LPCTSTR path, UINT openFlags);
    bool ReadUnicodeLine(CString& text);
    bool ReadCodePageLine(CString& text);
    void WriteBytes(const void* data, size_t n);

    BYTE m_unicode;
    UINT m_openFlags;
    int m_codePage;
    // Set once a text went out: the position is past the mark until a
    // seek, a new length or another open.
    bool m_pastStart;
};
