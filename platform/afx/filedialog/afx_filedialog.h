// CFileDialog: the file dialog of the program, with filters written as
// "Deal files (*.bri)|*.bri|All files (*.*)|*.*||". It shows the desktop's own file
// chooser when an XDG desktop portal answers, and the program's own chooser otherwise or
// when TAVELON_FILE_CHOOSER is "builtin". A display without a person in front of it
// (headless) answers from its script instead.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_dialog.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_EXPLORER 0x00080000u

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  LPCTSTR lpstrFilter;
  DWORD nFilterIndex;  // 1-based
  LPTSTR lpstrFile;
  DWORD nMaxFile;
  LPCTSTR lpstrInitialDir;
  LPCTSTR lpstrTitle;
  DWORD Flags;
  LPCTSTR lpstrDefExt;
};

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);

  // IDOK with a chosen path, IDCANCEL otherwise.
  INT_PTR DoModal() override;
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;

  OPENFILENAME m_ofn{};

  // Filters parsed from "text|patterns|text|patterns||" (patterns separated by ';').
  struct Filter {
    std::string text;
    std::vector<std::string> patterns;
  };
  static std::vector<Filter> ParseFilter(const char* filter);
  static bool Matches(const Filter& filter, const std::string& name);

 private:
  BOOL m_bOpenFileDialog;
  std::string m_filter;
  std::string m_def_ext;
  std::string m_path;
  std::vector<char> m_buffer;
};
