// Run-time classes: each class declared with DECLARE_DYNAMIC or DECLARE_DYNCREATE has one
// CRuntimeClass record naming it and its base, so that code can ask an object for its
// class name (IsKindOf, GetRuntimeClass()->m_lpszClassName) and, for DYNCREATE classes,
// create an object from the record alone.
#pragma once

#include "platform/types/wintypes.h"

class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();

  // Null for classes without DYNCREATE.
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass() { return &classCObject; }
  virtual CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
  BOOL IsKindOf(const CRuntimeClass* cls) const;
  // Consistency checks of the class library's debug builds; nothing to check here.
  virtual void AssertValid() const {}

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                                  \
 public:                                                                             \
  static CRuntimeClass class##class_name;                                            \
  static CRuntimeClass* GetThisClass() { return &class_name::class##class_name; }    \
  CRuntimeClass* GetRuntimeClass() const override { return &class_name::class##class_name; }

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define TAVELON_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                                   \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, \
                                                 create, &base_class_name::GetThisClass};

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) TAVELON_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                               \
  CObject* class_name::CreateObject() { return new class_name; }                       \
  TAVELON_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)
