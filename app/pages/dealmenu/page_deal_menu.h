// Page_DealMenu: the deal-menu page: deals the chosen range deal by deal, copy by copy.
//
// When shown it tells the machine the start options, the stop card and the barcode type,
// reads the deal file again and the range chosen on the card-distribution page, and shows
// the next deal in its own viewer. A 20 ms timer runs the dealing: while idle it waits for
// a start request (the Start button, the machine's start button, a deck in the tray), then
// sends the current deal's pocket string as "SORT %s" and asks "STAT" at most every
// 100 ms until the machine has sorted it, and moves on to the next deal and copy.
//
// A start request is honoured only while the range and the copies are usable (all at least
// 1 and every deal of the range inside the file): otherwise it is dropped, so no deal
// beyond the file is ever shown or sent.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/dealfiles/deal.h"
#include "mfcctrls/controls/fitting_fonts.h"
#include "mfcctrls/controls/color_static.h"
#include "mfcctrls/controls/focus_edit_ctrl.h"
#include "mfcctrls/dialogs/genericchilddialog.h"
#include "mfcctrls/foobutton/foobutton.h"

class CDealViewer;
struct t_sortorder;

class Page_DealMenu : public CZvGenericChildDialog {
  DECLARE_DYNAMIC(Page_DealMenu)

 public:
  // The large labels' sizes in tenths of a point: 22 points, stepping down to the grid's
  // 8 where a text would not fit on its one line.
  static constexpr int kLargeLabelTenths = 220;
  static constexpr int kLargeLabelSmallestTenths = 80;

  explicit Page_DealMenu(CString name);
  ~Page_DealMenu() override;

  UINT GetDialogID() const override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnTimer(UINT_PTR nIDEvent);
  void OnStart();
  void OnReset();
  void OnChangeCopies();
  LRESULT OnSpinRight(WPARAM wParam, LPARAM lParam);
  LRESULT OnSpinLeft(WPARAM wParam, LPARAM lParam);
  void UpdateState();

  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kStateIdle = 0;
  static constexpr int kStateSorting = 2;
  static constexpr int kSuits = 4;
  static constexpr int kGridColumns = 4;
  static constexpr int kGridCells = kGridColumns * kSuits;
  static constexpr int kLargeLabels = 3;

  // The steps of a show; FALSE where the show ends without a timer.
  BOOL ShowPage();
  void HidePage();
  // The settings summary and the grid headers; FALSE (after the critical entry) for a sort
  // order the page does not know.
  BOOL ShowSummary();
  BOOL SendStartOptions();
  // Start detection while idle; TRUE when a deal is to start.
  BOOL DetectStart();
  void StartDeal();
  void PollSort();
  // Deals are shown and sent only while this holds.
  BOOL IsRangeUsable() const;
  // The file deal and copy of the counter; FALSE when the range is not usable.
  BOOL GetCurrentDeal(int* dealIndex, int* copy) const;
  void ClearGrid();
  void FillGrid(const t_deal& deal, const t_sortorder& order);
  // Asks the spin warning unless confirmed since the last show or deal start; TRUE when the
  // step may be applied, which also needs the page still idle with no deal started meanwhile.
  BOOL ConfirmSpin(LPCTSTR text);
  // TRUE while nothing has started, shown or hidden since generation was taken.
  BOOL IsStillIdleSince(unsigned generation) const;
  // A deal that could not be sent: back to idle at the first position.
  void AbandonDeal();
  // A show that ends without a timer: no deal of an earlier file stays on the page, and
  // Start is off. The copies field stays as it is.
  void ShowNothingToDeal();
  // One of the three large labels, on one line in the largest size that fits.
  void SetLargeText(int label, LPCTSTR text);

  CEdit m_Summary;
  std::unique_ptr<CDealViewer> m_pViewer;
  int m_NumberOfDeal = -1;
  int m_StartDeal = -1;
  int m_Copies = -1;
  FooButton m_Start;
  FooButton m_Reset;
  CFocusEditCtrl m_CopiesEdit;
  CStatic m_Information;
  int m_State = kStateIdle;
  BOOL m_StartRequested = FALSE;
  int m_DealCounter = 1;
  BOOL m_SpinWarningConfirmed = FALSE;
  int m_DealOrder = 0;
  int m_SortOrder = 0;
  int m_StopCard = 0;
  int m_ButtonStart = 0;
  int m_TrayStart = 0;
  int m_CardBarcode = 0;
  UINT_PTR m_TimerId = 0;
  CStatic m_FileName;
  std::vector<t_deal> m_Deals;
  CColorStatic m_Grid[kGridCells];  // column by column, left to right; spades to clubs
  CColorStatic m_Headers[kGridColumns];
  CColorStatic m_Large[kLargeLabels];
  CFont m_SmallFont;
  CFittingFonts m_LargeFonts;
  // The copies field holds the saved count of the current file, so hiding may save it.
  BOOL m_CopiesLoaded = FALSE;
  // Moves on every show, hide and deal start, so that a confirmation box can tell whether
  // the dealing moved while it was open.
  unsigned m_Generation = 0;
};
