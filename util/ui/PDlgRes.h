// Ids of the progress dialog's template.
#pragma once

#define IDD_PDLG 101
#define IDC_PDLG_PROGRESS 1001
#define IDC_PDLG_LABEL1 1002
#define IDC_PDLG_LABEL2 1003
