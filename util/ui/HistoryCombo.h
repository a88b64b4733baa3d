// CHistoryCombo: a themed combo box that keeps a most-recently-used list of
// texts in the application profile: item n under "<prefix>%04d" of its
// section, the current text under its own key. Without a section the
// history is off and the combo is a plain one.
#pragma once

#include "controls/ExtComboBox.h"

class CHistoryCombo : public CExtComboBox
{
    DECLARE_DYNAMIC(CHistoryCombo)
public:
    // bAllowSortStyle false: the sorted style is removed before creation, so
    // the newest entry stays on top.
    explicit CHistoryCombo(BOOL bAllowSortStyle = FALSE);

    // The last value read; empty (and the history off) without a section or
    // prefix. sCurrentKey null: the prefix, "Last" without one.
    CString LoadHistory(LPCTSTR sSection, LPCTSTR sKeyPrefix, BOOL bSaveCurrent = TRUE, LPCTSTR sCurrentKey = NULL);
    // Replaces the list by the texts; the window text.
    CString LoadHistoryFromArray(const CStringArray& arrTexts, BOOL bSelectFirst = TRUE);
    void SaveHistory(BOOL bAddCurrent = TRUE);
    // The text trimmed, on top (an equal entry, in any case, moves there); the
    // index or -1 for an empty text.
    int AddString(LPCTSTR sText);
    void StoreValue(BOOL bIgnoreEmpty = TRUE);
    void ClearHistory(BOOL bDeleteFromProfile = TRUE);
    void SetMaxHistoryItems(int nMaxItems);
    // Loads only texts that name an existing path.
    void SetCheckAccess(BOOL bCheckAccess) { m_bCheckAccess = bCheckAccess; }
    void SetDropSize(int nDropSize) { m_nDropSize = nDropSize; }

    static const int kMaxProfileKeys = 1000;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CString CurrentKey() const;
    CString ItemKey(int nIndex) const;
    void DeleteItemsFrom(int nIndex);

    CString m_strSection;
    CString m_strKeyPrefix;
    CString m_strCurrentKey;
    BOOL m_bSaveCurrent;
    int m_nMaxItems;
    BOOL m_bAllowSortStyle;
    BOOL m_bCheckAccess;
    int m_nDropSize; // kept for callers; nothing reads it
};
