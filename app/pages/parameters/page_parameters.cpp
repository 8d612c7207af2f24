#include "app/pages/parameters/page_parameters.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(Page_Parameters, CZvGenericChildDialog)

Page_Parameters::Page_Parameters(CString name) : CZvGenericChildDialog(name) {}

Page_Parameters::~Page_Parameters() = default;

UINT Page_Parameters::GetDialogID() const { return IDD_PAGE_PARAMETERS; }
