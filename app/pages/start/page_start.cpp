#include "app/pages/start/page_start.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(Page_Start, CZvGenericChildDialog)

Page_Start::Page_Start(CString name) : CZvGenericChildDialog(name) {}

Page_Start::~Page_Start() = default;

UINT Page_Start::GetDialogID() const { return IDD_PAGE_START; }
