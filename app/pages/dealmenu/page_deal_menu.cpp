#include "app/pages/dealmenu/page_deal_menu.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(Page_DealMenu, CZvGenericChildDialog)

Page_DealMenu::Page_DealMenu(CString name) : CZvGenericChildDialog(name) {}

Page_DealMenu::~Page_DealMenu() = default;

UINT Page_DealMenu::GetDialogID() const { return IDD_PAGE_DEAL_MENU; }
