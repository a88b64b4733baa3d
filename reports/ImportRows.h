// The rows of the import wizard's selection page, without any window: one
// per downloaded line (serial logger) or per log file (logger mounted as a
// drive), each with its check and trip type. The selection grid shows and
// edits them; the import reads them.
#pragma once

#include <afx.h>

#include <afxcoll.h>

#include <vector>

#include "utList.h"

class kivLine_C;

struct CImportRow
{
    kivLine_C* pLine = nullptr; // serial row
    CString strPath;            // log-file row: the full path
    bool bChecked = false;
    int nTripType = -1; // -1: none chosen
};

class CImportRows
{
public:
    // The file list decides: when it holds files, one row per file and the
    // lines are ignored; otherwise one row per line. Trip types outside
    // 0..5 leave the rows without a choice.
    void Fill(const utList_C<kivLine_C>& lines, const CStringList& files, bool checked, int defaultType);
    void Reset();
    bool IsFileMode() const { return m_bFiles; }
    void SetAllChecked(bool checked);

    std::vector<CImportRow>& Rows() { return m_Rows; }
    const std::vector<CImportRow>& Rows() const { return m_Rows; }

private:
    std::vector<CImportRow> m_Rows;
    bool m_bFiles = false;
};

// The trip types a picker offers: 0 (Business) to 5 (Others).
const int kPickerTripTypes = 6;
