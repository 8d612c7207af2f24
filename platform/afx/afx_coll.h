// The class library's collections: CArray, CPtrArray, CList, CMap and CMapStringToPtr
// (CStringArray is in collections.h).
#pragma once

#include "platform/afx/afx_coll_array.h"
#include "platform/afx/afx_coll_list.h"
#include "platform/afx/afx_coll_map.h"
#include "platform/afx/collections.h"
