// CMessageBoxDialog: the message box through which the framework's boxes are shown. It
// takes the platform's MB_* style (buttons, icon, default button), shows the message
// next to the icon with the buttons centred beneath, and returns the id of the button
// that closed it (IDOK, IDCANCEL, IDYES ...). Esc and the close box answer IDCANCEL when
// the box has a Cancel button and IDOK when OK is its only one; other boxes need a button.
// An empty title shows the application's name.
//
// The dialog is template 1111 (registered here unless the program registers its own);
// the button captions are string resources 9001 to 9009 and the title of a box without
// any name string 9010, each with a built-in text for a program that has none.
#pragma once

#include <vector>

#include "platform/afx/afx_dialog.h"

#define IDD_MESSAGE_BOX_DIALOG 1111
#define IDC_MESSAGE_BOX_TEXT 1112
#define IDC_MESSAGE_BOX_ICON 1113

class CMessageBoxDialog : public CDialog {
  DECLARE_DYNAMIC(CMessageBoxDialog)

 public:
  CMessageBoxDialog(CWnd* pParent, CString strMessage, CString strTitle = CString(), UINT nStyle = MB_OK,
                    UINT nHelp = 0);

  BOOL OnInitDialog() override;

  const CString& GetMessage() const { return m_strMessage; }
  // The title shown: the one given, else the application's name.
  CString GetTitle() const;
  UINT GetMessageBoxStyle() const { return m_nStyle; }
  UINT GetHelp() const { return m_nHelp; }
  // The buttons' ids in the order shown (an unknown button set counts as MB_OK).
  std::vector<UINT> GetButtonIds() const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  bool HasButton(UINT id) const;
  void Layout();

  CString m_strMessage;
  CString m_strTitle;
  UINT m_nStyle;
  UINT m_nHelp;
};

// The text of one of the box's string resources (9001 to 9010): the program's own when it
// has one, else the built-in text; empty for other ids.
CString MessageBoxDialogString(UINT nID);
