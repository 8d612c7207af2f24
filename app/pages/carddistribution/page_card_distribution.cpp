#include "app/pages/carddistribution/page_card_distribution.h"

#include "app/resources/resource.h"

IMPLEMENT_DYNAMIC(Page_CardDistribution, CZvGenericChildDialog)

Page_CardDistribution::Page_CardDistribution(CString name) : CZvGenericChildDialog(name) {}

Page_CardDistribution::~Page_CardDistribution() = default;

UINT Page_CardDistribution::GetDialogID() const { return IDD_PAGE_CARD_DISTRIBUTION; }
