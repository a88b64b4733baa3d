// Helpers of the command tree tests: a one-line picture of a tree, a small
// image, archives in memory, and a frame bound to a command profile that
// holds the test menu's commands.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ExtCmdManager.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

// "id/effective flags 'toolbar' 'menu' 'name' lParam sizes [children]",
// tips and icons left out.
inline CString Picture(CExtCustomizeCmdTreeNode& node)
{
    CString text;
    text.Format(_T("%u/%u %X '%s' '%s' '%s' %u %d,%d,%d"), node.GetCmdID(false), node.GetCmdID(true), node.GetFlags(),
                (LPCTSTR)node.GetTextInToolbar(NULL, true), (LPCTSTR)node.GetTextInMenu(NULL), node.GetNodeName(),
                node.GetLParam(), node.GetTextFieldWidth(), node.GetDropDownWidth(), node.GetDropDownHeight());
    if (node.GetNodeCount() > 0)
    {
        text += _T(" [");
        for (int i = 0; i < node.GetNodeCount(); i++)
            text += (i > 0 ? _T(", ") : _T("")) + Picture(*node.GetNodeAt(i));
        text += _T("]");
    }
    return text;
}

inline HBITMAP SolidDib(int width, int height, DWORD bgra)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP handle = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    for (int i = 0; i < width * height; i++)
        static_cast<DWORD*>(bits)[i] = bgra;
    return handle;
}

inline CExtCmdIcon GreenIcon()
{
    CExtCmdIcon icon;
    icon.AssignFromHBITMAP(SolidDib(16, 16, 0xFF00FF00));
    return icon;
}

// The bytes that write(ar) stores in a memory archive.
template <typename Write> std::vector<BYTE> StoredBytes(Write write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

inline std::vector<BYTE> StoreObject(CObject& object)
{
    return StoredBytes([&](CArchive& ar) { object.Serialize(ar); });
}

// Loads the bytes into the object: the class of the exception raised, or null.
inline CRuntimeClass* LoadObjectError(CObject& object, const std::vector<BYTE>& bytes)
{
    CMemFile file(const_cast<BYTE*>(bytes.data()), (UINT)bytes.size());
    try
    {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        CRuntimeClass* error = e->GetRuntimeClass();
        e->Delete();
        return error;
    }
    return NULL;
}

// Loads the bytes into the object; true when an archive error was raised.
inline bool LoadObjectFails(CObject& object, const std::vector<BYTE>& bytes)
{
    CRuntimeClass* error = LoadObjectError(object, bytes);
    return error != NULL && error->IsDerivedFrom(RUNTIME_CLASS(CArchiveException));
}

// A frame bound to the profile "TreeTests", which holds the commands of the
// test menu.
class ProfileFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(NULL, _T("tree tests")));
        ASSERT_TRUE(g_CmdManagerHolder->SetupProfile(_T("TreeTests"), m_frame->GetSafeHwnd()));
        m_profile = g_CmdManagerHolder->GetProfile(_T("TreeTests"));
        ASSERT_NE(nullptr, m_profile);
        ASSERT_TRUE(m_profile->LoadFromMenuResource(700));
    }
    void TearDown() override
    {
        if (m_frame != NULL)
            m_frame->DestroyWindow();
        g_CmdManagerHolder->RemoveProfile(_T("TreeTests"), true);
    }

    CFrameWnd* m_frame = NULL;
    CExtCmdProfile* m_profile = NULL;
};
