#include "app/pages/split/page_split.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(Page_Split, CZvGenericChildDialog)

Page_Split::Page_Split(CString name) : CZvGenericChildDialog(name) {}

Page_Split::~Page_Split() = default;

UINT Page_Split::GetDialogID() const { return IDD_PAGE_SPLIT; }
