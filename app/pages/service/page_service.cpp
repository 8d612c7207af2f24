#include "app/pages/service/page_service.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(Page_Service, CZvGenericChildDialog)

Page_Service::Page_Service(CString name) : CZvGenericChildDialog(name) {}

Page_Service::~Page_Service() = default;

UINT Page_Service::GetDialogID() const { return IDD_PAGE_SERVICE; }
