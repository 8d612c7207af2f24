#include "app/pages/about/page_about.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(Page_About, CZvGenericChildDialog)

Page_About::Page_About(CString name) : CZvGenericChildDialog(name) {}

Page_About::~Page_About() = default;

UINT Page_About::GetDialogID() const { return IDD_PAGE_ABOUT; }
