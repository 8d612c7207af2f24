// CCmdTarget: the base of every object with a message map, and of the automation objects
// (reference counting with OnFinalRelease; there is no COM on this platform, so the
// dispatch and interface maps only keep the sources compiling).
#pragma once

#include "platform/afx/afx_msgmap.h"
#include "platform/afx/afx_runtime.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (WM_COMMAND's id and notification code) to this object's map.
  // TRUE: a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

  // Automation: the object counts references from 1; the last release calls
  // OnFinalRelease, which deletes the object.
  void EnableAutomation() { m_bAutomation = TRUE; }
  DWORD ExternalAddRef() { return ++m_dwRef; }
  DWORD ExternalRelease();
  DWORD InternalAddRef() { return ExternalAddRef(); }
  DWORD InternalRelease() { return ExternalRelease(); }
  virtual void OnFinalRelease();

  // The first entry of `map` (or its bases) that matches; null when none does.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
  // Finds and calls the handler of a message in this object's map. True when one was
  // found and did not let the message go on; call.result holds its answer.
  bool DispatchToMap(UINT map_message, UINT code, UINT id, AfxCall& call);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 protected:
  DWORD m_dwRef = 1;
  BOOL m_bAutomation = FALSE;
};

// The dispatch and interface maps of automation classes: no methods or properties are
// served, so they declare nothing.
#define DECLARE_DISPATCH_MAP()
#define BEGIN_DISPATCH_MAP(theClass, baseClass)
#define END_DISPATCH_MAP()
#define DECLARE_INTERFACE_MAP()
#define BEGIN_INTERFACE_MAP(theClass, baseClass)
#define INTERFACE_PART(theClass, iid, localClass)
#define END_INTERFACE_MAP()
